#pragma once

#include <cekirdek/zaman.h>

#include <QList>
#include <QPointer>

// A clock that only moves when a test says so. ilerlet() fires due timers in deadline order,
// letting queued events run between them, so code under test sees time pass as it would.
class SahteZaman : public Zaman {
 public:
  std::chrono::milliseconds simdi() const override { return _simdi; }
  Sayac* sayacYap(QObject* sahip) override;

  void ilerlet(std::chrono::milliseconds sure);
  // Deadline of the earliest running timer, if any (to check what a component waits for).
  std::optional<std::chrono::milliseconds> siradakiSure() const;
  int calisanSayacSayisi() const;

 private:
  friend class SahteSayac;
  std::chrono::milliseconds _simdi{0};
  QList<QPointer<class SahteSayac>> _sayaclar;
};
