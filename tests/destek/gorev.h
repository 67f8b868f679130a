#pragma once

#include <qcorotask.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <optional>
#include <type_traits>

// Runs a task to completion on the event loop (tests only), at most `ms` real milliseconds.
template <typename T>
T bitir(QCoro::Task<T>&& gorev, int ms = 5000) {
  using Sonuc = std::conditional_t<std::is_void_v<T>, bool, T>;
  std::optional<Sonuc> sonuc;
  std::exception_ptr hata;
  // The closure must outlive the coroutine, which reaches its captures through it.
  auto sarici = [&](QCoro::Task<T> g) -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(g);
        sonuc.emplace(true);
      } else {
        sonuc.emplace(co_await std::move(g));
      }
    } catch (...) {
      hata = std::current_exception();
    }
  };
  auto sar = sarici(std::move(gorev));
  QDeadlineTimer son(ms);
  while (!sonuc && !hata && !son.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (hata) std::rethrow_exception(hata);
  if (!sonuc) throw std::runtime_error("görev zamanında bitmedi");
  if constexpr (!std::is_void_v<T>) return std::move(*sonuc);
}
