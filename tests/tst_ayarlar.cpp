#include <ayarlar.h>
#include <cekirdek/gizli_depo.h>
#include <cekirdek/hata.h>
#include <cekirdek/surum_bilgisi.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <main.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class AyarlarTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  int _sira = 0;

  std::unique_ptr<QSettings> _tercihler(const QString& ad) {
    return std::make_unique<QSettings>(_dizin.filePath(ad + QStringLiteral(".ini")),
                                       QSettings::IniFormat);
  }
  // A fresh store with in-memory secrets; `ad` names its preferences file.
  std::unique_ptr<Ayarlar> _yeni(std::shared_ptr<BellekGizliDepo> gizli = {}) {
    if (!gizli) gizli = std::make_shared<BellekGizliDepo>();
    return bitir(Ayarlar::yukle(gizli, _tercihler(QString::number(++_sira))));
  }

 private slots:
  void ilkYuklemeKimlikleriUretirIkinciKorur() {
    auto gizli = std::make_shared<BellekGizliDepo>();
    auto a = bitir(Ayarlar::yukle(gizli, _tercihler(QStringLiteral("kimlik"))));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{12}$")).match(a->cihazId()).hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(a->oturumId()).hasMatch());
    const QString cihaz = a->cihazId(), oturum = a->oturumId();
    a.reset();
    auto b = bitir(Ayarlar::yukle(gizli, _tercihler(QStringLiteral("kimlik"))));
    QCOMPARE(b->cihazId(), cihaz);
    QCOMPARE(b->oturumId(), oturum);
  }

  void bosCihazIdYenilenir() {
    {
      auto t = _tercihler(QStringLiteral("bos"));
      t->setValue(QStringLiteral("cihazId"), QString());
      t->setValue(QStringLiteral("oturumId"), QStringLiteral("eski"));
    }
    auto a = bitir(
        Ayarlar::yukle(std::make_shared<BellekGizliDepo>(), _tercihler(QStringLiteral("bos"))));
    QCOMPARE(a->cihazId().size(), 12);
    QCOMPARE(a->oturumId(), QStringLiteral("eski"));
    const QString eski = a->oturumId();
    bitir(a->yeniOturum());
    QVERIFY(a->oturumId() != eski);
    QCOMPARE(a->oturumId().size(), 32);
  }

  void varsayilanlar() {
    auto a = _yeni();
    QCOMPARE(a->cihazAdi(), QStringLiteral("Telefon"));
    QCOMPARE(a->yerelUc(), std::nullopt);
    QVERIFY(!a->tanitimGosterildi());
    QVERIFY(a->yazimDuzeltme());
    QVERIFY(!a->enterIleGonder());
    QCOMPARE(a->yaziOlcegi(), 100);
    QCOMPARE(a->sesModeli(), std::optional(SesModeli::small));
    QVERIFY(a->sunucuAdresi().startsWith(QStringLiteral("wss://")));
    QVERIFY(a->sunucuAdresi().endsWith(QStringLiteral("/ws")));
    QVERIFY(a->kuruldu());
    QCOMPARE(bitir(a->sertifika()), std::nullopt);
    QCOMPARE(bitir(a->anahtar()), QString());
  }

  void metinlerKirpilir_data() {
    QTest::addColumn<QString>("islem");
    QTest::addColumn<QString>("girdi");
    QTest::addColumn<QString>("beklenen");  // "<yok>": key removed
    QTest::newRow("ad bosluk") << "cihazAdi"
                               << "   "
                               << "Telefon";
    QTest::newRow("ad kirpik") << "cihazAdi"
                               << "  Ofis penceresi "
                               << "Ofis penceresi";
    QTest::newRow("uc kirpik") << "yerelUc"
                               << "  192.168.1.5:8443  "
                               << "192.168.1.5:8443";
    QTest::newRow("uc bos") << "yerelUc"
                            << "  "
                            << "<yok>";
    QTest::newRow("uc yok") << "yerelUc"
                            << "<yok>"
                            << "<yok>";
    QTest::newRow("adres") << "sunucuAdresi"
                           << " wss://a.b/ws \n"
                           << "wss://a.b/ws";
  }
  void metinlerKirpilir() {
    QFETCH(QString, islem);
    QFETCH(QString, girdi);
    QFETCH(QString, beklenen);
    auto a = _yeni();
    bitir(a->yerelUcYaz(QStringLiteral("10.0.0.1")));
    QString sonuc;
    if (islem == QLatin1String("cihazAdi")) {
      bitir(a->cihazAdiYaz(girdi));
      sonuc = a->cihazAdi();
    } else if (islem == QLatin1String("yerelUc")) {
      bitir(a->yerelUcYaz(girdi == QLatin1String("<yok>") ? std::nullopt : std::optional(girdi)));
      sonuc = a->yerelUc().value_or(QStringLiteral("<yok>"));
    } else {
      bitir(a->sunucuAdresiYaz(girdi));
      sonuc = a->sunucuAdresi();
    }
    QCOMPARE(sonuc, beklenen);
  }

  void sesModeli() {
    auto a = _yeni();
    bitir(a->sesModeliYaz(SesModeli::tiny));
    QCOMPARE(a->sesModeli(), std::optional(SesModeli::tiny));
    bitir(a->sesModeliYaz(std::nullopt));
    QCOMPARE(a->sesModeli(), std::nullopt);
  }

  void sertifikaIkisiDeGerekir() {
    auto gizli = std::make_shared<BellekGizliDepo>();
    auto a = _yeni(gizli);
    gizli->degerler.insert(QStringLiteral("istemciSertifikasi"), QStringLiteral("SERT"));
    QCOMPARE(bitir(a->sertifika()), std::nullopt);
    gizli->degerler.insert(QStringLiteral("istemciOzelAnahtari"), QString());
    QCOMPARE(bitir(a->sertifika()), std::nullopt);
    gizli->degerler.insert(QStringLiteral("istemciOzelAnahtari"), QStringLiteral("OZEL"));
    const auto cift = bitir(a->sertifika());
    QVERIFY(cift);
    QCOMPARE(cift->sertifika, QStringLiteral("SERT"));
    QCOMPARE(cift->ozelAnahtar, QStringLiteral("OZEL"));
  }

  void eslestirmeSiraylaYazarHatadaDurur() {
    auto gizli = std::make_shared<BellekGizliDepo>();
    auto a = _yeni(gizli);
    bitir(a->eslestirmeKaydet(QStringLiteral(" anahtar \n"), QStringLiteral("abcdef012345"),
                              QStringLiteral("OZEL"), QStringLiteral("SERT"),
                              QStringLiteral(" wss://x.y/ws ")));
    QCOMPARE(bitir(a->anahtar()), QStringLiteral("anahtar"));
    QCOMPARE(a->cihazId(), QStringLiteral("abcdef012345"));
    QCOMPARE(a->sunucuAdresi(), QStringLiteral("wss://x.y/ws"));
    QVERIFY(bitir(a->sertifika()));

    // A failing third write keeps the first two and touches no preference.
    auto gizli2 = std::make_shared<BellekGizliDepo>();
    gizli2->bozuk.insert(QStringLiteral("baglantiAnahtari"));
    auto b = _yeni(gizli2);
    const QString cihaz = b->cihazId();
    QVERIFY_THROWS_EXCEPTION(AyarlarHatasi, bitir(b->eslestirmeKaydet(
                                                QStringLiteral("k"), QStringLiteral("111111111111"),
                                                QStringLiteral("OZEL"), QStringLiteral("SERT"),
                                                QStringLiteral("wss://z/ws"))));
    QCOMPARE(gizli2->degerler.value(QStringLiteral("istemciSertifikasi")), QStringLiteral("SERT"));
    QCOMPARE(gizli2->degerler.value(QStringLiteral("istemciOzelAnahtari")), QStringLiteral("OZEL"));
    QCOMPARE(b->cihazId(), cihaz);
  }

  // The real Secret Service of the test environment (private D-Bus session, unlocked keyring).
  void gercekAnahtarlikGidipGelir() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
      QSKIP("Gizli servis oturumu yok (scripts/test-ortami.sh altında çalıştırın)");
    AnahtarlikDepo depo(
        QStringLiteral("Nirvel Asistan Test %1").arg(QCoreApplication::applicationPid()));
    const QString anahtar = QStringLiteral("istemciOzelAnahtari");
    QCOMPARE(bitir(depo.oku(anahtar)), std::nullopt);
    const QString pem =
        QStringLiteral("-----BEGIN PRIVATE KEY-----\nQUJD\n-----END PRIVATE KEY-----\n");
    bitir(depo.yaz(anahtar, pem));
    QCOMPARE(bitir(depo.oku(anahtar)), std::optional(pem));
    bitir(depo.sil(anahtar));
    QCOMPARE(bitir(depo.oku(anahtar)), std::nullopt);
    bitir(depo.sil(anahtar));  // deleting a missing item is not an error

    // Through the store: the secret never reaches the preferences file.
    auto gercek = std::make_shared<AnahtarlikDepo>(
        QStringLiteral("Nirvel Asistan Test2 %1").arg(QCoreApplication::applicationPid()));
    auto a = bitir(Ayarlar::yukle(gercek, _tercihler(QStringLiteral("gercek"))));
    QCOMPARE(bitir(a->anahtar()), QString());
    bitir(a->anahtarYaz(QStringLiteral(" gizli-anahtar ")));
    QCOMPARE(bitir(a->anahtar()), QStringLiteral("gizli-anahtar"));
    QFile f(a->tercihDosyasi());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("gizli-anahtar"));
    bitir(gercek->sil(QStringLiteral("baglantiAnahtari")));
  }

  // The chat's preferences survive a new start; a text size outside its range is held at its
  // bounds.
  void sohbetTercihleri_data() {
    QTest::addColumn<bool>("enter");
    QTest::addColumn<int>("yazilan");
    QTest::addColumn<int>("okunan");
    QTest::newRow("açık, büyük") << true << 150 << 150;
    QTest::newRow("kapalı, en küçük") << false << 80 << 80;
    QTest::newRow("çok küçük") << true << 10 << 80;
    QTest::newRow("çok büyük") << false << 900 << 200;
  }
  void sohbetTercihleri() {
    QFETCH(bool, enter);
    QFETCH(int, yazilan);
    {
      auto a = bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                                    _tercihler(QStringLiteral("sohbet"))));
      bitir(a->enterIleGonderYaz(enter));
      bitir(a->yaziOlcegiYaz(yazilan));
    }
    QTest::failOnWarning(QRegularExpression("Ayarlar"));
    auto b = bitir(
        Ayarlar::yukle(std::make_shared<BellekGizliDepo>(), _tercihler(QStringLiteral("sohbet"))));
    QCOMPARE(b->sorun(), std::nullopt);
    QCOMPARE(b->enterIleGonder(), enter);
    QTEST(b->yaziOlcegi(), "okunan");
  }

  // A damaged preferences file is moved aside whole and said once; what can still be read
  // (above all the session id, which the conversation's history is kept under) carries over.
  void bozukTercihler_data() {
    QTest::addColumn<QByteArray>("icerik");
    QTest::addColumn<bool>("cihazKalir");
    QTest::addColumn<bool>("oturumKalir");
    QTest::addColumn<bool>("bozuk");
    const QByteArray cihaz = "cihazId=a1b2c3d4e5f6\n";
    const QByteArray oturum = "oturumId=0123456789abcdef0123456789abcdef\n";
    const QByteArray saglam = "[General]\n" + cihaz + oturum + "yazimDuzeltme=false\n";
    QByteArray cop;
    for (int i = 0; i < 200; ++i) cop += char((i * 97 + 13) % 256);
    QTest::newRow("sağlam") << saglam << true << true << false;
    QTest::newRow("arada çöp baytlar")
        << QByteArray("[General]\n" + cihaz + QByteArray("\0\0\xff\xfe x\n", 8) + oturum) << true
        << true << true;
    QTest::newRow("baştan sona çöp") << cop << false << false << true;
    QTest::newRow("oturumId dikdörtgen")
        << QByteArray("[General]\n" + cihaz + "oturumId=@Rect(0 0 1 1)\n") << true << false << true;
    QTest::newRow("oturumId liste")
        << QByteArray("[General]\n" + cihaz + "oturumId=a, b\n") << true << false << true;
    QTest::newRow("bölüm başlığı bozuk")
        << QByteArray("[General\n" + cihaz + oturum) << true << true << true;
    QTest::newRow("mantık yerine dikdörtgen")
        << QByteArray(saglam + "tanitimGosterildi=@Rect(0 0 1 1)\n") << true << true << true;
    QTest::newRow("Enter ile gönder mantık değil")
        << QByteArray(saglam + "enterIleGonder=belki\n") << true << true << true;
    QTest::newRow("yazı ölçeği sayı değil")
        << QByteArray(saglam + "yaziOlcegi=kocaman\n") << true << true << true;
    QTest::newRow("yazı ölçeği sayı")
        << QByteArray(saglam + "yaziOlcegi=130\n") << true << true << false;
  }
  void bozukTercihler() {
    QFETCH(QByteArray, icerik);
    QFETCH(bool, cihazKalir);
    QFETCH(bool, oturumKalir);
    QFETCH(bool, bozuk);
    QTemporaryDir dizin;
    const QString yol = dizin.filePath(QStringLiteral("t.ini"));
    {
      QFile f(yol);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(icerik);
    }
    const auto yukle = [&] {
      return bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                                  std::make_unique<QSettings>(yol, QSettings::IniFormat)));
    };
    if (bozuk)
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Ayarlar dosyası bozuk .*kenara"));
    auto a = yukle();
    QCOMPARE(a->sorun().has_value(), bozuk);
    QCOMPARE(a->cihazId() == "a1b2c3d4e5f6", cihazKalir);
    QCOMPARE(a->oturumId() == "0123456789abcdef0123456789abcdef", oturumKalir);
    QCOMPARE(a->oturumId().size(), 32);
    const QStringList kenarda = QDir(dizin.path()).entryList({"t.ini.bozuk-*"}, QDir::Files);
    QCOMPARE(kenarda.size(), bozuk ? 1 : 0);
    if (bozuk) {
      QFile f(dizin.filePath(kenarda.first()));
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), icerik);
    }
    // The next start finds a sound file: nothing to say, same identifiers.
    const QString cihazId = a->cihazId(), oturumId = a->oturumId();
    a.reset();
    QTest::failOnWarning(QRegularExpression("Ayarlar"));
    auto b = yukle();
    QCOMPARE(b->sorun(), std::nullopt);
    QCOMPARE(b->cihazId(), cihazId);
    QCOMPARE(b->oturumId(), oturumId);
  }

  // Every write is checked, removing a key too.
  void yazilamayanDosya() {
    QTemporaryDir dizin;
    const QString klasor = dizin.filePath(QStringLiteral("k"));
    QVERIFY(QDir().mkpath(klasor));
    auto a = bitir(Ayarlar::yukle(
        std::make_shared<BellekGizliDepo>(),
        std::make_unique<QSettings>(klasor + QStringLiteral("/t.ini"), QSettings::IniFormat)));
    bitir(a->yerelUcYaz(QStringLiteral("127.0.0.1:1")));
    // Its folder is gone and a plain file stands in its place: nothing can be written there.
    QVERIFY(QDir(klasor).removeRecursively());
    {
      QFile engel(klasor);
      QVERIFY(engel.open(QIODevice::WriteOnly));
    }
    QVERIFY_THROWS_EXCEPTION(AyarlarHatasi, bitir(a->yerelUcYaz(std::nullopt)));
    QVERIFY_THROWS_EXCEPTION(AyarlarHatasi, bitir(a->cihazAdiYaz(QStringLiteral("Ofis"))));
  }

  void surumMetni() {
    QCOMPARE(surumMetniYap(platformAdi(), QStringLiteral("2.0.1"), QStringLiteral("7")),
             QStringLiteral("linux-2.0.1+7"));
    QCOMPARE(surumMetniYap(QStringLiteral("macos"), QStringLiteral("2.0.1"), QStringLiteral("7")),
             QStringLiteral("macos-2.0.1+7"));
    QCOMPARE(surumMetniYap(platformAdi(), QString(), QStringLiteral("7")), QString());
  }

  // A preferences file that cannot be written (full or read-only home; here its folder is a
  // file, which stops root too): start-up goes on with the values in memory and says so once.
  void yazilamayanTercihler() {
    QFile engel(_dizin.filePath(QStringLiteral("engel")));
    QVERIFY(engel.open(QIODevice::WriteOnly));
    engel.close();
    auto gizli = std::make_shared<BellekGizliDepo>();
    auto a = bitir(Ayarlar::yukle(
        gizli, std::make_unique<QSettings>(engel.fileName() + QStringLiteral("/tercihler.ini"),
                                           QSettings::IniFormat)));
    QVERIFY(!a->cihazId().isEmpty());
    QVERIFY(!a->oturumId().isEmpty());
    QVERIFY(a->sorun());
    QVERIFY2(a->sorun()->startsWith(QStringLiteral("Ayarlar kaydedilemiyor")),
             qPrintable(*a->sorun()));
  }
};

QTEST_GUILESS_MAIN(AyarlarTesti)
#include "tst_ayarlar.moc"
