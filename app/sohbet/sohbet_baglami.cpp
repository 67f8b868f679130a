/*
 * Resolves each empty member of a session context to the real service: the system clock, a new
 * WssSunucu, the default history path. A QML engine carries one context in a dynamic property
 * holding a Tutucu parented to the engine; motoraKur replaces it, and motordan copies it back out
 * or yields a default context.
 */
#include "sohbet/sohbet_baglami.h"

#include "baglanti/wss_sunucu.h"
#include "cekirdek/zaman.h"
#include "sohbet/gecmis.h"

#include <QQmlEngine>

namespace {

const char* const kOzellik = "nirvelSohbetBaglami";

// Carries the context on the engine, which owns it.
class Tutucu : public QObject {
 public:
  Tutucu(SohbetBaglami b, QObject* ust) : QObject(ust), baglam(std::move(b)) {}
  SohbetBaglami baglam;
};

}  // namespace

Zaman& SohbetBaglami::saat() const { return zaman ? *zaman : Zaman::sistem(); }

Sunucu* SohbetBaglami::sunucuYap() const {
  return sunucuUretici ? sunucuUretici() : new WssSunucu();
}

QString SohbetBaglami::gecmisDosyasi() const {
  return gecmisYolu.isEmpty() ? Gecmis::varsayilanYol() : gecmisYolu;
}

QCoro::Task<std::optional<SurumBilgisi>> SohbetBaglami::surumOku() const {
  return ::surumOku(surum);
}

GuncellemeBaglami SohbetBaglami::guncellemeBaglami() const {
  GuncellemeBaglami b = guncelleme;
  // Members the update context already sets are kept; only empty ones take the session's clock and
  // version source.
  if (!b.zaman) b.zaman = &saat();
  if (!b.surum) b.surum = surum;
  return b;
}

void SohbetBaglami::motoraKur(QQmlEngine& motor, SohbetBaglami baglam) {
  auto* eski = motor.property(kOzellik).value<QObject*>();
  motor.setProperty(kOzellik, QVariant::fromValue<QObject*>(new Tutucu(std::move(baglam), &motor)));
  delete eski;
}

SohbetBaglami SohbetBaglami::motordan(const QObject* nesne) {
  const QQmlEngine* motor = nesne ? qmlEngine(nesne) : nullptr;
  if (!motor) return {};
  if (auto* t = dynamic_cast<Tutucu*>(motor->property(kOzellik).value<QObject*>()))
    return t->baglam;
  return {};
}
