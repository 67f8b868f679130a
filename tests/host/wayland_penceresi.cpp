// The app as a native Wayland client (run by scripts/wayland-ortami.sh under a headless Weston):
// the chat is drawn, a page and a dialog open and close, the window keeps its size without a
// position of its own, and nothing of it is written to the log as a warning.
#include <pencere.h>

#include <ayarlar.h>
#include <cekirdek/sayfalar.h>
#include <destek/bellek_gizli_depo.h>
#include <destek/gorev.h>
#include <destek/sohbet_gorunumu.h>

#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList gUyarilar;
QtMessageHandler gOnceki = nullptr;

void gunlukYakala(QtMsgType tur, const QMessageLogContext& baglam, const QString& metin) {
  // QtInfoMsg sorts after the warnings in the enum: name them.
  if (tur == QtWarningMsg || tur == QtCriticalMsg || tur == QtFatalMsg)
    gUyarilar << QString::fromUtf8(baglam.category) + QStringLiteral(": ") + metin;
  gOnceki(tur, baglam, metin);
}

}  // namespace

class WaylandTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;

  static bool gorunur(QQuickItem* o) { return o && o->isVisible() && o->opacity() > 0; }

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QVERIFY(!AnaPencere::konumBilinir());
    QCoreApplication::setOrganizationName(QStringLiteral("NirvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("Wayland"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, _dizin.path());
    gOnceki = qInstallMessageHandler(gunlukYakala);
  }

  void sohbetSayfaVeDiyalog() {
    auto ayarlar =
        bitir(Ayarlar::yukle(std::make_shared<BellekGizliDepo>(),
                             std::make_unique<QSettings>(_dizin.filePath(QStringLiteral("a.ini")),
                                                         QSettings::IniFormat)));
    bitir(ayarlar->sunucuAdresiYaz(QStringLiteral("wss://127.0.0.1:9/ws")));
    SohbetGorunumu g(std::move(ayarlar), {480, 760},
                     QStringLiteral("SayfaYigini { anchors.fill: parent; "
                                    "initialItem: SohbetEkrani { ayarlar: girdi } }"));
    QVERIFY(g.pencere->acildi());

    // The chat is drawn: the header's title and the input box's hint carry their colours.
    QTRY_VERIFY(gorunur(g.bul("baslikSatiri")));
    const QImage resim = g.pencere->resim(QStringLiteral("wayland-sohbet"));
    QCOMPARE(resim.size(), QSize(480, 760) * g.w()->devicePixelRatio());
    QVERIFY(QmlPencere::metinCizili(resim, g.bul("baslikSatiri")));

    // A page on the stack, closed with its back button. (Keys are not tried: a compositor without
    // a seat never gives a window the keyboard, and shortcuts need an active window.)
    g.pencere->tikla(g.bul("ayarlarDugmesi"));
    QTRY_VERIFY(g.pencere->bul(QStringLiteral("ayarlarEkrani")));
    QTRY_COMPARE(Sayfalar::ornek().derinlik(), 1);
    QTRY_VERIFY(!g.bul("sohbetEkrani")->isVisible());
    QTest::qWait(500);  // the page's push transition
    g.pencere->tikla(g.pencere->bul(QStringLiteral("geriDugmesi")));
    QTRY_VERIFY(g.bul("sohbetEkrani")->isVisible());
    QTRY_COMPARE(Sayfalar::ornek().derinlik(), 0);
    QTest::qWait(500);  // the pop transition, which takes no input

    // A dialog (phone pairing, which fails here without an agent), closed with its button.
    g.pencere->tikla(g.bul("telefonDugmesi"));
    QTRY_VERIFY(gorunur(g.pencere->bul(QStringLiteral("telefonQrKapat"))));
    QTest::qWait(300);  // the dialog's opening animation
    g.pencere->resim(QStringLiteral("wayland-diyalog"));
    g.pencere->tikla(g.pencere->bul(QStringLiteral("telefonQrKapat")));
    QTRY_VERIFY(!g.pencere->bul(QStringLiteral("telefonQrKapat")));
  }

  // Wayland gives no position: the saved size comes back, the saved position is neither used nor
  // lost (an X11 session finds it again), and nothing is clamped or warned about.
  void cerceve() {
    QSettings().setValue(QLatin1String(AnaPencere::kCerceveAdi), QRect(5000, -4000, 520, 700));
    {
      AnaPencere p;
      p.show();
      QVERIFY(QTest::qWaitForWindowExposed(&p));
      QCOMPARE(p.size(), QSize(520, 700));
      p.resize(500, 640);
      QTRY_COMPARE(QSettings().value(QLatin1String(AnaPencere::kCerceveAdi)).toRect(),
                   QRect(5000, -4000, 500, 640));
      p.close();
    }
    // Larger than the screen: the size is brought within the first screen.
    QSettings().setValue(QLatin1String(AnaPencere::kCerceveAdi), QRect(0, 0, 5000, 5000));
    AnaPencere p;
    const QSize ekran = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY(p.width() <= ekran.width() && p.height() <= ekran.height());
  }

  void cleanupTestCase() {
    qInstallMessageHandler(gOnceki);
    QVERIFY2(gUyarilar.isEmpty(), qPrintable(gUyarilar.join(u'\n')));
  }
};

QTEST_MAIN(WaylandTesti)
#include "wayland_penceresi.moc"
