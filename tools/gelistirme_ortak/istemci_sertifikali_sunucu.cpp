#include "istemci_sertifikali_sunucu.h"

#include "gelistirme_ortak.h"

#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

IstemciSertifikaliSunucu::IstemciSertifikaliSunucu(const QByteArray& sertifikaPem,
                                                   const QByteArray& anahtarPem, QString caDosyasi,
                                                   QObject* ebeveyn)
    : QObject(ebeveyn),
      _ws(QStringLiteral("nirvel-gelistirme"), QWebSocketServer::NonSecureMode),
      _caDosyasi(std::move(caDosyasi)) {
  QSslConfiguration c = QSslConfiguration::defaultConfiguration();
  c.setLocalCertificateChain(QSslCertificate::fromData(sertifikaPem));
  QSslKey anahtar(anahtarPem, QSsl::Ec);
  if (anahtar.isNull()) anahtar = QSslKey(anahtarPem, QSsl::Rsa);
  c.setPrivateKey(anahtar);
  // Ask for a certificate but judge it ourselves, so that a missing or foreign one gets an
  // HTTP answer instead of a TLS alert.
  c.setPeerVerifyMode(QSslSocket::QueryPeer);
  _tls.setSslConfiguration(c);
  connect(&_tls, &QTcpServer::pendingConnectionAvailable, this, &IstemciSertifikaliSunucu::_kabul);
  connect(&_tls, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket* soket) {
    // After the signal: the server still holds the socket while it emits.
    if (tlsKes) QMetaObject::invokeMethod(soket, &QAbstractSocket::abort, Qt::QueuedConnection);
  });
  connect(&_ws, &QWebSocketServer::newConnection, this, [this] {
    while (QWebSocket* w = _ws.nextPendingConnection()) {
      connect(w, &QWebSocket::disconnected, w, &QObject::deleteLater);
      emit yeniBaglanti(w);
    }
  });
}

bool IstemciSertifikaliSunucu::dinle(const QHostAddress& adres, quint16 port) {
  return _tls.listen(adres, port);
}

void IstemciSertifikaliSunucu::_kabul() {
  while (QTcpSocket* t = _tls.nextPendingConnection()) {
    auto* soket = qobject_cast<QSslSocket*>(t);
    ++_denemeSayisi;
    QList<QByteArray> zincir;
    for (const QSslCertificate& c : soket->peerCertificateChain()) zincir.append(c.toDer());
    if (zincir.isEmpty() && !soket->peerCertificate().isNull())
      zincir.append(soket->peerCertificate().toDer());
    QString neden;
    const bool gecerli = istemciZinciriGecerli(zincir, _caDosyasi, &neden);
    if (reddet || !gecerli) {
      const int kod = reddet ? reddet : 400;
      emit reddedildi(kod, reddet ? QStringLiteral("istenen ret") : neden);
      const auto yaz = [soket, kod] {
        soket->write("HTTP/1.1 " + QByteArray::number(kod) +
                     (kod == 400 ? " Bad Request" : " Refused") +
                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        soket->disconnectFromHost();
      };
      // Answer once the request is in, as an HTTP server would.
      if (soket->bytesAvailable())
        yaz();
      else
        connect(soket, &QIODevice::readyRead, soket, yaz, Qt::SingleShotConnection);
      connect(soket, &QAbstractSocket::disconnected, soket, &QObject::deleteLater);
      continue;
    }
    _yukseltilenler.removeAll(nullptr);
    _yukseltilenler.append(soket);
    _ws.handleConnection(soket);
    // The request may already be buffered; make sure the upgrade is read.
    if (soket->bytesAvailable()) emit soket->readyRead();
  }
}

void IstemciSertifikaliSunucu::sustur(std::chrono::milliseconds omur) {
  for (const QPointer<QSslSocket>& soket : std::exchange(_yukseltilenler, {})) {
    if (!soket) continue;
    // The WebSocket layer hears nothing more from this socket, so it neither reads nor pongs.
    soket->blockSignals(true);
    QTimer::singleShot(omur, soket, [s = soket.data()] {
      s->blockSignals(false);
      s->abort();
    });
  }
}
