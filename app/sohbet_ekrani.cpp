#include "sohbet_ekrani.h"

#include "guc.h"
#include "gunluk.h"
#include "hata.h"
#include "izinler.h"
#include "olay.h"
#include "sunucu.h"
#include "zaman.h"

#include <QGuiApplication>

namespace {

const QString kKullanici = QStringLiteral("kullanici");
const QString kAsistan = QStringLiteral("asistan");
const QString kSistem = QStringLiteral("sistem");

SohbetEkraniDurumu::SunucuUretici& sunucuUreticisi() {
  static SohbetEkraniDurumu::SunucuUretici u;
  return u;
}

Zaman*& varsayilanZaman() {
  static Zaman* z = nullptr;
  return z;
}

Zaman& zaman() { return varsayilanZaman() ? *varsayilanZaman() : Zaman::sistem(); }

}  // namespace

void SohbetEkraniDurumu::sunucuUreticisiKur(SunucuUretici uretici) {
  sunucuUreticisi() = std::move(uretici);
}

void SohbetEkraniDurumu::zamanKur(Zaman* z) { varsayilanZaman() = z; }

SohbetEkraniDurumu::SohbetEkraniDurumu(QObject* ebeveyn)
    : QObject(ebeveyn), _guncelleyici(new Guncelleyici(this)), _zaman(&zaman()) {}

SohbetEkraniDurumu::SohbetEkraniDurumu(Ayarlar* ayarlar, Sunucu* sunucu, QObject* ebeveyn)
    : QObject(ebeveyn),
      _ayarlar(ayarlar),
      _sunucu(sunucu),
      _guncelleyici(new Guncelleyici(this)),
      _zaman(&zaman()) {}

SohbetEkraniDurumu::~SohbetEkraniDurumu() {
  _guncellemeKancalariniSok();
  // Nothing of the link may reach a screen that is going away.
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
  _abonelikler.clear();
  if (_sunucu) _sunucu->kapat();
}

void SohbetEkraniDurumu::ayarlarKur(Ayarlar* ayarlar) {
  if (_ayarlar == ayarlar) return;
  _ayarlar = ayarlar;
  emit degisti();
}

void SohbetEkraniDurumu::componentComplete() {
  if (!_sunucu) {
    auto& uretici = sunucuUreticisi();
    _sunucu.reset(uretici ? uretici() : new Sunucu());
  }
  basla();
}

void SohbetEkraniDurumu::basla() {
  if (_basladi || !_sunucu) return;
  _basladi = true;
  Sunucu* s = _sunucu.get();
  _abonelikler << connect(s, &Sunucu::durum, this, [this](const QString& metin) {
    _durumMetni = metin;
    emit degisti();
  });
  _abonelikler << connect(s, &Sunucu::parca, this, &SohbetEkraniDurumu::_parcaGeldi);
  _abonelikler << connect(s, &Sunucu::bitti, this, &SohbetEkraniDurumu::_bitti);
  _abonelikler << connect(s, &Sunucu::hata, this, &SohbetEkraniDurumu::_hataGeldi);
  _abonelikler << connect(s, &Sunucu::koptu, this, &SohbetEkraniDurumu::_baglantiKoptu);
  _abonelikler << connect(s, &Sunucu::pcDegisti, this, [this] {
    emit degisti();
    _izinleriDenetle();
  });
  _abonelikler << connect(s, &Sunucu::gucDegisti, this, &SohbetEkraniDurumu::_gucDegisti);
  _guncellemeKancalariniKur();
  _baglan();
}

void SohbetEkraniDurumu::_baglan() { _baglanGorevi(); }

QCoro::Task<> SohbetEkraniDurumu::_baglanGorevi() {
  QPointer<SohbetEkraniDurumu> ben(this);
  QPointer<Ayarlar> ayarlar = _ayarlar;
  if (!ayarlar || !_sunucu) co_return;
  if (!ayarlar->kuruldu()) {
    _durumMetni = QStringLiteral("Sunucu adresi girilmedi — Ayarlar'ı açın.");
    emit degisti();
    co_return;
  }
  try {
    const QString adres = ayarlar->sunucuAdresi();
    const QString anahtar = co_await ayarlar->anahtar();
    if (!ben || !ayarlar) co_return;
    const QString cihazAdi = ayarlar->cihazAdi();
    const QString cihazId = ayarlar->cihazId();
    const auto sertifika = co_await ayarlar->sertifika();
    if (!ben || !ayarlar) co_return;
    _sunucu->basla(adres, anahtar, cihazAdi, cihazId, sertifika, ayarlar->yerelUc());
  } catch (const NirvelHatasi& h) {
    qCWarning(lcSohbet) << "Bağlantı bilgileri okunamadı: " << h.mesaj;
    if (!ben) co_return;
    _durumMetni = QStringLiteral("Bağlantı bilgileri okunamadı: ") + h.mesaj;
    emit degisti();
  }
}

bool SohbetEkraniDurumu::karsilandi() const { return _sunucu && _sunucu->karsilama().has_value(); }

bool SohbetEkraniDurumu::_gonderilebilir() const {
  return karsilandi() && _sunucu->pcBagli() && !_calisiyor;
}

bool SohbetEkraniDurumu::gonderEtkin() const {
  return _gonderilebilir() && !_kutu.trimmed().isEmpty();
}

QString SohbetEkraniDurumu::baslikSatiri() const {
  return karsilandi() ? QStringLiteral("Bağlı") : QStringLiteral("Bağlı değil");
}

QString SohbetEkraniDurumu::altSatir() const {
  if (!karsilandi()) return _durumMetni;
  if (!_sunucu->pcBagli()) return QStringLiteral("Bu bilgisayardaki asistan bekleniyor…");
  const auto ad = _sunucu->pcAdi();
  const QString gorunen = ad ? ad->trimmed() : QString();
  return QStringLiteral("Bilgisayar: ") + (gorunen.isEmpty() ? QStringLiteral("bağlı") : gorunen);
}

bool SohbetEkraniDurumu::izinlerVar() const { return _sunucu && !_sunucu->pcIzinleri().isEmpty(); }

bool SohbetEkraniDurumu::kimlikReddedildi() const { return _sunucu && _sunucu->kimlikReddedildi(); }

void SohbetEkraniDurumu::kutuDegistir(const QString& metin) {
  if (metin == _kutu) return;
  _kutu = metin;
  emit kutuDegisti();
  emit degisti();
}

void SohbetEkraniDurumu::_yaz(const QString& metin) {
  _kutuyaYaziliyor = true;
  _kutu = metin;
  emit kutuDegisti();
  emit kutuYazildi();
  _kutuyaYaziliyor = false;
  emit degisti();
}

void SohbetEkraniDurumu::_ekle(const QString& rol, const QString& metin) {
  _mesajlar.ekle(std::make_shared<Mesaj>(rol, metin));
}

void SohbetEkraniDurumu::_gonder() {
  const QString metin = _kutu.trimmed();
  if (metin.isEmpty() || !_gonderilebilir() || !_ayarlar) return;
  const bool sestenGeldi = _sestenGeldi;
  _ekle(kKullanici, metin);
  _cevap = std::make_shared<Mesaj>(kAsistan, QString(), true);
  _mesajlar.ekle(_cevap);
  _calisiyor = true;
  _yaz(QString());
  _sestenGeldi = false;
  _istekId = _sunucu->sohbetGonder(_ayarlar->oturumId(), metin, sestenGeldi);
  emit degisti();
  _asagiKaydir();
}

void SohbetEkraniDurumu::_parcaGeldi(const Parca& p) {
  if (!_istekId || p.istekId != *_istekId) return;
  if (_cevap && !_cevap->kesildi) {
    const qsizetype yer = kEnCokCevap - _cevap->metin.size();
    if (p.metin.size() <= yer) {
      _cevap->ekle(p.metin);
    } else {
      // Never split a surrogate pair at the cut.
      qsizetype n = yer;
      if (n > 0 && p.metin.at(n - 1).isHighSurrogate()) --n;
      _cevap->ekle(p.metin.left(n));
      _cevap->kesildi = true;
      qCWarning(lcSohbet) << "Cevap sınırı aşıldı: " << kEnCokCevap
                          << " karakterden sonrası atıldı";
    }
    _mesajlar.buyudu(_cevap.get());
  }
  _asagiKaydir();
}

// Ends the running request: the answer stops streaming and the input row offers "Gönder".
void SohbetEkraniDurumu::_bitir() {
  _mesajlar.bekleyenleriBildir();
  if (_calisiyor) _sonBitis = _zaman->simdi();
  _cevap.reset();
  _istekId.reset();
  _calisiyor = false;
  if (_durdurmaSayaci) _durdurmaSayaci->durdur();
}

void SohbetEkraniDurumu::_bitti(const Bitis& b) {
  if (!_istekId || b.istekId != *_istekId) return;
  if (_cevap) {
    if (_cevap->metin.isEmpty())
      _cevap->metin = b.iptal ? QStringLiteral("(iptal edildi)") : b.metin.left(kEnCokCevap);
    else if (b.iptal)
      _cevap->durduruldu = true;
    _cevap->akiyor = false;
    _mesajlar.guncelle(_cevap.get());
  }
  _bitir();
  emit degisti();
  _asagiKaydir();
}

void SohbetEkraniDurumu::_hataGeldi(const QString& metin) {
  if (_cevap) {
    if (_cevap->metin.isEmpty()) {
      _mesajlar.kaldir(_cevap.get());
    } else {
      _cevap->akiyor = false;
      _mesajlar.guncelle(_cevap.get());
    }
  }
  _bitir();
  _ekle(kSistem, metin.size() > kEnCokHata ? metin.left(kEnCokHata) + QStringLiteral("…") : metin);
  emit degisti();
  _asagiKaydir();
}

void SohbetEkraniDurumu::_baglantiKoptu() {
  if (!_calisiyor) {
    emit degisti();
    return;
  }
  if (_cevap) {
    if (_cevap->metin.isEmpty()) {
      _mesajlar.kaldir(_cevap.get());
    } else {
      _cevap->ekle(QStringLiteral("\n\n(bağlantı koptu, cevap yarıda kaldı)"));
      _cevap->akiyor = false;
      _mesajlar.guncelle(_cevap.get());
    }
  }
  _ekle(kSistem, QStringLiteral("Bağlantı koptu, cevap alınamadı. İstek bilgisayarda çalışmış "
                                "olabilir; bağlantı gelince yeniden göndermeden önce sonucu "
                                "kontrol edin."));
  _bitir();
  emit degisti();
  _asagiKaydir();
}

void SohbetEkraniDurumu::_durdur() {
  if (!_istekId) return;
  _sunucu->iptalEt(*_istekId);
  // A server that never confirms must not leave the answer running for ever.
  if (!_durdurmaSayaci) {
    _durdurmaSayaci = _zaman->sayacYap(this);
    connect(_durdurmaSayaci, &Sayac::doldu, this, &SohbetEkraniDurumu::_durdurmaDoldu);
  }
  if (!_durdurmaSayaci->calisiyor()) _durdurmaSayaci->baslat(kDurdurmaSuresi);
}

// No done record came after "Durdur": the request ends here as a cancelled one.
void SohbetEkraniDurumu::_durdurmaDoldu() {
  if (!_istekId) return;
  qCWarning(lcSohbet) << "İptal onayı gelmedi, istek burada bitirildi: " << *_istekId;
  if (_cevap) {
    if (_cevap->metin.isEmpty())
      _cevap->metin = QStringLiteral("(iptal edildi)");
    else
      _cevap->durduruldu = true;
    _cevap->akiyor = false;
    _mesajlar.guncelle(_cevap.get());
  }
  _bitir();
  emit degisti();
  _asagiKaydir();
}

void SohbetEkraniDurumu::_dugmeyeBasildi() {
  if (_calisiyor) {
    _durdur();
    return;
  }
  if (_sonBitis && _zaman->simdi() - *_sonBitis < kCiftTiklama) return;
  _gonder();
}

void SohbetEkraniDurumu::dikteDinliyorKur(bool dinliyor) {
  if (_dikteDinliyor == dinliyor) return;
  _dikteDinliyor = dinliyor;
  emit degisti();
}

void SohbetEkraniDurumu::_yeniKonusma() { _yeniKonusmaGorevi(); }

QCoro::Task<> SohbetEkraniDurumu::_yeniKonusmaGorevi() {
  QPointer<SohbetEkraniDurumu> ben(this);
  QPointer<Ayarlar> ayarlar = _ayarlar;
  if (!ayarlar) co_return;
  _sunucu->oturumSifirla(ayarlar->oturumId());
  try {
    co_await ayarlar->yeniOturum();
  } catch (const NirvelHatasi& h) {
    qCWarning(lcSohbet) << "Yeni konuşma kaydedilemedi: " << h.mesaj;
    if (ben) _sistemeYaz(QStringLiteral("Yeni konuşma başlatılamadı: ") + h.mesaj);
    co_return;
  }
  if (!ben) co_return;
  _mesajlar.temizle();
  _cevap.reset();
  _istekId.reset();
  _calisiyor = false;
  if (_durdurmaSayaci) _durdurmaSayaci->durdur();
  _ekle(kSistem, QStringLiteral("Yeni konuşma başladı."));
  emit degisti();
}

void SohbetEkraniDurumu::_sistemeYaz(const QString& metin) {
  _ekle(kSistem, metin);
  emit degisti();
  _asagiKaydir();
}

// --- Updates ---

// Notices go to the manager; the server is asked once an hour, the first time an hour from now;
// coming back to the foreground may resume an installation that waited for permission.
void SohbetEkraniDurumu::_guncellemeKancalariniKur() {
  _abonelikler << connect(_sunucu.get(), &Sunucu::guncellemeBildirisi, _guncelleyici,
                          &Guncelleyici::bildiriGeldi);
  if (qGuiApp)
    _yasamGozlemi = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                            [this](Qt::ApplicationState durum) {
                              if (durum == Qt::ApplicationActive) _guncelleyici->uygulamaDondu();
                            });
  _saatlik = _guncelleyici->zaman().sayacYap(this);
  connect(_saatlik, &Sayac::doldu, this, [this] {
    _saatlik->baslat(kGuncellemeAraligi);
    _sunucu->yeniSurumuSor();
  });
  _saatlik->baslat(kGuncellemeAraligi);
}

void SohbetEkraniDurumu::_guncellemeKancalariniSok() {
  disconnect(_yasamGozlemi);
  if (_saatlik) _saatlik->durdur();
  _guncelleyici->kapat();
}

// Power approval: one dialog per distinct approval; a state without one lets the same approval
// be shown again. The dialog is not awaited here.
void SohbetEkraniDurumu::_gucDegisti(const GucDurumu& durum) {
  emit degisti();
  const std::optional<QString> imza = gucImzasi(durum);
  if (!imza) {
    _sonOnayImzasi.reset();
    return;
  }
  if (imza == _sonOnayImzasi) return;
  _sonOnayImzasi = imza;
  gucOnayiniSor(this, _sunucu.get(), *durum.confirm);
}

// Warns once per distinct set of missing permissions, only while welcomed with the computer
// connected; the warning opens after this turn of the event loop, if the screen still exists.
void SohbetEkraniDurumu::_izinleriDenetle() {
  if (!_sunucu || !_sunucu->karsilama() || !_sunucu->pcBagli()) return;
  const QList<PcIzni> eksikler = eksikIzinler(_sunucu->pcIzinleri());
  const QString imza = izinImzasi(eksikler);
  if (imza == _sonIzinImzasi) return;
  _sonIzinImzasi = imza;
  if (eksikler.isEmpty()) return;
  sonraYay(this, [this, eksikler] { izinUyarisiGoster(this, _sunucu.get(), eksikler); });
}

bool SohbetEkraniDurumu::izinEksikVar() const {
  return _sunucu && !eksikIzinler(_sunucu->pcIzinleri()).isEmpty();
}

void SohbetEkraniDurumu::izinleriGoster() { ::izinleriGoster(this, _sunucu.get()); }
