#pragma once

#include <QObject>
#include <QPointer>

class SohbetEkraniDurumu;

// The chat session the window shows, for the desktop's commands (the tray's menu, a later
// start of the program): the latest one started, until it goes.
class EtkinSohbet : public QObject {
  Q_OBJECT
 public:
  static EtkinSohbet& ornek();

  SohbetEkraniDurumu* durum() const { return _durum; }
  void kur(SohbetEkraniDurumu* durum);
  // Forgets `durum` if it is the one shown.
  void birak(SohbetEkraniDurumu* durum);

 signals:
  void degisti();

 private:
  QPointer<SohbetEkraniDurumu> _durum;
};
