/*
 * Drives one chat conversation. gonder adds the user's message and an empty streaming answer. The
 * server signals wired by kur feed _parcaGeldi, _bitti, _hataGeldi and _baglantiKoptu, and each
 * ends the request through _bitir. _mesajlar is what the screen lists, and _gecmis, made once by
 * gecmisiYukle, stores the same messages; _cevap, _istekId and _calisiyor describe the one request
 * in flight.
 */
#include "sohbet/konusma.h"

#include "ayarlar.h"
#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/hata.h"
#include "cekirdek/zaman.h"
#include "sohbet/gecmis.h"
#include "sunucu.h"

namespace {
constexpr auto kKullanici = Mesaj::Gonderen::Kullanici;
constexpr auto kAsistan = Mesaj::Gonderen::Asistan;
constexpr auto kSistem = Mesaj::Gonderen::Sistem;
}  // namespace

Konusma::Konusma(Zaman& zaman, QObject* ebeveyn) : QObject(ebeveyn), _zaman(zaman) {}

Konusma::~Konusma() {
  // An answer still streaming is kept as it stands; the next start shows it as stopped.
  if (_gecmis && _cevap) _gecmis->yaz(_cevap);
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
}

void Konusma::kur(Sunucu* sunucu, Ayarlar* ayarlar) {
  // Rewiring drops the earlier connections first, so a server passed twice does not deliver each
  // signal twice.
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
  _abonelikler.clear();
  _sunucu = sunucu;
  _ayarlar = ayarlar;
  if (!sunucu) return;
  _abonelikler << connect(sunucu, &Sunucu::parca, this, &Konusma::_parcaGeldi);
  _abonelikler << connect(sunucu, &Sunucu::bitti, this, &Konusma::_bitti);
  _abonelikler << connect(sunucu, &Sunucu::hata, this, &Konusma::_hataGeldi);
  _abonelikler << connect(sunucu, &Sunucu::koptu, this, &Konusma::_baglantiKoptu);
}

void Konusma::_ekle(Mesaj::Gonderen rol, const QString& metin, const QString& tekrar) {
  auto m = std::make_shared<Mesaj>(rol, metin);
  m->tekrar = tekrar;
  _mesajlar.ekle(m);
  if (_gecmis) _gecmis->yaz(m);
  if (rol == kSistem) emit duyurulsun(metin);
}

void Konusma::gecmisiYukle(const QString& yol) {
  // Runs only once and only with settings: a second call keeps the first history and path.
  if (!_ayarlar || _gecmis) return;
  _gecmisYolu = yol;
  _gecmis = std::make_unique<Gecmis>(yol, _ayarlar->oturumId(), _zaman);
  // Said once, after the change that met the problem, never in its middle.
  _gecmis->bildiriciKur([ben = QPointer<Konusma>(this)](const QString& metin) {
    // The queued call checks the QPointer again, because the conversation may be destroyed before
    // the queue runs it.
    QMetaObject::invokeMethod(
        ben,
        [ben, metin] {
          if (!ben) return;
          ben->_mesajlar.ekle(std::make_shared<Mesaj>(kSistem, metin));
          emit ben->asagiKaydir();
        },
        Qt::QueuedConnection);
  });
  // Added through _mesajlar directly rather than _ekle: the restored messages and the start-up
  // notices below are listed but not written to the history again.
  for (auto& m : _gecmis->al()) _mesajlar.ekle(std::move(m));
  // Said once, for this start only.
  if (_ayarlar->sorun()) _mesajlar.ekle(std::make_shared<Mesaj>(kSistem, *_ayarlar->sorun()));
  if (_gecmis->sorun()) _mesajlar.ekle(std::make_shared<Mesaj>(kSistem, *_gecmis->sorun()));
  if (_mesajlar.sayi() > 0) emit asagiKaydir();
}

// The answer ends here: kept as it ended, or dropped when it left the conversation.
void Konusma::_cevabiGecmiseYaz() {
  if (!_gecmis || !_cevap) return;
  const auto& hepsi = _mesajlar.hepsi();
  // Searched from the end, where the answer was appended; if it is not found, it left the list
  // meanwhile, and its row is deleted instead of kept.
  if (std::find(hepsi.rbegin(), hepsi.rend(), _cevap) != hepsi.rend())
    _gecmis->yaz(_cevap);
  else
    _gecmis->sil(_cevap);
}

bool Konusma::gonder(const QString& metin, bool sestenGeldi) {
  // Only one request runs at a time; an empty text, or a missing server or settings, sends nothing
  // and returns false.
  if (metin.isEmpty() || _calisiyor || !_sunucu || !_ayarlar) return false;
  _ekle(kKullanici, metin);
  _cevap = std::make_shared<Mesaj>(kAsistan, QString(), true);
  _mesajlar.ekle(_cevap);
  // The still-empty answer is stored at once, so a restart after a crash finds the request with
  // its answer shown as stopped.
  if (_gecmis) _gecmis->yaz(_cevap);
  _calisiyor = true;
  _istek = metin;
  _istekId = _sunucu->sohbetGonder(_ayarlar->oturumId(), metin, sestenGeldi);
  emit calisiyorDegisti();
  emit gonderildi();
  return true;
}

QString Konusma::sonIstek() const {
  const auto& hepsi = _mesajlar.hepsi();
  for (auto it = hepsi.rbegin(); it != hepsi.rend(); ++it)
    if ((*it)->rol == kKullanici) return (*it)->metin;
  return {};
}

void Konusma::_parcaGeldi(const Parca& p) {
  // Parts of an earlier or unknown request are ignored; once the answer is marked kesildi, further
  // parts are dropped, but the view still scrolls.
  if (!_istekId || p.istekId != *_istekId) return;
  if (_cevap && !_cevap->kesildi) {
    if (!_mesajlar.cevabaEkle(_cevap.get(), p.metin, kEnCokCevap))
      qCWarning(lcSohbet).noquote()
          << QStringLiteral("Cevap sınırı aşıldı: %1 karakterden sonrası atıldı").arg(kEnCokCevap);
    if (_gecmis) _gecmis->buyudu(_cevap);
  }
  emit asagiKaydir();
}

// Ends the running request: the answer stops streaming and the input row offers "Gönder".
void Konusma::_bitir() {
  _mesajlar.bekleyenleriBildir();
  _cevabiGecmiseYaz();
  // _sonBitis is set only when a request really ran, so a second _bitir does not move the time
  // ciftTiklamaMi measures from.
  if (_calisiyor) _sonBitis = _zaman.simdi();
  _cevap.reset();
  _istekId.reset();
  _calisiyor = false;
  if (_durdurmaSayaci) _durdurmaSayaci->durdur();
  emit calisiyorDegisti();
  emit asagiKaydir();
}

void Konusma::_bitti(const Bitis& b) {
  if (!_istekId || b.istekId != *_istekId) return;
  if (_cevap && b.iptal) _cevap->tekrar = _istek;
  if (_cevap)
    _mesajlar.cevapBitti(_cevap.get(),
                         b.iptal ? QStringLiteral("(iptal edildi)") : b.metin.left(kEnCokCevap),
                         b.iptal);
  // Taken before _bitir resets _cevap; with no answer object, the server's own text, cut to
  // kEnCokCevap, is used.
  const QString metin = _cevap ? _cevap->metin : b.metin.left(kEnCokCevap);
  // Said with its beginning; the whole answer stays readable in the list.
  const QString cevap = _cevap && !b.iptal ? _cevap->metin : QString();
  // _bitir runs before the signals, so their handlers already see the request ended.
  _bitir();
  if (!b.iptal) emit cevapBitti(metin);
  // A long answer is announced by its first 300 characters plus an ellipsis: a 500-character
  // answer becomes 300 characters and "…".
  if (!cevap.isEmpty())
    emit duyurulsun(QStringLiteral("Asistan: ") +
                    (cevap.size() > 300 ? cevap.left(300) + QStringLiteral("…") : cevap));
}

void Konusma::_hataGeldi(const QString& metin) {
  if (_cevap) _mesajlar.cevapYarimKaldi(_cevap.get());
  // The request is offered again only when one was running; an error between requests gets no
  // retry.
  const QString tekrar = _calisiyor ? _istek : QString();
  _bitir();
  _ekle(kSistem, metin.size() > kEnCokHata ? metin.left(kEnCokHata) + QStringLiteral("…") : metin,
        tekrar);
}

void Konusma::_baglantiKoptu() {
  if (!_calisiyor) return;
  if (_cevap)
    _mesajlar.cevapYarimKaldi(_cevap.get(),
                              QStringLiteral("\n\n(bağlantı koptu, cevap yarıda kaldı)"));
  _ekle(kSistem,
        QStringLiteral("Bağlantı koptu, cevap alınamadı. İstek bilgisayarda çalışmış "
                       "olabilir; bağlantı gelince yeniden göndermeden önce sonucu "
                       "kontrol edin."),
        _istek);
  _bitir();
}

void Konusma::durdur() {
  if (!_istekId || !_sunucu) return;
  _sunucu->iptalEt(*_istekId);
  // A server that never confirms must not leave the answer running for ever.
  if (!_durdurmaSayaci) {
    _durdurmaSayaci = _zaman.sayacYap(this);
    connect(_durdurmaSayaci, &Sayac::doldu, this, &Konusma::_durdurmaDoldu);
  }
  // A repeated press while the timer runs does not restart it, so the request ends at most
  // kDurdurmaSuresi after the first press.
  if (!_durdurmaSayaci->calisiyor()) _durdurmaSayaci->baslat(kDurdurmaSuresi);
}

// No done record came after "Durdur": the request ends here as a cancelled one.
void Konusma::_durdurmaDoldu() {
  if (!_istekId) return;
  qCWarning(lcSohbet).noquote() << QStringLiteral("İptal onayı gelmedi, istek burada bitirildi: ") +
                                       *_istekId;
  if (_cevap) {
    _cevap->tekrar = _istek;
    _mesajlar.cevapBitti(_cevap.get(), QStringLiteral("(iptal edildi)"), true);
  }
  _bitir();
}

bool Konusma::ciftTiklamaMi() const {
  return _sonBitis && _zaman.simdi() - *_sonBitis < kCiftTiklama;
}

void Konusma::yeniKonusma() {
  gorevBaslat(_yeniKonusmaGorevi(), lcSohbet, "Yeni konuşma başlatılamadı");
}

QCoro::Task<> Konusma::_yeniKonusmaGorevi() {
  QPointer<Konusma> ben(this);
  QPointer<Ayarlar> ayarlar = _ayarlar;
  if (!ayarlar || !_sunucu) co_return;
  // The server's session is reset before the new id is saved, and it stays reset even if saving
  // fails.
  _sunucu->oturumSifirla(ayarlar->oturumId());
  try {
    auto kayit = ayarlar->yeniOturum();
    co_await std::move(kayit);
  } catch (const NirvelHatasi& h) {
    qCWarning(lcSohbet).noquote() << QStringLiteral("Yeni konuşma kaydedilemedi: ") + h.mesaj;
    if (ben) _sistemeYaz(QStringLiteral("Yeni konuşma başlatılamadı: ") + h.mesaj);
    co_return;
  }
  // After the await the conversation itself may be gone; then nothing of it is touched.
  if (!ben) co_return;
  _mesajlar.temizle();
  // The request state is reset here without _bitir, so an answer that was still streaming is not
  // written to the history again.
  if (_gecmis && ayarlar) _gecmis->yeniOturum(ayarlar->oturumId());
  _cevap.reset();
  _istekId.reset();
  _calisiyor = false;
  if (_durdurmaSayaci) _durdurmaSayaci->durdur();
  _ekle(kSistem, QStringLiteral("Yeni konuşma başladı."));
  emit calisiyorDegisti();
}

void Konusma::_sistemeYaz(const QString& metin) {
  _ekle(kSistem, metin);
  emit asagiKaydir();
}

QString Konusma::oturumId() const { return _ayarlar ? _ayarlar->oturumId() : QString(); }
