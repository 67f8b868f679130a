// A chat window that is connected and idle draws no frame: nothing animates, blinks or ticks
// while nothing changes. Against the development server on loopback.
#include <destek/gelistirme_sohbeti.h>
#include <main.h>

#include <QTest>

class BostaCizimTesti : public QObject {
  Q_OBJECT

  GelistirmeSohbeti _sohbet;

  // The window settles, then draws nothing for a while.
  void bostaCizmez() {
    QVERIFY(_sohbet.durulsun(500, 5000));
    QCOMPARE(_sohbet.kareler(400), 0);
  }

 private slots:
  void initTestCase() {
    yaziImleciniDurdur();  // as the app does at start
    QVERIFY(_sohbet.ac());
  }

  // Idle in each state the window is left in most: empty, after an answer, with a draft in the
  // box, and after the mouse passed over the send button.
  void bosta_data() {
    QTest::addColumn<QString>("adim");
    QTest::newRow("bağlı, boş") << "";
    QTest::newRow("cevaptan sonra") << "gonder";
    QTest::newRow("kutuda taslak") << "taslak";
    QTest::newRow("fare düğmede") << "fare";
  }
  void bosta() {
    QFETCH(QString, adim);
    auto* d = _sohbet.durum();
    QQuickWindow* w = _sohbet.pencere->pencere();
    if (adim == "gonder") {
      d->girdi()->kutuDegistir(QStringLiteral("Raporları taşı"));
      d->_gonder();
      QTRY_VERIFY_WITH_TIMEOUT(!d->konusma()->calisiyor(), 5000);
    } else if (adim == "taslak") {
      tuslariYaz(w, QStringLiteral("yarım bir istek"));
    } else if (adim == "fare") {
      auto* dugme = _sohbet.pencere->bul(QStringLiteral("gonderDugmesi"));
      QTest::mouseMove(w, dugme->mapToScene({dugme->width() / 2, dugme->height() / 2}).toPoint());
      QTest::mouseMove(w, QPoint(w->width() / 2, w->height() / 3));
    }
    bostaCizmez();
  }
};

QTEST_MAIN(BostaCizimTesti)
#include "tst_bosta_cizim.moc"
