#pragma once

#include <ayarlar.h>
#include <baglanti/wss_sunucu.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gelistirme_sureci.h>
#include <destek/gorev.h>
#include <destek/klavye.h>
#include <destek/qml_pencere.h>
#include <gelistirme_ortak.h>
#include <sohbet/sohbet_baglami.h>
#include <sohbet_ekrani.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

// Notes the events from outside that redraw a window: uncovered, activated or deactivated.
struct Rahatsizlik : QObject {
  bool oldu = false;
  bool eventFilter(QObject*, QEvent* olay) override {
    switch (olay->type()) {
      case QEvent::Expose:
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
        oldu = true;
        break;
      default:
        break;
    }
    return false;
  }
};

// The chat screen as the app builds it, in a real window, linked to the development server on
// loopback with the real connection manager. Every permission is granted, so no warning covers
// the chat.
struct GelistirmeSohbeti {
  QTemporaryDir klasor;
  GelistirmeSureci sunucu;
  std::unique_ptr<Ayarlar> ayarlar;
  std::unique_ptr<QmlPencere> pencere;

  // Starts the server and opens the window; true once the computer is connected and a request
  // may be sent.
  bool ac(QSize boyut = {480, 760}) {
    gelistirmeKlasoruKur(klasor.path());
    if (!sunucu.baslat({"--senaryo", senaryo()})) return false;
    ayarlar = bitir(Ayarlar::yukle(
        std::make_shared<BellekGizliDepo>(),
        std::make_unique<QSettings>(klasor.filePath("t.ini"), QSettings::IniFormat)));
    const auto [sertifika, anahtar] = istemciKimligiVer("bosta");
    bitir(ayarlar->eslestirmeKaydet("k", "a1b2c3d4e5f6", anahtar, sertifika, sunucu.adres()));
    SohbetBaglami baglam;
    baglam.sunucuUretici = [] { return new WssSunucu; };
    baglam.gecmisYolu = klasor.filePath("gecmis.sqlite");
    pencere = std::make_unique<QmlPencere>(
        QStringLiteral("SohbetEkrani { anchors.fill: parent; ayarlar: girdi }"), ayarlar.get(),
        boyut, [&baglam](QQmlEngine& motor) { SohbetBaglami::motoraKur(motor, baglam); });
    if (!pencere->acildi()) return false;
    pencere->pencere()->requestActivate();
    (void)QTest::qWaitForWindowActive(pencere->pencere());
    return QTest::qWaitFor([this] { return durum() && durum()->girdi()->gonderilebilir(); }, 10000);
  }

  SohbetEkraniDurumu* durum() const {
    return pencere->bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
  }

  // Frames the window drew while `ms` passed. A stretch in which another test's window on the
  // same display uncovered this one or took the keyboard (both redraw it) is measured again.
  int kareler(int ms) const {
    for (int deneme = 1;; ++deneme) {
      int sayi = 0;
      Rahatsizlik rahatsizlik;
      pencere->pencere()->installEventFilter(&rahatsizlik);
      auto baglanti =
          QObject::connect(pencere->pencere(), &QQuickWindow::frameSwapped, [&sayi] { ++sayi; });
      // A plain event loop: QTest::qWait wakes every 10 ms, which would be measured too.
      QEventLoop dongu;
      QTimer::singleShot(ms, Qt::PreciseTimer, &dongu, &QEventLoop::quit);
      dongu.exec();
      QObject::disconnect(baglanti);
      pencere->pencere()->removeEventFilter(&rahatsizlik);
      if (!rahatsizlik.oldu || deneme == 5) return sayi;
    }
  }
  // Waits until the window has drawn nothing for `sessiz` ms (at most `enCok` ms); false when
  // it never went quiet.
  bool durulsun(int sessiz = 250, int enCok = 3000) const {
    QElapsedTimer son;
    son.start();
    auto baglanti = QObject::connect(pencere->pencere(), &QQuickWindow::frameSwapped,
                                     [&son] { son.restart(); });
    const bool oldu = QTest::qWaitFor([&] { return son.elapsed() >= sessiz; }, enCok);
    QObject::disconnect(baglanti);
    return oldu;
  }

 private:
  QString senaryo() {
    QFile f(klasor.filePath("senaryo.json"));
    if (f.open(QIODevice::WriteOnly))
      f.write(R"({"pcName": "Ofis", "cevap": "Üç dosya buldum ve **Raporlar** klasörüne taşıdım.",
                  "permissions": [{"id": "ekran-kaydi", "title": "Ekran Kaydı", "required": true,
                                   "granted": true, "openable": true}]})");
    return f.fileName();
  }
};
