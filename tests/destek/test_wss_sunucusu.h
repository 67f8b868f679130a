#pragma once

#include <istemci_sertifikali_sunucu.h>

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWebSocket>

// An in-process WSS server on 127.0.0.1 built on Qt's QSslServer and QWebSocketServer: a
// missing or foreign client certificate gets HTTP 400 (see IstemciSertifikaliSunucu).
class TestWssSunucusu : public QObject {
  Q_OBJECT
 public:
  // `sertifika` names a pair of TestSertifikalari (NAME.crt/NAME.key).
  explicit TestWssSunucusu(const QString& sertifika = QStringLiteral("sunucu"),
                           QObject* ebeveyn = nullptr);

  quint16 port() const { return _sunucu.port(); }
  QString adres() const;  // wss://localhost:PORT/ws

  // Non-zero: every upgrade is answered with this HTTP status instead.
  int& reddet;

  int baglantiSayisi() const { return _baglantiSayisi; }
  // TLS connections accepted, upgraded or not.
  int denemeSayisi() const { return _sunucu.denemeSayisi(); }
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

 private:
  IstemciSertifikaliSunucu _sunucu;
  QList<QPointer<QWebSocket>> _istemciler;
  int _baglantiSayisi = 0;
};
