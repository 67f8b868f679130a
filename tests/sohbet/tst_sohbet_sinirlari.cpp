// The chat under a hostile or broken server: huge answers and errors stay within the limits
// (what is kept, how much one text item lays out), a flood of errors still draws the end of the
// conversation, and a stop that the server never confirms still ends. Scaled down from the
// sizes that froze the window so that they run in seconds; they assert the bounds, not times.
#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <destek/sahte_zaman.h>
#include <destek/test_sertifikalari.h>
#include <destek/test_wss_sunucusu.h>
#include <sohbet_ekrani.h>
#include <sunucu.h>

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class SohbetSinirlariTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  int _sira = 0;

  std::unique_ptr<Ayarlar> _ayarlar() {
    return bitir(
        Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                       std::make_unique<QSettings>(_dizin.filePath(QString::number(++_sira)),
                                                   QSettings::IniFormat)));
  }

  // The chat screen in a real window on a real TLS link to `t`, once welcomed.
  struct Ekran {
    std::unique_ptr<Ayarlar> ayarlar;
    std::unique_ptr<QmlPencere> pencere;
    SohbetEkraniDurumu* durum = nullptr;
  };
  Ekran _ekran(TestWssSunucusu& t) {
    Ekran e{_ayarlar(), nullptr, nullptr};
    const auto kimlik = TestSertifikalari::hepsi().cift(QStringLiteral("istemci"));
    bitir(e.ayarlar->eslestirmeKaydet(QStringLiteral("anahtar"), QStringLiteral("a1b2c3d4e5f6"),
                                      kimlik.ozelAnahtar, kimlik.sertifika, t.adres()));
    e.pencere = std::make_unique<QmlPencere>(
        QStringLiteral("SohbetEkrani { anchors.fill: parent; ayarlar: girdi }"), e.ayarlar.get());
    if (!e.pencere->acildi()) return e;
    e.durum = e.pencere->bul<SohbetEkraniDurumu>(QStringLiteral("sohbetDurumu"));
    (void)QTest::qWaitFor([&] { return !t.alinanlar.isEmpty(); }, 5000);
    t.gonder({{"type", "welcome"}, {"pcName", "Ofis"}});
    (void)QTest::qWaitFor([&] { return e.durum->girdi()->gonderilebilir(); }, 5000);
    return e;
  }

  // A welcomed session on a scripted link whose durations come from `zaman`.
  struct Oturum {
    std::unique_ptr<Ayarlar> ayarlar;
    BetikliSunucu* sunucu;
    std::unique_ptr<SohbetEkraniDurumu> durum;
  };
  Oturum _oturum(SahteZaman& zaman) {
    Oturum o{_ayarlar(), new BetikliSunucu, nullptr};
    bitir(o.ayarlar->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    o.durum = std::make_unique<SohbetEkraniDurumu>(o.ayarlar.get(), o.sunucu,
                                                   SohbetBaglami{.zaman = &zaman});
    o.durum->basla();
    o.sunucu->karsila();
    QCoreApplication::processEvents();
    return o;
  }

  // The longest text any row of the conversation gives one text item, and the rows built.
  static qsizetype enUzunSatir(SohbetEkraniDurumu& d) {
    BalonSatirlari& s = *d.konusma()->mesajlar()->satirlar();
    qsizetype enUzun = 0;
    for (int i = 0; i < s.rowCount(); ++i)
      enUzun = std::max(enUzun, s.data(s.index(i), BalonSatirlari::KaynakRolu).toString().size());
    return enUzun;
  }

 private slots:
  void initTestCase() {
    qputenv("SSL_CERT_FILE", TestSertifikalari::hepsi().caDosyasi().toLocal8Bit());
  }

  // A one-line answer far over the limit, then more of it: the answer keeps kEnCokCevap
  // characters and says the rest was cut, no text item lays out more than a piece, only the
  // rows on screen are built, and the whole kept text is copyable.
  void devasaCevap() {
    TestWssSunucusu t;
    auto e = _ekran(t);
    QVERIFY(e.durum);
    auto* d = e.durum;
    QmlPencere& p = *e.pencere;
    d->girdi()->kutuDegistir(QStringLiteral("uzun"));
    d->_gonder();
    const QString id = *d->konusma()->istekId();
    const qsizetype sinir = Konusma::kEnCokCevap;
    auto parca = [&](const QString& metin) {
      t.gonder({{"type", "delta"}, {"requestId", id}, {"text", metin}});
    };
    for (int i = 0; i < 5; ++i) parca(QString(199'990, QLatin1Char('x')));
    for (int i = 0; i < 3; ++i) parca(QStringLiteral("satır\n").repeated(20000));
    t.gonder({{"type", "done"}, {"requestId", id}, {"text", QString()}});
    QTRY_VERIFY_WITH_TIMEOUT(!d->konusma()->calisiyor(), 20000);

    const Mesaj& cevap = *d->konusma()->mesajlar()->hepsi().back();
    QCOMPARE(cevap.metin.size(), sinir);
    QVERIFY(cevap.kesildi);
    QVERIFY(enUzunSatir(*d) <= Bolumleyici::kSert + 256);
    BalonSatirlari& satirlar = *d->konusma()->mesajlar()->satirlar();
    QVERIFY(satirlar.rowCount() > 200);
    QTRY_VERIFY(!p.hepsi(QStringLiteral("kesildiNotu")).isEmpty());
    QVERIFY(p.hepsi(QStringLiteral("balonMetni")).size() < 40);
    QCOMPARE(satirlar.mesajKaynagi(satirlar.rowCount() - 1).size(), sinir);
  }

  // A huge error is shown cut; the conversation keeps no more of it.
  void devasaHata() {
    TestWssSunucusu t;
    auto e = _ekran(t);
    QVERIFY(e.durum);
    t.gonder({{"type", "error"}, {"message", QString(1'000'000, QLatin1Char('e'))}});
    QTRY_COMPARE(e.durum->konusma()->mesajlar()->sayi(), 1);
    const QString& metin = e.durum->konusma()->mesajlar()->hepsi().back()->metin;
    QCOMPARE(metin.size(), Konusma::kEnCokHata + 1);
    QVERIFY(metin.endsWith(QStringLiteral("…")));
  }

  // A flood of errors: once it is over, the end of the conversation is on screen. (The list
  // used to scroll to an estimate of its end that moved while rows were built, and stayed past
  // the real end with nothing drawn.)
  void hataSelindenSonraSonGorunur() {
    TestWssSunucusu t;
    auto e = _ekran(t);
    QVERIFY(e.durum);
    const int n = 3000;
    for (int i = 0; i < n; ++i)
      t.gonder({{"type", "error"},
                {"message",
                 QStringLiteral("Hata %1: %2").arg(i).arg(QString(i % 120, QLatin1Char('y')))}});
    QTRY_COMPARE_WITH_TIMEOUT(e.durum->konusma()->mesajlar()->sayi(), n, 30000);
    auto* liste = e.pencere->bul(QStringLiteral("mesajListesi"));
    auto sonGorunur = [&] {
      for (auto* m : e.pencere->hepsi(QStringLiteral("balonMetni"))) {
        if (!m->isVisible() ||
            !m->property("metin").toString().startsWith(QStringLiteral("Hata %1:").arg(n - 1)))
          continue;
        const QRectF r = m->mapRectToItem(liste, QRectF(0, 0, m->width(), m->height()));
        return r.bottom() > 0 && r.top() < liste->height();
      }
      return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(sonGorunur(), 5000);
    QTest::qWait(400);  // the scroll animation has ended
    QVERIFY(sonGorunur());
    const qreal son = liste->property("originY").toReal() +
                      liste->property("contentHeight").toReal() +
                      liste->property("bottomMargin").toReal() - liste->height();
    QVERIFY(liste->property("contentY").toReal() <= son + 1);
  }

  // "Durdur" on a server that never sends the done record: the answer ends here as cancelled
  // after kDurdurmaSuresi, with the marker when it has text; an answer that is confirmed in
  // time is not touched by the timer.
  void durdurmaOnaysiz_data() {
    QTest::addColumn<QString>("parca");
    QTest::addColumn<bool>("onay");
    QTest::addColumn<QString>("beklenen");
    QTest::addColumn<bool>("durduruldu");
    QTest::newRow("metinsiz") << QString() << false << QStringLiteral("(iptal edildi)") << false;
    QTest::newRow("yarım") << QStringLiteral("Yarı") << false << QStringLiteral("Yarı") << true;
    QTest::newRow("onaylı yarım") << QStringLiteral("Yarı") << true << QStringLiteral("Yarı")
                                  << true;
  }
  void durdurmaOnaysiz() {
    QFETCH(QString, parca);
    QFETCH(bool, onay);
    SahteZaman zaman;
    auto o = _oturum(zaman);
    auto* s = o.sunucu;
    SohbetEkraniDurumu& d = *o.durum;
    d.girdi()->kutuDegistir(QStringLiteral("Soru"));
    d._gonder();
    const QString id = *d.konusma()->istekId();
    if (!parca.isEmpty()) s->parcaYolla(id, parca);
    QCoreApplication::processEvents();
    d._durdur();
    QCOMPARE(s->iptaller, QStringList{id});
    zaman.ilerlet(Konusma::kDurdurmaSuresi - 1ms);
    QVERIFY(d.konusma()->calisiyor());
    if (onay) {
      s->bitir(id, QString(), true);
      QCoreApplication::processEvents();
      QVERIFY(!d.konusma()->calisiyor());
    }
    zaman.ilerlet(1ms);
    QVERIFY(!d.konusma()->calisiyor());
    QVERIFY(!d.konusma()->istekId());
    const Mesaj& cevap = *d.konusma()->mesajlar()->hepsi().back();
    QTEST(cevap.metin, "beklenen");
    QTEST(cevap.durduruldu, "durduruldu");
    QVERIFY(!cevap.akiyor);
    QCOMPARE(zaman.calisanSayacSayisi(), 0);
    // A late done record of the ended request changes nothing.
    s->bitir(id, QStringLiteral("geç"), false);
    QCoreApplication::processEvents();
    QTEST(d.konusma()->mesajlar()->hepsi().back()->metin, "beklenen");
  }

  // The button under the pointer turns from "Durdur" into "Gönder" when the answer ends: a
  // press within kCiftTiklama of that is the second click on "Durdur", not a send.
  void ciftTiklamaKorumasi() {
    SahteZaman zaman;
    auto o = _oturum(zaman);
    auto* s = o.sunucu;
    SohbetEkraniDurumu& d = *o.durum;
    d.girdi()->kutuDegistir(QStringLiteral("bir"));
    d.dugmeyeBasildi();
    QCOMPARE(s->sohbetler.size(), 1);
    d.girdi()->kutuDegistir(QStringLiteral("taslak"));
    d.dugmeyeBasildi();  // "Durdur"
    QCOMPARE(s->iptaller.size(), 1);
    s->bitir(*d.konusma()->istekId(), QString(), true);
    QCoreApplication::processEvents();
    zaman.ilerlet(Konusma::kCiftTiklama - 1ms);
    d.dugmeyeBasildi();  // the second click of a double click
    QCOMPARE(s->sohbetler.size(), 1);
    QCOMPARE(d.girdi()->metin(), QStringLiteral("taslak"));
    zaman.ilerlet(1ms);
    d.dugmeyeBasildi();
    QCOMPARE(s->sohbetler.size(), 2);
  }
};

QTEST_MAIN(SohbetSinirlariTesti)
#include "tst_sohbet_sinirlari.moc"
