#pragma once

#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QTcpSocket;

// The development agent's setup wizard: a small page on loopback with one finish button.
class SihirbazSayfasi : public QObject {
 public:
  // `bitince` runs once when the user presses the finish button, before the answer is sent.
  SihirbazSayfasi(QString sunucuAdresi, std::function<void()> bitince);

  bool baslat();
  QUrl adres() const;

 private:
  void _okundu(QTcpSocket* soket);
  void _yanitla(QTcpSocket* soket, int kod, const QByteArray& tur, const QByteArray& govde,
                bool sonra_cik = false);

  QTcpServer _sunucu;
  QString _sunucuAdresi;
  std::function<void()> _bitince;
  QHash<QTcpSocket*, QByteArray> _istekler;
};
