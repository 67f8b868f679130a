#pragma once

#include <ayarlar.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Throwaway certificates for TLS tests, made once per test process with the openssl program:
//   ca/            the trusted test CA            yabanci/   a CA nobody trusts
//   sunucu         localhost + 127.0.0.1 by ca    istemci    client certificate by ca
//   yanlis_ad      baska.example by ca            yabanci_istemci / yabanci_sunucu by yabanci
// Each NAME has NAME.crt and NAME.key.
class TestSertifikalari {
 public:
  static TestSertifikalari& hepsi();

  QString yol(const QString& ad) const { return _klasor.filePath(ad); }
  QString caDosyasi() const { return yol(QStringLiteral("ca/ca.crt")); }
  QByteArray oku(const QString& ad) const;
  // (key, certificate) of a client identity as the settings store keeps it.
  SertifikaCifti cift(const QString& ad) const;

 private:
  TestSertifikalari();
  QTemporaryDir _klasor;
};
