#pragma once

#include <QString>
#include <QStringList>

// The program's command line. Options (Turkish help texts):
//   -h, --help      help text        -v, --version   version
//   --dikte         start or finish dictation in the running program (starting it if needed)
//   --gizli         start in the tray without showing the window (the login start)
struct KomutSatiri {
  bool yardim = false;
  bool surum = false;
  bool dikte = false;
  bool gizli = false;
  // An unknown option or a stray argument, as a Turkish sentence; empty when all was read.
  QString hata;

  // `argumanlar` with the program's name first, as QCoreApplication::arguments() gives them.
  static KomutSatiri oku(const QStringList& argumanlar);
  // What a log line or a message shows of a text from the command line: at most this much.
  static constexpr int kGunlukSiniri = 200;
  static QString kisalt(const QString& metin);

  // The help text, with the program's name `program` in its usage line.
  static QString yardimMetni(const QString& program);
};

// A wrong command line as said on standard error: the sentence and where the options are.
QString hataMetni(const QString& hata);

// Answers --help and --version from argv alone, before any window
// or display is needed: the exit code when the program should end now, else -1.
int yalnizBilgiIstendiyse(int argc, char** argv, const QString& surum);
