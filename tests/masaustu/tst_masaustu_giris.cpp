#include <masaustu/masaustu_giris.h>

#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/sahte_ajan.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using Asama = MasaustuGirisDurumu::Asama;

namespace {

QString yuk(const QString& sunucu = QStringLiteral("wss://sunucu.example/ws")) {
  const QJsonObject o{{"nirvelAsistan", 1},
                      {"sunucu", sunucu},
                      {"cihazId", "0123456789ab"},
                      {"anahtar", " baglanti-anahtari "},
                      {"sertifika", QString::fromLatin1(QByteArray(40, 'S').toBase64())},
                      {"ozelAnahtar", QString::fromLatin1(QByteArray(40, 'K').toBase64())}};
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// An agent script: `bilgi` answers "pencere-bilgisi", `esle` runs for "esle-json" (and leaves
// a mark that it ran).
QString betik(const QString& bilgi, const QString& esle) {
  return QStringLiteral(
             "case \"$1\" in\n"
             "pencere-bilgisi) %1 ;;\n"
             "esle-json) touch \"$HOME/esle\"; %2 ;;\n"
             "esac")
      .arg(bilgi, esle);
}

QString kimlikYaniti(const QString& icerik) {
  const QJsonObject o{{"icerik", icerik}, {"png", ""}, {"sure", 300}};
  return QStringLiteral("echo '%1'")
      .arg(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

const QString kBilgi =
    QStringLiteral("echo '{\"kurulu\":true,\"yerel\":\" 127.0.0.1:9 \",\"cihazAdi\":\"Masa\"}'");

}  // namespace

class MasaustuGirisTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  int _sira = 0;

  std::unique_ptr<Ayarlar> _ayarlar(std::shared_ptr<BellekGizliDepo> depo) {
    return bitir(Ayarlar::yukle(
        depo, std::make_unique<QSettings>(_dizin.filePath(QString::number(++_sira) + ".ini"),
                                          QSettings::IniFormat)));
  }

  static void bekle(MasaustuGirisDurumu& d) {
    QTRY_VERIFY_WITH_TIMEOUT(d.asama() != Asama::Denetleniyor && d.asama() != Asama::Kimlik, 3000);
  }

 private slots:
  void denetim_data() {
    QTest::addColumn<QString>("ajan");  // the script; empty: no agent program
    QTest::addColumn<bool>("ciftVar");  // a certificate pair is stored beforehand
    QTest::addColumn<Asama>("asama");
    QTest::addColumn<QString>("hata");
    // The stored local endpoint afterwards ("-" for none); it was 10.1.1.1:5 before the check.
    QTest::addColumn<QString>("yerel");
    QTest::addColumn<bool>("esleCalisti");

    const QString kuruluDegil = QStringLiteral(
        "Nirvel Asistan bu bilgisayarda tam kurulu değil. https://nirvel.example/indir adresinden "
        "indirip yeniden kurun.");
    QTest::newRow("ajan yok") << QString() << false << Asama::Hata << kuruluDegil << "10.1.1.1:5"
                              << false;
    QTest::newRow("bilgi çıkış 1")
        << betik("exit 1", "") << false << Asama::Hata << kuruluDegil << "10.1.1.1:5" << false;
    QTest::newRow("kurulum eksik")
        << betik("echo '{\"kurulu\":false,\"yerel\":\"127.0.0.1:9\"}'", "") << false
        << Asama::Kurulum << ""
        << "127.0.0.1:9" << false;
    QTest::newRow("çift kayıtlı") << betik(kBilgi, "exit 1") << true << Asama::Hazir << ""
                                  << "127.0.0.1:9" << false;
    QTest::newRow("kimlik çıkış 2, yerel yok") << betik("echo '{\"kurulu\":true}'", "exit 2")
                                               << false << Asama::Hata << "Kurulum tamamlanmamış."
                                               << "-" << true;
    QTest::newRow("program kimlik öncesi kayboldu")
        << betik(QStringLiteral("rm \"$0\"; ") + kBilgi, "") << false << Asama::Hata
        << "Nirvel Asistan bu bilgisayarda kurulu değil."
        << "127.0.0.1:9" << false;
    QTest::newRow("ws adresi") << betik(kBilgi,
                                        kimlikYaniti(yuk(QStringLiteral("ws://10.0.0.1/ws"))))
                               << false << Asama::Hata
                               << "Bu bilgisayardaki asistan sunucuya güvenli olmayan bir adresle "
                                  "bağlı; bu pencere o adrese bağlanamaz."
                               << "127.0.0.1:9" << true;
    QTest::newRow("bozuk JSON") << betik(kBilgi, "echo '{bozuk'") << false << Asama::Hata
                                << "Bu pencere eşleştirilemedi: Ajanın yanıtı JSON değil: "
                                << "127.0.0.1:9" << true;
    QTest::newRow("eşleşme") << betik(kBilgi, kimlikYaniti(yuk())) << false << Asama::Hazir << ""
                             << "127.0.0.1:9" << true;
  }
  void denetim() {
    QFETCH(QString, ajan);
    QFETCH(bool, ciftVar);
    QFETCH(Asama, asama);
    QFETCH(QString, hata);
    QFETCH(QString, yerel);
    QFETCH(bool, esleCalisti);

    SahteAjan sahte;
    if (!ajan.isEmpty()) sahte.yaz(ajan);
    auto depo = std::make_shared<BellekGizliDepo>();
    if (ciftVar) {
      depo->degerler.insert(QStringLiteral("istemciSertifikasi"), QStringLiteral("S"));
      depo->degerler.insert(QStringLiteral("istemciOzelAnahtari"), QStringLiteral("K"));
    }
    auto ayarlar = _ayarlar(depo);
    bitir(ayarlar->yerelUcYaz(QStringLiteral("10.1.1.1:5")));  // from an earlier start

    MasaustuGirisDurumu d;
    d.ayarlariKoy(ayarlar.get());
    d.setProperty("indirmeSayfasi", QStringLiteral("https://nirvel.example/indir"));
    d._denetle();
    bekle(d);
    QCOMPARE(d.asama(), asama);
    if (hata.isEmpty())
      QCOMPARE(d.hata(), QString());
    else
      QVERIFY2(d.hata().startsWith(hata), qPrintable(d.hata()));
    QCOMPARE(ayarlar->yerelUc().value_or("-"), yerel);
    QCOMPARE(QFile::exists(sahte.ev() + "/esle"), esleCalisti);
    if (asama == Asama::Hata && !ciftVar) QVERIFY(!bitir(ayarlar->sertifika()));
  }

  void eslesmeKaydedilir_data() {
    QTest::addColumn<QString>("bilgi");
    QTest::addColumn<QString>("cihazAdi");
    QTest::newRow("ad var") << kBilgi << "Masa penceresi";
    QTest::newRow("ad yok") << "echo '{\"kurulu\":true}'"
                            << "Bilgisayar penceresi";
    QTest::newRow("ad boş") << "echo '{\"kurulu\":true,\"cihazAdi\":\"  \"}'"
                            << "Bilgisayar penceresi";
  }
  void eslesmeKaydedilir() {
    QFETCH(QString, bilgi);
    QFETCH(QString, cihazAdi);
    SahteAjan sahte;
    sahte.yaz(betik(bilgi, kimlikYaniti(yuk())));
    auto depo = std::make_shared<BellekGizliDepo>();
    auto ayarlar = _ayarlar(depo);
    MasaustuGirisDurumu d;
    d.ayarlariKoy(ayarlar.get());
    d._denetle();
    bekle(d);
    QCOMPARE(d.asama(), Asama::Hazir);
    QCOMPARE(ayarlar->cihazAdi(), cihazAdi);
    QCOMPARE(ayarlar->cihazId(), QStringLiteral("0123456789ab"));
    QCOMPARE(ayarlar->sunucuAdresi(), QStringLiteral("wss://sunucu.example/ws"));
    QCOMPARE(bitir(ayarlar->anahtar()), QStringLiteral("baglanti-anahtari"));
    const auto cift = bitir(ayarlar->sertifika());
    QVERIFY(cift);
    QVERIFY(cift->sertifika.startsWith(QStringLiteral("-----BEGIN CERTIFICATE-----\n")));
    QVERIFY(cift->ozelAnahtar.startsWith(QStringLiteral("-----BEGIN PRIVATE KEY-----\n")));
  }

  // A refused identity's pair removed from the window: the main screen goes, the agent pairs
  // this computer again, and the main screen comes back with the new pair.
  void yenidenEslestirme() {
    SahteAjan sahte;
    sahte.yaz(betik(kBilgi, kimlikYaniti(yuk())));
    auto depo = std::make_shared<BellekGizliDepo>();
    depo->degerler.insert(QStringLiteral("istemciSertifikasi"), QStringLiteral("S"));
    depo->degerler.insert(QStringLiteral("istemciOzelAnahtari"), QStringLiteral("K"));
    depo->degerler.insert(QStringLiteral("baglantiAnahtari"), QStringLiteral("eski"));
    auto ayarlar = _ayarlar(depo);
    MasaustuGirisDurumu d;
    d.ayarlariKoy(ayarlar.get());
    d._denetle();
    bekle(d);
    QCOMPARE(d.asama(), Asama::Hazir);
    QVERIFY(!QFile::exists(sahte.ev() + "/esle"));

    QList<Asama> asamalar;
    connect(&d, &MasaustuGirisDurumu::degisti, this, [&] { asamalar << d.asama(); });
    bitir(ayarlar->eslestirmeyiSil());
    QTRY_VERIFY_WITH_TIMEOUT(asamalar.contains(Asama::Hazir), 3000);
    QVERIFY(asamalar.contains(Asama::Kimlik));
    QVERIFY(QFile::exists(sahte.ev() + "/esle"));
    const auto cift = bitir(ayarlar->sertifika());
    QVERIFY(cift);
    QVERIFY(cift->sertifika.startsWith(QStringLiteral("-----BEGIN CERTIFICATE-----\n")));
    QCOMPARE(bitir(ayarlar->anahtar()), QStringLiteral("baglanti-anahtari"));
    // The next chat confirms the new pairing, once.
    QVERIFY(ayarlar->yenidenEslestirildiAl());
    QVERIFY(!ayarlar->yenidenEslestirildiAl());
  }

  // A first pairing is no re-pairing: nothing to confirm.
  void ilkEslestirmeOnaylanmaz() {
    SahteAjan sahte;
    sahte.yaz(betik(kBilgi, kimlikYaniti(yuk())));
    auto ayarlar = _ayarlar(std::make_shared<BellekGizliDepo>());
    MasaustuGirisDurumu d;
    d.ayarlariKoy(ayarlar.get());
    d._denetle();
    bekle(d);
    QCOMPARE(d.asama(), Asama::Hazir);
    QVERIFY(!ayarlar->yenidenEslestirildiAl());
  }

  // A failing secure store is not left waiting: its text is shown with a retry.
  void depoHatasi() {
    SahteAjan sahte;
    sahte.yaz(betik(kBilgi, kimlikYaniti(yuk())));
    auto depo = std::make_shared<BellekGizliDepo>();
    depo->bozuk.insert(QStringLiteral("istemciOzelAnahtari"));
    auto ayarlar = _ayarlar(depo);
    MasaustuGirisDurumu d;
    d.ayarlariKoy(ayarlar.get());
    d._denetle();
    bekle(d);
    QCOMPARE(d.asama(), Asama::Hata);
    QCOMPARE(d.hata(), QStringLiteral("Bu pencere eşleştirilemedi: Anahtarlık kilitli"));

    // "Tekrar dene" runs the whole check again.
    depo->bozuk.clear();
    d._denetle();
    QCOMPARE(d.asama(), Asama::Denetleniyor);
    bekle(d);
    QCOMPARE(d.asama(), Asama::Hazir);
  }

  // A locked keyring holding the pair: the gate asks to unlock and never pairs again; once
  // unlocked, "Tekrar dene" lets the stored pair in.
  void kilitliAnahtarlikYenidenEslestirmez() {
    SahteAjan sahte;
    sahte.yaz(betik(kBilgi, kimlikYaniti(yuk())));
    auto depo = std::make_shared<BellekGizliDepo>();
    depo->degerler.insert(QStringLiteral("istemciSertifikasi"), QStringLiteral("S"));
    depo->degerler.insert(QStringLiteral("istemciOzelAnahtari"), QStringLiteral("K"));
    depo->kilitli = true;
    auto ayarlar = _ayarlar(depo);
    MasaustuGirisDurumu d;
    d.ayarlariKoy(ayarlar.get());
    d._denetle();
    bekle(d);
    QCOMPARE(d.asama(), Asama::Hata);
    QVERIFY2(d.hata().startsWith(QStringLiteral("Anahtarlık kilitli.")), qPrintable(d.hata()));
    QVERIFY(!QFile::exists(sahte.ev() + "/esle"));
    QCOMPARE(depo->degerler.value(QStringLiteral("istemciSertifikasi")), QStringLiteral("S"));

    depo->kilitli = false;
    d._denetle();
    bekle(d);
    QCOMPARE(d.asama(), Asama::Hazir);
    QVERIFY(!QFile::exists(sahte.ev() + "/esle"));
  }
};

QTEST_GUILESS_MAIN(MasaustuGirisTesti)
#include "tst_masaustu_giris.moc"
