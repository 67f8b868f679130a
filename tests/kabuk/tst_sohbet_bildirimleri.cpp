/*
 * Checks that chat events (an answer, a power confirmation request, a required permission turned
 * off, a lost connection) reach the desktop through SohbetBildirimleri, and that dealing with each
 * event takes its notification back. Most cases use an Oturum that wires settings, a scripted
 * server, the chat state, a recording KayitBildirici and a fake clock before the chat starts, so
 * goster and kapat calls can be counted exactly and the disconnection delay passes only when the
 * test moves the clock. Two tests call the static summary and body-escaping functions directly.
 * Two more run DBusBildirici and the full view against a real dunst process and read its state
 * back over D-Bus.
 */
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <destek/sahte_zaman.h>
#include <destek/sohbet_gorunumu.h>
#include <guc.h>
#include <kabuk/sohbet_bildirimleri.h>
#include <masaustu/bildirici.h>
#include <masaustu/genel_kisayol.h>
#include <sohbet_ekrani.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;
using Tur = Bildirici::Tur;

namespace {

// What the chat asked of the desktop.
class KayitBildirici : public Bildirici {
 public:
  // Each call is kept in order as one tuple, so a test can check the count and the exact kind,
  // title and body together; nothing is passed on to a desktop.
  void goster(Tur tur, const QString& baslik, const QString& govde) override {
    gosterilen << std::tuple{tur, baslik, govde};
  }
  void kapat(Tur tur) override { kapatilan << tur; }
  // Lets a test play a user's click on a notification of one kind by emitting tiklandi, as a real
  // notifier would.
  void tikla(Tur tur) { emit tiklandi(tur); }

  QList<std::tuple<Tur, QString, QString>> gosterilen;
  QList<Tur> kapatilan;
};

// One required permission entry titled "Ekran Kaydı"; with acik false it is a required permission
// that is off, which the Izin row expects to be announced as "Ekran Kaydı izni kapalı.".
PcIzni izin(const QString& id, bool acik) {
  PcIzni i;
  i.id = id;
  i.title = QStringLiteral("Ekran Kaydı");
  i.required = true;
  i.granted = acik;
  return i;
}

// A power state that asks to confirm a shutdown; baslik is the question, and the "onay" row
// expects it back as the notification's body.
GucDurumu onay(const QString& baslik) {
  GucDurumu d;
  d.state = QStringLiteral("on");
  d.confirm = GucOnayi{QStringLiteral("shutdown"),
                       baslik,
                       QStringLiteral("Emin misiniz?"),
                       {},
                       QStringLiteral("Kapat")};
  return d;
}

// A real notification daemon: dunst on the test display, read back through its D-Bus interface.
class Dunst {
 public:
  // Runs dunst with an empty config from a private temporary directory. If the program is not
  // found, _hazir stays false and the dunst tests stop at their QVERIFY2. It counts as ready only
  // once the process has started and the Notifications name is owned on the session bus, which
  // qWaitFor polls up to its default timeout.
  Dunst() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dunst"));
    if (program.isEmpty()) return;
    // The temporary QFile is opened for writing and dropped at once, leaving an empty file for
    // dunst's -conf to read.
    QFile(_dizin.filePath("dunstrc")).open(QIODevice::WriteOnly);
    _surec.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _surec.start(program, {QStringLiteral("-conf"), _dizin.filePath("dunstrc")});
    _hazir = _surec.waitForStarted() && QTest::qWaitFor([] {
               return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                   QStringLiteral("org.freedesktop.Notifications"));
             });
  }
  // Stops the daemon and waits up to 2 s for it to exit, so the next test that starts one finds
  // the bus name free.
  ~Dunst() {
    _surec.terminate();
    _surec.waitForFinished(2000);
  }
  bool hazir() const { return _hazir; }

  // dunst's displayedLength property is the number of notifications on screen now; the tests poll
  // it after each goster or kapat.
  uint gosterilen() const { return _ozellik("displayedLength").toUInt(); }
  // The notifications gone to the history, newest first: summary and body as the daemon keeps
  // them.
  QList<QPair<QString, QString>> gecmis() const {
    QDBusInterface d(QStringLiteral("org.freedesktop.Notifications"),
                     QStringLiteral("/org/freedesktop/Notifications"),
                     QStringLiteral("org.dunstproject.cmd0"));
    const QDBusMessage y = d.call(QStringLiteral("NotificationListHistory"));
    QList<QPair<QString, QString>> l;
    // The first reply argument is an array of dictionaries; qdbus_cast turns it into one
    // QVariantMap per notification in history.
    const auto liste = qdbus_cast<QList<QVariantMap>>(y.arguments().value(0));
    for (const QVariantMap& m : liste)
      l << qMakePair(portal::duzlestir(m.value("summary")).toString(),
                     portal::duzlestir(m.value("body")).toString());
    return l;
  }
  // The user clicks the first notification shown.
  void tikla() const {
    QDBusInterface d(QStringLiteral("org.freedesktop.Notifications"),
                     QStringLiteral("/org/freedesktop/Notifications"),
                     QStringLiteral("org.dunstproject.cmd0"));
    // Index 0 picks the first notification currently shown and invokes its default action, which
    // is how onayTiklanir plays a click.
    d.call(QStringLiteral("NotificationAction"), 0u);
  }

 private:
  // A standard Properties.Get on dunst's own interface. The answer is wrapped in a QDBusVariant
  // and unwrapped here; on an error reply the unwrapped value is invalid, so gosterilen reads 0.
  QVariant _ozellik(const char* ad) const {
    auto m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                            QStringLiteral("/org/freedesktop/Notifications"),
                                            QStringLiteral("org.freedesktop.DBus.Properties"),
                                            QStringLiteral("Get"));
    m << QStringLiteral("org.dunstproject.cmd0") << QString::fromLatin1(ad);
    const QDBusMessage y = QDBusConnection::sessionBus().call(m);
    return y.arguments().value(0).value<QDBusVariant>().variant();
  }
  QTemporaryDir _dizin;
  QProcess _surec;
  bool _hazir = false;
};

}  // namespace

// Each test builds its own chat state and notifier. Settings files are numbered by _sira, so no
// two Ayarlar in one run share a file.
class SohbetBildirimleriTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  int _sira = 0;

  // Each call writes to a fresh ini file named by the incremented _sira (1, 2, …). The server
  // address points at port 9 on the local host, and bildirimler false turns the notification
  // setting off for the "kapalı" rows.
  std::unique_ptr<Ayarlar> _ayarlar(bool bildirimler = true) {
    auto a =
        bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                             std::make_unique<QSettings>(_dizin.filePath(QString::number(++_sira)),
                                                         QSettings::IniFormat)));
    bitir(a->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    if (!bildirimler) bitir(a->bildirimlerYaz(false));
    return a;
  }

  // Members are destroyed in reverse order, so bildirimler goes first, before the notifier, state
  // and clock it was given, and durum goes before the ayarlar it points at.
  struct Oturum {
    std::unique_ptr<Ayarlar> ayarlar;
    BetikliSunucu* sunucu = nullptr;
    SahteZaman zaman;
    std::unique_ptr<SohbetEkraniDurumu> durum;
    KayitBildirici bildirici;
    SohbetBildirimleri bildirimler;
  };

  // The order matters: kur runs before basla, so the first connection's events already reach the
  // notifications. karsila(true, "Masa") brings the session up, islet lets the signals arrive, and
  // any kapat calls made during start-up are cleared, so each test counts only what its own event
  // causes.
  std::unique_ptr<Oturum> _oturum(bool bildirimler = true) {
    auto o = std::make_unique<Oturum>();
    o->ayarlar = _ayarlar(bildirimler);
    o->sunucu = new BetikliSunucu;
    // The fake clock in the context means kKopukluk passes only when the test calls ilerlet.
    o->durum = std::make_unique<SohbetEkraniDurumu>(o->ayarlar.get(), o->sunucu,
                                                    SohbetBaglami{.zaman = &o->zaman});
    o->bildirimler.kur(o->durum.get(), &o->bildirici, o->zaman);
    o->durum->basla();
    o->sunucu->karsila(true, QStringLiteral("Masa"));
    islet();
    o->bildirici.kapatilan.clear();
    return o;
  }

  // Five rounds of processEvents let queued signals settle without waiting on real time, so delays
  // stay under the fake clock's control.
  static void islet() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  // Each event of the chat that may be announced, made to happen.
  static void olay(Oturum& o, Tur tur) {
    switch (tur) {
      case Tur::Cevap:
        // The reply has two lines, but the "cevap" row expects only "Rapor hazır." as the body,
        // the first line as ozet picks it.
        o.durum->girdi()->kutuDegistir(QStringLiteral("Rapor hazırla"));
        o.durum->_gonder();
        o.sunucu->bitir(QStringLiteral("istek-1"), QStringLiteral("Rapor hazır.\nİkinci satır"));
        break;
      case Tur::GucOnayi:
        o.sunucu->gucYolla(onay(QStringLiteral("Bilgisayar kapatılsın mı?")));
        break;
      case Tur::Izin:
        o.sunucu->pcDurumu(true, {izin(QStringLiteral("ekran"), false)});
        break;
      case Tur::Baglanti:
        // The Baglanti notice appears only after the link has been down for kKopukluk on the fake
        // clock. islet first lets the disconnect reach the chat before time moves.
        o.sunucu->kopar();
        islet();
        o.zaman.ilerlet(SohbetBildirimleri::kKopukluk);
        break;
    }
    islet();
  }

 private slots:
  // One notification per event, only while the window is in the background and only when the
  // setting is on; a peer's text made safe.
  void olaylar_data() {
    QTest::addColumn<Tur>("tur");
    QTest::addColumn<bool>("etkin");      // the window is the active one
    QTest::addColumn<bool>("acik");       // the "Bildirimler" setting
    QTest::addColumn<QString>("baslik");  // "" when nothing is shown
    QTest::addColumn<QString>("govde");
    // Each event gives three rows: in the background with the setting on (one notification with
    // these texts), with the window active, and with the setting off. The last two expect nothing.
    const QList<std::tuple<const char*, Tur, QString, QString>> olaylar{
        {"cevap", Tur::Cevap, "Cevap hazır", "Rapor hazır."},
        {"onay", Tur::GucOnayi, "Onayınız bekleniyor", "Bilgisayar kapatılsın mı?"},
        {"izin", Tur::Izin, "Gerekli bir izin kapalı", "Ekran Kaydı izni kapalı."},
        {"bağlantı", Tur::Baglanti, "Bağlantı yok",
         "Sunucuyla bağlantı bir dakikadır kurulamıyor; Nirvel Asistan yeniden deniyor."}};
    for (const auto& [ad, tur, baslik, govde] : olaylar) {
      QTest::addRow("%s arkada", ad) << tur << false << true << baslik << govde;
      QTest::addRow("%s önde", ad) << tur << true << true << QString() << QString();
      QTest::addRow("%s kapalı", ad) << tur << false << false << QString() << QString();
    }
  }
  void olaylar() {
    QFETCH(Tur, tur);
    QFETCH(bool, etkin);
    QFETCH(bool, acik);
    QFETCH(QString, baslik);
    QFETCH(QString, govde);
    auto o = _oturum(acik);
    // A QWindow that is never shown is never active. Only the "önde" rows show and activate it;
    // the others test the background case.
    QWindow pencere;
    o->bildirimler.pencereKur(&pencere);
    if (etkin) {
      pencere.resize(100, 100);
      pencere.show();
      pencere.requestActivate();
      QVERIFY(QTest::qWaitForWindowActive(&pencere));
    }
    olay(*o, tur);
    // An empty baslik marks the rows where no notification may appear at all.
    if (baslik.isEmpty()) {
      QVERIFY(o->bildirici.gosterilen.isEmpty());
      return;
    }
    QCOMPARE(o->bildirici.gosterilen.size(), 1);
    // Kind, title and body are compared together; a second call for the same event would already
    // fail the size check.
    QCOMPARE(o->bildirici.gosterilen[0], std::tuple(tur, baslik, govde));
  }

  // Dealt with in the window: the notification goes.
  void pencerdeHalledilir() {
    auto o = _oturum();
    QWindow pencere;
    o->bildirimler.pencereKur(&pencere);
    // A QPointer, so a dialog deleted before the check reads as null and fails QVERIFY instead of
    // dangling.
    QPointer<GucSorusu> soru;
    connect(o->durum->bilgisayar(), &BilgisayarDurumu::gucOnayiIstendi, this,
            [&](GucSorusu* s) { soru = s; });
    olay(*o, Tur::GucOnayi);
    olay(*o, Tur::Izin);
    olay(*o, Tur::Cevap);
    // The window was never shown, so all three are announced and none is closed yet.
    QCOMPARE(o->bildirici.gosterilen.size(), 3);
    for (Tur t : {Tur::GucOnayi, Tur::Izin, Tur::Cevap})
      QVERIFY2(!o->bildirici.kapatilan.contains(t), QTest::toString(int(t)));

    // The approval answered in its dialog, the permission granted, the window in front.
    QVERIFY(soru);
    // Answering no, granting the permission and bringing the window to the front must together
    // close all three kinds; the test does not separate which step closes which.
    soru->yanitla(false);
    o->sunucu->pcDurumu(true, {izin(QStringLiteral("ekran"), true)});
    pencere.resize(100, 100);
    pencere.show();
    pencere.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&pencere));
    islet();
    // Only the first check waits; by then the other two closes must already have happened.
    QTRY_VERIFY(o->bildirici.kapatilan.contains(Tur::GucOnayi));
    QVERIFY(o->bildirici.kapatilan.contains(Tur::Izin));
    QVERIFY(o->bildirici.kapatilan.contains(Tur::Cevap));
  }

  // A link down for less than a minute says nothing; once back, its notification goes.
  void kopuklukBirDakika() {
    auto o = _oturum();
    o->sunucu->kopar();
    islet();
    // 1 ms short of kKopukluk shows nothing: the notice fires at the full duration, not before.
    o->zaman.ilerlet(SohbetBildirimleri::kKopukluk - 1ms);
    islet();
    QVERIFY(o->bildirici.gosterilen.isEmpty());
    // Reconnecting before the limit cancels the pending notice: ten more minutes on the clock
    // still show nothing.
    o->sunucu->karsila();
    islet();
    o->zaman.ilerlet(10min);
    QVERIFY(o->bildirici.gosterilen.isEmpty());
    // A new outage counts from zero again. After the full kKopukluk it gives exactly one
    // notification, and the next reconnect closes it.
    o->sunucu->kopar();
    islet();
    o->zaman.ilerlet(SohbetBildirimleri::kKopukluk);
    islet();
    QCOMPARE(o->bildirici.gosterilen.size(), 1);
    o->sunucu->karsila();
    islet();
    QVERIFY(o->bildirici.kapatilan.contains(Tur::Baglanti));
  }

  void ozet_data() {
    QTest::addColumn<QString>("cevap");
    QTest::addColumn<QString>("ozet");
    // Only the first line is kept.
    QTest::newRow("ilk satır") << "Tamam.\nAyrıntı"
                               << "Tamam.";
    // Blank and whitespace-only lines are skipped, and the chosen line is trimmed.
    QTest::newRow("boş satırlar atlanır") << "\n  \n  Başlık  \nsonra"
                                          << "Başlık";
    // 300 'a' gives the first 120 followed by '…', 121 characters in all.
    QTest::newRow("uzun") << QString(300, u'a') << QString(120, u'a') + u'…';
    // The right-to-left override is written out as the visible text ⟨U+202E⟩, so it cannot reorder
    // the characters after it.
    QTest::newRow("yön denetimi") << QStringLiteral("fatura\u202Efdp.exe")
                                  << QStringLiteral("fatura⟨U+202E⟩fdp.exe");
    // The summary leaves markup untouched; escaping is done only when DBusBildirici builds the
    // body.
    QTest::newRow("işaretleme metin kalır") << "<b>kalın</b> & <img src=x>"
                                            << "<b>kalın</b> & <img src=x>";
  }
  void ozet() {
    QFETCH(QString, cevap);
    QTEST(SohbetBildirimleri::ozet(cevap), "ozet");
  }

  // The body markup of the notification servers: escaped, so nothing can be fetched.
  void govdeKacisi() {
    // Each of < > " & ' becomes its XML entity, so the server's body markup shows it as text.
    QCOMPARE(DBusBildirici::govdeMetni(QStringLiteral("<img src=\"http://x/y\"> & 'a'")),
             QStringLiteral("&lt;img src=&quot;http://x/y&quot;&gt; &amp; &apos;a&apos;"));
  }

  // Against dunst: the same kind replaces its notification instead of stacking another one, a
  // closed one goes, and the body arrives escaped.
  void dunstIle() {
    Dunst dunst;
    QVERIFY2(dunst.hazir(), "dunst çalışmadı (scripts/kur.sh kurar)");
    DBusBildirici b;
    b.goster(Tur::Cevap, QStringLiteral("Cevap hazır"), QStringLiteral("bir"));
    QTRY_COMPARE(dunst.gosterilen(), 1u);
    // The second Cevap replaces the first and the Izin one is added: two on screen, not three.
    // islet then makes sure no late third one appears.
    b.goster(Tur::Cevap, QStringLiteral("Cevap hazır"), QStringLiteral("<b>iki</b> & üç"));
    b.goster(Tur::Izin, QStringLiteral("Gerekli bir izin kapalı"), QStringLiteral("Ekran"));
    QTRY_COMPARE(dunst.gosterilen(), 2u);
    islet();
    QCOMPARE(dunst.gosterilen(), 2u);
    // The closed Cevap goes to dunst's history, and its body there is still the escaped form that
    // was sent.
    b.kapat(Tur::Cevap);
    QTRY_COMPARE(dunst.gosterilen(), 1u);
    const auto gecmis = dunst.gecmis();
    QCOMPARE(gecmis.size(), 1);
    QCOMPARE(gecmis[0].first, QStringLiteral("Cevap hazır"));
    QCOMPARE(gecmis[0].second, QStringLiteral("&lt;b&gt;iki&lt;/b&gt; &amp; üç"));
  }

  // The approval's notification clicked in dunst: the window comes to the front with the
  // dialog open, and nothing goes to the server.
  void onayTiklanir() {
    Dunst dunst;
    QVERIFY2(dunst.hazir(), "dunst çalışmadı (scripts/kur.sh kurar)");
    SohbetGorunumu g(_ayarlar());
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila(true, QStringLiteral("Masa"));
    // Another window is made active first, so the chat view is in the background and the approval
    // gets announced.
    QWindow baska;
    baska.resize(50, 50);
    baska.show();
    baska.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&baska));
    QVERIFY(!g.w()->isActive());

    g.sunucu->gucYolla(onay(QStringLiteral("Kapatılsın mı?")));
    QTRY_COMPARE(dunst.gosterilen(), 1u);
    // The click must bring the chat window to the front with the gucOnayi dialog visible. After
    // islet, no power request has reached the server: clicking does not answer the question.
    dunst.tikla();
    QTRY_VERIFY(g.w()->isActive());
    auto* diyalog = g.w()->findChild<QObject*>(QStringLiteral("gucOnayi"));
    QVERIFY(diyalog && diyalog->property("visible").toBool());
    islet();
    QVERIFY(g.sunucu->gucIstekleri.isEmpty());
  }
};

QTEST_MAIN(SohbetBildirimleriTesti)
#include "tst_sohbet_bildirimleri.moc"
