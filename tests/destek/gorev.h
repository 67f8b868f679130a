#pragma once

#include <qcorotask.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <optional>

// Runs a task to completion on the event loop (tests only), at most `ms` real milliseconds.
template <typename T>
T bitir(QCoro::Task<T>&& gorev, int ms = 5000) {
  std::optional<T> sonuc;
  std::exception_ptr hata;
  bool bitti = false;
  // The closure must outlive the coroutine, which reaches its captures through it.
  auto sarici = [&](QCoro::Task<T> g) -> QCoro::Task<> {
    try {
      sonuc.emplace(co_await std::move(g));
    } catch (...) {
      hata = std::current_exception();
    }
    bitti = true;
  };
  auto sar = sarici(std::move(gorev));
  QDeadlineTimer son(ms);
  while (!bitti && !son.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!bitti) throw std::runtime_error("görev zamanında bitmedi");
  if (hata) std::rethrow_exception(hata);
  return std::move(*sonuc);
}

inline void bitir(QCoro::Task<>&& gorev, int ms = 5000) {
  bool bitti = false;
  std::exception_ptr hata;
  auto sarici = [&](QCoro::Task<> g) -> QCoro::Task<> {
    try {
      co_await std::move(g);
    } catch (...) {
      hata = std::current_exception();
    }
    bitti = true;
  };
  auto sar = sarici(std::move(gorev));
  QDeadlineTimer son(ms);
  while (!bitti && !son.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!bitti) throw std::runtime_error("görev zamanında bitmedi");
  if (hata) std::rethrow_exception(hata);
}
