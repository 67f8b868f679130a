// The history file itself: deleted text gone from the disk (file, log and its index), the log
// emptied on closing, a file replaced while the program runs, empty conversations and repeated
// notices not kept, the list paged by key.
#include <destek/gorev.h>
#include <destek/sahte_zaman.h>
#include <sohbet/arsiv.h>
#include <sohbet/gecmis.h>
#include <sohbet/gecmis_temizligi.h>
#include <sohbet/gecmis_veritabani.h>
#include <sohbet/konusmalar_ekrani.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace std::chrono_literals;

namespace {

// A word no other text holds, and its first eight letters (the longest prefix indexed).
const QString kIsaret = QStringLiteral("kzqxwvjyplm");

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

  // Pages follow each other by key: a conversation kept while the list is open neither repeats
  // a row on the next page nor hides one.
  void listeAnahtarlaSayfalanir() {
    constexpr int kSayi = KonusmalarEkraniDurumu::kSayfa + 20;
    {
      Gecmis g(_yol, QStringLiteral("k0"), _zaman);
      for (int i = 0; i < kSayi; ++i) {
        g.yeniOturum(QStringLiteral("k%1").arg(i));
        g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("soru %1").arg(i),
                                      false, QDateTime::fromMSecsSinceEpoch(1'000'000 + i * 1000)));
      }
    }
    KonusmalarEkraniDurumu d(_zaman);
    d.gecmisYoluKur(_yol);
    d.componentComplete();
    QCOMPARE(d.satirlar()->rowCount(), KonusmalarEkraniDurumu::kSayfa);
    QVERIFY(d.dahaVar());
    {
      Gecmis g(_yol, QStringLiteral("yeni"), _zaman);
      g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("en yeni"), false,
                                    QDateTime::fromMSecsSinceEpoch(9'000'000)));
    }
    d.devami();
    QStringList oturumlar;
    for (const auto& s : d.satirlar()->satirlar()) oturumlar << s.oturum;
    QCOMPARE(oturumlar.size(), kSayi);
    QCOMPARE(QSet<QString>(oturumlar.begin(), oturumlar.end()).size(), kSayi);
    QCOMPARE(oturumlar.last(), QStringLiteral("k0"));
    QVERIFY(!d.dahaVar());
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
