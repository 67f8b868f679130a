#include <ayarlar.h>
#include <cekirdek/kisayollar.h>
#include <cekirdek/sayfalar.h>
#include <destek/baglanti_izcisi.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/karsitlik.h>
#include <destek/klavye.h>
#include <destek/sohbet_gorunumu.h>

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QWheelEvent>

namespace {

QTextDocument* belgesi(QQuickItem* metin) {
  auto* b = metin->property("textDocument").value<QQuickTextDocument*>();
  return b ? b->textDocument() : nullptr;
}

// The fragments of a document, in order.
QList<QTextFragment> parcalar(QTextDocument* belge) {
  QList<QTextFragment> l;
  for (QTextBlock b = belge->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) l << it.fragment();
  return l;
}

// The role of the bubble an item sits in.
std::optional<Mesaj::Gonderen> rolu(QQuickItem* oge) {
  for (; oge; oge = oge->parentItem())
    if (oge->objectName() == QLatin1String("balon"))
      return oge->property("rol").value<Mesaj::Gonderen>();
  return std::nullopt;
}

}  // namespace

class SohbetPenceresiTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  int _sira = 0;

  using Gorunum = SohbetGorunumu;

  // The chat screen as the app builds it, on a scripted link, in an active window; in the
  // window's page stack when `yiginda`.
  Gorunum _gorunum(QSize boyut = {480, 760}, bool yiginda = false) {
    auto ayarlar =
        bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                             std::make_unique<QSettings>(_dizin.filePath(QString::number(++_sira)),
                                                         QSettings::IniFormat)));
    bitir(ayarlar->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    Gorunum g(std::move(ayarlar), boyut,
              yiginda ? QStringLiteral("SayfaYigini { anchors.fill: parent; "
                                       "initialItem: SohbetEkrani { ayarlar: girdi } }")
                      : QString::fromUtf8(SohbetGorunumu::kEkran));
    if (g.pencere->acildi()) {
      g.w()->requestActivate();
      (void)QTest::qWaitForWindowActive(g.w());
    }
    return g;
  }

  // The visible text items of the bubbles of one role, top to bottom.
  static QList<QQuickItem*> metinler(const Gorunum& g, Mesaj::Gonderen rol) {
    QList<QQuickItem*> l;
    for (auto* m : g.pencere->hepsi(QStringLiteral("balonMetni")))
      if (m->isVisible() && rolu(m) == rol) l << m;
    std::sort(l.begin(), l.end(), [](QQuickItem* a, QQuickItem* b) {
      return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return l;
  }

  static QPoint orta(QQuickItem* oge) {
    return oge->mapToScene(QPointF(oge->width() / 2, oge->height() / 2)).toPoint();
  }

  // The bubble of row `satir` is wholly inside the list.
  static bool satirGorunuyor(const Gorunum& g, int satir) {
    auto* liste = g.bul("mesajListesi");
    for (auto* b : g.pencere->hepsi(QStringLiteral("balon")))
      if (b->isVisible() && b->parentItem()->property("index").toInt() == satir) {
        const QRectF yer = b->mapRectToItem(liste, QRectF(0, 0, b->width(), b->height()));
        return yer.top() >= 0 && yer.bottom() <= liste->height();
      }
    return false;
  }
  // The list's end as the reader sees it: the last row's bubble is wholly inside the list.
  static bool sonGorunuyor(const Gorunum& g) {
    return satirGorunuyor(g, g.bul("mesajListesi")->property("count").toInt() - 1);
  }

  // Waits until the list's own scrolling has ended (its position holds for a moment).
  static void durulsun(QQuickItem* liste) {
    qreal once = qQNaN();
    QElapsedTimer sabit;
    (void)QTest::qWaitFor(
        [&] {
          const qreal simdi = liste->property("contentY").toReal();
          if (std::exchange(once, simdi) != simdi) sabit.start();
          return sabit.elapsed() >= 100;
        },
        3000);
  }

  // A few notches of the mouse wheel over `oge`, away from the reader (up) when positive.
  // More notes than the window shows.
  static void listeyiDoldur(const Gorunum& g) {
    for (int i = 0; i < 30; ++i)
      g.durum()->konusma()->_sistemeYaz(
          QStringLiteral("Not %1: listeyi dolduracak kadar uzun bir satır").arg(i));
  }
  // The reader scrolls up with the wheel until the way back to the end shows.
  static void yukariKaydir(const Gorunum& g) {
    auto* liste = g.bul("mesajListesi");
    durulsun(liste);
    tekerlek(g, liste, 4);
    QTRY_VERIFY(g.bul("sonaKaydirDugmesi")->isVisible());
    QTRY_VERIFY(!liste->property("moving").toBool());
  }

  static void tekerlek(const Gorunum& g, QQuickItem* oge, int centik) {
    const QPoint yer = orta(oge);
    for (int i = 0; i < std::abs(centik); ++i) {
      QWheelEvent e(yer, g.w()->mapToGlobal(yer), QPoint(), QPoint(0, centik > 0 ? 120 : -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QGuiApplication::sendEvent(g.w(), &e);
      QTest::qWait(20);
    }
  }

  static QString yazisi(QQuickItem* dugme) {
    return dugme->property("contentItem").value<QQuickItem*>()->property("text").toString();
  }

  // The find bar's marks on the built bubbles' texts: all of them, and the current ones.
  static QPair<int, int> isaretler(const Gorunum& g) {
    const AsistanTemasi* tema = g.pencere->tema();
    int hepsi = 0, guncel = 0;
    for (auto* m : g.pencere->hepsi(QStringLiteral("balonMetni")))
      for (QTextBlock b = belgesi(m)->begin(); b.isValid(); b = b.next())
        for (const auto& f : b.layout()->formats()) {
          const QColor z = f.format.background().color();
          hepsi += z == tema->bulunanZemini || z == tema->guncelBulunanZemini;
          guncel += z == tema->guncelBulunanZemini;
        }
    return {hepsi, guncel};
  }

  static QString erisimAdi(QQuickItem* oge) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(oge);
    return a ? a->text(QAccessible::Name) : QString();
  }

 private slots:

  // An answer's Markdown as the reader sees it: bold is bold, raw HTML is text, an image is a
  // "[görsel]" link and never loaded, and only web links stay links, their address on hover.
  // The user's and the system's texts stay exactly as written.
  void markdown() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    const QString yildizli = QStringLiteral("**yıldız** <i>x</i>");
    g.durum()->konusma()->_sistemeYaz(yildizli);
    g.cevapla(
        yildizli,
        QStringLiteral("Bu **kalın** yazı, <b>ham</b> ve <a href=\"javascript:alert(1)\">tık</a> "
                       "<img src=\"http://127.0.0.1:9/iz.png\">\n\n"
                       "![logo](http://127.0.0.1:9/logo.png) [site](http://127.0.0.1:9/sayfa)"));

    QTRY_COMPARE(metinler(g, Mesaj::Gonderen::Asistan).size(), 1);
    auto* cevap = metinler(g, Mesaj::Gonderen::Asistan).first();
    QTextDocument* belge = belgesi(cevap);
    QVERIFY(belge);
    const QString duz = belge->toPlainText();
    QVERIFY2(duz.contains(QStringLiteral("<b>ham</b>")), qPrintable(duz));
    QVERIFY(duz.contains(QStringLiteral("<a href=\"javascript:alert(1)\">tık</a>")));
    QVERIFY(duz.contains(QStringLiteral("[görsel] site")));
    QVERIFY(!duz.contains(QStringLiteral("**")));
    QStringList kalin, baglantilar;
    for (const auto& f : parcalar(belge)) {
      QVERIFY(!f.charFormat().isImageFormat());
      if (f.charFormat().fontWeight() >= QFont::Bold) kalin << f.text();
      if (f.charFormat().isAnchor()) baglantilar << f.charFormat().anchorHref();
    }
    QCOMPARE(kalin, QStringList{QStringLiteral("kalın")});
    QCOMPARE(baglantilar, (QStringList{QStringLiteral("http://127.0.0.1:9/logo.png"),
                                       QStringLiteral("http://127.0.0.1:9/sayfa")}));

    // Under the pointer: the raw tag's text leads nowhere, the web link shows where it goes.
    auto yerinde = [&](const QString& parca) {
      QRectF yer;
      QMetaObject::invokeMethod(cevap, "positionToRectangle", Q_RETURN_ARG(QRectF, yer),
                                Q_ARG(int, int(duz.indexOf(parca)) + 1));
      return yer.center();
    };
    auto baglanti = [&](const QString& parca) {
      QString adres;
      const QPointF yer = yerinde(parca);
      QMetaObject::invokeMethod(cevap, "linkAt", Q_RETURN_ARG(QString, adres),
                                Q_ARG(qreal, yer.x()), Q_ARG(qreal, yer.y()));
      return adres;
    };
    QCOMPARE(baglanti(QStringLiteral("tık")), QString());
    QCOMPARE(baglanti(QStringLiteral("site")), QStringLiteral("http://127.0.0.1:9/sayfa"));
    const QPoint uzeri = cevap->mapToScene(yerinde(QStringLiteral("site"))).toPoint();
    QTest::mouseMove(g.w(), uzeri - QPoint(3, 0));
    QTest::mouseMove(g.w(), uzeri);
    QTRY_COMPARE(cevap->property("hoveredLink").toString(),
                 QStringLiteral("http://127.0.0.1:9/sayfa"));
    QTRY_VERIFY(g.ipucuAcik(QStringLiteral("http://127.0.0.1:9/sayfa")));

    for (auto rol : {Mesaj::Gonderen::Kullanici, Mesaj::Gonderen::Sistem}) {
      const auto l = metinler(g, rol);
      QCOMPARE(l.size(), 1);
      QCOMPARE(belgesi(l.first())->toPlainText(), yildizli);
      for (const auto& f : parcalar(belgesi(l.first()))) {
        QVERIFY(f.charFormat().fontWeight() < QFont::Bold);
        QVERIFY(!f.charFormat().isAnchor());
      }
    }
  }
  // Rendering an answer never makes the app fetch anything: images in Markdown and in raw HTML,
  // links and a table, all pointing at a loopback server that counts connections.
  void hicbirSeyGetirilmez() {
    BaglantiIzcisi izci;
    QVERIFY(izci.dinliyor());
    const QString kok = izci.adres();
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    g.cevapla(QStringLiteral("Resimler"),
              QStringLiteral("![iz](%1iz.png) <img src=\"%1img.png\">\n\n"
                             "[site](%1sayfa) ![](%1ikinci.gif \"başlık\")\n\n"
                             "| a | b |\n|---|---|\n| ![h](%1hucre.png) | x |\n")
                  .arg(kok));
    QTRY_COMPARE(metinler(g, Mesaj::Gonderen::Asistan).size(), 1);
    QTest::qWait(300);  // a fetch, if any, would have connected by now
    QCOMPARE(izci.baglanti, 0);
  }

  // Ctrl+C copies a selection; an answer's button puts the rendered answer on the clipboard as
  // HTML and as readable text, and says so for a moment; a code block's button copies only the
  // code, and the user's own button the request as typed, both as plain text.
  void pano() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    const QString cevap =
        QStringLiteral("Şunu **çalıştırın**:\n\n```sh\nls -la\necho tamam\n```\n\nSonra bakın.");
    g.cevapla(QStringLiteral("Seçilecek metin burada"), cevap);
    QTRY_VERIFY(sonGorunuyor(g));
    auto* pano = QGuiApplication::clipboard();

    auto* soru = metinler(g, Mesaj::Gonderen::Kullanici).value(0);
    QVERIFY(soru);
    pano->clear();
    const QPoint sol = soru->mapToScene(QPointF(1, soru->height() / 2)).toPoint();
    g.pencere->surukle(sol.x(), sol.x() + int(soru->width()) - 2, sol.y());
    const QString secili = soru->property("selectedText").toString();
    QVERIFY(secili.size() >= 10);
    QVERIFY(QStringLiteral("Seçilecek metin burada").contains(secili));
    QTest::keyClick(g.w(), Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(pano->text(), secili);

    auto bicimler = [&] { return pano->mimeData() ? pano->mimeData()->formats() : QStringList(); };
    auto* mesajKopya = g.gorunen(QStringLiteral("mesajKopyala"));
    QVERIFY(mesajKopya);
    QCOMPARE(yazisi(mesajKopya), QStringLiteral("Kopyala"));
    g.pencere->tikla(mesajKopya);
    QTRY_VERIFY(bicimler().contains(QStringLiteral("text/html")));
    QVERIFY(bicimler().contains(QStringLiteral("text/plain")));
    QCOMPARE(pano->text(),
             QStringLiteral("Şunu çalıştırın:\n\nls -la\necho tamam\n\nSonra bakın."));
    const QString html = pano->mimeData()->html();
    QVERIFY2(html.contains(QStringLiteral("<b>çalıştırın</b>")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("<pre>ls -la\necho tamam</pre>")), qPrintable(html));
    QCOMPARE(yazisi(mesajKopya), QStringLiteral("Kopyalandı ✓"));
    QTRY_COMPARE(yazisi(mesajKopya), QStringLiteral("Kopyala"));

    const QList<QPair<QString, QString>> duzKopyalar{
        {QStringLiteral("koduKopyala"), QStringLiteral("ls -la\necho tamam")},
        {QStringLiteral("istekKopyala"), QStringLiteral("Seçilecek metin burada")}};
    for (const auto& [ad, beklenen] : duzKopyalar) {
      auto* dugme = g.gorunen(ad);
      QVERIFY2(dugme, qPrintable(ad));
      g.pencere->tikla(dugme);
      QTRY_COMPARE(pano->text(), beklenen);
      QVERIFY(!bicimler().contains(QStringLiteral("text/html")));
      QCOMPARE(yazisi(dugme), QStringLiteral("Kopyalandı ✓"));
    }

    // A selection in the answer: Ctrl+C writes the same two formats.
    auto* giris = metinler(g, Mesaj::Gonderen::Asistan).value(0);
    QVERIFY(giris);
    const QPoint bas = giris->mapToScene(QPointF(1, giris->height() / 2)).toPoint();
    g.pencere->surukle(bas.x(), bas.x() + int(giris->width()) - 2, bas.y());
    QVERIFY(giris->property("selectedText").toString().contains(QStringLiteral("çalıştırın")));
    QTest::keyClick(g.w(), Qt::Key_C, Qt::ControlModifier);
    QTRY_VERIFY(bicimler().contains(QStringLiteral("text/html")));
    QVERIFY2(pano->mimeData()->html().contains(QStringLiteral("<b>çalıştırın</b>")),
             qPrintable(pano->mimeData()->html()));
    QVERIFY(!pano->text().contains(QStringLiteral("**")));
  }

  // A reader who scrolled up keeps their place while the answer grows; the button back to the
  // end says that something new came, and takes them there.
  void yukaridaOkurken() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    listeyiDoldur(g);
    g.durum()->girdi()->kutuDegistir(QStringLiteral("Soru"));
    g.durum()->_gonder();
    auto* liste = g.bul("mesajListesi");
    auto* dugme = g.bul("sonaKaydirDugmesi");
    auto* isaret = g.bul("yeniIcerikIsareti");
    QTRY_VERIFY(sonGorunuyor(g));
    QVERIFY(!dugme->isVisible());
    yukariKaydir(g);
    QVERIFY(!isaret->isVisible());
    const qreal yer = liste->property("contentY").toReal();

    g.sunucu->parcaYolla(*g.durum()->konusma()->istekId(),
                         QStringLiteral("Yeni gelen\n\nbirkaç\n\nsatır"));
    QTRY_VERIFY(isaret->isVisible());
    QTest::qWait(100);  // a scroll would have started by now
    QCOMPARE(liste->property("contentY").toReal(), yer);
    QVERIFY(!sonGorunuyor(g));

    g.pencere->tikla(dugme);
    QTRY_VERIFY(sonGorunuyor(g));
    QVERIFY(!dugme->isVisible());
    QVERIFY(!isaret->isVisible());
    QCOMPARE(metinler(g, Mesaj::Gonderen::Asistan).last()->property("metin").toString(),
             QStringLiteral("Yeni gelen\n\nbirkaç\n\nsatır"));
  }

  // The user's own request always goes to the end, also when they had scrolled up.
  void gonderinceSonaGider() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    listeyiDoldur(g);
    QTRY_VERIFY(sonGorunuyor(g));
    yukariKaydir(g);
    QVERIFY(!sonGorunuyor(g));

    g.durum()->girdi()->kutuDegistir(QStringLiteral("Yeni soru"));
    g.durum()->_gonder();
    QTRY_VERIFY(sonGorunuyor(g));
    QVERIFY(!g.bul("sonaKaydirDugmesi")->isVisible());
  }

  // A list at its end stays there when the window gets smaller.
  void kuculenPencere() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    for (int i = 0; i < 20; ++i)
      g.durum()->konusma()->_sistemeYaz(
          QStringLiteral("Not %1: listeyi dolduracak kadar uzun bir satır").arg(i));
    QTRY_VERIFY(sonGorunuyor(g));
    const qreal onceki = g.bul("mesajListesi")->height();
    g.w()->resize(400, 560);
    QTRY_VERIFY(g.bul("mesajListesi")->height() < onceki - 150);
    QTRY_VERIFY(sonGorunuyor(g));
    QVERIFY(!g.bul("sonaKaydirDugmesi")->isVisible());
  }

  // The conversation and the input row stand in one centred column, no wider than a
  // comfortable line, however wide the window.
  void okumaSutunu_data() {
    QTest::addColumn<QSize>("boyut");
    QTest::newRow("geniş") << QSize(1400, 900);
    QTest::newRow("dar") << QSize(480, 760);
  }
  void okumaSutunu() {
    QFETCH(QSize, boyut);
    auto g = _gorunum(boyut);
    QVERIFY(g.pencere->acildi());
    QCOMPARE(g.w()->width(), boyut.width());
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    g.cevapla(QStringLiteral("Kısa soru"), QStringLiteral("Uzun bir cevap. ").repeated(30));
    QTRY_VERIFY(sonGorunuyor(g));
    const qreal okuma = g.bul("sohbetEkrani")->property("okumaGenisligi").toReal();
    QVERIFY(okuma >= 600 && okuma < 1000);
    const qreal sutun = std::min<qreal>(boyut.width(), okuma), orta = boyut.width() / 2.0;

    auto ayni = [&](QQuickItem* solda, QQuickItem* sagda, qreal pay) {
      const qreal sol = solda->mapToScene({0, 0}).x();
      const qreal sag = sagda->mapToScene({sagda->width(), 0}).x();
      return qAbs((sol + sag) / 2 - orta) <= 2 && sag - sol <= sutun && sag - sol >= sutun - pay;
    };
    auto* cevap = metinler(g, Mesaj::Gonderen::Asistan).value(0);
    auto* soru = metinler(g, Mesaj::Gonderen::Kullanici).value(0);
    QVERIFY(cevap && soru);
    QVERIFY(ayni(cevap, soru, 90));
    QVERIFY(ayni(g.bul("mikrofonYeri"), g.bul("gonderDugmesi"), 40));
    QVERIFY(g.bul("girisKutusu")->width() > sutun / 2);
  }

  // The input box has the keyboard when the screen appears and after "Yeni konuşma".
  void kutuOdakta() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    auto* kutu = g.bul("girisKutusu");
    QTRY_VERIFY(kutu->hasActiveFocus());
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    auto* yeni = g.bul("yeniKonusmaDugmesi");
    g.pencere->tikla(yeni);
    QCOMPARE(g.sunucu->sifirlananlar.size(), 1);
    QTRY_COMPARE(metinler(g, Mesaj::Gonderen::Sistem).size(), 1);
    QTRY_VERIFY(kutu->hasActiveFocus());
  }

  // Pressing the header's and the input row's buttons with the mouse leaves the keyboard in the
  // box, also across a page that opened on top and closed: typing goes on where it was.
  void dugmelerKutudanAlmaz() {
    auto g = _gorunum({480, 760}, true);
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    auto* kutu = g.bul("girisKutusu");
    QTRY_VERIFY(kutu->hasActiveFocus());

    for (char c : QByteArrayLiteral("soru")) QTest::keyClick(g.w(), c);
    g.pencere->tikla(g.bul("gonderDugmesi"));
    QTRY_VERIFY(g.durum()->konusma()->calisiyor());
    g.sunucu->bitir(*g.durum()->konusma()->istekId(), QStringLiteral("cevap"));
    QTRY_VERIFY(!g.durum()->konusma()->calisiyor());
    QTRY_VERIFY(g.gorunen(QStringLiteral("mesajKopyala")));
    g.pencere->tikla(g.gorunen(QStringLiteral("mesajKopyala")));
    QTest::keyClick(g.w(), 'a');
    QCOMPARE(g.durum()->girdi()->metin(), QStringLiteral("a"));

    g.pencere->tikla(g.bul("ayarlarDugmesi"));
    QTRY_VERIFY(g.pencere->bul(QStringLiteral("ayarlarEkrani")));
    QTRY_VERIFY(!g.bul("sohbetEkrani")->isVisible());
    QTest::keyClick(g.w(), Qt::Key_Escape);
    QTRY_VERIFY(g.bul("sohbetEkrani")->isVisible());
    QTRY_VERIFY(kutu->hasActiveFocus());
    QTest::keyClick(g.w(), 'b');
    QCOMPARE(g.durum()->girdi()->metin(), QStringLiteral("ab"));
  }

  // A request that failed keeps its "Tekrar gönder" across a visit to Settings, whatever way
  // the visit ends.
  void tekrarAyarlardanSonra_data() {
    QTest::addColumn<QString>("son");
    QTest::newRow("hata") << "hata";
    QTest::newRow("bağlantı koptu") << "kopma";
  }
  void tekrarAyarlardanSonra() {
    QFETCH(QString, son);
    auto g = _gorunum({480, 760}, true);
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    g.durum()->girdi()->kutuDegistir(QStringLiteral("Raporları taşı"));
    g.durum()->_gonder();
    QTRY_VERIFY(g.durum()->konusma()->calisiyor());
    if (son == "hata") {
      g.sunucu->hataYolla(QStringLiteral("Bakım var"));
    } else {
      g.sunucu->kopar();
      g.sunucu->karsila();
    }
    QTRY_VERIFY(!g.durum()->konusma()->calisiyor());
    QTRY_VERIFY(g.gorunen(QStringLiteral("tekrarGonder")));

    g.pencere->tikla(g.bul("ayarlarDugmesi"));
    QTRY_VERIFY(g.pencere->bul(QStringLiteral("ayarlarEkrani")));
    QTRY_VERIFY(!g.bul("sohbetEkrani")->isVisible());
    QTest::keyClick(g.w(), Qt::Key_Escape);
    QTRY_COMPARE(Sayfalar::ornek().derinlik(), 0);
    QTRY_VERIFY(!g.pencere->bul(QStringLiteral("ayarlarEkrani")));
    QTRY_VERIFY(g.gorunen(QStringLiteral("tekrarGonder")));
    auto* dugme = g.gorunen(QStringLiteral("tekrarGonder"));
    QTRY_VERIFY(dugme->isEnabled());
    QVERIFY(QmlPencere::metinCizili(g.pencere->resim(QStringLiteral("tekrar-ayarlar-") + son),
                                    dugme->property("contentItem").value<QQuickItem*>()));
  }

  // Every key the table says the views bind is bound once, with the table's own sequences,
  // and the shortcuts page lists every row of the table as the table words it.
  void kisayolTablosu() {
    auto g = _gorunum({480, 760}, true);
    QVERIFY(g.pencere->acildi());
    const QMetaEnum adlar = QMetaEnum::fromType<Kisayollar::Eylem>();
    for (const auto& k : Kisayollar::tablo()) {
      const QString ad = QStringLiteral("kisayol-") + QString::fromLatin1(adlar.valueToKey(int(k.eylem)));
      const auto bulunan = g.w()->findChildren<QObject*>(ad);
      QVERIFY2(bulunan.size() == (k.kisayol ? 1 : 0), qPrintable(ad));
      if (!k.kisayol) continue;
      QStringList tuslar;
      for (const auto& t : bulunan.first()->property("sequences").toList()) tuslar << t.toString();
      QCOMPARE(tuslar, k.tuslar);
    }
  }

  void kisayolSayfasi_data() {
    QTest::addColumn<QKeySequence>("tus");
    QTest::addColumn<bool>("ayarlardan");
    QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << false;
    QTest::newRow("Ctrl+?") << QKeySequence(Qt::CTRL | Qt::Key_Question) << false;
    QTest::newRow("F1, ayarlardan") << QKeySequence(Qt::Key_F1) << true;
  }
  void kisayolSayfasi() {
    QFETCH(QKeySequence, tus);
    QFETCH(bool, ayarlardan);
    auto g = _gorunum({480, 760}, true);
    QVERIFY(g.pencere->acildi());
    QTRY_VERIFY(g.bul("girisKutusu")->hasActiveFocus());
    const int once = ayarlardan ? 1 : 0;
    if (ayarlardan) {
      g.pencere->tikla(g.bul("ayarlarDugmesi"));
      QTRY_COMPARE(Sayfalar::ornek().derinlik(), 1);
    }
    QTest::keySequence(g.w(), tus);
    QTRY_COMPARE(Sayfalar::ornek().derinlik(), once + 1);
    QTRY_VERIFY(g.bul("kisayollarSayfasi"));
    auto* yigin = g.bul("kisayollarSayfasi")->parentItem();
    QTRY_VERIFY(!yigin->property("busy").toBool());
    // Once: the key again leaves the one page.
    QTest::keySequence(g.w(), tus);
    QCoreApplication::processEvents();
    QCOMPARE(Sayfalar::ornek().derinlik(), once + 1);

    const QVariantList satirlar = g.bul("kisayollarSayfasi")->property("satirlar").toList();
    QCOMPARE(satirlar.size(), Kisayollar::tablo().size());
    for (qsizetype i = 0; i < satirlar.size(); ++i) {
      const auto& k = Kisayollar::tablo()[i];
      const QVariantMap s = satirlar[i].toMap();
      QCOMPARE(s.value("ad").toString(), k.ad);
      for (const auto& t : k.tuslar) QVERIFY(s.value("tuslar").toString().contains(Kisayollar::okunur(t)));
    }
    // What the window shows is that list, in the table's words.
    auto* ilk = g.gorunen(QStringLiteral("kisayolAdi"));
    QVERIFY(ilk);
    QCOMPARE(ilk->property("text").toString(), Kisayollar::tablo().first().ad);
    QVERIFY(QmlPencere::metinCizili(g.pencere->resim(QStringLiteral("kisayollar")), ilk));

    QTest::keyClick(g.w(), Qt::Key_Escape);
    QTRY_COMPARE(Sayfalar::ornek().derinlik(), once);
    if (ayarlardan) Sayfalar::ornek().geri();
    QTRY_COMPARE(Sayfalar::ornek().derinlik(), 0);
  }

  // Keys as a Turkish keyboard's user reads them on the page.
  void okunurTuslar_data() {
    QTest::addColumn<QString>("tus");
    QTest::addColumn<QString>("okunan");
    QTest::newRow("Ctrl+Return") << "Ctrl+Return" << "Ctrl+Enter";
    QTest::newRow("Shift+Return") << "Shift+Return" << "Shift+Enter";
    QTest::newRow("Return") << "Return" << "Enter";
    QTest::newRow("Up") << "Up" << "Yukarı ok";
    QTest::newRow("Alt+Left") << "Alt+Left" << "Alt+Sol ok";
    QTest::newRow("Ctrl++") << "Ctrl++" << "Ctrl+artı";
    QTest::newRow("Ctrl+-") << "Ctrl+-" << "Ctrl+eksi";
    QTest::newRow("Ctrl+Alt+Space") << "Ctrl+Alt+Space" << "Ctrl+Alt+Boşluk";
    QTest::newRow("Menu") << "Menu" << "Menü";
    QTest::newRow("F3") << "F3" << "F3";
  }
  void okunurTuslar() {
    QFETCH(QString, tus);
    QTEST(Kisayollar::okunur(tus), "okunan");
  }

  // Tab and Shift+Tab leave the box; Ctrl+Tab writes a tab.
  // Every button of the screen works from the keyboard: Shift+Tab from the box reaches the
  // microphone, and Enter presses it as it presses the header's buttons (each opens a page).
  void klavyeIleBasilir_data() {
    QTest::addColumn<QString>("dugme");
    QTest::newRow("mikrofon") << "mikrofonDugmesi";
    QTest::newRow("ayarlar") << "ayarlarDugmesi";
  }
  void klavyeIleBasilir() {
    QFETCH(QString, dugme);
    auto g = _gorunum({480, 760}, true);
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    auto* kutu = g.bul("girisKutusu");
    QTRY_VERIFY(kutu->hasActiveFocus());
    auto* oge = g.bul(dugme.toUtf8().constData());
    if (dugme == "mikrofonDugmesi")
      QTest::keyClick(g.w(), Qt::Key_Backtab, Qt::ShiftModifier);
    else
      oge->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(oge->hasActiveFocus());
    QCOMPARE(Sayfalar::ornek().derinlik(), 0);
    QTest::keyClick(g.w(), Qt::Key_Return);
    QTRY_COMPARE(Sayfalar::ornek().derinlik(), 1);
    Sayfalar::ornek().geri();
    QTRY_COMPARE(Sayfalar::ornek().derinlik(), 0);
  }

  void sekme_data() {
    QTest::addColumn<int>("tus");
    QTest::addColumn<Qt::KeyboardModifiers>("degistirici");
    QTest::addColumn<bool>("kutuda");
    QTest::addColumn<QString>("metin");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << false << "a";
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << false << "a";
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << true << "a\t";
  }
  void sekme() {
    QFETCH(int, tus);
    QFETCH(Qt::KeyboardModifiers, degistirici);
    QFETCH(bool, kutuda);
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    auto* kutu = g.bul("girisKutusu");
    QTRY_VERIFY(kutu->hasActiveFocus());
    QTest::keyClick(g.w(), Qt::Key_A);
    QTest::keyClick(g.w(), Qt::Key(tus), degistirici);
    QCOMPARE(kutu->hasActiveFocus(), kutuda);
    QTEST(kutu->property("text").toString(), "metin");
    auto* odak = g.w()->activeFocusItem();
    QVERIFY(odak && odak->isVisible() && odak != g.w()->contentItem());
  }

  // The window's shortcuts: Esc stops a running answer, Ctrl+N starts a new conversation when
  // no answer runs, Ctrl+Q and Ctrl+W close the window.
  void kisayollar_data() {
    QTest::addColumn<QKeySequence>("tuslar");
    QTest::addColumn<bool>("cevapSuruyor");
    QTest::addColumn<int>("iptal");
    QTest::addColumn<int>("sifirlama");
    QTest::addColumn<bool>("acik");
    QTest::newRow("Esc cevap sürerken") << QKeySequence(Qt::Key_Escape) << true << 1 << 0 << true;
    QTest::newRow("Esc boşta") << QKeySequence(Qt::Key_Escape) << false << 0 << 0 << true;
    QTest::newRow("Ctrl+N boşta") << QKeySequence(QStringLiteral("Ctrl+N")) << false << 0 << 1
                                  << true;
    QTest::newRow("Ctrl+N cevap sürerken")
        << QKeySequence(QStringLiteral("Ctrl+N")) << true << 0 << 0 << true;
    QTest::newRow("Ctrl+Q") << QKeySequence(QStringLiteral("Ctrl+Q")) << false << 0 << 0 << false;
    QTest::newRow("Ctrl+W") << QKeySequence(QStringLiteral("Ctrl+W")) << true << 0 << 0 << false;
  }
  void kisayollar() {
    QFETCH(QKeySequence, tuslar);
    QFETCH(bool, cevapSuruyor);
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    if (cevapSuruyor) {
      g.durum()->girdi()->kutuDegistir(QStringLiteral("Soru"));
      g.durum()->_gonder();
    }
    QTRY_VERIFY(g.bul("girisKutusu")->hasActiveFocus());
    QTest::keySequence(g.w(), tuslar);
    QCoreApplication::processEvents();
    QTEST(int(g.sunucu->iptaller.size()), "iptal");
    QTEST(int(g.sunucu->sifirlananlar.size()), "sifirlama");
    QTEST(g.w()->isVisible(), "acik");
  }

  // Ctrl+H, also from the input box, and the header's clock button ask for the conversations
  // page with the history and the conversation on screen.
  void konusmalarKisayolu_data() {
    QTest::addColumn<bool>("dugme");
    QTest::addColumn<bool>("ayarlardan");
    QTest::newRow("Ctrl+H") << false << false;
    QTest::newRow("düğme") << true << false;
    QTest::newRow("Ctrl+H ayarlardan") << false << true;
  }
  void konusmalarKisayolu() {
    QFETCH(bool, dugme);
    QFETCH(bool, ayarlardan);
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    QTRY_VERIFY(g.bul("girisKutusu")->hasActiveFocus());
    // This view has no page stack: the pages asked for are closed here, the newest first.
    QSignalSpy acilanlar(&Sayfalar::ornek(), &Sayfalar::acilmasiIstendi);
    const auto kapat = qScopeGuard([&] {
      for (qsizetype i = acilanlar.size() - 1; i >= 0; --i)
        Sayfalar::ornek().kapandi(acilanlar[i][0].toInt());
    });
    if (ayarlardan) {
      g.durum()->ayarlariAc();
      QTRY_COMPARE(Sayfalar::ornek().derinlik(), 1);
      QTRY_VERIFY(g.durum()->ayarlarAcik());
    }
    QSignalSpy istek(&Sayfalar::ornek(), &Sayfalar::acilmasiIstendi);
    if (dugme)
      QTest::mouseClick(g.w(), Qt::LeftButton, {}, orta(g.bul("konusmalarDugmesi")));
    else
      QTest::keySequence(g.w(), QKeySequence(QStringLiteral("Ctrl+H")));
    QCOMPARE(istek.size(), 1);
    QCOMPARE(istek[0][1].toInt(), int(Sayfalar::Sayfa::Konusmalar));
    QCOMPARE(istek[0][2].toMap().value(QStringLiteral("haric")).toString(),
             g.durum()->ayarlar()->oturumId());
  }

  void gonderIpucu() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    g.durum()->girdi()->kutuDegistir(QStringLiteral("Merhaba"));
    QTest::mouseMove(g.w(), orta(g.bul("gonderDugmesi")));
    QTRY_VERIFY(g.ipucuAcik(QStringLiteral("Gönder (Ctrl+Enter)")));
  }

  // A status cut short in a narrow window shows its whole text on hover.
  // In the narrowest window the link's own reasons are read whole, on two lines if need be.
  void darPenceredeDurum_data() {
    QTest::addColumn<QString>("neden");
    QTest::newRow("bağlanıyor") << QStringLiteral("Bağlanıyor…");
    QTest::newRow("ulaşılamadı") << QStringLiteral(
        "Sunucuya ulaşılamadı. Adres doğru mu, sunucu açık mı?");
    QTest::newRow("sertifika") << QStringLiteral("Güvenli bağlantı kurulamadı (sertifika).");
  }
  void darPenceredeDurum() {
    QFETCH(QString, neden);
    auto g = _gorunum({400, 560});
    QVERIFY(g.pencere->acildi());
    g.sunucu->kopar(neden);
    auto* durum = g.bul("altSatir");
    QTRY_COMPARE(durum->property("text").toString(), neden);
    QTRY_VERIFY(durum->isVisible());
    QVERIFY(!durum->property("truncated").toBool());
    QVERIFY(g.bul("tekrarBaglanDugmesi")->isVisible());
  }

  void kesikDurumIpucu() {
    auto g = _gorunum({360, 640});
    QVERIFY(g.pencere->acildi());
    const QString uzun = QStringLiteral(
        "Sunucuya bağlanılamadı: bilgisayar yanıt vermiyor, birazdan yeniden denenecek.");
    g.sunucu->kopar(uzun);
    auto* durum = g.bul("altSatir");
    QTRY_COMPARE(durum->property("text").toString(), uzun);
    QTRY_VERIFY(durum->property("truncated").toBool());
    QTest::mouseMove(g.w(), durum->mapToScene({4, durum->height() / 2}).toPoint());
    QTRY_VERIFY(g.ipucuAcik(uzun));
  }

  // While not connected, "Tekrar bağlan" connects now instead of at the next retry.
  void tekrarBaglan() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    QTRY_COMPARE(g.sunucu->baslatilan.size(), 1);
    auto* dugme = g.bul("tekrarBaglanDugmesi");
    QVERIFY(dugme->isVisible());
    g.pencere->tikla(dugme);
    QTRY_COMPARE(g.sunucu->baslatilan.size(), 2);
    g.sunucu->karsila();
    QTRY_VERIFY(!dugme->isVisible());
  }

  // Ctrl+F opens the find bar over the conversation in any window size and palette: the
  // query folded the Turkish way, every match marked and the current one in its own colour,
  // the counter and the buttons whole and named; Esc closes it and takes the marks away.
  void bulCubugu_data() {
    QTest::addColumn<QSize>("boyut");
    QTest::addColumn<bool>("koyu");
    for (const QSize b : {QSize(400, 560), QSize(480, 760), QSize(1100, 760)})
      for (const bool k : {false, true})
        QTest::addRow("%dx%d %s", b.width(), b.height(), k ? "koyu" : "açık") << b << k;
  }
  void bulCubugu() {
    QFETCH(QSize, boyut);
    QFETCH(bool, koyu);
    auto g = _gorunum(boyut);
    QVERIFY(g.pencere->acildi());
    g.pencere->tema()->koyuKur(koyu);
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    g.cevapla(QStringLiteral("İstanbul'da hava nasıl?"),
              QStringLiteral("**İSTANBUL** bugün güneşli.\n\n```\nistanbul = 1\n```\n\n"
                             "Istanbul değil, istanbul."));
    QTRY_VERIFY(g.bul("girisKutusu")->hasActiveFocus());
    // The bar is made only while open.
    const auto cubukAcik = [&] {
      auto* c = g.bul("bulCubugu");
      return c && c->isVisible();
    };
    QVERIFY(!cubukAcik());

    QTest::keySequence(g.w(), QKeySequence(QStringLiteral("Ctrl+F")));
    QVERIFY(cubukAcik());
    QTRY_VERIFY(g.bul("bulAlani")->hasActiveFocus());
    tuslariYaz(g.w(), QStringLiteral("İSTANBUL"));
    // "Istanbul" is "ıstanbul" in Turkish: three of the four are the answer's.
    QCOMPARE(g.durum()->bul()->sayac(), QStringLiteral("1 / 4"));
    QCOMPARE(g.bul("bulSayaci")->property("text").toString(), QStringLiteral("1 / 4"));
    QTRY_COMPARE(isaretler(g), qMakePair(4, 1));

    QCOMPARE(erisimAdi(g.bul("bulAlani")), QStringLiteral("Konuşmada bul"));
    QCOMPARE(erisimAdi(g.bul("bulOncekiDugmesi")), QStringLiteral("Önceki"));
    QCOMPARE(erisimAdi(g.bul("bulSonrakiDugmesi")), QStringLiteral("Sonraki"));
    QCOMPARE(erisimAdi(g.bul("bulKapatDugmesi")), QStringLiteral("Kapat"));
    // Nothing cut: the counter as wide as its text, everything inside the window, room to type.
    const QString ad = QStringLiteral("bul-%1x%2-%3")
                           .arg(boyut.width())
                           .arg(boyut.height())
                           .arg(koyu ? QStringLiteral("koyu") : QStringLiteral("acik"));
    for (const QString& sorgu : {QStringLiteral("istanbul"), QStringLiteral("ankara")}) {
      g.durum()->bul()->sorguKur(sorgu);
      auto* sayac = g.bul("bulSayaci");
      // Drawn, so laid out.
      QTRY_VERIFY(QmlPencere::metinCizili(
          g.pencere->resim(ad + (sorgu == QLatin1String("ankara") ? QStringLiteral("-yok")
                                                                    : QString())),
          sayac));
      QVERIFY(sayac->width() >= sayac->property("implicitWidth").toReal());
      for (const char* oge : {"bulAlani", "bulSayaci", "bulOncekiDugmesi", "bulSonrakiDugmesi",
                              "bulKapatDugmesi"}) {
        const QRectF yer = g.bul(oge)->mapRectToScene(
            QRectF(0, 0, g.bul(oge)->width(), g.bul(oge)->height()));
        QVERIFY2(yer.left() >= 0 && yer.right() <= boyut.width() && yer.top() >= 0, oge);
      }
      QVERIFY(g.bul("bulAlani")->width() >= 120);
    }
    QCOMPARE(g.durum()->bul()->sayac(), QStringLiteral("Bulunamadı"));
    QTRY_COMPARE(isaretler(g), qMakePair(0, 0));

    g.durum()->bul()->sorguKur(QStringLiteral("istanbul"));
    QTRY_COMPARE(isaretler(g).first, 4);
    QTest::keySequence(g.w(), QKeySequence(Qt::Key_Escape));
    QTRY_VERIFY(!cubukAcik());
    QCOMPARE(isaretler(g), qMakePair(0, 0));
    QTRY_VERIFY(g.bul("girisKutusu")->hasActiveFocus());
  }

  // The keys walk the matches round the ends and the list brings each into sight; matches
  // follow a streaming answer without moving the current one; Esc closes the bar rather than
  // stopping the answer; Ctrl+F opens it again with the query selected.
  void bulKlavye() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    g.sunucu->karsila();
    QCoreApplication::processEvents();
    g.cevapla(QStringLiteral("Fatura nerede?"), QStringLiteral("Fatura masaüstünde."));
    listeyiDoldur(g);
    g.cevapla(QStringLiteral("Başka?"), QStringLiteral("İki FATURA daha geldi."));
    auto* liste = g.bul("mesajListesi");
    QTRY_VERIFY(sonGorunuyor(g));
    durulsun(liste);
    QTRY_VERIFY(g.bul("girisKutusu")->hasActiveFocus());

    QTest::keySequence(g.w(), QKeySequence(QStringLiteral("Ctrl+F")));
    QTRY_VERIFY(g.bul("bulAlani")->hasActiveFocus());
    tuslariYaz(g.w(), QStringLiteral("fatura"));
    // Searched from what is in view: the last answer.
    QCOMPARE(g.durum()->bul()->sayac(), QStringLiteral("3 / 3"));
    QTRY_VERIFY(satirGorunuyor(g, g.durum()->bul()->guncelSatir()));
    const QList<QPair<QKeySequence, QString>> adimlar = {
        {QKeySequence(Qt::Key_Return), QStringLiteral("1 / 3")},
        {QKeySequence(Qt::Key_Return), QStringLiteral("2 / 3")},
        {QKeySequence(Qt::SHIFT | Qt::Key_Return), QStringLiteral("1 / 3")},
        {QKeySequence(Qt::SHIFT | Qt::Key_Return), QStringLiteral("3 / 3")},
        {QKeySequence(Qt::Key_F3), QStringLiteral("1 / 3")},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), QStringLiteral("3 / 3")},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), QStringLiteral("2 / 3")},
    };
    for (const auto& [tus, sayac] : adimlar) {
      QTest::keySequence(g.w(), tus);
      QCOMPARE(g.durum()->bul()->sayac(), sayac);
      QTRY_VERIFY2(satirGorunuyor(g, g.durum()->bul()->guncelSatir()), qPrintable(sayac));
      QTRY_COMPARE(isaretler(g).second, 1);
    }
    g.pencere->resim(QStringLiteral("bul-gezinme"));

    // A streaming answer brings a new match; the current one stays.
    g.durum()->girdi()->kutuDegistir(QStringLiteral("Hepsi bu mu?"));
    g.durum()->_gonder();
    g.sunucu->parcaYolla(*g.durum()->konusma()->istekId(), QStringLiteral("Bir fatura daha"));
    QTRY_COMPARE(g.durum()->bul()->sayac(), QStringLiteral("2 / 4"));
    QVERIFY(g.durum()->konusma()->calisiyor());
    QTest::keySequence(g.w(), QKeySequence(Qt::Key_Escape));
    QTRY_VERIFY(!g.bul("bulCubugu"));
    QVERIFY(g.sunucu->iptaller.isEmpty());
    QTRY_VERIFY(g.bul("girisKutusu")->hasActiveFocus());

    QTest::keySequence(g.w(), QKeySequence(QStringLiteral("Ctrl+F")));
    auto* alan = g.bul("bulAlani");
    QTRY_VERIFY(alan->hasActiveFocus());
    QCOMPARE(alan->property("selectedText").toString(), QStringLiteral("fatura"));
    QCOMPARE(g.durum()->bul()->sayi(), 4);
  }

  // The placeholder is readable: at least 4.5:1 against the box's fill.
  void yerTutucuKarsitligi() {
    auto g = _gorunum();
    QVERIFY(g.pencere->acildi());
    auto* kutu = g.bul("girisKutusu");
    QCOMPARE(kutu->property("text").toString(), QString());
    QVERIFY(!kutu->property("placeholderText").toString().isEmpty());
    const QColor yazi = kutu->property("placeholderTextColor").value<QColor>();
    const QColor zemin =
        kutu->property("background").value<QQuickItem*>()->property("color").value<QColor>();
    QCOMPARE(zemin.alpha(), 255);
    QVERIFY2(karsitlik(yazi, zemin) >= 4.5, qPrintable(QString::number(karsitlik(yazi, zemin))));
  }
};

QTEST_MAIN(SohbetPenceresiTesti)
#include "tst_sohbet_penceresi.moc"
