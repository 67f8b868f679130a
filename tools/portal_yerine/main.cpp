// nirvel-portal-yerine: org.freedesktop.portal.Desktop at /org/freedesktop/portal/desktop on the
// session bus, serving org.freedesktop.portal.GlobalShortcuts version 1 as xdg-desktop-portal
// 1.16 does: CreateSession, BindShortcuts and ListShortcuts answer a Request object path, then a
// Request::Response signal (session_handle as a string); Activated and Deactivated go to the
// session's owner. Prints "HAZIR" once it owns the name.
//
// Control lines on standard input:
//   etkin ID ZAMAN | pasif ID ZAMAN   the shortcut ID went down / up (timestamp in ms)
//   tetik METIN                       the trigger_description given from now on
//   surumsuz                          no GlobalShortcuts interface (a portal without a backend)
//   bozuk KIP                         the next reply is malformed: oturum-turu, yanit-turu,
//                                     red, cagri-hatasi, yol-turu; kisayol-turu and kisayol-yok
//                                     break the next BindShortcuts' list
// Output lines: "OTURUM PATH", "BAGLANDI ID|DESCRIPTION|PREFERRED_TRIGGER".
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
#include <cstdio>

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

const QString kKok = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kArayuz = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kIstek = QStringLiteral("org.freedesktop.portal.Request");
const QString kOturum = QStringLiteral("org.freedesktop.portal.Session");

void yaz(const QString& satir) {
  std::fputs(qPrintable(satir + u'\n'), stdout);
  std::fflush(stdout);
}

QString gonderenParcasi(const QString& gonderen) {
  QString s = gonderen.mid(1);
  s.replace(u'.', u'_');
  return s;
}

class Portal : public QDBusVirtualObject {
 public:
  QString tetik = QStringLiteral("Ctrl+Alt+Space");
  bool surumsuz = false;
  QString bozuk;

  QString introspect(const QString&) const override {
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

  bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
    const QString arayuz = m.interface();
    const QString ad = m.member();
    if (arayuz == QLatin1String("org.freedesktop.DBus.Properties")) return _ozellik(m, c);
    if (arayuz == kOturum && ad == QLatin1String("Close")) {
      _oturumlar.remove(m.path());
      c.send(m.createReply());
      return true;
    }
    if (m.path() != kKok || arayuz != kArayuz || surumsuz) return false;
    if (ad == QLatin1String("CreateSession")) return _oturumAc(m, c);
    if (ad == QLatin1String("BindShortcuts") || ad == QLatin1String("ListShortcuts"))
      return _bagla(m, c, ad == QLatin1String("BindShortcuts"));
    return false;
  }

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

  bool _ozellik(const QDBusMessage& m, const QDBusConnection& c) {
    const auto a = m.arguments();
    const bool bizim = !surumsuz && !a.isEmpty() && a[0].toString() == kArayuz;
    if (m.member() == QLatin1String("Get") && bizim && a.size() == 2 &&
        a[1].toString() == QLatin1String("version")) {
      c.send(m.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
      return true;
    }
    if (m.member() == QLatin1String("GetAll") && bizim) {
      c.send(m.createReply(QVariantMap{{QStringLiteral("version"), uint(1)}}));
      return true;
    }
    c.send(m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                              QStringLiteral("No such interface or property")));
    return true;
  }

  static QVariantMap secenekler(const QVariant& v) {
    return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
  }

  QString _istekYolu(const QDBusMessage& m, const QVariantMap& secenek) {
    return kKok + QStringLiteral("/request/") + gonderenParcasi(m.service()) + u'/' +
           secenek.value(QStringLiteral("handle_token"), QStringLiteral("t")).toString();
  }

  void _yanitla(const QDBusMessage& m, const QDBusConnection& c, const QString& istek, uint kod,
                const QVariantMap& sonuclar) {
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

  bool _oturumAc(const QDBusMessage& m, const QDBusConnection& c) {
    // The shortcut list's faults wait for BindShortcuts.
    _sonrakiKip =
        bozuk.startsWith(QLatin1String("kisayol-")) ? QString() : std::exchange(bozuk, QString());
    if (_sonrakiKip == QLatin1String("cagri-hatasi")) {
      c.send(m.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                QStringLiteral("Oturum açılamadı")));
      return true;
    }
    const QVariantMap secenek = secenekler(m.arguments().value(0));
    const QString oturum =
        kKok + QStringLiteral("/session/") + gonderenParcasi(m.service()) + u'/' +
        secenek.value(QStringLiteral("session_handle_token"), QStringLiteral("s")).toString();
    _oturumlar[oturum].insert(QStringLiteral(":sahip"), m.service());
    yaz(QStringLiteral("OTURUM ") + oturum);
    QVariantMap sonuc{{QStringLiteral("session_handle"), oturum}};
    if (_sonrakiKip == QLatin1String("oturum-turu"))
      sonuc = {{QStringLiteral("session_handle"), uint(5)}};
    if (_sonrakiKip == QLatin1String("yol-turu")) bozuk = _sonrakiKip;
    _yanitla(m, c, _istekYolu(m, secenek), 0, sonuc);
    return true;
  }

  bool _bagla(const QDBusMessage& m, const QDBusConnection& c, bool bagla) {
    _sonrakiKip = std::exchange(bozuk, QString());
    const auto a = m.arguments();
    const QString oturum = a.value(0).value<QDBusObjectPath>().path();
    if (!_oturumlar.contains(oturum)) {
      c.send(m.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                QStringLiteral("Oturum yok")));
      return true;
    }
    auto& kayit = _oturumlar[oturum];
    if (bagla) {
      const auto istenen = qdbus_cast<QList<Kisayol>>(a.value(1).value<QDBusArgument>());
      for (const Kisayol& k : istenen) {
        kayit.insert(k.id, k.secenekler.value(QStringLiteral("description")).toString());
        yaz(QStringLiteral("BAGLANDI %1|%2|%3")
                .arg(k.id, k.secenekler.value(QStringLiteral("description")).toString(),
                     k.secenekler.value(QStringLiteral("preferred_trigger")).toString()));
      }
    }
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
    _yanitla(m, c, _istekYolu(m, secenekler(a.value(bagla ? 3 : 1))), 0, sonuc);
    return true;
  }

  QString _sonrakiKip;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qDBusRegisterMetaType<Kisayol>();
  qDBusRegisterMetaType<QList<Kisayol>>();
  auto bus = QDBusConnection::sessionBus();
  Portal portal;
  if (!bus.registerVirtualObject(kKok, &portal, QDBusConnection::SubPath) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fputs("portal adı alınamadı\n", stderr);
    return 1;
  }
  QSocketNotifier girdi(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&girdi, &QSocketNotifier::activated, [&] {
    char tampon[4096];
    const ssize_t n = ::read(STDIN_FILENO, tampon, sizeof tampon);
    if (n <= 0) {
      QCoreApplication::quit();
      return;
    }
    static QByteArray birikmis;
    birikmis += QByteArray(tampon, int(n));
    int son;
    while ((son = birikmis.indexOf('\n')) >= 0) {
      const QString satir = QString::fromUtf8(birikmis.left(son)).trimmed();
      birikmis.remove(0, son + 1);
      const QStringList p = satir.split(u' ', Qt::SkipEmptyParts);
      if (p.isEmpty()) continue;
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
      else
        std::fprintf(stderr, "bilinmeyen komut: %s\n", qPrintable(satir));
    }
  });
  yaz(QStringLiteral("HAZIR"));
  return app.exec();
}
