// The chat screen's update hooks and its update strip.
#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_sunucu.h>
#include <destek/gelistirme_sureci.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <destek/sahte_zaman.h>
#include <gelistirme_ortak.h>
#include <sohbet_ekrani.h>
#include <sunucu.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A well-formed update notice as a JSON string. It is written into the scenario's welcome and also
// sent later by command, so the screen receives it twice.
const QString kBildiri = QStringLiteral(
    R"({"surum":"2.0.0","derleme":5,"url":"https://indir.example/nirvel.apk","boyut":10,)"
    R"("sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})");

// Builds settings on an in-memory secret store and an INI file in the caller's folder, so each
// test starts empty and its files vanish with the folder.
std::unique_ptr<Ayarlar> ayarlarAc(const QTemporaryDir& dizin) {
  return bitir(
      Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                     std::make_unique<QSettings>(dizin.filePath("t.ini"), QSettings::IniFormat)));
}

}  // namespace

class GuncellemeSeridiTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _klasor;
  // One development server process serves the whole class; it is started in initTestCase with the
  // scenario written there.
  GelistirmeSureci _sunucu;

 private slots:
  void initTestCase() {
    gelistirmeKlasoruKur(_klasor.path());
    // The welcome itself carries an update offer.
    QFile senaryo(_klasor.filePath("senaryo.json"));
    QVERIFY(senaryo.open(QIODevice::WriteOnly));
    senaryo.write(QJsonDocument(QJsonObject{{"pcName", "Ofis"}, {"update", kBildiri}}).toJson());
    senaryo.close();
    QVERIFY(_sunucu.baslat({"--senaryo", senaryo.fileName()}));
  }

  // The server is asked once an hour, the first time an hour after the screen opened.
  void saatlikSoru() {
    QTemporaryDir dizin;
    auto ayarlar = ayarlarAc(dizin);
    SahteZaman zaman;
    auto* sunucu = new BetikliSunucu;
    // The screen state gets the fake clock, so its hourly check fires only as ilerlet moves time.
    SohbetEkraniDurumu d(ayarlar.get(), sunucu, {.zaman = &zaman});
    d.basla();
    // At 3599 s the first check is one second away; one more second fires it, and a further 3600 s
    // fires the second.
    zaman.ilerlet(3599s);
    QCOMPARE(sunucu->surumSorulari, 0);
    zaman.ilerlet(1s);
    QCOMPARE(sunucu->surumSorulari, 1);
    zaman.ilerlet(3600s);
    QCOMPARE(sunucu->surumSorulari, 2);
  }

  // A welcome with "update" and an "update-info" message: nothing on the desktop; on the
  // installing platform the same notices offer the update in the strip.
  void bildiriler_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("seritVar");
    QTest::newRow("masaüstü") << QString() << false;
    QTest::newRow("android") << "android" << true;
  }
  void bildiriler() {
    QFETCH(QString, platform);
    QFETCH(bool, seritVar);
    QTemporaryDir dizin;
    auto ayarlar = ayarlarAc(dizin);
    const auto [sertifika, anahtar] = istemciKimligiVer("guncelleme");
    // Pairs with a client identity the development server accepts, so the screen really connects
    // and is greeted.
    bitir(ayarlar->eslestirmeKaydet("k", "a1b2c3d4e5f6", anahtar, sertifika, _sunucu.adres()));
    // An empty platform is this build's own.
    SohbetBaglami baglam;
    baglam.guncelleme.platform = platform;
    QmlPencere p(QStringLiteral("SohbetEkrani { anchors.fill: parent; ayarlar: girdi }"),
                 ayarlar.get(), {480, 760},
                 [&](QQmlEngine& m) { SohbetBaglami::motoraKur(m, baglam); });
    QVERIFY(p.acildi());
    auto* d = p.bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
    QVERIFY(d);
    QSignalSpy bildiriler(d->sunucu(), &Sunucu::guncellemeBildirisi);

    // Waits for the welcome, whose "update" field is the first notice.
    QTRY_VERIFY_WITH_TIMEOUT(d->baglanti()->karsilandi(), 10000);
    QVERIFY(_sunucu.komut("guncelleme " + kBildiri.toUtf8()));
    // Two notices arrive, one from the welcome and one from the command; the desktop row sees both
    // and must still show no strip.
    QTRY_COMPARE_WITH_TIMEOUT(bildiriler.count(), 2, 5000);
    // A short pause lets the QML bindings settle the strip's visibility and height.
    QTest::qWait(50);

    auto* serit = p.bul(QStringLiteral("guncelleme-seridi"));
    QVERIFY(serit);
    QCOMPARE(serit->isVisible(), seritVar);
    QCOMPARE(serit->height() > 0, seritVar);
    // Only the installing platform turns a notice into an offer; elsewhere the manager stays at
    // Yok.
    QCOMPARE(d->guncelleyici()->tur(), seritVar ? Guncelleyici::Tur::Var : Guncelleyici::Tur::Yok);
    if (seritVar) {
      QCOMPARE(p.bul(QStringLiteral("guncellemeMetni"))->property("text").toString(),
               QStringLiteral("Yeni sürüm: 2.0.0"));
      auto* dugme = p.bul(QStringLiteral("guncellemeDugmesi"));
      QVERIFY(dugme->isVisible());
      QCOMPARE(dugme->property("text").toString(), QStringLiteral("Güncelle"));
    }
  }
};

QTEST_MAIN(GuncellemeSeridiTesti)
#include "tst_guncelleme_seridi.moc"
