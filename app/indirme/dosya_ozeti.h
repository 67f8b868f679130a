#pragma once

#include <qcorotask.h>
#include <QByteArray>
#include <QString>

// The SHA-256 of a file, read as a stream on a worker thread (a 250 MB model would hold the
// window for a second), at the speed of the system's crypto library.
struct DosyaOzeti {
  QByteArray hex;    // lower-case hexadecimal; empty when the file could not be read
  qint64 okunan = 0;  // bytes read
};
QCoro::Task<DosyaOzeti> dosyaOzeti(QString yol);
