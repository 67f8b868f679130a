/*
 * Exercises TelefonQrDurumu. `iste` starts a request, and `bekliyor` stays true until the agent's
 * answer is read. Then `hata`, `aciklama` and `resim` hold the result. The validity seconds become
 * whole minutes rounded down. Exit 2, a malformed answer, a string `sure` and data that is not a
 * PNG each end in an error with no image. Only the newest request's answer is taken.
 */
#include <masaustu/telefon_qr.h>

#include <destek/sahte_ajan.h>

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

// An 8×8 black PNG in base64, a decodable image for the rows that should succeed.
QString pngBase64() {
  QImage resim(8, 8, QImage::Format_Grayscale8);
  resim.fill(0);
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  resim.save(&b, "PNG");
  return QString::fromLatin1(b.data().toBase64());
}

// An "esle-json" answer with the given validity member ("" leaves it out).
QString kimlik(const QString& sure, const QString& png = pngBase64()) {
  // `%2` is either empty or `,"sure":N`, so the "süre yok" row sends JSON without that member.
  return QStringLiteral("echo '{\"icerik\":\"x\",\"png\":\"%1\"%2}'")
      .arg(png, sure.isEmpty() ? QString() : QStringLiteral(",\"sure\":") + sure);
}

QString dakika(int n) {
  return QStringLiteral(
             "Telefondaki Nirvel Asistan'da Ayarlar → Bilgisayara bağlan → QR kodu okut. Kod %1 "
             "dakika geçerli.")
      .arg(n);
}

const QString kAlinamadi = QStringLiteral("Kod alınamadı. Tekrar deneyin.");

}  // namespace

class TelefonQrTesti : public QObject {
  Q_OBJECT

 private slots:
  void sonuc_data() {
    QTest::addColumn<QString>("betik");
    QTest::addColumn<QString>("hata");
    QTest::addColumn<QString>("aciklama");
    QTest::newRow("600 saniye") << kimlik("600") << "" << dakika(10);
    QTest::newRow("300 saniye") << kimlik("300") << "" << dakika(5);
    // Minutes are rounded down: 90 s gives 1 and 59 s gives 0. A missing `sure` also gives 0.
    QTest::newRow("90 saniye") << kimlik("90") << "" << dakika(1);
    QTest::newRow("59 saniye") << kimlik("59") << "" << dakika(0);
    QTest::newRow("süre yok") << kimlik("") << "" << dakika(0);
    QTest::newRow("çıkış 2") << "exit 2"
                             << "Kurulum tamamlanmamış."
                             << "";
    QTest::newRow("bozuk yanıt") << "echo '{\"sure\":'" << kAlinamadi << "";
    QTest::newRow("süre metin") << kimlik("\"300\"") << kAlinamadi << "";
    QTest::newRow("PNG değil") << kimlik("300", "AAAAAAAA") << kAlinamadi << "";
  }
  void sonuc() {
    QFETCH(QString, betik);
    QFETCH(QString, hata);
    QFETCH(QString, aciklama);
    SahteAjan ajan;
    ajan.yaz(betik);
    TelefonQrDurumu d;
    d.iste();
    QVERIFY(d.bekliyor());
    QTRY_VERIFY_WITH_TIMEOUT(!d.bekliyor(), 3000);
    QCOMPARE(d.hata(), hata);
    QCOMPARE(d.aciklama(), aciklama);
    // A `data:` PNG URL is expected exactly when there is no error.
    QCOMPARE(d.resim().startsWith(QStringLiteral("data:image/png;base64,")), hata.isEmpty());
  }

  void programYok() {
    // No script is written here, and the result must be the "not installed" message.
    SahteAjan ajan;
    TelefonQrDurumu d;
    d.iste();
    QTRY_COMPARE(d.hata(), QStringLiteral("Nirvel Asistan bu bilgisayarda kurulu değil."));
  }

  // "Tekrar dene" keeps the previous result on screen; only the newest request's result counts.
  void enYeniIstekKazanir() {
    SahteAjan ajan;
    ajan.yaz(QStringLiteral("exit 2"));
    TelefonQrDurumu d;
    d.iste();
    QTRY_VERIFY_WITH_TIMEOUT(!d.bekliyor(), 3000);

    // The slow answer, with `sure` 60, would mean 1 minute. It touches `yavas` only after its
    // JSON, so the file marks that its answer has been sent.
    ajan.yaz(QStringLiteral("sleep 0.3; ") + kimlik("60") +
             QStringLiteral("; touch \"$HOME/yavas\""));
    d.iste();  // slow
    QTest::qWait(50);
    ajan.yaz(kimlik("120"));
    d.iste();  // fast
    // While both requests are pending, the previous error stays on screen.
    QCOMPARE(d.hata(), QStringLiteral("Kurulum tamamlanmamış."));
    QTRY_COMPARE_WITH_TIMEOUT(d.aciklama(), dakika(2), 3000);
    // The slow, superseded answer arrives and is ignored.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ajan.ev() + QStringLiteral("/yavas")), 3000);
    // The extra 100 ms lets the slow answer be handled. The description must still be the fast
    // request's 2 minutes.
    QTest::qWait(100);
    QCOMPARE(d.aciklama(), dakika(2));
  }
};

QTEST_GUILESS_MAIN(TelefonQrTesti)
#include "tst_telefon_qr.moc"
