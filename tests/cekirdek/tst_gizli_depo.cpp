#include <cekirdek/gizli_depo.h>
#include <cekirdek/gizli_depo_hatasi.h>

#include <destek/gorev.h>

#include <qt6keychain/keychain.h>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using Tur = GizliDepoHatasi::Tur;
Q_DECLARE_METATYPE(GizliDepoHatasi::Tur)

namespace {

const QString kServis = QStringLiteral("org.freedesktop.secrets");
const QString kYol = QStringLiteral("/org/freedesktop/secrets");
const QString kArayuz = QStringLiteral("org.freedesktop.Secret.Service");

QDBusMessage cagir(const QString& yol, const QString& arayuz, const QString& yontem,
                   const QVariantList& argumanlar) {
  auto m = QDBusMessage::createMethodCall(kServis, yol, arayuz, yontem);
  m.setArguments(argumanlar);
  return QDBusConnection::sessionBus().call(m);
}

// The kind of failure a task ends with; nullopt when it succeeds.
template <typename T>
std::optional<Tur> hataTuru(QCoro::Task<T>&& gorev) {
  try {
    bitir(std::move(gorev));
  } catch (const GizliDepoHatasi& h) {
    // The user reads a Turkish sentence that names the way out, never the library's text.
    if (!h.mesaj.contains(QStringLiteral("Tekrar dene"))) qWarning() << "iletisiz:" << h.mesaj;
    return h.tur;
  }
  return std::nullopt;
}

// A session bus that has no service files: nothing provides org.freedesktop.secrets.
const char* kBosVeriYolu =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>\n"
    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";

}  // namespace

class GizliDepoTesti : public QObject {
  Q_OBJECT

 private slots:
  void hataEslemesi_data() {
    QTest::addColumn<int>("kod");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<Tur>("tur");
    const int diger = QKeychain::OtherError;
    QTest::newRow("servis sağlanmıyor")
        << diger << "The name org.freedesktop.secrets was not provided by any .service files"
        << Tur::Yok;
    QTest::newRow("arka uç yok") << int(QKeychain::NoBackendAvailable)
                                 << "No keychain service available" << Tur::Yok;
    QTest::newRow("kilitli koleksiyon")
        << diger << "Cannot create an item in a locked collection" << Tur::Kilitli;
    QTest::newRow("veri yolu soketi yok")
        << diger << "Could not connect: No such file or directory" << Tur::OturumYok;
    QTest::newRow("ekransız otomatik başlatma")
        << diger << "Cannot autolaunch D-Bus without X11 $DISPLAY" << Tur::OturumYok;
    QTest::newRow("kullanıcı reddetti")
        << int(QKeychain::AccessDeniedByUser) << "" << Tur::Reddedildi;
    QTest::newRow("bilinmeyen") << diger << "Unexpected failure 42" << Tur::Diger;
  }
  void hataEslemesi() {
    QFETCH(int, kod);
    QFETCH(QString, metin);
    QFETCH(Tur, tur);
    const GizliDepoHatasi h = gizliDepoHatasi(kod, metin);
    QCOMPARE(h.tur, tur);
    QVERIFY2(metin.isEmpty() || !h.mesaj.contains(metin), qPrintable(h.mesaj));
    QVERIFY2(h.mesaj.contains(QStringLiteral("“Tekrar dene”")), qPrintable(h.mesaj));
  }

  // The real store in three environments, each in a fresh child process with a bus of its own:
  // gnome-keyring locked and unlocked again, a bus without a Secret Service, no bus at all.
  void gercekOrtam_data() {
    QTest::addColumn<QString>("ortam");
    QTest::newRow("kilitli gnome-keyring") << "kilitli";
    QTest::newRow("Secret Service yok") << "servisyok";
    QTest::newRow("oturum veri yolu yok") << "soketyok";
  }
  void gercekOrtam() {
    QFETCH(QString, ortam);
    QTemporaryDir dizin;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NIRVEL_GIZLI_ORTAM"), ortam);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dizin.filePath(QStringLiteral("veri")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dizin.path());
    env.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
    // Without a display no prompter can show: a prompt is refused at once, never left open.
    env.remove(QStringLiteral("DISPLAY"));
    const QString ben = QCoreApplication::applicationFilePath();
    if (ortam == QLatin1String("kilitli")) {
      p.setProgram(QStringLiteral("dbus-run-session"));
      p.setArguments(
          {"--", "bash", "-c",
           "mkdir -p \"$XDG_DATA_HOME\"; eval \"$(printf parola | gnome-keyring-daemon --unlock "
           "--components=secrets | sed 's/^/export /')\"; exec \"$0\" icinde",
           ben});
    } else if (ortam == QLatin1String("servisyok")) {
      QFile ayar(dizin.filePath(QStringLiteral("bos.conf")));
      QVERIFY(ayar.open(QIODevice::WriteOnly));
      ayar.write(kBosVeriYolu);
      ayar.close();
      p.setProgram(QStringLiteral("dbus-run-session"));
      p.setArguments({"--config-file=" + ayar.fileName(), "--", ben, "icinde"});
    } else {
      env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                 "unix:path=" + dizin.filePath(QStringLiteral("yok")));
      p.setProgram(ben);
      p.setArguments({QStringLiteral("icinde")});
    }
    p.setProcessEnvironment(env);
    p.start();
    QVERIFY(p.waitForFinished(60000));
    const QByteArray cikti = p.readAllStandardOutput() + p.readAllStandardError();
    QVERIFY2(p.exitCode() == 0 && cikti.contains("PASS   : GizliDepoTesti::icinde"),
             cikti.constData());
  }

  // Runs in the child of gercekOrtam only.
  void icinde() {
    const QString ortam = qEnvironmentVariable("NIRVEL_GIZLI_ORTAM");
    if (ortam.isEmpty()) QSKIP("gercekOrtam çalıştırır");
    AnahtarlikDepo depo(QStringLiteral("Nirvel Asistan Kilit Testi"));
    const QString anahtar = QStringLiteral("istemciOzelAnahtari");
    if (ortam == QLatin1String("servisyok") || ortam == QLatin1String("soketyok")) {
      const Tur beklenen = ortam == QLatin1String("servisyok") ? Tur::Yok : Tur::OturumYok;
      QCOMPARE(hataTuru(depo.oku(anahtar)), std::optional(beklenen));
      QCOMPARE(hataTuru(depo.yaz(anahtar, QStringLiteral("x"))), std::optional(beklenen));
      return;
    }
    bitir(depo.yaz(anahtar, QStringLiteral("gizli")));
    QCOMPARE(bitir(depo.oku(anahtar)), std::optional(QStringLiteral("gizli")));

    // Locked through the Secret Service's own method, as the desktop's "lock" does.
    const QDBusMessage takma =
        cagir(kYol, kArayuz, QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    QCOMPARE(takma.type(), QDBusMessage::ReplyMessage);
    const QDBusObjectPath koleksiyon = qdbus_cast<QDBusObjectPath>(takma.arguments().at(0));
    const QDBusMessage kilit = cagir(kYol, kArayuz, QStringLiteral("Lock"),
                                     {QVariant::fromValue(QList<QDBusObjectPath>{koleksiyon})});
    QCOMPARE(kilit.type(), QDBusMessage::ReplyMessage);

    // No prompter can show here, so the unlock is refused: a locked keyring is never "no pair".
    QCOMPARE(hataTuru(depo.oku(anahtar)), std::optional(Tur::Kilitli));
    QCOMPARE(hataTuru(depo.yaz(QStringLiteral("yeni"), QStringLiteral("x"))),
             std::optional(Tur::Kilitli));
    // Nor is a deletion that deleted nothing a success: the user is told it is locked.
    QCOMPARE(hataTuru(depo.sil(anahtar)), std::optional(Tur::Kilitli));

    // The user unlocks it (here with the keyring's password, no prompt); the item is all there.
    const QDBusMessage oturum =
        cagir(kYol, kArayuz, QStringLiteral("OpenSession"),
              {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    QCOMPARE(oturum.type(), QDBusMessage::ReplyMessage);
    QDBusArgument sir;
    sir.beginStructure();
    sir << qdbus_cast<QDBusObjectPath>(oturum.arguments().at(1)) << QByteArray()
        << QByteArray("parola") << QStringLiteral("text/plain");
    sir.endStructure();
    const QDBusMessage ac =
        cagir(kYol, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
              QStringLiteral("UnlockWithMasterPassword"),
              {QVariant::fromValue(koleksiyon), QVariant::fromValue(sir)});
    QVERIFY2(ac.type() == QDBusMessage::ReplyMessage, qPrintable(ac.errorMessage()));
    QCOMPARE(bitir(depo.oku(anahtar)), std::optional(QStringLiteral("gizli")));
    // Unlocked, the deletion goes through and is confirmed.
    QCOMPARE(hataTuru(depo.sil(anahtar)), std::nullopt);
    QCOMPARE(bitir(depo.oku(anahtar)), std::nullopt);
    // Deleting what is not there is no failure.
    QCOMPARE(hataTuru(depo.sil(anahtar)), std::nullopt);
  }
};

QTEST_GUILESS_MAIN(GizliDepoTesti)
#include "tst_gizli_depo.moc"
