#pragma once

#include "cekirdek/hata.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A pairing payload that cannot be used; mesaj is shown to the user as it stands.
class EslestirmeHatasi : public NirvelHatasi {
 public:
  using NirvelHatasi::NirvelHatasi;
};

// Everything a device needs to connect, as handed over by the agent or a QR code.
struct EslestirmeBilgisi {
  QString sunucu;
  QString cihazId;
  QString anahtar;
  QString sertifika;    // PEM, label CERTIFICATE
  QString ozelAnahtar;  // PEM, label PRIVATE KEY

  // Parses and checks a payload; throws EslestirmeHatasi with the first fault found.
  static EslestirmeBilgisi qrdan(const QString& metin);

 private:
  static QString alan(const QJsonObject& nesne, const QString& ad);
  static QByteArray _base64(const QString& metin, const QString& ad);
  static QString _pem(const QString& etiket, const QByteArray& bayt);
};
