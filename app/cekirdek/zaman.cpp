/*
 * Supplies the real time source: a monotonic clock started when sistem() first runs, and one-shot
 * QTimer-backed counters. bekle() is written against the Zaman interface, so under a test clock it
 * waits on that clock's counters instead.
 */
#include "cekirdek/zaman.h"

#include <qcorosignal.h>
#include <QElapsedTimer>
#include <QTimer>

namespace {

class GercekSayac : public Sayac {
 public:
  explicit GercekSayac(QObject* sahip) : Sayac(sahip) {
    _zamanlayici.setSingleShot(true);
    // A precise timer, so short waits are not rounded to a coarser interval.
    _zamanlayici.setTimerType(Qt::PreciseTimer);
    connect(&_zamanlayici, &QTimer::timeout, this, &Sayac::doldu);
  }
  void baslat(std::chrono::milliseconds sure) override { _zamanlayici.start(sure); }
  void durdur() override { _zamanlayici.stop(); }
  bool calisiyor() const override { return _zamanlayici.isActive(); }

 private:
  QTimer _zamanlayici;
};

class SistemZamani : public Zaman {
 public:
  SistemZamani() { _saat.start(); }
  std::chrono::milliseconds simdi() const override {
    return std::chrono::milliseconds(_saat.elapsed());
  }
  Sayac* sayacYap(QObject* sahip) override { return new GercekSayac(sahip); }

 private:
  QElapsedTimer _saat;
};

}  // namespace

Zaman& Zaman::sistem() {
  static SistemZamani z;
  return z;
}

QCoro::Task<bool> Zaman::bekle(std::chrono::milliseconds sure, QObject* baglam) {
  QPointer<QObject> izle(baglam);
  // Left without a parent so that it survives baglam's destruction long enough to resume the wait;
  // it is freed at 812.
  auto* sayac = sayacYap(nullptr);
  // If baglam is destroyed first, doldu is raised early so the wait ends instead of hanging.
  QObject::connect(baglam, &QObject::destroyed, sayac, [sayac] { emit sayac->doldu(); });
  sayac->baslat(sure);
  co_await qCoro(sayac, &Sayac::doldu);
  sayac->deleteLater();
  // False when baglam no longer exists, which tells the caller to touch nothing it owns.
  co_return !izle.isNull();
}
