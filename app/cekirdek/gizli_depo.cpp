/*
 * Stores secret texts in the platform key store through QtKeychain jobs and turns a job failure
 * into a GizliDepoHatasi with a Turkish instruction. libsecret reports a locked item as missing or
 * as deleted, so reads and deletions ask the Secret Service directly over the session D-Bus
 * (SearchItems) whether the item is absent, unlocked or locked. A read that finds nothing but sees
 * a locked item throws instead of returning none. A deletion is confirmed by searching again, and
 * a locked leftover gets one read to raise the unlock prompt before a single retry.
 */
#include "cekirdek/gizli_depo.h"
#include "cekirdek/gizli_depo_hatasi.h"

#include "cekirdek/gunluk.h"

#include <qcorosignal.h>
#include <qt6keychain/keychain.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

namespace {

const QString kGizliServis = QStringLiteral("org.freedesktop.secrets");
const QString kGizliYol = QStringLiteral("/org/freedesktop/secrets");
const QString kGizliArayuz = QStringLiteral("org.freedesktop.Secret.Service");

template <typename Is>
QCoro::Task<Is*> calistir(Is* is) {
  // Auto-deletion is off so the finished job can still be read and then freed by the caller's
  // unique_ptr, and the insecure fallback is off so no plain-text store is used.
  is->setAutoDelete(false);
  is->setInsecureFallback(false);
  is->start();
  co_await qCoro(is, &QKeychain::Job::finished);
  co_return is;
}

bool icerir(const QString& metin, std::initializer_list<const char*> parcalar) {
  for (const char* p : parcalar)
    if (metin.contains(QLatin1String(p), Qt::CaseInsensitive)) return true;
  return false;
}

[[noreturn]] void firlat(const QKeychain::Job& is) {
  qCWarning(lcCekirdek).noquote()
      << QStringLiteral("Anahtarlık hatası (%1): %2").arg(int(is.error())).arg(is.errorString());
  throw gizliDepoHatasi(is.error(), is.errorString());
}

QCoro::Task<QDBusMessage> cagir(QDBusMessage istek) {
  // The watcher lives in the coroutine frame, so it stays valid until finished arrives.
  QDBusPendingCallWatcher izci(QDBusConnection::sessionBus().asyncCall(istek));
  co_await qCoro(&izci, &QDBusPendingCallWatcher::finished);
  co_return izci.reply();
}

enum class OgeDurumu { Yok, Acik, Kilitli };

// Where an item of ours is: nowhere, unlocked, or in a locked collection. The Secret Service
// lists locked items without a prompt; QtKeychain's libsecret backend stores the key as "user"
// and the service as "server".
QCoro::Task<OgeDurumu> ogeDurumu(QString servis, QString anahtar) {
  auto istek = QDBusMessage::createMethodCall(kGizliServis, kGizliYol, kGizliArayuz,
                                              QStringLiteral("SearchItems"));
  // Registers the string map's D-Bus type once per process, so the map can be sent as a dict
  // argument.
  static const QMetaType kayit = qDBusRegisterMetaType<QMap<QString, QString>>();
  Q_UNUSED(kayit);
  QMap<QString, QString> nitelikler{{QStringLiteral("server"), servis},
                                    {QStringLiteral("user"), anahtar}};
  istek << QVariant::fromValue(nitelikler);
  auto arama = cagir(istek);
  const QDBusMessage yanit = co_await std::move(arama);
  // A failed call or a short reply counts as no item, so an unreachable Secret Service is never
  // turned into a locked error here.
  if (yanit.type() != QDBusMessage::ReplyMessage || yanit.arguments().size() < 2)
    co_return OgeDurumu::Yok;
  // The reply lists unlocked paths first and locked paths second; the locked list is checked
  // first, so an item in both counts as locked.
  if (!qdbus_cast<QList<QDBusObjectPath>>(yanit.arguments().at(1)).isEmpty())
    co_return OgeDurumu::Kilitli;
  if (!qdbus_cast<QList<QDBusObjectPath>>(yanit.arguments().at(0)).isEmpty())
    co_return OgeDurumu::Acik;
  co_return OgeDurumu::Yok;
}

QCoro::Task<bool> kilitliOgeVar(QString servis, QString anahtar) {
  auto durum = ogeDurumu(std::move(servis), std::move(anahtar));
  co_return co_await std::move(durum) == OgeDurumu::Kilitli;
}

}  // namespace

GizliDepoHatasi gizliDepoHatasi(int kod, const QString& metin) {
  using Tur = GizliDepoHatasi::Tur;
  // The checks run in this order and the first match wins, so the text outranks the code: oku's
  // AccessDenied with "IsLocked" maps to Kilitli, not Reddedildi.
  if (icerir(metin, {"locked", "IsLocked"}))
    return {Tur::Kilitli,
            QStringLiteral("Anahtarlık kilitli. Açılan pencerede anahtarlık parolanızı girin ya "
                           "da anahtarlığın kilidini açın, sonra “Tekrar dene”ye basın.")};
  if (icerir(metin, {"could not connect", "autolaunch", "DBUS_SESSION_BUS_ADDRESS",
                     "connection refused", "no such file or directory", "connection is closed",
                     "not connected", "Disconnected"}))
    return {Tur::OturumYok,
            QStringLiteral("Masaüstü oturumunun D-Bus bağlantısı yok; güvenli anahtar deposuna "
                           "ulaşılamıyor. Nirvel Asistan'ı masaüstü oturumunuzun içinden başlatın, "
                           "sonra “Tekrar dene”ye basın.")};
  if (kod == QKeychain::NoBackendAvailable ||
      icerir(metin, {"org.freedesktop.secrets", "ServiceUnknown", ".service files",
                     "no keychain service", "unknown service", "NameHasNoOwner"}))
    return {Tur::Yok,
            QStringLiteral("Güvenli anahtar deposu (Secret Service) bu oturumda çalışmıyor; "
                           "eşleştirme bilgileri orada saklanır. gnome-keyring gibi bir anahtarlık "
                           "kurun (“sudo apt install gnome-keyring”) ya da başlatın, sonra “Tekrar "
                           "dene”ye basın.")};
  if (kod == QKeychain::AccessDeniedByUser || kod == QKeychain::AccessDenied ||
      icerir(metin, {"dismiss", "denied", "cancel"}))
    return {Tur::Reddedildi,
            QStringLiteral("Anahtarlığa erişime izin verilmedi. “Tekrar dene”ye basın ve açılan "
                           "pencerede izin verin.")};
  // Anything unmatched lands here, e.g. sil's OtherError with "silinemedi".
  return {Tur::Diger,
          QStringLiteral("Güvenli anahtar deposu bu işlemi yapamadı. Anahtarlığın (ör. "
                         "gnome-keyring) çalıştığını ve kilidinin açık olduğunu denetleyin, sonra "
                         "“Tekrar dene”ye basın.")};
}

AnahtarlikDepo::AnahtarlikDepo(QString servis) : _servis(std::move(servis)) {}

QCoro::Task<std::optional<QString>> AnahtarlikDepo::oku(QString anahtar) {
  auto* is = new QKeychain::ReadPasswordJob(_servis);
  is->setKey(anahtar);
  // Ownership passes to unique_ptr once the job finishes, so the job is freed on every return and
  // throw below.
  std::unique_ptr<QKeychain::ReadPasswordJob> sahip(co_await calistir(is));
  if (is->error() == QKeychain::EntryNotFound) {
    // libsecret reads an item whose unlock prompt was dismissed (or could not show) as missing.
    auto kilit = kilitliOgeVar(_servis, anahtar);
    // A locked item throws AccessDenied with "IsLocked", which maps to Kilitli, so a locked
    // keyring does not read as nothing stored.
    if (co_await std::move(kilit)) {
      qCWarning(lcCekirdek) << "Anahtarlık kilitli; kayıtlı öğe okunamadı";
      throw gizliDepoHatasi(QKeychain::AccessDenied, QStringLiteral("IsLocked"));
    }
    co_return std::nullopt;
  }
  if (is->error() != QKeychain::NoError) firlat(*is);
  co_return is->textData();
}

// libsecret asks the desktop to unlock a locked collection itself (its own prompt); a refusal
// comes back as the "locked collection" error.
QCoro::Task<> AnahtarlikDepo::yaz(QString anahtar, QString deger) {
  auto* is = new QKeychain::WritePasswordJob(_servis);
  is->setKey(anahtar);
  is->setTextData(deger);
  std::unique_ptr<QKeychain::WritePasswordJob> sahip(co_await calistir(is));
  if (is->error() != QKeychain::NoError) firlat(*is);
}

// libsecret "deletes" an item of a locked collection by finding nothing to delete: a deletion
// counts only once the Secret Service no longer lists the item.
QCoro::Task<> AnahtarlikDepo::sil(QString anahtar) {
  // At most two deletions: on deneme 0 the code deletes, unlocks if locked and retries, and on
  // deneme 1 it either finds the item gone or throws.
  for (int deneme = 0;; ++deneme) {
    auto* is = new QKeychain::DeletePasswordJob(_servis);
    is->setKey(anahtar);
    std::unique_ptr<QKeychain::DeletePasswordJob> sahip(co_await calistir(is));
    // EntryNotFound is not taken as success; the search below decides.
    if (is->error() != QKeychain::NoError && is->error() != QKeychain::EntryNotFound) firlat(*is);
    auto kalan = ogeDurumu(_servis, anahtar);
    const OgeDurumu durum = co_await std::move(kalan);
    if (durum == OgeDurumu::Yok) co_return;
    // An item still unlocked after deletion fails at once as Diger, while a locked one fails only
    // on the retry, as Kilitli.
    if (durum == OgeDurumu::Acik || deneme > 0) {
      qCWarning(lcCekirdek).noquote()
          << QStringLiteral("Anahtarlık öğesi silinemedi, yerinde duruyor (%1)")
                 .arg(durum == OgeDurumu::Kilitli ? QStringLiteral("kilitli")
                                                  : QStringLiteral("açık"));
      throw gizliDepoHatasi(durum == OgeDurumu::Kilitli ? int(QKeychain::AccessDenied)
                                                          : int(QKeychain::OtherError),
                            durum == OgeDurumu::Kilitli ? QStringLiteral("IsLocked")
                                                        : QStringLiteral("silinemedi"));
    }
    // Locked: a read asks the desktop to unlock (libsecret's own prompt); refused, it throws
    // "locked", unlocked, the deletion is tried again.
    auto okuma = oku(anahtar);
    // The read's value is discarded; only its unlock prompt, or its throw when refused, matters.
    co_await std::move(okuma);
  }
}
