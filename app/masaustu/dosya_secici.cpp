/*
 * Asks the XDG desktop portal's FileChooser, over the session bus, for files to open or a place to
 * save, and turns its Response into URLs. PortalSecici runs one request at a time. _iste listens
 * for Response on the predicted request path before calling, calls the method asynchronously, then
 * moves to the path the reply names. _yanitGeldi reads the result code and hands a success to the
 * subclass's _secildi. KayitSecici and DosyaSecici supply the method, its options and the result
 * parsing. When no portal answers, yedekGerekli is emitted; any other failure emits hataOldu with
 * the user's sentence; a cancel emits nothing.
 */
#include "masaustu/dosya_secici.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/rastgele.h"
#include "masaustu/genel_kisayol.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>

namespace {

const QString kServis = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kYol = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kArayuz = QStringLiteral("org.freedesktop.portal.FileChooser");

// The errors of a bus where nothing serves FileChooser.
bool portalYok(const QDBusError& h) {
  // These errors mean nothing answered at all, not that a portal refused, so only they lead to the
  // view's own dialog.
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

std::optional<QList<QUrl>> secilenleriOku(const QVariantMap& sonuclar) {
  const QVariant uriler = sonuclar.value(QStringLiteral("uris"));
  QStringList l;
  // "uris" may arrive as a string list or as a variant list, depending on how it was demarshalled.
  // In a variant list every entry must be a string, or the whole result is rejected. Any other
  // type leaves the list empty.
  if (uriler.userType() == QMetaType::QStringList)
    l = uriler.toStringList();
  else if (uriler.userType() == QMetaType::QVariantList)
    for (const QVariant& v : uriler.toList()) {
      if (v.userType() != QMetaType::QString) return std::nullopt;
      l << v.toString();
    }
  if (l.isEmpty()) return std::nullopt;
  QList<QUrl> adresler;
  // In StrictMode a malformed entry becomes an invalid URL instead of a guessed one; it stays in
  // the list for the caller to judge.
  for (const QString& s : std::as_const(l)) adresler << QUrl(s, QUrl::StrictMode);
  return adresler;
}

std::optional<QUrl> kayitYeriOku(const QVariantMap& sonuclar) {
  const auto adresler = secilenleriOku(sonuclar);
  if (!adresler) return std::nullopt;
  // first() is reached only with a list that is not empty, because secilenleriOku returns nothing
  // for an empty one.
  const QUrl& adres = adresler->first();
  if (!adres.isValid() || !adres.isLocalFile() || adres.toLocalFile().isEmpty() ||
      !adres.host().isEmpty())
    return std::nullopt;
  return adres;
}

QString ebeveynPencere(QWindow* pencere) {
  // Only X11 gives a window id the portal accepts here; an empty string tells the portal there is
  // no parent.
  if (!pencere || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  // The id is written in hexadecimal, so a winId of 0x3a00007 gives "x11:3a00007".
  return QStringLiteral("x11:") + QString::number(pencere->winId(), 16);
}

}  // namespace portal

PortalSecici::PortalSecici(QString yontem, QString hata, QString ne, QObject* ebeveyn)
    : QObject(ebeveyn),
      _ne(std::move(ne)),
      _yontem(std::move(yontem)),
      _hataMetni(std::move(hata)) {}

void PortalSecici::_iste(const QString& baslik, QVariantMap secenekler, QWindow* pencere) {
  // A second request while one is open or being sent is ignored.
  if (soruluyor()) return;
  auto bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    emit yedekGerekli();
    return;
  }
  // The random token makes the request path both predictable and unlikely to clash with another
  // request.
  const QString belirtec = QStringLiteral("nirvel_%1").arg(rastgeleOnaltilik(8));
  secenekler.insert(QStringLiteral("handle_token"), belirtec);
  secenekler.insert(QStringLiteral("modal"), true);
  // The Response may come before the call returns: listen on the path the portal will use.
  QString gonderen = bus.baseService().mid(1);
  gonderen.replace(u'.', u'_');
  _istekYolunuDinle(kYol + QStringLiteral("/request/") + gonderen + u'/' + belirtec);
  auto m = QDBusMessage::createMethodCall(kServis, kYol, kArayuz, _yontem);
  m.setArguments({portal::ebeveynPencere(pencere), baslik, secenekler});
  // _cagriSuruyor keeps soruluyor true between sending and the reply, even after an early Response
  // has cleared the path.
  _cagriSuruyor = true;
  _yanitGeldiMi = false;
  emit soruluyorDegisti();
  // The 10 s timeout covers only the method call; the user's answer comes later as the Response
  // signal.
  auto* w = new QDBusPendingCallWatcher(bus.asyncCall(m, 10000), this);
  connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    _cagriSuruyor = false;
    const QDBusMessage yanit = w->reply();
    if (yanit.type() == QDBusMessage::ErrorMessage) {
      const QDBusError h(yanit);
      qCInfo(lcMasaustu).noquote() << _ne + QStringLiteral(" portaldan açılamadı: ") + h.message();
      _bitir();
      if (portalYok(h))
        emit yedekGerekli();
      else
        _hata();
      return;
    }
    const auto a = yanit.arguments();
    // The reply should be a single object path; duzlestir unwraps it if it comes inside a variant
    // or argument.
    const QVariant yol = a.size() == 1 ? portal::duzlestir(a[0]) : QVariant();
    if (yol.userType() != qMetaTypeId<QDBusObjectPath>()) {
      _bitir();
      _hata();
      return;
    }
    // The Response may have come before this reply: then the request is over already.
    if (!_yanitGeldiMi) _istekYolunuDinle(yol.value<QDBusObjectPath>().path());
    emit soruluyorDegisti();
  });
}

void PortalSecici::_istekYolunuDinle(const QString& yol) {
  portal::istegiDinle(this, SLOT(_yanitGeldi(QDBusMessage)), _istekYolu, yol);
}

void PortalSecici::_bitir() {
  _istekYolunuDinle(QString());
  emit soruluyorDegisti();
}

void PortalSecici::_yanitGeldi(const QDBusMessage& mesaj) {
  // Responses on any other path, or arriving when no request is open, are ignored.
  if (_istekYolu.isEmpty() || mesaj.path() != _istekYolu) return;
  const auto yanit = portal::yanitOku(mesaj.arguments());
  _yanitGeldiMi = true;
  _bitir();
  // Result code 0 is success, 1 a cancel by the user and 2 any other ending; results that cannot
  // be read count as failure.
  if (!yanit || yanit->kod == 2) {
    _hata();
    return;
  }
  if (yanit->kod == 1) return;  // the user cancelled
  _secildi(yanit->sonuclar);
}

KayitSecici::KayitSecici(QObject* ebeveyn)
    : PortalSecici(QStringLiteral("SaveFile"),
                   QStringLiteral("Kaydetme penceresi açılamadı. “Dışa aktar”a yeniden basın ya "
                                  "da konuşmayı “Kopyala” ile alın."),
                   QStringLiteral("Kaydetme penceresi"), ebeveyn) {}

void KayitSecici::sor(const QString& baslik, const QUrl& onerilen, QWindow* pencere) {
  // The suggested file gives the dialog its starting folder and its proposed name.
  const QFileInfo dosya(onerilen.toLocalFile());
  // current_folder is a NUL-terminated byte string.
  QByteArray klasor = QFile::encodeName(dosya.absolutePath());
  // QFile::encodeName gives the folder in the local file encoding; the NUL terminator is added
  // because the option is a byte string.
  klasor.append('\0');
  _iste(baslik,
        {{QStringLiteral("accept_label"), QStringLiteral("Kaydet")},
         {QStringLiteral("current_name"), dosya.fileName()},
         {QStringLiteral("current_folder"), klasor}},
        pencere);
}

void KayitSecici::_secildi(const QVariantMap& sonuclar) {
  const auto adres = portal::kayitYeriOku(sonuclar);
  if (!adres) {
    qCWarning(lcMasaustu).noquote() << _ne + QStringLiteral(": portalın verdiği yer okunamadı");
    _hata();
    return;
  }
  emit secildi(*adres);
}

DosyaSecici::DosyaSecici(QObject* ebeveyn)
    : PortalSecici(QStringLiteral("OpenFile"),
                   QStringLiteral("Dosya seçme penceresi açılamadı. “Dosya ekle”ye yeniden basın "
                                  "ya da dosyayı pencereye sürükleyin."),
                   QStringLiteral("Dosya seçme penceresi"), ebeveyn) {}

void DosyaSecici::sor(const QString& baslik, QWindow* pencere) {
  // "multiple" lets the user pick several files in one dialog.
  _iste(baslik,
        {{QStringLiteral("accept_label"), QStringLiteral("Ekle")},
         {QStringLiteral("multiple"), true}},
        pencere);
}

void DosyaSecici::_secildi(const QVariantMap& sonuclar) {
  const auto adresler = portal::secilenleriOku(sonuclar);
  if (!adresler) {
    qCWarning(lcMasaustu).noquote()
        << _ne + QStringLiteral(": portalın verdiği dosyalar okunamadı");
    _hata();
    return;
  }
  emit secildi(*adresler);
}
