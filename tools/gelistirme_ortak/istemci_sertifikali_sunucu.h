#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QString>
#include <QWebSocket>
#include <QWebSocketServer>
#include <chrono>

// A WSS listener that asks for a client certificate and, like a reverse proxy in front of the
// real service, answers the upgrade with HTTP 400 when the certificate is missing or does not
// lead to `caDosyasi`. Accepted connections come out as QWebSocket objects.
class IstemciSertifikaliSunucu : public QObject {
  Q_OBJECT
 public:
  IstemciSertifikaliSunucu(const QByteArray& sertifikaPem, const QByteArray& anahtarPem,
                           QString caDosyasi, QObject* ebeveyn = nullptr);

  bool dinle(const QHostAddress& adres, quint16 port);
  quint16 port() const { return _tls.serverPort(); }
  QString hata() const { return _tls.errorString(); }

  // Non-zero: every upgrade is answered with this HTTP status instead.
  int reddet = 0;
  // TLS connections accepted, upgraded or not.
  int denemeSayisi() const { return _denemeSayisi; }

  // True: the TLS handshake of every new connection is cut off (a broken TLS front end).
  bool tlsKes = false;
  // Upgraded connections go silent: nothing more is read or answered and no FIN is sent, as
  // with a peer gone behind a dead NAT. They are dropped for good after `omur`.
  void sustur(std::chrono::milliseconds omur);

 signals:
  // The socket belongs to this object; it deletes itself once disconnected.
  void yeniBaglanti(QWebSocket* soket);
  void reddedildi(int durum, const QString& neden);

 private:
  void _kabul();

  QSslServer _tls;
  QWebSocketServer _ws;
  QString _caDosyasi;
  int _denemeSayisi = 0;
  QList<QPointer<QSslSocket>> _yukseltilenler;
};
