#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Base of the error kinds that carry a ready Turkish sentence for the user.
class NirvelHatasi : public std::exception {
 public:
  explicit NirvelHatasi(QString mesaj_) : mesaj(std::move(mesaj_)), _utf8(mesaj.toUtf8()) {}
  const char* what() const noexcept override { return _utf8.constData(); }

  QString mesaj;

 private:
  QByteArray _utf8;
};

// The settings store or the secure key store refused a read or a write; mesaj says it in Turkish.
class AyarlarHatasi : public NirvelHatasi {
 public:
  using NirvelHatasi::NirvelHatasi;
};
