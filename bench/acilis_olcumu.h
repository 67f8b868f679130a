#pragma once

// Shared by the start-up benchmarks: a chat screen on a scripted link with a chosen history, a
// whole start measured in a fresh process (launch to the chat screen's first frame), medians.

#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <sohbet_ekrani.h>

#include "surec_olcumu.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// The scripted link and the history at `gecmisYolu`, for a chat screen made from QML.
inline std::function<void(QQmlEngine&)> baglamKur(const QString& gecmisYolu) {
  return [gecmisYolu](QQmlEngine& m) {
    SohbetBaglami::motoraKur(
        m, {.sunucuUretici = [] { return new BetikliSunucu; }, .gecmisYolu = gecmisYolu});
  };
}

inline void ilkKareyiBekle(QmlPencere& pencere) {
  bool cizildi = false;
  const auto baglanti =
      QObject::connect(pencere.pencere(), &QQuickWindow::frameSwapped, [&] { cizildi = true; });
  pencere.pencere()->update();
  while (!cizildi) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QObject::disconnect(baglanti);
}

// One start in this process (called with "--tek SETTINGS HISTORY"): settings, history and the
// chat screen, until the first frame; prints the number of messages shown.
[[noreturn]] inline void tekAcilis(const QString& ayarDosyasi, const QString& gecmisYolu) {
  auto ayarlar =
      bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                           std::make_unique<QSettings>(ayarDosyasi, QSettings::IniFormat)));
  QmlPencere pencere(QStringLiteral("SohbetEkrani { anchors.fill: parent; ayarlar: girdi }"),
                     ayarlar.get(), QSize(480, 760), baglamKur(gecmisYolu));
  ilkKareyiBekle(pencere);
  auto* durum = pencere.bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
  std::printf("cizildi %d\n", durum ? durum->konusma()->mesajlar()->sayi() : -1);
  std::fflush(stdout);
  std::_Exit(0);  // tear-down is not part of start-up
}

// Milliseconds from launching this program afresh to its first frame, with `beklenen` messages.
inline qint64 surecAcilisi(const QString& ayarDosyasi, const QString& gecmisYolu, int beklenen) {
  return surecAcilisi({QStringLiteral("--tek"), ayarDosyasi, gecmisYolu},
                      "cizildi " + QByteArray::number(beklenen));
}

// Settings in `dizin`/AD.ini, with secrets in memory.
inline std::unique_ptr<Ayarlar> ayarlarAc(const QTemporaryDir& dizin, const QString& ad) {
  return bitir(
      Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                     std::make_unique<QSettings>(dizin.filePath(ad + QStringLiteral(".ini")),
                                                 QSettings::IniFormat)));
}
