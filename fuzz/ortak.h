#pragma once

// Shared by the fuzz targets: a Qt core application once per process (some parsers need one),
// and a check that stops the run on a broken invariant.

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

inline void fuzzUygulamasi() {
  static int argc = 1;
  static char ad[] = "nirvel-fuzz";
  static char* argv[] = {ad, nullptr};
  static QCoreApplication* uygulama = [] {
    // Parser warnings would drown libFuzzer's own output.
    qputenv("QT_LOGGING_RULES", "*=false");
    return new QCoreApplication(argc, argv);
  }();
  Q_UNUSED(uygulama);
}

#define FUZZ_DOGRU(kosul)   \
  do {                      \
    if (!(kosul)) {         \
      qFatal("%s", #kosul); \
    }                       \
  } while (0)
