// Transcript clean-up: any model text comes out trimmed and no longer than it went in, with
// single spaces only. (One pass by design: cleaning twice may remove more, e.g. "*a**b*".)

#include "ortak.h"

#include <ses/metin_temizle.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* v, size_t n) {
  fuzzUygulamasi();
  const QString metin = QString::fromUtf8(reinterpret_cast<const char*>(v), qsizetype(n));
  const QString temiz = whisperMetniniTemizle(metin);
  FUZZ_DOGRU(temiz == temiz.trimmed());
  FUZZ_DOGRU(temiz.size() <= metin.size());
  FUZZ_DOGRU(!temiz.contains(QLatin1String("  ")));
  // The speech check reads PCM of any length, odd sizes included.
  konusmaVarMi(QByteArrayView(reinterpret_cast<const char*>(v), qsizetype(n)));
  return 0;
}
