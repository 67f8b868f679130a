/*
 * Checks GenelKisayol, the client of the desktop portal's GlobalShortcuts interface. Parsing tests
 * feed hand-built D-Bus argument lists to portal::yanitOku, oturumOku, tetikOku and tetiklemeOku,
 * and expect every wrong type or count to read as nothing. The other tests run a GenelKisayol
 * against PortalYerine, steered by text commands and read back through satirBekle, or against
 * SessizPortal, which never answers, with SahteZaman stepping past the reply limit. They follow
 * the states Denetleniyor, Hazir, Yanitsiz and Yok and the basildi and birakildi signals.
 */
#include <destek/sahte_zaman.h>

#include <destek/portal_yerine.h>
#include <masaustu/genel_kisayol.h>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using Durum = GenelKisayol::Durum;

namespace {

// One shortcut entry as the portal sends it: an id followed by its options map. The rows below
// vary the types of both.
QVariantList kisayol(const QVariant& id, const QVariant& secenekler) { return {id, secenekler}; }

// A portal that takes every request and never sends its Response.
class SessizPortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
  Q_PROPERTY(uint version READ version)
 public:
  // A version of 1, exported as a property, is all this portal offers besides CreateSession.
  uint version() const { return 1; }
  int oturumIstekleri = 0;
 public slots:
  // Each call returns a new request path numbered by the count (sessiz1, sessiz2, …), and no
  // Response ever arrives on it, so the client is left to its own time limit.
  Q_SCRIPTABLE QDBusObjectPath CreateSession(const QVariantMap&) {
    ++oturumIstekleri;
    return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/x/sessiz%1")
                               .arg(oturumIstekleri));
  }
};

}  // namespace

// The portal's answers go over the bus in several round trips: on a busy machine, or under a
// sanitizer, they take seconds.
constexpr int kBekleme = 20000;

class GenelKisayolTesti : public QObject {
  Q_OBJECT

 private slots:
  // The portal's replies as they reach us: every wrong shape reads as nothing.
  void yanitlar_data() {
    QTest::addColumn<QVariantList>("yanit");  // Response's arguments
    QTest::addColumn<bool>("okunur");
    QTest::addColumn<QString>("oturum");  // "-": none
    QTest::addColumn<QString>("tetik");   // "-": none
    // A well-formed result: the session handle as a string and two shortcuts, of which only
    // "dikte" is looked up. Its trigger carries spaces around it, and the "tamam" row expects them
    // trimmed.
    const QVariantMap tamam{
        {"session_handle", QStringLiteral("/org/freedesktop/portal/desktop/session/1_2/t")},
        {"shortcuts",
         QVariantList{kisayol("baska", QVariantMap{{"trigger_description", "F1"}}),
                      kisayol("dikte", QVariantMap{{"trigger_description", " Ctrl+Alt+Space "}})}}};
    QTest::newRow("tamam") << QVariantList{0u, tamam} << true
                           << "/org/freedesktop/portal/desktop/session/1_2/t"
                           << "Ctrl+Alt+Space";
    // A session handle sent as a QDBusObjectPath is accepted too; with no shortcuts key the
    // trigger reads "-".
    QTest::newRow("nesne yolu") << QVariantList{0u, QVariantMap{{"session_handle",
                                                                 QVariant::fromValue(
                                                                     QDBusObjectPath("/o/s"))}}}
                                << true << "/o/s"
                                << "-";
    // The response code must be an unsigned int: as a string or a signed int, the whole reply is
    // rejected.
    QTest::newRow("kod metin") << QVariantList{QStringLiteral("0"), tamam} << false << "-"
                               << "-";
    QTest::newRow("kod int") << QVariantList{0, tamam} << false << "-"
                             << "-";
    // The reply must have exactly two arguments; one or three are rejected.
    QTest::newRow("eksik") << QVariantList{0u} << false << "-"
                           << "-";
    QTest::newRow("fazla") << QVariantList{0u, tamam, 1u} << false << "-"
                           << "-";
    QTest::newRow("sonuç liste") << QVariantList{0u, QVariantList{}} << false << "-"
                                 << "-";
    // From here on, each reply reads but yields no session or no trigger: a session handle of the
    // wrong type or a relative path, and shortcuts in the wrong shape or type.
    QTest::newRow("oturum sayı") << QVariantList{0u, QVariantMap{{"session_handle", 5u}}} << true
                                 << "-"
                                 << "-";
    QTest::newRow("oturum göreli")
        << QVariantList{0u, QVariantMap{{"session_handle", "x/y"}}} << true << "-"
        << "-";
    QTest::newRow("kısayollar metin")
        << QVariantList{0u, QVariantMap{{"shortcuts", "dikte"}}} << true << "-"
        << "-";
    QTest::newRow("kısayol üçlü")
        << QVariantList{0u, QVariantMap{{"shortcuts",
                                         QVariantList{QVariantList{"dikte", QVariantMap{}, 1}}}}}
        << true << "-"
        << "-";
    QTest::newRow("kısayol adı sayı")
        << QVariantList{0u, QVariantMap{{"shortcuts", QVariantList{kisayol(7, QVariantMap{})}}}}
        << true << "-"
        << "-";
    QTest::newRow("tetik sayı")
        << QVariantList{0u, QVariantMap{{"shortcuts",
                                         QVariantList{kisayol(
                                             "dikte", QVariantMap{{"trigger_description", 3}})}}}}
        << true << "-"
        << "-";
    // dikte is present but has no trigger_description, so the trigger reads as an empty string,
    // unlike "-" when dikte is missing.
    QTest::newRow("tetiksiz")
        << QVariantList{0u,
                        QVariantMap{{"shortcuts", QVariantList{kisayol("dikte", QVariantMap{})}}}}
        << true << "-"
        << "";
    QTest::newRow("dikte yok") << QVariantList{0u, QVariantMap{{"shortcuts", QVariantList{}}}}
                               << true << "-"
                               << "-";
  }
  void yanitlar() {
    QFETCH(QVariantList, yanit);
    QFETCH(bool, okunur);
    QFETCH(QString, oturum);
    QFETCH(QString, tetik);
    const auto y = portal::yanitOku(yanit);
    QCOMPARE(y.has_value(), okunur);
    if (!y) return;
    // value_or("-") lets one string column cover both a missing and a present value.
    QCOMPARE(portal::oturumOku(y->sonuclar).value_or("-"), oturum);
    QCOMPARE(portal::tetikOku(y->sonuclar, QStringLiteral("dikte")).value_or("-"), tetik);
  }

  void tetikleme_data() {
    QTest::addColumn<QVariantList>("argumanlar");
    QTest::addColumn<bool>("okunur");
    const auto yol = QVariant::fromValue(QDBusObjectPath("/o/s"));
    // A trigger is read only as object path, string id, quint64 timestamp and options map, in that
    // order. A string path, a 32-bit time, a numeric id or a missing fourth argument are rejected.
    QTest::newRow("tamam") << QVariantList{yol, "dikte", quint64(5), QVariantMap{}} << true;
    QTest::newRow("yol metin") << QVariantList{"/o/s", "dikte", quint64(5), QVariantMap{}} << false;
    QTest::newRow("zaman u32") << QVariantList{yol, "dikte", 5u, QVariantMap{}} << false;
    QTest::newRow("kimlik sayı") << QVariantList{yol, 1, quint64(5), QVariantMap{}} << false;
    QTest::newRow("eksik") << QVariantList{yol, "dikte", quint64(5)} << false;
  }
  void tetikleme() {
    QFETCH(QVariantList, argumanlar);
    const auto t = portal::tetiklemeOku(argumanlar);
    QTEST(t.has_value(), "okunur");
    if (t) QCOMPARE(t->zaman, quint64(5));
  }

  // Against the stand-in portal: a session, the shortcut bound as asked, the trigger reported,
  // presses of our shortcut in our session only.
  void portalIle() {
    PortalYerine p;
    QVERIFY(p.baslat());
    // Sets the trigger the portal will report once the shortcut is bound.
    p.komut(QStringLiteral("tetik Ctrl+Alt+Boşluk"));
    GenelKisayol k;
    k.baslat();
    QTRY_COMPARE_WITH_TIMEOUT(k.durum(), Durum::Hazir, kBekleme);
    QCOMPARE(k.tetik(), QStringLiteral("Ctrl+Alt+Boşluk"));
    // The binding line carries the id, description and preferred trigger the client asks for.
    // tetik() instead follows what the portal reports, which differs here.
    QCOMPARE(p.satirBekle(QStringLiteral("BAGLANDI ")),
             QStringLiteral("BAGLANDI dikte|Dikte|CTRL+ALT+space"));

    QSignalSpy basildi(&k, &GenelKisayol::basildi);
    QSignalSpy birakildi(&k, &GenelKisayol::birakildi);
    // A press of "baska" at 900 must be ignored; only dikte's press at 1000 and release at 1450
    // reach the signals, each carrying its timestamp. Waiting on the release, the last event,
    // means the press has already been counted.
    p.komut(QStringLiteral("etkin baska 900"));
    p.komut(QStringLiteral("etkin dikte 1000"));
    p.komut(QStringLiteral("pasif dikte 1450"));
    QTRY_COMPARE(birakildi.size(), 1);
    QCOMPARE(basildi.size(), 1);
    QCOMPARE(basildi[0][0].toULongLong(), 1000u);
    QCOMPARE(birakildi[0][0].toULongLong(), 1450u);
  }

  // The portal restarts (a crash, an update): the session it made is gone with it, so a new
  // one is made on the new portal and presses work again.
  void portalYenidenBaslar() {
    // k outlives the inner block, so the first portal goes away while the client is ready.
    GenelKisayol k;
    {
      PortalYerine ilk;
      QVERIFY(ilk.baslat());
      ilk.komut(QStringLiteral("tetik Ctrl+Alt+Boşluk"));
      k.baslat();
      QTRY_COMPARE_WITH_TIMEOUT(k.durum(), Durum::Hazir, kBekleme);
    }
    // Gone: the row says no shortcut rather than a dead one.
    QTRY_COMPARE_WITH_TIMEOUT(k.durum(), Durum::Yok, kBekleme);
    // The second portal reports a different trigger. The client asks for the same binding again,
    // and tetik() follows the new answer.
    PortalYerine ikinci;
    QVERIFY(ikinci.baslat());
    ikinci.komut(QStringLiteral("tetik Super+D"));
    QCOMPARE(ikinci.satirBekle(QStringLiteral("BAGLANDI ")),
             QStringLiteral("BAGLANDI dikte|Dikte|CTRL+ALT+space"));
    QTRY_COMPARE_WITH_TIMEOUT(k.durum(), Durum::Hazir, kBekleme);
    QCOMPARE(k.tetik(), QStringLiteral("Super+D"));
    QSignalSpy basildi(&k, &GenelKisayol::basildi);
    ikinci.komut(QStringLiteral("etkin dikte 2000"));
    QTRY_COMPARE(basildi.size(), 1);
  }

  // A portal that never answers a request: after the limit the row says so (not "…" for
  // ever), and the session is asked for again later.
  void yanitGelmez() {
    SessizPortal portal;
    // The silent portal runs on a connection of its own under the portal's bus name.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("sessiz"));
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                               QDBusConnection::ExportScriptableSlots |
                                   QDBusConnection::ExportAllProperties));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    SahteZaman zaman;
    // With the fake clock, time moves only on ilerlet, so the test can check the state just before
    // and just after the limit.
    GenelKisayol k(nullptr, &zaman);
    k.baslat();
    QTRY_COMPARE(portal.oturumIstekleri, 1);
    // Waiting until a timer runs makes sure the limit is armed before the clock is moved; moving
    // it earlier would have nothing to expire.
    QTRY_VERIFY(zaman.calisanSayacSayisi() > 0);
    QCOMPARE(k.durum(), Durum::Denetleniyor);
    // The client logs one warning when the limit passes. ignoreMessage expects it, and the test
    // fails if it never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^Genel kısayol: portal 60 saniyede yanıt vermedi")));
    zaman.ilerlet(GenelKisayol::kYanitSuresi);
    QCOMPARE(k.durum(), Durum::Yanitsiz);
    // A further kYenidenDeneme of fake time leads to a second CreateSession.
    zaman.ilerlet(GenelKisayol::kYenidenDeneme);
    QTRY_COMPARE(portal.oturumIstekleri, 2);
    // Removes the silent portal from the bus so later tests do not find it.
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("sessiz"));
  }

  // A portal that offers no GlobalShortcuts, none at all, or replies of the wrong shape: the
  // shortcut is missing, nothing hangs.
  void portalYok_data() {
    QTest::addColumn<QString>("komut");  // "-": no portal on the bus
    QTest::newRow("portal yok") << "-";
    QTest::newRow("arayüz yok") << "surumsuz";
    QTest::newRow("oturum hatası") << "bozuk cagri-hatasi";
    QTest::newRow("istek yolu metin") << "bozuk yol-turu";
    QTest::newRow("yanıt türü") << "bozuk yanit-turu";
    QTest::newRow("oturum türü") << "bozuk oturum-turu";
    QTest::newRow("reddedildi") << "bozuk red";
  }
  void portalYok() {
    QFETCH(QString, komut);
    PortalYerine p;
    // For "-" the PortalYerine is built but never started, so no portal is on the bus.
    if (komut != QLatin1String("-")) {
      QVERIFY(p.baslat());
      p.komut(komut);
    }
    GenelKisayol k;
    k.baslat();
    // Every case must end in Yok within kBekleme, with an empty trigger.
    QTRY_COMPARE_WITH_TIMEOUT(k.durum(), Durum::Yok, kBekleme);
    QCOMPARE(k.tetik(), QString());
  }

  // The bound list comes back malformed or without our shortcut.
  void baglamaBozuk_data() {
    QTest::addColumn<QString>("kip");
    QTest::newRow("kısayollar metin") << "kisayol-turu";
    QTest::newRow("kısayol yok") << "kisayol-yok";
  }
  // Both broken binding replies must end in Yok rather than Hazir.
  void baglamaBozuk() {
    QFETCH(QString, kip);
    PortalYerine p;
    QVERIFY(p.baslat());
    // CreateSession goes through; BindShortcuts' reply is the broken one.
    p.komut(QStringLiteral("bozuk ") + kip);
    GenelKisayol k;
    k.baslat();
    QTRY_COMPARE_WITH_TIMEOUT(k.durum(), Durum::Yok, kBekleme);
  }
};

QTEST_GUILESS_MAIN(GenelKisayolTesti)
#include "tst_genel_kisayol.moc"
