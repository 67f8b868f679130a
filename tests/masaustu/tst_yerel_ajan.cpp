#include <masaustu/yerel_ajan.h>

#include <destek/gorev.h>
#include <destek/sahte_ajan.h>
#include <destek/sahte_zaman.h>

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

QStringList gAjanGunlugu;
QtMessageHandler gOnceki = nullptr;

void gunlukYakala(QtMsgType tur, const QMessageLogContext& baglam, const QString& mesaj) {
  if (baglam.category && QByteArray(baglam.category) == "nirvel.masaustu") gAjanGunlugu << mesaj;
  gOnceki(tur, baglam, mesaj);
}

// The outcome of a call as one comparable text: the error's kind and text, or "tamam".
template <typename T>
QString sonuc(QCoro::Task<T>&& gorev, T* cikti = nullptr) {
  try {
    T t = bitir(std::move(gorev), 3000);
    if (cikti) *cikti = std::move(t);
    return QStringLiteral("tamam");
  } catch (const YerelAjanHatasi& h) {
    return h.mesaj;
  } catch (const AjanZamanAsimi&) {
    return QStringLiteral("zaman aşımı");
  } catch (const AjanSurecHatasi&) {
    return QStringLiteral("başka hata");
  }
}

const QString kUlasilamadi =
    QStringLiteral("Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.");
const QString kYanitYok = QStringLiteral("Ajandan beklenen yanıt gelmedi.");
const QString kAcilamadi = QStringLiteral("Kurulum ekranı açılamadı.");
const QString kWebDegil =
    QStringLiteral("Kurulum ekranı açılamadı: ajanın verdiği adres bir web adresi değil.");

// The process's peak resident memory since the last reset, in bytes.
qint64 tepeBellek() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& satir : f.readAll().split('\n'))
    if (satir.startsWith("VmHWM:")) return satir.mid(6).trimmed().split(' ')[0].toLongLong() * 1024;
  return 0;
}
void tepeBellekSifirla() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// ASan holds freed memory in quarantine, so there the peak says nothing about what is kept.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kTepeOlculur = false;
#else
constexpr bool kTepeOlculur = true;
#endif

// A flood of output that a scripted agent writes without a line feed.
constexpr qint64 kSel = 64 << 20;
// What the app may keep of it: the answer line's bound and change.
constexpr qint64 kPay = 24 << 20;

}  // namespace

class YerelAjanTesti : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The agent's unreadable answers are debug lines, off by default.
    QLoggingCategory::setFilterRules(QStringLiteral("nirvel.masaustu.debug=true"));
    gOnceki = qInstallMessageHandler(gunlukYakala);
  }
  void init() { gAjanGunlugu.clear(); }

  void konum() {
    SahteAjan ajan;
    QCOMPARE(YerelAjan::ikili(), ajan.yol());
    QVERIFY(!YerelAjan::ikiliVar());
    ajan.yaz(QStringLiteral("exit 0"));
    QVERIFY(YerelAjan::ikiliVar());

    // One installed by the system's package manager is found on PATH first.
    QTemporaryDir yol;
    const QString yoldaki = yol.filePath(QStringLiteral("nirvel-asistan-ajan"));
    QFile::copy(ajan.yol(), yoldaki);
    const QByteArray eskiYol = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(yol.path()) + ':' + eskiYol);
    const QString bulunan = YerelAjan::ikili();
    qputenv("PATH", eskiYol);
    QCOMPARE(bulunan, yoldaki);
    QCOMPARE(YerelAjan::ikili(), ajan.yol());
  }

  void bilgi_data() {
    QTest::addColumn<QString>("betik");
    QTest::addColumn<QString>(
        "beklenen");  // kurulu|yerel|cihazAdi, "-" for absent; "yok" for nothing
    QTest::addColumn<bool>("gunluk");
    QTest::newRow("tam yanıt")
        << "echo '{\"kurulu\":true,\"yerel\":\"127.0.0.1:9\",\"cihazAdi\":\"Masa\"}'"
        << "1|127.0.0.1:9|Masa" << false;
    QTest::newRow("son { satırı kazanır")
        << "echo '{\"kurulu\":false}'; printf '\\t  {\"kurulu\":true}\\n'; echo 'günlük "
           "{\"kurulu\":false}'"
        << "1|-|-" << false;
    QTest::newRow("CR ile biten satırlar") << "printf 'x\\r{\"cihazAdi\":\"A\"}\\rson'"
                                           << "0|-|A" << false;
    QTest::newRow("boş nesne") << "echo '{}'"
                               << "0|-|-" << false;
    QTest::newRow("null alanlar") << "echo '{\"kurulu\":null,\"yerel\":null,\"sunucu\":null}'"
                                  << "0|-|-" << false;
    QTest::newRow("argüman") << "echo \"{\\\"cihazAdi\\\":\\\"$#:$1\\\"}\""
                             << "0|-|1:pencere-bilgisi" << false;
    QTest::newRow("çıkış 1") << "echo '{\"kurulu\":true}'; exit 1"
                             << "yok" << false;
    QTest::newRow("çöküş") << "kill -9 $$"
                           << "yok" << false;
    QTest::newRow("yanıt yok") << "echo merhaba"
                               << "yok" << true;
    QTest::newRow("çok satırlı JSON") << "printf '{\\n\"kurulu\": true\\n}\\n'"
                                      << "yok" << true;
    QTest::newRow("kurulu metin") << "echo '{\"kurulu\":\"evet\"}'"
                                  << "yok" << true;
    QTest::newRow("sunucu sayı") << "echo '{\"sunucu\":5}'"
                                 << "yok" << true;
    QTest::newRow("nesne değil") << "echo '{1}'"
                                 << "yok" << true;
  }
  void bilgi() {
    QFETCH(QString, betik);
    QFETCH(QString, beklenen);
    QFETCH(bool, gunluk);
    SahteAjan ajan;
    ajan.yaz(betik);
    const auto b = bitir(YerelAjan::bilgi(), 3000);
    const QString metin = !b ? QStringLiteral("yok")
                             : QStringLiteral("%1|%2|%3")
                                   .arg(int(b->kurulu))
                                   .arg(b->yerel.value_or("-"), b->cihazAdi.value_or("-"));
    QCOMPARE(metin, beklenen);
    QCOMPARE(gAjanGunlugu.size(), gunluk ? 1 : 0);
    if (gunluk) QVERIFY(gAjanGunlugu[0].startsWith(QStringLiteral("Ajan bilgisi okunamadı: ")));
  }

  void bilgiEksikProgram() {
    SahteAjan ajan;
    QVERIFY(!bitir(YerelAjan::bilgi()));
    ajan.yaz(QStringLiteral("echo '{}'"), false);  // present but cannot be started
    QVERIFY(!bitir(YerelAjan::bilgi(), 3000));
    QCOMPARE(gAjanGunlugu.size(), 1);
  }

  void yeniKimlik_data() {
    QTest::addColumn<QString>("betik");
    QTest::addColumn<QString>("beklenen");
    QTest::addColumn<int>("sure");
    QTest::newRow("geçerli")
        << "echo ilerleme; echo '{\"icerik\":\"{\\\"a\\\":1}\",\"png\":\"iVBORw==\",\"sure\":300}'"
        << "tamam" << 300;
    QTest::newRow("süre yok") << "echo '{\"icerik\":\"x\"}'"
                              << "tamam" << 0;
    QTest::newRow("argüman") << "[ \"$#:$1\" = 1:esle-json ] && echo '{}'"
                             << "tamam" << 0;
    QTest::newRow("çıkış 2") << "exit 2"
                             << "Kurulum tamamlanmamış." << 0;
    QTest::newRow("çıkış 1") << "exit 1" << kUlasilamadi << 0;
    QTest::newRow("çıkış 3, geçerli yanıtla") << "echo '{}'; exit 3" << kUlasilamadi << 0;
    QTest::newRow("çöküş") << "kill -9 $$" << kUlasilamadi << 0;
    QTest::newRow("yanıt satırı yok") << "echo '[1]'" << kYanitYok << 0;
    QTest::newRow("bozuk JSON") << "echo '{bozuk'"
                                << "başka hata" << 0;
    QTest::newRow("süre kesirli") << "echo '{\"sure\":1.5}'"
                                  << "başka hata" << 0;
    QTest::newRow("süre metin") << "echo '{\"sure\":\"300\"}'"
                                << "başka hata" << 0;
    QTest::newRow("png Base64 değil") << "echo '{\"png\":\"%%%\"}'"
                                      << "başka hata" << 0;
    QTest::newRow("içerik sayı") << "echo '{\"icerik\":7}'"
                                 << "başka hata" << 0;
    // The answer line is kept up to 1 MiB.
    QTest::newRow("uzun yanıt satırı")
        << "echo '{}'; printf '{\"icerik\":\"'; head -c 2000000 /dev/zero | tr '\\0' a; echo '\"}'"
        << "başka hata" << 0;
    QTest::newRow("sınırın altında uzun yanıt")
        << "printf '{\"icerik\":\"'; head -c 1000000 /dev/zero | tr '\\0' a; echo '\"}'"
        << "tamam" << 0;
    QTest::newRow("uzun günlük satırından sonra yanıt")
        << "head -c 3000000 /dev/zero | tr '\\0' '{'; echo; echo '{\"sure\":5}'"
        << "tamam" << 5;
  }
  void yeniKimlik() {
    QFETCH(QString, betik);
    QFETCH(QString, beklenen);
    QFETCH(int, sure);
    SahteAjan ajan;
    ajan.yaz(betik);
    YeniKimlik k;
    QCOMPARE(sonuc(YerelAjan::yeniKimlik(), &k), beklenen);
    QCOMPARE(k.sure, std::chrono::seconds(sure));
    if (sure == 300) {
      QCOMPARE(k.icerik, QStringLiteral("{\"a\":1}"));
      QCOMPARE(k.png, QByteArray("\x89PNG"));
    }
  }

  // A flood without line feeds during the call is not kept; the answer after it still counts.
  void ciktiSeliCagriSirasinda() {
    SahteAjan ajan;
    ajan.yaz(QStringLiteral("head -c %1 /dev/zero; echo; echo '{\"cihazAdi\":\"A\"}'").arg(kSel));
    SahteZaman zaman;
    tepeBellekSifirla();
    const qint64 once = tepeBellek();
    const auto b = bitir(YerelAjan::bilgi(zaman), 60000);
    QVERIFY(b.has_value());
    QCOMPARE(b->cihazAdi, QStringLiteral("A"));
    if (kTepeOlculur) QCOMPARE_LT(tepeBellek() - once, kPay);
  }

  // After its time limit the child is left running and what it writes is discarded.
  void ciktiSeliZamanAsimindanSonra() {
    SahteAjan ajan;
    ajan.yaz(
        QStringLiteral("echo $$ > \"$HOME/pid\"; while [ ! -e \"$HOME/basla\" ]; do sleep "
                       "0.05; done; head -c %1 /dev/zero; touch \"$HOME/bitti\"; exec sleep 30")
            .arg(kSel));
    SahteZaman zaman;
    std::optional<bool> bitti;
    auto calis = [&]() -> QCoro::Task<> { bitti = (co_await YerelAjan::bilgi(zaman)).has_value(); };
    auto gorev = calis();
    QTRY_VERIFY_WITH_TIMEOUT(ajan.pid() != 0, 3000);
    zaman.ilerlet(15s);
    QTRY_VERIFY(bitti.has_value());
    QVERIFY(!*bitti);
    tepeBellekSifirla();
    const qint64 once = tepeBellek();
    QFile(ajan.ev() + QStringLiteral("/basla")).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ajan.ev() + QStringLiteral("/bitti")), 60000);
    if (kTepeOlculur) QCOMPARE_LT(tepeBellek() - once, kPay);
    QVERIFY(SahteAjan::yasiyor(ajan.pid()));
  }

  void yeniKimlikEksikProgram() {
    SahteAjan ajan;
    QCOMPARE(sonuc(YerelAjan::yeniKimlik()),
             QStringLiteral("Nirvel Asistan bu bilgisayarda kurulu değil."));
    ajan.yaz(QStringLiteral("echo '{}'"), false);
    QCOMPARE(sonuc(YerelAjan::yeniKimlik()), QStringLiteral("başka hata"));
  }

  // 15 s for the window information, 75 s for an identity; the child is left running.
  void zamanAsimi_data() {
    QTest::addColumn<bool>("kimlik");
    QTest::newRow("pencere-bilgisi") << false;
    QTest::newRow("esle-json") << true;
  }
  void zamanAsimi() {
    QFETCH(bool, kimlik);
    SahteAjan ajan;
    ajan.yaz(QStringLiteral("echo $$ > \"$HOME/pid\"; exec sleep 30"));
    SahteZaman zaman;
    const auto sinir = kimlik ? 75s : 15s;
    std::optional<QString> bitti;
    auto calis = [&]() -> QCoro::Task<> {
      if (!kimlik) {
        const auto b = co_await YerelAjan::bilgi(zaman);
        bitti = b ? QStringLiteral("bilgi") : QStringLiteral("yok");
        co_return;
      }
      try {
        co_await YerelAjan::yeniKimlik(zaman);
        bitti = QStringLiteral("tamam");
      } catch (const YerelAjanHatasi& h) {
        bitti = h.mesaj;
      }
    };
    auto gorev = calis();
    QTRY_VERIFY_WITH_TIMEOUT(ajan.pid() != 0, 3000);
    zaman.ilerlet(sinir - 1ms);
    QVERIFY(!bitti);
    zaman.ilerlet(1ms);
    QTRY_VERIFY(bitti.has_value());
    QCOMPARE(*bitti, kimlik
                         ? QStringLiteral("Sunucu zamanında yanıt vermedi. İnternet bağlantınızı "
                                          "kontrol edip tekrar deneyin.")
                         : QStringLiteral("yok"));
    QCOMPARE(gAjanGunlugu.size(), kimlik ? 0 : 1);
    QVERIFY(SahteAjan::yasiyor(ajan.pid()));

    // Left alone, but not beyond the app's end.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    QTRY_VERIFY(!SahteAjan::yasiyor(ajan.pid()));
  }

  void sihirbaz_data() {
    QTest::addColumn<QString>("betik");
    QTest::addColumn<QString>("beklenen");  // the address, or the outcome
    QTest::newRow("adres") << "echo günlük; echo 'ADRES http://127.0.0.1:5/'; exec sleep 30"
                           << "http://127.0.0.1:5/";
    QTest::newRow("iki boşluk") << "echo 'ADRES  http://127.0.0.1:5/k '; exec sleep 30"
                                << "http://127.0.0.1:5/k";
    QTest::newRow("ilk geçerli adres kazanır")
        << "echo 'ADRES bir adres değil'; echo 'ADRES http://b:2/'; echo 'ADRES http://c:3/'; exec "
           "sleep 30"
        << "http://b:2/";
    QTest::newRow("argümanlar") << "echo \"ADRES http://x/$#/$1/$2\"; exec sleep 30"
                                << "http://x/2/kur/--pencere";
    QTest::newRow("stderr dolu")
        << "head -c 300000 /dev/zero >&2; echo 'ADRES http://a:1/'; exec sleep 30"
        << "http://a:1/";
    QTest::newRow("satır başında boşluk") << "echo ' ADRES http://a:1/'; sleep 0.1" << kAcilamadi;
    QTest::newRow("küçük harf") << "echo 'adres http://a:1/'" << kAcilamadi;
    QTest::newRow("adres öncesi çıkış 0") << "exit 0" << kAcilamadi;
    QTest::newRow("JSON satırı adres değil") << "echo '{\"adres\":\"http://a:1/\"}'" << kAcilamadi;
    QTest::newRow("https") << "echo 'ADRES https://a:1/s'; exec sleep 30"
                           << "https://a:1/s";
    QTest::newRow("göreli adres yok sayılır") << "echo 'ADRES sayfa/a'; echo 'ADRES http://a:1/'"
                                                 "; exec sleep 30"
                                              << "http://a:1/";
    // Only web addresses with a host reach the web view; the first other one is a failure.
    QTest::newRow("dosya adresi") << "echo 'ADRES file:///etc/hostname'; echo 'ADRES http://a:1/';"
                                     " exec sleep 30"
                                  << kWebDegil;
    QTest::newRow("javascript") << "echo 'ADRES javascript:alert(1)'; exec sleep 30" << kWebDegil;
    QTest::newRow("sunucusuz http") << "echo 'ADRES http:/yol'; exec sleep 30" << kWebDegil;
    QTest::newRow("ftp") << "echo 'ADRES ftp://a/'; exec sleep 30" << kWebDegil;
    QTest::newRow("çok uzun adres satırı")
        << "printf 'ADRES http://a/'; head -c 20000 /dev/zero | tr '\\0' a; echo; sleep 0.1"
        << kAcilamadi;
  }
  void sihirbaz() {
    QFETCH(QString, betik);
    QFETCH(QString, beklenen);
    SahteAjan ajan;
    ajan.yaz(betik);
    std::unique_ptr<SihirbazOturumu> oturum;
    const QString s = sonuc(YerelAjan::sihirbaz(), &oturum);
    QCOMPARE(oturum ? oturum->adres().toString() : s, beklenen);
  }

  // Output without line feeds, before and after the address: each byte is looked at once and
  // at most one bounded line is kept.
  void sihirbazCiktiSeli() {
    SahteAjan ajan;
    ajan.yaz(QStringLiteral("head -c %1 /dev/zero; echo; echo 'ADRES http://a:1/'; head -c %1 "
                            "/dev/zero; touch \"$HOME/bitti\"; exec sleep 30")
                 .arg(kSel / 2));
    SahteZaman zaman;
    tepeBellekSifirla();
    const qint64 once = tepeBellek();
    auto oturum = bitir(YerelAjan::sihirbaz(zaman), 60000);
    QCOMPARE(oturum->adres(), QUrl(QStringLiteral("http://a:1/")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ajan.ev() + QStringLiteral("/bitti")), 60000);
    if (kTepeOlculur) QCOMPARE_LT(tepeBellek() - once, kPay);
  }

  void sihirbazOturumu() {
    SahteAjan ajan;
    ajan.yaz(QStringLiteral("echo 'ADRES http://a:1/'; sleep 0.2; exit 3"));
    auto kendiliginden = bitir(YerelAjan::sihirbaz(), 3000);
    QSignalSpy bitti1(kendiliginden.get(), &SihirbazOturumu::bitti);
    QVERIFY(bitti1.wait(3000));
    QCOMPARE(bitti1.size(), 1);
    QCOMPARE(bitti1[0][0].toInt(), 3);
    kendiliginden->kapat();  // harmless once ended

    ajan.yaz(QStringLiteral("echo $$ > \"$HOME/pid\"; echo 'ADRES http://a:1/'; exec sleep 30"));
    auto kapatilan = bitir(YerelAjan::sihirbaz(), 3000);
    QSignalSpy bitti2(kapatilan.get(), &SihirbazOturumu::bitti);
    kapatilan->kapat();
    QVERIFY(bitti2.wait(3000));
    QVERIFY(!SahteAjan::yasiyor(ajan.pid()));
  }

  void sihirbazZamanAsimi() {
    SahteAjan ajan;
    ajan.yaz(QStringLiteral("echo $$ > \"$HOME/pid\"; echo 'ADRES'; exec sleep 30"));
    SahteZaman zaman;
    std::optional<QString> s;
    auto calis = [&]() -> QCoro::Task<> {
      try {
        co_await YerelAjan::sihirbaz(zaman);
        s = QStringLiteral("tamam");
      } catch (const AjanZamanAsimi&) {
        s = QStringLiteral("zaman aşımı");
      }
    };
    auto gorev = calis();
    QTRY_VERIFY_WITH_TIMEOUT(ajan.pid() != 0, 3000);
    zaman.ilerlet(20s - 1ms);
    QVERIFY(!s);
    zaman.ilerlet(1ms);
    QTRY_VERIFY(s.has_value());
    QCOMPARE(*s, QStringLiteral("zaman aşımı"));
    QTRY_VERIFY(!SahteAjan::yasiyor(ajan.pid()));  // terminated
  }
};

QTEST_GUILESS_MAIN(YerelAjanTesti)
#include "tst_yerel_ajan.moc"
