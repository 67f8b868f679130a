#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>
#include <csignal>

// A scripted agent: a shell script placed where the app looks for the agent under a throwaway
// HOME, for as long as this object lives.
class SahteAjan {
 public:
  SahteAjan() : _eskiHome(qgetenv("HOME")) { qputenv("HOME", _ev.path().toUtf8()); }
  ~SahteAjan() { qputenv("HOME", _eskiHome); }

  QString ev() const { return _ev.path(); }
  QString yol() const {
    return _ev.path() +
           QStringLiteral("/Applications/Nirvel Asistan.app/Contents/MacOS/nirvel-asistan-ajan");
  }

  // `govde` runs under /bin/sh with the agent's arguments; $HOME is the throwaway folder.
  void yaz(const QString& govde, bool calistirilabilir = true) {
    QDir().mkpath(QFileInfo(yol()).absolutePath());
    QFile f(yol());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("#!/bin/sh\n" + govde.toUtf8() + "\n");
    f.close();
    f.setPermissions(calistirilabilir ? QFile::permissions(yol()) | QFileDevice::ExeOwner
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  void sil() { QFile::remove(yol()); }

  // The pid the script wrote to $HOME/pid, and whether that process still runs.
  qint64 pid() const {
    QFile f(_ev.path() + QStringLiteral("/pid"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
  }
  static bool yasiyor(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

 private:
  QTemporaryDir _ev;
  QByteArray _eskiHome;
};
