#pragma once

#include <qcorotask.h>
#include <QString>
#include <optional>

// The secure key store for secret texts. Failures throw AyarlarHatasi with a Turkish sentence
// (the platform store: GizliDepoHatasi); a missing item reads as none, a locked one never does.
class GizliDepo {
 public:
  virtual ~GizliDepo() = default;
  virtual QCoro::Task<std::optional<QString>> oku(QString anahtar) = 0;
  virtual QCoro::Task<> yaz(QString anahtar, QString deger) = 0;
  virtual QCoro::Task<> sil(QString anahtar) = 0;
};

// The platform's store through QtKeychain (Secret Service on Linux, Keychain on macOS),
// with the plain-text fallback off.
class AnahtarlikDepo : public GizliDepo {
 public:
  explicit AnahtarlikDepo(QString servis = QStringLiteral("Nirvel Asistan"));
  QCoro::Task<std::optional<QString>> oku(QString anahtar) override;
  QCoro::Task<> yaz(QString anahtar, QString deger) override;
  QCoro::Task<> sil(QString anahtar) override;

 private:
  QString _servis;
};
