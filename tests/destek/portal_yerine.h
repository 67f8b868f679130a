#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

// The stand-in XDG desktop portal (tools/portal_yerine) on the test's session bus, driven by
// control lines on its standard input, for as long as this object lives.
class PortalYerine {
 public:
  bool baslat() {
    _surec.start(NIRVEL_IKILI_DIZINI "/tools/portal_yerine/nirvel-portal-yerine", {});
    return _surec.waitForStarted() && !satirBekle(QStringLiteral("HAZIR")).isEmpty();
  }
  ~PortalYerine() {
    _surec.closeWriteChannel();
    _surec.terminate();
    _surec.waitForFinished(2000);
    // The name is free again before the next test asks for it.
    QTest::qWaitFor([] {
      return !QDBusConnection::sessionBus().interface()->isServiceRegistered(
          QStringLiteral("org.freedesktop.portal.Desktop"));
    });
  }

  void komut(const QString& satir) {
    _surec.write((satir + u'\n').toUtf8());
    _surec.waitForBytesWritten();
  }

  // Waits until an output line starting with `bas` has arrived; returns it.
  QString satirBekle(const QString& bas) {
    QString bulunan;
    QTest::qWaitFor(
        [&] {
          _surec.waitForReadyRead(10);
          while (_surec.canReadLine()) _satirlar << QString::fromUtf8(_surec.readLine()).trimmed();
          for (const QString& s : std::as_const(_satirlar))
            if (s.startsWith(bas)) {
              bulunan = s;
              return true;
            }
          return false;
        },
        5000);
    return bulunan;
  }

 private:
  QProcess _surec;
  QStringList _satirlar;
};
