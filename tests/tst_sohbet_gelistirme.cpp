// The chat session against the development server, a separate process on loopback.
#include <ayarlar.h>
#include <baglanti/wss_sunucu.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gelistirme_sureci.h>
#include <destek/gorev.h>
#include <gelistirme_ortak.h>
#include <sohbet/gecmis.h>
#include <sohbet_ekrani.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The server's scripted answer. `akis` uses it as the expected full reply, and through
// `startsWith` to recognise a reply that was stopped partway.
const QString kCevap =
    QStringLiteral("Üç dosya buldum ve masaüstündeki Raporlar klasörüne taşıdım.");
}

class SohbetGelistirmeTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _klasor;
  // A single server process serves every test function and data row. `initTestCase` starts it
  // once; each test then pairs fresh settings with its address.
  GelistirmeSureci _sunucu;

  // A settings store in `dizin`, paired with the development server.
  std::unique_ptr<Ayarlar> _eslesmisAyarlar(const QTemporaryDir& dizin) {
    // Each call writes `t.ini` into the directory it is given, so no two tests or rows share
    // stored settings.
    auto ayarlar = bitir(
        Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                       std::make_unique<QSettings>(dizin.filePath("t.ini"), QSettings::IniFormat)));
    // Stores a client identity together with this server's address, so the chat screen connects to
    // this process.
    const auto [sertifika, anahtar] = istemciKimligiVer("sohbet");
    bitir(ayarlar->eslestirmeKaydet("k", "a1b2c3d4e5f6", anahtar, sertifika, _sunucu.adres()));
    return ayarlar;
  }

 private slots:
  void initTestCase() {
    gelistirmeKlasoruKur(_klasor.path());
    QFile senaryo(_klasor.filePath("senaryo.json"));
    QVERIFY(senaryo.open(QIODevice::WriteOnly));
    // The scenario names the computer "Ofis", which `akis` expects in the sub-line, and sets the
    // answer to `kCevap`. `arg` puts `kCevap` into the JSON as it is, so it must contain no quote
    // or backslash.
    senaryo.write(QStringLiteral(R"({"pcName": "Ofis", "cevap": "%1"})").arg(kCevap).toUtf8());
    senaryo.close();
    // The server must be running before any test function; a failed start fails here.
    QVERIFY(_sunucu.baslat({"--senaryo", senaryo.fileName()}));
  }

  // Steps: "komut:LINE" to the server, "gonder:TEXT", "parca" (wait for the first piece),
  // "durdur"; then the conversation once no answer runs. "asistan: …" stands for a strict,
  // non-empty beginning of the server's answer.
  void akis_data() {
    QTest::addColumn<QStringList>("adimlar");
    QTest::addColumn<QStringList>("beklenen");
    const QString soru = QStringLiteral("kullanici: Raporları taşı");
    const QString kopma = QStringLiteral(
        "sistem: Bağlantı koptu, cevap alınamadı. İstek bilgisayarda çalışmış olabilir; "
        "bağlantı gelince yeniden göndermeden önce sonucu kontrol edin.");
    QTest::newRow("akış") << QStringList{"komut:ara 1", "gonder:Raporları taşı"}
                          << QStringList{soru, "asistan: " + kCevap};
    QTest::newRow("yarım durdurma")
        << QStringList{"komut:ara 150", "gonder:Raporları taşı", "parca", "durdur"}
        << QStringList{soru, QStringLiteral("asistan: …")};
    QTest::newRow("boşta hata") << QStringList{"komut:hata Bakım var"}
                                << QStringList{QStringLiteral("sistem: Bakım var")};
    // A drop while no request runs adds no message, so the expected conversation is empty.
    QTest::newRow("istek yokken kopma") << QStringList{"komut:kapat 1001 Bakım"} << QStringList{};
    // The drop comes before any piece of the answer arrives, so the expected rows hold the request
    // and the drop notice but no assistant line.
    QTest::newRow("boş balonda kopma")
        << QStringList{"komut:ara 5000", "gonder:Raporları taşı", "komut:kapat 1001 Bakım"}
        << QStringList{soru, kopma};
  }
  void akis() {
    QFETCH(QStringList, adimlar);
    QFETCH(QStringList, beklenen);
    QTemporaryDir dizin;
    auto ayarlar = _eslesmisAyarlar(dizin);
    SohbetEkraniDurumu d(ayarlar.get(), new WssSunucu);
    d.basla();
    // Every case waits for the link to accept sends before taking any step.
    QTRY_VERIFY_WITH_TIMEOUT(d.girdi()->gonderilebilir(), 5000);
    QCOMPARE(d.baglanti()->altSatir(), QStringLiteral("Bilgisayar: Ofis"));

    for (const QString& adim : adimlar) {
      if (adim.startsWith("komut:")) {
        // `mid(6)` strips the "komut:" prefix; the server must accept the line.
        QVERIFY(_sunucu.komut(adim.mid(6).toUtf8()));
      } else if (adim.startsWith("gonder:")) {
        d.girdi()->kutuDegistir(adim.mid(7));
        d._gonder();
        QVERIFY(d.konusma()->calisiyor());
      } else if (adim == "parca") {
        // Row 1 is the assistant bubble that follows the request in row 0. The loop waits for a
        // first piece so a stop leaves a partial answer.
        QTRY_VERIFY_WITH_TIMEOUT(!d.konusma()->mesajlar()->mesaj(1).metin.isEmpty(), 5000);
      } else if (adim == "durdur") {
        d._durdur();
      }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!d.konusma()->calisiyor(), 5000);
    // Only rows that send "kapat" wait here, until the close reason "Bakım" shows as the status
    // text.
    if (adimlar.join('|').contains("kapat"))  // the drop has reached the screen
      QTRY_COMPARE_WITH_TIMEOUT(d.baglanti()->durumMetni(), QStringLiteral("Bakım"), 5000);
    QTest::qWait(50);  // anything that would still arrive
    QStringList mesajlar;
    for (const auto& m : d.konusma()->mesajlar()->hepsi()) {
      // A stop after "Üç dosya" leaves non-empty text that differs from `kCevap` and is its
      // prefix, so it reads "asistan: …". A full answer or an empty bubble prints unchanged.
      const bool yarim = m->rol == Mesaj::Gonderen::Asistan && !m->metin.isEmpty() &&
                         m->metin != kCevap && kCevap.startsWith(m->metin);
      mesajlar << Gecmis::rolMetni(m->rol) + ": " + (yarim ? QStringLiteral("…") : m->metin);
    }
    QCOMPARE(mesajlar, beklenen);
  }

  // A fatal error, then the server closes: the header says so and nothing can be sent into the
  // dead link; no reconnect follows.
  void olumculdenSonraKapanis() {
    QTemporaryDir dizin;
    auto ayarlar = _eslesmisAyarlar(dizin);
    SohbetEkraniDurumu d(ayarlar.get(), new WssSunucu);
    d.basla();
    QTRY_VERIFY_WITH_TIMEOUT(d.girdi()->gonderilebilir(), 5000);
    // The fatal reason must be on screen before the close, so the test can check that the close
    // does not replace it in the sub-line.
    QVERIFY(_sunucu.komut("olumcul Hesap askıya alındı"));
    QTRY_COMPARE_WITH_TIMEOUT(d.baglanti()->durumMetni(), QStringLiteral("Hesap askıya alındı"),
                              5000);
    QVERIFY(_sunucu.komut("kapat 1011 bakim"));
    QTRY_COMPARE_WITH_TIMEOUT(d.baglanti()->baslikSatiri(), QStringLiteral("Bağlı değil"), 5000);
    QCOMPARE(d.baglanti()->altSatir(), QStringLiteral("Hesap askıya alındı"));
    QVERIFY(!d.girdi()->gonderilebilir());
    d.girdi()->kutuDegistir(QStringLiteral("Raporları taşı"));
    // Sending into the closed link starts no request and keeps the typed text in the box.
    d._gonder();
    QVERIFY(!d.konusma()->calisiyor());
    QCOMPARE(d.girdi()->metin(), QStringLiteral("Raporları taşı"));  // nothing lost
  }
};

QTEST_MAIN(SohbetGelistirmeTesti)
#include "tst_sohbet_gelistirme.moc"
