/*
 * Wraps a server that checks client certificates. It listens on a system-chosen loopback port and
 * records every socket that completes the upgrade, along with every text message those sockets
 * send. The send and close helpers act only on the most recent connection and do nothing when
 * there is none.
 */
#include "test_wss_sunucusu.h"

#include "test_sertifikalari.h"

#include <QJsonDocument>

// reddet is a reference into the inner server, so a test changes that server's rejection status by
// assigning to it.
TestWssSunucusu::TestWssSunucusu(const QString& sertifika, QObject* ebeveyn)
    : QObject(ebeveyn),
      reddet(_sunucu.reddet),
      _sunucu(TestSertifikalari::hepsi().oku(sertifika + ".crt"),
              TestSertifikalari::hepsi().oku(sertifika + ".key"),
              TestSertifikalari::hepsi().caDosyasi()) {
  connect(&_sunucu, &IstemciSertifikaliSunucu::yeniBaglanti, this, [this](QWebSocket* w) {
    ++_baglantiSayisi;
    _istemciler.append(w);
    connect(w, &QWebSocket::textMessageReceived, this,
            [this](const QString& m) { alinanlar.append(m); });
  });
  // Port 0 lets the system pick a free port; port() reports it afterwards.
  if (!_sunucu.dinle(QHostAddress::LocalHost, 0)) qFatal("test sunucusu dinleyemedi");
}

QString TestWssSunucusu::adres() const {
  return QStringLiteral("wss://localhost:%1/ws").arg(port());
}

QList<QJsonObject> TestWssSunucusu::alinanNesneler() const {
  QList<QJsonObject> l;
  // A message that is not a JSON object comes out as an empty object.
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
