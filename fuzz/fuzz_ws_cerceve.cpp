// Server frames: whatever the bytes, the decoder ends in events or one clean error, text is
// valid UTF-8, nothing exceeds the message limit, and the result does not depend on how the
// stream was cut into reads.

#include "ortak.h"

#include <baglanti/ws_cozucu.h>

#include <QList>

namespace {

constexpr qint64 kSinir = 4096;

struct Kayit {
  QList<WsOlayi> olaylar;
  quint16 hata = 0;
};

// Feeds `veri` in reads of the given sizes (the last size repeats), as the client does.
Kayit coz(QByteArrayView veri, QByteArrayView kesimler) {
  Kayit k;
  WsCerceveCozucu c(kSinir);
  QByteArray gelen;
  qsizetype verilen = 0, i = 0;
  while (verilen < veri.size()) {
    const qsizetype n =
        kesimler.isEmpty() ? veri.size() : 1 + uchar(kesimler[qMin(i, kesimler.size() - 1)]);
    ++i;
    gelen.append(veri.sliced(verilen, qMin(n, veri.size() - verilen)));
    verilen += qMin(n, veri.size() - verilen);
    qsizetype konum = 0;
    for (;;) {
      WsOlayi o;
      const auto s = c.oku(gelen, konum, o);
      if (s == WsCerceveCozucu::Sonuc::Eksik) break;
      if (s == WsCerceveCozucu::Sonuc::Hata) {
        k.hata = c.hataKodu();
        FUZZ_DOGRU(k.hata == 1002 || k.hata == 1007 || k.hata == 1009);
        return k;
      }
      FUZZ_DOGRU(o.veri.size() <= kSinir);
      if (o.tur == WsOlayi::Tur::Metin) FUZZ_DOGRU(QString::fromUtf8(o.veri).toUtf8() == o.veri);
      if (o.tur == WsOlayi::Tur::Ping || o.tur == WsOlayi::Tur::Pong)
        FUZZ_DOGRU(o.veri.size() <= 125);
      k.olaylar.append(o);
      if (o.tur == WsOlayi::Tur::Kapanis) return k;
    }
    FUZZ_DOGRU(c.bekleyenParca() <= kSinir);
    gelen.remove(0, konum);
  }
  return k;
}

bool ayni(const Kayit& a, const Kayit& b) {
  if (a.hata != b.hata || a.olaylar.size() != b.olaylar.size()) return false;
  for (qsizetype i = 0; i < a.olaylar.size(); ++i) {
    const auto &x = a.olaylar[i], &y = b.olaylar[i];
    if (x.tur != y.tur || x.veri != y.veri || x.kod != y.kod || x.neden != y.neden) return false;
  }
  return true;
}

}  // namespace

// Input: one byte giving how many cut sizes follow, the cut sizes, then the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* v, size_t n) {
  fuzzUygulamasi();
  if (n == 0) return 0;
  const QByteArrayView hepsi(reinterpret_cast<const char*>(v), qsizetype(n));
  const qsizetype kesimSayisi = qMin<qsizetype>(uchar(hepsi[0]) % 8, hepsi.size() - 1);
  const QByteArrayView kesimler = hepsi.sliced(1, kesimSayisi);
  const QByteArrayView akis = hepsi.sliced(1 + kesimSayisi);
  FUZZ_DOGRU(ayni(coz(akis, {}), coz(akis, kesimler)));
  return 0;
}
