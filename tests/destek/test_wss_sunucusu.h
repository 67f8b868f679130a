#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QStringList>
#include <QWebSocket>
#include <QWebSocketServer>

// An in-process WSS server on 127.0.0.1 built from Qt's own QSslServer and QWebSocketServer.
// Like a reverse proxy in front of the real service, it answers a TLS connection without a
// valid client certificate (missing, or from another CA) with HTTP 400.
class TestWssSunucusu : public QObject {
  Q_OBJECT
 public:
  // `sertifika` names a pair of TestSertifikalari (NAME.crt/NAME.key).
  explicit TestWssSunucusu(const QString& sertifika = QStringLiteral("sunucu"),
                           QObject* ebeveyn = nullptr);

  quint16 port() const { return _tls.serverPort(); }
  QString adres() const;  // wss://localhost:PORT/ws

  // Non-zero: every upgrade is answered with this HTTP status instead.
  int reddet = 0;

  int baglantiSayisi() const { return _baglantiSayisi; }
  // TLS connections accepted, upgraded or not.
  int denemeSayisi() const { return _denemeSayisi; }
  QWebSocket* son() const { return _istemciler.isEmpty() ? nullptr : _istemciler.last().data(); }
  // Every text message received, in order, over all connections.
  QStringList alinanlar;
  QList<QJsonObject> alinanNesneler() const;
  QStringList alinanTurler() const;

  void gonder(const QJsonObject& nesne);
  void gonderIkili(const QByteArray& veri);
  void gonderMetin(const QString& metin);
  void kapat(QWebSocketProtocol::CloseCode kod = QWebSocketProtocol::CloseCodeNormal,
             const QString& neden = {});

 signals:
  void mesajGeldi(const QString& metin);

 private:
  QSslServer _tls;
  QWebSocketServer _ws;
  QList<QPointer<QWebSocket>> _istemciler;
  int _baglantiSayisi = 0;
  int _denemeSayisi = 0;
};
