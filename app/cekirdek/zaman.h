#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <chrono>

// A one-shot timer behind our own interface so that tests can drive time.
// Restarting a running timer moves its deadline; a stopped timer never fires.
class Sayac : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void baslat(std::chrono::milliseconds sure) = 0;
  virtual void durdur() = 0;
  virtual bool calisiyor() const = 0;

 signals:
  void doldu();
};

// The time source: a monotonic now and timers. `sistem()` is the real one.
class Zaman {
 public:
  virtual ~Zaman() = default;
  virtual std::chrono::milliseconds simdi() const = 0;
  // The timer belongs to `sahip` and dies with it.
  virtual Sayac* sayacYap(QObject* sahip) = 0;

  // Waits `sure`; ends early (returning false) if `baglam` is destroyed meanwhile.
  QCoro::Task<bool> bekle(std::chrono::milliseconds sure, QObject* baglam);

  static Zaman& sistem();
};
