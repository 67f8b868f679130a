/*
 * Builds the chat session's parts once, from a context given in C++ or taken from the QML engine
 * in classBegin. It wires them so the input gate is recomputed whenever the link, the running
 * request or a pending correction changes. basla, called directly or from componentComplete, hands
 * the link and settings to every part, loads history and connects. Shutdown and destruction detach
 * the parts and close the link.
 */
#include "sohbet_ekrani.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/sayfalar.h"
#include "cekirdek/zaman.h"
#include "sohbet/etkin_sohbet.h"
#include "sunucu.h"

// The correction flow asks the link whether it is welcomed; baglanti is built before duzeltme, as
// members are constructed in declaration order.
SohbetEkraniDurumu::Parcalar::Parcalar(SohbetEkraniDurumu& sahip, const SohbetBaglami& baglam)
    : baglanti(&sahip),
      konusma(baglam.saat(), &sahip),
      girdi([&sahip] { return sahip._bekleme(); }, &sahip),
      duzeltme(
          girdi, baglam.saat(), [this] { return baglanti.karsilandi(); }, &sahip),
      dikte(baglam.dikteUretici, &sahip),
      bilgisayar(&sahip),
      guncelleyici(baglam.guncellemeBaglami(), &sahip),
      tercihler(&sahip),
      bul(*konusma.mesajlar(), &sahip) {
  // The send gate follows the link, the running request and a pending correction.
  QObject::connect(&baglanti, &SohbetBaglantisi::degisti, &girdi, &GirdiKutusu::kapiDegisti);
  QObject::connect(&konusma, &Konusma::calisiyorDegisti, &girdi, &GirdiKutusu::kapiDegisti);
  QObject::connect(&duzeltme, &DuzeltmeAkisi::degisti, &girdi, &GirdiKutusu::kapiDegisti);
  QObject::connect(&dikte, &SohbetDiktesi::metinGeldi, &duzeltme, &DuzeltmeAkisi::sestenMetinGeldi);
  // Dictation's failures and "not understood" notices land in the conversation as system lines.
  QObject::connect(&dikte, &SohbetDiktesi::bildir, &konusma, &Konusma::_sistemeYaz);
}

SohbetEkraniDurumu::SohbetEkraniDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

SohbetEkraniDurumu::SohbetEkraniDurumu(Ayarlar* ayarlar, Sunucu* sunucu, SohbetBaglami baglam,
                                       QObject* ebeveyn)
    : QObject(ebeveyn), _ayarlar(ayarlar), _sunucu(sunucu) {
  _kur(std::move(baglam));
}

void SohbetEkraniDurumu::classBegin() { _kur(SohbetBaglami::motordan(this)); }

void SohbetEkraniDurumu::_kur(SohbetBaglami baglam) {
  // A second call, e.g. componentComplete after classBegin or after the C++ constructor, keeps the
  // parts already made and ignores its context.
  if (_p) return;
  _baglam = std::move(baglam);
  _p.emplace(*this, _baglam);
}

void SohbetEkraniDurumu::kapanis() {
  if (!_p) return;
  // Nothing of the link reaches a part any more: its closing is not a dropped link to them.
  _p->baglanti.kur(nullptr, nullptr);
  _p->konusma.kur(nullptr, nullptr);
  _p->duzeltme.kur(nullptr, nullptr);
  _p->bilgisayar.sunucuKur(nullptr);
  _p->guncelleyici.kapat();
  if (_sunucu) _sunucu->kapat();
}

SohbetEkraniDurumu::~SohbetEkraniDurumu() {
  EtkinSohbet::ornek().birak(this);
  if (!_p) return;
  // The update hooks first; then the link stops for good and emits nothing more, so the parts
  // go with nothing of it reaching them.
  _p->guncelleyici.kapat();
  if (_sunucu) _sunucu->kapat();
}

void SohbetEkraniDurumu::ayarlarKur(Ayarlar* ayarlar) {
  if (_ayarlar == ayarlar) return;
  _ayarlar = ayarlar;
  emit ayarlarDegisti();
}

void SohbetEkraniDurumu::componentComplete() {
  _kur(SohbetBaglami::motordan(this));
  // Only a QML-made session lacks a link here; the context makes one, a WssSunucu by default.
  if (!_sunucu) _sunucu.reset(_baglam.sunucuYap());
  basla();
}

void SohbetEkraniDurumu::basla() {
  // With no link, _basladi stays false, so a later call can still start the session.
  if (_basladi || !_sunucu) return;
  _basladi = true;
  Sunucu* s = _sunucu.get();
  _p->baglanti.kur(s, _ayarlar);
  _p->konusma.kur(s, _ayarlar);
  _p->bilgisayar.sunucuKur(s);
  _p->guncelleyici.sunucuyaBaglan(s);
  _p->duzeltme.kur(s, _ayarlar);
  _p->dikte.ayarlarKur(_ayarlar);
  _p->tercihler.ayarlarKur(_ayarlar);
  // Dictation is made only after it has its settings, so it takes their model.
  _p->dikte.dikteKur();
  _p->konusma.gecmisiYukle(_baglam.gecmisDosyasi());
  // When the settings report a re-pairing, the conversation gets a system line with the new device
  // number.
  if (_ayarlar && _ayarlar->yenidenEslestirildiAl())
    _p->konusma._sistemeYaz(
        QStringLiteral("Bu bilgisayar yeniden eşleştirildi. Yeni cihaz numarası: %1.")
            .arg(_ayarlar->cihazId()));
  _p->baglanti.baglan();
  EtkinSohbet::ornek().kur(this);
}

GirdiKutusu::Bekleme SohbetEkraniDurumu::_bekleme() const {
  using B = GirdiKutusu::Bekleme;
  // Link states come first: e.g. a refused identity gives Eslestirme whatever the conversation is
  // doing. Only when connected do a running answer, then a pending correction, block sending.
  switch (_p->baglanti.durum()) {
    case SohbetBaglantisi::Durum::BagliDegil:
      return B::Baglanti;
    case SohbetBaglantisi::Durum::Reddedildi:
      return B::Eslestirme;
    case SohbetBaglantisi::Durum::BilgisayarYok:
      return B::Bilgisayar;
    case SohbetBaglantisi::Durum::Bagli:
      break;
  }
  if (_p->konusma.calisiyor()) return B::Cevap;
  if (_p->duzeltme.bekliyor()) return B::Duzeltme;
  return B::Yok;
}

void SohbetEkraniDurumu::gonder() {
  const QString metin = _p->girdi.metin().trimmed();
  // Empty text, a closed gate or no settings leaves the box untouched.
  if (metin.isEmpty() || !_p->girdi.gonderilebilir() || !_ayarlar) return;
  // Whether the text came from dictation is read before the box is emptied.
  const bool sestenGeldi = _p->girdi.sestenGeldiAl();
  _p->girdi._yaz(QString());
  _p->konusma.gonder(metin, sestenGeldi);
}

void SohbetEkraniDurumu::tekrarGonder(const QString& metin) {
  const QString t = metin.trimmed();
  if (t.isEmpty() || !_p->girdi.gonderilebilir() || !_ayarlar) return;
  _p->konusma.gonder(t, false);
}

bool SohbetEkraniDurumu::sonIstegiGeriAl() {
  // This works only when idle and with an empty box, so a typed draft is never overwritten.
  if (_p->konusma.calisiyor() || !_p->girdi.metin().isEmpty()) return false;
  const QString son = _p->konusma.sonIstek();
  if (son.isEmpty()) return false;
  _p->girdi._yaz(son);
  return true;
}

void SohbetEkraniDurumu::dugmeyeBasildi() {
  if (_p->konusma.calisiyor()) {
    _p->konusma.durdur();
    return;
  }
  // When the conversation counts this press as a double click, nothing is sent.
  if (_p->konusma.ciftTiklamaMi()) return;
  gonder();
}

void SohbetEkraniDurumu::konusmalariAc() {
  Sayfalar::ornek().git(int(Sayfalar::Sayfa::Konusmalar),
                        {{QStringLiteral("gecmisYolu"), _baglam.gecmisDosyasi()},
                         {QStringLiteral("haric"), _p->konusma.oturumId()}});
}

void SohbetEkraniDurumu::ayarlariAc() {
  gorevBaslat(_ayarlarSirasi(), lcSohbet, "Ayarlar açılamadı");
}

QCoro::Task<> SohbetEkraniDurumu::_ayarlarSirasi() {
  QPointer<SohbetEkraniDurumu> ben(this);
  // ayarlarAcik stays true until the hub closes; dictation and the link are then refreshed, unless
  // this object was deleted while it was open.
  _ayarlarAcik = true;
  emit ayarlarAcikDegisti();
  auto hub = Sayfalar::ornek().ac(
      Sayfalar::Sayfa::Ayarlar, {{QStringLiteral("ayarlar"), QVariant::fromValue(_ayarlar.data())},
                                 {QStringLiteral("gecmisYolu"), _baglam.gecmisDosyasi()}});
  co_await std::move(hub);
  if (!ben) co_return;
  _ayarlarAcik = false;
  emit ayarlarAcikDegisti();
  _p->dikte.dikteKur();
  _p->baglanti.baglan();
}
