// The term dictionary on any text: no crash, and its rewrites are stable (applying it to its
// own output changes nothing).

#include "ortak.h"

#include <ses/sozluk.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* v, size_t n) {
  fuzzUygulamasi();
  const QString metin = QString::fromUtf8(reinterpret_cast<const char*>(v), qsizetype(n));
  const QString duzgun = NirvelSozlugu::duzelt(metin);
  FUZZ_DOGRU(NirvelSozlugu::duzelt(duzgun) == duzgun);
  return 0;
}
