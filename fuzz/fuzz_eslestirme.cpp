// The pairing payload (agent output or QR text): parsed or refused with a Turkish message; what
// is accepted is a wss:// address and two PEM blocks.

#include "ortak.h"

#include <eslestirme.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* v, size_t n) {
  fuzzUygulamasi();
  const QString metin = QString::fromUtf8(reinterpret_cast<const char*>(v), qsizetype(n));
  try {
    const EslestirmeBilgisi b = EslestirmeBilgisi::qrdan(metin);
    FUZZ_DOGRU(b.sunucu.startsWith(QLatin1String("wss://")));
    FUZZ_DOGRU(!b.cihazId.isEmpty() && !b.anahtar.isEmpty());
    FUZZ_DOGRU(b.sertifika.startsWith(QLatin1String("-----BEGIN CERTIFICATE-----\n")));
    FUZZ_DOGRU(b.ozelAnahtar.endsWith(QLatin1String("-----END PRIVATE KEY-----\n")));
  } catch (const EslestirmeHatasi& h) {
    FUZZ_DOGRU(!h.mesaj.isEmpty());
  }
  return 0;
}
