// The "Konuşmalar" page's controller on a real history file: the list, the search, a
// conversation opened read-only, its export, naming and pinning, and deleting with undo on an
// injected clock.
#include <destek/sahte_zaman.h>
#include <sohbet/arsiv.h>
#include <sohbet/gecmis.h>
#include <sohbet/konusma_metni.h>
#include <sohbet/konusmalar_ekrani.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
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
    // The conversation on screen is listed too, marked as such.
    QCOMPARE(basliklar(*d),
             (QStringList{"Şimdiki soru", "IŞIK faturası ne kadar?", "Faturaları bul"}));
    QVERIFY(d->satirlar()->satirlar()[0].simdiki);
    QVERIFY(!d->satirlar()->satirlar()[1].simdiki);
    // "Yeni konuşma başladı." is the app's notice, not one of the conversation's messages.
    QCOMPARE(d->satirlar()->satirlar()[1].boyut, QStringLiteral("3 mesaj"));
    QVERIFY(d->satirlar()->satirlar()[1].tarih.contains(QStringLiteral("2023")));
    QVERIFY(!d->bos());
  }

  // The search folds the Turkish way and marks its hits; the conversation on screen is left out.
  void aramaVurgular() {
    auto d = ekran();
    d->aranamKur(QStringLiteral("ışık"));
    QCOMPARE(d->satirlar()->rowCount(), 1);
    QCOMPARE(d->satirlar()->satirlar()[0].parca,
             QStringLiteral("<b style=\"background-color:#ffeeaa\">IŞIK</b> faturası ne kadar?"));
    QCOMPARE(d->satirlar()->satirlar()[0].boyut, QStringLiteral("1 eşleşme"));
    // One row per conversation, with its best-fitting hit and how many messages hold the words.
    d->aranamKur(QStringLiteral("FATURA"));
    QCOMPARE(basliklar(*d), (QStringList{"IŞIK faturası ne kadar?", "Faturaları bul"}));
    QCOMPARE(d->satirlar()->satirlar()[1].boyut, QStringLiteral("2 eşleşme"));
    QCOMPARE(d->satirlar()->satirlar()[1].parca,
             QStringLiteral("<b style=\"background-color:#ffeeaa\">Fatura</b>ları bul"));
    d->aranamKur(QStringLiteral("fatura ocak"));
    QCOMPARE(basliklar(*d), QStringList{"Faturaları bul"});
    QCOMPARE(d->satirlar()->satirlar()[0].boyut, QStringLiteral("1 eşleşme"));
    // The conversation on screen is searched too; opening it goes back to the chat.
    d->aranamKur(QStringLiteral("şimdiki"));
    QCOMPARE(basliklar(*d), QStringList{"Şimdiki soru"});
    QVERIFY(d->satirlar()->satirlar()[0].simdiki);
    QSignalSpy acildi(d.get(), &KonusmalarEkraniDurumu::acildi);
    QSignalSpy donus(d.get(), &KonusmalarEkraniDurumu::sohbeteDonulsun);
    d->ac(QStringLiteral("o3"), d->satirlar()->satirlar()[0].kimlik);
    QCOMPARE(donus.size(), 1);
    QCOMPARE(acildi.size(), 0);
    d->sil(QStringLiteral("o3"));
    QCOMPARE(d->silinen(), QString());
    // A quoted phrase finds and marks its words.
    d->aranamKur(QStringLiteral("\"iş yeri\""));
    QCOMPARE(d->satirlar()->rowCount(), 1);
    QCOMPARE(d->satirlar()->satirlar()[0].parca,
             QStringLiteral("Peki <b style=\"background-color:#ffeeaa\">iş</b> "
                            "<b style=\"background-color:#ffeeaa\">yeri</b>ninki?"));
    d->aranamKur(QStringLiteral("\"); DROP"));
    QVERIFY(d->bos());
    d->aranamKur(QString());
    QCOMPARE(d->satirlar()->rowCount(), 3);
  }

  // Dates as people read them, seen from the injected wall clock.
  void yakinTarih_data() {
    QTest::addColumn<QDateTime>("zaman");
    QTest::addColumn<QString>("beklenen");
    // Thursday 17 December 2026, 15:30.
    const QDateTime simdi(QDate(2026, 12, 17), QTime(15, 30));
    QTest::newRow("bugün") << simdi.addSecs(-85 * 60) << "Bugün 14:05";
    QTest::newRow("bugün gece yarısı") << QDateTime(QDate(2026, 12, 17), QTime(0, 0))
                                       << "Bugün 00:00";
    QTest::newRow("dün") << QDateTime(QDate(2026, 12, 16), QTime(23, 59)) << "Dün 23:59";
    QTest::newRow("hafta içinde") << QDateTime(QDate(2026, 12, 14), QTime(9, 5))
                                  << "Pazartesi 09:05";
    QTest::newRow("altı gün önce") << QDateTime(QDate(2026, 12, 11), QTime(9, 5))
                                   << "Cuma 09:05";
    QTest::newRow("bir hafta önce") << QDateTime(QDate(2026, 12, 10), QTime(9, 5))
                                    << "10 Aralık 2026";
    QTest::newRow("geçen yıl") << QDateTime(QDate(2025, 12, 17), QTime(15, 30))
                               << "17 Aralık 2025";
  }
  void yakinTarih() {
    QFETCH(QDateTime, zaman);
    QFETCH(QString, beklenen);
    const QDateTime simdi(QDate(2026, 12, 17), QTime(15, 30));
    QCOMPARE(KonusmaMetni::yakinTarih(zaman, simdi), beklenen);
    // The page tells its dates from its clock.
    {
      Gecmis g(_yol, QStringLiteral("o4"));
      g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("Yeni soru"),
                                    false, zaman));
    }
    auto d = std::make_unique<KonusmalarEkraniDurumu>(_zaman);
    d->saatKur([simdi] { return simdi; });
    d->gecmisYoluKur(_yol);
    d->componentComplete();
    QVERIFY(d->satirlar()->rowCount() > 0);
    QCOMPARE(d->satirlar()->satirlar()[0].baslik, QStringLiteral("Yeni soru"));
    QCOMPARE(d->satirlar()->satirlar()[0].tarih, beklenen);
    d->aranamKur(QStringLiteral("yeni"));
    QVERIFY(d->satirlar()->rowCount() > 0);
    QCOMPARE(d->satirlar()->satirlar()[0].tarih, beklenen);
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
    QCOMPARE(k->notMetni(),
             QStringLiteral("“x.md” kaydedilemedi. Başka bir klasör seçip yeniden deneyin."));

    // Deleting from the conversation's page goes through the list, with its undo.
    k->silAcik();
    QCOMPARE(d->silinen(), QStringLiteral("IŞIK faturası ne kadar?"));
  }

  // The export's file: the suggested name keeps Turkish letters, the folder is the documents
  // folder where it exists (else home), an existing file is replaced only after a yes, and
  // the file is the user's alone.
  void disaAktarmaDosyasi() {
    auto liste = ekran();
    liste->ac(liste->satirlar()->satirlar()[1].oturum);
    auto* d = liste->kayit();
    QVERIFY2(d->dosyaAdi().startsWith(QStringLiteral("IŞIK-faturası-ne-kadar-2023-11-")),
             qPrintable(d->dosyaAdi()));

    QTemporaryDir ev;
    const QByteArray eskiEv = qgetenv("HOME"), eskiYapilandirma = qgetenv("XDG_CONFIG_HOME");
    const auto geriAl = qScopeGuard([&] {
      qputenv("HOME", eskiEv);
      qputenv("XDG_CONFIG_HOME", eskiYapilandirma);
    });
    qputenv("HOME", ev.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (ev.path() + "/.config").toLocal8Bit());
    QCOMPARE(QFileInfo(d->onerilenDosya().toLocalFile()).path(), ev.path());
    QVERIFY(QDir(ev.path()).mkpath(QStringLiteral("Belgeler")));
    QVERIFY(QDir(ev.path()).mkpath(QStringLiteral(".config")));
    QFile dizinler(ev.path() + QStringLiteral("/.config/user-dirs.dirs"));
    QVERIFY(dizinler.open(QIODevice::WriteOnly));
    dizinler.write("XDG_DOCUMENTS_DIR=\"$HOME/Belgeler\"\n");
    dizinler.close();
    QCOMPARE(d->onerilenDosya().toLocalFile(),
             ev.path() + QStringLiteral("/Belgeler/") + d->dosyaAdi());

    const QString yol = _dizin->filePath(QStringLiteral("var.md"));
    {
      QFile f(yol);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("eski");
    }
    const auto icerik = [&] {
      QFile f(yol);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QVERIFY(!d->disaAktar(QUrl::fromLocalFile(yol)));
    QCOMPARE(d->uzerineYazilacak(), QStringLiteral("var.md"));
    QCOMPARE(icerik(), QByteArray("eski"));
    d->uzerineYazmaYaniti(false);
    QCOMPARE(d->uzerineYazilacak(), QString());
    QCOMPARE(icerik(), QByteArray("eski"));
    QVERIFY(!d->disaAktar(QUrl::fromLocalFile(yol)));
    d->uzerineYazmaYaniti(true);
    QCOMPARE(icerik(), d->markdown().toUtf8());
    QCOMPARE(d->notMetni(), QStringLiteral("Konuşma “var.md” olarak kaydedildi."));

    const QString yeni = _dizin->filePath(QStringLiteral("yeni.md"));
    QVERIFY(d->disaAktar(QUrl::fromLocalFile(yeni)));
    QCOMPARE(QFileInfo(yeni).permissions(),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser);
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
    QCOMPARE(basliklar(*d), (QStringList{"Şimdiki soru", "IŞIK faturası ne kadar?"}));
    QCOMPARE(d->silinen(), QStringLiteral("Faturaları bul"));
    _zaman.ilerlet(KonusmalarEkraniDurumu::kGeriAlma - 1ms);
    d->geriAl();
    QCOMPARE(d->silinen(), QString());
    QCOMPARE(basliklar(*d),
             (QStringList{"Şimdiki soru", "IŞIK faturası ne kadar?", "Faturaları bul"}));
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
    QCOMPARE(basliklar(*d),
             (QStringList{"Şimdiki soru", "IŞIK faturası ne kadar?", "Faturaları bul"}));
  }

  // A name given from the list: kept as one clean line of at most the limit's characters, shown
  // in the list, the search and the opened conversation, and used by its export; an empty one
  // brings back the first request.
  void adlandir_data() {
    QTest::addColumn<QString>("girdi");
    QTest::addColumn<QString>("baslik");
    QTest::addColumn<bool>("adli");
    QTest::addColumn<QString>("dosya");
    QTest::newRow("ad") << "Vergi işleri" << "Vergi işleri" << true << "Vergi-işleri-2023-";
    QTest::newRow("boşluklar ve satırlar") << "  Vergi \n işleri\t2025 " << "Vergi işleri 2025"
                                           << true << "Vergi-işleri-2025-2023-";
    QTest::newRow("boş: ilk istek") << "" << "Faturaları bul" << false << "Faturaları-bul-2023-";
    QTest::newRow("yalnız boşluk: ilk istek") << " \t\n " << "Faturaları bul" << false
                                              << "Faturaları-bul-2023-";
    QTest::newRow("uzun: sınırda kesilir")
        << QStringLiteral("ş").repeated(300) << QStringLiteral("ş").repeated(Arsiv::kAdSiniri)
        << true << QStringLiteral("ş").repeated(40) + QStringLiteral("-2023-");
    QTest::newRow("sınırda yarım karakter kalmaz")
        << QStringLiteral("a").repeated(Arsiv::kAdSiniri - 1) + QStringLiteral("😀")
        << QStringLiteral("a").repeated(Arsiv::kAdSiniri - 1) << true
        << QStringLiteral("a").repeated(40) + QStringLiteral("-2023-");
    QTest::newRow("yön denetimi atılır") << QStringLiteral("fatura\u202Efdp.exe")
                                         << "faturafdp.exe" << true << "faturafdp-exe-2023-";
  }
  void adlandir() {
    QFETCH(QString, girdi);
    QFETCH(QString, baslik);
    QFETCH(bool, adli);
    QFETCH(QString, dosya);
    auto d = ekran();
    d->adlandir(QStringLiteral("o1"), QStringLiteral("Önceki ad"));
    QCOMPARE(basliklar(*d), (QStringList{"Şimdiki soru", "IŞIK faturası ne kadar?", "Önceki ad"}));
    d->adlandir(QStringLiteral("o1"), girdi);
    QCOMPARE(basliklar(*d), (QStringList{"Şimdiki soru", "IŞIK faturası ne kadar?", baslik}));
    QCOMPARE(d->satirlar()->satirlar()[2].adli, adli);
    // Kept: a page opened later shows it too.
    QCOMPARE(basliklar(*ekran()).last(), baslik);
    d->aranamKur(QStringLiteral("faturaları"));
    QCOMPARE(basliklar(*d), QStringList{baslik});
    d->ac(QStringLiteral("o1"));
    QCOMPARE(d->kayit()->acikBaslik(), baslik);
    QVERIFY(d->kayit()->markdown().startsWith(QStringLiteral("# ") + baslik + QLatin1Char('\n')));
    QVERIFY2(d->kayit()->dosyaAdi().startsWith(dosya), qPrintable(d->kayit()->dosyaAdi()));
  }

  // The title as shown changes nothing when saved again: a first request stays the default,
  // its direction marks shown, not kept as a name.
  void ayniBaslikAdOlmaz() {
    {
      Gecmis g(_yol, QStringLiteral("o4"));
      g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici,
                                    QStringLiteral("fatura\u202Efdp.exe nerede?"), false,
                                    QDateTime::fromMSecsSinceEpoch(1'700'000'300'000)));
    }
    auto d = ekran();
    const QString gorunen = d->satirlar()->satirlar()[1].baslik;
    QCOMPARE(gorunen, QStringLiteral("fatura⟨U+202E⟩fdp.exe nerede?"));
    d->adlandir(QStringLiteral("o4"), gorunen);
    QVERIFY(!d->satirlar()->satirlar()[1].adli);
    QVERIFY(!Arsiv(_yol).ozet(QStringLiteral("o4"))->adli);
  }

  // Pinned conversations come before the rest, the one on the chat screen before them all; a
  // pin taken off puts it back by its date.
  void sabitlenenUsttedir_data() {
    QTest::addColumn<QString>("simdiki");
    QTest::addColumn<QStringList>("sabitler");
    QTest::addColumn<QStringList>("sira");
    QTest::newRow("sabitsiz") << "o3" << QStringList{} << QStringList{"o3", "o2", "o1"};
    QTest::newRow("en eskisi sabit") << "o3" << QStringList{"o1"} << QStringList{"o3", "o1", "o2"};
    QTest::newRow("şu anki eski olanı") << "o1" << QStringList{} << QStringList{"o1", "o3", "o2"};
    QTest::newRow("şu anki sabit değil, diğeri sabit")
        << "o2" << QStringList{"o1"} << QStringList{"o2", "o1", "o3"};
    QTest::newRow("hepsi sabit") << "o1" << QStringList{"o1", "o2", "o3"}
                                 << QStringList{"o1", "o3", "o2"};
  }
  void sabitlenenUsttedir() {
    QFETCH(QString, simdiki);
    QFETCH(QStringList, sabitler);
    QFETCH(QStringList, sira);
    auto d = ekran();
    d->haricKur(simdiki);
    for (const QString& o : sabitler) d->sabitle(o, true);
    QStringList oturumlar;
    for (const auto& s : d->satirlar()->satirlar()) {
      oturumlar << s.oturum;
      QCOMPARE(s.sabit, sabitler.contains(s.oturum));
      QCOMPARE(s.simdiki, s.oturum == simdiki);
    }
    QCOMPARE(oturumlar, sira);
    QCOMPARE(d->satirNo(sira.last()), 2);
    for (const QString& o : sabitler) d->sabitle(o, false);
    oturumlar.clear();
    for (const auto& s : d->satirlar()->satirlar()) oturumlar << s.oturum;
    QStringList tarihSirasi{"o3", "o2", "o1"};
    tarihSirasi.removeOne(simdiki);
    QCOMPARE(oturumlar, QStringList{simdiki} + tarihSirasi);
    // A search shows the pin too.
    d->sabitle(QStringLiteral("o2"), true);
    d->aranamKur(QStringLiteral("ışık"));
    QVERIFY(d->satirlar()->satirlar()[0].sabit);
  }

  // A named, pinned conversation deleted and brought back keeps its name and pin; once the
  // deletion is done nothing of either is left.
  void silinenAdVeSabitiKalir_data() {
    QTest::addColumn<bool>("geriAl");
    QTest::newRow("geri alınınca") << true;
    QTest::newRow("süre dolunca") << false;
  }
  void silinenAdVeSabitiKalir() {
    QFETCH(bool, geriAl);
    auto d = ekran();
    d->adlandir(QStringLiteral("o1"), QStringLiteral("Faturalar"));
    d->sabitle(QStringLiteral("o1"), true);
    d->sil(QStringLiteral("o1"));
    QCOMPARE(d->silinen(), QStringLiteral("Faturalar"));
    QCOMPARE(basliklar(*d), (QStringList{"Şimdiki soru", "IŞIK faturası ne kadar?"}));
    if (geriAl)
      d->geriAl();
    else
      _zaman.ilerlet(KonusmalarEkraniDurumu::kGeriAlma);
    const auto o = Arsiv(_yol).ozet(QStringLiteral("o1"));
    QCOMPARE(o.has_value(), geriAl);
    if (geriAl) {
      QCOMPARE(basliklar(*d),
               (QStringList{"Şimdiki soru", "Faturalar", "IŞIK faturası ne kadar?"}));
      QVERIFY(d->satirlar()->satirlar()[1].sabit);
      return;
    }
    QCOMPARE(basliklar(*d), (QStringList{"Şimdiki soru", "IŞIK faturası ne kadar?"}));
    GecmisVeritabani vt(_yol, QStringLiteral("deneme"));
    QVERIFY(vt.ac());
    QSqlQuery s(vt.db());
    QVERIFY(s.exec(QStringLiteral("SELECT count(*) FROM konusmalar WHERE oturum = 'o1'")));
    QVERIFY(s.next());
    QCOMPARE(s.value(0).toInt(), 0);
  }

  void temizleAcikKonusmayiBirakir() {
    QVERIFY(Arsiv(_yol).temizle(QStringLiteral("o3")));
    QVERIFY(Arsiv(_yol).konusmalar(QStringLiteral("o3"), 10).empty());
    QCOMPARE(Gecmis(_yol, QStringLiteral("o3")).al().size(), size_t(1));
  }
};

QTEST_MAIN(KonusmalarTesti)
#include "tst_konusmalar.moc"
