// Dictated text in the chat: the spelling-correction flow and the dictation controls of the chat
// controller, on a scripted server link and a scripted recorder.
#include <ayarlar.h>
#include <cekirdek/olay.h>
#include <cekirdek/sayfalar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_dikte.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <destek/sahte_zaman.h>
#include <ses/bekleyen_duzeltme.h>
#include <sohbet/gecmis.h>
#include <sohbet_ekrani.h>

#include <qcorosignal.h>
#include <QHash>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString kNot = QStringLiteral("Metni elle düzelttiniz; yapay zekâ düzeltmesi iptal edildi.");

// A server link whose correction answers the test gives, one per request, in any order.
class DuzeltenSunucu : public BetikliSunucu {
  Q_OBJECT
 public:
  QCoro::Task<std::optional<QString>> duzeltmeIste(QString metin) override {
    if (metin.trimmed().isEmpty()) co_return metin;
    if (!_karsilama) co_return std::nullopt;
    istenen << metin;
    const int sira = int(istenen.size()) - 1;
    while (!_cevaplar.contains(sira)) {
      auto cevap = qCoro(this, &DuzeltenSunucu::cevaplandi);
      co_await std::move(cevap);
    }
    co_return _cevaplar.value(sira);
  }
  // Answers request `sira` (none: the link went while it waited).
  void cevapla(int sira, std::optional<QString> cevap) {
    _cevaplar.insert(sira, cevap);
    sonraYay(this, [this] { emit cevaplandi(); });
  }

  QStringList istenen;

 signals:
  void cevaplandi();

 private:
  QHash<int, std::optional<QString>> _cevaplar;
};

QStringList mesajlar(SohbetEkraniDurumu& d) {
  QStringList l;
  for (const auto& m : d.konusma()->mesajlar()->hepsi())
    l << Gecmis::rolMetni(m->rol) + QStringLiteral(": ") + m->metin;
  return l;
}

}  // namespace

class SohbetDuzeltmeTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  int _sira = 0;
  BetikliDikte* _sonDikte = nullptr;

  struct Oturum {
    std::unique_ptr<Ayarlar> ayarlar;
    DuzeltenSunucu* sunucu;
    SahteZaman zaman;
    std::unique_ptr<SohbetEkraniDurumu> durum;

    // The user types: the whole box becomes `metin`.
    void yaz(const QString& metin) { durum->girdi()->kutuDegistir(metin); }
    bool gonderilebilir() const { return durum->girdi()->gonderilebilir(); }
  };

  std::unique_ptr<Oturum> _oturum(bool karsila = true, bool duzeltme = true) {
    auto o = std::make_unique<Oturum>();
    o->ayarlar =
        bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                             std::make_unique<QSettings>(_dizin.filePath(QString::number(++_sira)),
                                                         QSettings::IniFormat)));
    bitir(o->ayarlar->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    bitir(o->ayarlar->yazimDuzeltmeYaz(duzeltme));
    o->sunucu = new DuzeltenSunucu;
    o->durum = std::make_unique<SohbetEkraniDurumu>(
        o->ayarlar.get(), o->sunucu,
        SohbetBaglami{.zaman = &o->zaman,
                      .dikteUretici = [this](bool whisperKullan, SesModeli model) {
                        _sonDikte = new BetikliDikte(whisperKullan, model);
                        return _sonDikte;
                      }});
    o->durum->basla();
    if (karsila) o->sunucu->karsila();
    QCoreApplication::processEvents();
    return o;
  }

  static void olaylar() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

 private slots:

  // --- The pending record ---

  void birlestir_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sonuc");
    QTest::newRow("ikisi de") << "Merhaba"
                              << "dünya"
                              << "Merhaba dünya";
    QTest::newRow("ilki boş") << ""
                              << "dünya"
                              << "dünya";
    QTest::newRow("ikincisi boş") << "Merhaba"
                                  << ""
                                  << "Merhaba";
    QTest::newRow("ikisi de boş") << ""
                                  << ""
                                  << "";
  }
  void birlestir() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sonuc);
    QCOMPARE(BekleyenDuzeltme::_birlestir(a, b), sonuc);
  }

  void kayit() {
    BekleyenDuzeltme b(QStringLiteral("Şunu yaz:"), QStringLiteral("bu gün"));
    QCOMPARE(b.kutuMetni(), QStringLiteral("Şunu yaz: bu gün"));
    b.ekle(QStringLiteral("  \n "));
    QCOMPARE(b.parcaSayisi, 1);
    b.ekle(QStringLiteral(" hava güzel "));
    QCOMPARE(b.sesMetni, QStringLiteral("bu gün hava güzel"));
    QCOMPARE(b.parcaSayisi, 2);
    QCOMPARE(b.duzeltilmisKutu(QStringLiteral("  Bugün hava güzel. ")),
             QStringLiteral("Şunu yaz: Bugün hava güzel."));
    QCOMPARE(BekleyenDuzeltme(QString(), QStringLiteral("x")).duzeltilmisKutu(QStringLiteral("Y")),
             QStringLiteral("Y"));
  }

  // Letters and digits of any script count, case kept; spaces, punctuation and symbols vanish.
  void imza_data() {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("imza");
    QTest::newRow("Türkçe") << "Çağrı, İzmir'e 12 dilekçe!"
                            << "Çağrıİzmire12dilekçe";
    QTest::newRow("semboller") << "a + b = %50 € … — «c»"
                               << "ab50c";
    QTest::newRow("başka yazılar") << "Ωμέγα ٣ 漢字"
                                   << "Ωμέγα٣漢字";
    QTest::newRow("yalnız boşluk") << " \t\n "
                                   << "";
  }
  void imza() {
    QFETCH(QString, metin);
    QFETCH(QString, imza);
    QCOMPARE(BekleyenDuzeltme::imza(metin), imza);
  }

  void elleDegisti_data() {
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<bool>("degisti");
    QTest::newRow("aynı") << "Not: bu gün gel" << false;
    QTest::newRow("virgül ve nokta") << "Not: bu gün, gel." << false;
    QTest::newRow("fazla boşluk") << "Not:   bu  gün gel   " << false;
    QTest::newRow("büyük harf") << "Not: Bu gün gel" << true;
    QTest::newRow("bitişik yazım") << "Not: bugün gel" << false;
    QTest::newRow("başka harf") << "Not: bu gün gelin" << true;
    QTest::newRow("rakam") << "Not: bu gün 2 gel" << true;
    QTest::newRow("önceki metin") << "Nor: bu gün gel" << true;
  }
  void elleDegisti() {
    QFETCH(QString, kutu);
    QFETCH(bool, degisti);
    const BekleyenDuzeltme b(QStringLiteral("Not:"), QStringLiteral("bu gün gel"));
    QCOMPARE(b.elleDegisti(kutu), degisti);
  }

  // --- The flow in the controller ---

  // The box keeps what stood there without its trailing spaces; the send button stays shut
  // until the corrected words are in.
  void duzeltilmisMetinGelir() {
    auto o = _oturum();
    o->yaz(QStringLiteral("Rapor:   "));
    QVERIFY(o->gonderilebilir());
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("bu gün excel aç"));
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("Rapor: bu gün excel aç"));
    QVERIFY(o->durum->duzeltme()->bekliyor());
    QVERIFY(o->durum->duzeltme()->duzeltiliyor());
    QVERIFY(!o->gonderilebilir());
    olaylar();
    QCOMPARE(o->sunucu->istenen, QStringList{QStringLiteral("bu gün excel aç")});

    o->sunucu->cevapla(0, QStringLiteral(" Bugün Excel aç. "));
    QTRY_VERIFY(!o->durum->duzeltme()->bekliyor());
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("Rapor: Bugün Excel aç."));
    QVERIFY(!o->durum->duzeltme()->duzeltiliyor());
    QVERIFY(o->gonderilebilir());
    QVERIFY(o->durum->duzeltme()->notMetni().isEmpty());

    o->durum->_gonder();
    QCOMPARE(o->sunucu->sohbetler.size(), 1);
    QVERIFY(o->sunucu->sohbetler[0].fromVoice);
    QCOMPARE(o->sunucu->sohbetler[0].metin, QStringLiteral("Rapor: Bugün Excel aç."));
  }

  // A correction far longer than what was said is not taken: the box keeps the dictated words,
  // a note says why, and the send button opens.
  void cokUzunDuzeltme() {
    auto o = _oturum();
    o->yaz(QStringLiteral("Rapor:"));
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("bu gün excel aç"));
    olaylar();
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Yazım düzeltmesi çok uzun")));
    o->sunucu->cevapla(0, QString(1'000'000, QLatin1Char('a')));
    QTRY_VERIFY(!o->durum->duzeltme()->bekliyor());
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("Rapor: bu gün excel aç"));
    QVERIFY(o->durum->duzeltme()->notMetni().contains(QStringLiteral("çok uzun")));
    QVERIFY(o->gonderilebilir());
  }

  // Two pieces before the answer: the first answer is dropped and one request carries both.
  void ikiParca() {
    auto o = _oturum();
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("birinci parça"));
    olaylar();
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("ikinci parça"));
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("birinci parça ikinci parça"));
    olaylar();
    QCOMPARE(o->sunucu->istenen.size(), 1);  // one in flight at a time

    o->sunucu->cevapla(0, QStringLiteral("Birinci parça."));
    QTRY_COMPARE(o->sunucu->istenen.size(), 2);
    QCOMPARE(o->sunucu->istenen[1], QStringLiteral("birinci parça ikinci parça"));
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("birinci parça ikinci parça"));
    QVERIFY(!o->gonderilebilir());

    o->sunucu->cevapla(1, QStringLiteral("Birinci parça, ikinci parça."));
    QTRY_COMPARE(o->durum->girdi()->metin(), QStringLiteral("Birinci parça, ikinci parça."));
    QVERIFY(o->gonderilebilir());
  }

  // Spaces and punctuation typed while pending keep the correction (and are replaced with the
  // box); any letter or digit, case included, cancels it with a note for 5 seconds.
  void elleDuzeltme_data() {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<bool>("iptal");
    QTest::newRow("virgül") << "dosyayı aç, lütfen" << false;
    QTest::newRow("nokta ve boşluk") << "  dosyayı aç lütfen. " << false;
    QTest::newRow("büyük harf") << "Dosyayı aç lütfen" << true;
    QTest::newRow("kelime") << "dosyayı kapat lütfen" << true;
  }
  void elleDuzeltme() {
    QFETCH(QString, yazilan);
    QFETCH(bool, iptal);
    auto o = _oturum();
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("dosyayı aç lütfen"));
    olaylar();
    o->yaz(yazilan);
    QCOMPARE(o->durum->girdi()->metin(), yazilan);
    QCOMPARE(o->durum->duzeltme()->bekliyor(), !iptal);
    QCOMPARE(o->gonderilebilir(), iptal);
    QCOMPARE(o->durum->duzeltme()->notMetni(), iptal ? kNot : QString());

    o->sunucu->cevapla(0, QStringLiteral("Dosyayı aç lütfen."));
    olaylar();
    QCOMPARE(o->durum->girdi()->metin(), iptal ? yazilan : QStringLiteral("Dosyayı aç lütfen."));
    QVERIFY(!o->durum->duzeltme()->duzeltiliyor());
    QVERIFY(o->gonderilebilir());
  }

  // Each cancelling edit restarts the note's 5 seconds.
  void notBesSaniye() {
    auto o = _oturum();
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("bir"));
    o->yaz(QStringLiteral("iki"));
    QCOMPARE(o->durum->duzeltme()->notMetni(), kNot);
    o->zaman.ilerlet(3s);
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("üç"));
    o->yaz(QStringLiteral("dört"));
    o->zaman.ilerlet(4999ms);
    QCOMPARE(o->durum->duzeltme()->notMetni(), kNot);
    o->zaman.ilerlet(1ms);
    QCOMPARE(o->durum->duzeltme()->notMetni(), QString());
    QCOMPARE(o->zaman.calisanSayacSayisi(), 0);
  }

  // A manual edit while a request is in flight, then a new piece before that answer: the late
  // answer is dropped and the new piece goes for correction as soon as it arrives.
  void elleDuzeltmedenSonraYeniParca() {
    auto o = _oturum();
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("eski parça"));
    olaylar();
    o->yaz(QStringLiteral("kendi yazdığım"));
    QVERIFY(!o->durum->duzeltme()->bekliyor());
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("yeni parça"));
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("kendi yazdığım yeni parça"));
    olaylar();
    QCOMPARE(o->sunucu->istenen.size(), 1);

    o->sunucu->cevapla(0, QStringLiteral("Eski parça."));
    QTRY_COMPARE(o->sunucu->istenen.size(), 2);
    QCOMPARE(o->sunucu->istenen[1], QStringLiteral("yeni parça"));
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("kendi yazdığım yeni parça"));
    o->sunucu->cevapla(1, QStringLiteral("Yeni parça."));
    QTRY_COMPARE(o->durum->girdi()->metin(), QStringLiteral("kendi yazdığım Yeni parça."));
    QVERIFY(o->gonderilebilir());
  }

  // Not connected: pending with the warning row, sent on the next welcome; the link lost while
  // waiting keeps it pending for the welcome after.
  void baglantiGelince() {
    auto o = _oturum(false);
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("bekleyen metin"));
    olaylar();
    QVERIFY(o->durum->duzeltme()->bekliyor());
    QVERIFY(!o->durum->duzeltme()->duzeltiliyor());
    QVERIFY(!o->durum->baglanti()->karsilandi());
    QVERIFY(o->sunucu->istenen.isEmpty());

    o->sunucu->karsila();
    QTRY_COMPARE(o->sunucu->istenen.size(), 1);
    QVERIFY(o->durum->duzeltme()->duzeltiliyor());
    o->sunucu->kopar();
    o->sunucu->cevapla(0, std::nullopt);
    olaylar();
    QVERIFY(o->durum->duzeltme()->bekliyor());
    QVERIFY(!o->durum->duzeltme()->duzeltiliyor());
    QCOMPARE(o->sunucu->istenen.size(), 1);

    o->sunucu->karsila();
    QTRY_COMPARE(o->sunucu->istenen.size(), 2);
    o->sunucu->cevapla(1, QStringLiteral("Bekleyen metin."));
    QTRY_COMPARE(o->durum->girdi()->metin(), QStringLiteral("Bekleyen metin."));
    QVERIFY(o->gonderilebilir());
  }

  // Welcomed again before the lost answer arrives: the request is repeated at once.
  void yenidenBaglaninca() {
    auto o = _oturum();
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("metin"));
    olaylar();
    o->sunucu->karsila();  // a new welcome while in flight sends nothing more
    olaylar();
    QCOMPARE(o->sunucu->istenen.size(), 1);
    o->sunucu->cevapla(0, std::nullopt);
    QTRY_COMPARE(o->sunucu->istenen.size(), 2);
  }

  void duzeltmeKapali() {
    auto o = _oturum(true, false);
    o->yaz(QStringLiteral("Önce  "));
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("sonra"));
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("Önce sonra"));
    o->yaz(QString());
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("yalnız"));
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("yalnız"));
    olaylar();
    QVERIFY(!o->durum->duzeltme()->bekliyor());
    QVERIFY(o->sunucu->istenen.isEmpty());
    QVERIFY(o->gonderilebilir());
    o->durum->_gonder();
    QVERIFY(o->sunucu->sohbetler.value(0).fromVoice);
  }

  void yalnizBosluk() {
    auto o = _oturum();
    o->yaz(QStringLiteral("dokunma"));
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral(" \n\t "));
    olaylar();
    QCOMPARE(o->durum->girdi()->metin(), QStringLiteral("dokunma"));
    QVERIFY(!o->durum->duzeltme()->bekliyor());
    QVERIFY(!o->durum->girdi()->sestenGeldi());
    QVERIFY(o->sunucu->istenen.isEmpty());
  }

  // A dictated text while an answer runs is pending as usual; "Durdur" stays until the end.
  void cevapSurerken() {
    auto o = _oturum();
    o->yaz(QStringLiteral("soru"));
    o->durum->_gonder();
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("ek"));
    olaylar();
    o->sunucu->cevapla(0, QStringLiteral("Ek."));
    QTRY_COMPARE(o->durum->girdi()->metin(), QStringLiteral("Ek."));
    QVERIFY(o->durum->konusma()->calisiyor());
    QVERIFY(!o->gonderilebilir());
    o->sunucu->bitir(QStringLiteral("istek-1"), QStringLiteral("tamam"));
    QTRY_VERIFY(o->gonderilebilir());
  }

  // The screen goes while a correction is in flight: its answer reaches nothing.
  void ekranGidince() {
    auto o = _oturum();
    o->durum->duzeltme()->sestenMetinGeldi(QStringLiteral("metin"));
    olaylar();
    DuzeltenSunucu* s = o->sunucu;
    QSignalSpy bitti(s, &QObject::destroyed);
    o->durum.reset();
    QCOMPARE(bitti.size(), 1);
    olaylar();
  }

  // --- Dictation ---

  void dikteKurulur() {
    auto o = _oturum();
    QVERIFY(_sonDikte);
    BetikliDikte* d = _sonDikte;
    QCOMPARE(o->durum->dikte()->dikte(), d);
    QCOMPARE(d->model, SesModeli::small);  // nothing chosen yet
    QVERIFY(d->whisperKullan);
    bitir(o->ayarlar->sesModeliYaz(SesModeli::base));
    d->whisperKullan = false;
    o->durum->dikte()->_dikteKur();
    QCOMPARE(o->durum->dikte()->dikte(), d);  // the same recorder, given the new model
    QCOMPARE(d->model, SesModeli::base);
    QVERIFY(d->whisperKullan);
  }

  // Press, level, press again: the transcript, its outcome in the conversation or the box.
  void dikteSonucu_data() {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<int>("hata");  // 0 none, 1 DikteHatasi, 2 another failure
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QStringList>("konusma");
    QTest::newRow("metin") << "Excel dosyasını aç" << 0 << "Excel dosyasını aç" << QStringList{};
    QTest::newRow("yalnız boşluk")
        << " \n " << 0 << "" << QStringList{"sistem: Anlaşılmadı, tekrar deneyin."};
    QTest::newRow("dikte hatası") << "" << 1 << ""
                                  << QStringList{"sistem: Ses yazıya çevrilemedi."};
    QTest::newRow("başka hata") << "" << 2 << ""
                                << QStringList{"sistem: Ses işlenemedi: disk dolu"};
  }
  void dikteSonucu() {
    QFETCH(QString, metin);
    QFETCH(int, hata);
    QFETCH(QString, kutu);
    QFETCH(QStringList, konusma);
    auto o = _oturum(true, false);
    BetikliDikte* d = _sonDikte;
    d->metin = metin;
    if (hata == 1)
      d->bitirmeHatasi = std::make_exception_ptr(DikteHatasi("Ses yazıya çevrilemedi."));
    if (hata == 2) d->bitirmeHatasi = std::make_exception_ptr(NirvelHatasi("disk dolu"));
    // Every signal of the screen's collaborators but the level's.
    int degisti = 0;
    const auto say = [&] { ++degisti; };
    connect(o->durum->dikte(), &SohbetDiktesi::asamaDegisti, this, say);
    connect(o->durum->baglanti(), &SohbetBaglantisi::degisti, this, say);
    connect(o->durum->duzeltme(), &DuzeltmeAkisi::degisti, this, say);
    connect(o->durum->girdi(), &GirdiKutusu::metinDegisti, this, say);
    connect(o->durum->girdi(), &GirdiKutusu::gonderDegisti, this, say);
    connect(o->durum->konusma(), &Konusma::calisiyorDegisti, this, say);
    QSignalSpy seviye(o->durum->dikte(), &SohbetDiktesi::seviyeDegisti);

    o->durum->dikte()->_mikrofon();
    olaylar();
    QCOMPARE(d->baslamaSayisi, 1);
    QCOMPARE(o->durum->dikte()->asamaAdi(), QStringLiteral("dinliyor"));

    // A level report redraws only the level.
    degisti = 0;
    d->seviyeVer(0.5);
    olaylar();
    QCOMPARE(o->durum->dikte()->seviye(), 0.5);
    QCOMPARE(seviye.size(), 1);
    QCOMPARE(degisti, 0);

    o->durum->dikte()->_mikrofon();
    olaylar();
    QCOMPARE(d->bitirmeSayisi, 1);
    QCOMPARE(o->durum->dikte()->asamaAdi(), QStringLiteral("bos"));
    QCOMPARE(o->durum->dikte()->seviye(), 0.0);
    QCOMPARE(o->durum->girdi()->metin(), kutu);
    QCOMPARE(mesajlar(*o->durum), konusma);
    QCOMPARE(o->durum->girdi()->sestenGeldi(), !kutu.isEmpty());
  }

  // While the microphone opens or the recording is transcribed, pressing does nothing.
  void islemSurerkenBasilmaz() {
    auto o = _oturum();
    BetikliDikte* d = _sonDikte;
    d->elleAc = true;
    o->durum->dikte()->_mikrofon();
    olaylar();
    QCOMPARE(o->durum->dikte()->asamaAdi(), QStringLiteral("hazirlaniyor"));
    o->durum->dikte()->_mikrofon();
    olaylar();
    QCOMPARE(d->baslamaSayisi, 1);
    QCOMPARE(d->bitirmeSayisi, 0);

    d->ac();
    d->bekletBitir = true;
    d->metin = QStringLiteral("tamam");
    olaylar();
    o->durum->dikte()->_mikrofon();
    olaylar();
    QCOMPARE(o->durum->dikte()->asamaAdi(), QStringLiteral("cevriliyor"));
    o->durum->dikte()->_mikrofon();
    olaylar();
    QCOMPARE(d->baslamaSayisi, 1);
    QCOMPARE(d->bitirmeSayisi, 1);
    d->serbestBirak();
    QTRY_COMPARE(o->durum->girdi()->metin(), QStringLiteral("tamam"));
  }

  void baslamaHatasi() {
    auto o = _oturum();
    _sonDikte->baslamaHatasi = std::make_exception_ptr(
        DikteHatasi("Mikrofon açılamadı: bilgisayarda ses giriş aygıtı yok."));
    o->durum->dikte()->_mikrofon();
    olaylar();
    QCOMPARE(mesajlar(*o->durum),
             QStringList{"sistem: Mikrofon açılamadı: bilgisayarda ses giriş aygıtı yok."});
    QCOMPARE(o->durum->dikte()->asamaAdi(), QStringLiteral("bos"));
    // Any other failure of the start leaves no message.
    _sonDikte->baslamaHatasi = std::make_exception_ptr(NirvelHatasi("aygıt meşgul"));
    o->durum->dikte()->_mikrofon();
    olaylar();
    QCOMPARE(o->durum->konusma()->mesajlar()->hepsi().size(), 1);
  }

  void vazgec() {
    auto o = _oturum();
    BetikliDikte* d = _sonDikte;
    o->durum->dikte()->_mikrofon();
    olaylar();
    d->seviyeVer(0.8);
    o->durum->dikte()->_dikteIptal();
    olaylar();
    QCOMPARE(d->iptalSayisi, 1);
    QCOMPARE(o->durum->dikte()->asamaAdi(), QStringLiteral("bos"));
    QCOMPARE(o->durum->dikte()->seviye(), 0.0);
    QCOMPARE(d->bitirmeSayisi, 0);
    QCOMPARE(o->durum->girdi()->metin(), QString());
  }

  // No model on this computer: the voice setup screen opens on top; once it closes the recorder
  // takes the model chosen there, and recording has not started.
  void modelYoksaKurulumAcilir() {
    auto o = _oturum();
    BetikliDikte* d = _sonDikte;
    d->hazir = false;
    QSignalSpy istek(&Sayfalar::ornek(), &Sayfalar::acilmasiIstendi);
    o->durum->dikte()->_mikrofon();
    QTRY_COMPARE(istek.size(), 1);
    QCOMPARE(istek[0][1].toInt(), int(Sayfalar::Sayfa::SesKurulum));
    const QVariantMap ozellikler = istek[0][2].toMap();
    QCOMPARE(ozellikler.value("ayarlar").value<Ayarlar*>(), o->ayarlar.get());

    bitir(o->ayarlar->sesModeliYaz(SesModeli::tiny));
    d->hazir = true;
    olaylar();
    QCOMPARE(d->model, SesModeli::small);  // picked up only when the screen closes
    Sayfalar::ornek().kapandi(istek[0][0].toInt());
    QTRY_COMPARE(d->model, SesModeli::tiny);
    olaylar();
    QCOMPARE(d->baslamaSayisi, 0);
    QCOMPARE(o->durum->dikte()->asamaAdi(), QStringLiteral("bos"));

    o->durum->dikte()->_mikrofon();
    olaylar();
    QCOMPARE(d->baslamaSayisi, 1);
  }

  // Tear-down closes the recorder after the server link. A transcription still running keeps
  // the recorder alive until it ends; its text reaches nothing.
  void ekranGidinceDikte() {
    auto o = _oturum();
    QPointer<BetikliDikte> d = _sonDikte;
    d->bekletBitir = true;
    d->metin = QStringLiteral("geç kalan");
    o->durum->dikte()->_mikrofon();
    olaylar();
    o->durum->dikte()->_mikrofon();
    olaylar();
    QCOMPARE(d->bitirmeSayisi, 1);
    DuzeltenSunucu* s = o->sunucu;
    bool sunucuKapaliydi = false;
    d->kapaninca = [&] { sunucuKapaliydi = s->kapatildi; };
    o->durum.reset();
    QVERIFY(sunucuKapaliydi);
    QVERIFY(d);
    QCOMPARE(d->kapatmaSayisi, 1);
    d->serbestBirak();
    QTRY_VERIFY(!d);
  }
};

QTEST_MAIN(SohbetDuzeltmeTesti)
#include "tst_sohbet_duzeltme.moc"
