/*
 * Registers or checks each platform service, builds the two ordered service lists (start-up and
 * after the first frame), and runs a list. Each `kaydet` reports failure by throwing through
 * `hata`, and `platformServisleriniKaydet` turns each throw into one warning under `lcHost` plus
 * the service's display name in the returned list, then moves on to the next service.
 * `grafikOnbelleginiDenetle` stands apart: it throws nothing and only sets an environment variable
 * that Mesa reads when the first GL context is made.
 */
#include "platform_servisleri.h"

#include <cekirdek/gizli_depo.h>
#include <main.h>

#include <QLoggingCategory>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <stdexcept>

// With QtInfoMsg as the threshold, debug lines in this category are dropped unless logging rules
// enable them; info and above are written.
Q_LOGGING_CATEGORY(lcHost, "nirvel.host", QtInfoMsg)

namespace {

// `toStdString` encodes as UTF-8, and the catch in `platformServisleriniKaydet` decodes `what()`
// with `fromUtf8`, so Turkish letters survive the round trip.
[[noreturn]] void hata(const QString& metin) { throw std::runtime_error(metin.toStdString()); }

}  // namespace

GizliDepoServisi::GizliDepoServisi(QString dbusAdi) : _dbusAdi(std::move(dbusAdi)) {}

void GizliDepoServisi::kaydet() {
  // The store is handed over even when the service is missing: every read then fails with the
  // store's own message, which the app shows. The log line says why early.
  uygulamaGizliDeposunuAyarla(std::make_shared<AnahtarlikDepo>());
  QDBusConnection veriYolu = QDBusConnection::sessionBus();
  if (!veriYolu.isConnected()) hata(QStringLiteral("oturum D-Bus'ına bağlanılamadı"));
  QDBusConnectionInterface* arayuz = veriYolu.interface();
  // A registered name means the service is already running.
  if (arayuz->isServiceRegistered(_dbusAdi)) return;
  const QDBusReply<QStringList> baslatilabilir = arayuz->activatableServiceNames();
  // An activatable name is started by the bus on first use, which is also enough. A reply that
  // failed to arrive is invalid and falls through to the error.
  if (baslatilabilir.isValid() && baslatilabilir.value().contains(_dbusAdi)) return;
  hata(QStringLiteral("Secret Service (%1) bulunamadı").arg(_dbusAdi));
}

SurumBilgisiServisi::SurumBilgisiServisi(QString surum, QString yapiNumarasi)
    : _surum(std::move(surum)), _yapiNumarasi(std::move(yapiNumarasi)) {}

void SurumBilgisiServisi::kaydet() {
  // Only the version name must be non-empty; an empty build number is stored as it is.
  if (_surum.isEmpty()) hata(QStringLiteral("sürüm adı boş"));
  QCoreApplication::setApplicationVersion(_surum);
  // Stored as a dynamic property named "yapiNumarasi", so readers must use that exact name.
  QCoreApplication::instance()->setProperty("yapiNumarasi", _yapiNumarasi);
}

void MikrofonServisi::kaydet() {
  // Only counts the inputs; no device is opened.
  if (QMediaDevices::audioInputs().isEmpty()) hata(QStringLiteral("ses girişi aygıtı yok"));
}

void TercihDeposuServisi::kaydet() {
  // On a first start the folder is not there yet; the store reads a missing folder as an error.
  const QString klasor = QFileInfo(QSettings().fileName()).absolutePath();
  // `mkpath` also returns true when the folder already exists, so later starts pass this step.
  if (!QDir().mkpath(klasor)) hata(QStringLiteral("tercih klasörü oluşturulamadı: ") + klasor);
  QSettings s;
  // `status` reports read or format errors found when the file was loaded at construction.
  if (s.status() != QSettings::NoError)
    hata(QStringLiteral("tercih dosyası okunamadı: ") + s.fileName());
  if (!s.isWritable()) hata(QStringLiteral("tercih dosyasına yazılamıyor: ") + s.fileName());
}

void UygulamaKlasoruServisi::kaydet() {
  const QString yol = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (yol.isEmpty()) hata(QStringLiteral("uygulama klasörü bilinmiyor"));
  if (!QDir().mkpath(yol)) hata(QStringLiteral("uygulama klasörü oluşturulamadı: ") + yol);
  // The XXXXXX becomes a unique suffix. Opening the file proves a write works, and it is removed
  // when `deneme` leaves scope.
  QTemporaryFile deneme(yol + QStringLiteral("/.yazma-denemesi-XXXXXX"));
  if (!deneme.open()) hata(QStringLiteral("uygulama klasörüne yazılamıyor: ") + yol);
}

void grafikOnbelleginiDenetle() {
  // When the cache is already turned off, there is nothing to check.
  if (qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE")) return;
  // Lookup order: MESA_SHADER_CACHE_DIR, then XDG_CACHE_HOME, then the home's .cache. With neither
  // variable set, home /home/u gives /home/u/.cache; if that is missing, the walk below stops at
  // /home/u.
  QString klasor = qEnvironmentVariable("MESA_SHADER_CACHE_DIR");
  if (klasor.isEmpty()) klasor = qEnvironmentVariable("XDG_CACHE_HOME");
  if (klasor.isEmpty()) klasor = QDir::homePath() + QStringLiteral("/.cache");
  // The nearest folder that exists holds the cache's file system.
  QFileInfo bilgi(klasor);
  while (!bilgi.exists() && !bilgi.isRoot()) bilgi = QFileInfo(bilgi.absolutePath());
  const QStorageInfo alan(bilgi.absoluteFilePath());
  // The index alone is 1.3 MB; far more room than that is needed for the cache to be of use.
  constexpr qint64 kEnAz = 32 * 1024 * 1024;
  // 32 MiB is 33,554,432 bytes. An unreadable volume or a read-only one disables the cache as
  // well.
  if (!alan.isValid() || alan.isReadOnly() || alan.bytesAvailable() < kEnAz) {
    // Only takes effect because it runs before the first GL context is created.
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qCWarning(lcHost).noquote() << "Grafik önbelleği kapalı: önbellek klasöründe yer yok ya da "
                                   "yazılamıyor: " +
                                       bilgi.absoluteFilePath();
  }
}

// Each call builds fresh objects owned by the caller. The secret store uses its default bus name;
// the version and build number come from build-time macros.
std::vector<std::unique_ptr<PlatformServisi>> masaustuPlatformServisleri() {
  std::vector<std::unique_ptr<PlatformServisi>> s;
  s.push_back(std::make_unique<GizliDepoServisi>());
  s.push_back(std::make_unique<SurumBilgisiServisi>(QStringLiteral(NIRVEL_SURUM),
                                                    QStringLiteral(NIRVEL_YAPI_NUMARASI)));
  s.push_back(std::make_unique<TercihDeposuServisi>());
  s.push_back(std::make_unique<UygulamaKlasoruServisi>());
  return s;
}

std::vector<std::unique_ptr<PlatformServisi>> ilkKaredenSonrakiServisler() {
  std::vector<std::unique_ptr<PlatformServisi>> s;
  s.push_back(std::make_unique<MikrofonServisi>());
  return s;
}

QStringList platformServisleriniKaydet(const std::vector<std::unique_ptr<PlatformServisi>>& s) {
  QStringList basarisiz;
  for (const auto& servis : s) {
    try {
      servis->kaydet();
    } catch (const std::exception& h) {
      qCWarning(lcHost).noquote() << "Platform servisi kaydedilemedi: " + servis->ad() + ": " +
                                         QString::fromUtf8(h.what());
      // The display name from `ad()` is what the caller receives, not a type name.
      basarisiz << servis->ad();
    }
  }
  return basarisiz;
}
