#include "tema.h"

#include <QList>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <algorithm>

namespace {

// A tone of the seed's hue: saturation as a share of the seed's, lightness from 0 to 1.
QColor ton(const QColor& tohum, float doymaPayi, float aciklik) {
  float h = 0, s = 0, l = 0;
  tohum.getHslF(&h, &s, &l);
  return QColor::fromHslF(h, std::min(1.0f, s * doymaPayi), aciklik);
}

}  // namespace

// Dark ground in the seed's hue, light text, and the seed lifted so that white labels and the
// ground both keep their contrast. The states (success, warning, error) get lighter tones.
AsistanPaleti AsistanPaleti::koyuPalet() {
  const QColor t = AsistanPaleti{}.tohum;
  AsistanPaleti p;
  p.tohum = ton(t, 1.0f, 0.47f);
  p.vurgu = ton(t, 1.0f, 0.80f);

  p.arkaPlan = ton(t, 0.35f, 0.075f);
  p.yuzey = ton(t, 0.3f, 0.115f);
  p.yuzeyAcik = ton(t, 0.3f, 0.10f);
  p.kartZemini = ton(t, 0.3f, 0.135f);
  p.vurguZemini = ton(t, 0.7f, 0.20f);
  p.seciliZemin = ton(t, 0.7f, 0.19f);
  p.simgeZemini = ton(t, 0.7f, 0.22f);
  p.uzerindeZemin = ton(t, 0.3f, 0.19f);
  // Material's dark scrim is a light grey; a dark one keeps the window dark around a dialog.
  p.perde = QColor::fromRgba(0xB3000000);

  p.metin = ton(t, 0.35f, 0.91f);
  p.ikincilMetin = ton(t, 0.18f, 0.68f);
  p.aciklamaMetni = ton(t, 0.2f, 0.72f);
  p.solukMetin = ton(t, 0.15f, 0.55f);
  p.yerTutucuMetni = ton(t, 0.15f, 0.64f);
  p.pasifIsaret = ton(t, 0.2f, 0.32f);
  // White on the faded fill read as pressable on a dark ground.
  p.pasifButonMetni = ton(t, 0.15f, 0.5f);

  p.basari = QColor(0x5B, 0xC9, 0x8C);
  p.basariMetni = p.basari;
  p.onayIsareti = QColor(0x6C, 0xCB, 0x73);
  p.uyari = QColor(0xF2, 0xAE, 0x45);
  p.uyariZemini = QColor(0x3A, 0x2B, 0x12);
  p.uyariMetni = QColor(0xFF, 0xD5, 0x96);
  p.tehlike = QColor(0xC6, 0x28, 0x28);
  p.tehlikeOdakKenari = QColor(0xFF, 0xB4, 0xAB);
  p.hataZemini = QColor(0x3D, 0x1A, 0x19);
  p.hataMetni = QColor(0xFF, 0x9C, 0x92);

  p.kenar = ton(t, 0.3f, 0.24f);
  p.kartKenari = ton(t, 0.3f, 0.22f);

  p.kullaniciBalonu = ton(t, 0.9f, 0.33f);
  p.kullaniciSaati = ton(t, 0.7f, 0.84f);
  p.kullaniciSecimi = ton(t, 0.9f, 0.52f);
  p.kullaniciDugmeZemini = ton(t, 0.9f, 0.38f);
  p.asistanBalonu = ton(t, 0.3f, 0.13f);
  p.secim = ton(t, 0.9f, 0.36f);
  p.baglanti = ton(t, 1.0f, 0.78f);
  p.kodZemini = ton(t, 0.3f, 0.175f);

  p.alanDolgusu = ton(t, 0.3f, 0.10f);
  p.alanKenari = ton(t, 0.2f, 0.45f);
  p.alanOdakKenari = ton(t, 1.0f, 0.75f);
  return p;
}

AsistanTemasi::AsistanTemasi(QObject* ebeveyn) : QObject(ebeveyn) {}

void AsistanTemasi::koyuKur(bool koyu) {
  if (_koyu == koyu) return;
  static_cast<AsistanPaleti&>(*this) = koyu ? AsistanPaleti::koyuPalet() : AsistanPaleti{};
  _koyu = koyu;
  emit paletDegisti();
}

AsistanTemasi* AsistanTemasi::motorunki(QQmlEngine& motor) {
  // The engine's own singleton, made now if no view has read it yet.
  static const int tur = qmlTypeId("Nirvel", 1, 0, "AsistanTemasi");
  return tur < 0 ? nullptr : motor.singletonInstance<AsistanTemasi*>(tur);
}

AsistanTemasi* AsistanTemasi::create(QQmlEngine*, QJSEngine*) { return new AsistanTemasi; }
