// Notification ids belong to the daemon that gave them: after the daemon's bus owner changes,
// no stored id is closed or replaced on the new one. Runs on a bus of its own.
#include <masaustu/bildirici.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kServis = QStringLiteral("org.freedesktop.Notifications");

// A notification daemon that numbers from 7 and records the calls it receives.
class SahteSunucu : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  QStringList cagrilar;

 public slots:
  Q_SCRIPTABLE uint Notify(const QString&, uint yerine, const QString&, const QString&,
                           const QString&, const QStringList&, const QVariantMap&, int) {
    cagrilar << QStringLiteral("Notify %1").arg(yerine);
    return yerine ? yerine : _siradaki++;
  }
  Q_SCRIPTABLE void CloseNotification(uint id) {
    cagrilar << QStringLiteral("CloseNotification %1").arg(id);
  }

 private:
  uint _siradaki = 7;
};

// Puts `sunucu` on the bus as the notification daemon, under a connection of its own.
bool sun(SahteSunucu& sunucu, const QString& baglanti) {
  auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, baglanti);
  return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &sunucu,
                            QDBusConnection::ExportScriptableSlots) &&
         bus.registerService(kServis);
}

}  // namespace

class BildiriciTesti : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QDBusConnection::sessionBus().isConnected()) QSKIP("oturum veri yolu yok");
  }

  void sunucuDegisinceUnutulur() {
    DBusBildirici bildirici;
    QDBusServiceWatcher izleyici(kServis, QDBusConnection::sessionBus(),
                                 QDBusServiceWatcher::WatchForOwnerChange);
    QSignalSpy degisim(&izleyici, &QDBusServiceWatcher::serviceOwnerChanged);

    SahteSunucu eski;
    QVERIFY(sun(eski, QStringLiteral("eski")));
    QTRY_COMPARE(degisim.count(), 1);
    bildirici.goster(Bildirici::Tur::Cevap, QStringLiteral("Cevap hazır"), QStringLiteral("a"));
    QTRY_COMPARE(eski.cagrilar, QStringList{"Notify 0"});
    // The id arrived: a second one replaces it on the same daemon.
    bildirici.goster(Bildirici::Tur::Cevap, QStringLiteral("Cevap hazır"), QStringLiteral("b"));
    QTRY_COMPARE(eski.cagrilar, (QStringList{"Notify 0", "Notify 7"}));

    // The daemon restarts; the new one gave 7 to another program.
    QDBusConnection::disconnectFromBus(QStringLiteral("eski"));
    SahteSunucu yeni;
    QVERIFY(sun(yeni, QStringLiteral("yeni")));
    QTRY_COMPARE(degisim.count(), 3);
    bildirici.kapat(Bildirici::Tur::Cevap);
    bildirici.goster(Bildirici::Tur::Cevap, QStringLiteral("Cevap hazır"), QStringLiteral("c"));
    QTRY_COMPARE(yeni.cagrilar.size(), 1);
    QCOMPARE(yeni.cagrilar, QStringList{"Notify 0"});
    QDBusConnection::disconnectFromBus(QStringLiteral("yeni"));
  }
};

QTEST_GUILESS_MAIN(BildiriciTesti)
#include "tst_bildirici.moc"
