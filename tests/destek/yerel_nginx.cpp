/*
 * Runs nginx as a child process for tests. baslat writes a configuration into the object's
 * temporary folder, starts nginx with it and polls the port until it accepts a connection. durdur
 * stops it, and the destructor calls durdur. tlsKullan takes effect only at the next baslat, since
 * the certificate paths are read only while the configuration text is built.
 */
#include "yerel_nginx.h"

#include <sys/prctl.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>

namespace {

// Listens on port 0 to learn a free loopback port, then closes the listener on return so nginx can
// bind that port; gives 0 when listening fails.
quint16 bosPort() {
  QTcpServer s;
  if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
  return s.serverPort();
}

}  // namespace

YerelNginx::~YerelNginx() { durdur(); }

void YerelNginx::durdur() {
  // Asks politely with terminate first, and kills only if the process has not exited within two
  // seconds.
  if (_surec.state() != QProcess::NotRunning) {
    _surec.terminate();
    if (!_surec.waitForFinished(2000)) _surec.kill();
    _surec.waitForFinished(1000);
  }
}

bool YerelNginx::baslat(const QString& kok, const QString& ekAyar, quint16 port) {
  // Stopping first lets a second baslat on the same port restart the server where clients found
  // it.
  durdur();
  QString nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"));
  if (nginx.isEmpty())
    nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin")});
  if (nginx.isEmpty()) {
    _hata = QStringLiteral("nginx yok (scripts/kur.sh kurar)");
    return false;
  }
  if (!_klasor.isValid()) {
    _hata = QStringLiteral("geçici klasör açılamadı");
    return false;
  }
  const QString k = _klasor.path();
  _port = port ? port : bosPort();
  // One process, in the foreground, as whoever runs the test: no privilege change, and the
  // process dies with the test.
  const QString ayar =
      QStringLiteral(R"(daemon off;
master_process off;
pid %1/nginx.pid;
error_log %1/error.log warn;
events { worker_connections 64; }
http {
  log_format istek '$status "$http_range" $request_uri';
  access_log %1/access.log istek;
  client_body_temp_path %1/body;
  proxy_temp_path %1/proxy;
  fastcgi_temp_path %1/fastcgi;
  uwsgi_temp_path %1/uwsgi;
  scgi_temp_path %1/scgi;
  types { application/octet-stream bin; }
  server {
    listen 127.0.0.1:%2%5;
    root %3;
    %4
  }
}
)")
          .arg(k)
          .arg(_port)
          .arg(kok, ekAyar,
               _sertifika.isEmpty() ? QString()
                                    : QStringLiteral(" ssl;\n    ssl_certificate %1;\n"
                                                     "    ssl_certificate_key %2")
                                          .arg(_sertifika, _anahtar));
  QFile dosya(k + QStringLiteral("/nginx.conf"));
  if (!dosya.open(QIODevice::WriteOnly) || dosya.write(ayar.toUtf8()) < 0) {
    _hata = QStringLiteral("nginx.conf yazılamadı");
    return false;
  }
  dosya.close();
  _surec.setProcessChannelMode(QProcess::MergedChannels);
  // Ends with the test even when the test crashes.
  _surec.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // -p and -e keep nginx's prefix and its early error log in the temporary folder instead of
  // system paths.
  _surec.start(nginx,
               {QStringLiteral("-p"), k, QStringLiteral("-e"), k + QStringLiteral("/error.log"),
                QStringLiteral("-c"), k + QStringLiteral("/nginx.conf")});
  if (!_surec.waitForStarted(2000)) {
    _hata = QStringLiteral("nginx başlamadı: ") + _surec.errorString();
    return false;
  }
  // Ready when it accepts a connection; it usually takes a few milliseconds.
  QDeadlineTimer son(3000);
  // Makes connect attempts of up to 200 ms, 10 ms apart, for at most three seconds; a process that
  // has exited stops the wait early.
  while (!son.hasExpired()) {
    if (_surec.state() == QProcess::NotRunning) break;
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, _port);
    if (s.waitForConnected(200)) return true;
    QThread::msleep(10);
  }
  QFile gunluk(k + QStringLiteral("/error.log"));
  gunluk.open(QIODevice::ReadOnly);
  _hata = QStringLiteral("nginx hazır olmadı: ") +
          QString::fromUtf8(_surec.readAll() + gunluk.readAll());
  return false;
}

QStringList YerelNginx::istekler() const {
  QFile f(_klasor.path() + QStringLiteral("/access.log"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  // With no log yet the result is an empty list; SkipEmptyParts drops the empty piece after the
  // last newline.
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
