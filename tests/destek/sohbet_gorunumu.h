#pragma once

#include <ayarlar.h>
#include <destek/betikli_sunucu.h>
#include <destek/qml_pencere.h>
#include <sohbet_ekrani.h>

#include <QTest>
#include <functional>
#include <memory>

// The chat screen as the app builds it, in a real window, on a scripted link. `qml` places the
// screen; the settings store reaches it as `girdi`.
struct SohbetGorunumu {
  static constexpr const char* kEkran = "SohbetEkrani { anchors.fill: parent; ayarlar: girdi }";

  std::unique_ptr<Ayarlar> ayarlar;
  std::unique_ptr<QmlPencere> pencere;
  BetikliSunucu* sunucu = nullptr;

  explicit SohbetGorunumu(std::unique_ptr<Ayarlar> a, QSize boyut = {480, 760},
                          const QString& qml = QString::fromUtf8(kEkran), SohbetBaglami baglam = {})
      : ayarlar(std::move(a)) {
    baglam.sunucuUretici = [this] { return sunucu = new BetikliSunucu; };
    pencere = std::make_unique<QmlPencere>(qml, ayarlar.get(), boyut, [&baglam](QQmlEngine& motor) {
      SohbetBaglami::motoraKur(motor, std::move(baglam));
    });
  }

  SohbetEkraniDurumu* durum() const {
    return pencere->bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
  }
  QQuickWindow* w() const { return pencere->pencere(); }
  QQuickItem* bul(const char* ad) const { return pencere->bul(QString::fromUtf8(ad)); }

  // A question and its whole answer.
  void cevapla(const QString& soru, const QString& cevap) const {
    durum()->girdi()->kutuDegistir(soru);
    durum()->_gonder();
    sunucu->bitir(*durum()->konusma()->istekId(), cevap);
    QTRY_VERIFY(!durum()->konusma()->calisiyor());
  }

  // The first visible item named `ad` (list delegates included).
  QQuickItem* gorunen(const QString& ad) const {
    for (auto* o : pencere->hepsi(ad))
      if (o->isVisible()) return o;
    return nullptr;
  }

  // Whether a tooltip showing `metin` is open.
  bool ipucuAcik(const QString& metin) const {
    std::function<bool(QQuickItem*, bool)> gez = [&](QQuickItem* o, bool acilirda) {
      acilirda = acilirda || QByteArray(o->metaObject()->className()).startsWith("QQuickPopupItem");
      if (acilirda && o->isVisible() && o->property("text").toString() == metin) return true;
      for (auto* c : o->childItems())
        if (gez(c, acilirda)) return true;
      return false;
    };
    return gez(w()->contentItem(), false);
  }
};
