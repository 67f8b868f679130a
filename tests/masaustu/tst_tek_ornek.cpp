// One program per session bus: the command line as read, and the hand-over from a later start
// to the one that owns the name, on the real session bus.
#include <destek/sahte_zaman.h>

#include <masaustu/komut_satiri.h>
#include <masaustu/tek_ornek.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTest>
#include <QThread>

namespace {

// Records what it was asked.
class KayitliHedef : public TekOrnekHedefi {
 public:
  void goster() override { istekler << QStringLiteral("goster"); }
  void dikte() override { istekler << QStringLiteral("dikte"); }
  void yeniKonusma() override { istekler << QStringLiteral("yeniKonusma"); }
  void komutSatiri(const QStringList& a) override { istekler << a.join(u' '); }
  QStringList istekler;
};

QDBusConnection baglanti(const QString& ad) {
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, ad);
}

// A bus daemon of the test's own, so that a frozen owner of the name troubles nobody else.
class OzelVeriYolu {
 public:
  bool baslat() {
    _daemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!_daemon.waitForStarted()) return false;
    while (!_daemon.canReadLine())
      if (!_daemon.waitForReadyRead(5000)) return false;
    adres = QString::fromUtf8(_daemon.readLine().trimmed());
    return !adres.isEmpty();
  }
  QDBusConnection baglan(const QString& ad) { return QDBusConnection::connectToBus(adres, ad); }
  ~OzelVeriYolu() {
    _daemon.kill();
    _daemon.waitForFinished();
  }
  QString adres;

 private:
  QProcess _daemon;
};

// Owns the name but its thread never runs: calls to it get no answer, as from a frozen program.
class DonukSahip : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "tr.com.nirvel.Asistan")
 public slots:
  Q_SCRIPTABLE void KomutSatiri(const QStringList&) {}
};

}  // namespace

class TekOrnekTesti : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QDBusConnection::sessionBus().isConnected()) QSKIP("oturum veri yolu yok");
  }

  void komutSatiri_data() {
    QTest::addColumn<QStringList>("argumanlar");
    QTest::addColumn<QString>("beklenen");  // set flags, or the error's start
    QTest::newRow("boş") << QStringList{"p"} << "";
    QTest::newRow("dikte") << QStringList{"p", "--dikte"} << "dikte";
    QTest::newRow("gizli") << QStringList{"p", "--gizli"} << "gizli";
    QTest::newRow("ikisi") << QStringList{"p", "--gizli", "--dikte"} << "dikte gizli";
    QTest::newRow("yardım") << QStringList{"p", "-h"} << "yardim";
    QTest::newRow("sürüm") << QStringList{"p", "--version"} << "surum";
    QTest::newRow("bilinmeyen") << QStringList{"p", "--uc"} << "hata: Bilinmeyen seçenek: uc";
    QTest::newRow("fazla") << QStringList{"p", "dosya"} << "hata: Beklenmeyen argüman: dosya";
    QTest::newRow("değerli dikte") << QStringList{"p", "--dikte=foo"}
                                   << "hata: --dikte seçeneği değer almaz";
    QTest::newRow("değerli sürüm") << QStringList{"p", "--version=1"}
                                   << "hata: --version seçeneği değer almaz";
  }
  void komutSatiri() {
    QFETCH(QStringList, argumanlar);
    QFETCH(QString, beklenen);
    const KomutSatiri k = KomutSatiri::oku(argumanlar);
    QStringList bayraklar;
    if (k.dikte) bayraklar << "dikte";
    if (k.gizli) bayraklar << "gizli";
    if (k.yardim) bayraklar << "yardim";
    if (k.surum) bayraklar << "surum";
    QCOMPARE(k.hata.isEmpty() ? bayraklar.join(u' ') : QStringLiteral("hata: ") + k.hata, beklenen);
  }

  // A huge argument from the bus is said in one short line, not copied whole.
  void uzunArgumanKisalir_data() {
    QTest::addColumn<QStringList>("argumanlar");
    QTest::newRow("argüman") << QStringList{"p", QString(10'000'000, u'a')};
    QTest::newRow("seçenek") << QStringList{"p", "--" + QString(10'000'000, u'b')};
    QTest::newRow("değerli") << QStringList{"p", "--" + QString(10'000'000, u'c') + "=x"};
  }
  void uzunArgumanKisalir() {
    QFETCH(QStringList, argumanlar);
    const KomutSatiri k = KomutSatiri::oku(argumanlar);
    QVERIFY(!k.hata.isEmpty());
    QVERIFY2(k.hata.size() < 400, qPrintable(QString::number(k.hata.size())));
    QVERIFY(k.hata.contains(QStringLiteral("karakterin ilk 200 karakteri")));
  }

  // --help and --version answer alone; beside a wrong option they refuse, in Turkish, with 2.
  void yalnizBilgi_data() {
    QTest::addColumn<QStringList>("argumanlar");
    QTest::addColumn<int>("kod");
    QTest::newRow("sürüm") << QStringList{"p", "--version"} << 0;
    QTest::newRow("yardım") << QStringList{"p", "-h"} << 0;
    QTest::newRow("seçeneksiz") << QStringList{"p"} << -1;
    QTest::newRow("yanlış tek başına") << QStringList{"p", "--bogus"} << -1;
    QTest::newRow("sürüm ve yanlış") << QStringList{"p", "--version", "--bogus"} << 2;
    QTest::newRow("yardım ve değerli") << QStringList{"p", "--help", "--dikte=foo"} << 2;
  }
  void yalnizBilgi() {
    QFETCH(QStringList, argumanlar);
    QFETCH(int, kod);
    std::vector<QByteArray> baytlar;
    std::vector<char*> argv;
    for (const QString& a : argumanlar) baytlar.push_back(a.toLocal8Bit());
    for (QByteArray& b : baytlar) argv.push_back(b.data());
    QCOMPARE(yalnizBilgiIstendiyse(int(argv.size()), argv.data(), QStringLiteral("1.0")), kod);
  }

  // The help text names every option in Turkish.
  void yardimMetni() {
    const QString y = KomutSatiri::yardimMetni(QStringLiteral("nirvel-asistan"));
    for (const char* parca : {"Kullanım: nirvel-asistan", "--dikte", "--gizli", "-v, --version",
                              "-h, --help", "Pencereyi göstermeden"})
      QVERIFY2(y.contains(QString::fromUtf8(parca)), parca);
  }

  // A later start's command line reaches the owner, which keeps the name; once the owner has
  // gone, the next start owns it.
  void ikinciBaslangicIletir() {
    KayitliHedef ilkHedef;
    auto ilk = std::make_unique<TekOrnek>(baglanti(QStringLiteral("ilk")));
    QCOMPARE(ilk->baslat(&ilkHedef, {"p"}), TekOrnek::Sonuc::Sahip);

    // The later start blocks on its call: it runs on a thread of its own while this one answers.
    TekOrnek::Sonuc sonuc = TekOrnek::Sonuc::Basarisiz;
    QThread* ikinci = QThread::create([&] {
      KayitliHedef hedef;
      TekOrnek o(baglanti(QStringLiteral("ikinci")));
      sonuc = o.baslat(&hedef, {"p", "--dikte"});
    });
    ikinci->start();
    QTRY_VERIFY(ikinci->isFinished());
    delete ikinci;
    QCOMPARE(sonuc, TekOrnek::Sonuc::Iletildi);
    QCOMPARE(ilkHedef.istekler, QStringList{"p --dikte"});

    ilk.reset();
    KayitliHedef sonrakiHedef;
    TekOrnek sonraki(baglanti(QStringLiteral("sonraki")));
    QCOMPARE(sonraki.baslat(&sonrakiHedef, {"p"}), TekOrnek::Sonuc::Sahip);
  }

  // Two users logged in at once have a session bus each: each runs its own program, and a
  // later start reaches its own user's, never the other's.
  void ikiKullanici() {
    OzelVeriYolu birinci, ikinci;
    QVERIFY(birinci.baslat() && ikinci.baslat());
    KayitliHedef birHedef, ikiHedef;
    TekOrnek bir(birinci.baglan(QStringLiteral("kullanici-1")));
    TekOrnek iki(ikinci.baglan(QStringLiteral("kullanici-2")));
    QCOMPARE(bir.baslat(&birHedef, {"p"}), TekOrnek::Sonuc::Sahip);
    QCOMPARE(iki.baslat(&ikiHedef, {"p"}), TekOrnek::Sonuc::Sahip);

    TekOrnek::Sonuc sonuc = TekOrnek::Sonuc::Basarisiz;
    QThread* sonraki = QThread::create([&] {
      KayitliHedef hedef;
      TekOrnek o(ikinci.baglan(QStringLiteral("kullanici-2-sonraki")));
      sonuc = o.baslat(&hedef, {"p", "--dikte"});
    });
    sonraki->start();
    QTRY_VERIFY(sonraki->isFinished());
    delete sonraki;
    QCOMPARE(sonuc, TekOrnek::Sonuc::Iletildi);
    QCOMPARE(ikiHedef.istekler, QStringList{"p --dikte"});
    QVERIFY(birHedef.istekler.isEmpty());
  }

  // While another process owns the name and never answers, a later start says it waits, does
  // not run as a second instance and ends unsuccessfully once its limit has passed.
  void yanitsizSahip() {
    OzelVeriYolu veriYolu;
    QVERIFY(veriYolu.baslat());
    QThread donukIsParcacigi;  // never started
    DonukSahip donuk;
    donuk.moveToThread(&donukIsParcacigi);
    QDBusConnection sahip = veriYolu.baglan(QStringLiteral("donuk-sahip"));
    QVERIFY(sahip.registerObject(QLatin1String(TekOrnek::kYol), &donuk,
                                 QDBusConnection::ExportScriptableSlots));
    QVERIFY(sahip.registerService(QLatin1String(TekOrnek::kAd)));

    KayitliHedef hedef;
    TekOrnek sonraki(veriYolu.baglan(QStringLiteral("yanitsiz-sonraki")), nullptr, nullptr,
                     {std::chrono::milliseconds(50), std::chrono::milliseconds(400)});
    QTest::ignoreMessage(QtWarningMsg,
                         "Nirvel Asistan zaten çalışıyor ama henüz yanıt vermedi; yanıtı "
                         "bekleniyor…");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^Çalışan Nirvel Asistan \\(süreç \\d+\\) 1 saniyede "
                                           "yanıt vermedi; ikinci bir pencere açılmadı")));
    QElapsedTimer sure;
    sure.start();
    QCOMPARE(sonraki.baslat(&hedef, {"p", "--dikte"}), TekOrnek::Sonuc::YanitYok);
    QVERIFY2(sure.elapsed() >= 350, qPrintable(QString::number(sure.elapsed())));
    // The name stayed with its owner.
    QCOMPARE(sahip.interface()->serviceOwner(QLatin1String(TekOrnek::kAd)).value(),
             sahip.baseService());
    QVERIFY(hedef.istekler.isEmpty());
    sahip.unregisterObject(QLatin1String(TekOrnek::kYol));
    QDBusConnection::disconnectFromBus(QStringLiteral("donuk-sahip"));
  }

  // A flood of dictation requests toggles the microphone once; one after a pause counts again.
  void dikteSeliBirlesir() {
    OzelVeriYolu veriYolu;
    QVERIFY(veriYolu.baslat());
    SahteZaman zaman;
    KayitliHedef hedef;
    TekOrnek sahip(veriYolu.baglan(QStringLiteral("dikte-sahibi")), nullptr, &zaman);
    QCOMPARE(sahip.baslat(&hedef, {"p"}), TekOrnek::Sonuc::Sahip);
    QDBusConnection arayan = veriYolu.baglan(QStringLiteral("dikte-arayan"));
    auto cagir = [&](const QString& yontem, const QVariantList& argumanlar = {}) {
      QDBusMessage m = QDBusMessage::createMethodCall(QLatin1String(TekOrnek::kAd),
                                                      QLatin1String(TekOrnek::kYol),
                                                      QLatin1String(TekOrnek::kAd), yontem);
      m.setArguments(argumanlar);
      arayan.asyncCall(m);
    };
    for (int i = 0; i < 200; ++i) cagir(QStringLiteral("Dikte"));
    cagir(QStringLiteral("KomutSatiri"), {QStringList{"p", "--dikte"}});
    QTRY_COMPARE(hedef.istekler.size(), 201);
    QCOMPARE(hedef.istekler.count(QStringLiteral("dikte")), 1);
    QCOMPARE(hedef.istekler.count(QStringLiteral("goster")), 200);

    zaman.ilerlet(TekOrnek::kDikteAraligi);
    cagir(QStringLiteral("KomutSatiri"), {QStringList{"p", "--dikte"}});
    QTRY_COMPARE(hedef.istekler.size(), 202);
    QCOMPARE(hedef.istekler.last(), QStringLiteral("p --dikte"));
  }

  // The interface's methods, called as any program on the bus would.
  void yontemler_data() {
    QTest::addColumn<QString>("yontem");
    QTest::addColumn<QVariantList>("argumanlar");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("Goster") << "Goster" << QVariantList{} << "goster";
    QTest::newRow("Dikte") << "Dikte" << QVariantList{} << "dikte";
    QTest::newRow("YeniKonusma") << "YeniKonusma" << QVariantList{} << "yeniKonusma";
    QTest::newRow("KomutSatiri") << "KomutSatiri" << QVariantList{QStringList{"p", "--gizli"}}
                                 << "p --gizli";
  }
  void yontemler() {
    QFETCH(QString, yontem);
    QFETCH(QVariantList, argumanlar);
    QFETCH(QString, beklenen);
    KayitliHedef hedef;
    TekOrnek o(baglanti(QStringLiteral("sahip-") + yontem));
    QCOMPARE(o.baslat(&hedef, {"p"}), TekOrnek::Sonuc::Sahip);
    QDBusMessage m =
        QDBusMessage::createMethodCall(QLatin1String(TekOrnek::kAd), QLatin1String(TekOrnek::kYol),
                                       QLatin1String(TekOrnek::kAd), yontem);
    m.setArguments(argumanlar);
    QDBusConnection::sessionBus().asyncCall(m);
    QTRY_COMPARE(hedef.istekler, QStringList{beklenen});
  }
};

QTEST_GUILESS_MAIN(TekOrnekTesti)
#include "tst_tek_ornek.moc"
