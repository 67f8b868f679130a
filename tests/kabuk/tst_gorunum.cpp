// Light and dark: the palettes' contrast, the portal's answers, and the choice that picks the
// palette, against the portal stand-in on the private session bus.

#include <kabuk/sistem_gorunumu.h>
#include <tema.h>

#include <destek/karsitlik.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using Sema = SistemGorunumu::RenkSemasi;
using Tercih = Ayarlar::GorunumTercihi;
Q_DECLARE_METATYPE(std::optional<SistemGorunumu::RenkSemasi>)

namespace {

// The portal stand-in (every interface the app uses) under a bus name of its own, driven by
// control lines.
class PortalVekili {
 public:
  PortalVekili(const QString& ad, const QStringList& argumanlar) {
    _surec.start(NIRVEL_IKILI_DIZINI "/tools/portal_yerine/nirvel-portal-yerine",
                 QStringList{"--ad", ad} + argumanlar);
    hazir = _surec.waitForStarted() && _bekle("HAZIR");
  }
  ~PortalVekili() {
    _surec.closeWriteChannel();
    _surec.waitForFinished(2000);
  }
  bool yaz(const QString& satir) {
    _surec.write((satir + QLatin1Char('\n')).toUtf8());
    return _bekle("tamam");
  }
  bool hazir = false;

 private:
  bool _bekle(const char* ne) {
    return QTest::qWaitFor(
        [&] {
          while (_surec.canReadLine())
            if (_surec.readLine().trimmed() == ne) return true;
          return false;
        },
        5000);
  }
  QProcess _surec;
};

QVariant sarili(const QVariant& v) { return QVariant::fromValue(QDBusVariant(v)); }

}  // namespace

class GorunumTesti : public QObject {
  Q_OBJECT
  int _sira = 0;
  QString _ad() { return QStringLiteral("tr.nirvel.test.Portal%1").arg(++_sira); }

 private slots:
  // Every pair of text (or control) and ground that the screens draw, in both palettes.
  void karsitlik_data() {
    QTest::addColumn<bool>("koyu");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("zemin");
    QTest::addColumn<double>("enAz");
    const double govde = 4.5, buyuk = 3.0;
    struct Cift {
      const char* on;
      const char* zemin;
      double enAz;
    };
    QList<Cift> ciftler;
    for (const char* z :
         {"arkaPlan", "yuzey", "yuzeyAcik", "kartZemini", "asistanBalonu", "kodZemini",
          "alanDolgusu", "vurguZemini", "seciliZemin", "secim", "uzerindeZemin"})
      ciftler.append({"metin", z, govde});
    // Grey on the window's own ground is the darker aciklamaMetni (hints).
    for (const char* z : {"yuzey", "yuzeyAcik", "kartZemini", "asistanBalonu"})
      ciftler.append({"ikincilMetin", z, govde});
    // Descriptions and hints on every screen (the voice setup, the phone pairing, the intro).
    for (const char* z :
         {"arkaPlan", "yuzey", "yuzeyAcik", "seciliZemin", "kodZemini", "vurguZemini"})
      ciftler.append({"aciklamaMetni", z, govde});
    for (const char* z : {"arkaPlan", "yuzey", "yuzeyAcik", "kartZemini", "vurguZemini",
                          "seciliZemin", "asistanBalonu", "uzerindeZemin"})
      ciftler.append({"vurgu", z, govde});
    ciftler += {
        {"yerTutucuMetni", "alanDolgusu", govde},
        {"basariMetni", "asistanBalonu", govde},
        {"baglanti", "asistanBalonu", govde},
        {"uyariMetni", "uyariZemini", govde},
        {"hataMetni", "hataZemini", govde},
        {"hataMetni", "yuzey", govde},
        {"hataMetni", "seciliZemin", govde},
        {"kullaniciMetni", "kullaniciBalonu", govde},
        {"kullaniciSaati", "kullaniciBalonu", govde},
        {"bulunanMetni", "bulunanZemini", govde},
        {"bulunanMetni", "guncelBulunanZemini", govde},
        {"kullaniciSaati", "kullaniciDugmeZemini", govde},
        {"butonMetni", "tohum", govde},
        {"butonMetni", "tehlike", govde},
        // Large text, icons and what marks a control out.
        {"tohum", "arkaPlan", buyuk},
        {"tohum", "yuzey", buyuk},
        {"tohum", "yuzeyAcik", buyuk},
        {"tehlike", "yuzey", buyuk},
        {"tehlikeOdakKenari", "yuzey", buyuk},
        {"alanOdakKenari", "alanDolgusu", buyuk},
        {"uyari", "yuzey", buyuk},
        {"basari", "yuzey", buyuk},
        {"onayIsareti", "yuzey", buyuk},
        {"onayIsareti", "seciliZemin", buyuk},
        {"solukMetin", "kartZemini", buyuk},
        {"vurgu", "vurguZemini", buyuk},
        {"ikincilMetin", "yuzey", buyuk},
    };
    for (bool koyu : {false, true})
      for (const Cift& c : ciftler)
        QTest::addRow("%s %s/%s", koyu ? "koyu" : "acik", c.on, c.zemin)
            << koyu << QString::fromLatin1(c.on) << QString::fromLatin1(c.zemin) << c.enAz;
    // The idle text field's border: the light palette keeps its hairline (the product's look);
    // the dark one draws it at 3:1, where the field's fill alone would not show the field.
    QTest::addRow("koyu alanKenari/alanDolgusu") << true << "alanKenari"
                                                 << "alanDolgusu" << buyuk;
    QTest::addRow("koyu alanKenari/yuzey") << true << "alanKenari"
                                           << "yuzey" << buyuk;
  }
  void karsitlik() {
    QFETCH(bool, koyu);
    QFETCH(QString, on);
    QFETCH(QString, zemin);
    QFETCH(double, enAz);
    AsistanTemasi tema;
    tema.koyuKur(koyu);
    QCOMPARE(tema.koyu(), koyu);
    const QColor a = tema.property(on.toLatin1()).value<QColor>();
    const QColor b = tema.property(zemin.toLatin1()).value<QColor>();
    QVERIFY(a.isValid() && b.isValid());
    QCOMPARE(b.alpha(), 255);
    const double k = ::karsitlik(a, b);
    QVERIFY2(k >= enAz, qPrintable(QStringLiteral("%1 on %2: %3:1 (%4 / %5)")
                                       .arg(on, zemin)
                                       .arg(k, 0, 'f', 2)
                                       .arg(a.name(), b.name())));
  }

  // The light palette is the one the app always had; the dark one keeps the QR code white.
  void paletler() {
    AsistanTemasi tema;
    QSignalSpy degisti(&tema, &AsistanTemasi::paletDegisti);
    QCOMPARE(tema.arkaPlan, QColor(0xF2, 0xF5, 0xF9));
    QCOMPARE(tema.metin, QColor(0x1E, 0x24, 0x30));
    QCOMPARE(tema.tohum, QColor(0x1F, 0x38, 0x64));
    tema.koyuKur(true);
    QCOMPARE(degisti.size(), 1);
    QVERIFY(tema.arkaPlan.lightnessF() < 0.1);
    QCOMPARE(tema.qrZemini, QColor(Qt::white));
    // Themes are separate: another one stays light until it is told, then shows the same
    // dark colours.
    AsistanTemasi sonraki;
    QVERIFY(!sonraki.koyu());
    sonraki.koyuKur(true);
    QVERIFY(sonraki.koyu());
    QCOMPARE(sonraki.metin, tema.metin);
    tema.koyuKur(true);
    QCOMPARE(degisti.size(), 1);
    tema.koyuKur(false);
    QCOMPARE(tema.arkaPlan, QColor(0xF2, 0xF5, 0xF9));
  }

  // Answers come from outside the app: only a whole number, in at most two variants, counts.
  void coz_data() {
    QTest::addColumn<QVariant>("deger");
    QTest::addColumn<std::optional<Sema>>("beklenen");
    QTest::newRow("uint 0") << QVariant(0u) << std::optional(Sema::TercihYok);
    QTest::newRow("uint 1") << QVariant(1u) << std::optional(Sema::Koyu);
    QTest::newRow("uint 2") << QVariant(2u) << std::optional(Sema::Acik);
    QTest::newRow("bilinmeyen sayi") << QVariant(7u) << std::optional(Sema::TercihYok);
    QTest::newRow("int 1") << QVariant(1) << std::optional(Sema::Koyu);
    QTest::newRow("eksi") << QVariant(-1) << std::optional(Sema::TercihYok);
    QTest::newRow("byte 2") << QVariant::fromValue(uchar(2)) << std::optional(Sema::Acik);
    QTest::newRow("bir variant") << sarili(1u) << std::optional(Sema::Koyu);
    QTest::newRow("iki variant") << sarili(sarili(2u)) << std::optional(Sema::Acik);
    QTest::newRow("uc variant") << sarili(sarili(sarili(1u))) << std::optional<Sema>();
    QTest::newRow("metin") << QVariant(QStringLiteral("1")) << std::optional<Sema>();
    QTest::newRow("metin variantta")
        << sarili(QStringLiteral("prefer-dark")) << std::optional<Sema>();
    QTest::newRow("mantiksal") << QVariant(true) << std::optional<Sema>();
    QTest::newRow("kesirli") << QVariant(1.0) << std::optional<Sema>();
    QTest::newRow("liste") << QVariant(QVariantList{1u}) << std::optional<Sema>();
    QTest::newRow("bos") << QVariant() << std::optional<Sema>();
    QTest::newRow("bos variant") << sarili(QVariant()) << std::optional<Sema>();
  }
  void coz() {
    QFETCH(QVariant, deger);
    QFETCH(std::optional<Sema>, beklenen);
    QCOMPARE(SistemGorunumu::coz(deger), beklenen);
  }

  void koyuMu_data() {
    QTest::addColumn<Tercih>("tercih");
    QTest::addColumn<Sema>("sema");
    QTest::addColumn<bool>("koyu");
    QTest::newRow("sistem, tercih yok") << Tercih::Sistem << Sema::TercihYok << false;
    QTest::newRow("sistem, koyu") << Tercih::Sistem << Sema::Koyu << true;
    QTest::newRow("sistem, acik") << Tercih::Sistem << Sema::Acik << false;
    QTest::newRow("acik, koyu masaustu") << Tercih::Acik << Sema::Koyu << false;
    QTest::newRow("koyu, acik masaustu") << Tercih::Koyu << Sema::Acik << true;
    QTest::newRow("koyu, tercih yok") << Tercih::Koyu << Sema::TercihYok << true;
  }
  void koyuMu() {
    QFETCH(Tercih, tercih);
    QFETCH(Sema, sema);
    QFETCH(bool, koyu);
    QCOMPARE(TemaSecici::koyuMu(tercih, sema), koyu);
  }

  // The portal's setting at start and its changes, on both kinds of portal; answers of the
  // wrong type and other keys change nothing.
  void portal_data() {
    QTest::addColumn<QString>("surum");
    QTest::newRow("ReadOne") << "2";
    QTest::newRow("yalnizca Read, iki variant") << "1";
  }
  void portal() {
    QFETCH(QString, surum);
    const QString ad = _ad();
    PortalVekili vekil(ad, {"--surum", surum, "--renk", "1"});
    QVERIFY(vekil.hazir);
    SistemGorunumu sistem(QDBusConnection::sessionBus(), ad);
    AsistanTemasi tema;
    TemaSecici secici(nullptr, &sistem, &tema);
    QTRY_COMPARE(sistem.renkSemasi(), Sema::Koyu);
    QVERIFY(tema.koyu());

    const QList<std::pair<QString, Sema>> adimlar{
        {"renk 2", Sema::Acik},      {"renk-metin 1", Sema::Acik}, {"baska", Sema::Acik},
        {"renk-int 1", Sema::Koyu},  {"renk 9", Sema::TercihYok},  {"renk 1", Sema::Koyu},
        {"renk 0", Sema::TercihYok},
    };
    for (const auto& [satir, beklenen] : adimlar) {
      QVERIFY(vekil.yaz(satir));
      // The signal has left the stand-in before its answer line: one turn of the loop takes it.
      QTRY_COMPARE_WITH_TIMEOUT(sistem.renkSemasi(), beklenen, 1000);
      QCOMPARE(tema.koyu(), beklenen == Sema::Koyu);
    }
  }

  // A flood of 2,000 changes is taken a few times, not 2,000 (each redraws every themed item),
  // and ends on the last value.
  void sel() {
    const QString ad = _ad();
    QDBusConnection gonderen =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("sel"));
    QVERIFY(gonderen.registerService(ad));
    SistemGorunumu sistem(QDBusConnection::sessionBus(), ad);
    QSignalSpy degisim(&sistem, &SistemGorunumu::degisti);
    QTest::qWait(50);  // the first read's refusal
    for (int i = 0; i < 2000; ++i) {
      QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                  QStringLiteral("org.freedesktop.portal.Settings"),
                                                  QStringLiteral("SettingChanged"));
      m << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
        << QVariant::fromValue(QDBusVariant(i == 1999 ? 1u : i % 2 ? 0u : 2u));
      QVERIFY(gonderen.send(m));
    }
    // Dark comes last and only last.
    QTRY_COMPARE(sistem.renkSemasi(), Sema::Koyu);
    QTest::qWait(50);
    QVERIFY2(degisim.count() <= 40, qPrintable(QString::number(degisim.count())));
    QDBusConnection::disconnectFromBus(QStringLiteral("sel"));
  }

  // One stand-in serves every portal interface the app uses, and says so when introspected.
  void tekVekilHerArayuz() {
    const QString ad = _ad();
    PortalVekili vekil(ad, {});
    QVERIFY(vekil.hazir);
    auto m = QDBusMessage::createMethodCall(ad, QStringLiteral("/org/freedesktop/portal/desktop"),
                                            QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                            QStringLiteral("Introspect"));
    const QDBusMessage yanit = QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
    QCOMPARE(yanit.type(), QDBusMessage::ReplyMessage);
    const QString xml = yanit.arguments().value(0).toString();
    for (const char* arayuz : {"org.freedesktop.portal.Settings",
                               "org.freedesktop.portal.GlobalShortcuts",
                               "org.freedesktop.portal.FileChooser"})
      QVERIFY2(xml.contains(QStringLiteral("<interface name=\"%1\">").arg(arayuz)), arayuz);
    // The file dialogs the app opens: save (export) and open (files into a request).
    for (const char* yontem : {"SaveFile", "OpenFile"})
      QVERIFY2(xml.contains(QStringLiteral("<method name=\"%1\">").arg(yontem)), yontem);
  }

  // No portal on the bus: no preference, and the light theme stands.
  void portalYok() {
    SistemGorunumu sistem(QDBusConnection::sessionBus(), _ad());
    AsistanTemasi tema;
    TemaSecici secici(nullptr, &sistem, &tema);
    QTest::qWait(100);
    QCOMPARE(sistem.renkSemasi(), Sema::TercihYok);
    QVERIFY(!tema.koyu());
  }
};

QTEST_GUILESS_MAIN(GorunumTesti)
#include "tst_gorunum.moc"
