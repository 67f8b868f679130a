/*
 * Puts finished dictation into the input box and, when correction is on, keeps it as a pending
 * correction that a coroutine sends to the server while the link is welcomed and no request is in
 * flight. The pending piece is shared with the running request, so after the await a pointer
 * comparison shows whether a manual edit dropped it, and a piece count shows whether more
 * dictation joined it. A note, cleared after five seconds, reports a cancellation or a too-long
 * answer.
 */
#include "sohbet/duzeltme_akisi.h"

#include "ayarlar.h"
#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/zaman.h"
#include "ses/bekleyen_duzeltme.h"
#include "sohbet/girdi_kutusu.h"
#include "sunucu.h"

namespace {

// Trailing whitespace goes so a join adds exactly one space: "merhaba  " and "dünya" give "merhaba
// dünya".
QString sondakiBosluksuz(QString metin) {
  while (!metin.isEmpty() && metin.back().isSpace()) metin.chop(1);
  return metin;
}

}  // namespace

DuzeltmeAkisi::DuzeltmeAkisi(GirdiKutusu& kutu, Zaman& zaman, std::function<bool()> karsilandi,
                             QObject* ebeveyn)
    : QObject(ebeveyn), _kutu(kutu), _zaman(zaman), _karsilandi(std::move(karsilandi)) {
  connect(&_kutu, &GirdiKutusu::elleDegisti, this, &DuzeltmeAkisi::_kutuDegisti);
}

DuzeltmeAkisi::~DuzeltmeAkisi() {
  if (_notZamanlayici) _notZamanlayici->durdur();
}

void DuzeltmeAkisi::kur(Sunucu* sunucu, Ayarlar* ayarlar) {
  if (_sunucu) disconnect(_sunucu, nullptr, this, nullptr);
  _sunucu = sunucu;
  _ayarlar = ayarlar;
  if (sunucu) connect(sunucu, &Sunucu::baglandi, this, &DuzeltmeAkisi::_duzeltmeyiDene);
}

void DuzeltmeAkisi::sestenMetinGeldi(const QString& metin) {
  // A blank transcript changes nothing: no mark, no write, no request.
  if (metin.trimmed().isEmpty()) return;
  _kutu.sestenGeldiIsaretle();
  if (_ayarlar && _ayarlar->yazimDuzeltme()) {
    // The first piece captures the box text before it; later pieces join the same pending
    // correction.
    if (!_bekleyen)
      _bekleyen = std::make_shared<BekleyenDuzeltme>(sondakiBosluksuz(_kutu.metin()), metin);
    else
      _bekleyen->ekle(metin);
    _kutu._yaz(_bekleyen->kutuMetni());
  } else {
    const QString kutu = sondakiBosluksuz(_kutu.metin());
    _kutu._yaz(kutu.isEmpty() ? metin : kutu + QLatin1Char(' ') + metin);
  }
  emit degisti();
  _duzeltmeyiDene();
}

void DuzeltmeAkisi::_duzeltmeyiDene() {
  gorevBaslat(_duzeltmeyiDeneGorevi(), lcSohbet, "Yazım düzeltmesi istenemedi");
}

QCoro::Task<> DuzeltmeAkisi::_duzeltmeyiDeneGorevi() {
  QPointer<DuzeltmeAkisi> ben(this);
  // A second call while one request is in flight ends here at once, because `_duzeltiliyor` is
  // set.
  while (_bekleyen && !_duzeltiliyor && _sunucu && _karsilandi()) {
    // The local copy keeps the piece alive through the await and lets its identity be compared
    // afterwards.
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
      // The object may be destroyed during the await; the QPointer guards every member access.
      if (!ben) co_return;
      _duzeltiliyor = false;
      emit degisti();
      co_return;
    }
    if (!ben) co_return;
    _duzeltiliyor = false;
    // Cancelled by a manual edit meanwhile: the answer is dropped, a newer piece goes next.
    // The link went: still pending, sent again at once if welcomed again, else on the next one.
    if (_bekleyen != p || !cevap) {
      emit degisti();
      continue;
    }
    // Example: sent with n = 1; a piece dictated meanwhile makes the count 2, so the loop sends
    // the joined text again.
    if (p->parcaSayisi == n) {
      _bekleyen.reset();
      // Example: for 100 dictated characters, the limit is 10,000 + 400 = 10,400.
      if (cevap->size() > kEnCokDuzeltme + 4 * p->sesMetni.size()) {
        qCWarning(lcSohbet).noquote()
            << QStringLiteral("Yazım düzeltmesi çok uzun, kullanılmadı: %1 karakter")
                   .arg(cevap->size());
        emit degisti();
        _notGoster(QStringLiteral(
            "Düzeltme beklenenden çok uzun geldi; söylediğiniz metin olduğu gibi kaldı."));
        co_return;
      }
      _kutu._yaz(p->duzeltilmisKutu(*cevap));
      emit degisti();
      co_return;
    }
    // More dictation arrived meanwhile: all pieces go again, joined.
  }
  if (ben) emit degisti();
}

void DuzeltmeAkisi::_kutuDegisti() {
  // The flow's own writes and edits with nothing pending are ignored.
  if (_kutu.yaziliyor() || !_bekleyen) return;
  if (!_bekleyen->elleDegisti(_kutu.metin())) return;
  _bekleyen.reset();
  emit degisti();
  _notGoster(QStringLiteral("Metni elle düzelttiniz; yapay zekâ düzeltmesi iptal edildi."));
}

void DuzeltmeAkisi::_notGoster(const QString& metin) {
  using namespace std::chrono_literals;
  // The counter is made once; its timeout clears the note.
  if (!_notZamanlayici) {
    _notZamanlayici = _zaman.sayacYap(this);
    connect(_notZamanlayici, &Sayac::doldu, this, [this] {
      _not.reset();
      emit degisti();
    });
  }
  // Stopping first gives a replacing note its full five seconds.
  _notZamanlayici->durdur();
  _not = metin;
  emit degisti();
  _notZamanlayici->baslat(5s);
}
