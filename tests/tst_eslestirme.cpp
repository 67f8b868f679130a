#include <eslestirme.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

QByteArray bayt(int n) {
  QByteArray b;
  for (int i = 0; i < n; ++i) b.append(char(i * 7 + 3));
  return b;
}

QString b64(int n) { return QString::fromLatin1(bayt(n).toBase64()); }

// A valid payload with `degisiklik` (JSON written with single quotes) merged in; a member set
// to null is removed.
QString kod(QString degisiklik = QStringLiteral("{}")) {
  degisiklik.replace(QLatin1Char('\''), QLatin1Char('"'));
  QJsonObject o{{"nirvelAsistan", 1},        {"sunucu", "wss://asistan.example/ws"},
                {"cihazId", "a1b2c3d4e5f6"}, {"anahtar", "gizli-anahtar"},
                {"sertifika", b64(100)},     {"ozelAnahtar", b64(48)}};
  const QJsonObject d = QJsonDocument::fromJson(degisiklik.toUtf8()).object();
  for (auto it = d.begin(); it != d.end(); ++it) {
    if (it.value().isNull())
      o.remove(it.key());
    else
      o.insert(it.key(), it.value());
  }
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The payload comes from the agent on this computer: the texts speak of it, never of a phone.
const QString kYabanci = QStringLiteral(
    "Bu bilgisayardaki asistan programının verdiği eşleştirme bilgisi Nirvel Asistan'a ait "
        "değil. Nirvel Asistan'ı yeniden kurup «Tekrar dene» düğmesine basın.");
const QString kSurum = QStringLiteral(
    "Eşleştirme bilgisi, bu bilgisayardaki asistan programının daha yeni bir sürümünden "
        "geliyor. Nirvel Asistan'ı güncelleyip «Tekrar dene» düğmesine basın.");
const QString kWss = QStringLiteral(
    "Bu bilgisayardaki asistan sunucuya güvenli olmayan bir adresle bağlı; bu pencere o "
        "adrese bağlanamaz. Asistanın kurulumunda wss:// ile başlayan sunucu adresini girip "
        "«Tekrar dene» düğmesine basın.");
QString yok(const char* ad) {
  return QStringLiteral("Eşleştirme bilgisi eksik (\"%1\" yok). «Tekrar dene» düğmesine basın.")
      .arg(ad);
}
QString bozuk(const char* ad) {
  return QStringLiteral(
             "Eşleştirme bilgisi bozuk (\"%1\" okunamadı). «Tekrar dene» düğmesine basın.")
      .arg(ad);
}

}  // namespace

class EslestirmeTesti : public QObject {
  Q_OBJECT

 private slots:
  void reddedilir_data() {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("JSON değil") << "nirvel" << kYabanci;
    QTest::newRow("dizi") << "[1,2]" << kYabanci;
    QTest::newRow("boş") << "  " << kYabanci;
    QTest::newRow("işaret metin") << kod("{'nirvelAsistan':'1'}") << kSurum;
    QTest::newRow("işaret 2") << kod("{'nirvelAsistan':2}") << kSurum;
    QTest::newRow("işaret yok") << kod("{'nirvelAsistan':null}") << kSurum;
    QTest::newRow("ws") << kod("{'sunucu':'ws://10.0.0.2/ws'}") << kWss;
    QTest::newRow("https") << kod("{'sunucu':'https://x/ws'}") << kWss;
    QTest::newRow("büyük harf WSS") << kod("{'sunucu':'WSS://x/ws'}") << kWss;
    QTest::newRow("sunucu yok") << kod("{'sunucu':null}") << yok("sunucu");
    QTest::newRow("cihazId yok") << kod("{'cihazId':null}") << yok("cihazId");
    QTest::newRow("anahtar sayı") << kod("{'anahtar':42}") << yok("anahtar");
    QTest::newRow("anahtar boşluk") << kod("{'anahtar':'  \\n'}") << yok("anahtar");
    QTest::newRow("özel anahtar yok") << kod("{'ozelAnahtar':null}") << yok("ozelAnahtar");
    QTest::newRow("sertifika 31 bayt")
        << kod(QStringLiteral("{'sertifika':'%1'}").arg(b64(31))) << bozuk("sertifika");
    QTest::newRow("sertifika geçersiz harf") << kod("{'sertifika':'ab$d'}") << bozuk("sertifika");
    QTest::newRow("sertifika iç boşluk")
        << kod(QStringLiteral("{'sertifika':'%1 %2'}").arg(b64(30), b64(30))) << bozuk("sertifika");
    QTest::newRow("anahtar 4n+1 uzunluk")
        << kod(QStringLiteral("{'ozelAnahtar':'%1A'}").arg(b64(48))) << bozuk("ozelAnahtar");
    QTest::newRow("önce eksik cihazId, sonra bozuk sertifika")
        << kod("{'cihazId':null,'sertifika':'!!'}") << yok("cihazId");
    QTest::newRow("önce wss, sonra eksik anahtar")
        << kod("{'sunucu':'ws://x','anahtar':null}") << kWss;
  }
  void reddedilir() {
    QFETCH(QString, metin);
    QFETCH(QString, mesaj);
    try {
      EslestirmeBilgisi::qrdan(metin);
      QFAIL("kabul edildi");
    } catch (const EslestirmeHatasi& h) {
      QCOMPARE(h.mesaj, mesaj);
    }
  }

  void kabulEdilir() {
    const auto b = EslestirmeBilgisi::qrdan(
        QStringLiteral("\n  ") +
        kod("{'sunucu':'  wss://asistan.example/ws ','cihazId':' c1 ','anahtar':'\\tk '}") +
        QStringLiteral(" \r\n"));
    QCOMPARE(b.sunucu, QStringLiteral("wss://asistan.example/ws"));
    QCOMPARE(b.cihazId, QStringLiteral("c1"));
    QCOMPARE(b.anahtar, QStringLiteral("k"));

    // 100 bytes: 136 base64 characters, body lines of 64, 64 and 8.
    const QStringList satirlar = b.sertifika.split(QLatin1Char('\n'));
    QCOMPARE(satirlar.size(),
             6);  // begin, three body lines, end, and the empty text after the last LF
    QCOMPARE(satirlar[0], QStringLiteral("-----BEGIN CERTIFICATE-----"));
    QCOMPARE(satirlar[1].size(), 64);
    QCOMPARE(satirlar[2].size(), 64);
    QCOMPARE(satirlar[3].size(), 8);
    QCOMPARE(satirlar[4], QStringLiteral("-----END CERTIFICATE-----"));
    QCOMPARE(QByteArray::fromBase64((satirlar[1] + satirlar[2] + satirlar[3]).toLatin1()),
             bayt(100));
    QVERIFY(!b.sertifika.contains(QLatin1Char('\r')));

    // 48 bytes: exactly one body line.
    QCOMPARE(b.ozelAnahtar, QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + b64(48) +
                                QStringLiteral("\n-----END PRIVATE KEY-----\n"));
  }

  void base64Bicimleri_data() {
    QTest::addColumn<QString>("sertifika");
    QTest::addColumn<QByteArray>("beklenen");
    const QByteArray veri = bayt(62) + QByteArray("\xfb\xff\xfe", 3);  // gives '+', '/' and padding
    QTest::newRow("standart") << QString::fromLatin1(veri.toBase64()) << veri;
    QTest::newRow("dolgusuz") << QString::fromLatin1(veri.toBase64(QByteArray::OmitTrailingEquals))
                              << veri;
    QTest::newRow("URL alfabesi") << QString::fromLatin1(
                                         veri.toBase64(QByteArray::Base64UrlEncoding |
                                                       QByteArray::OmitTrailingEquals))
                                  << veri;
    QTest::newRow("32 bayt") << b64(32) << bayt(32);
  }
  void base64Bicimleri() {
    QFETCH(QString, sertifika);
    QFETCH(QByteArray, beklenen);
    const auto b =
        EslestirmeBilgisi::qrdan(kod(QStringLiteral("{'sertifika':'%1'}").arg(sertifika)));
    QStringList satirlar = b.sertifika.split(QLatin1Char('\n'));
    QCOMPARE(satirlar.takeLast(), QString());
    QCOMPARE(satirlar.takeFirst(), QStringLiteral("-----BEGIN CERTIFICATE-----"));
    QCOMPARE(satirlar.takeLast(), QStringLiteral("-----END CERTIFICATE-----"));
    QCOMPARE(satirlar.join(QString()), QString::fromLatin1(beklenen.toBase64()));
  }
};

QTEST_GUILESS_MAIN(EslestirmeTesti)
#include "tst_eslestirme.moc"
