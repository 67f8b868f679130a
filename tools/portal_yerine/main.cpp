// nirvel-portal-yerine: org.freedesktop.portal.Desktop at /org/freedesktop/portal/desktop on the
// session bus, one stand-in for the three portal interfaces the app uses, with introspection:
//
// - GlobalShortcuts version 1 as xdg-desktop-portal 1.16 serves it: CreateSession,
//   BindShortcuts and ListShortcuts answer a Request object path, then a Request::Response
//   signal (session_handle as a string); Activated and Deactivated go to the session's owner.
// - Settings (version 2, or 1 with --surum 1: no ReadOne, Read's answer wrapped in two variants)
//   with the one setting "org.freedesktop.appearance" "color-scheme", and SettingChanged.
// - FileChooser's SaveFile and OpenFile: a Request path, then a Response with "uris" as told
//   below.
//
//   nirvel-portal-yerine [--ad BUS_NAME] [--surum 1|2] [--renk 0|1|2]
//
// Prints "HAZIR" once it owns the name. Control lines on standard input:
//   etkin ID ZAMAN | pasif ID ZAMAN   the shortcut ID went down / up (timestamp in ms)
//   tetik METIN                       the trigger_description given from now on
//   surumsuz                          no GlobalShortcuts interface (a portal without a backend)
//   bozuk KIP                         the next reply is malformed: oturum-turu, yanit-turu,
//                                     red, cagri-hatasi, yol-turu; kisayol-turu and kisayol-yok
//                                     break the next BindShortcuts' list
//   renk N | renk-int N | renk-metin X   color-scheme becomes the uint32 / int32 / string, and
//                                     SettingChanged goes out; answered "tamam"
//   baska                             SettingChanged for another key; answered "tamam"
//   kaydet URI                        SaveFile answers 0 with "uris" [URI] (the default: a
//                                     file of that name in the offered folder)
//   kaydet-vazgec | kaydet-hata       SaveFile answers 1 (cancelled) / 2 (failed)
//                                     (each kaydet command is answered "tamam" and itself)
//   ac URI...                         OpenFile answers 0 with "uris" [URI...] (the default:
//                                     cancelled)
//   ac-vazgec | ac-hata               OpenFile answers 1 (cancelled) / 2 (failed)
//                                     (each ac command is answered "tamam" and itself)
// Output lines: "OTURUM PATH", "BAGLANDI ID|DESCRIPTION|PREFERRED_TRIGGER",
// "KAYDET TITLE|CURRENT_NAME|CURRENT_FOLDER", "AC TITLE|PARENT_WINDOW|MULTIPLE|ACCEPT_LABEL".
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <cstdio>

// One shortcut in the D-Bus shape (sa{sv}): its id and its options map. main registers it and
// QList<Kisayol> with QtDBus, so a(sa{sv}) lists can be cast from QDBusArgument and packed back
// into a reply.
struct Kisayol {
  QString id;
  QVariantMap secenekler;
};
Q_DECLARE_METATYPE(Kisayol)

QDBusArgument& operator<<(QDBusArgument& a, const Kisayol& k) {
  a.beginStructure();
  a << k.id << k.secenekler;
  a.endStructure();
  return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, Kisayol& k) {
  a.beginStructure();
  a >> k.id >> k.secenekler;
  a.endStructure();
  return a;
}

namespace {

// Every method is served on this one path. Request and session objects are paths below it, so main
// registers it with SubPath to route them to handleMessage.
const QString kKok = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kArayuz = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kAyarlar = QStringLiteral("org.freedesktop.portal.Settings");
const QString kDosya = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString kGorunum = QStringLiteral("org.freedesktop.appearance");
const QString kRenk = QStringLiteral("color-scheme");
const QString kIstek = QStringLiteral("org.freedesktop.portal.Request");
const QString kOturum = QStringLiteral("org.freedesktop.portal.Session");

// Flushes after each line so that a process reading the pipe sees each line at once. Piped stdio
// output would otherwise sit in a block buffer.
void yaz(const QString& satir) {
  std::fputs(qPrintable(satir + u'\n'), stdout);
  std::fflush(stdout);
}

// Drops the first character of the sender's unique name and turns dots into underscores. For
// example, ":1.42" becomes "1_42", which is then used as one element of request and session paths.
QString gonderenParcasi(const QString& gonderen) {
  QString s = gonderen.mid(1);
  s.replace(u'.', u'_');
  return s;
}

// A single virtual object that answers every message under kKok. The public fields are set by
// main's control lines and take effect at the next incoming call.
class Portal : public QDBusVirtualObject {
 public:
  // Put into every listed shortcut as trigger_description. It is read when the list is built, so a
  // later "tetik" changes only later answers.
  QString tetik = QStringLiteral("Ctrl+Alt+Space");
  // When true, introspection, the version property and handleMessage all act as if GlobalShortcuts
  // did not exist.
  bool surumsuz = false;
  // A one-shot fault mode, taken by the next CreateSession, BindShortcuts or ListShortcuts.
  // "yol-turu" in it is also taken by a file chooser call's reply.
  QString bozuk;
  // The Settings version reported by the version property. Below 2 it refuses ReadOne and
  // double-wraps Read's answer.
  uint ayarSurumu = 2;
  // Held as a QVariant so the D-Bus type of color-scheme (u, i or s) follows the last "renk"
  // command.
  QVariant renk = QVariant::fromValue(0u);
  // SaveFile's next answer: "" a file in the offered folder, else a URI, "vazgec" or "hata".
  QString kayit;
  // OpenFile's next answer: the URIs, or empty for "cancelled"; `acmaKodu` 2 for "failed".
  QStringList acilacak;
  // Only consulted when acilacak is empty, and reset to 1 after each OpenFile.
  uint acmaKodu = 1;

  // SettingChanged built by hand: an adaptor cannot relay a QDBusVariant argument.
  void ayarDegisti(const QString& anahtar, const QVariant& deger, const QDBusConnection& c) {
    // Only color-scheme is stored. Another key, such as "accent-color" from "baska", is announced
    // but Read and ReadAll still know just color-scheme.
    if (anahtar == kRenk) renk = deger;
    // No destination is set, so the signal goes to every listener on the root path, unlike
    // Activated and Response.
    auto s = QDBusMessage::createSignal(kKok, kAyarlar, QStringLiteral("SettingChanged"));
    s << kGorunum << anahtar << QVariant::fromValue(QDBusVariant(deger));
    QDBusConnection(c).send(s);
  }

  // Request and session subpaths get no XML. The GlobalShortcuts block is empty while surumsuz is
  // set. ReadOne is always listed; _ayarOku refuses it below version 2.
  QString introspect(const QString& yol) const override {
    if (yol != kKok) return {};
    return _kisayolArayuzu() + QStringLiteral(
        "<interface name=\"org.freedesktop.portal.Settings\">"
        "<method name=\"ReadAll\"><arg type=\"as\" direction=\"in\"/>"
        "<arg type=\"a{sa{sv}}\" direction=\"out\"/></method>"
        "<method name=\"Read\"><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
        "<method name=\"ReadOne\"><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
        "<signal name=\"SettingChanged\"><arg type=\"s\"/><arg type=\"s\"/>"
        "<arg type=\"v\"/></signal>"
        "<property name=\"version\" type=\"u\" access=\"read\"/>"
        "</interface>"
        "<interface name=\"org.freedesktop.portal.FileChooser\">"
        "<method name=\"OpenFile\"><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/>"
        "<arg type=\"o\" direction=\"out\"/></method>"
        "<method name=\"SaveFile\"><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/>"
        "<arg type=\"o\" direction=\"out\"/></method>"
        "<property name=\"version\" type=\"u\" access=\"read\"/>"
        "</interface>");
  }

 private:
  // Empty while surumsuz is set, which matches handleMessage and _ozellik, both of which also
  // refuse this interface then.
  QString _kisayolArayuzu() const {
    if (surumsuz) return {};
    return QStringLiteral(
        "<interface name=\"org.freedesktop.portal.GlobalShortcuts\">"
        "<method name=\"CreateSession\"><arg type=\"a{sv}\" direction=\"in\"/>"
        "<arg type=\"o\" direction=\"out\"/></method>"
        "<method name=\"BindShortcuts\"><arg type=\"o\" direction=\"in\"/>"
        "<arg type=\"a(sa{sv})\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"a{sv}\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
        "<method name=\"ListShortcuts\"><arg type=\"o\" direction=\"in\"/>"
        "<arg type=\"a{sv}\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
        "<signal name=\"Activated\"><arg type=\"o\"/><arg type=\"s\"/><arg type=\"t\"/>"
        "<arg type=\"a{sv}\"/></signal>"
        "<signal name=\"Deactivated\"><arg type=\"o\"/><arg type=\"s\"/><arg type=\"t\"/>"
        "<arg type=\"a{sv}\"/></signal>"
        "<signal name=\"ShortcutsChanged\"><arg type=\"o\"/><arg type=\"a(sa{sv})\"/></signal>"
        "<property name=\"version\" type=\"u\" access=\"read\"/>"
        "</interface>");
  }

 public:
  // Properties calls are handled on any path. Session.Close is also accepted on any path: it drops
  // that path's record, if there is one, and always replies. Returning false leaves the message
  // unhandled for QtDBus.
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
    const QString arayuz = m.interface();
    const QString ad = m.member();
    if (arayuz == QLatin1String("org.freedesktop.DBus.Properties")) return _ozellik(m, c);
    if (arayuz == kOturum && ad == QLatin1String("Close")) {
      _oturumlar.remove(m.path());
      c.send(m.createReply());
      return true;
    }
    // Settings and FileChooser stay reachable while surumsuz is set; only GlobalShortcuts is
    // withheld.
    if (m.path() == kKok && arayuz == kAyarlar) return _ayarOku(m, c);
    if (m.path() == kKok && arayuz == kDosya && ad == QLatin1String("SaveFile"))
      return _kaydet(m, c);
    if (m.path() == kKok && arayuz == kDosya && ad == QLatin1String("OpenFile"))
      return _ac(m, c);
    // GlobalShortcuts is answered only on the root path and only while surumsuz is false.
    if (m.path() != kKok || arayuz != kArayuz || surumsuz) return false;
    if (ad == QLatin1String("CreateSession")) return _oturumAc(m, c);
    if (ad == QLatin1String("BindShortcuts") || ad == QLatin1String("ListShortcuts"))
      return _bagla(m, c, ad == QLatin1String("BindShortcuts"));
    return false;
  }

  // Sends the signal to the owner of each session that has bound this id, with the session path as
  // its first argument. If no session has the id, nothing is sent. The options map is always
  // empty.
  void tetikle(const QString& ad, const QString& id, quint64 zaman, const QDBusConnection& c) {
    for (auto it = _oturumlar.cbegin(); it != _oturumlar.cend(); ++it) {
      if (!it->contains(id)) continue;
      auto s = QDBusMessage::createTargetedSignal(it->value(QStringLiteral(":sahip")), kKok,
                                                  kArayuz, ad);
      s << QVariant::fromValue(QDBusObjectPath(it.key())) << id << zaman << QVariantMap{};
      c.send(s);
    }
  }

 private:
  // Per session path: the bound shortcut ids with their descriptions (and ":sahip", the owner).
  QHash<QString, QHash<QString, QString>> _oturumlar;

  // Only the "version" property exists: 1 for GlobalShortcuts (0 while surumsuz), ayarSurumu for
  // Settings and 3 for FileChooser. A version of 0, for example from "--surum 0" or a non-number,
  // makes the interface answer UnknownProperty. Set and every unknown name get that error too.
  bool _ozellik(const QDBusMessage& m, const QDBusConnection& c) {
    const auto a = m.arguments();
    const QString hangi = a.isEmpty() ? QString() : a[0].toString();
    uint surum = 0;
    if (hangi == kArayuz && !surumsuz) surum = 1;
    if (hangi == kAyarlar) surum = ayarSurumu;
    if (hangi == kDosya) surum = 3;
    // Get needs exactly two arguments, (interface, "version").
    if (m.member() == QLatin1String("Get") && surum && a.size() == 2 &&
        a[1].toString() == QLatin1String("version")) {
      c.send(m.createReply(QVariant::fromValue(QDBusVariant(surum))));
      return true;
    }
    if (m.member() == QLatin1String("GetAll") && surum) {
      c.send(m.createReply(QVariantMap{{QStringLiteral("version"), surum}}));
      return true;
    }
    c.send(m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                              QStringLiteral("No such interface or property")));
    return true;
  }

  // a{sv} arguments arrive as a QDBusArgument inside the QVariant and must be demarshalled with
  // qdbus_cast.
  static QVariantMap secenekler(const QVariant& v) {
    return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
  }

  // Builds kKok/request/SENDER/TOKEN, using "t" when handle_token is absent. For example, sender
  // ":1.42" with token "abc" gives /org/freedesktop/portal/desktop/request/1_42/abc.
  QString _istekYolu(const QDBusMessage& m, const QVariantMap& secenek) {
    return kKok + QStringLiteral("/request/") + gonderenParcasi(m.service()) + u'/' +
           secenek.value(QStringLiteral("handle_token"), QStringLiteral("t")).toString();
  }

  // Replies with the Request path, then queues the Response for the next event-loop pass. The
  // Response is aimed at the caller, on the request path.
  void _yanitla(const QDBusMessage& m, const QDBusConnection& c, const QString& istek, uint kod,
                const QVariantMap& sonuclar) {
    // The path goes back as a plain string (type s, not o). This consumes the mode and returns
    // before the timer, so no Response is ever sent for this call.
    if (bozuk == QLatin1String("yol-turu")) {
      bozuk.clear();
      c.send(m.createReply(istek));
      return;
    }
    c.send(m.createReply(QVariant::fromValue(QDBusObjectPath(istek))));
    // The Response follows the reply, as the portal's does once the user has answered.
    QTimer::singleShot(0,
                       [c, gonderen = m.service(), istek, kod, sonuclar, this, kip = _sonrakiKip] {
                         auto s = QDBusMessage::createTargetedSignal(gonderen, istek, kIstek,
                                                                     QStringLiteral("Response"));
                         if (kip == QLatin1String("yanit-turu"))
                           s << QStringLiteral("0") << sonuclar;
                         else
                           s << (kip == QLatin1String("red") ? 1u : kod) << sonuclar;
                         QDBusConnection(c).send(s);
                       });
  }

  // CreateSession takes any pending fault except the kisayol-* ones. Those are left in bozuk, and
  // _sonrakiKip is then empty.
  bool _oturumAc(const QDBusMessage& m, const QDBusConnection& c) {
    // The shortcut list's faults wait for BindShortcuts.
    _sonrakiKip =
        bozuk.startsWith(QLatin1String("kisayol-")) ? QString() : std::exchange(bozuk, QString());
    // The call fails with a D-Bus error: no session is recorded, nothing is printed and there is
    // no Request.
    if (_sonrakiKip == QLatin1String("cagri-hatasi")) {
      c.send(m.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                QStringLiteral("Oturum açılamadı")));
      return true;
    }
    const QVariantMap secenek = secenekler(m.arguments().value(0));
    // kKok/session/SENDER/TOKEN, with "s" when session_handle_token is absent. Reusing a path
    // keeps the shortcuts already bound there and only resets the owner.
    const QString oturum =
        kKok + QStringLiteral("/session/") + gonderenParcasi(m.service()) + u'/' +
        secenek.value(QStringLiteral("session_handle_token"), QStringLiteral("s")).toString();
    _oturumlar[oturum].insert(QStringLiteral(":sahip"), m.service());
    yaz(QStringLiteral("OTURUM ") + oturum);
    QVariantMap sonuc{{QStringLiteral("session_handle"), oturum}};
    // The session is still recorded and printed; only the Response carries session_handle as uint
    // 5 in place of the path string.
    if (_sonrakiKip == QLatin1String("oturum-turu"))
      sonuc = {{QStringLiteral("session_handle"), uint(5)}};
    // bozuk was cleared by the exchange above, but _yanitla checks bozuk and not _sonrakiKip, so
    // "yol-turu" is put back for it to find.
    if (_sonrakiKip == QLatin1String("yol-turu")) bozuk = _sonrakiKip;
    _yanitla(m, c, _istekYolu(m, secenek), 0, sonuc);
    return true;
  }

  // Takes any pending fault, even an unknown session's. "cagri-hatasi" and "oturum-turu" are
  // consumed here with no effect.
  bool _bagla(const QDBusMessage& m, const QDBusConnection& c, bool bagla) {
    _sonrakiKip = std::exchange(bozuk, QString());
    const auto a = m.arguments();
    const QString oturum = a.value(0).value<QDBusObjectPath>().path();
    // An unknown session path gets a NotFound error and no Request.
    if (!_oturumlar.contains(oturum)) {
      c.send(m.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                QStringLiteral("Oturum yok")));
      return true;
    }
    auto& kayit = _oturumlar[oturum];
    if (bagla) {
      // New ids are added and known ids get their new description, so earlier bindings stay. With
      // an id repeated in one call, the last description wins, and every entry is printed.
      const auto istenen = qdbus_cast<QList<Kisayol>>(a.value(1).value<QDBusArgument>());
      for (const Kisayol& k : istenen) {
        kayit.insert(k.id, k.secenekler.value(QStringLiteral("description")).toString());
        yaz(QStringLiteral("BAGLANDI %1|%2|%3")
                .arg(k.id, k.secenekler.value(QStringLiteral("description")).toString(),
                     k.secenekler.value(QStringLiteral("preferred_trigger")).toString()));
      }
    }
    // Built from the whole session record minus the ":sahip" owner entry. ListShortcuts and
    // BindShortcuts therefore both return everything bound so far, in QHash order.
    QList<Kisayol> liste;
    for (auto it = kayit.cbegin(); it != kayit.cend(); ++it)
      if (!it.key().startsWith(u':'))
        liste << Kisayol{it.key(),
                         {{QStringLiteral("description"), it.value()},
                          {QStringLiteral("trigger_description"), tetik}}};
    QVariantMap sonuc{{QStringLiteral("shortcuts"), QVariant::fromValue(liste)}};
    if (_sonrakiKip == QLatin1String("kisayol-turu"))
      sonuc = {{QStringLiteral("shortcuts"), QStringLiteral("dikte")}};
    else if (_sonrakiKip == QLatin1String("kisayol-yok"))
      sonuc = {{QStringLiteral("shortcuts"), QVariant::fromValue(QList<Kisayol>{})}};
    if (_sonrakiKip == QLatin1String("yol-turu")) bozuk = _sonrakiKip;
    // The request options are argument 3 of BindShortcuts (session, shortcuts, parent window,
    // options) and argument 1 of ListShortcuts.
    _yanitla(m, c, _istekYolu(m, secenekler(a.value(bagla ? 3 : 1))), 0, sonuc);
    return true;
  }

  // Serves the single color-scheme setting. An unknown member returns false.
  bool _ayarOku(const QDBusMessage& m, const QDBusConnection& c) {
    const auto a = m.arguments();
    const QString ad = m.member();
    const auto hata = [&](const char* tur, const QString& metin) {
      c.send(m.createErrorReply(QString::fromLatin1(tur), metin));
      return true;
    };
    // An empty namespace list means all of them. A pattern ending in '*' matches by prefix:
    // "org.freedesktop.*" chops to "org.freedesktop.", which begins kGorunum, so it is included.
    // With no match the reply is an empty a{sa{sv}}.
    if (ad == QLatin1String("ReadAll")) {
      QMap<QString, QVariantMap> hepsi;
      const QStringList adlar = a.value(0).toStringList();
      bool ver = adlar.isEmpty();
      for (const QString& n : adlar)
        ver = ver || n == kGorunum ||
              (n.endsWith(QLatin1Char('*')) && kGorunum.startsWith(n.chopped(1)));
      if (ver) hepsi[kGorunum][kRenk] = renk;
      c.send(m.createReply(QVariant::fromValue(hepsi)));
      return true;
    }
    if (ad == QLatin1String("ReadOne") && ayarSurumu < 2)
      return hata("org.freedesktop.DBus.Error.UnknownMethod", QStringLiteral("No such method"));
    if (ad != QLatin1String("Read") && ad != QLatin1String("ReadOne")) return false;
    // Only the exact namespace and key pair is known; any other pair or argument count gets
    // NotFound.
    if (a.size() != 2 || a[0].toString() != kGorunum || a[1].toString() != kRenk)
      return hata("org.freedesktop.portal.Error.NotFound",
                  QStringLiteral("Requested setting not found"));
    // Before version 2, Read's answer came wrapped in two variants.
    const QVariant deger = ad == QLatin1String("Read") && ayarSurumu < 2
                               ? QVariant::fromValue(QDBusVariant(renk))
                               : renk;
    c.send(m.createReply(QVariant::fromValue(QDBusVariant(deger))));
    return true;
  }

  // SaveFile's arguments are parent window, title and options. current_folder is a byte array that
  // may end in one NUL, which is chopped before printing and before building the path.
  bool _kaydet(const QDBusMessage& m, const QDBusConnection& c) {
    const auto a = m.arguments();
    const QVariantMap secenek = secenekler(a.value(2));
    QByteArray klasor = secenek.value(QStringLiteral("current_folder")).toByteArray();
    if (klasor.endsWith('\0')) klasor.chop(1);
    const QString ad = secenek.value(QStringLiteral("current_name")).toString();
    yaz(QStringLiteral("KAYDET %1|%2|%3")
            .arg(a.value(1).toString(), ad, QString::fromLocal8Bit(klasor)));
    // The answer is taken, so each kaydet command serves one dialog and later ones fall back to
    // the default.
    const QString cevap = std::exchange(kayit, QString());
    uint kod = 0;
    QVariantMap sonuc;
    if (cevap == QLatin1String("vazgec"))
      kod = 1;
    else if (cevap == QLatin1String("hata"))
      kod = 2;
    else
      sonuc.insert(QStringLiteral("uris"),
                   QStringList{cevap.isEmpty() ? QUrl::fromLocalFile(QString::fromLocal8Bit(klasor) +
                                                                     u'/' + ad)
                                                     .toString()
                                               : cevap});
    // A GlobalShortcuts fault left in _sonrakiKip must not alter this Response. A "yol-turu" still
    // pending in bozuk is consumed by this reply instead.
    _sonrakiKip.clear();
    _yanitla(m, c, _istekYolu(m, secenek), kod, sonuc);
    return true;
  }

  bool _ac(const QDBusMessage& m, const QDBusConnection& c) {
    const auto a = m.arguments();
    const QVariantMap secenek = secenekler(a.value(2));
    // The title is argument 1 and the parent window argument 0. "multiple" prints as "coklu" or
    // "tek".
    yaz(QStringLiteral("AC %1|%2|%3|%4")
            .arg(a.value(1).toString(), a.value(0).toString(),
                 secenek.value(QStringLiteral("multiple")).toBool() ? QStringLiteral("coklu")
                                                                    : QStringLiteral("tek"),
                 secenek.value(QStringLiteral("accept_label")).toString()));
    // With URIs the code is 0 and acmaKodu stays as set. Without them, the stored code (1 unless
    // "ac-hata") is used and reset to 1.
    const QStringList uriler = std::exchange(acilacak, QStringList());
    const uint kod = uriler.isEmpty() ? std::exchange(acmaKodu, 1u) : 0u;
    QVariantMap sonuc;
    if (kod == 0) sonuc.insert(QStringLiteral("uris"), uriler);
    _sonrakiKip.clear();
    _yanitla(m, c, _istekYolu(m, secenek), kod, sonuc);
    return true;
  }

  // The fault mode for the request being answered. It is set by _oturumAc and _bagla, cleared by
  // the file chooser methods and copied by _yanitla when it queues the Response.
  QString _sonrakiKip;
};

}  // namespace

// The meta types must be registered before the first message is marshalled.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qDBusRegisterMetaType<Kisayol>();
  qDBusRegisterMetaType<QList<Kisayol>>();
  qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
  auto bus = QDBusConnection::sessionBus();
  Portal portal;
  QString busAdi = QStringLiteral("org.freedesktop.portal.Desktop");
  const QStringList arg = app.arguments();
  // Options are read in pairs, so a final argument without a value is ignored and an unknown
  // option skips its value.
  for (qsizetype i = 1; i + 1 < arg.size(); i += 2) {
    if (arg[i] == QLatin1String("--ad")) busAdi = arg[i + 1];
    if (arg[i] == QLatin1String("--surum")) portal.ayarSurumu = arg[i + 1].toUInt();
    if (arg[i] == QLatin1String("--renk")) portal.renk = QVariant::fromValue(arg[i + 1].toUInt());
  }
  // SubPath routes request and session subpaths to the same handler. If either registration fails,
  // it exits with status 1 before printing HAZIR.
  if (!bus.registerVirtualObject(kKok, &portal, QDBusConnection::SubPath) ||
      !bus.registerService(busAdi)) {
    std::fputs("portal adı alınamadı\n", stderr);
    return 1;
  }
  QSocketNotifier girdi(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&girdi, &QSocketNotifier::activated, [&] {
    char tampon[4096];
    // A read of 0 (end of input) or an error ends the event loop.
    const ssize_t n = ::read(STDIN_FILENO, tampon, sizeof tampon);
    if (n <= 0) {
      QCoreApplication::quit();
      return;
    }
    // Holds partial input between reads. A line is acted on only once its newline arrives, so a
    // final line without one is never run.
    static QByteArray birikmis;
    birikmis += QByteArray(tampon, int(n));
    int son;
    while ((son = birikmis.indexOf('\n')) >= 0) {
      const QString satir = QString::fromUtf8(birikmis.left(son)).trimmed();
      birikmis.remove(0, son + 1);
      const QStringList p = satir.split(u' ', Qt::SkipEmptyParts);
      if (p.isEmpty()) continue;
      // etkin and pasif need exactly an id and a timestamp; other token counts fall through to the
      // unknown-command message.
      if ((p[0] == QLatin1String("etkin") || p[0] == QLatin1String("pasif")) && p.size() == 3)
        portal.tetikle(p[0] == QLatin1String("etkin") ? QStringLiteral("Activated")
                                                      : QStringLiteral("Deactivated"),
                       p[1], p[2].toULongLong(), bus);
      else if (p[0] == QLatin1String("tetik"))
        portal.tetik = satir.mid(6).trimmed();
      else if (p[0] == QLatin1String("surumsuz"))
        portal.surumsuz = true;
      else if (p[0] == QLatin1String("bozuk") && p.size() == 2)
        portal.bozuk = p[1];
      else if (p[0].startsWith(QLatin1String("renk")) || p[0] == QLatin1String("baska")) {
        const QString deger = satir.section(u' ', 1);
        if (p[0] == QLatin1String("renk"))
          portal.ayarDegisti(kRenk, QVariant::fromValue(deger.toUInt()), bus);
        else if (p[0] == QLatin1String("renk-int"))
          portal.ayarDegisti(kRenk, QVariant::fromValue(deger.toInt()), bus);
        else if (p[0] == QLatin1String("renk-metin"))
          portal.ayarDegisti(kRenk, deger, bus);
        else
          portal.ayarDegisti(QStringLiteral("accent-color"), QStringLiteral("x"), bus);
        yaz(QStringLiteral("tamam"));
      } else if (p[0].startsWith(QLatin1String("kaydet"))) {
        // "kaydet" without exactly one URI leaves the pending answer unchanged, yet is still
        // acknowledged.
        if (p[0] == QLatin1String("kaydet") && p.size() == 2)
          portal.kayit = p[1];
        else if (p[0] == QLatin1String("kaydet-vazgec"))
          portal.kayit = QStringLiteral("vazgec");
        else if (p[0] == QLatin1String("kaydet-hata"))
          portal.kayit = QStringLiteral("hata");
        // Told back, so that a test asks for the dialog only once the answer is set.
        yaz(QStringLiteral("tamam ") + satir);
      } else if (p[0] == QLatin1String("ac") || p[0].startsWith(QLatin1String("ac-"))) {
        // A bare "ac" empties the list, which means cancelled. Every "ac-" form other than
        // "ac-hata" gives code 1.
        portal.acilacak = p[0] == QLatin1String("ac") ? p.mid(1) : QStringList();
        portal.acmaKodu = p[0] == QLatin1String("ac-hata") ? 2 : 1;
        yaz(QStringLiteral("tamam ") + satir);
      } else
        std::fprintf(stderr, "bilinmeyen komut: %s\n", qPrintable(satir));
    }
  });
  // Printed only after the name is owned and input is being watched, so a reader may start calling
  // at once.
  yaz(QStringLiteral("HAZIR"));
  return app.exec();
}
