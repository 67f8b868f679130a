/*
 * Holds the input box's text and reports its changes. kutuDegistir handles the user's edits and
 * _yaz the app's replacements; each emits gonderDegisti only when gonderEtkin flips. beklemeMetni
 * turns the gate's reason into the input row's sentence.
 */
#include "sohbet/girdi_kutusu.h"

GirdiKutusu::GirdiKutusu(std::function<Bekleme()> kapi, QObject* ebeveyn)
    : QObject(ebeveyn), _kapi(std::move(kapi)) {
  // A note on files left out holds until the box changes.
  connect(this, &GirdiKutusu::metinDegisti, &_dosyalar, &DosyaYollari::notuSil);
}

QString GirdiKutusu::beklemeMetni(Bekleme b) {
  switch (b) {
    case Bekleme::Baglanti:
      return QStringLiteral("Sunucuya bağlanılınca gönderebilirsiniz.");
    case Bekleme::Eslestirme:
      return QStringLiteral(
          "Gönderebilmek için bu bilgisayarı üstteki “Yeniden eşleştir” ile eşleştirin.");
    case Bekleme::Bilgisayar:
      return QStringLiteral(
          "Bu bilgisayardaki Nirvel Asistan sunucuya bağlanınca gönderebilirsiniz.");
    case Bekleme::Duzeltme:
      return QStringLiteral("Yazım düzeltmesi bitince gönderebilirsiniz.");
    case Bekleme::Yok:
    case Bekleme::Cevap:  // the button says "Durdur"
      break;
  }
  return {};
}

void GirdiKutusu::kutuDegistir(const QString& metin) {
  // An unchanged text emits nothing at all.
  if (metin == _metin) return;
  const bool etkin = gonderEtkin();
  _metin = metin;
  emit metinDegisti();
  if (etkin != gonderEtkin()) emit gonderDegisti();
  emit elleDegisti();
}

void GirdiKutusu::_yaz(const QString& metin) {
  const bool etkin = gonderEtkin();
  // _yaziliyor is true only while metinDegisti and yazildi are emitted, so their handlers can tell
  // the app's change from the user's; elleDegisti is never emitted here.
  _yaziliyor = true;
  _metin = metin;
  emit metinDegisti();
  emit yazildi();
  _yaziliyor = false;
  if (etkin != gonderEtkin()) emit gonderDegisti();
}
