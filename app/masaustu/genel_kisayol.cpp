/*
 * Binds a desktop-wide dictation shortcut through the XDG portal's GlobalShortcuts interface and
 * reports its presses and releases. Setup is a chain tracked by _adim: read the interface version,
 * call CreateSession, then call BindShortcuts on the returned session. Each portal request is
 * answered by a Response signal on a request path that is listened to before the call, and success
 * leaves _durum at Hazir with the trigger text. Failures go through _yok, a Response timeout
 * schedules a retry, and a portal restart resets everything through _sifirla, whose _nesil bump
 * makes late replies ignored. The portal namespace functions flatten and check the bus values.
 */
#include "masaustu/genel_kisayol.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/rastgele.h"
#include "cekirdek/zaman.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

// One entry of BindShortcuts' a(sa{sv}).
struct PortalKisayolu {
  QString id;
  QVariantMap secenekler;
};
Q_DECLARE_METATYPE(PortalKisayolu)

QDBusArgument& operator<<(QDBusArgument& a, const PortalKisayolu& k) {
  a.beginStructure();
  a << k.id << k.secenekler;
  a.endStructure();
  return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, PortalKisayolu& k) {
  a.beginStructure();
  a >> k.id >> k.secenekler;
  a.endStructure();
  return a;
}

namespace {

const QString kServis = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kYol = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kArayuz = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kIstek = QStringLiteral("org.freedesktop.portal.Request");
// Limit on nesting for duzlestir; anything deeper becomes an invalid value.
constexpr int kEnDerin = 32;

}  // namespace

namespace portal {

// Turns nested bus values into plain QVariant maps, lists and scalars. A variant is unwrapped, an
// object path is kept, and a QDBusArgument is walked by its current type; unknown or too-deep
// values give an invalid QVariant. For example, a{sv} holding "uris" as an array of strings
// becomes a QVariantMap whose "uris" is a QVariantList of QStrings.
QVariant duzlestir(const QVariant& deger, int derinlik) {
  if (derinlik > kEnDerin) return {};
  const int tur = deger.userType();
  if (tur == qMetaTypeId<QDBusVariant>())
    return duzlestir(deger.value<QDBusVariant>().variant(), derinlik + 1);
  if (tur == qMetaTypeId<QDBusObjectPath>()) return deger;
  if (tur != qMetaTypeId<QDBusArgument>()) return deger;
  const auto a = deger.value<QDBusArgument>();
  switch (a.currentType()) {
    case QDBusArgument::BasicType:
    case QDBusArgument::VariantType:
      // A basic or variant value is read and then flattened again, since it may itself wrap a
      // container.
      return duzlestir(a.asVariant(), derinlik + 1);
    case QDBusArgument::MapType: {
      QVariantMap m;
      bool gecerli = true;
      a.beginMap();
      while (!a.atEnd()) {
        a.beginMapEntry();
        const QVariant anahtar = a.asVariant();
        const QVariant d = duzlestir(a.asVariant(), derinlik + 1);
        a.endMapEntry();
        // A key that is not a string rejects the whole map, but reading goes on to the end so the
        // begin and end calls stay paired.
        if (anahtar.userType() != QMetaType::QString) gecerli = false;
        m.insert(anahtar.toString(), d);
      }
      a.endMap();
      return gecerli ? QVariant(m) : QVariant();
    }
    case QDBusArgument::ArrayType: {
      QVariantList l;
      a.beginArray();
      while (!a.atEnd()) l << duzlestir(a.asVariant(), derinlik + 1);
      a.endArray();
      return l;
    }
    case QDBusArgument::StructureType: {
      QVariantList l;
      a.beginStructure();
      while (!a.atEnd()) l << duzlestir(a.asVariant(), derinlik + 1);
      a.endStructure();
      return l;
    }
    case QDBusArgument::MapEntryType:
    case QDBusArgument::UnknownType:
      break;
  }
  return {};
}

std::optional<Yanit> yanitOku(const QVariantList& argumanlar) {
  // A Response carries a uint result code and a map of results; any other shape is rejected.
  if (argumanlar.size() != 2 || argumanlar[0].userType() != QMetaType::UInt) return std::nullopt;
  const QVariant sonuclar = duzlestir(argumanlar[1]);
  if (sonuclar.userType() != QMetaType::QVariantMap) return std::nullopt;
  return Yanit{argumanlar[0].toUInt(), sonuclar.toMap()};
}

std::optional<QString> oturumOku(const QVariantMap& sonuclar) {
  const QVariant v = duzlestir(sonuclar.value(QStringLiteral("session_handle")));
  if (v.userType() == qMetaTypeId<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
  // Portals before 1.17 send the handle as a string.
  if (v.userType() == QMetaType::QString && v.toString().startsWith(u'/')) return v.toString();
  return std::nullopt;
}

std::optional<QString> tetikOku(const QVariantMap& sonuclar, const QString& id) {
  const QVariant liste = duzlestir(sonuclar.value(QStringLiteral("shortcuts")));
  if (liste.userType() != QMetaType::QVariantList) return std::nullopt;
  std::optional<QString> bulunan;
  for (const QVariant& o : liste.toList()) {
    if (o.userType() != QMetaType::QVariantList) return std::nullopt;
    const QVariantList yapi = o.toList();
    if (yapi.size() != 2 || yapi[0].userType() != QMetaType::QString ||
        yapi[1].userType() != QMetaType::QVariantMap)
      return std::nullopt;
    // Only the first entry with the wanted id is used; later ones are still checked for shape.
    if (yapi[0].toString() != id || bulunan) continue;
    const QVariant t = yapi[1].toMap().value(QStringLiteral("trigger_description"));
    // A missing trigger_description gives an empty text rather than a failure; a present one must
    // be a string and is trimmed.
    if (t.isValid() && t.userType() != QMetaType::QString) return std::nullopt;
    bulunan = t.toString().trimmed();
  }
  return bulunan;
}

std::optional<Tetikleme> tetiklemeOku(const QVariantList& argumanlar) {
  // Activated and Deactivated carry the session path, the shortcut id, a 64-bit timestamp and an
  // options map, which is not read.
  if (argumanlar.size() != 4) return std::nullopt;
  const QVariant oturum = duzlestir(argumanlar[0]);
  if (oturum.userType() != qMetaTypeId<QDBusObjectPath>()) return std::nullopt;
  if (argumanlar[1].userType() != QMetaType::QString) return std::nullopt;
  if (argumanlar[2].userType() != QMetaType::ULongLong) return std::nullopt;
  return Tetikleme{oturum.value<QDBusObjectPath>().path(), argumanlar[1].toString(),
                   argumanlar[2].toULongLong()};
}

}  // namespace portal

GenelKisayol::GenelKisayol(QObject* ebeveyn, Zaman* zaman) : QObject(ebeveyn) {
  qDBusRegisterMetaType<PortalKisayolu>();
  qDBusRegisterMetaType<QList<PortalKisayolu>>();
  // A caller may pass its own Zaman for the timers; otherwise the system clock is used.
  Zaman& z = zaman ? *zaman : Zaman::sistem();
  _yanitSayaci = z.sayacYap(this);
  connect(_yanitSayaci, &Sayac::doldu, this, &GenelKisayol::_yanitGelmedi);
  _yenidenSayaci = z.sayacYap(this);
  // The retry timer calls baslat directly, which starts the whole chain again.
  connect(_yenidenSayaci, &Sayac::doldu, this, &GenelKisayol::baslat);
  auto bus = QDBusConnection::sessionBus();
  for (const char* ad : {"Activated", "Deactivated"})
    bus.connect(kServis, kYol, kArayuz, QString::fromLatin1(ad), this,
                SLOT(_tetiklendi(QDBusMessage)));
  auto* izleyici =
      new QDBusServiceWatcher(kServis, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(izleyici, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString& eski, const QString& yeni) {
            _sahipDegisti(eski, yeni);
          });
}

void GenelKisayol::_sahipDegisti(const QString& eski, const QString& yeni) {
  // A portal started by our own first call (bus activation) answers that call itself.
  if (eski.isEmpty() && _adim != Adim::Yok) return;
  // An empty new owner means the portal has gone away.
  if (yeni.isEmpty()) {
    qCInfo(lcMasaustu).noquote() << QStringLiteral(
        "Masaüstü portalı kapandı: dikte kısayolu portal dönünce yeniden bağlanacak");
    _sifirla();
    _yok(QStringLiteral("portal kapandı"));
    return;
  }
  qCInfo(lcMasaustu).noquote() << QStringLiteral(
      "Masaüstü portalı yeniden başladı: dikte kısayolu için yeni oturum açılıyor");
  _sifirla();
  // Denetleniyor is shown while a new session is set up after the restart.
  _durum = Durum::Denetleniyor;
  _tetik.clear();
  emit degisti();
  baslat();
}

void GenelKisayol::_sifirla() {
  // The bump makes the reply handlers of calls already in flight drop their result.
  ++_nesil;
  _adim = Adim::Yok;
  _istekYolunuDinle(QString());
  _oturum.clear();
  _yanitSayaci->durdur();
  _yenidenSayaci->durdur();
}

void GenelKisayol::_yanitGelmedi() {
  // The timer may fire after the step has already ended; then it has nothing to do.
  if (_adim == Adim::Yok) return;
  qCWarning(lcMasaustu).noquote()
      << QStringLiteral("Genel kısayol: portal %1 saniyede yanıt vermedi; %2 saniye sonra "
                        "yeniden denenecek")
             .arg(kYanitSuresi.count() / 1000)
             .arg(kYenidenDeneme.count() / 1000);
  _sifirla();
  _durum = Durum::Yanitsiz;
  _tetik.clear();
  emit degisti();
  // The state stays Yanitsiz until the retry, after kYenidenDeneme, calls baslat.
  _yenidenSayaci->baslat(kYenidenDeneme);
}

GenelKisayol& GenelKisayol::ornek() {
  // Created once on first use, owned by the application object, and started at once; a
  // function-local static is initialised only once even across threads.
  static GenelKisayol* tek = [] {
    auto* k = new GenelKisayol(qApp);
    k->baslat();
    return k;
  }();
  return *tek;
}

void GenelKisayol::baslat() {
  // Only one setup runs at a time, and a bound shortcut is not set up again until _sifirla or _yok
  // changes the state.
  if (_adim != Adim::Yok || _durum == Durum::Hazir) return;
  auto bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    _yok(QStringLiteral("oturum veri yolu yok"));
    return;
  }
  _yenidenSayaci->durdur();
  _adim = Adim::Oturum;
  // Properties.Get for the interface's "version"; an error here means nothing offers
  // GlobalShortcuts.
  auto m = QDBusMessage::createMethodCall(
      kServis, kYol, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  m << kArayuz << QStringLiteral("version");
  auto* w = new QDBusPendingCallWatcher(bus.asyncCall(m, 5000), this);
  connect(w, &QDBusPendingCallWatcher::finished, this,
          [this, nesil = _nesil](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            if (nesil == _nesil) _surumGeldi(w->reply());
          });
}

void GenelKisayol::_surumGeldi(const QDBusMessage& yanit) {
  if (yanit.type() == QDBusMessage::ErrorMessage) {
    _yok(yanit.errorMessage());
    return;
  }
  const auto a = yanit.arguments();
  const QVariant surum = a.size() == 1 ? portal::duzlestir(a[0]) : QVariant();
  // The version must be an unsigned integer of at least 1; anything else counts as no portal.
  if (surum.userType() != QMetaType::UInt || surum.toUInt() < 1) {
    _yok(QStringLiteral("sürüm okunamadı"));
    return;
  }
  const QString belirtec = QStringLiteral("nirvel_%1").arg(rastgeleOnaltilik(8));
  const QVariantMap secenekler{{QStringLiteral("handle_token"), belirtec},
                               {QStringLiteral("session_handle_token"), belirtec}};
  _iste(Adim::Oturum, QStringLiteral("CreateSession"), {secenekler}, belirtec);
}

void GenelKisayol::_iste(Adim adim, const QString& yontem, const QVariantList& argumanlar,
                         const QString& belirtec) {
  _adim = adim;
  auto bus = QDBusConnection::sessionBus();
  // The Response may come before the call returns: listen on the path the portal will use.
  QString gonderen = bus.baseService().mid(1);
  gonderen.replace(u'.', u'_');
  _istekYolunuDinle(kYol + QStringLiteral("/request/") + gonderen + u'/' + belirtec);
  auto m = QDBusMessage::createMethodCall(kServis, kYol, kArayuz, yontem);
  m.setArguments(argumanlar);
  // The Response may wait for the user; a portal that never sends it is said in the row.
  _yanitSayaci->baslat(kYanitSuresi);
  // The 5 s timeout covers only the method's reply; the Response is timed by _yanitSayaci.
  auto* w = new QDBusPendingCallWatcher(bus.asyncCall(m, 5000), this);
  connect(w, &QDBusPendingCallWatcher::finished, this,
          [this, nesil = _nesil](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            if (nesil == _nesil) _istekYoluGeldi(w->reply());
          });
}

void portal::istegiDinle(QObject* hedef, const char* yuva, QString& mevcut, const QString& yeni) {
  // An unchanged path does nothing. Otherwise the old subscription is dropped before the new one
  // is made; an empty path just stops listening.
  if (yeni == mevcut) return;
  auto bus = QDBusConnection::sessionBus();
  if (!mevcut.isEmpty())
    bus.disconnect(kServis, mevcut, kIstek, QStringLiteral("Response"), hedef, yuva);
  mevcut = yeni;
  if (!yeni.isEmpty()) bus.connect(kServis, yeni, kIstek, QStringLiteral("Response"), hedef, yuva);
}

void GenelKisayol::_istekYolunuDinle(const QString& yol) {
  portal::istegiDinle(this, SLOT(_yanitGeldi(QDBusMessage)), _istekYolu, yol);
}

void GenelKisayol::_istekYoluGeldi(const QDBusMessage& yanit) {
  if (yanit.type() == QDBusMessage::ErrorMessage) {
    _yok(yanit.errorMessage());
    return;
  }
  const auto a = yanit.arguments();
  const QVariant yol = a.size() == 1 ? portal::duzlestir(a[0]) : QVariant();
  if (yol.userType() != qMetaTypeId<QDBusObjectPath>()) {
    _yok(QStringLiteral("istek yolu okunamadı"));
    return;
  }
  // The listener moves to the path the portal returned, in case it differs from the predicted one.
  _istekYolunuDinle(yol.value<QDBusObjectPath>().path());
}

void GenelKisayol::_yanitGeldi(const QDBusMessage& mesaj) {
  // A Response on another path, or one arriving when no step is running, is stale.
  if (mesaj.path() != _istekYolu || _adim == Adim::Yok) return;
  const auto yanit = portal::yanitOku(mesaj.arguments());
  if (!yanit) {
    _yok(QStringLiteral("yanıt okunamadı"));
    return;
  }
  // Any result code other than 0, whether a cancel or another failure, leaves the shortcut
  // unbound.
  if (yanit->kod != 0) {
    _yok(QStringLiteral("istek reddedildi (%1)").arg(yanit->kod));
    return;
  }
  if (_adim == Adim::Oturum) {
    const auto oturum = portal::oturumOku(yanit->sonuclar);
    if (!oturum) {
      _yok(QStringLiteral("oturum okunamadı"));
      return;
    }
    _oturum = *oturum;
    const QString belirtec = QStringLiteral("nirvel_%1").arg(rastgeleOnaltilik(8));
    // One shortcut is requested under kKimlik, with a description and a preferred trigger; the
    // portal may assign a different one.
    const QList<PortalKisayolu> kisayollar{
        {QString::fromLatin1(kKimlik),
         {{QStringLiteral("description"), QStringLiteral("Dikte")},
          {QStringLiteral("preferred_trigger"), QStringLiteral("CTRL+ALT+space")}}}};
    // BindShortcuts takes the session path, the shortcut list, a parent window (empty here) and
    // options holding the request token.
    _iste(Adim::Baglama, QStringLiteral("BindShortcuts"),
          {QVariant::fromValue(QDBusObjectPath(_oturum)), QVariant::fromValue(kisayollar),
           QString(), QVariantMap{{QStringLiteral("handle_token"), belirtec}}},
          belirtec);
    return;
  }
  const auto tetik = portal::tetikOku(yanit->sonuclar, QString::fromLatin1(kKimlik));
  if (!tetik) {
    _yok(QStringLiteral("kısayol listesi okunamadı"));
    return;
  }
  // The chain is finished: no step, no timer, no request listener, and the trigger the portal
  // reports.
  _adim = Adim::Yok;
  _yanitSayaci->durdur();
  _istekYolunuDinle(QString());
  _tetik = *tetik;
  _durum = Durum::Hazir;
  qCInfo(lcMasaustu).noquote() << QStringLiteral("Genel kısayol bağlandı: ") + _tetik;
  emit degisti();
}

void GenelKisayol::_tetiklendi(const QDBusMessage& mesaj) {
  // Presses are reported only while the shortcut is bound.
  if (_durum != Durum::Hazir) return;
  const auto t = portal::tetiklemeOku(mesaj.arguments());
  // Signals for other sessions or other ids are ignored.
  if (!t || t->oturum != _oturum || t->id != QLatin1String(kKimlik)) return;
  // Activated is a press and Deactivated a release; both pass on the portal's timestamp.
  if (mesaj.member() == QLatin1String("Activated"))
    emit basildi(t->zaman);
  else
    emit birakildi(t->zaman);
}

// No retry is scheduled here; with _adim back at Yok, a later change of the portal's owner starts
// a new setup.
void GenelKisayol::_yok(const QString& neden) {
  qCInfo(lcMasaustu).noquote() << QStringLiteral("Genel kısayol yok: ") + neden;
  _yanitSayaci->durdur();
  _adim = Adim::Yok;
  _istekYolunuDinle(QString());
  _durum = Durum::Yok;
  _tetik.clear();
  emit degisti();
}
