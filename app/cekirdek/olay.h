#pragma once

#include <QMetaObject>
#include <QObject>
#include <utility>

// Events are delivered later on the event loop, never inside the emitting operation, in the
// order emitted. Whoever is connected when the event is delivered gets it; otherwise it is lost.
// Typical use: sonraYay(this, [this, metin] { emit parca(metin); });
template <typename F>
void sonraYay(QObject* baglam, F&& f) {
  QMetaObject::invokeMethod(baglam, std::forward<F>(f), Qt::QueuedConnection);
}
