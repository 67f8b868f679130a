#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <optional>

// Whether this desktop has a tray now. A panel hosts StatusNotifierItems through the
// StatusNotifierWatcher (org.kde.StatusNotifierWatcher): its presence on the bus,
// IsStatusNotifierHostRegistered and the host signals are followed. Without a watcher on the
// bus, what the host found at start (an X11 system tray) stands.
class TepsiIzleyici : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool var READ var NOTIFY degisti)

 public:
  explicit TepsiIzleyici(QDBusConnection veriYolu = QDBusConnection::sessionBus(),
                         QObject* ebeveyn = nullptr);

  // The one the program's window and settings follow.
  static TepsiIzleyici& ornek();

  // Until the watcher has answered, what the host found at start.
  bool var() const { return _izleyiciVar && _hostVar ? *_hostVar : _baslangicta; }
  // The host's own finding at start (QSystemTrayIcon::isSystemTrayAvailable), for desktops
  // whose tray is not a StatusNotifierWatcher.
  void baslangictaKur(bool var);

 signals:
  void degisti();

 private slots:
  void _hostGeldi();
  void _hostGitti();

 private:
  void _oku();
  void _yaz(bool izleyici, std::optional<bool> host);

  QDBusConnection _veriYolu;
  QDBusServiceWatcher _bekci;
  bool _izleyiciVar = false;
  std::optional<bool> _hostVar;
  bool _baslangicta = false;
};
