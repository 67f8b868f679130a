/*
 * Reads the app's version and build number, from an installed source when one is set, else from
 * the application object; none when both are empty.
 */
#include "surum_bilgisi.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

SurumKaynagi& kaynak() {
  static SurumKaynagi k;
  return k;
}

QCoro::Task<std::optional<SurumBilgisi>> uygulamadanOku() {
  SurumBilgisi b{QCoreApplication::applicationVersion(),
                 qApp ? qApp->property("yapiNumarasi").toString() : QString()};
  // An empty version with a build number still counts.
  if (b.surum.isEmpty() && b.derleme.isEmpty()) co_return std::nullopt;
  co_return b;
}

}  // namespace

void surumKaynagiKur(SurumKaynagi k) { kaynak() = std::move(k); }

QCoro::Task<std::optional<SurumBilgisi>> surumBilgisiOku() {
  if (kaynak()) return kaynak()();
  return uygulamadanOku();
}
