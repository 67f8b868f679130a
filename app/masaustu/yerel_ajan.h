#pragma once

#include "hata.h"
#include "zaman.h"

#include <qcorotask.h>
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

class QProcess;

// The agent refused or failed in a way the user can act on; mesaj is shown as it stands.
class YerelAjanHatasi : public NirvelHatasi {
 public:
  using NirvelHatasi::NirvelHatasi;
};

// Failures around the agent's program that carry no ready sentence for the user.
class AjanSurecHatasi : public std::runtime_error {
 public:
  explicit AjanSurecHatasi(const QString& metin) : std::runtime_error(metin.toStdString()) {}
  QString metin() const { return QString::fromUtf8(what()); }
};
// The program could not be started at all.
class AjanBaslatmaHatasi : public AjanSurecHatasi {
  using AjanSurecHatasi::AjanSurecHatasi;
};
// The answer line is not JSON, not an object, or a field has the wrong type.
class AjanYanitHatasi : public AjanSurecHatasi {
  using AjanSurecHatasi::AjanSurecHatasi;
};
// The program did not get as far as it should within its time limit.
class AjanZamanAsimi : public AjanSurecHatasi {
  using AjanSurecHatasi::AjanSurecHatasi;
};

struct PencereBilgisi {
  bool kurulu = false;
  std::optional<QString> yerel;
  std::optional<QString> cihazAdi;
};

struct YeniKimlik {
  QString icerik;
  QByteArray png;
  std::chrono::seconds sure{0};
};

// A running setup wizard of the agent. Destroying the session closes it.
class SihirbazOturumu : public QObject {
  Q_OBJECT
 public:
  ~SihirbazOturumu() override;

  QUrl adres() const { return _adres; }
  // The wizard's process has ended (bitti has been or is about to be delivered).
  bool bittiMi() const { return _kod.has_value(); }
  // Terminates the wizard's process; harmless once it has ended.
  void kapat();

 signals:
  // Delivered later, once, when the wizard's process ends, whatever its exit code.
  void bitti(int cikisKodu);
  void _durumDegisti();

 private:
  friend class YerelAjan;
  explicit SihirbazOturumu(QProcess* surec);
  void _satirlariIsle(bool sonu);

  QPointer<QProcess> _surec;
  QByteArray _tampon;
  QUrl _adres;
  std::optional<int> _kod;
  std::optional<QString> _baslamadi;
};

// The only way to the local agent program. Every call locates the program again.
class YerelAjan {
 public:
  static QString ikili();
  static bool ikiliVar();

  // Window information, or nothing when it cannot be had for any reason.
  static QCoro::Task<std::optional<PencereBilgisi>> bilgi(Zaman& zaman = Zaman::sistem());
  // A fresh pairing identity; YerelAjanHatasi or AjanSurecHatasi on failure.
  static QCoro::Task<YeniKimlik> yeniKimlik(Zaman& zaman = Zaman::sistem());
  // Starts the agent's wizard and waits for its address.
  static QCoro::Task<std::unique_ptr<SihirbazOturumu>> sihirbaz(Zaman& zaman = Zaman::sistem());

 private:
  static QJsonObject _sonSatir(const QString& cikti);
};
