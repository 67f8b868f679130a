// The one download job against a real file server on loopback (nginx): resume, the 206/200/416
// rules, caps, redirects, verification, cancel; and the SHA-256 routine.
#include <destek/gorev.h>
#include <destek/sahte_zaman.h>
#include <destek/yerel_nginx.h>
#include <indirme/dosya_ozeti.h>
#include <indirme/indirme_isi.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The size of the served file. Table rows build on it: "bytes=200100-" is kBoyut plus 100 bytes of
// garbage.
constexpr int kBoyut = 200000;

// Builds the same n pseudo-random bytes on every call from a fixed seed, keeping the top byte of
// each step. As a result, _dosya matches the dosya.bin written in initTestCase.
QByteArray veri(int n) {
  QByteArray b(n, Qt::Uninitialized);
  quint32 x = 12345;
  for (int i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    b[i] = char(x >> 24);
  }
  return b;
}

// Gives the lower-case hex SHA-256, 64 characters long. It is used both as the job's expected
// digest and as the reference for DosyaOzeti.hex.
QByteArray sha(const QByteArray& b) {
  return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

// Returns an empty array when the file cannot be opened, so a missing file never compares equal to
// the non-empty _dosya.
QByteArray oku(const QString& yol) {
  QFile f(yol);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Names the failure kinds in the table.
QString turAdi(IndirmeHatasi::Tur t) {
  using T = IndirmeHatasi::Tur;
  // The default case turns a kind that has no name here into its number, so a failing QCOMPARE
  // still shows which kind arrived.
  switch (t) {
    case T::Durum: return "Durum";
    case T::FazlaBildirildi: return "FazlaBildirildi";
    case T::FazlaGeldi: return "FazlaGeldi";
    case T::FazlaDosya: return "FazlaDosya";
    case T::EksikDosya: return "EksikDosya";
    case T::OzetTutmadi: return "OzetTutmadi";
    case T::YonlendirmeCok: return "YonlendirmeCok";
    case T::YonlendirmeGecersiz: return "YonlendirmeGecersiz";
    case T::BaglantiYok: return "BaglantiYok";
    default: return QString::number(int(t));
  }
}

}  // namespace

// One nginx serves the temporary directory for every test in the class. Each test configures an
// IndirmeIsi, runs it to completion on the fake clock with bitir, and turns the exception it
// throws into a kind name.
class IndirmeIsiTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _www;
  // The server's request list grows across all rows and tests, which is why indir takes a snapshot
  // of its length before each run.
  YerelNginx _nginx;
  SahteZaman _zaman;
  QByteArray _dosya = veri(kBoyut);

  // Builds an address on the port the local server actually bound.
  QString adres(const QString& yol) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(_nginx.port()).arg(yol);
  }

 private slots:
  // dosya.bin is written before the server starts. The extra locations are: max_ranges 0, which
  // makes nginx ignore Range and answer 200; a redirect to the file; a redirect to itself; and a
  // redirect to a non-HTTP scheme. Each %1 becomes the temporary directory.
  void initTestCase() {
    QVERIFY(_www.isValid());
    QFile f(_www.filePath("dosya.bin"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(_dosya);
    f.close();
    // Ranges refused (a 200 to every Range), redirects, a loop of redirects.
    QVERIFY2(_nginx.baslat(_www.path(), QStringLiteral(R"(
      location = /araliksiz.bin { max_ranges 0; alias %1/dosya.bin; }
      location = /yonlendir { return 302 /dosya.bin; }
      location = /dongu { return 302 /dongu; }
      location = /ftp { return 302 ftp://127.0.0.1/dosya.bin; }
    )").arg(_www.path())),
             qPrintable(_nginx.hata()));
  }

  // Each case: the address, what the partial file holds before, the job's settings; then the
  // outcome ("tamam" or the failure's kind), the Range the server saw, and what the partial
  // file holds after ("dosya": the whole file, "ayni": as before, "yok": removed).
  void indir_data() {
    QTest::addColumn<QString>("yol");
    QTest::addColumn<int>("onceki");  // bytes of the right file already there; -1 none
    QTest::addColumn<int>("cop");     // bytes of garbage after them
    QTest::addColumn<bool>("surdur");
    QTest::addColumn<qint64>("beklenen");
    QTest::addColumn<qint64>("sinir");
    QTest::addColumn<bool>("basliktaSinir");
    QTest::addColumn<bool>("fazlaysaSil");
    QTest::addColumn<QString>("ozet");  // "dogru", "yanlis", "" none
    QTest::addColumn<QString>("sonuc");
    QTest::addColumn<QString>("aralik");
    QTest::addColumn<QString>("sonra");
    const qint64 B = kBoyut;
    QTest::newRow("baştan 200") << "dosya.bin" << -1 << 0 << true << B << 0ll << true << true
                                << "" << "tamam" << "-" << "dosya";
    QTest::newRow("206 sürdürür") << "dosya.bin" << 70000 << 0 << true << B << 0ll << true
                                  << true << "dogru" << "tamam" << "bytes=70000-" << "dosya";
    QTest::newRow("200 baştan yazar") << "araliksiz.bin" << 70000 << 0 << true << B << 0ll
                                      << true << true << "" << "tamam" << "bytes=70000-"
                                      << "dosya";
    // The partial holds all 200000 bytes plus 100 of garbage, so the first request asks for
    // bytes=200100-, which lies past the end. With beklenen 0 the row still expects success and
    // the whole file afterwards, so the download starts again from the beginning.
    QTest::newRow("416 bir kez baştan")
        << "dosya.bin" << kBoyut << 100 << true << 0ll << 0ll << true << true << ""
        << "tamam" << "bytes=200100-" << "dosya";
    // A partial that is already as long as beklenen is not resumed: its first request shows the
    // same "-" as a download with no partial.
    QTest::newRow("beklenen kadar kısmi silinir")
        << "dosya.bin" << kBoyut << 0 << true << B << 0ll << true << true << "" << "tamam"
        << "-" << "dosya";
    QTest::newRow("sürdürmeden Range yok")
        << "dosya.bin" << 70000 << 0 << false << B << 0ll << true << true << "" << "tamam"
        << "-" << "dosya";
    // With the cap read from the headers, the declared size alone ends the job, and the partial is
    // left exactly as it was.
    QTest::newRow("başlıkta sınır, kısmi kalır")
        << "dosya.bin" << 1000 << 0 << true << B << 50000ll << true << true << ""
        << "FazlaBildirildi" << "bytes=1000-" << "ayni";
    // Here the cap is hit while the body streams, and fazlaysaSil decides whether the partial is
    // removed, as this row and the next one show.
    QTest::newRow("gövdede sınır, kısmi silinir")
        << "dosya.bin" << -1 << 0 << false << B << 50000ll << false << true << ""
        << "FazlaGeldi" << "-" << "yok";
    QTest::newRow("gövdede sınır, kısmi kalır")
        << "dosya.bin" << -1 << 0 << false << B << 50000ll << false << false << ""
        << "FazlaGeldi" << "-" << "var";
    QTest::newRow("404") << "yok.bin" << 500 << 0 << true << B << 0ll << true << true << ""
                         << "Durum" << "bytes=500-" << "ayni";
    // The server has 10 bytes fewer than expected; the job fails but keeps everything it
    // downloaded.
    QTest::newRow("eksik dosya kalır") << "dosya.bin" << -1 << 0 << true << B + 10 << 0ll
                                       << true << true << "" << "EksikDosya" << "-" << "dosya";
    QTest::newRow("özet tutmazsa silinir")
        << "dosya.bin" << -1 << 0 << true << B << 0ll << true << true << "yanlis"
        << "OzetTutmadi" << "-" << "yok";
    // Only the first request, the one to /yonlendir, is checked, and it already carries the resume
    // range.
    QTest::newRow("yönlendirme izlenir") << "yonlendir" << 3000 << 0 << true << B << 0ll
                                         << true << true << "dogru" << "tamam"
                                         << "bytes=3000-" << "dosya";
    QTest::newRow("yönlendirme döngüsü") << "dongu" << -1 << 0 << true << B << 0ll << true
                                         << true << "" << "YonlendirmeCok" << "-" << "yok";
    QTest::newRow("http dışı yönlendirme") << "ftp" << -1 << 0 << true << B << 0ll << true
                                           << true << "" << "YonlendirmeGecersiz" << "-"
                                           << "yok";
  }
  void indir() {
    QFETCH(QString, yol);
    QFETCH(int, onceki);
    QFETCH(int, cop);
    QFETCH(bool, surdur);
    QFETCH(qint64, beklenen);
    QFETCH(qint64, sinir);
    QFETCH(bool, basliktaSinir);
    QFETCH(bool, fazlaysaSil);
    QFETCH(QString, ozet);
    QFETCH(QString, sonuc);
    QFETCH(QString, aralik);
    QFETCH(QString, sonra);

    // A fresh directory for each row, so that partial files never carry over between rows.
    QTemporaryDir klasor;
    const QString kismi = klasor.filePath("x.part");
    QByteArray ilk;
    // -1 means no partial file at all, while 0 would create an empty one.
    if (onceki >= 0) {
      ilk = _dosya.left(onceki) + QByteArray(cop, 'z');
      QFile f(kismi);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(ilk);
    }
    const int istekSayisi = _nginx.istekler().size();

    IndirmeIsi is;
    is.adres = QUrl(adres(yol));
    is.kismi = kismi;
    is.surdur = surdur;
    is.beklenen = beklenen;
    is.sinir = sinir;
    is.basliktaSinir = basliktaSinir;
    is.fazlaysaSil = fazlaysaSil;
    if (ozet == u"dogru") is.ozet = sha(_dosya);
    // 64 'b' characters: the right length for a SHA-256 hex digest, but not this file's digest.
    if (ozet == u"yanlis") is.ozet = QByteArray(64, 'b');
    qint64 sonInen = -1;
    // Records the last byte count reported; on success it must equal kBoyut.
    is.bildir = [&](qint64 inen, qint64) { sonInen = inen; };

    QString gercek = QStringLiteral("tamam");
    try {
      bitir(is.calistir(_zaman));
    } catch (const IndirmeHatasi& h) {
      gercek = turAdi(h.tur);
    }
    QCOMPARE(gercek, sonuc);
    const QStringList istekler = _nginx.istekler().mid(istekSayisi);
    QVERIFY(!istekler.isEmpty());
    // The quotes make the Range value match as a whole field, so "-" cannot match a dash inside a
    // real range.
    QVERIFY2(istekler.first().contains(QLatin1Char('"') + aralik + QLatin1Char('"')),
             qPrintable(istekler.join(" | ")));
    if (sonra == u"dosya") QCOMPARE(oku(kismi), _dosya);
    if (sonra == u"ayni") QCOMPARE(oku(kismi), ilk);
    if (sonra == u"yok") QVERIFY(!QFile::exists(kismi));
    if (sonra == u"var") QVERIFY(QFile::exists(kismi));
    if (sonuc == u"tamam") QCOMPARE(sonInen, qint64(kBoyut));
  }

  // A cancelled download ends with its own kind, not as a failure.
  void iptalHemenEtkiler() {
    QTemporaryDir klasor;
    IndirmeIsi is;
    is.adres = QUrl(adres("dosya.bin"));
    is.kismi = klasor.filePath("x.part");
    bool iptal = true;
    // Cancellation is requested before the job starts, and the run must end with
    // IndirmeIptalEdildi, not IndirmeHatasi.
    is.iptalMi = [&] { return iptal; };
    bool iptalEdildi = false;
    try {
      bitir(is.calistir(_zaman));
    } catch (const IndirmeIptalEdildi&) {
      iptalEdildi = true;
    }
    QVERIFY(iptalEdildi);
  }

  void baglantiYok() {
    QTemporaryDir klasor;
    IndirmeIsi is;
    // Port 1 on loopback is used as an address where nothing listens. If no exception is thrown,
    // tur stays empty and the comparison fails.
    is.adres = QUrl(QStringLiteral("http://127.0.0.1:1/dosya.bin"));
    is.kismi = klasor.filePath("x.part");
    QString tur;
    try {
      bitir(is.calistir(_zaman));
    } catch (const IndirmeHatasi& h) {
      tur = turAdi(h.tur);
    }
    QCOMPARE(tur, QStringLiteral("BaglantiYok"));
  }

  void ozet_data() {
    QTest::addColumn<QByteArray>("icerik");
    QTest::newRow("boş") << QByteArray();
    QTest::newRow("küçük") << QByteArray("abc");
    // Three MiB plus 17 bytes, so the last read is shorter than the others.
    QTest::newRow("parçalardan büyük") << veri(3 * 1024 * 1024 + 17);
  }
  void ozet() {
    QFETCH(QByteArray, icerik);
    QTemporaryDir klasor;
    const QString yol = klasor.filePath("o");
    QFile f(yol);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(icerik);
    f.close();
    const DosyaOzeti o = bitir(dosyaOzeti(yol));
    QCOMPARE(o.hex, sha(icerik));
    // okunan must count every byte read, including 0 for the empty file.
    QCOMPARE(o.okunan, qint64(icerik.size()));
  }

  void ozetOkunamayanDosya() {
    // An unreadable path still completes without throwing, and reports an empty digest.
    const DosyaOzeti o = bitir(dosyaOzeti(QStringLiteral("/yok/boyle/bir/dosya")));
    QVERIFY(o.hex.isEmpty());
  }
};

QTEST_GUILESS_MAIN(IndirmeIsiTesti)
#include "tst_indirme_isi.moc"
