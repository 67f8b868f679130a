// nirvel-portal-ayarlari: speaks org.freedesktop.portal.Settings on the session bus, as
// xdg-desktop-portal does, with the one setting "org.freedesktop.appearance" "color-scheme".
//
//   nirvel-portal-ayarlari [--ad BUS_NAME] [--surum 1|2] [--renk 0|1|2]
//
// Version 1 has no ReadOne and wraps Read's answer in two variants, as older portals did.
// Control lines on standard input (each answered "tamam" once done):
//   renk N        set color-scheme to the uint32 N and send SettingChanged
//   renk-int N    the same as an int32
//   renk-metin X  the same as the string X (a portal of the wrong kind)
//   baska         SettingChanged for another key (to be ignored)

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <cstdio>

namespace {
const QString kYol = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kArayuz = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAd = QStringLiteral("org.freedesktop.appearance");
const QString kAnahtar = QStringLiteral("color-scheme");
using Ayarlar = QMap<QString, QVariantMap>;
}  // namespace

class PortalAyarlari : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
  Q_PROPERTY(uint version READ version)

 public:
  PortalAyarlari(QObject* ust, uint surum) : QDBusAbstractAdaptor(ust), _surum(surum) {}
  uint version() const { return _surum; }

  void degistir(const QVariant& deger) {
    _deger = deger;
    emit SettingChanged(kAd, kAnahtar, QDBusVariant(deger));
  }
  void baskaDegisti() {
    emit SettingChanged(kAd, QStringLiteral("accent-color"), QDBusVariant(QStringLiteral("x")));
  }

 public slots:
  QDBusVariant Read(const QString& ad, const QString& anahtar, const QDBusMessage& istek) {
    if (!_var(ad, anahtar, istek)) return {};
    if (_surum < 2) return QDBusVariant(QVariant::fromValue(QDBusVariant(_deger)));
    return QDBusVariant(_deger);
  }
  QDBusVariant ReadOne(const QString& ad, const QString& anahtar, const QDBusMessage& istek) {
    if (_surum < 2) {
      _hata(istek, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
            QStringLiteral("No such method “ReadOne”"));
      return {};
    }
    if (!_var(ad, anahtar, istek)) return {};
    return QDBusVariant(_deger);
  }
  Ayarlar ReadAll(const QStringList& adlar) {
    Ayarlar hepsi;
    bool uyar = adlar.isEmpty();
    for (const QString& a : adlar)
      uyar = uyar || a == kAd || (a.endsWith(QLatin1Char('*')) && kAd.startsWith(a.chopped(1)));
    if (uyar) hepsi[kAd][kAnahtar] = _deger;
    return hepsi;
  }

 signals:
  void SettingChanged(const QString& ad, const QString& anahtar, const QDBusVariant& deger);

 private:
  bool _var(const QString& ad, const QString& anahtar, const QDBusMessage& istek) {
    if (ad == kAd && anahtar == kAnahtar) return true;
    _hata(istek, QStringLiteral("org.freedesktop.portal.Error.NotFound"),
          QStringLiteral("Requested setting not found"));
    return false;
  }
  static void _hata(const QDBusMessage& istek, const QString& ad, const QString& metin) {
    istek.setDelayedReply(true);
    QDBusConnection::sessionBus().send(istek.createErrorReply(ad, metin));
  }

  uint _surum;
  QVariant _deger = QVariant::fromValue(0u);
};

int main(int argc, char** argv) {
  QCoreApplication uygulama(argc, argv);
  qDBusRegisterMetaType<QVariantMap>();
  qDBusRegisterMetaType<Ayarlar>();
  QString ad = QStringLiteral("org.freedesktop.portal.Desktop");
  uint surum = 2;
  uint renk = 0;
  const QStringList arg = uygulama.arguments();
  for (qsizetype i = 1; i + 1 < arg.size(); i += 2) {
    if (arg[i] == QLatin1String("--ad")) ad = arg[i + 1];
    if (arg[i] == QLatin1String("--surum")) surum = arg[i + 1].toUInt();
    if (arg[i] == QLatin1String("--renk")) renk = arg[i + 1].toUInt();
  }

  QObject nesne;
  auto* portal = new PortalAyarlari(&nesne, surum);
  portal->degistir(renk);
  QDBusConnection veriYolu = QDBusConnection::sessionBus();
  if (!veriYolu.registerObject(kYol, &nesne) || !veriYolu.registerService(ad)) {
    std::fprintf(stderr, "D-Bus'ta %s alınamadı: %s\n", qPrintable(ad),
                 qPrintable(veriYolu.lastError().message()));
    return 1;
  }
  std::printf("hazir\n");
  std::fflush(stdout);

  // Lines are read straight from the descriptor: a buffered stream could keep a second line
  // that arrived with the first, and no further notice would come for it.
  QSocketNotifier girdi(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray birikim;
  QObject::connect(&girdi, &QSocketNotifier::activated, &uygulama, [&] {
    char tampon[4096];
    const ssize_t n = ::read(STDIN_FILENO, tampon, sizeof tampon);
    if (n <= 0) {
      uygulama.quit();
      return;
    }
    birikim.append(tampon, n);
    for (qsizetype son; (son = birikim.indexOf('\n')) >= 0;) {
      const QString satir = QString::fromUtf8(birikim.left(son)).trimmed();
      birikim.remove(0, son + 1);
      const QString komut = satir.section(QLatin1Char(' '), 0, 0);
      const QString deger = satir.section(QLatin1Char(' '), 1);
      if (komut == QLatin1String("renk"))
        portal->degistir(deger.toUInt());
      else if (komut == QLatin1String("renk-int"))
        portal->degistir(deger.toInt());
      else if (komut == QLatin1String("renk-metin"))
        portal->degistir(deger);
      else if (komut == QLatin1String("baska"))
        portal->baskaDegisti();
      std::printf("tamam\n");
      std::fflush(stdout);
    }
  });
  return uygulama.exec();
}

#include "main.moc"
