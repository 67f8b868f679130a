// The "Konuşmalar" page's controller on a real history file: the list, the search, a
// conversation opened read-only, its export, and deleting with undo on an injected clock.
#include <destek/sahte_zaman.h>
#include <sohbet/arsiv.h>
#include <sohbet/gecmis.h>
#include <sohbet/konusmalar_ekrani.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class KonusmalarTesti : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> _dizin;
  QString _yol;
  SahteZaman _zaman;

  // Three conversations, the last one still on screen.
  void doldur() {
    Gecmis g(_yol, QStringLiteral("o1"));
    const auto yaz = [&](Mesaj::Gonderen rol, const char* metin, qint64 zaman) {
      g.yaz(std::make_shared<Mesaj>(rol, QString::fromUtf8(metin), false,
                                    QDateTime::fromMSecsSinceEpoch(zaman)));
    };
    constexpr auto K = Mesaj::Gonderen::Kullanici;
    constexpr auto A = Mesaj::Gonderen::Asistan;
    yaz(K, "Faturaları bul", 1'700'000'000'000);
    yaz(A, "İki fatura var: **Ocak** ve Şubat.", 1'700'000'001'000);
    g.yeniOturum(QStringLiteral("o2"));
    yaz(Mesaj::Gonderen::Sistem, "Yeni konuşma başladı.", 1'700'000'100'000);
    yaz(K, "IŞIK faturası ne kadar?", 1'700'000'101'000);
    yaz(A, "120 TL.", 1'700'000'102'000);
    yaz(K, "Peki iş yerininki?", 1'700'000'103'000);
    g.yeniOturum(QStringLiteral("o3"));
    yaz(K, "Şimdiki soru", 1'700'000'200'000);
  }

  std::unique_ptr<KonusmalarEkraniDurumu> ekran() {
    auto d = std::make_unique<KonusmalarEkraniDurumu>(_zaman);
    d->setProperty("vurguRengi", QStringLiteral("#ffeeaa"));
    d->gecmisYoluKur(_yol);
    d->haricKur(QStringLiteral("o3"));
    d->componentComplete();
    return d;
  }

  static QStringList basliklar(KonusmalarEkraniDurumu& d) {
    QStringList l;
    for (const auto& s : d.satirlar()->satirlar()) l << s.baslik;
    return l;
  }

 private slots:
  void init() {
    _dizin = std::make_unique<QTemporaryDir>();
    _yol = _dizin->filePath(QStringLiteral("gecmis.sqlite"));
    doldur();
  }
  void cleanup() { _dizin.reset(); }

  void listeYenidenEskiye() {
    auto d = ekran();
    QCOMPARE(basliklar(*d), (QStringList{"IŞIK faturası ne kadar?", "Faturaları bul"}));
    QCOMPARE(d->satirlar()->satirlar()[0].boyut, QStringLiteral("4 mesaj"));
    QVERIFY(d->satirlar()->satirlar()[0].tarih.contains(QStringLiteral("2023")));
    QVERIFY(!d->bos());
  }

  // The search folds the Turkish way and marks its hits; the conversation on screen is left out.
  void aramaVurgular() {
    auto d = ekran();
    d->aranamKur(QStringLiteral("ışık"));
    QCOMPARE(d->satirlar()->rowCount(), 1);
    QCOMPARE(d->satirlar()->satirlar()[0].parca,
             QStringLiteral("<b style=\"background-color:#ffeeaa\">IŞIK</b> faturası ne kadar?"));
    d->aranamKur(QStringLiteral("FATURA"));
    QCOMPARE(basliklar(*d),
             (QStringList{"IŞIK faturası ne kadar?", "Faturaları bul", "Faturaları bul"}));
    d->aranamKur(QStringLiteral("şimdiki"));
    QVERIFY(d->bos());
    d->aranamKur(QStringLiteral("\"); DROP"));
    QVERIFY(d->bos());
    d->aranamKur(QString());
    QCOMPARE(d->satirlar()->rowCount(), 2);
  }

  // Opened from a hit: read-only, at the hit, copied and exported as Markdown.
  void acKopyalaDisaAktar() {
    auto d = ekran();
    d->aranamKur(QStringLiteral("iş yeri"));
    QCOMPARE(d->satirlar()->rowCount(), 1);
    QSignalSpy acildi(d.get(), &KonusmalarEkraniDurumu::acildi);
    const auto s = d->satirlar()->satirlar()[0];
    d->ac(s.oturum, s.kimlik);
    QCOMPARE(acildi.size(), 1);
    auto* k = d->kayit();
    QCOMPARE(acildi[0][0].value<KonusmaKaydiDurumu*>(), k);
    QCOMPARE(k->liste(), d.get());
    QCOMPARE(k->acik()->sayi(), 4);
    QCOMPARE(k->acikBaslik(), QStringLiteral("IŞIK faturası ne kadar?"));
    QCOMPARE(k->acikSatir(), 3);
    const QString md = k->markdown();
    QVERIFY(md.startsWith(QStringLiteral("# IŞIK faturası ne kadar?\n")));
    QVERIFY(md.contains(QStringLiteral("**Asistan** (")));
    QVERIFY(md.contains(QStringLiteral("\n120 TL.\n")));
    k->kopyala();
    QCOMPARE(QGuiApplication::clipboard()->text(), md);
    QVERIFY(k->dosyaAdi().endsWith(QStringLiteral(".md")));
    const QString dosya = _dizin->filePath(k->dosyaAdi());
    QVERIFY(k->disaAktar(QUrl::fromLocalFile(dosya)));
    QFile f(dosya);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), md);
    QVERIFY(!k->disaAktar(QUrl::fromLocalFile(_dizin->filePath(QStringLiteral("yok/x.md")))));
    QVERIFY(k->notMetni().startsWith(QStringLiteral("Dosya yazılamadı")));

    // Deleting from the conversation's page goes through the list, with its undo.
    k->silAcik();
    QCOMPARE(d->silinen(), QStringLiteral("IŞIK faturası ne kadar?"));
  }

  // A long conversation reaches the view in batches, the first one past the hit; copying
  // takes it whole at once.
  void uzunKonusmaPartiPartiGelir() {
    constexpr int kSayi = KonusmalarEkraniDurumu::kParti * 3 + 7;
    {
      Gecmis g(_yol, QStringLiteral("uzun"));
      for (int i = 0; i < kSayi; ++i)
        g.yaz(std::make_shared<Mesaj>(i % 2 ? Mesaj::Gonderen::Asistan : Mesaj::Gonderen::Kullanici,
                                      QStringLiteral("mesaj%1").arg(i)));
    }
    auto d = ekran();
    d->ac(QStringLiteral("uzun"));
    QCOMPARE(d->kayit()->acik()->sayi(), KonusmalarEkraniDurumu::kParti);
    QVERIFY(d->kayit()->markdown().contains(QStringLiteral("mesaj%1\n").arg(kSayi - 1)));
    QTRY_COMPARE(d->kayit()->acik()->sayi(), kSayi);

    d->aranamKur(QStringLiteral("mesaj500"));
    QCOMPARE(d->satirlar()->rowCount(), 1);
    d->ac(QStringLiteral("uzun"), d->satirlar()->satirlar()[0].kimlik);
    QVERIFY(d->kayit()->acik()->sayi() > 500);
    QVERIFY(d->kayit()->acik()->sayi() < kSayi);
    QCOMPARE(d->kayit()->acikSatir(), 500);
    QTRY_COMPARE(d->kayit()->acik()->sayi(), kSayi);
  }

  // A deletion hides the conversation at once, can be undone for kGeriAlma, and is done then.
  void silGeriAl() {
    auto d = ekran();
    d->sil(QStringLiteral("o1"));
    QCOMPARE(basliklar(*d), QStringList{"IŞIK faturası ne kadar?"});
    QCOMPARE(d->silinen(), QStringLiteral("Faturaları bul"));
    _zaman.ilerlet(KonusmalarEkraniDurumu::kGeriAlma - 1ms);
    d->geriAl();
    QCOMPARE(d->silinen(), QString());
    QCOMPARE(basliklar(*d), (QStringList{"IŞIK faturası ne kadar?", "Faturaları bul"}));
    _zaman.ilerlet(KonusmalarEkraniDurumu::kGeriAlma);
    QCOMPARE(Arsiv(_yol).oku(QStringLiteral("o1")).size(), size_t(2));

    d->sil(QStringLiteral("o1"));
    _zaman.ilerlet(KonusmalarEkraniDurumu::kGeriAlma - 1ms);
    QCOMPARE(Arsiv(_yol).oku(QStringLiteral("o1")).size(), size_t(2));
    _zaman.ilerlet(1ms);
    QCOMPARE(d->silinen(), QString());
    QVERIFY(Arsiv(_yol).oku(QStringLiteral("o1")).empty());
    QCOMPARE(Arsiv(_yol).ara(QStringLiteral("fatura"), QStringLiteral("o3"), 10).size(), size_t(1));

    // Closing the page with a deletion pending does it.
    d->sil(QStringLiteral("o2"));
    d.reset();
    QVERIFY(Arsiv(_yol).oku(QStringLiteral("o2")).empty());
    QVERIFY(Arsiv(_yol).konusmalar(QStringLiteral("o3"), 10).empty());
    QCOMPARE(Arsiv(_yol).oku(QStringLiteral("o3")).size(), size_t(1));
  }

  // Another program holds the whole file: the page says the history cannot be read now (not
  // that it is empty), and shows it once it can, on its own.
  void kilitliGecmisBosGorunmez() {
    QSqlDatabase kilit = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kilit"));
    kilit.setDatabaseName(_yol);
    QVERIFY(kilit.open());
    {
      QSqlQuery s(kilit);
      QVERIFY(s.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
      QVERIFY(s.exec(QStringLiteral("BEGIN EXCLUSIVE")));
      QVERIFY(s.exec(QStringLiteral("UPDATE mesajlar SET zaman = zaman")));
    }
    auto d = ekran();
    QVERIFY(d->bos());
    QVERIFY(d->okunamiyor());
    _zaman.ilerlet(KonusmalarEkraniDurumu::kYenidenOku);
    QVERIFY(d->okunamiyor());
    QSqlQuery(kilit).exec(QStringLiteral("ROLLBACK"));
    kilit.close();
    kilit = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("kilit"));
    _zaman.ilerlet(KonusmalarEkraniDurumu::kYenidenOku);
    QVERIFY(!d->okunamiyor());
    QCOMPARE(basliklar(*d), (QStringList{"IŞIK faturası ne kadar?", "Faturaları bul"}));
  }

  void temizleAcikKonusmayiBirakir() {
    QVERIFY(Arsiv(_yol).temizle(QStringLiteral("o3")));
    QVERIFY(Arsiv(_yol).konusmalar(QStringLiteral("o3"), 10).empty());
    QCOMPARE(Gecmis(_yol, QStringLiteral("o3")).al().size(), size_t(1));
  }
};

QTEST_MAIN(KonusmalarTesti)
#include "tst_konusmalar.moc"
