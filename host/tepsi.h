#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

class MasaustuKabugu;

// The tray icon: a StatusNotifierItem where a watcher is on the session bus (else the X11
// tray). Its picture shows the link (connected, not connected, refused) or a power approval
// waiting; its menu shows the window, toggles dictation, starts a new conversation or quits;
// a click shows or hides the window.
class Tepsi : public QObject {
  Q_OBJECT
 public:
  explicit Tepsi(MasaustuKabugu* kabuk, QObject* ebeveyn = nullptr);

  // A tray can be shown on this desktop now.
  static bool kullanilabilir();
  void goster();

 private:
  void _durumuYaz();

  MasaustuKabugu* _kabuk;
  QMenu _menu;
  QSystemTrayIcon _simge;
  QAction* _dikte = nullptr;
};
