// The history file itself: deleted text (and names) gone from the disk (file, log and its
// index), the log emptied on closing, a file replaced while the program runs, empty
// conversations and repeated notices not kept, files of older versions opened, the list (pinned
// and current first) paged by key.
#include <destek/gorev.h>
#include <destek/sahte_zaman.h>
#include <sohbet/arsiv.h>
#include <sohbet/gecmis.h>
#include <sohbet/gecmis_temizligi.h>
#include <sohbet/gecmis_veritabani.h>
#include <sohbet/konusmalar_ekrani.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace std::chrono_literals;

namespace {

// A word no other text holds, and its first eight letters (the longest prefix indexed).
const QString kIsaret = QStringLiteral("kzqxwvjyplm");
// The name the deleted conversation was given, held by no other text.
const QString kAdIsareti = QStringLiteral("Adqzvkwxj");

std::shared_ptr<Mesaj> mesaj(Mesaj::Gonderen rol, const QString& metin) {
  return std::make_shared<Mesaj>(rol, metin);
}

QByteArray oku(const QString& yol) {
  QFile f(yol);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Which of the file, its log and the log's index hold `kelime`.
QStringList tutanlar(const QString& yol, const QString& kelime) {
  QStringList l;
  for (const QString ek : {"", "-wal", "-shm"})
    if (oku(yol + ek).contains(kelime.toUtf8())) l << (ek.isEmpty() ? QStringLiteral("db") : ek);
  return l;
}

}  // namespace

class GecmisVeritabaniTesti : public QObject {
  Q_OBJECT

  static constexpr int kSayi = KonusmalarEkraniDurumu::kSayfa * 2 + 20;

  std::unique_ptr<QTemporaryDir> _dizin;
  QString _yol;
  SahteZaman _zaman;

  // A conversation "eski" holding the marker many times (enough to spill over pages), then
  // the one on screen, "simdi", written by `g`.
  void doldur(Gecmis& g) {
    for (int i = 0; i < 40; ++i) {
      g.yaz(mesaj(Mesaj::Gonderen::Kullanici, QStringLiteral("%1 soru %2").arg(kIsaret).arg(i)));
      g.yaz(mesaj(Mesaj::Gonderen::Asistan,
                  QStringLiteral("Cevap %1: %2 ").arg(i).arg(kIsaret).repeated(20)));
    }
    QVERIFY(Arsiv(_yol).adlandir(QStringLiteral("eski"), kAdIsareti));
    QVERIFY(Arsiv(_yol).sabitle(QStringLiteral("eski"), true));
    g.yeniOturum(QStringLiteral("simdi"));
    g.yaz(mesaj(Mesaj::Gonderen::Kullanici, QStringLiteral("Bugünkü soru")));
  }

 private slots:
  void init() {
    _dizin = std::make_unique<QTemporaryDir>();
    _yol = _dizin->filePath(QStringLiteral("gecmis.sqlite"));
  }
  void cleanup() { _dizin.reset(); }

  // After each kind of deletion, with the chat still writing to the file, no byte of the
  // deleted words is left in the file, its log or the log's index.
  void silinenDiskteKalmaz_data() {
    QTest::addColumn<QString>("nasil");
    QTest::newRow("konuşma silinip geri alma süresi geçince") << "sil";
    QTest::newRow("Geçmişi temizle") << "temizle";
    QTest::newRow("Geçmişi temizle, arka planda") << "arkada";
  }
  void silinenDiskteKalmaz() {
    QFETCH(QString, nasil);
    Gecmis g(_yol, QStringLiteral("eski"), _zaman);
    doldur(g);
    QVERIFY(!tutanlar(_yol, kIsaret).isEmpty());
    QVERIFY(!tutanlar(_yol, kAdIsareti).isEmpty());

    if (nasil == u"sil") {
      KonusmalarEkraniDurumu d(_zaman);
      d.gecmisYoluKur(_yol);
      d.haricKur(QStringLiteral("simdi"));
      d.componentComplete();
      QSignalSpy temizlendi(&d, &KonusmalarEkraniDurumu::temizlendi);
      d.sil(QStringLiteral("eski"));
      _zaman.ilerlet(KonusmalarEkraniDurumu::kGeriAlma);
      QVERIFY(temizlendi.wait(10000));
    } else if (nasil == u"temizle") {
      QVERIFY(Arsiv(_yol).temizle(QStringLiteral("simdi")));
    } else {
      GecmisTemizligi t;
      QSignalSpy bitti(&t, &GecmisTemizligi::bitti);
      QList<double> ilerlemeler;
      connect(&t, &GecmisTemizligi::degisti, &t, [&] { ilerlemeler << t.ilerleme(); });
      t.baslat(_yol, QStringLiteral("simdi"));
      QVERIFY(t.calisiyor());
      QVERIFY(bitti.wait(10000));
      QCOMPARE(t.sonuc(), QStringLiteral("Eski konuşmalar silindi."));
      QVERIFY(ilerlemeler.size() > 2);
      QVERIFY(std::is_sorted(ilerlemeler.begin(), ilerlemeler.end()));
    }
    QVERIFY(Arsiv(_yol).oku(QStringLiteral("eski")).empty());
    QCOMPARE(tutanlar(_yol, kIsaret), QStringList{});
    QCOMPARE(tutanlar(_yol, kIsaret.left(8)), QStringList{});
    QCOMPARE(tutanlar(_yol, kAdIsareti), QStringList{});
    // The chat goes on writing into the same file.
    g.yaz(mesaj(Mesaj::Gonderen::Asistan, QStringLiteral("Sonra")));
    QCOMPARE(Arsiv(_yol).oku(QStringLiteral("simdi")).size(), size_t(2));
  }

  // Closing writes what waits, empties the log into the file and lets go of it.
  void kapatGunluguBosaltir() {
    Gecmis g(_yol, QStringLiteral("o"), _zaman);
    auto cevap = std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, QStringLiteral("Yarım"), true);
    g.yaz(cevap);
    cevap->metin += QStringLiteral(" cevap");
    g.buyudu(cevap);  // held back: written less than kAraKayit ago
    QVERIFY(g.bekleyenVar());
    QVERIFY(oku(_yol + QStringLiteral("-wal")).size() > 0);
    g.kapat();
    QVERIFY(!g.bekleyenVar());
    QCOMPARE(oku(_yol + QStringLiteral("-wal")).size(), 0);
    g.yaz(mesaj(Mesaj::Gonderen::Kullanici, QStringLiteral("kapandıktan sonra")));
    const auto l = Gecmis(_yol, QStringLiteral("o")).al();
    QCOMPARE(l.size(), size_t(1));
    QCOMPARE(l[0]->metin, QStringLiteral("Yarım cevap"));
  }

  // A file replaced (or removed) while the program runs: found on the next write, set aside,
  // a new one begun with the conversation on screen, and the user told once.
  void degistirilenDosyaKenaraAlinir_data() {
    QTest::addColumn<bool>("sil");
    QTest::newRow("başka dosya konmuş") << false;
    QTest::newRow("silinmiş") << true;
  }
  void degistirilenDosyaKenaraAlinir() {
    QFETCH(bool, sil);
    QStringList notlar;
    Gecmis g(_yol, QStringLiteral("o"), _zaman);
    g.bildiriciKur([&](const QString& m) { notlar << m; });
    auto soru = mesaj(Mesaj::Gonderen::Kullanici, QStringLiteral("İlk soru"));
    g.yaz(soru);
    for (const QString ek : {"", "-wal", "-shm"}) QFile::remove(_yol + ek);
    if (!sil) {
      QFile f(_yol);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(8192, 'x'));
    }
    g.yaz(mesaj(Mesaj::Gonderen::Asistan, QStringLiteral("İlk cevap")));
    g.yaz(mesaj(Mesaj::Gonderen::Kullanici, QStringLiteral("İkinci soru")));
    QCOMPARE(notlar.size(), 1);
    QVERIFY(notlar[0].contains(QStringLiteral("kenara alındı")));
    QStringList metinler;
    for (const auto& m : Gecmis(_yol, QStringLiteral("o")).al()) metinler << m->metin;
    QCOMPARE(metinler, (QStringList{"İlk soru", "İlk cevap", "İkinci soru"}));
    QCOMPARE(QDir(_dizin->path()).entryList({QStringLiteral("gecmis.sqlite.bozuk-*")}).isEmpty(),
             sil);
  }

  // "Yeni konuşma" over and over keeps no conversation that holds nothing but notices; one with
  // a request stays.
  void bosKonusmaSaklanmaz() {
    {
      Gecmis g(_yol, QStringLiteral("o0"), _zaman);
      g.yaz(mesaj(Mesaj::Gonderen::Kullanici, QStringLiteral("Tek soru")));
      for (int i = 1; i <= 500; ++i) {
        g.yeniOturum(QStringLiteral("o%1").arg(i));
        g.yaz(mesaj(Mesaj::Gonderen::Sistem, QStringLiteral("Yeni konuşma başladı.")));
      }
    }
    GecmisVeritabani vt(_yol, QStringLiteral("deneme"));
    QVERIFY(vt.ac());
    QSqlQuery s(vt.db());
    QVERIFY(s.exec(QStringLiteral("SELECT DISTINCT oturum FROM mesajlar ORDER BY oturum")));
    QStringList oturumlar;
    while (s.next()) oturumlar << s.value(0).toString();
    QCOMPARE(oturumlar, (QStringList{"o0", "o500"}));
  }

  // The same notice again is kept once; another text in between, or a new one, is kept.
  void ayniNotBirKez() {
    {
      Gecmis g(_yol, QStringLiteral("o"), _zaman);
      for (int i = 0; i < 201; ++i)
        g.yaz(mesaj(Mesaj::Gonderen::Sistem, QStringLiteral("Anlaşılmadı")));
      g.yaz(mesaj(Mesaj::Gonderen::Kullanici, QStringLiteral("Soru")));
      g.yaz(mesaj(Mesaj::Gonderen::Sistem, QStringLiteral("Anlaşılmadı")));
      g.yaz(mesaj(Mesaj::Gonderen::Sistem, QStringLiteral("Başka not")));
      g.yaz(mesaj(Mesaj::Gonderen::Sistem, QStringLiteral("Anlaşılmadı")));
    }
    QStringList l;
    for (const auto& m : Gecmis(_yol, QStringLiteral("o")).al()) l << m->metin;
    QCOMPARE(l, (QStringList{"Anlaşılmadı", "Soru", "Anlaşılmadı", "Başka not", "Anlaşılmadı"}));
  }

  // Pages follow each other by key, with the conversation on the chat screen first and the
  // pinned ones before the rest wherever they stand: the whole list in its order, no row twice
  // and none missing, also when a conversation is kept while the list is open.
  void listeAnahtarlaSayfalanir_data() {
    QTest::addColumn<QList<int>>("sabitler");
    QTest::addColumn<int>("simdiki");
    QTest::newRow("sabitsiz") << QList<int>{} << -1;
    QTest::newRow("sabitler sayfalara dağılmış")
        << QList<int>{3, 69, 70, 118, kSayi - 1} << -1;
    QList<int> ciftler;
    for (int i = 0; i < kSayi; i += 2) ciftler << i;
    QTest::newRow("sabitler bir sayfadan çok") << ciftler << 7;
    QTest::newRow("şu anki derinde ve sabit") << QList<int>{5, 100} << 5;
    QTest::newRow("şu anki en eski") << QList<int>{} << 0;
    QTest::newRow("şu anki en yeni, sabitlerle") << QList<int>{0, 1} << kSayi - 1;
  }
  void listeAnahtarlaSayfalanir() {
    QFETCH(QList<int>, sabitler);
    QFETCH(int, simdiki);
    {
      Gecmis g(_yol, QStringLiteral("k0"), _zaman);
      for (int i = 0; i < kSayi; ++i) {
        g.yeniOturum(QStringLiteral("k%1").arg(i));
        g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("soru %1").arg(i),
                                      false, QDateTime::fromMSecsSinceEpoch(1'000'000 + i * 1000)));
      }
    }
    {
      Arsiv a(_yol);
      for (int i : sabitler) QVERIFY(a.sabitle(QStringLiteral("k%1").arg(i), true));
    }
    QStringList beklenen;
    if (simdiki >= 0) beklenen << QStringLiteral("k%1").arg(simdiki);
    for (bool sabit : {true, false}) {
      // The conversation kept while the list is open is not pinned: it shows when the first
      // page has not reached the rest yet, at their head.
      if (!sabit && beklenen.size() - (simdiki >= 0) >= KonusmalarEkraniDurumu::kSayfa)
        beklenen << QStringLiteral("yeni");
      for (int i = kSayi - 1; i >= 0; --i)
        if (i != simdiki && sabitler.contains(i) == sabit) beklenen << QStringLiteral("k%1").arg(i);
    }

    KonusmalarEkraniDurumu d(_zaman);
    d.gecmisYoluKur(_yol);
    if (simdiki >= 0) d.haricKur(QStringLiteral("k%1").arg(simdiki));
    d.componentComplete();
    QVERIFY(d.dahaVar());
    {
      Gecmis g(_yol, QStringLiteral("yeni"), _zaman);
      g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("en yeni"), false,
                                    QDateTime::fromMSecsSinceEpoch(9'000'000)));
    }
    while (d.dahaVar()) d.devami();
    QStringList oturumlar;
    for (const auto& s : d.satirlar()->satirlar()) {
      oturumlar << s.oturum;
      QCOMPARE(s.sabit, s.oturum != u"yeni" && sabitler.contains(s.oturum.mid(1).toInt()));
      QCOMPARE(s.simdiki, simdiki >= 0 && s.oturum == QStringLiteral("k%1").arg(simdiki));
    }
    QCOMPARE(oturumlar, beklenen);
  }

  // A file written by an earlier version opens: its conversations are listed and searched
  // with their first requests as titles, and it can hold names and pins from then on.
  void eskiDosyaAcilir_data() {
    QTest::addColumn<int>("surum");
    QTest::newRow("yalnız mesajlar") << 0;
    QTest::newRow("konuşma listesi ve arama dizini") << 1;
  }
  void eskiDosyaAcilir() {
    QFETCH(int, surum);
    {
      GecmisVeritabani vt(_yol, QStringLiteral("eski"));
      if (surum == 0) {
        // As the first version left it: one table, no version number.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("s0"));
        db.setDatabaseName(_yol);
        QVERIFY(db.open());
        QSqlQuery s(db);
        QVERIFY(s.exec(QStringLiteral(
            "CREATE TABLE mesajlar (kimlik INTEGER PRIMARY KEY, oturum TEXT NOT NULL,"
            " rol TEXT NOT NULL, metin TEXT NOT NULL, akiyor INTEGER NOT NULL,"
            " durduruldu INTEGER NOT NULL, kesildi INTEGER NOT NULL, zaman INTEGER NOT NULL)")));
        const char* satirlar[][3] = {{"a", "kullanici", "Eski fatura sorusu"},
                                     {"a", "asistan", "Eski cevap"},
                                     {"b", "kullanici", "Yeni toplantı sorusu"}};
        int zaman = 1000;
        for (const auto& r : satirlar) {
          s.prepare(QStringLiteral("INSERT INTO mesajlar (oturum, rol, metin, akiyor, durduruldu,"
                                   " kesildi, zaman) VALUES (?, ?, ?, 0, 0, 0, ?)"));
          for (const QVariant& v : {QVariant(QString::fromUtf8(r[0])), QVariant(QString::fromUtf8(r[1])),
                                    QVariant(QString::fromUtf8(r[2])), QVariant(zaman += 1000)})
            s.addBindValue(v);
          QVERIFY(s.exec());
        }
        s.finish();
        db.close();
      } else {
        {
          Gecmis g(_yol, QStringLiteral("a"), _zaman);
          g.yaz(mesaj(Mesaj::Gonderen::Kullanici, QStringLiteral("Eski fatura sorusu")));
          g.yaz(mesaj(Mesaj::Gonderen::Asistan, QStringLiteral("Eski cevap")));
          g.yeniOturum(QStringLiteral("b"));
          g.yaz(mesaj(Mesaj::Gonderen::Kullanici, QStringLiteral("Yeni toplantı sorusu")));
        }
        // Back to what the earlier version wrote: its columns, its index, its number.
        QVERIFY(vt.ac());
        for (const char* sql : {"DROP INDEX konusmalar_sira",
                                "CREATE INDEX konusmalar_son ON konusmalar (son)",
                                "ALTER TABLE konusmalar DROP COLUMN ad",
                                "ALTER TABLE konusmalar DROP COLUMN sabit",
                                "PRAGMA user_version = 1"})
          QVERIFY2(vt.calistir(QString::fromUtf8(sql)), qPrintable(vt.hata().text()));
        vt.kapat();
      }
      QSqlDatabase::removeDatabase(QStringLiteral("s0"));
    }
    Arsiv a(_yol);
    QVERIFY(a.acik());
    QStringList basliklar;
    for (const auto& o : a.konusmalar(QString(), 10)) basliklar << o.baslik;
    QCOMPARE(basliklar, (QStringList{"Yeni toplantı sorusu", "Eski fatura sorusu"}));
    QCOMPARE(a.ara(QStringLiteral("fatura"), QString(), 10).size(), size_t(1));
    QVERIFY(a.adlandir(QStringLiteral("a"), QStringLiteral("Faturalar")));
    QVERIFY(a.sabitle(QStringLiteral("a"), true));
    const auto o = a.ozet(QStringLiteral("a"));
    QVERIFY(o && o->adli && o->sabit);
    QCOMPARE(o->baslik, QStringLiteral("Faturalar"));
    QCOMPARE(a.konusmalar(QString(), 10).front().oturum, QStringLiteral("a"));
    QCOMPARE(Gecmis(_yol, QStringLiteral("a")).al().size(), size_t(2));
  }

  // A search hit in a very long answer comes as the stretch around the hit, not the whole text.
  void uzunCevaptaParca() {
    {
      Gecmis g(_yol, QStringLiteral("o"), _zaman);
      g.yaz(mesaj(Mesaj::Gonderen::Kullanici, QStringLiteral("Uzun rapor")));
      g.yaz(mesaj(Mesaj::Gonderen::Asistan, QStringLiteral("dolgu ").repeated(50000) +
                                                QStringLiteral("İŞARETLİ sözcük ") +
                                                QStringLiteral("dolgu ").repeated(50000)));
    }
    Arsiv a(_yol);
    const auto l = a.ara(QStringLiteral("işaretli"), QString(), 10);
    QCOMPARE(l.size(), size_t(1));
    QVERIFY(l[0].metin.size() <= Arsiv::kParca + 1);
    QVERIFY(l[0].metin.startsWith(QStringLiteral("…")));
    QVERIFY(l[0].metin.contains(QStringLiteral("İŞARETLİ sözcük")));
  }
};

QTEST_MAIN(GecmisVeritabaniTesti)
#include "tst_gecmis_veritabani.moc"
