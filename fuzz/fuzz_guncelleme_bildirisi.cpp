// The update notice named by the server: read, or refused with a reason; a notice read has a
// non-negative size and build and a 64-digit digest.

#include "ortak.h"

#include <guncelleme/guncelleme_bildirisi.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* v, size_t n) {
  fuzzUygulamasi();
  QString neden;
  const auto paket = GuncellemePaketi::coz(
      QString::fromUtf8(reinterpret_cast<const char*>(v), qsizetype(n)), &neden);
  if (!paket) {
    FUZZ_DOGRU(!neden.isEmpty());
    return 0;
  }
  FUZZ_DOGRU(paket->boyut >= 0 && paket->derleme >= 0);
  FUZZ_DOGRU(paket->sha256.size() == 64);
  paket->dosyaAdi();
  return 0;
}
