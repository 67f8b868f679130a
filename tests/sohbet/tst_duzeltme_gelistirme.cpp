// Spelling correction of dictated text against the development server, a separate process on
// loopback, through the real connection manager. Time of the connection manager and the chat is
// the test's clock; the server's delays are real.
#include <ayarlar.h>
#include <baglanti/wss_sunucu.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_dikte.h>
#include <destek/gelistirme_sureci.h>
#include <destek/gorev.h>
#include <destek/sahte_zaman.h>
#include <gelistirme_ortak.h>
#include <sohbet_ekrani.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class DuzeltmeGelistirmeTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _klasor;
  GelistirmeSureci _sunucu;

  struct Oturum {
    QTemporaryDir dizin;
    std::unique_ptr<Ayarlar> ayarlar;
    SahteZaman zaman;
    std::unique_ptr<SohbetEkraniDurumu> durum;
  };

  std::unique_ptr<Oturum> _oturum() {
    auto o = std::make_unique<Oturum>();
    o->ayarlar = bitir(Ayarlar::yukle(
        std::make_shared<BellekGizliDepo>(),
        std::make_unique<QSettings>(o->dizin.filePath("t.ini"), QSettings::IniFormat)));
    const auto [sertifika, anahtar] = istemciKimligiVer("duzeltme");
    bitir(o->ayarlar->eslestirmeKaydet("k", "a1b2c3d4e5f6", anahtar, sertifika, _sunucu.adres()));
    // No microphone in these tests.
    o->durum = std::make_unique<SohbetEkraniDurumu>(
        o->ayarlar.get(), new WssSunucu(o->zaman),
        SohbetBaglami{.zaman = &o->zaman, .dikteUretici = [](bool w, SesModeli m) -> Dikte* {
                        return new BetikliDikte(w, m);
                      }});
    o->durum->basla();
    (void)QTest::qWaitFor([&] { return o->durum->girdi()->gonderilebilir(); }, 5000);
    o->durum->girdi()->kutuDegistir(QStringLiteral("Taslak:"));
    return o;
  }
  // The request id of the latest correction the server received.
  QString _sonDuzeltmeKimligi() {
    // The server shortens long lines; the id comes early.
    const QString satir = _sunucu.icerenSatir(QStringLiteral("\"type\":\"correct\""));
    static const QRegularExpression kimlik(QStringLiteral("\"requestId\":\"([0-9a-f]+)\""));
    return kimlik.match(satir).captured(1);
  }
  // Lets `sure` pass on the test's clock in steps, so that keep-alive pings get their answers.
  static void zamanGecsin(SahteZaman& zaman, std::chrono::milliseconds sure) {
    while (sure > 0ms) {
      const auto adim = std::min<std::chrono::milliseconds>(sure, 10s);
      zaman.ilerlet(adim);
      QTest::qWait(50);
      sure -= adim;
    }
  }

 private slots:
  void initTestCase() {
    gelistirmeKlasoruKur(_klasor.path());
    QVERIFY(_sunucu.baslat());
  }
  void cleanup() { QVERIFY(_sunucu.komut("duzeltme cevapla")); }

  // The corrected words replace the dictated ones; the send button waits for them, also while
  // the server takes its time.
  void duzeltmeGelir_data() {
    QTest::addColumn<int>("gecikme");
    QTest::newRow("hemen") << 0;
    QTest::newRow("gecikmeli") << 400;
  }
  void duzeltmeGelir() {
    QFETCH(int, gecikme);
    QVERIFY(_sunucu.komut("duzeltme geciktir " + QByteArray::number(gecikme)));
    auto o = _oturum();
    QVERIFY(o->durum->girdi()->gonderilebilir());
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("bu gün  dilekce yazalım"));
    QVERIFY(o->durum->duzeltme()->duzeltiliyor());
    QVERIFY(!o->durum->girdi()->gonderilebilir());
    if (gecikme) {
      QTest::qWait(gecikme / 2);
      QVERIFY(o->durum->duzeltme()->duzeltiliyor());
      QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("Taslak: bu gün  dilekce yazalım"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(o->durum->girdi()->metin(),
                              QStringLiteral("Taslak: Bugün dilekçe yazalım."), 5000);
    QVERIFY(!o->durum->duzeltme()->bekliyor());
    QVERIFY(o->durum->girdi()->gonderilebilir());
  }

  // Answers that do not fit change nothing beyond what the link itself makes of them: an unknown
  // id is ignored, a blank text keeps the dictated words, and so does a text of another type
  // (read as absent; a later answer to the same id is too late); with no answer the dictated
  // words are used after 40 seconds.
  void bozukCevap_data() {
    QTest::addColumn<QStringList>("cerceveler");  // %1: the request's id
    QTest::addColumn<bool>("kirkSaniye");
    QTest::newRow("bilinmeyen kimlik, sonra boş metin")
        << QStringList{R"({"type":"corrected","requestId":"baskasi","text":"Yanlış."})",
                       R"({"type":"corrected","requestId":"%1","text":"  "})"}
        << false;
    QTest::newRow("metin yerine sayı")
        << QStringList{R"({"type":"corrected","requestId":"%1","text":5})",
                       R"({"type":"corrected","requestId":"%1","text":"Geç kalan."})"}
        << false;
    QTest::newRow("cevap yok") << QStringList{} << true;
  }
  void bozukCevap() {
    QFETCH(QStringList, cerceveler);
    QFETCH(bool, kirkSaniye);
    QVERIFY(_sunucu.komut("duzeltme yut"));
    auto o = _oturum();
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("bu gün gel "));
    const QString id = _sonDuzeltmeKimligi();
    QVERIFY(!id.isEmpty());
    for (QString c : cerceveler) QVERIFY(_sunucu.komut("ham " + c.replace("%1", id).toUtf8()));
    QTest::qWait(100);
    if (kirkSaniye) {
      QVERIFY(o->durum->duzeltme()->duzeltiliyor());
      QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("Taslak: bu gün gel "));
      zamanGecsin(o->zaman, 39s);
      QVERIFY(o->durum->duzeltme()->duzeltiliyor());
      zamanGecsin(o->zaman, 1s);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!o->durum->duzeltme()->bekliyor(), 5000);
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("Taslak: bu gün gel"));
    QVERIFY(o->durum->girdi()->gonderilebilir());
  }

  // The link goes while the server holds the answer: the correction stays pending, with the
  // warning row's inputs, and is sent again once the next welcome arrives.
  void baglantiKopunca() {
    QVERIFY(_sunucu.komut("duzeltme yut"));
    auto o = _oturum();
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("herşey hazır"));
    QVERIFY(!_sonDuzeltmeKimligi().isEmpty());
    QVERIFY(_sunucu.komut("duzeltme cevapla"));
    QVERIFY(_sunucu.komut("kapat 1001 Bakım"));
    QTRY_VERIFY_WITH_TIMEOUT(!o->durum->baglanti()->karsilandi(), 5000);
    QTRY_VERIFY(!o->durum->duzeltme()->duzeltiliyor());
    QVERIFY(o->durum->duzeltme()->bekliyor());
    QVERIFY(!o->durum->girdi()->gonderilebilir());
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("Taslak: herşey hazır"));

    zamanGecsin(o->zaman, 1s);  // the reconnect
    QTRY_COMPARE_WITH_TIMEOUT(o->durum->girdi()->metin(), QStringLiteral("Taslak: Her şey hazır."),
                              5000);
    QVERIFY(o->durum->girdi()->gonderilebilir());
  }
};

QTEST_MAIN(DuzeltmeGelistirmeTesti)
#include "tst_duzeltme_gelistirme.moc"
