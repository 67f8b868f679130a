#include "sohbet_ekrani.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/sayfalar.h"
#include "cekirdek/zaman.h"
#include "sohbet/etkin_sohbet.h"
#include "sunucu.h"

#include <QMetaEnum>

SohbetEkraniDurumu::SohbetEkraniDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

SohbetEkraniDurumu::SohbetEkraniDurumu(Ayarlar* ayarlar, Sunucu* sunucu, SohbetBaglami baglam,
                                       QObject* ebeveyn)
    : QObject(ebeveyn), _ayarlar(ayarlar), _sunucu(sunucu) {
  _kur(std::move(baglam));
}

void SohbetEkraniDurumu::classBegin() { _kur(SohbetBaglami::motordan(this)); }

void SohbetEkraniDurumu::_kur(SohbetBaglami baglam) {
  if (_baglanti) return;
  _baglam = std::move(baglam);
  Zaman& saat = _baglam.saat();
  _baglanti = new SohbetBaglantisi(this);
  _konusma = new Konusma(saat, this);
  _girdi = new GirdiKutusu([this] { return _bekleme(); }, this);
  _duzeltme = new DuzeltmeAkisi(
      *_girdi, saat, [this] { return _baglanti->karsilandi(); }, this);
  _dikte = new SohbetDiktesi(_baglam.dikteUretici, this);
  _bilgisayar = new BilgisayarDurumu(this);
  _guncelleyici = new Guncelleyici(this);
  _tercihler = new SohbetTercihleri(this);
  // The send gate follows the link, the running request and a pending correction.
  connect(_baglanti, &SohbetBaglantisi::degisti, _girdi, &GirdiKutusu::kapiDegisti);
  connect(_konusma, &Konusma::calisiyorDegisti, _girdi, &GirdiKutusu::kapiDegisti);
  connect(_duzeltme, &DuzeltmeAkisi::degisti, _girdi, &GirdiKutusu::kapiDegisti);
  connect(_dikte, &SohbetDiktesi::metinGeldi, _duzeltme, &DuzeltmeAkisi::sestenMetinGeldi);
  connect(_dikte, &SohbetDiktesi::bildir, _konusma, &Konusma::_sistemeYaz);
}

SohbetEkraniDurumu::~SohbetEkraniDurumu() {
  EtkinSohbet::ornek().birak(this);
  if (!_baglanti) return;
  _guncelleyici->kapat();
  // Nothing of the link may reach a collaborator while the screen goes.
  _baglanti->kur(nullptr, nullptr);
  _konusma->kur(nullptr, nullptr);
  _duzeltme->kur(nullptr, nullptr);
  _bilgisayar->sunucuKur(nullptr);
  if (_sunucu) _sunucu->kapat();
  // The collaborators go while the closed link still exists (the recorder closes last of all
  // that may still reach it); users of another one go before it.
  delete std::exchange(_konusma, nullptr);
  delete std::exchange(_duzeltme, nullptr);
  delete std::exchange(_girdi, nullptr);
  delete std::exchange(_dikte, nullptr);
  delete std::exchange(_bilgisayar, nullptr);
  delete std::exchange(_guncelleyici, nullptr);
  delete std::exchange(_tercihler, nullptr);
  delete std::exchange(_baglanti, nullptr);
}

void SohbetEkraniDurumu::ayarlarKur(Ayarlar* ayarlar) {
  if (_ayarlar == ayarlar) return;
  _ayarlar = ayarlar;
  emit ayarlarDegisti();
}

void SohbetEkraniDurumu::componentComplete() {
  _kur({});
  if (!_sunucu) _sunucu.reset(_baglam.sunucuYap());
  basla();
}

void SohbetEkraniDurumu::basla() {
  if (_basladi || !_sunucu) return;
  _basladi = true;
  Sunucu* s = _sunucu.get();
  _baglanti->kur(s, _ayarlar);
  _konusma->kur(s, _ayarlar);
  _bilgisayar->sunucuKur(s);
  _guncelleyici->sunucuyaBaglan(s);
  _duzeltme->kur(s, _ayarlar);
  _dikte->ayarlarKur(_ayarlar);
  _tercihler->ayarlarKur(_ayarlar);
  _dikte->_dikteKur();
  _konusma->gecmisiYukle(_baglam.gecmisDosyasi());
  if (_ayarlar && _ayarlar->yenidenEslestirildiAl())
    _konusma->_sistemeYaz(
        QStringLiteral("Bu bilgisayar yeniden eşleştirildi. Yeni cihaz numarası: %1.")
            .arg(_ayarlar->cihazId()));
  _baglanti->baglan();
  EtkinSohbet::ornek().kur(this);
}

GirdiKutusu::Bekleme SohbetEkraniDurumu::_bekleme() const {
  using B = GirdiKutusu::Bekleme;
  switch (_baglanti->durum()) {
    case SohbetBaglantisi::Durum::BagliDegil:
      return B::Baglanti;
    case SohbetBaglantisi::Durum::Reddedildi:
      return B::Eslestirme;
    case SohbetBaglantisi::Durum::BilgisayarYok:
      return B::Bilgisayar;
    case SohbetBaglantisi::Durum::Bagli:
      break;
  }
  if (_konusma->calisiyor()) return B::Cevap;
  if (_duzeltme->bekliyor()) return B::Duzeltme;
  return B::Yok;
}

void SohbetEkraniDurumu::_gonder() {
  const QString metin = _girdi->metin().trimmed();
  if (metin.isEmpty() || !_girdi->gonderilebilir() || !_ayarlar) return;
  const bool sestenGeldi = _girdi->sestenGeldiAl();
  _girdi->_yaz(QString());
  _konusma->gonder(metin, sestenGeldi);
}

void SohbetEkraniDurumu::tekrarGonder(const QString& metin) {
  const QString t = metin.trimmed();
  if (t.isEmpty() || !_girdi->gonderilebilir() || !_ayarlar) return;
  _konusma->gonder(t, false);
}

bool SohbetEkraniDurumu::sonIstegiGeriAl() {
  if (_konusma->calisiyor() || !_girdi->metin().isEmpty()) return false;
  const QString son = _konusma->sonIstek();
  if (son.isEmpty()) return false;
  _girdi->_yaz(son);
  return true;
}

void SohbetEkraniDurumu::_dugmeyeBasildi() {
  if (_konusma->calisiyor()) {
    _konusma->_durdur();
    return;
  }
  if (_konusma->ciftTiklamaMi()) return;
  _gonder();
}

QString SohbetEkraniDurumu::dikteAsamasi() const {
  const auto e = QMetaEnum::fromType<SohbetDiktesi::Asama>();
  return QString::fromLatin1(e.valueToKey(int(_dikte->asama()))).toLower();
}

void SohbetEkraniDurumu::konusmalariAc() {
  Sayfalar::ornek().git(int(Sayfalar::Sayfa::Konusmalar),
                        {{QStringLiteral("gecmisYolu"), _baglam.gecmisDosyasi()},
                         {QStringLiteral("haric"), _konusma->oturumId()}});
}

void SohbetEkraniDurumu::ayarlariAc() {
  gorevBaslat(_ayarlarSirasi(), lcSohbet, "Ayarlar açılamadı");
}

QCoro::Task<> SohbetEkraniDurumu::_ayarlarSirasi() {
  QPointer<SohbetEkraniDurumu> ben(this);
  auto hub = Sayfalar::ornek().ac(
      Sayfalar::Sayfa::Ayarlar, {{QStringLiteral("ayarlar"), QVariant::fromValue(_ayarlar.data())},
                                 {QStringLiteral("gecmisYolu"), _baglam.gecmisDosyasi()}});
  co_await std::move(hub);
  if (!ben) co_return;
  _dikte->_dikteKur();
  _baglanti->baglan();
}
