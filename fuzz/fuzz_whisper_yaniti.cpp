// The native speech library's answer text: a result, the library's own failure, or an answer
// that is not ours to read; never anything else.

#include "ortak.h"

#include <ses/whisper_yerel.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* v, size_t n) {
  fuzzUygulamasi();
  try {
    const WhisperSonucu s = WhisperYerel::_sonucOku(
        WhisperYerel::_cevapOku(QByteArray(reinterpret_cast<const char*>(v), qsizetype(n))));
    for (const double d : s.sureler) FUZZ_DOGRU(d >= 0);
  } catch (const WhisperCagriHatasi& h) {
    FUZZ_DOGRU(!h.mesaj.isEmpty());
  } catch (const WhisperHatasi& h) {
    FUZZ_DOGRU(!h.mesaj.isEmpty());
  }
  return 0;
}
