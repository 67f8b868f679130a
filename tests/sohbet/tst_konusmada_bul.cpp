// Find in the conversation: Turkish folding, the counter, next and previous round the ends,
// and matches that follow a growing answer and new messages without moving the current one.
#include <mesaj.h>
#include <sohbet/konusmada_bul.h>

#include <QSignalSpy>
#include <QTest>

namespace {
constexpr auto kKullanici = Mesaj::Gonderen::Kullanici;
constexpr auto kAsistan = Mesaj::Gonderen::Asistan;
}  // namespace

class KonusmadaBulTesti : public QObject {
  Q_OBJECT

  static std::shared_ptr<Mesaj> ekle(MesajListesi& l, Mesaj::Gonderen rol, const QString& metin,
                                     bool akiyor = false) {
    auto m = std::make_shared<Mesaj>(rol, metin, akiyor);
    l.ekle(m);
    return m;
  }

 private slots:
  // The same folding as the archive's search, whatever the system's locale.
  void katlama_data() {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("sorgu");
    QTest::addColumn<QString>("sayac");
    QTest::newRow("İ büyük, i küçük") << "istanbul ve İstanbul" << "İSTANBUL" << "1 / 2";
    QTest::newRow("I büyük, ı küçük") << "ısparta" << "ISPARTA" << "1 / 1";
    QTest::newRow("I, i bulmaz") << "istanbul" << "ISTANBUL" << "Bulunamadı";
    QTest::newRow("ı, i bulmaz") << "İzmir" << "ızmir" << "Bulunamadı";
    QTest::newRow("küçük harf büyüğü bulur") << "ÇĞÖÜŞ ışık" << "çğöüş IŞIK" << "1 / 1";
    QTest::newRow("kelime içinde") << "rapor raporlar Arapor" << "RAPOR" << "1 / 3";
    QTest::newRow("örtüşmeden") << "aaaa" << "aa" << "1 / 2";
    QTest::newRow("boşluk da aranır") << "a b  a  b" << "a  b" << "1 / 1";
    QTest::newRow("boş sorgu") << "metin" << "" << "";
  }
  void katlama() {
    QFETCH(QString, metin);
    QFETCH(QString, sorgu);
    MesajListesi l;
    ekle(l, kAsistan, metin);
    KonusmadaBul bul(l);
    bul.sorguKur(sorgu);
    QCOMPARE(bul.sayac(), QString());  // closed: nothing is searched
    bul.ac();
    QTEST(bul.sayac(), "sayac");
  }

  // Enter and F3 go on, Shift+Enter and Shift+F3 go back, round past either end.
  void gezinme_data() {
    QTest::addColumn<QString>("adimlar");
    QTest::addColumn<QString>("sayac");
    QTest::addColumn<int>("satir");
    QTest::newRow("ilk") << "" << "1 / 3" << 0;
    QTest::newRow("sonraki") << "+" << "2 / 3" << 1;
    QTest::newRow("sondan başa") << "+++" << "1 / 3" << 0;
    QTest::newRow("baştan sona") << "-" << "3 / 3" << 2;
    QTest::newRow("ileri geri") << "++-" << "2 / 3" << 1;
  }
  void gezinme() {
    QFETCH(QString, adimlar);
    MesajListesi l;
    ekle(l, kKullanici, QStringLiteral("Rapor hazır mı?"));
    ekle(l, kAsistan, QStringLiteral("Evet, rapor masaüstünde."));
    ekle(l, kKullanici, QStringLiteral("Raporu gönder."));
    KonusmadaBul bul(l);
    bul.sorguKur(QStringLiteral("rapor"));
    bul.ac();
    QSignalSpy goster(&bul, &KonusmadaBul::gosterilsin);
    for (QChar c : adimlar) c == QLatin1Char('+') ? bul.sonraki() : bul.onceki();
    QTEST(bul.sayac(), "sayac");
    QTEST(bul.guncelSatir(), "satir");
    QCOMPARE(bul.satirdakiSira(), 0);
    QCOMPARE(goster.size(), adimlar.size());
  }

  void bulunamadi() {
    MesajListesi l;
    ekle(l, kAsistan, QStringLiteral("Dosya yok."));
    KonusmadaBul bul(l);
    bul.ac();
    QCOMPARE(bul.sayac(), QString());
    bul.sorguKur(QStringLiteral("fatura"));
    QCOMPARE(bul.sayac(), QStringLiteral("Bulunamadı"));
    QCOMPARE(bul.sayi(), 0);
    QSignalSpy goster(&bul, &KonusmadaBul::gosterilsin);
    bul.sonraki();
    bul.onceki();
    QCOMPARE(bul.sira(), -1);
    QCOMPARE(bul.guncelSatir(), -1);
    QCOMPARE(goster.size(), 0);
  }

  // A new search starts at the first row in view (else the last match before it), and typing
  // more letters keeps the current match where it still fits.
  void baslangic_data() {
    QTest::addColumn<int>("gorunen");
    QTest::addColumn<QString>("sorgular");
    QTest::addColumn<QString>("sayac");
    QTest::newRow("görünen yok") << -1 << "ra" << "1 / 4";
    QTest::newRow("görünenden sonra") << 1 << "ra" << "2 / 4";
    QTest::newRow("sonrası yoksa sonuncu") << 3 << "rapor" << "2 / 2";
    QTest::newRow("yazdıkça yerinde") << 1 << "ra,rap,rapo" << "2 / 2";
  }
  void baslangic() {
    QFETCH(int, gorunen);
    QFETCH(QString, sorgular);
    MesajListesi l;
    ekle(l, kKullanici, QStringLiteral("rapor"));
    ekle(l, kAsistan, QStringLiteral("rakam ve rapor"));
    ekle(l, kKullanici, QStringLiteral("tamam"));
    ekle(l, kKullanici, QStringLiteral("ray"));
    KonusmadaBul bul(l);
    bul.gorunenSatirKur(gorunen);
    bul.ac();
    for (const QString& s : sorgular.split(QLatin1Char(','))) bul.sorguKur(s);
    QTEST(bul.sayac(), "sayac");
  }

  // A streaming answer that grows is searched again on the next turn of the loop; the current
  // match stays the same place, and the view is not asked to move.
  void buyuyenCevap() {
    MesajListesi l;
    ekle(l, kKullanici, QStringLiteral("fatura listesi"));
    auto cevap = ekle(l, kAsistan, QString(), true);
    KonusmadaBul bul(l);
    bul.sorguKur(QStringLiteral("FATURA"));
    bul.ac();
    QCOMPARE(bul.sayac(), QStringLiteral("1 / 1"));
    QSignalSpy goster(&bul, &KonusmadaBul::gosterilsin);
    QSignalSpy sonuc(&bul, &KonusmadaBul::sonucDegisti);
    l.cevabaEkle(cevap.get(), QStringLiteral("İki fatura buldum: fat"), 1000);
    l.bekleyenleriBildir();
    QCOMPARE(bul.sayac(), QStringLiteral("1 / 1"));  // not before the loop turns
    QCoreApplication::processEvents();
    QCOMPARE(bul.sayac(), QStringLiteral("1 / 2"));
    // A match cut between two pieces of the stream is found once whole.
    l.cevabaEkle(cevap.get(), QStringLiteral("ura-1 ve fatura-2"), 1000);
    l.bekleyenleriBildir();
    QCoreApplication::processEvents();
    QCOMPARE(bul.sayac(), QStringLiteral("1 / 4"));
    QCOMPARE(sonuc.size(), 2);  // once per change, not per notice of the model
    bul.sonraki();
    bul.sonraki();
    QCOMPARE(bul.sayac(), QStringLiteral("3 / 4"));
    goster.clear();
    // A new message before nothing: the current match stays the third.
    ekle(l, kKullanici, QStringLiteral("faturaları yazdır"));
    QCoreApplication::processEvents();
    QCOMPARE(bul.sayac(), QStringLiteral("3 / 5"));
    l.cevapBitti(cevap.get(), QString(), false);
    QCoreApplication::processEvents();
    QCOMPARE(bul.sayac(), QStringLiteral("3 / 5"));
    QCOMPARE(goster.size(), 0);
    // A new conversation: nothing left.
    l.temizle();
    QCoreApplication::processEvents();
    QCOMPARE(bul.sayac(), QStringLiteral("Bulunamadı"));
  }

  // The current match's row and its place among the row's matches, in a message cut into
  // pieces.
  void parcalar() {
    MesajListesi l;
    ekle(l, kKullanici, QStringLiteral("soru"));
    const QString paragraf = QString(2100, QLatin1Char('x')) + QStringLiteral(" iz\n\n");
    ekle(l, kAsistan, QStringLiteral("iz ") + paragraf + paragraf + QStringLiteral("iz iz"));
    QCOMPARE(l.satirlar()->rowCount(), 4);  // the question, and three pieces of the answer
    KonusmadaBul bul(l);
    bul.sorguKur(QStringLiteral("iz"));
    bul.ac();
    QCOMPARE(bul.sayi(), 5);
    const QList<QPair<int, int>> beklenen = {{1, 0}, {1, 1}, {2, 0}, {3, 0}, {3, 1}};
    for (const auto& [satir, sira] : beklenen) {
      QCOMPARE(bul.guncelSatir(), satir);
      QCOMPARE(bul.satirdakiSira(), sira);
      bul.sonraki();
    }
  }

  // Closing takes the matches and the marks away and keeps the query for the next opening.
  void kapatip_acma() {
    MesajListesi l;
    ekle(l, kAsistan, QStringLiteral("bir iki bir"));
    KonusmadaBul bul(l);
    bul.ac();
    bul.sorguKur(QStringLiteral("bir"));
    QCOMPARE(bul.vurgulanan(), QStringLiteral("bir"));
    bul.sonraki();
    bul.kapat();
    QCOMPARE(bul.vurgulanan(), QString());
    QCOMPARE(bul.sayac(), QString());
    QCOMPARE(bul.guncelSatir(), -1);
    QCOMPARE(bul.sorgu(), QStringLiteral("bir"));
    // Nothing is searched while closed.
    ekle(l, kAsistan, QStringLiteral("bir"));
    QCoreApplication::processEvents();
    QCOMPARE(bul.sayi(), 0);
    bul.ac();
    QCOMPARE(bul.sayac(), QStringLiteral("1 / 3"));
  }
};

QTEST_MAIN(KonusmadaBulTesti)
#include "tst_konusmada_bul.moc"
