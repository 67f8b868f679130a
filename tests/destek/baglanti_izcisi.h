#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

// A listener on loopback that counts the connections made to it: an address under it in
// content from the server must never be fetched.
struct BaglantiIzcisi {
  QTcpServer sunucu;
  int baglanti = 0;

  BaglantiIzcisi() {
    sunucu.listen(QHostAddress::LocalHost);
    QObject::connect(&sunucu, &QTcpServer::newConnection, &sunucu, [this] {
      ++baglanti;
      while (QTcpSocket* s = sunucu.nextPendingConnection()) s->deleteLater();
    });
  }
  bool dinliyor() const { return sunucu.isListening(); }
  // "http://127.0.0.1:PORT/" followed by `yol`.
  QString adres(const QString& yol = {}) const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(sunucu.serverPort()) + yol;
  }
};
