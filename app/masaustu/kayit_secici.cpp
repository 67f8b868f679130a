/*
 * Asks the desktop portal's FileChooser where to save a file and turns its reply into one of three
 * signals. sor follows the request path it predicts from its bus name and token before calling
 * SaveFile, then switches to the path the call returns, unless the Response has already come.
 * _yanitGeldi reads the Response and reports a local file, a cancel or a failure. _istekYolu and
 * _cagriSuruyor together make soruluyor, and _bitir stops following the path and announces the
 * change.
 */
#include "masaustu/kayit_secici.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/rastgele.h"
#include "masaustu/genel_kisayol.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kServis = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kYol = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kArayuz = QStringLiteral("org.freedesktop.portal.FileChooser");

const QString kPortalHatasi = QStringLiteral(
    "Kaydetme penceresi açılamadı. “Dışa aktar”a yeniden basın ya da konuşmayı “Kopyala” ile "
    "alın.");

// The errors of a bus where nothing serves FileChooser.
bool portalYok(const QDBusError& h) {
  // Only these errors send the caller to the view's own dialog; any other failure, a timeout among
  // them, becomes the Turkish error sentence.
  switch (h.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::Disconnected:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace portal {

std::optional<QUrl> kayitYeriOku(const QVariantMap& sonuclar) {
  const QVariant uriler = sonuclar.value(QStringLiteral("uris"));
  QStringList l;
  // Any entry that is not a string rejects the whole reply, not just that entry.
  if (uriler.userType() == QMetaType::QStringList) l = uriler.toStringList();
  else if (uriler.userType() == QMetaType::QVariantList)
    for (const QVariant& v : uriler.toList()) {
      if (v.userType() != QMetaType::QString) return std::nullopt;
      l << v.toString();
    }
  else
    return std::nullopt;
  // Only the first URI counts, even when several are given.
  if (l.isEmpty()) return std::nullopt;
  const QUrl adres(l.first(), QUrl::StrictMode);
  if (!adres.isValid() || !adres.isLocalFile() || adres.toLocalFile().isEmpty() ||
      !adres.host().isEmpty())
    return std::nullopt;
  return adres;
}

}  // namespace portal

KayitSecici::KayitSecici(QObject* ebeveyn) : QObject(ebeveyn) {}

void KayitSecici::sor(const QString& baslik, const QUrl& onerilen) {
  // One dialog at a time: a call while a request is pending is ignored, with no signal.
  if (soruluyor()) return;
  auto bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    emit yedekGerekli();
    return;
  }
  // The random token makes this call's request path its own.
  const QString belirtec = QStringLiteral("nirvel_%1").arg(rastgeleOnaltilik(8));
  const QFileInfo dosya(onerilen.toLocalFile());
  // current_folder is a NUL-terminated byte string.
  QByteArray klasor = QFile::encodeName(dosya.absolutePath());
  klasor.append('\0');
  const QVariantMap secenekler{{QStringLiteral("handle_token"), belirtec},
                               {QStringLiteral("modal"), true},
                               {QStringLiteral("accept_label"), QStringLiteral("Kaydet")},
                               {QStringLiteral("current_name"), dosya.fileName()},
                               {QStringLiteral("current_folder"), klasor}};
  // The Response may come before the call returns: listen on the path the portal will use.
  QString gonderen = bus.baseService().mid(1);
  gonderen.replace(u'.', u'_');
  _istekYolunuDinle(kYol + QStringLiteral("/request/") + gonderen + u'/' + belirtec);
  auto m = QDBusMessage::createMethodCall(kServis, kYol, kArayuz, QStringLiteral("SaveFile"));
  // The empty first argument is the parent window identifier.
  m.setArguments({QString(), baslik, secenekler});
  // soruluyor turns true through this flag before any request path is known.
  _cagriSuruyor = true;
  _yanitGeldiMi = false;
  emit soruluyorDegisti();
  // The ten seconds limit only the call itself; the user's time in the dialog is not bounded here.
  auto* w = new QDBusPendingCallWatcher(bus.asyncCall(m, 10000), this);
  connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    _cagriSuruyor = false;
    const QDBusMessage yanit = w->reply();
    if (yanit.type() == QDBusMessage::ErrorMessage) {
      const QDBusError h(yanit);
      qCInfo(lcMasaustu).noquote() << QStringLiteral("Kaydetme penceresi portaldan açılamadı: ") +
                                          h.message();
      _bitir();
      // _bitir runs first, so soruluyor is already false when the view reacts to either signal.
      if (portalYok(h))
        emit yedekGerekli();
      else
        emit hataOldu(kPortalHatasi);
      return;
    }
    const auto a = yanit.arguments();
    // The reply must be exactly one argument, the request's object path; anything else is a
    // failure.
    const QVariant yol = a.size() == 1 ? portal::duzlestir(a[0]) : QVariant();
    if (yol.userType() != qMetaTypeId<QDBusObjectPath>()) {
      _bitir();
      emit hataOldu(kPortalHatasi);
      return;
    }
    // The Response may have come before this reply: then the request is over already.
    if (!_yanitGeldiMi) _istekYolunuDinle(yol.value<QDBusObjectPath>().path());
    emit soruluyorDegisti();
  });
}

void KayitSecici::_istekYolunuDinle(const QString& yol) {
  portal::istegiDinle(this, SLOT(_yanitGeldi(QDBusMessage)), _istekYolu, yol);
}

void KayitSecici::_bitir() {
  _istekYolunuDinle(QString());
  emit soruluyorDegisti();
}

void KayitSecici::_yanitGeldi(const QDBusMessage& mesaj) {
  // Responses to other requests, or ones coming after the request ended and the path was cleared,
  // are ignored.
  if (_istekYolu.isEmpty() || mesaj.path() != _istekYolu) return;
  const auto yanit = portal::yanitOku(mesaj.arguments());
  // Set before _bitir so a SaveFile reply that comes later does not follow the path again.
  _yanitGeldiMi = true;
  _bitir();
  // Code 0 is success, 1 is a cancel and ends quietly, and 2 or an unreadable reply is a failure.
  if (!yanit || yanit->kod == 2) {
    emit hataOldu(kPortalHatasi);
    return;
  }
  if (yanit->kod == 1) return;  // the user cancelled
  const auto adres = portal::kayitYeriOku(yanit->sonuclar);
  if (!adres) {
    qCWarning(lcMasaustu).noquote() << "Kaydetme penceresi: portalın verdiği yer okunamadı";
    emit hataOldu(kPortalHatasi);
    return;
  }
  emit secildi(*adres);
}
