/*
 * A Qt Test suite for the intro screen. Each test builds a fresh QML window around a
 * TanitimEkrani, finds its parts by objectName and drives them with clicks, keys and drags. It
 * then checks the page shown by the state object, the button labels, enabled states and opacity,
 * the pixels actually drawn, and how often the `bitince` callback ran. The last test loads the
 * main screen twice over the same settings file, so a skip made in the first run must send the
 * second run straight to the chat screen.
 */
#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/qml_pencere.h>
#include <main.h>
#include <tanitim_ekrani.h>

#include <QTemporaryDir>
#include <QTest>

class TanitimEkraniTesti : public QObject {
  Q_OBJECT

  std::unique_ptr<QmlPencere> _ac() {
    // `bitince` bumps the `bitenler` property, so the tests can count how many times the screen
    // reported it was finished.
    auto p = std::make_unique<QmlPencere>(
        QStringLiteral("TanitimEkrani { id: t; objectName: 'ekran'; anchors.fill: parent;"
                       " property int bitenler: 0; bitince: function() { t.bitenler++ } }"));
    return p;
  }
  // The state object is found by its objectName; its `gosterilen` is the index of the page shown,
  // 0 to 3.
  static TanitimEkraniDurumu* durum(QmlPencere& p) {
    return p.bul<TanitimEkraniDurumu>(QStringLiteral("tanitimDurumu"));
  }
  static int bitenler(QmlPencere& p) {
    return p.bul(QStringLiteral("ekran"))->property("bitenler").toInt();
  }

 private slots:
  // On pages 0 to 2 the label is "İleri" and skip is enabled and opaque. On page 3 the label is
  // "Başla" and skip is disabled and faded to opacity 0.
  void dugmelerSayfayaGore() {
    auto p = _ac();
    QVERIFY(p->acildi());
    auto* ileri = p->bul(QStringLiteral("tanitim-ileri"));
    auto* atla = p->bul(QStringLiteral("tanitim-atla"));
    QVERIFY(ileri && atla);
    for (int sayfa = 0; sayfa < 4; ++sayfa) {
      QTRY_COMPARE(durum(*p)->gosterilen(), sayfa);
      const bool son = sayfa == 3;
      QCOMPARE(ileri->property("text").toString(),
               son ? QStringLiteral("Başla") : QStringLiteral("İleri"));
      QCOMPARE(atla->isEnabled(), !son);
      QTRY_COMPARE(atla->opacity(), son ? 0.0 : 1.0);
      QTest::qWait(300);  // the page animation, for the picture
      {
        // The button's label is drawn, and of the page dots only this page's is marked.
        const QImage resim = p->resim(QStringLiteral("tanitim-%1").arg(sayfa));
        QVERIFY(
            QmlPencere::metinCizili(resim, ileri->property("contentItem").value<QQuickItem*>()));
        // These children include the Repeater, which has no coloured child and is skipped below.
        const auto isaretler = p->bul(QStringLiteral("tanitimIsaretleri"))->childItems();
        QList<QColor> renkler;
        for (QQuickItem* isaret : isaretler) {
          // The drawn mark is the child with a colour (beside it: its click area).
          QQuickItem* nokta = nullptr;
          for (QQuickItem* c : isaret->childItems())
            if (c->property("color").isValid()) nokta = c;
          if (!nokta) continue;  // the Repeater itself
          const QColor cizilen =
              QmlPencere::renk(resim, nokta, QPointF(nokta->width() / 2, nokta->height() / 2));
          // The centre pixel must match the item's colour property, which shows the mark is really
          // drawn and not hidden.
          QCOMPARE(cizilen, nokta->property("color").value<QColor>());
          renkler << cizilen;
        }
        // There must be four marks, and the current page's colour must differ from every other; on
        // page 2, for example, it is compared with marks 0, 1 and 3.
        QCOMPARE(renkler.size(), 4);
        for (int i = 0; i < renkler.size(); ++i)
          if (i != sayfa) QVERIFY(renkler[i] != renkler[sayfa]);
      }
      // İleri is clicked only before the last page, so the loop ends on page 3.
      if (!son) p->tikla(ileri);
    }
    p->tikla(atla);  // invisible and inactive on the last page
    // The count stays 0, which shows the click on the hidden skip button did nothing.
    QCOMPARE(bitenler(*p), 0);
    p->tikla(ileri);
    QCOMPARE(bitenler(*p), 1);
  }

  // Enter presses "İleri"/"Başla"; a page mark shows its page.
  void klavyeVeSayfaIsaretleri() {
    auto p = _ac();
    QVERIFY(p->acildi());
    auto* d = durum(*p);
    QTest::keyClick(p->pencere(), Qt::Key_Return);
    QTRY_COMPARE(d->gosterilen(), 1);
    QTest::keyClick(p->pencere(), Qt::Key_Enter);
    QTRY_COMPARE(d->gosterilen(), 2);
    // `hepsi` returns every item with that name; exactly one mark for page 0 and one for page 3
    // are expected.
    const auto isaretler =
        p->hepsi(QStringLiteral("tanitimIsareti0")) + p->hepsi(QStringLiteral("tanitimIsareti3"));
    QCOMPARE(isaretler.size(), 2);
    p->tikla(isaretler[0]);
    QTRY_COMPARE(d->gosterilen(), 0);
    p->tikla(isaretler[1]);
    QTRY_COMPARE(d->gosterilen(), 3);
    // The page view's currentIndex must follow the state too, not only `gosterilen`.
    QTRY_COMPARE(p->bul(QStringLiteral("tanitimSayfalari"))->property("currentIndex").toInt(), 3);
    QCOMPARE(bitenler(*p), 0);
    QTest::keyClick(p->pencere(), Qt::Key_Return);  // "Başla"
    QCOMPARE(bitenler(*p), 1);
  }

  // The arrow keys turn the pages, also while a button has the focus; Tab reaches "İleri",
  // which then shows its focus ring.
  void okTuslari_data() {
    QTest::addColumn<QList<int>>("tuslar");
    QTest::addColumn<int>("sayfa");
    QTest::newRow("sağ") << QList<int>{Qt::Key_Right} << 1;
    QTest::newRow("sağ, sağ, sol") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << 1;
    // The arrows clamp: left on the first page stays on 0, and four rights from page 0 stop at 3.
    QTest::newRow("ilkte sol") << QList<int>{Qt::Key_Left} << 0;
    QTest::newRow("sonda sağ")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << 3;
    // Tab first moves focus onto a button; the arrow must still turn the page.
    QTest::newRow("düğmedeyken sağ") << QList<int>{Qt::Key_Tab, Qt::Key_Right} << 1;
  }
  void okTuslari() {
    QFETCH(QList<int>, tuslar);
    QFETCH(int, sayfa);
    auto p = _ac();
    QVERIFY(p->acildi());
    for (int tus : tuslar) QTest::keyClick(p->pencere(), Qt::Key(tus));
    QTRY_COMPARE(durum(*p)->gosterilen(), sayfa);
    // No arrow sequence calls `bitince`, even one that lands on the last page.
    QCOMPARE(bitenler(*p), 0);
  }
  void ileriOdakHalkasi() {
    auto p = _ac();
    QVERIFY(p->acildi());
    auto* ileri = p->bul(QStringLiteral("tanitim-ileri"));
    QVERIFY(ileri);
    // Up to three Tab presses, stopping as soon as İleri has focus, so the test does not depend on
    // where İleri sits in the focus chain.
    for (int i = 0; i < 3 && !ileri->hasActiveFocus(); ++i)
      QTest::keyClick(p->pencere(), Qt::Key_Tab);
    QTRY_VERIFY(ileri->hasActiveFocus());
    auto* halka = ileri->findChild<QQuickItem*>(QStringLiteral("odakHalkasi"));
    QVERIFY(halka && halka->isVisible());
  }

  // The logo is 96 × 96 with corners rounded at radius 22: an opaque picture in its place
  // leaves the corner to the background and fills the rest.
  void logoKoseleriYuvarlak() {
    QTemporaryDir dizin;
    QImage dolu(64, 64, QImage::Format_ARGB32);
    dolu.fill(Qt::red);
    const QString yol = dizin.filePath(QStringLiteral("dolu.png"));
    QVERIFY(dolu.save(yol));

    auto p = _ac();
    QVERIFY(p->acildi());
    auto logolar = p->hepsi(QStringLiteral("tanitimLogosu"));
    // Only the visible logo counts; exactly one must remain.
    logolar.removeIf([](QQuickItem* o) { return !o->isVisible(); });
    QCOMPARE(logolar.size(), 1);
    QQuickItem* logo = logolar[0];
    QCOMPARE(logo->size(), QSizeF(96, 96));
    QCOMPARE(logo->property("yaricap").toReal(), 22.0);
    logo->setProperty("kaynak", QUrl::fromLocalFile(yol));
    // A short wait so the new picture is loaded and painted before the window is grabbed.
    QTest::qWait(50);
    const QImage r = p->pencere()->grabWindow();
    const QPoint o = logo->mapToScene(QPointF(0, 0)).toPoint();
    // The background is sampled 6 pixels above the logo's top edge, at its horizontal middle.
    const QColor zemin = r.pixelColor(o + QPoint(48, -6));
    // (1,1) lies about 29.7 px from the arc centre (22,22), beyond radius 22, so it shows
    // background.
    QCOMPARE(r.pixelColor(o + QPoint(1, 1)), zemin);            // cut corner
    QCOMPARE(r.pixelColor(o + QPoint(94, 94)), zemin);          // cut corner
    // (8,8) lies about 19.8 px from (22,22), within the radius, so it shows red.
    QCOMPARE(r.pixelColor(o + QPoint(8, 8)), QColor(Qt::red));  // inside the arc
    // (1,48) is on the straight left side between the two corners, so it is filled.
    QCOMPARE(r.pixelColor(o + QPoint(1, 48)), QColor(Qt::red));
    QCOMPARE(r.pixelColor(o + QPoint(48, 48)), QColor(Qt::red));
  }

  // Skip on the first page finishes at once and leaves the page at 0.
  void atlaIlkSayfadaHemenBitirir() {
    auto p = _ac();
    QVERIFY(p->acildi());
    p->tikla(p->bul(QStringLiteral("tanitim-atla")));
    QCOMPARE(bitenler(*p), 1);
    QCOMPARE(durum(*p)->gosterilen(), 0);
  }

  void sondanGeriKaydirmak() {
    auto p = _ac();
    QVERIFY(p->acildi());
    auto* d = durum(*p);
    // Three swipes to the left reach the last page, one to the right comes back.
    for (int beklenen = 1; beklenen <= 3; ++beklenen) {
      // Each drag must move exactly one page; QTRY waits out the page animation.
      p->surukle(400, 60, 380);
      QTRY_COMPARE(d->gosterilen(), beklenen);
    }
    QTRY_VERIFY(!p->bul(QStringLiteral("tanitim-atla"))->isEnabled());
    // A drag the other way from the last page returns to page 2, where the label is İleri again
    // and skip is enabled and visible once more.
    p->surukle(60, 400, 380);
    QTRY_COMPARE(d->gosterilen(), 2);
    QCOMPARE(p->bul(QStringLiteral("tanitim-ileri"))->property("text").toString(),
             QStringLiteral("İleri"));
    auto* atla = p->bul(QStringLiteral("tanitim-atla"));
    QVERIFY(atla->isEnabled());
    QTRY_COMPARE(atla->opacity(), 1.0);
    QCOMPARE(bitenler(*p), 0);
  }

  // `ac` loads settings from the same ini file and the same shared in-memory secret store each
  // time, so the second load sees what the first saved.
  void bitirdiktenSonraYenidenBaslatmaSohbeteGider() {
    QTemporaryDir dizin;
    const QString dosya = dizin.filePath(QStringLiteral("tercihler.ini"));
    auto gizli = std::make_shared<BellekGizliDepo>();
    auto ac = [&] {
      auto a =
          bitir(Ayarlar::yukle(gizli, std::make_unique<QSettings>(dosya, QSettings::IniFormat)));
      bitir(a->sunucuAdresiYaz(QString()));  // keeps the chat screen off the network
      return a;
    };
    auto ayarlar = ac();
    NirvelAsistanUygulamasi uygulama(ayarlar.get());
    {
      QmlPencere p(QStringLiteral("AnaEkran { anchors.fill: parent; uygulama: girdi }"), &uygulama);
      QVERIFY(p.acildi());
      QVERIFY(p.bul(QStringLiteral("tanitim-atla")));
      // Before the skip there is no chat screen; after it, the chat screen appears.
      QVERIFY(!p.bul(QStringLiteral("sohbetEkrani")));
      p.tikla(p.bul(QStringLiteral("tanitim-atla")));
      QTRY_VERIFY(p.bul(QStringLiteral("sohbetEkrani")));
    }
    // The first window is already gone at the end of the block, and the settings are released
    // before they are reloaded from the file.
    ayarlar.reset();
    auto yeniden = ac();
    NirvelAsistanUygulamasi ikinci(yeniden.get());
    QmlPencere p(QStringLiteral("AnaEkran { anchors.fill: parent; uygulama: girdi }"), &ikinci);
    QVERIFY(p.acildi());
    // After a restart the chat screen shows at once and the intro is not built.
    QVERIFY(p.bul(QStringLiteral("sohbetEkrani")));
    QVERIFY(!p.bul(QStringLiteral("tanitim-atla")));
  }
};

QTEST_MAIN(TanitimEkraniTesti)
#include "tst_tanitim_ekrani.moc"
