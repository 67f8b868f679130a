/*
 * Keeps the page stack the controllers see and talks to the root view through signals. _iste gives
 * each request a rising id from 1 upward, records it as open and, for awaited pages, as waiting.
 * The view reports each close through kapandi(), which drops the id and resumes the waiter on the
 * event loop. An awaited page that closes before ac() has suspended is remembered in _kapananlar,
 * so Kapanis does not suspend.
 */
#include "cekirdek/sayfalar.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/olay.h"

#include <QJSEngine>
#include <QMetaMethod>

Sayfalar::Sayfalar(QObject* ust) : QObject(ust) {}

Sayfalar& Sayfalar::ornek() {
  // Never deleted, and create() marks it as C++-owned so the QML engine does not free the one
  // shared instance.
  static Sayfalar* tek = new Sayfalar;  // lives for the whole process
  return *tek;
}

Sayfalar* Sayfalar::create(QQmlEngine*, QJSEngine*) {
  Sayfalar* s = &ornek();
  QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
  return s;
}

// Suspends until the page has closed; resumed later on the event loop by kapandi().
struct Sayfalar::Kapanis {
  Sayfalar* s;
  int kimlik;
  // True when kapandi() already ran during the request, so the coroutine does not suspend for a
  // close that has already happened.
  bool await_ready() const noexcept { return s->_kapananlar.contains(kimlik); }
  void await_suspend(std::coroutine_handle<> h) { s->_bekleyenler.insert(kimlik, h); }
  void await_resume() { s->_kapananlar.remove(kimlik); }
};

int Sayfalar::_iste(const QVariant& sayfa, const QVariantMap& ozellikler, bool beklenecek) {
  // With no root view connected nothing could show the page; 0 is returned, and no real id ever is
  // 0.
  if (!isSignalConnected(QMetaMethod::fromSignal(&Sayfalar::acilmasiIstendi))) {
    qCWarning(lcCekirdek).noquote()
        << QStringLiteral("Sayfa açılamadı: pencere yok: ") + sayfa.toString();
    return 0;
  }
  const int kimlik = ++_sonKimlik;
  _acik << kimlik;
  // Marked before the request: the root view may refuse the page inside it.
  if (beklenecek) _bekleyenler.insert(kimlik, {});
  emit derinlikDegisti();
  emit acilmasiIstendi(kimlik, sayfa, ozellikler);
  return kimlik;
}

QCoro::Task<> Sayfalar::ac(Sayfa sayfa, QVariantMap ozellikler) {
  return _ac(int(sayfa), std::move(ozellikler));
}

QCoro::Task<> Sayfalar::ac(QUrl adres, QVariantMap ozellikler) {
  return _ac(adres.toString(), std::move(ozellikler));
}

QCoro::Task<> Sayfalar::_ac(QVariant sayfa, QVariantMap ozellikler) {
  const int kimlik = _iste(sayfa, ozellikler, true);
  if (kimlik == 0) co_return;
  co_await Kapanis{this, kimlik};
}

void Sayfalar::git(const QVariant& sayfa, const QVariantMap& ozellikler) {
  _iste(sayfa, ozellikler, false);
}

void Sayfalar::geri() {
  if (!_acik.isEmpty()) emit geriIstendi();
}

void Sayfalar::kapandi(int kimlik) {
  // Ids that are unknown or already closed are ignored, so a repeated close changes nothing.
  if (!_acik.removeOne(kimlik)) return;
  emit derinlikDegisti();
  if (!_bekleyenler.contains(kimlik)) return;
  const auto bekleyen = _bekleyenler.take(kimlik);
  if (!bekleyen) {
    _kapananlar << kimlik;  // refused inside the request: ac() has not suspended yet
    return;
  }
  sonraYay(this, [bekleyen] { bekleyen.resume(); });
}
