// Every incoming message reader of the server protocol on any JSON text: welcome, power state
// with its approval, permissions, pc status and the update notice. A wrong member type may only
// end in YanlisTurHatasi.

#include "ortak.h"

#include <protokol.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

template <typename F>
void dene(F&& f) {
  try {
    f();
  } catch (const YanlisTurHatasi& h) {
    FUZZ_DOGRU(!h.uye.isEmpty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* v, size_t n) {
  fuzzUygulamasi();
  const QJsonDocument belge =
      QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(v), qsizetype(n)));
  if (!belge.isObject()) return 0;
  const QJsonObject o = belge.object();

  dene([&] {
    const Karsilama k = Karsilama::json(o);
    for (const PcIzni& i : k.pcPermissions)
      FUZZ_DOGRU(!i.granted || *i.granted == true || *i.granted == false);
  });
  dene([&] {
    const GucDurumu g = GucDurumu::json(o);
    FUZZ_DOGRU(!g.state.isNull());
  });
  dene([&] {
    const QJsonValue c = o.value(QStringLiteral("confirm"));
    if (c.isObject()) GucOnayi::json(c.toObject());
  });
  dene([&] {
    // pc-status
    mantikUye(o, QStringLiteral("connected"), false);
    secimliMetinUye(o, QStringLiteral("name"));
    pcIzinleriniCoz(o.value(QStringLiteral("permissions")));
  });
  dene([&] {
    const QJsonValue izinler = o.value(QStringLiteral("pcPermissions"));
    if (izinler.isArray())
      for (const QJsonValue e : izinler.toArray())
        if (e.isObject()) PcIzni::json(e.toObject());
  });
  dene([&] {
    // update-info, delta, done, corrected, error
    secimliMetinUye(o, QStringLiteral("manifest"));
    metinUye(o, QStringLiteral("requestId"), QString());
    metinUye(o, QStringLiteral("text"), QString());
    mantikUye(o, QStringLiteral("cancelled"), false);
    metinUye(o, QStringLiteral("message"), QStringLiteral("Bilinmeyen hata"));
    secimliMantikUye(o, QStringLiteral("fatal"));
  });
  return 0;
}
