// The host's platform services: each failure is one log line and the rest still register.
#include <platform_servisleri.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {

// A test double. kaydet appends its name to the shared list, then throws runtime_error with _hata
// if _hata is not empty.
class Deneme : public PlatformServisi {
 public:
  Deneme(QString ad, QString hata, QStringList* sira) : _ad(ad), _hata(hata), _sira(sira) {}
  QString ad() const override { return _ad; }
  void kaydet() override {
    *_sira << _ad;
    if (!_hata.isEmpty()) throw std::runtime_error(_hata.toStdString());
  }

 private:
  QString _ad, _hata;
  // Not owned: it points at the test's local list, which outlives the services.
  QStringList* _sira;
};

}  // namespace

class TstPlatformServisleri : public QObject {
  Q_OBJECT
 private slots:
  void basarisizOlanGunlugeYazilirDigerleriSurer() {
    QStringList sira;
    std::vector<std::unique_ptr<PlatformServisi>> s;
    s.push_back(std::make_unique<Deneme>("bir", "", &sira));
    s.push_back(std::make_unique<Deneme>("iki", "olmadı", &sira));
    s.push_back(std::make_unique<Deneme>("üç", "", &sira));
    s.push_back(std::make_unique<Deneme>("dört", "o da olmadı", &sira));
    // ignoreMessage makes the test fail unless exactly these warnings, in the form "name:
    // message", are emitted.
    QTest::ignoreMessage(QtWarningMsg, "Platform servisi kaydedilemedi: iki: olmadı");
    QTest::ignoreMessage(QtWarningMsg, "Platform servisi kaydedilemedi: dört: o da olmadı");
    // Only the failed services' names are returned, in call order.
    QCOMPARE(platformServisleriniKaydet(s), QStringList({"iki", "dört"}));
    // Every service is still called, in order, after a failure.
    QCOMPARE(sira, QStringList({"bir", "iki", "üç", "dört"}));
  }

  void gizliDepoVeriYolundaAranir() {
    QDBusConnection yol = QDBusConnection::sessionBus();
    if (!yol.isConnected()) QSKIP("oturum D-Bus'ı yok");
    const QString ad = QStringLiteral("org.nirvel.test.Gizli");
    // The name is registered on the bus first, so a lookup for it succeeds. A name that was never
    // registered must throw.
    QVERIFY(yol.registerService(ad));
    GizliDepoServisi var(ad);
    var.kaydet();
    QVERIFY(yol.unregisterService(ad));
    GizliDepoServisi yok(QStringLiteral("org.nirvel.test.Yok"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, yok.kaydet());
  }

  void surumBilgisi() {
    // An empty version is refused with an exception.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, SurumBilgisiServisi("", "7").kaydet());
    SurumBilgisiServisi("1.2.3", "1042").kaydet();
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.2.3"));
    QCOMPARE(QCoreApplication::instance()->property("yapiNumarasi").toString(),
             QStringLiteral("1042"));
  }

  // Folders that cannot exist because a plain file stands in their way.
  void klasorlerOlusturulamazsa() {
    QTemporaryDir d;
    QFile engel(d.filePath("engel"));
    QVERIFY(engel.open(QIODevice::WriteOnly));
    engel.close();

    // With XDG_DATA_HOME under that file, creating the folder must fail.
    qputenv("XDG_DATA_HOME", d.filePath("engel/veri").toUtf8());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, UygulamaKlasoruServisi().kaydet());
    qputenv("XDG_DATA_HOME", d.filePath("veri").toUtf8());
    UygulamaKlasoruServisi().kaydet();
    QVERIFY(QFileInfo(d.filePath("veri")).isDir());

    QCoreApplication::setOrganizationName(
        QStringLiteral("Nirvel"));  // without one the store refuses
    // Redirects the user-scope native settings store to a path under the blocking file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, d.filePath("engel/ayar"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, TercihDeposuServisi().kaydet());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, d.filePath("ayar"));
    TercihDeposuServisi().kaydet();
  }
};

QTEST_GUILESS_MAIN(TstPlatformServisleri)
#include "tst_platform_servisleri.moc"
