/*
 * Starts the script with a certificate pair, optionally the CA file and a handshake-only flag, and
 * takes the first line it prints as the port. The process lives with the object: on destruction
 * its input is closed, and it is killed if still running after 2 s.
 */
#pragma once

#include <destek/test_sertifikalari.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

// The Python `websockets` peer (tests/baglanti/wss_test_sunucusu.py), one process per instance.
class PythonSunucusu {
 public:
  enum class Tur { WebSocket, YalnizElSikisma };
  // YalnizElSikisma: a server that only shakes hands; it refuses a client certificate with the
  // alert on the wire.
  explicit PythonSunucusu(const QString& sertifika = "sunucu", bool istemciGerekli = true,
                          Tur tur = Tur::WebSocket) {
    auto& s = TestSertifikalari::hepsi();
    QStringList arg{QStringLiteral(NIRVEL_KAYNAK_DIZINI "/tests/baglanti/wss_test_sunucusu.py"),
                    s.yol(sertifika + ".crt"), s.yol(sertifika + ".key")};
    // The CA file goes along whenever client certificates are checked; the handshake-only server
    // always gets it.
    if (istemciGerekli || tur == Tur::YalnizElSikisma) arg << s.caDosyasi();
    if (tur == Tur::YalnizElSikisma) arg << QStringLiteral("--yalniz-el-sikisma");
    _surec.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _surec.start(QStringLiteral("/usr/bin/python3"), arg);
    if (!_surec.waitForStarted(5000)) qFatal("python3 başlatılamadı");
    // Waits up to 10 s at a time for a whole line; on a timeout the loop ends and port 0 aborts
    // below.
    while (!_surec.canReadLine() && _surec.waitForReadyRead(10000)) {
    }
    port = quint16(_surec.readLine().trimmed().toUInt());
    if (!port) qFatal("python sunucusu portunu bildirmedi");
  }
  ~PythonSunucusu() {
    _surec.closeWriteChannel();
    if (!_surec.waitForFinished(2000)) _surec.kill();
  }
  QUrl url(const QString& yol = "/ws") const {
    return QUrl(QStringLiteral("wss://localhost:%1%2").arg(port).arg(yol));
  }
  quint16 port = 0;

 private:
  QProcess _surec;
};
