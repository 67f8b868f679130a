#pragma once

// Shared by the start-up benchmarks: a fresh process timed until it prints its first line.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Milliseconds from launching this program with `arguman` to its first printed line, which must
// be `beklenen`; any other line ends the benchmark.
inline qint64 surecAcilisi(const QStringList& arguman, const QByteArray& beklenen) {
  QProcess p;
  QElapsedTimer sure;
  sure.start();
  p.start(QCoreApplication::applicationFilePath(), arguman);
  while (!p.canReadLine() && p.state() != QProcess::NotRunning) p.waitForReadyRead(5);
  const qint64 ms = sure.elapsed();
  const QByteArray satir = p.readLine().trimmed();
  if (satir != beklenen) {
    std::fprintf(stderr, "açılış başarısız (%s): %s\n", satir.constData(),
                 p.readAllStandardError().constData());
    std::exit(1);
  }
  p.waitForFinished();
  return ms;
}

inline qint64 ortanca(QList<qint64> l) {
  std::sort(l.begin(), l.end());
  return l[l.size() / 2];
}
