// The conversation survives a restart: the history store on its own and through the chat
// controller, with a scripted server link.
#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <destek/sahte_zaman.h>
#include <sohbet/gecmis.h>
#include <sohbet_ekrani.h>

#include <QDir>
#include <QRegularExpression>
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
    Ekran(Ayarlar* ayarlar, const QString& gecmisYolu)
        : durum(std::make_unique<SohbetEkraniDurumu>(ayarlar, sunucu,
                                                     SohbetBaglami{.gecmisYolu = gecmisYolu})) {
      durum->basla();
      sunucu->karsila();
      QCoreApplication::processEvents();
    }
    void gonder(const QString& metin) {
      durum->kutuDegistir(metin);
      durum->_gonder();
    }
    QStringList mesajlar() const { return ozet(durum->mesajlar()->hepsi()); }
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
    QCOMPARE(ozet(Gecmis(_yol, QStringLiteral("o1")).al()), QStringList{});
    QCOMPARE(ozet(Gecmis(_yol, QStringLiteral("eski")).al()), QStringList{"kullanici: Eski soru"});
  }

  // A growing answer is written at most every few seconds, not for each piece.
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
    cevap->ekle(QStringLiteral("c"));
    g.buyudu(cevap);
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
      QTRY_VERIFY(!e.durum->calisiyor());
      // An empty answer removed by an error is not kept.
      e.gonder(QStringLiteral("Bir daha"));
      e.sunucu->hataYolla(QStringLiteral("Ajan meşgul"));
      QTRY_VERIFY(!e.durum->calisiyor());
      // The app is closed while the third answer streams.
      e.gonder(QStringLiteral("Özetle"));
      e.sunucu->parcaYolla(QStringLiteral("istek-3"), QStringLiteral("Özet: "));
      QTRY_COMPARE(e.mesajlar().last(), QStringLiteral("asistan: Özet:  [akıyor]"));
    }
    Ekran e(ayarlar.get(), _yol);
    QCOMPARE(e.mesajlar(), (QStringList{"kullanici: Dosyaları listele", "asistan: Üç dosya",
                                        "kullanici: Bir daha", "sistem: Ajan meşgul",
                                        "kullanici: Özetle", "asistan: Özet:  [durduruldu]"}));
    QVERIFY(!e.durum->calisiyor());
    QVERIFY(e.durum->_gonderilebilir());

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
      QTRY_VERIFY(!e.durum->calisiyor());
    }
    // The notice was for that start; the conversation after it is kept.
    QCOMPARE(Ekran(ayarlar.get(), _yol).mesajlar(),
             (QStringList{"kullanici: Merhaba", "asistan: Selam"}));
  }
};

QTEST_MAIN(GecmisTesti)
#include "tst_gecmis.moc"
