// The local agent's standard output: the last line starting a JSON object is its answer; any
// other output is one of the agent errors.

#include "ortak.h"

#include <masaustu/yerel_ajan.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* v, size_t n) {
  fuzzUygulamasi();
  const QString cikti = QString::fromUtf8(reinterpret_cast<const char*>(v), qsizetype(n));
  try {
    YerelAjan::_sonSatir(cikti);
  } catch (const YerelAjanHatasi& h) {
    FUZZ_DOGRU(!h.mesaj.isEmpty());
  } catch (const AjanSurecHatasi& h) {
    FUZZ_DOGRU(!h.metin().isEmpty());
  }
  return 0;
}
