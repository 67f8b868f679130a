/*
 * Shows desktop notifications through the freedesktop Notifications service on the session bus,
 * keeping one record per kind in _kayitlar. goster sends Notify asynchronously and passes the
 * kind's last id so the server replaces that notification. While a call is in flight, a newer text
 * waits in bekleyen and a close is deferred through kapatilacak; _idGeldi settles both when the
 * reply comes. The server's signals are mapped back from ids to kinds for clicks and closes. A
 * change of the service's owner forgets every id through unut.
 */
#include "masaustu/bildirici.h"

#include "cekirdek/gunluk.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

namespace {

const QString kServis = QStringLiteral("org.freedesktop.Notifications");
const QString kYol = QStringLiteral("/org/freedesktop/Notifications");
const QString kArayuz = QStringLiteral("org.freedesktop.Notifications");
const QString kUygulama = QStringLiteral("Nirvel Asistan");
// The icon the desktop entry installs.
const QString kSimge = QStringLiteral("nirvel-asistan");
const QString kVarsayilan = QStringLiteral("default");

}  // namespace

DBusBildirici::DBusBildirici(QObject* ebeveyn) : Bildirici(ebeveyn) {
  auto bus = QDBusConnection::sessionBus();
  // The slots' signatures make QtDBus drop a signal whose arguments have other types.
  bus.connect(kServis, kYol, kArayuz, QStringLiteral("ActionInvoked"), this,
              SLOT(_eylem(uint, QString)));
  bus.connect(kServis, kYol, kArayuz, QStringLiteral("NotificationClosed"), this,
              SLOT(_kapandi(uint, uint)));
  // Ids belong to the daemon that gave them: a new one (a restart, another daemon) numbers its
  // own notifications anew, and an old id would close or replace one of another program's.
  auto* izleyici = new QDBusServiceWatcher(kServis, bus,
                                           QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(izleyici, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString& eski, const QString& yeni) {
            qCInfo(lcMasaustu).noquote()
                << QStringLiteral("Bildirim sunucusu değişti (%1 → %2): eski bildirimler unutuldu")
                       .arg(eski.isEmpty() ? QStringLiteral("yok") : eski,
                            yeni.isEmpty() ? QStringLiteral("yok") : yeni);
            unut();
          });
}

void DBusBildirici::unut() {
  // Bumping the owner count makes _idGeldi drop the id of any Notify reply still on its way, since
  // that id came from the old owner.
  ++_sunucuNesli;
  for (Kayit& k : _kayitlar) k.id = 0;
}

QString DBusBildirici::govdeMetni(const QString& govde) {
  QString s;
  s.reserve(govde.size());
  // Each markup character becomes its entity, so "a<b & c" is sent as "a&lt;b &amp; c"; every
  // other character is copied as is.
  for (const QChar c : govde) {
    if (c == u'&')
      s += QStringLiteral("&amp;");
    else if (c == u'<')
      s += QStringLiteral("&lt;");
    else if (c == u'>')
      s += QStringLiteral("&gt;");
    else if (c == u'"')
      s += QStringLiteral("&quot;");
    else if (c == u'\'')
      s += QStringLiteral("&apos;");
    else
      s += c;
  }
  return s;
}

void DBusBildirici::goster(Tur tur, const QString& baslik, const QString& govde) {
  // operator[] creates a default record (id 0, nothing in flight) the first time a kind is shown.
  Kayit& k = _kayitlar[tur];
  k.kapatilacak = false;
  // Only one Notify per kind is in flight, because replacing needs the id it returns; a second
  // call now would create a separate notification. Only the latest waiting text is kept.
  if (k.yolda) {
    k.bekleyen = std::pair{baslik, govde};
    return;
  }
  k.yolda = true;
  const int nesil = ++k.nesil;
  const int sunucuNesli = _sunucuNesli;
  auto m = QDBusMessage::createMethodCall(kServis, kYol, kArayuz, QStringLiteral("Notify"));
  const QVariantMap ipuclari{{QStringLiteral("desktop-entry"), QStringLiteral("nirvel-asistan")},
                             {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
  // Notify takes the app name, the id to replace (0 for a new one), the icon, the summary, the
  // body, the actions as key/label pairs, the hints and the timeout, where -1 leaves the timeout
  // to the server.
  m << kUygulama << k.id << kSimge << baslik << govdeMetni(govde)
    << QStringList{kVarsayilan, QStringLiteral("Göster")} << ipuclari << -1;
  auto* izleyici = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(m), this);
  connect(izleyici, &QDBusPendingCallWatcher::finished, this,
          [this, tur, nesil, sunucuNesli](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            _idGeldi(tur, nesil, sunucuNesli, w->reply());
          });
}

void DBusBildirici::_idGeldi(Tur tur, int nesil, int sunucuNesli, const QDBusMessage& yanit) {
  Kayit& k = _kayitlar[tur];
  // A reply whose generation is not the kind's latest is ignored.
  if (nesil != k.nesil) return;
  k.yolda = false;
  const auto a = yanit.arguments();
  if (yanit.type() == QDBusMessage::ErrorMessage) {
    qCInfo(lcMasaustu).noquote() << QStringLiteral("Bildirim gösterilemedi: ") +
                                        yanit.errorMessage();
  } else if (a.size() != 1 || a[0].typeId() != QMetaType::UInt) {
    qCWarning(lcMasaustu) << "Bildirim sunucusunun yanıtı beklenen türde değil:"
                          << yanit.signature();
  } else if (sunucuNesli == _sunucuNesli) {
    k.id = a[0].toUInt();
  }
  // A close requested while the call was in flight wins over a waiting text. The text is dropped
  // and kapat runs, which does nothing if no id was obtained.
  if (k.kapatilacak) {
    k.bekleyen.reset();
    kapat(tur);
  } else if (auto b = std::exchange(k.bekleyen, std::nullopt)) {
    goster(tur, b->first, b->second);
  }
}

void DBusBildirici::kapat(Tur tur) {
  auto it = _kayitlar.find(tur);
  if (it == _kayitlar.end()) return;
  if (it->yolda) {
    it->kapatilacak = true;
    return;
  }
  if (it->id == 0) return;
  // Taking the id out first means a repeated kapat, or a later _kapandi, does not act on it again.
  const uint id = std::exchange(it->id, 0);
  it->kapatilacak = false;
  auto m =
      QDBusMessage::createMethodCall(kServis, kYol, kArayuz, QStringLiteral("CloseNotification"));
  m << id;
  QDBusConnection::sessionBus().call(m, QDBus::NoBlock);
}

void DBusBildirici::_eylem(uint id, const QString& anahtar) {
  // Only the "default" action counts, which is the click on the notification itself.
  if (id == 0 || anahtar != kVarsayilan) return;
  for (auto it = _kayitlar.cbegin(); it != _kayitlar.cend(); ++it)
    if (it->id == id) emit tiklandi(it.key());
}

void DBusBildirici::_kapandi(uint id, uint) {
  if (id == 0) return;
  // Clearing the id makes the next goster of that kind create a new notification instead of
  // pointing at one that is gone.
  for (auto& k : _kayitlar)
    if (k.id == id) k.id = 0;
}
