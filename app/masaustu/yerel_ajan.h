#pragma once

#include "cekirdek/hata.h"
#include "cekirdek/zaman.h"

#include <qcorotask.h>
#include <QByteArray>
#include <QByteArrayView>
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
  void _oku(bool sonu);
  void _satiraEkle(QByteArrayView parca);
  void _satirBitti();
  // The first address line has been seen: accepted (_adres) or refused (_reddedilen).
  bool _karar() const { return _adres.isValid() || _reddedilen; }

  QPointer<QProcess> _surec;
  QByteArray _satir;  // the line being written, cut at YerelAjan::kAdresSatiriSiniri
  bool _tasti = false;
  QUrl _adres;
  std::optional<QUrl> _reddedilen;
  std::optional<int> _kod;
  std::optional<QString> _baslamadi;
};

// The only way to the local agent program. Every call locates the program again.
class YerelAjan {
 public:
  // Longest answer line kept from "pencere-bilgisi" and "esle-json" (an identity with its QR
  // image is a few tens of kilobytes); a longer one is a bad answer.
  static constexpr qsizetype kSatirSiniri = 1 << 20;
  // Longest wizard output line looked at; a longer one cannot be the address line.
  static constexpr qsizetype kAdresSatiriSiniri = 8 << 10;

  static QString ikili();
  static bool ikiliVar();

  // Window information, or nothing when it cannot be had for any reason.
  static QCoro::Task<std::optional<PencereBilgisi>> bilgi(Zaman& zaman = Zaman::sistem());
  // A fresh pairing identity; YerelAjanHatasi or AjanSurecHatasi on failure.
  static QCoro::Task<YeniKimlik> yeniKimlik(Zaman& zaman = Zaman::sistem());
  // Starts the agent's wizard and waits for its address.
  static QCoro::Task<std::unique_ptr<SihirbazOturumu>> sihirbaz(Zaman& zaman = Zaman::sistem());

  // The last line of an answer that starts a JSON object, read as one (public for the fuzzer).
  static QJsonObject _sonSatir(const QString& cikti);
};
