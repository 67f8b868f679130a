// The screens at a scale factor above 1 (ctest runs this at QT_SCALE_FACTOR 1.5 and 2): no text
// is cut or elided where it is whole at 1, and every raster image has pixels enough for its size
// (vector icons are drawn at the window's resolution by Qt). Pictures: build/ekran-olcek-*.png.
#include <ayarlar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/sohbet_gorunumu.h>

#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Tests the chat, settings and intro screens at the scale taken from QT_SCALE_FACTOR. Each screen
// is built and given time to settle, then saved as a picture whose name carries the scale. It is
// then walked by kusurlar, and any finding fails the test with the whole list as the message.
class YuksekCozunurlukTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;

  // Texts drawn cut: elided, or taller or wider than their box while neither wrapping nor
  // eliding. Images drawn from fewer pixels than they cover on screen.
  static QStringList kusurlar(QQuickWindow* w) {
    // The device pixel ratio: an image counts as blurry when its source is narrower than its
    // painted width times this. At ratio 2, an image painted 24 wide needs a sourceSize width of
    // 48; 47 is flagged, because 47.5 < 48.
    const qreal oran = w->devicePixelRatio();
    QStringList l;
    // This is a std::function so that the lambda can call itself for each child; it collects into
    // l by reference.
    std::function<void(QQuickItem*)> gez = [&](QQuickItem* o) {
      // Returning here also skips every descendant, so text or images under a hidden or fully
      // transparent item are never checked.
      if (!o->isVisible() || o->opacity() == 0) return;
      // Items without an objectName are reported by their class name.
      const QString ad = o->objectName().isEmpty() ? QString::fromUtf8(o->metaObject()->className())
                                                   : o->objectName();
      const QVariant metin = o->property("text");
      // Only items that have both a non-empty text and a contentWidth property are checked as
      // text.
      if (metin.isValid() && !metin.toString().isEmpty() && o->property("contentWidth").isValid()) {
        if (o->property("truncated").toBool())
          l << ad + QStringLiteral(" kesik: ") + metin.toString().left(40);
        const bool sarar = o->property("wrapMode").toInt() != 0;
        const bool kisaltir = o->property("elide").toInt() != 0;
        // Overflow only counts when the item clips and neither wraps nor elides. The one-pixel
        // slack absorbs rounding: contentWidth 100.9 in a width of 100 passes, and 101.5 is
        // flagged.
        if (!sarar && !kisaltir && o->clip() &&
            o->property("contentWidth").toReal() > o->width() + 1)
          l << ad + QStringLiteral(" taşıyor: ") + metin.toString().left(40);
      }
      if (o->inherits("QQuickImage")) {
        const QString kaynak = o->property("source").toUrl().toString();
        const QSize piksel = o->property("sourceSize").toSize();
        const QSizeF ekranda(o->property("paintedWidth").toReal(),
                             o->property("paintedHeight").toReal());
        // SVG data URLs are skipped as vector images, and an empty sourceSize gives nothing to
        // compare.
        if (!kaynak.startsWith(QLatin1String("data:image/svg")) && !piksel.isEmpty() &&
            piksel.width() + 0.5 < ekranda.width() * oran)
          l << ad + QStringLiteral(" bulanık: ") + kaynak.left(60);
      }
      for (auto* c : o->childItems()) gez(c);
    };
    gez(w->contentItem());
    return l;
  }

  // The scale times ten, as text, so that picture names carry no decimal point: 1.5 gives "15" and
  // 2 gives "20".
  static QString olcek() { return QString::number(qgetenv("QT_SCALE_FACTOR").toDouble() * 10); }

 private slots:
  // An unset variable reads as 0, so the whole run fails both without a scale and at scale 1.
  void initTestCase() { QVERIFY(qgetenv("QT_SCALE_FACTOR").toDouble() > 1); }

  void sohbet() {
    auto ayarlar =
        bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                             std::make_unique<QSettings>(_dizin.filePath(QStringLiteral("a.ini")),
                                                         QSettings::IniFormat)));
    bitir(ayarlar->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    SohbetGorunumu g(std::move(ayarlar), {480, 760},
                     QStringLiteral("SayfaYigini { anchors.fill: parent; "
                                    "initialItem: SohbetEkrani { ayarlar: girdi } }"));
    QVERIFY(g.pencere->acildi());
    // This confirms that the window really took the scale from the environment before anything is
    // measured.
    QCOMPARE(g.w()->devicePixelRatio(), qgetenv("QT_SCALE_FACTOR").toDouble());
    g.sunucu->karsila();
    g.durum()->girdi()->kutuDegistir(
        QStringLiteral("Yarınki toplantı için gündem hazırlar mısın?"));
    g.durum()->_gonder();
    QVERIFY(g.durum()->konusma()->istekId());
    // The answer carries a heading, a numbered list, inline code and a link, so each of these
    // renderings is measured.
    g.sunucu->bitir(
        *g.durum()->konusma()->istekId(),
        QStringLiteral(
            "**Gündem**\n\n1. Bütçe\n2. Takvim\n\n`kod` ve [bağlantı](https://example.com)"));
    // The check waits until the conversation stops running; the short wait after it lets the final
    // answer be drawn before the picture is taken.
    QTRY_VERIFY(!g.durum()->konusma()->calisiyor());
    QTest::qWait(200);
    g.pencere->resim(QStringLiteral("olcek-") + olcek() + QStringLiteral("-sohbet"));
    QStringList k = kusurlar(g.w());
    QVERIFY2(k.isEmpty(), qPrintable(k.join(u'\n')));

    g.pencere->tikla(g.bul("ayarlarDugmesi"));
    QTRY_VERIFY(g.pencere->bul(QStringLiteral("ayarlarEkrani")));
    QTest::qWait(500);  // the page's push transition
    g.pencere->resim(QStringLiteral("olcek-") + olcek() + QStringLiteral("-ayarlar"));
    // The settings page is checked separately, after its push transition has finished.
    k = kusurlar(g.w());
    QVERIFY2(k.isEmpty(), qPrintable(k.join(u'\n')));
  }

  void tanitim() {
    // bitince is given an empty function, so finishing the intro screen has no effect here.
    QmlPencere p(QStringLiteral("TanitimEkrani { anchors.fill: parent; bitince: function() {} }"));
    QVERIFY(p.acildi());
    QTest::qWait(300);
    p.resim(QStringLiteral("olcek-") + olcek() + QStringLiteral("-tanitim"));
    const QStringList k = kusurlar(p.pencere());
    QVERIFY2(k.isEmpty(), qPrintable(k.join(u'\n')));
  }
};

QTEST_MAIN(YuksekCozunurlukTesti)
#include "yuksek_cozunurluk.moc"
