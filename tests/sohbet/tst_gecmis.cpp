// The conversation survives a restart: the history store on its own and through the chat
// controller, with a scripted server link.
#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <destek/sahte_zaman.h>
#include <destek/yazma_yasagi.h>
#include <sohbet/arsiv.h>
#include <sohbet/gecmis.h>
#include <sohbet_ekrani.h>

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// "rol: metin", with " [akıyor]", " [durduruldu]", " [kesildi]" where set.
QStringList ozet(const std::vector<std::shared_ptr<Mesaj>>& mesajlar) {
  QStringList l;
  for (const auto& m : mesajlar)
    l << Gecmis::rolMetni(m->rol) + QStringLiteral(": ") + m->metin +
             (m->akiyor ? QStringLiteral(" [akıyor]") : QString()) +
             (m->durduruldu ? QStringLiteral(" [durduruldu]") : QString()) +
             (m->kesildi ? QStringLiteral(" [kesildi]") : QString());
  return l;
}

std::shared_ptr<Mesaj> mesaj(const char* rol, const char* metin, bool akiyor = false) {
  return std::make_shared<Mesaj>(*Gecmis::rolOku(QString::fromUtf8(rol)), QString::fromUtf8(metin),
                                 akiyor);
}

const QString kBozuk = QStringLiteral(
    "Kayıtlı konuşma okunamadı; bozuk geçmiş dosyası kenara alındı ve sohbet boş başladı.");

}  // namespace

class GecmisTesti : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> _dizin;
  QString _yol;

  std::unique_ptr<Ayarlar> _ayarlar() {
    auto a = bitir(Ayarlar::yukle(
        std::make_shared<BellekGizliDepo>(),
        std::make_unique<QSettings>(_dizin->filePath(QStringLiteral("tercihler.ini")),
                                    QSettings::IniFormat)));
    bitir(a->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    return a;
  }

  // A chat screen on a scripted, welcomed link, as the app starts it.
  struct Ekran {
    BetikliSunucu* sunucu = new BetikliSunucu;
    std::unique_ptr<SohbetEkraniDurumu> durum;
    Ekran(Ayarlar* ayarlar, const QString& gecmisYolu, Zaman* zaman = nullptr)
        : durum(std::make_unique<SohbetEkraniDurumu>(
              ayarlar, sunucu, SohbetBaglami{.zaman = zaman, .gecmisYolu = gecmisYolu})) {
      durum->basla();
      sunucu->karsila();
      QCoreApplication::processEvents();
    }
    void gonder(const QString& metin) {
      durum->girdi()->kutuDegistir(metin);
      durum->_gonder();
    }
    QStringList mesajlar() const { return ozet(durum->konusma()->mesajlar()->hepsi()); }
    // The notices about the history on screen.
    QStringList notlar() const {
      return mesajlar().filter(QRegularExpression(QStringLiteral("^sistem: .*geçmiş")));
    }
  };

  // Another program holds the file: a write lock (readers still read), or with `herkese`
  // the whole file (nobody reads it either).
  struct Kilit {
    QSqlDatabase db;
    explicit Kilit(const QString& yol, bool herkese = false) {
      db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kilit"));
      db.setDatabaseName(yol);
      QVERIFY(db.open());
      QSqlQuery s(db);
      if (herkese) QVERIFY(s.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
      QVERIFY(s.exec(QStringLiteral("BEGIN EXCLUSIVE")));
      if (herkese) QVERIFY(s.exec(QStringLiteral("UPDATE mesajlar SET zaman = zaman")));
    }
    ~Kilit() {
      QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(QStringLiteral("kilit"));
    }
  };

  QStringList _dosyalar() const {
    return QDir(_dizin->path()).entryList({QStringLiteral("gecmis.sqlite*")}, QDir::Files);
  }

 private slots:
  void init() {
    _dizin = std::make_unique<QTemporaryDir>();
    _yol = _dizin->filePath(QStringLiteral("veri/gecmis.sqlite"));
  }
  void cleanup() { _dizin.reset(); }

  void yazilanGeriGelir() {
    const QDateTime once = QDateTime::currentDateTime().addSecs(-3600);
    {
      Gecmis g(_yol, QStringLiteral("o1"));
      QVERIFY(!g.sorun());
      QVERIFY(g.al().empty());
      auto soru = std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("Ne var?"),
                                          false, once);
      auto cevap = mesaj("asistan", "", true);
      auto silinen = mesaj("asistan", "", true);
      g.yaz(soru);
      g.yaz(cevap);
      g.yaz(silinen);
      g.sil(silinen);
      cevap->ekle(QStringLiteral("Üç dosya"));
      cevap->akiyor = false;
      g.yaz(cevap);
      g.yaz(mesaj("sistem", "Not"));
    }
    Gecmis g(_yol, QStringLiteral("o1"));
    const auto m = g.al();
    QCOMPARE(ozet(m), (QStringList{"kullanici: Ne var?", "asistan: Üç dosya", "sistem: Not"}));
    QCOMPARE(m[0]->zaman.toMSecsSinceEpoch(), once.toMSecsSinceEpoch());
    QCOMPARE(m[0]->saat(), once.toString(QStringLiteral("HH:mm")));
  }

  // Roles are stored as the texts earlier versions wrote, and read back from them.
  void rollerEskiMetinleriyle() {
    {
      Gecmis g(_yol, QStringLiteral("o1"));
      g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("a")));
      g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, QStringLiteral("b")));
      g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Sistem, QStringLiteral("c")));
    }
    {
      auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ham"));
      db.setDatabaseName(_yol);
      QVERIFY(db.open());
      QSqlQuery s(db);
      QVERIFY(s.exec(QStringLiteral("SELECT rol FROM mesajlar ORDER BY kimlik")));
      QStringList roller;
      while (s.next()) roller << s.value(0).toString();
      QCOMPARE(roller, (QStringList{"kullanici", "asistan", "sistem"}));
      // A role no version wrote is skipped.
      QVERIFY(
          s.exec(QStringLiteral("INSERT INTO mesajlar (oturum, rol, metin, akiyor, durduruldu,"
                                " kesildi, zaman) VALUES ('o1', 'robot', 'd', 0, 0, 0, 0)")));
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ham"));
    Gecmis g(_yol, QStringLiteral("o1"));
    const auto m = g.al();
    QCOMPARE(m.size(), size_t(3));
    QCOMPARE(m[0]->rol, Mesaj::Gonderen::Kullanici);
    QCOMPARE(m[1]->rol, Mesaj::Gonderen::Asistan);
    QCOMPARE(m[2]->rol, Mesaj::Gonderen::Sistem);
  }

  // The app ended while answers streamed: they come back ended.
  void akanCevapBitmisGelir() {
    {
      Gecmis g(_yol, QStringLiteral("o1"));
      g.yaz(mesaj("asistan", "Yarım", true));
      g.yaz(mesaj("asistan", "", true));
      auto durdurulan = mesaj("asistan", "Kısa");
      durdurulan->durduruldu = true;
      g.yaz(durdurulan);
      auto kesilen = mesaj("asistan", "Uzun");
      kesilen->kesildi = true;
      g.yaz(kesilen);
    }
    Gecmis g(_yol, QStringLiteral("o1"));
    QCOMPARE(ozet(g.al()), (QStringList{"asistan: Yarım [durduruldu]", "asistan: (iptal edildi)",
                                        "asistan: Kısa [durduruldu]", "asistan: Uzun [kesildi]"}));
  }

  // After a restart a request that got no full answer is offered again, on the message that
  // says so; a request that was answered is not. "*" marks a stopped answer, "~" one still
  // streaming when the app ended.
  void tekrarYenidenBaslayincaKalir_data() {
    QTest::addColumn<QStringList>("yazilan");
    QTest::addColumn<QStringList>("tekrarlar");
    QTest::newRow("hata notu") << QStringList{"kullanici:Soru", "sistem:Ajan meşgul"}
                               << QStringList{"", "Soru"};
    QTest::newRow("durdurulan") << QStringList{"kullanici:Soru", "asistan:Yarı*"}
                                << QStringList{"", "Soru"};
    QTest::newRow("kapanırken akan") << QStringList{"kullanici:Soru", "asistan:~"}
                                     << QStringList{"", "Soru"};
    QTest::newRow("cevaplanan") << QStringList{"kullanici:Soru", "asistan:Tamam", "sistem:Not"}
                                << QStringList{"", "", ""};
    QTest::newRow("yalnız not") << QStringList{"sistem:Yeni konuşma başladı."}
                                << QStringList{""};
    QTest::newRow("sonraki istek") << QStringList{"kullanici:Bir", "sistem:Hata",
                                                  "kullanici:İki", "asistan:Tamam"}
                                   << QStringList{"", "Bir", "", ""};
  }
  void tekrarYenidenBaslayincaKalir() {
    QFETCH(QStringList, yazilan);
    QFETCH(QStringList, tekrarlar);
    {
      Gecmis g(_yol, QStringLiteral("o1"));
      for (const QString& y : yazilan) {
        const QString rol = y.section(QLatin1Char(':'), 0, 0);
        QString metin = y.section(QLatin1Char(':'), 1);
        const bool durduruldu = metin.endsWith(QLatin1Char('*'));
        const bool akiyor = metin.endsWith(QLatin1Char('~'));
        if (durduruldu || akiyor) metin.chop(1);
        auto m = std::make_shared<Mesaj>(*Gecmis::rolOku(rol), metin, akiyor);
        m->durduruldu = durduruldu;
        g.yaz(m);
      }
    }
    QStringList okunan;
    for (const auto& m : Gecmis(_yol, QStringLiteral("o1")).al()) okunan << m->tekrar;
    QCOMPARE(okunan, tekrarlar);
  }

  void baskaOturumVeYeniOturum() {
    {
      Gecmis g(_yol, QStringLiteral("eski"));
      g.yaz(mesaj("kullanici", "Eski soru"));
    }
    {
      // Another stored conversation id: not shown, and not thrown away (the id may have been
      // lost with a damaged preferences file).
      Gecmis g(_yol, QStringLiteral("o1"));
      QVERIFY(g.al().empty());
      g.yaz(mesaj("kullanici", "Soru"));
      g.yeniOturum(QStringLiteral("o2"));
      g.yaz(mesaj("sistem", "Yeni konuşma başladı."));
    }
    QCOMPARE(ozet(Gecmis(_yol, QStringLiteral("o2")).al()),
             QStringList{"sistem: Yeni konuşma başladı."});
    // The conversation before the new one stays, in the archive.
    QCOMPARE(ozet(Gecmis(_yol, QStringLiteral("o1")).al()), QStringList{"kullanici: Soru"});
    QCOMPARE(ozet(Gecmis(_yol, QStringLiteral("eski")).al()), QStringList{"kullanici: Eski soru"});
  }

  // A growing answer is written at most once every kAraKayit, and never more than kAraKayit
  // behind, also when no further piece comes.
  void buyuyenCevapAraAraYazilir() {
    SahteZaman zaman;
    Gecmis g(_yol, QStringLiteral("o1"), zaman);
    auto cevap = mesaj("asistan", "", true);
    g.yaz(cevap);
    auto okunan = [&] { return ozet(Gecmis(_yol, QStringLiteral("o1"), zaman).al()).value(0); };
    cevap->ekle(QStringLiteral("a"));
    g.buyudu(cevap);
    zaman.ilerlet(Gecmis::kAraKayit - 1ms);
    cevap->ekle(QStringLiteral("b"));
    g.buyudu(cevap);
    QCOMPARE(okunan(), QStringLiteral("asistan: (iptal edildi)"));
    zaman.ilerlet(1ms);
    QCOMPARE(okunan(), QStringLiteral("asistan: ab [durduruldu]"));
    cevap->ekle(QStringLiteral("c"));
    g.buyudu(cevap);
    QCOMPARE(okunan(), QStringLiteral("asistan: ab [durduruldu]"));
    // The stream stalls: the last piece is on disk a second later all the same.
    zaman.ilerlet(Gecmis::kAraKayit);
    QCOMPARE(okunan(), QStringLiteral("asistan: abc [durduruldu]"));
  }

  // A file that cannot be read is moved aside; a new history starts and works.
  void okunamayanDosya_data() {
    QTest::addColumn<QByteArray>("tur");
    QTest::newRow("çöp") << QByteArray("cop");
    QTest::newRow("yarım dosya") << QByteArray("yarim");
    QTest::newRow("başka biçim") << QByteArray("bicim");
  }
  void okunamayanDosya() {
    QFETCH(QByteArray, tur);
    {
      Gecmis g(_yol, QStringLiteral("o1"));
      for (int i = 0; i < 400; ++i) g.yaz(mesaj("kullanici", "Bir soru daha, biraz uzunca olsun."));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("hazirlik"));
    if (tur == "cop") {
      QFile f(_yol);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(QByteArray(8192, '\x5a'));
    } else if (tur == "yarim") {
      QFile f(_yol);
      QVERIFY(f.size() > 16384);
      QVERIFY(f.resize(f.size() / 2));
    } else {
      QFile::remove(_yol);
      auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hazirlik"));
      db.setDatabaseName(_yol);
      QVERIFY(db.open());
      QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE mesajlar (x TEXT)")));
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("hazirlik"));

    {
      Gecmis g(_yol, QStringLiteral("o1"));
      QCOMPARE(g.sorun(), kBozuk);
      QVERIFY(g.al().empty());
      g.yaz(mesaj("kullanici", "Yeni"));
    }
    const QStringList kenarda =
        QDir(QFileInfo(_yol).absolutePath())
            .entryList({QStringLiteral("gecmis.sqlite.bozuk-*")}, QDir::Files);
    QVERIFY2(!kenarda.isEmpty(), qPrintable(kenarda.join(' ')));
    Gecmis g(_yol, QStringLiteral("o1"));
    QVERIFY(!g.sorun());
    QCOMPARE(ozet(g.al()), QStringList{"kullanici: Yeni"});
  }

  // Through the chat screen: a restart shows the conversation as it was.
  void yenidenBaslayincaKonusmaYerinde() {
    auto ayarlar = _ayarlar();
    {
      Ekran e(ayarlar.get(), _yol);
      e.gonder(QStringLiteral("Dosyaları listele"));
      e.sunucu->parcaYolla(QStringLiteral("istek-1"), QStringLiteral("Üç "));
      e.sunucu->parcaYolla(QStringLiteral("istek-1"), QStringLiteral("dosya"));
      e.sunucu->bitir(QStringLiteral("istek-1"), QString());
      QTRY_VERIFY(!e.durum->konusma()->calisiyor());
      // An empty answer removed by an error is not kept.
      e.gonder(QStringLiteral("Bir daha"));
      e.sunucu->hataYolla(QStringLiteral("Ajan meşgul"));
      QTRY_VERIFY(!e.durum->konusma()->calisiyor());
      // The app is closed while the third answer streams.
      e.gonder(QStringLiteral("Özetle"));
      e.sunucu->parcaYolla(QStringLiteral("istek-3"), QStringLiteral("Özet: "));
      QTRY_COMPARE(e.mesajlar().last(), QStringLiteral("asistan: Özet:  [akıyor]"));
    }
    Ekran e(ayarlar.get(), _yol);
    QCOMPARE(
        e.mesajlar(),
        (QStringList{"kullanici: Dosyaları listele", "asistan: Üç dosya", "kullanici: Bir daha",
                     "sistem: Ajan meşgul", "kullanici: Özetle", "asistan: Özet:  [durduruldu]"}));
    QVERIFY(!e.durum->konusma()->calisiyor());
    QVERIFY(e.durum->girdi()->gonderilebilir());

    // A new conversation drops the old one, also after the next start.
    e.durum->_yeniKonusma();
    QTRY_COMPARE(e.mesajlar(), QStringList{"sistem: Yeni konuşma başladı."});
    e.durum.reset();
    QCOMPARE(Ekran(ayarlar.get(), _yol).mesajlar(), QStringList{"sistem: Yeni konuşma başladı."});
  }

  // Garbage in the preferences: the chat says so once, and the conversation stored before is
  // still on disk, not deleted because its id could not be read.
  void bozukTercihlerKonusmayiSilmez() {
    QString eskiOturum;
    {
      auto ayarlar = _ayarlar();
      eskiOturum = ayarlar->oturumId();
      Ekran e(ayarlar.get(), _yol);
      e.gonder(QStringLiteral("Raporları bul"));
    }
    {
      QFile f(_dizin->filePath(QStringLiteral("tercihler.ini")));
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("[General]\noturumId=@Rect(0 0 1 1)\n");
    }
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Ayarlar dosyası bozuk")));
    auto ayarlar = _ayarlar();
    QVERIFY(ayarlar->sorun());
    QVERIFY(ayarlar->oturumId() != eskiOturum);
    QCOMPARE(Ekran(ayarlar.get(), _yol).mesajlar(), QStringList{"sistem: " + *ayarlar->sorun()});
    QCOMPARE(ozet(Gecmis(_yol, eskiOturum).al()).value(0),
             QStringLiteral("kullanici: Raporları bul"));
  }

  void bozukGecmisleSohbetBosBaslar() {
    QDir().mkpath(QFileInfo(_yol).absolutePath());
    QFile f(_yol);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("bu bir veritabanı değil");
    f.close();
    auto ayarlar = _ayarlar();
    {
      Ekran e(ayarlar.get(), _yol);
      QCOMPARE(e.mesajlar(), QStringList{"sistem: " + kBozuk});
      e.gonder(QStringLiteral("Merhaba"));
      e.sunucu->bitir(QStringLiteral("istek-1"), QStringLiteral("Selam"));
      QTRY_VERIFY(!e.durum->konusma()->calisiyor());
    }
    // The notice was for that start; the conversation after it is kept.
    QCOMPARE(Ekran(ayarlar.get(), _yol).mesajlar(),
             (QStringList{"kullanici: Merhaba", "asistan: Selam"}));
  }

  // A database of the version that kept only the current conversation opens in place: its
  // messages stay, and every conversation in it becomes listed and searchable.
  void eskiSurumVeritabani() {
    QDir().mkpath(QFileInfo(_yol).absolutePath());
    {
      auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("eski"));
      db.setDatabaseName(_yol);
      QVERIFY(db.open());
      QSqlQuery s(db);
      QVERIFY(s.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
      QVERIFY(s.exec(QStringLiteral(
          "CREATE TABLE mesajlar (kimlik INTEGER PRIMARY KEY, oturum TEXT NOT NULL, rol TEXT NOT "
          "NULL, metin TEXT NOT NULL, akiyor INTEGER NOT NULL, durduruldu INTEGER NOT NULL, "
          "kesildi INTEGER NOT NULL, zaman INTEGER NOT NULL)")));
      for (const char* satir :
           {"'eski', 'kullanici', 'İŞ raporu hazır mı?', 1000",
            "'eski', 'asistan', 'Rapor hazır.', 2000", "'o1', 'kullanici', 'Merhaba', 3000"})
        QVERIFY(s.exec(QStringLiteral("INSERT INTO mesajlar (oturum, rol, metin, zaman, akiyor, "
                                      "durduruldu, kesildi) VALUES (%1, 0, 0, 0)")
                           .arg(QString::fromUtf8(satir))));
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("eski"));
    {
      Gecmis g(_yol, QStringLiteral("o1"));
      QVERIFY(!g.sorun());
      QCOMPARE(ozet(g.al()), QStringList{"kullanici: Merhaba"});
    }
    Arsiv a(_yol);
    const auto liste = a.konusmalar(QStringLiteral("o1"), 10);
    QCOMPARE(liste.size(), size_t(1));
    QCOMPARE(liste[0].baslik, QStringLiteral("İŞ raporu hazır mı?"));
    QCOMPARE(liste[0].sayi, 2);
    QCOMPARE(liste[0].son.toMSecsSinceEpoch(), 2000);
    QCOMPARE(a.ara(QStringLiteral("iş"), QStringLiteral("o1"), 10).size(), size_t(1));
    // Both of its messages hold the word: one row for the conversation, counting both.
    const auto rapor = a.ara(QStringLiteral("RAPOR"), QStringLiteral("o1"), 10);
    QCOMPARE(rapor.size(), size_t(1));
    QCOMPARE(rapor[0].sayi, 2);
  }

  // Turkish case folding on both sides; words match at their start; the input never changes
  // the query's syntax.
  void arama_data() {
    QTest::addColumn<QString>("kayitli");
    QTest::addColumn<QString>("aranan");
    QTest::addColumn<int>("sayi");
    QTest::newRow("İŞ → iş") << "bu iş bitti"
                             << "İŞ" << 1;
    QTest::newRow("iş → İŞ") << "BU İŞ BİTTİ"
                             << "iş" << 1;
    QTest::newRow("IŞIK → ışık") << "ışık yandı"
                                 << "IŞIK" << 1;
    QTest::newRow("ışık → IŞIK") << "IŞIK YANDI"
                                 << "ışık" << 1;
    QTest::newRow("I is not i") << "istanbul"
                                << "ISTANBUL" << 0;
    QTest::newRow("ı is not i") << "ılık"
                                << "ilik" << 0;
    QTest::newRow("word start") << "Raporları gönderdim"
                                << "rapor gön" << 1;
    QTest::newRow("not inside a word") << "kiş geldi"
                                       << "iş" << 0;
    QTest::newRow("every word") << "rapor hazır"
                                << "rapor yok" << 0;
    QTest::newRow("operators are words") << "x ve y"
                                         << "x OR y" << 0;
    QTest::newRow("quote") << "a\"b burada"
                           << "a\"b" << 1;
    QTest::newRow("brackets") << "x"
                              << "NEAR(x" << 0;
    QTest::newRow("column filter") << "metin x"
                                   << "metin:x" << 1;
    QTest::newRow("sql") << "x"
                         << "x'); DELETE FROM mesajlar; --" << 0;
  }
  void arama() {
    QFETCH(QString, kayitli);
    QFETCH(QString, aranan);
    QFETCH(int, sayi);
    {
      Gecmis g(_yol, QStringLiteral("eski"));
      g.yaz(mesaj("kullanici", "soru"));
      g.yaz(std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, kayitli));
    }
    Arsiv a(_yol);
    QCOMPARE(int(a.ara(aranan, QStringLiteral("o1"), 10).size()), sayi);
    QVERIFY2(a.hata().isEmpty(), qPrintable(a.hata()));
    QCOMPARE(Gecmis(_yol, QStringLiteral("eski")).al().size(), size_t(2));
  }

  // "Yeni konuşma" keeps the conversation: it is listed, titled by its first request, and
  // opens whole; the chat starts empty.
  void yeniKonusmaArsivler() {
    auto ayarlar = _ayarlar();
    const QString eski = ayarlar->oturumId();
    Ekran e(ayarlar.get(), _yol);
    e.gonder(QStringLiteral("Faturaları bul"));
    e.sunucu->bitir(QStringLiteral("istek-1"), QStringLiteral("İki fatura var."));
    QTRY_VERIFY(!e.durum->konusma()->calisiyor());
    e.durum->_yeniKonusma();
    QTRY_COMPARE(e.mesajlar(), QStringList{"sistem: Yeni konuşma başladı."});
    QVERIFY(ayarlar->oturumId() != eski);
    Arsiv a(_yol);
    const auto liste = a.konusmalar(ayarlar->oturumId(), 10);
    QCOMPARE(liste.size(), size_t(1));
    QCOMPARE(liste[0].oturum, eski);
    QCOMPARE(liste[0].baslik, QStringLiteral("Faturaları bul"));
    QCOMPARE(ozet(a.oku(eski)),
             (QStringList{"kullanici: Faturaları bul", "asistan: İki fatura var."}));
  }

  // Another program holds the write lock: sending does not freeze the window, the user is told
  // once, and what was said reaches the file once the lock is gone.
  void kilitliDosyayaYazmaBeklemez() {
    SahteZaman zaman;
    auto ayarlar = _ayarlar();
    Ekran e(ayarlar.get(), _yol, &zaman);
    e.gonder(QStringLiteral("Önce"));
    e.sunucu->bitir(QStringLiteral("istek-1"), QStringLiteral("Tamam"));
    QTRY_VERIFY(!e.durum->konusma()->calisiyor());
    {
      Kilit kilit(_yol);
      QElapsedTimer sure;
      sure.start();
      e.gonder(QStringLiteral("Kilitliyken"));
      e.sunucu->parcaYolla(QStringLiteral("istek-2"), QStringLiteral("Ce"));
      e.sunucu->bitir(QStringLiteral("istek-2"), QString());
      QTRY_VERIFY(!e.durum->konusma()->calisiyor());
      e.gonder(QStringLiteral("Yine"));
      e.sunucu->bitir(QStringLiteral("istek-3"), QStringLiteral("Olur"));
      QTRY_VERIFY(!e.durum->konusma()->calisiyor());
      QVERIFY2(sure.elapsed() < 1000, qPrintable(QString::number(sure.elapsed())));
      QTRY_COMPARE(e.notlar().size(), 1);
      QVERIFY(e.notlar()[0].contains(QStringLiteral("kilitli")));
      zaman.ilerlet(Gecmis::kYenidenDeneme);
      QCOMPARE(e.notlar().size(), 1);
    }
    zaman.ilerlet(Gecmis::kYenidenDeneme);
    QCOMPARE(ozet(Gecmis(_yol, ayarlar->oturumId()).al()),
             (QStringList{"kullanici: Önce", "asistan: Tamam", "kullanici: Kilitliyken",
                          "asistan: Ce", "kullanici: Yine", "asistan: Olur"}));
  }

  // The disk fills while an answer streams: the chat goes on, the user is told once, nothing
  // is dropped, and everything reaches the file once there is room again.
  void diskDolu() {
    SahteZaman zaman;
    auto ayarlar = _ayarlar();
    Ekran e(ayarlar.get(), _yol, &zaman);
    e.gonder(QStringLiteral("Önce"));
    e.sunucu->bitir(QStringLiteral("istek-1"), QStringLiteral("Tamam"));
    QTRY_VERIFY(!e.durum->konusma()->calisiyor());
    zaman.ilerlet(Gecmis::kYenidenDeneme);
    // The program's own connection to the file may grow it no further: SQLite's "disk full".
    QSqlDatabase yazan;
    for (const auto& ad : QSqlDatabase::connectionNames())
      if (ad.startsWith(QLatin1String("nirvel-gecmis-")) &&
          QSqlDatabase::database(ad, false).databaseName() == _yol)
        yazan = QSqlDatabase::database(ad, false);
    QVERIFY(yazan.isOpen());
    QSqlQuery s(yazan);
    QVERIFY(s.exec(QStringLiteral("PRAGMA page_count")) && s.next());
    const int sayfa = s.value(0).toInt();
    QVERIFY(s.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(sayfa)));

    const QString uzun = QStringLiteral("dolu disk ").repeated(3000);
    e.gonder(QStringLiteral("Doluyken"));
    e.sunucu->parcaYolla(QStringLiteral("istek-2"), uzun);
    zaman.ilerlet(Gecmis::kYenidenDeneme);
    e.sunucu->bitir(QStringLiteral("istek-2"), uzun);
    QTRY_VERIFY(!e.durum->konusma()->calisiyor());
    zaman.ilerlet(Gecmis::kYenidenDeneme);
    QCOMPARE(e.notlar().size(), 1);
    QVERIFY2(e.notlar()[0].contains(QStringLiteral("diskte yer kalmadı")), qPrintable(e.notlar()[0]));
    zaman.ilerlet(Gecmis::kYenidenDeneme);
    QCOMPARE(e.notlar().size(), 1);

    QVERIFY(s.exec(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    zaman.ilerlet(Gecmis::kYenidenDeneme);
    const QStringList kayitli = ozet(Gecmis(_yol, ayarlar->oturumId()).al());
    QCOMPARE(kayitli.mid(0, 3), (QStringList{"kullanici: Önce", "asistan: Tamam", "kullanici: Doluyken"}));
    QCOMPARE(kayitli.value(3), QStringLiteral("asistan: ") + uzun);
  }

  // Locked when the chat starts: the user is told, the chat goes on, and the history is not
  // off for the session: what is said meanwhile is kept and written once the lock is gone.
  void acilistaKilitli() {
    SahteZaman zaman;
    auto ayarlar = _ayarlar();
    {
      Ekran e(ayarlar.get(), _yol);
      e.gonder(QStringLiteral("Merhaba"));
    }
    auto kilit = std::make_unique<Kilit>(_yol, true);
    QElapsedTimer sure;
    sure.start();
    Ekran e(ayarlar.get(), _yol, &zaman);
    QCOMPARE(e.notlar(),
             QStringList{QStringLiteral(
                 "sistem: Konuşma geçmişi başka bir uygulama tarafından kilitli; kayıtlı mesajlar "
                 "şimdilik gösterilemiyor. Yeni mesajlar saklanıyor, kilit kalkınca "
                 "kaydedilecek.")});
    e.gonder(QStringLiteral("Yine de"));
    e.sunucu->bitir(QStringLiteral("istek-1"), QStringLiteral("Buradayım"));
    QTRY_VERIFY(!e.durum->konusma()->calisiyor());
    QVERIFY2(sure.elapsed() < 1000, qPrintable(QString::number(sure.elapsed())));
    QCOMPARE(e.mesajlar().last(), QStringLiteral("asistan: Buradayım"));
    zaman.ilerlet(Gecmis::kYenidenDeneme);
    QCOMPARE(e.notlar().size(), 1);
    kilit.reset();
    zaman.ilerlet(Gecmis::kYenidenDeneme);
    QCOMPARE(ozet(Gecmis(_yol, ayarlar->oturumId()).al()),
             (QStringList{"kullanici: Merhaba", "asistan: (iptal edildi)", "kullanici: Yine de",
                          "asistan: Buradayım"}));
  }

  // A history file or folder that cannot be written: what is stored shows, the user is told
  // once, the chat goes on, and the file is neither moved nor changed.
  void saltOkunur_data() {
    QTest::addColumn<bool>("klasor");
    QTest::newRow("dosya") << false;
    QTest::newRow("klasör") << true;
  }
  void saltOkunur() {
    QFETCH(bool, klasor);
    auto ayarlar = _ayarlar();
    {
      Ekran e(ayarlar.get(), _yol);
      e.gonder(QStringLiteral("Merhaba"));
      e.sunucu->bitir(QStringLiteral("istek-1"), QStringLiteral("Selam"));
      QTRY_VERIFY(!e.durum->konusma()->calisiyor());
    }
    const QString hedef = klasor ? QFileInfo(_yol).absolutePath() : _yol;
    const auto eskiIzin = QFile::permissions(hedef);
    const auto geriVer = qScopeGuard([&] { QFile::setPermissions(hedef, eskiIzin); });
    QVERIFY(QFile::setPermissions(hedef,
                                  klasor ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner));
    const QByteArray once = [&] {
      QFile f(_yol);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
      YazmaYasagi yasak;
      QElapsedTimer sure;
      sure.start();
      Ekran e(ayarlar.get(), _yol);
      e.gonder(QStringLiteral("Yeni soru"));
      e.sunucu->bitir(QStringLiteral("istek-1"), QStringLiteral("Yeni cevap"));
      QTRY_VERIFY(!e.durum->konusma()->calisiyor());
      QVERIFY2(e.notlar().size() == 1, qPrintable(e.mesajlar().join(" | ")));
      QVERIFY2(e.notlar()[0].contains(QStringLiteral("salt okunur")), qPrintable(e.notlar()[0]));
      QCOMPARE(e.mesajlar().mid(0, 2),
               (QStringList{"kullanici: Merhaba", "asistan: Selam"}));
      // A new conversation cannot be kept either: nothing more is said about it.
      e.durum->_yeniKonusma();
      QTRY_COMPARE(e.mesajlar(), QStringList{"sistem: Yeni konuşma başladı."});
      e.gonder(QStringLiteral("Bir daha"));
      e.sunucu->bitir(QStringLiteral("istek-2"), QStringLiteral("Olur"));
      QTRY_VERIFY(!e.durum->konusma()->calisiyor());
      QCOMPARE(e.notlar(), QStringList{});
      QVERIFY2(sure.elapsed() < 1000, qPrintable(QString::number(sure.elapsed())));
    }
    QFile f(_yol);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), once);
    QVERIFY(QDir(QFileInfo(_yol).absolutePath())
                .entryList({QStringLiteral("*.bozuk-*")}, QDir::Files)
                .isEmpty());
  }
};

QTEST_MAIN(GecmisTesti)
#include "tst_gecmis.moc"
