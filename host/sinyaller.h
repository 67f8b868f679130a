#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (the desktop's logout), SIGINT and SIGHUP end the program through its event loop, so
// that everything closes as on "Çıkış": pending history writes flushed, the streamed answer
// kept, the database closed, the link closed. The handler only writes the signal's number to a
// pipe; the loop reads it. A second signal while closing ends the program at once.
class SonlanmaSinyalleri : public QObject {
  Q_OBJECT
 public:
  explicit SonlanmaSinyalleri(QObject* ebeveyn = nullptr);
  ~SonlanmaSinyalleri() override;

 signals:
  // The loop has taken a signal: whoever listens quits; with nobody listening, it quits itself.
  void alindi(int sinyal);

 private:
  void _oku();
  QSocketNotifier* _bildirici = nullptr;
};
