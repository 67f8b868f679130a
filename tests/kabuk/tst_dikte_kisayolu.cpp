#include <destek/bellek_gizli_depo.h>
#include <destek/betikli_dikte.h>
#include <destek/betikli_sunucu.h>
#include <destek/gorev.h>
#include <destek/portal_yerine.h>
#include <destek/sahte_zaman.h>
#include <kabuk/dikte_kisayolu.h>
#include <masaustu/genel_kisayol.h>
#include <sohbet_ekrani.h>

#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using Asama = SohbetDiktesi::Asama;

class DikteKisayoluTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  // Numbers the ini files, so that each session starts from empty settings.
  int _sira = 0;
  // The recorder made most recently by the factory; it exists only once dictation has been started
  // by a press.
  BetikliDikte* _dikte = nullptr;

  // durum and kisayol are declared after the objects they point to, so they are destroyed before
  // them.
  struct Oturum {
    std::unique_ptr<Ayarlar> ayarlar;
    SahteZaman zaman;
    std::unique_ptr<SohbetEkraniDurumu> durum;
    DikteKisayolu kisayol;
  };

  // genel is null for the direct-call tests; portalIle passes a GenelKisayol that is already
  // running.
  std::unique_ptr<Oturum> _oturum(GenelKisayol* genel = nullptr) {
    auto o = std::make_unique<Oturum>();
    o->ayarlar =
        bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                             std::make_unique<QSettings>(_dizin.filePath(QString::number(++_sira)),
                                                         QSettings::IniFormat)));
    bitir(o->ayarlar->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    bitir(o->ayarlar->yazimDuzeltmeYaz(false));
    auto* sunucu = new BetikliSunucu;
    o->durum = std::make_unique<SohbetEkraniDurumu>(
        o->ayarlar.get(), sunucu,
        SohbetBaglami{.zaman = &o->zaman, .dikteUretici = [this](bool w, SesModeli m) {
                        _dikte = new BetikliDikte(w, m);
                        _dikte->metin = QStringLiteral("merhaba dünya");
                        return _dikte;
                      }});
    o->kisayol.kur(o->durum.get(), genel);
    o->durum->basla();
    sunucu->karsila();
    // Lets queued work from basla and karsila run before the session is handed out.
    QCoreApplication::processEvents();
    return o;
  }

 private slots:
  // Presses and releases (ms on the portal's clock) and the recorder's stage after each:
  // a hold records while held, a tap toggles.
  void basVeBirak_data() {
    QTest::addColumn<QList<int>>("olaylar");  // >0: pressed at; <0: released at -t
    QTest::addColumn<QList<Asama>>("asamalar");
    QTest::addColumn<int>("bitirme");
    const auto D = Asama::Dinliyor, B = Asama::Bos;
    // 1000 to 1500 is a hold: listening ends on release, and the recorder is finished once.
    QTest::newRow("basılı tut") << QList<int>{1000, -1500} << QList<Asama>{D, B} << 1;
    // A 100 ms tap leaves listening on. The next press at 3000 stops it and finishes, and the
    // release at 3050 changes nothing.
    QTest::newRow("dokun, dokun") << QList<int>{1000, -1100, 3000, -3050}
                                  << QList<Asama>{D, D, B, B} << 1;
    // A 300 ms press still counts as a hold, while 299 ms in the next row counts as a tap and
    // leaves listening on.
    QTest::newRow("sınırda") << QList<int>{1000, -1300} << QList<Asama>{D, B} << 1;
    QTest::newRow("sınırın altında") << QList<int>{1000, -1299} << QList<Asama>{D, D} << 0;
    // A release stamped before its press is handled like a tap: listening stays on and nothing is
    // finished.
    QTest::newRow("geri giden saat") << QList<int>{1000, -900} << QList<Asama>{D, D} << 0;
  }
  void basVeBirak() {
    QFETCH(QList<int>, olaylar);
    QFETCH(QList<Asama>, asamalar);
    auto o = _oturum();
    for (qsizetype i = 0; i < olaylar.size(); ++i) {
      if (olaylar[i] > 0)
        o->kisayol.basildi(quint64(olaylar[i]));
      else
        o->kisayol.birakildi(quint64(-olaylar[i]));
      // Stage changes can arrive later, hence the retrying comparison.
      QTRY_COMPARE(o->durum->dikte()->asama(), asamalar[i]);
    }
    QTEST(_dikte->bitirmeSayisi, "bitirme");
    if (_dikte->bitirmeSayisi)
      QTRY_COMPARE(o->durum->girdi()->metin(), QStringLiteral("merhaba dünya"));
  }

  // Released while the microphone was still opening: finishes as soon as it listens.
  void hazirlanirkenBirakilir() {
    auto o = _oturum();
    // elleAc keeps the recorder in Hazirlaniyor until ac is called. The release at 2000 is
    // therefore held back and applied once listening starts.
    _dikte->elleAc = true;
    o->kisayol.basildi(1000);
    QTRY_COMPARE(o->durum->dikte()->asama(), Asama::Hazirlaniyor);
    o->kisayol.birakildi(2000);
    QCoreApplication::processEvents();
    QCOMPARE(_dikte->bitirmeSayisi, 0);
    _dikte->ac();
    QTRY_COMPARE(_dikte->bitirmeSayisi, 1);
    QTRY_COMPARE(o->durum->girdi()->metin(), QStringLiteral("merhaba dünya"));
  }

  // Through the stand-in portal: Activated and Deactivated drive listening and finishing, and
  // the window comes to the front.
  void portalIle() {
    PortalYerine p;
    QVERIFY(p.baslat());
    GenelKisayol genel;
    genel.baslat();
    QTRY_COMPARE(genel.durum(), GenelKisayol::Durum::Hazir);
    auto o = _oturum(&genel);
    QWindow pencere;
    pencere.resize(100, 100);
    o->kisayol.pencereKur(&pencere);

    // Activated and Deactivated at 5000 and 5100 make a 100 ms tap, so listening stays on. The
    // press at 6000 toggles it off and finishes, and the release at 6020 does nothing.
    p.komut(QStringLiteral("etkin dikte 5000"));
    QTRY_COMPARE(o->durum->dikte()->asama(), Asama::Dinliyor);
    QTRY_VERIFY(pencere.isActive());
    p.komut(QStringLiteral("pasif dikte 5100"));
    p.komut(QStringLiteral("etkin dikte 6000"));
    QTRY_COMPARE(_dikte->bitirmeSayisi, 1);
    p.komut(QStringLiteral("pasif dikte 6020"));
    QTRY_COMPARE(o->durum->girdi()->metin(), QStringLiteral("merhaba dünya"));

    // Held from 9000 to 9800, 800 ms, this is a hold, so the release brings the finish count to 2.
    p.komut(QStringLiteral("etkin dikte 9000"));
    QTRY_COMPARE(o->durum->dikte()->asama(), Asama::Dinliyor);
    p.komut(QStringLiteral("pasif dikte 9800"));
    QTRY_COMPARE(_dikte->bitirmeSayisi, 2);
  }
};

QTEST_MAIN(DikteKisayoluTesti)
#include "tst_dikte_kisayolu.moc"
