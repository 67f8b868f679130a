#include "test_wss_sunucusu.h"

#include "test_sertifikalari.h"

#include <gelistirme_ortak.h>

#include <QJsonDocument>
#include <QSslKey>
#include <QSslSocket>

TestWssSunucusu::TestWssSunucusu(const QString& sertifika, QObject* ebeveyn)
    : QObject(ebeveyn), _ws(QStringLiteral("test"), QWebSocketServer::NonSecureMode) {
  auto& s = TestSertifikalari::hepsi();
  QSslConfiguration c = QSslConfiguration::defaultConfiguration();
  c.setLocalCertificate(QSslCertificate(s.oku(sertifika + ".crt")));
  c.setPrivateKey(QSslKey(s.oku(sertifika + ".key"), QSsl::Ec));
  // Ask for a certificate but judge it ourselves, so that a missing or foreign one gets an
  // HTTP answer instead of a TLS alert.
  c.setPeerVerifyMode(QSslSocket::QueryPeer);
  _tls.setSslConfiguration(c);
  connect(&_tls, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket* t = _tls.nextPendingConnection()) {
      auto* soket = qobject_cast<QSslSocket*>(t);
      ++_denemeSayisi;
      QList<QByteArray> zincir;
      for (const QSslCertificate& c : soket->peerCertificateChain()) zincir.append(c.toDer());
      if (zincir.isEmpty() && !soket->peerCertificate().isNull())
        zincir.append(soket->peerCertificate().toDer());
      if (reddet || !istemciZinciriGecerli(zincir, TestSertifikalari::hepsi().caDosyasi())) {
        const int kod = reddet ? reddet : 400;
        const auto yaz = [soket, kod] {
          soket->write("HTTP/1.1 " + QByteArray::number(kod) +
                       " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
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
      _ws.handleConnection(soket);
      if (soket->bytesAvailable()) emit soket->readyRead();
    }
  });
  connect(&_ws, &QWebSocketServer::newConnection, this, [this] {
    while (QWebSocket* w = _ws.nextPendingConnection()) {
      ++_baglantiSayisi;
      _istemciler.append(w);
      connect(w, &QWebSocket::textMessageReceived, this, [this](const QString& m) {
        alinanlar.append(m);
        emit mesajGeldi(m);
      });
      connect(w, &QWebSocket::disconnected, w, &QObject::deleteLater);
    }
  });
  if (!_tls.listen(QHostAddress::LocalHost, 0)) qFatal("test sunucusu dinleyemedi");
}

QString TestWssSunucusu::adres() const {
  return QStringLiteral("wss://localhost:%1/ws").arg(port());
}

QList<QJsonObject> TestWssSunucusu::alinanNesneler() const {
  QList<QJsonObject> l;
  for (const QString& m : alinanlar) l.append(QJsonDocument::fromJson(m.toUtf8()).object());
  return l;
}

QStringList TestWssSunucusu::alinanTurler() const {
  QStringList l;
  for (const QJsonObject& o : alinanNesneler()) l.append(o.value("type").toString());
  return l;
}

void TestWssSunucusu::gonder(const QJsonObject& nesne) {
  gonderMetin(QString::fromUtf8(QJsonDocument(nesne).toJson(QJsonDocument::Compact)));
}

void TestWssSunucusu::gonderIkili(const QByteArray& veri) {
  if (QWebSocket* w = son()) w->sendBinaryMessage(veri);
}

void TestWssSunucusu::gonderMetin(const QString& metin) {
  if (QWebSocket* w = son()) w->sendTextMessage(metin);
}

void TestWssSunucusu::kapat(QWebSocketProtocol::CloseCode kod, const QString& neden) {
  if (QWebSocket* w = son()) w->close(kod, neden);
}
