#pragma once

#include <qcorofuture.h>
#include <qcorotask.h>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <type_traits>

// Runs `is` on a short-lived worker thread and gives its result back on the caller's loop:
// for work that would hold the window (hashing a large file, a long database job). `is` must
// touch nothing the GUI thread owns.
template <typename F>
QCoro::Task<std::invoke_result_t<F>> isciyle(F is) {
  using T = std::invoke_result_t<F>;
  QPromise<T> soz;
  QFuture<T> gelecek = soz.future();
  QThread* isci = QThread::create([soz = std::move(soz), is = std::move(is)]() mutable {
    soz.start();
    soz.addResult(is());
    soz.finish();
  });
  QObject::connect(isci, &QThread::finished, isci, &QObject::deleteLater);
  isci->start();
  co_return co_await gelecek;
}
