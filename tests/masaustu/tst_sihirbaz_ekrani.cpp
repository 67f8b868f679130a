/*
 * Exercises SihirbazEkraniDurumu against SahteAjan shell scripts. `_baslat` starts the wizard
 * process, and `adres` fills in from its ADRES line. `bitti` is emitted exactly once, whether the
 * process ends by itself or `_bitir` closes it, and destroying the object ends the process without
 * emitting it. Failures appear in `hata`, a new `_baslat` clears them, and SahteZaman drives the
 * 20-second limit for a missing address.
 */
#include <masaustu/sihirbaz_ekrani.h>

#include <destek/sahte_ajan.h>
#include <destek/sahte_zaman.h>

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The wizard announces its page and runs until terminated, after `gecikme` seconds.
QString sihirbaz(const QString& gecikme = QStringLiteral("0")) {
  // The script writes its pid to $HOME/pid for `ajan.pid`. The final `exec` keeps that same pid
  // alive for 30 s, so the tests can check that closing really ended it.
  return QStringLiteral(
             "echo $$ > \"$HOME/pid\"; sleep %1; echo 'ADRES http://127.0.0.1:9/'; exec sleep 30")
      .arg(gecikme);
}
}  // namespace

class SihirbazEkraniTesti : public QObject {
  Q_OBJECT

 private slots:
  void kendiligindenBiter() {
    SahteAjan ajan;
    // The process ends by itself 0.2 s after the address. That end is the single `bitti`, and a
    // later `_bitir` adds no second one.
    ajan.yaz(QStringLiteral("echo 'ADRES http://127.0.0.1:9/'; sleep 0.2"));
    SihirbazEkraniDurumu d;
    QSignalSpy bitti(&d, &SihirbazEkraniDurumu::bitti);
    d._baslat();
    QVERIFY(d.adres().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(d.adres(), QUrl(QStringLiteral("http://127.0.0.1:9/")), 3000);
    QVERIFY(bitti.wait(3000));
    d._bitir();  // e.g. a close pressed afterwards changes nothing
    QTest::qWait(50);
    QCOMPARE(bitti.size(), 1);
  }

  void kapatSayfaAcikken() {
    SahteAjan ajan;
    ajan.yaz(sihirbaz());
    SihirbazEkraniDurumu d;
    QSignalSpy bitti(&d, &SihirbazEkraniDurumu::bitti);
    d._baslat();
    QTRY_VERIFY_WITH_TIMEOUT(!d.adres().isEmpty(), 3000);
    d._bitir();
    QTRY_VERIFY(!SahteAjan::yasiyor(ajan.pid()));
    QTRY_COMPARE(bitti.size(), 1);
    QTest::qWait(50);  // the process's end that follows is not a second end
    QCOMPARE(bitti.size(), 1);
  }

  void kapatBaslarken() {
    SahteAjan ajan;
    // With a 0.3 s delay, `_bitir` arrives after the process has started but before its address.
    // The address that comes later must not be shown.
    ajan.yaz(sihirbaz(QStringLiteral("0.3")));
    SihirbazEkraniDurumu d;
    QSignalSpy bitti(&d, &SihirbazEkraniDurumu::bitti);
    d._baslat();
    QTRY_VERIFY_WITH_TIMEOUT(ajan.pid() != 0, 3000);
    d._bitir();
    QTRY_COMPARE(bitti.size(), 1);
    // The session that arrives later is closed at once and no page is shown.
    QTRY_VERIFY_WITH_TIMEOUT(!SahteAjan::yasiyor(ajan.pid()), 3000);
    QVERIFY(d.adres().isEmpty());
    QCOMPARE(bitti.size(), 1);
  }

  void ekranGidince() {
    SahteAjan ajan;
    ajan.yaz(sihirbaz());
    auto d = std::make_unique<SihirbazEkraniDurumu>();
    QSignalSpy bitti(d.get(), &SihirbazEkraniDurumu::bitti);
    d->_baslat();
    QTRY_VERIFY_WITH_TIMEOUT(!d->adres().isEmpty(), 3000);
    // Destroying the object must end the process, and `bitti` is not emitted.
    d.reset();
    QTRY_VERIFY(!SahteAjan::yasiyor(ajan.pid()));
    QCOMPARE(bitti.size(), 0);
  }

  void hataVeTekrar_data() {
    QTest::addColumn<QString>("betik");
    QTest::addColumn<bool>("calistirilabilir");
    QTest::addColumn<QString>("hata");
    QTest::newRow("adres öncesi çıkış") << "exit 0" << true << "Kurulum ekranı açılamadı.";
    // The `false` column writes the script without execute permission, so the process cannot start
    // at all. Only the message's start is compared.
    QTest::newRow("başlatılamıyor") << "exit 0" << false << "Ajan programı başlatılamadı (";
    QTest::newRow("web adresi değil")
        << "echo 'ADRES file:///etc/hostname'; exec sleep 30" << true
        << "Kurulum ekranı açılamadı: ajanın verdiği adres bir web adresi değil.";
  }
  void hataVeTekrar() {
    QFETCH(QString, betik);
    QFETCH(bool, calistirilabilir);
    QFETCH(QString, hata);
    SahteAjan ajan;
    ajan.yaz(betik, calistirilabilir);
    SihirbazEkraniDurumu d;
    d._baslat();
    QTRY_VERIFY_WITH_TIMEOUT(!d.hata().isEmpty(), 3000);
    QVERIFY2(d.hata().startsWith(hata), qPrintable(d.hata()));

    // "Tekrar dene" clears the message at once and starts a new wizard process.
    ajan.yaz(sihirbaz());
    d._baslat();
    QCOMPARE(d.hata(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!d.adres().isEmpty(), 3000);
  }

  void adresGelmezse() {
    SahteAjan ajan;
    ajan.yaz(QStringLiteral("echo $$ > \"$HOME/pid\"; exec sleep 30"));
    SahteZaman zaman;
    SihirbazEkraniDurumu d;
    d.zamanKullan(zaman);
    d._baslat();
    QTRY_VERIFY_WITH_TIMEOUT(ajan.pid() != 0, 3000);
    // Advancing the fake clock by 20 s without an address gives the timeout message, and the
    // waiting process is ended.
    zaman.ilerlet(20s);
    QTRY_COMPARE(d.hata(), QStringLiteral("Kurulum ekranı 20 saniye içinde açılmadı."));
    QTRY_VERIFY(!SahteAjan::yasiyor(ajan.pid()));
  }
};

QTEST_GUILESS_MAIN(SihirbazEkraniTesti)
#include "tst_sihirbaz_ekrani.moc"
