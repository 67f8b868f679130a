// The server's answer to the upgrade request: read without a crash, a head is never longer than
// its limit, and an accepted 101 really carries our key's Accept value.

#include "ortak.h"

#include <baglanti/ws_cozucu.h>

#include <QCryptographicHash>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* v, size_t n) {
  fuzzUygulamasi();
  const QByteArrayView gelen(reinterpret_cast<const char*>(v), qsizetype(n));
  const YukseltmeYaniti y = yukseltmeYanitiniOku(gelen);
  switch (y.sonuc) {
    case YukseltmeYaniti::Sonuc::Eksik:
      FUZZ_DOGRU(gelen.size() <= kAzamiHttpBasligi);
      FUZZ_DOGRU(gelen.indexOf(QByteArrayView("\r\n\r\n")) < 0);
      break;
    case YukseltmeYaniti::Sonuc::Hata:
      FUZZ_DOGRU(!y.hata.isEmpty());
      break;
    case YukseltmeYaniti::Sonuc::Tamam: {
      FUZZ_DOGRU(y.uzunluk >= 4 && y.uzunluk <= kAzamiHttpBasligi + 4 && y.uzunluk <= gelen.size());
      FUZZ_DOGRU(y.durum >= 100 && y.durum <= 999);
      // The key every input is checked against; the fuzzer can learn its Accept value.
      const QByteArray anahtar = "dGhlIHNhbXBsZSBub25jZQ==";
      if (yukseltmeSorunu(y, anahtar).isEmpty())
        FUZZ_DOGRU(y.baslik("sec-websocket-accept") == "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
      break;
    }
  }
  return 0;
}
