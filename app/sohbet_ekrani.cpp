#include "sohbet_ekrani.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/hata.h"
#include "cekirdek/olay.h"
#include "cekirdek/sayfalar.h"
#include "sunucu.h"
#include "cekirdek/zaman.h"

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

SohbetEkraniDurumu::DikteUretici& dikteUreticisi() {
  static SohbetEkraniDurumu::DikteUretici u;
  return u;
}

QString& gecmisYolu() {
  static QString yol;
  return yol;
}

}  // namespace

void SohbetEkraniDurumu::gecmisYoluKur(QString yol) { gecmisYolu() = std::move(yol); }

void SohbetEkraniDurumu::sunucuUreticisiKur(SunucuUretici uretici) {
  sunucuUreticisi() = std::move(uretici);
}

void SohbetEkraniDurumu::zamanKur(Zaman* z) { varsayilanZaman() = z; }

void SohbetEkraniDurumu::dikteUreticisiKur(DikteUretici uretici) {
  dikteUreticisi() = std::move(uretici);
}

SohbetEkraniDurumu::SohbetEkraniDurumu(QObject* ebeveyn)
    : QObject(ebeveyn),
      _guncelleyici(new Guncelleyici(this)),
      _zaman(&zaman()),
      _bilgisayar(new BilgisayarDurumu(this)) {}

SohbetEkraniDurumu::SohbetEkraniDurumu(Ayarlar* ayarlar, Sunucu* sunucu, QObject* ebeveyn)
    : QObject(ebeveyn),
      _ayarlar(ayarlar),
      _sunucu(sunucu),
      _guncelleyici(new Guncelleyici(this)),
      _zaman(&zaman()),
      _bilgisayar(new BilgisayarDurumu(this)) {}

SohbetEkraniDurumu::~SohbetEkraniDurumu() {
  // An answer still streaming is kept as it stands; the next start shows it as stopped.
  if (_gecmis && _cevap) _gecmis->yaz(_cevap);
  _guncellemeKancalariniSok();
  // Nothing of the link may reach a screen that is going away.
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
  _abonelikler.clear();
  if (_notZamanlayici) _notZamanlayici->durdur();
  if (_sunucu) _sunucu->kapat();
  if (_dikte) {
    _dikte->kapat();
    // A finish still awaiting the recorder deletes it when it resumes.
    if (_dikteBitiyor) _dikte->setParent(nullptr);
  }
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
  _abonelikler << connect(s, &Sunucu::pcDegisti, this, &SohbetEkraniDurumu::degisti);
  _abonelikler << connect(s, &Sunucu::gucDegisti, this, &SohbetEkraniDurumu::degisti);
  _bilgisayar->sunucuKur(s);
  _guncellemeKancalariniKur();
  _abonelikler << connect(s, &Sunucu::baglandi, this, &SohbetEkraniDurumu::_duzeltmeyiDene);
  _dikteKur();
  _gecmisiYukle();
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
  return karsilandi() && _sunucu->pcBagli() && !_calisiyor && !_bekleyen;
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

bool SohbetEkraniDurumu::kimlikReddedildi() const { return _sunucu && _sunucu->kimlikReddedildi(); }

void SohbetEkraniDurumu::kutuDegistir(const QString& metin) {
  if (metin == _kutu) return;
  _kutu = metin;
  emit kutuDegisti();
  emit degisti();
  _kutuDegisti();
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
  auto m = std::make_shared<Mesaj>(rol, metin);
  _mesajlar.ekle(m);
  if (_gecmis) _gecmis->yaz(m);
}

void SohbetEkraniDurumu::_gecmisiYukle() {
  if (!_ayarlar || _gecmis) return;
  _gecmis =
      std::make_unique<Gecmis>(gecmisYolu().isEmpty() ? Gecmis::varsayilanYol() : gecmisYolu(),
                               _ayarlar->oturumId(), *_zaman);
  for (auto& m : _gecmis->al()) _mesajlar.ekle(std::move(m));
  // Said once, for this start only.
  if (_gecmis->sorun()) _mesajlar.ekle(std::make_shared<Mesaj>(kSistem, *_gecmis->sorun()));
  if (_mesajlar.sayi() > 0) _asagiKaydir();
}

// The answer ends here: kept as it ended, or dropped when it left the conversation.
void SohbetEkraniDurumu::_cevabiGecmiseYaz() {
  if (!_gecmis || !_cevap) return;
  const auto& hepsi = _mesajlar.hepsi();
  if (std::find(hepsi.rbegin(), hepsi.rend(), _cevap) != hepsi.rend())
    _gecmis->yaz(_cevap);
  else
    _gecmis->sil(_cevap);
}

void SohbetEkraniDurumu::_gonder() {
  const QString metin = _kutu.trimmed();
  if (metin.isEmpty() || !_gonderilebilir() || !_ayarlar) return;
  const bool sestenGeldi = _sestenGeldi;
  _ekle(kKullanici, metin);
  _cevap = std::make_shared<Mesaj>(kAsistan, QString(), true);
  _mesajlar.ekle(_cevap);
  if (_gecmis) _gecmis->yaz(_cevap);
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
    if (_gecmis) _gecmis->buyudu(_cevap);
  }
  _asagiKaydir();
}

// Ends the running request: the answer stops streaming and the input row offers "Gönder".
void SohbetEkraniDurumu::_bitir() {
  _mesajlar.bekleyenleriBildir();
  _cevabiGecmiseYaz();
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
  if (_gecmis && ayarlar) _gecmis->yeniOturum(ayarlar->oturumId());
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

// --- Spelling correction of dictated text ---

void SohbetEkraniDurumu::sestenMetinGeldi(const QString& metin) {
  if (metin.trimmed().isEmpty()) return;
  _sestenGeldi = true;
  if (_ayarlar && _ayarlar->yazimDuzeltme()) {
    if (!_bekleyen) {
      QString onceki = _kutu;
      while (!onceki.isEmpty() && onceki.back().isSpace()) onceki.chop(1);
      _bekleyen = std::make_shared<BekleyenDuzeltme>(onceki, metin);
    } else {
      _bekleyen->ekle(metin);
    }
    _yaz(_bekleyen->kutuMetni());
  } else {
    QString kutu = _kutu;
    while (!kutu.isEmpty() && kutu.back().isSpace()) kutu.chop(1);
    _yaz(kutu.isEmpty() ? metin : kutu + QLatin1Char(' ') + metin);
  }
  emit degisti();
  _duzeltmeyiDene();
}

void SohbetEkraniDurumu::_duzeltmeyiDene() { _duzeltmeyiDeneGorevi(); }

QCoro::Task<> SohbetEkraniDurumu::_duzeltmeyiDeneGorevi() {
  QPointer<SohbetEkraniDurumu> ben(this);
  while (_bekleyen && !_duzeltiliyor && karsilandi()) {
    const std::shared_ptr<BekleyenDuzeltme> p = _bekleyen;
    const int n = p->parcaSayisi;
    _duzeltiliyor = true;
    emit degisti();
    std::optional<QString> cevap;
    try {
      auto istek = _sunucu->duzeltmeIste(p->sesMetni);
      cevap = co_await std::move(istek);
    } catch (const std::exception& e) {
      // The correction stays pending; the next welcome tries again.
      qCWarning(lcSohbet).noquote()
          << QStringLiteral("Yazım düzeltmesi istenemedi: ") + QString::fromUtf8(e.what());
      if (!ben) co_return;
      _duzeltiliyor = false;
      emit degisti();
      co_return;
    }
    if (!ben) co_return;
    _duzeltiliyor = false;
    // Cancelled by a manual edit meanwhile: the answer is dropped, a newer piece goes next.
    if (_bekleyen != p) {
      emit degisti();
      continue;
    }
    // The link went: still pending, sent again at once if welcomed again, else on the next one.
    if (!cevap) {
      emit degisti();
      continue;
    }
    if (p->parcaSayisi == n) {
      _bekleyen.reset();
      _yaz(p->duzeltilmisKutu(*cevap));
      emit degisti();
      co_return;
    }
    // More dictation arrived meanwhile: all pieces go again, joined.
  }
  if (ben) emit degisti();
}

void SohbetEkraniDurumu::_kutuDegisti() {
  if (_kutuyaYaziliyor || !_bekleyen) return;
  if (!_bekleyen->elleDegisti(_kutu)) return;
  _bekleyen.reset();
  emit degisti();
  _notGoster();
}

void SohbetEkraniDurumu::_notGoster() {
  using namespace std::chrono_literals;
  if (!_notZamanlayici) {
    _notZamanlayici = _zaman->sayacYap(this);
    connect(_notZamanlayici, &Sayac::doldu, this, [this] {
      _not.reset();
      emit degisti();
    });
  }
  _notZamanlayici->durdur();
  _not = QStringLiteral("Metni elle düzelttiniz; yapay zekâ düzeltmesi iptal edildi.");
  emit degisti();
  _notZamanlayici->baslat(5s);
}

// --- Dictation ---

QString SohbetEkraniDurumu::dikteAsamasi() const {
  switch (_asama) {
    case DikteAsamasi::bos:
      return QStringLiteral("bos");
    case DikteAsamasi::hazirlaniyor:
      return QStringLiteral("hazirlaniyor");
    case DikteAsamasi::dinliyor:
      return QStringLiteral("dinliyor");
    case DikteAsamasi::cevriliyor:
      return QStringLiteral("cevriliyor");
  }
  return {};
}

void SohbetEkraniDurumu::_dikteKur() {
  const SesModeli model =
      (_ayarlar ? _ayarlar->sesModeli() : std::nullopt).value_or(SesModeli::small);
  if (_dikte) {
    _dikte->model = model;
    _dikte->whisperKullan = true;
    return;
  }
  auto& uretici = dikteUreticisi();
  _dikte = uretici ? uretici(true, model) : new Dikte(true, model);
  _dikte->setParent(this);
  _abonelikler << connect(_dikte, &Dikte::asama, this, [this](DikteAsamasi a) {
    _asama = a;
    dikteDinliyorKur(a == DikteAsamasi::dinliyor);
    emit degisti();
  });
  _abonelikler << connect(_dikte, &Dikte::seviye, this, [this](double s) {
    _seviye = s;
    emit seviyeDegisti();
  });
  emit degisti();
}

void SohbetEkraniDurumu::_mikrofon() {
  if (!_dikte) return;
  if (_dikte->simdikiAsama() == DikteAsamasi::dinliyor)
    _dikteyiBitir();
  else if (_asama == DikteAsamasi::bos)
    _dikteyiBaslat();
}

QCoro::Task<> SohbetEkraniDurumu::_dikteyiBaslat() {
  QPointer<SohbetEkraniDurumu> ben(this);
  QPointer<Dikte> dikte = _dikte;
  auto hazirMi = dikte->hazirMi();
  const bool hazir = co_await std::move(hazirMi);
  if (!ben || !dikte) co_return;
  if (hazir) {
    try {
      auto basla = dikte->basla();
      co_await std::move(basla);
    } catch (const DikteHatasi& h) {
      if (ben) _sistemeYaz(h.mesaj);
    } catch (const std::exception& e) {
      qCWarning(lcSes).noquote() << QStringLiteral("Dikte başlatılamadı: ") +
                                        QString::fromUtf8(e.what());
    }
    co_return;
  }
  // No model on this computer: the voice setup screen, then the model chosen there. The user
  // starts recording again himself.
  auto kurulum = Sayfalar::ornek().ac(
      QStringLiteral("SesKurulumEkrani.qml"),
      {{QStringLiteral("ayarlar"), QVariant::fromValue(static_cast<Ayarlar*>(_ayarlar))}});
  co_await std::move(kurulum);
  if (!ben) co_return;
  _dikteKur();
}

QCoro::Task<> SohbetEkraniDurumu::_dikteyiBitir() {
  QPointer<SohbetEkraniDurumu> ben(this);
  Dikte* dikte = _dikte;
  _dikteBitiyor = true;
  QString metin;
  std::optional<QString> hata;
  try {
    auto bitir = dikte->bitir();
    metin = co_await std::move(bitir);
  } catch (const DikteHatasi& h) {
    hata = h.mesaj;
  } catch (const std::exception& e) {
    hata = QStringLiteral("Ses işlenemedi: ") + QString::fromUtf8(e.what());
  }
  if (!ben) {
    // The screen went while the recorder was busy; it was left to us.
    dikte->deleteLater();
    co_return;
  }
  _dikteBitiyor = false;
  if (hata)
    _sistemeYaz(*hata);
  else if (!metin.trimmed().isEmpty())
    sestenMetinGeldi(metin);
  else
    _sistemeYaz(QStringLiteral("Anlaşılmadı, tekrar deneyin."));
}

void SohbetEkraniDurumu::_dikteIptal() { _dikteIptalGorevi(); }

QCoro::Task<> SohbetEkraniDurumu::_dikteIptalGorevi() {
  QPointer<SohbetEkraniDurumu> ben(this);
  if (_dikte) {
    auto iptal = _dikte->iptal();
    co_await std::move(iptal);
  }
  if (ben) emit degisti();
}

// --- Settings ---

void SohbetEkraniDurumu::ayarlariAc() { _ayarlarSirasi(); }

QCoro::Task<> SohbetEkraniDurumu::_ayarlarSirasi() {
  QPointer<SohbetEkraniDurumu> ben(this);
  auto hub =
      Sayfalar::ornek().ac(QStringLiteral("AyarlarEkrani.qml"),
                           {{QStringLiteral("ayarlar"), QVariant::fromValue(_ayarlar.data())}});
  co_await std::move(hub);
  if (!ben) co_return;
  _dikteKur();
  _baglan();
}
