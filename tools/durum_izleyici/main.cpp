// nirvel-durum-izleyici: a stand-in of the desktop panel's StatusNotifierWatcher on the session
// bus, for tray tests where no panel runs. It speaks the freedesktop / KDE interface exactly:
//
//   service org.kde.StatusNotifierWatcher, object /StatusNotifierWatcher,
//   interface org.kde.StatusNotifierWatcher:
//     RegisterStatusNotifierItem(s service)   a bus name (the item at /StatusNotifierItem) or an
//                                             object path of the caller
//     RegisterStatusNotifierHost(s service)
//     property RegisteredStatusNotifierItems as   ("<bus name><object path>" each)
//     property IsStatusNotifierHostRegistered b  (true: this process is the host too, until
//                                                "hostsuz" on standard input; "host" again)
//     property ProtocolVersion i                 (0)
//     signals StatusNotifierItemRegistered(s), StatusNotifierItemUnregistered(s),
//             StatusNotifierHostRegistered(), StatusNotifierHostUnregistered()
//
// An item whose bus name leaves the bus is unregistered. Standard output: "HAZIR" once the
// name is owned, then "KAYIT <item>" and "SILINDI <item>", and "HOST 0|1" after each control
// line (the panel's host gone, as when the panel quits, or back).

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QSocketNotifier>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {

QTextStream& cikti() {
  static QTextStream s(stdout);
  return s;
}

}  // namespace

class Izleyici : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

 public:
  Izleyici() {
    _bekci.setConnection(QDBusConnection::sessionBus());
    _bekci.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&_bekci, &QDBusServiceWatcher::serviceUnregistered, this, &Izleyici::_gitti);
  }

  QStringList RegisteredStatusNotifierItems() const { return _ogeler; }
  bool IsStatusNotifierHostRegistered() const { return _host; }
  void hostKur(bool var) {
    _host = var;
    if (var)
      emit StatusNotifierHostRegistered();
    else
      emit StatusNotifierHostUnregistered();
    cikti() << "HOST " << (var ? 1 : 0) << Qt::endl;
  }
  int ProtocolVersion() const { return 0; }

 public slots:
  void RegisterStatusNotifierItem(const QString& servisVeyaYol) {
    QString servis = servisVeyaYol;
    QString yol = QStringLiteral("/StatusNotifierItem");
    if (servisVeyaYol.startsWith(u'/')) {
      servis = message().service();
      yol = servisVeyaYol;
    }
    const QString oge = servis + yol;
    if (_ogeler.contains(oge)) return;
    if (!connection().interface()->isServiceRegistered(servis).value()) {
      sendErrorReply(QDBusError::ServiceUnknown, servis + QStringLiteral(" veri yolunda yok"));
      return;
    }
    _ogeler << oge;
    _bekci.addWatchedService(servis);
    cikti() << "KAYIT " << oge << Qt::endl;
    emit StatusNotifierItemRegistered(oge);
  }
  void RegisterStatusNotifierHost(const QString&) { emit StatusNotifierHostRegistered(); }

 signals:
  void StatusNotifierItemRegistered(const QString& oge);
  void StatusNotifierItemUnregistered(const QString& oge);
  void StatusNotifierHostRegistered();
  void StatusNotifierHostUnregistered();

 private:
  void _gitti(const QString& servis) {
    for (qsizetype i = _ogeler.size() - 1; i >= 0; --i) {
      if (!_ogeler[i].startsWith(servis + u'/')) continue;
      const QString oge = _ogeler.takeAt(i);
      cikti() << "SILINDI " << oge << Qt::endl;
      emit StatusNotifierItemUnregistered(oge);
    }
    _bekci.removeWatchedService(servis);
  }

  QStringList _ogeler;
  QDBusServiceWatcher _bekci;
  bool _host = true;
};

int main(int argc, char** argv) {
  QCoreApplication uygulama(argc, argv);
  QDBusConnection veriYolu = QDBusConnection::sessionBus();
  if (!veriYolu.isConnected()) {
    QTextStream(stderr) << "Oturum D-Bus'ına bağlanılamadı" << Qt::endl;
    return 1;
  }
  Izleyici izleyici;
  if (!veriYolu.registerObject(QStringLiteral("/StatusNotifierWatcher"), &izleyici,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                   QDBusConnection::ExportAllProperties) ||
      !veriYolu.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
    QTextStream(stderr) << "org.kde.StatusNotifierWatcher alınamadı: "
                        << veriYolu.lastError().message() << Qt::endl;
    return 1;
  }
  cikti() << "HAZIR" << Qt::endl;
  QSocketNotifier girdi(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray birikim;
  QObject::connect(&girdi, &QSocketNotifier::activated, &uygulama, [&] {
    char tampon[1024];
    const ssize_t n = ::read(STDIN_FILENO, tampon, sizeof tampon);
    if (n <= 0) {
      girdi.setEnabled(false);  // the watcher stays until it is ended
      return;
    }
    birikim.append(tampon, n);
    for (qsizetype son; (son = birikim.indexOf('\n')) >= 0;) {
      const QByteArray satir = birikim.left(son).trimmed();
      birikim.remove(0, son + 1);
      if (satir == "hostsuz") izleyici.hostKur(false);
      if (satir == "host") izleyici.hostKur(true);
    }
  });
  return uygulama.exec();
}

#include "main.moc"
