#pragma once

#include "cekirdek/surum_bilgisi.h"
#include "guncelleme/guncelleme_bildirisi.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QNetworkAccessManager;
class Zaman;

// The update state, a closed family of immutable kinds.
struct GuncellemeYok {
  bool operator==(const GuncellemeYok&) const = default;
};
struct GuncellemeVar {
  GuncellemePaketi paket;
  bool operator==(const GuncellemeVar&) const = default;
};
struct GuncellemeIniyor {
  GuncellemePaketi paket;
  double ilerleme = 0;  // 0 to 1
  bool operator==(const GuncellemeIniyor&) const = default;
};
struct GuncellemeHazir {
  GuncellemePaketi paket;
  QString yol;  // the verified file
  bool izinBekleniyor = false;
  bool operator==(const GuncellemeHazir&) const = default;
};
struct GuncellemeHatasi {
  GuncellemePaketi paket;
  QString mesaj;
  bool operator==(const GuncellemeHatasi&) const = default;
};
using GuncellemeDurumu =
    std::variant<GuncellemeYok, GuncellemeVar, GuncellemeIniyor, GuncellemeHazir, GuncellemeHatasi>;

// The host's own error report for a channel call that failed; mesaj is its message text.
class PlatformHatasi : public NirvelHatasi {
 public:
  PlatformHatasi(QString kod_, QString mesaj_)
      : NirvelHatasi(std::move(mesaj_)), kod(std::move(kod_)) {}
  QString kod;
};

// The host registered no handler for the channel (the desktop host registers none).
class KanalIsleyicisiYok : public std::exception {
 public:
  const char* what() const noexcept override { return "kanalın işleyicisi yok"; }
};

// Named method calls to the host's native side. The desktop has no handler: every call fails
// with KanalIsleyicisiYok.
class YontemKanali {
 public:
  explicit YontemKanali(QString ad) : _ad(std::move(ad)) {}
  virtual ~YontemKanali() = default;
  QString ad() const { return _ad; }
  // The handler's answer; PlatformHatasi when the host reports a failure.
  virtual QCoro::Task<QVariant> cagir(QString yontem, QVariantMap arguman);

 private:
  QString _ad;
};

// What an update manager is made with. Each empty member means the real one: the system clock,
// this build's platform, the host's channel, the version the host registered, the app's data
// folder (which holds "guncelleme") and the default longest pause of a download.
struct GuncellemeBaglami {
  Zaman* zaman = nullptr;
  QString platform{};
  std::shared_ptr<YontemKanali> kanal{};
  SurumKaynagi surum{};
  QString kok{};
  std::optional<std::chrono::milliseconds> duraklamaSiniri{};
};

// Update notices, package download and verification, and the hand-over to the platform's
// installer. Acts on notices only on the platform that installs packages ("android"); on this
// desktop build every notice is ignored and the state stays GuncellemeYok.
class Sayac;
class Sunucu;

class Guncelleyici : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Güncelleyici sohbet ekranıyla birlikte kurulur")
  // The strip's reading of the state: its kind, the text, the button's label (empty: no
  // button) and the progress (negative: no progress bar).
  Q_PROPERTY(Tur tur READ tur NOTIFY durumDegisti)
  Q_PROPERTY(QString metin READ metin NOTIFY durumDegisti)
  Q_PROPERTY(QString dugme READ dugme NOTIFY durumDegisti)
  Q_PROPERTY(double ilerleme READ ilerleme NOTIFY durumDegisti)

 public:
  // The state's kind, one per alternative of GuncellemeDurumu; in QML `Guncelleyici.Yok`.
  enum class Tur { Yok, Var, Iniyor, Hazir, Hata };
  Q_ENUM(Tur)

  static inline const QString kAndroid = QStringLiteral("android");
  static inline const QString kKanalAdi = QStringLiteral("nirvel/guncelleme");

  explicit Guncelleyici(GuncellemeBaglami baglam = {}, QObject* ust = nullptr);
  ~Guncelleyici() override;

  const GuncellemeDurumu& durum() const { return _durum; }
  Tur tur() const;
  QString metin() const;
  QString dugme() const;
  double ilerleme() const;

  // The platform name; notices are acted on only on "android".
  QString platform() const { return _platform; }
  Zaman& zaman() const { return *_zaman; }
  // Longest pause between two pieces of the download body, unless the context says otherwise.
  static constexpr std::chrono::seconds kBaglantiSiniri{20};
  static constexpr std::chrono::seconds kDuraklamaSiniri{30};

  // A notice from the server (none: the server offers nothing).
  void bildiriGeldi(const std::optional<QString>& metin);
  // The strip's button: download and install, or install again.
  Q_INVOKABLE void guncelle();
  // The app came back to the foreground: install again once the user allowed installs.
  void uygulamaDondu();
  // Ends the manager together with its screen: no state is set afterwards.
  void kapat();

  // Follows `sunucu`: its notices come here; it is asked for a new version once an hour, the
  // first time an hour from now; coming back to the foreground may resume an installation
  // that waited for permission.
  void sunucuyaBaglan(Sunucu* sunucu);
  static constexpr std::chrono::seconds kGuncellemeAraligi{3600};

  // The same steps, awaitable.
  QCoro::Task<> _bildiri(std::optional<QString> metin);
  QCoro::Task<> _guncelle();
  QCoro::Task<> _dondu();

  // The file exists, has `boyut` bytes and its SHA-256, in lower-case hexadecimal, is `sha256`.
  // The file is read as a stream; the event loop runs between pieces.
  static QCoro::Task<bool> dosyaDogruMu(QString dosya, GuncellemePaketi paket);
  // Build number modulo 1000; 0 when it is not a decimal number.
  static int derlemeCoz(const QString& derleme);
  // The installed build number, from the context's version source.
  QCoro::Task<int> _paketDerlemesi();
  QCoro::Task<QString> _klasor();
  QCoro::Task<QString> _indir(GuncellemePaketi paket);
  QCoro::Task<> _kur(GuncellemePaketi paket, QString yol);

 signals:
  void durumDegisti();

 private:
  QCoro::Task<> _getir(GuncellemePaketi paket, QString kismi);
  void _durumYaz(GuncellemeDurumu durum);

  GuncellemeDurumu _durum = GuncellemeYok{};
  QString _platform;
  std::shared_ptr<YontemKanali> _kanal;
  Zaman* _zaman;
  SurumKaynagi _surum;
  QString _kok;
  std::chrono::milliseconds _duraklamaSiniri;
  bool _kapandi = false;
  QPointer<Sunucu> _sunucu;
  Sayac* _saatlik = nullptr;
  QList<QMetaObject::Connection> _abonelikler;
};
