// The real program in a real X window: size, minimum, restore across runs, close quits.
#include <pencere.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>

namespace {

const QString kProgram = QStringLiteral(NIRVEL_IKILI_DIZINI "/host/nirvel-asistan");

// One visible top-level X window of the program. A kimlik of 0 means no window was found; _bekle
// returns that on timeout.
struct Pencere {
  Window kimlik = 0;
  QRect alan;  // content rectangle in root coordinates
  // Stays an empty QSize when the window's normal hints carry no PMinSize.
  QSize enKucuk;
};

// Reads _NET_WM_PID. Returns 0 if the atom does not exist yet (only_if_exists is True), if the
// property is missing, or if it is not exactly one CARDINAL.
unsigned long pidi(Display* d, Window w) {
  Atom tur;
  int bicim;
  unsigned long adet = 0, kalan = 0;
  unsigned char* veri = nullptr;
  unsigned long pid = 0;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", True), 0, 1, False, XA_CARDINAL, &tur,
                         &bicim, &adet, &kalan, &veri) == Success &&
      veri) {
    // Xlib hands back 32-bit format data as an array of long, hence the unsigned long read.
    if (adet == 1) pid = *reinterpret_cast<unsigned long*>(veri);
    XFree(veri);
  }
  return pid;
}

// Only direct children of the root window are examined. The first viewable one whose _NET_WM_PID
// equals pid is returned.
std::optional<Pencere> pencereyiBul(Display* d, qint64 pid) {
  Window kok, ebeveyn, *cocuklar = nullptr;
  unsigned int n = 0;
  // XSync makes the server finish earlier requests, such as a move or resize, before the tree is
  // queried.
  XSync(d, False);
  if (!XQueryTree(d, DefaultRootWindow(d), &kok, &ebeveyn, &cocuklar, &n)) return std::nullopt;
  std::optional<Pencere> sonuc;
  for (unsigned i = 0; i < n && !sonuc; ++i) {
    XWindowAttributes o;
    if (pidi(d, cocuklar[i]) != static_cast<unsigned long>(pid)) continue;
    // Unmapped windows are skipped, so a hidden window counts as not found.
    if (!XGetWindowAttributes(d, cocuklar[i], &o) || o.map_state != IsViewable) continue;
    Pencere p;
    p.kimlik = cocuklar[i];
    // Coordinates from XGetWindowAttributes are relative to the parent, which here is the root
    // window.
    p.alan = QRect(o.x, o.y, o.width, o.height);
    XSizeHints ipucu;
    long verilen = 0;
    if (XGetWMNormalHints(d, cocuklar[i], &ipucu, &verilen) && (ipucu.flags & PMinSize))
      p.enKucuk = QSize(ipucu.min_width, ipucu.min_height);
    sonuc = p;
  }
  if (cocuklar) XFree(cocuklar);
  return sonuc;
}

// Sends WM_DELETE_WINDOW the way a window manager does when the user clicks close.
void kapatIste(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  // XFlush sends the event without waiting for a reply.
  XFlush(d);
}

}  // namespace

class PencereTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _ev;
  // One display connection is shared by every test: opened in initTestCase and closed in
  // cleanupTestCase.
  Display* _x = nullptr;

  // Every start uses the same _ev home. Settings written by one run are therefore read by the
  // next, which the restore checks rely on.
  std::unique_ptr<QProcess> _baslat() {
    auto p = std::make_unique<QProcess>();
    auto ortam = QProcessEnvironment::systemEnvironment();
    ortam.insert(QStringLiteral("HOME"), _ev.path());
    ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), _ev.filePath(QStringLiteral("config")));
    ortam.insert(QStringLiteral("XDG_DATA_HOME"), _ev.filePath(QStringLiteral("data")));
    ortam.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p->setProcessEnvironment(ortam);
    // The program and its helpers must never outlive this test, nor hold ctest's output open.
    p->setProcessChannelMode(QProcess::MergedChannels);
    // The modifier runs in the child before exec. PR_SET_PDEATHSIG makes the kernel kill the child
    // if the test process dies.
    p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    p->start(kProgram, {});
    return p;
  }

  // Polls every 50 ms for up to 15 s. On timeout it returns a Pencere whose kimlik is 0.
  Pencere _bekle(QProcess& p) {
    std::optional<Pencere> w;
    QDeadlineTimer son(15000);
    while (!(w = pencereyiBul(_x, p.processId())) && !son.hasExpired()) QTest::qWait(50);
    return w.value_or(Pencere{});
  }

  // The IniFormat file under XDG_CONFIG_HOME, named after the organization and application.
  QString _tercihler() const {
    return _ev.filePath(QStringLiteral("config/Nirvel/Nirvel Asistan.conf"));
  }

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      QSKIP("X ekranı yok (scripts/test-ortami.sh altında çalıştırın)");
    _x = XOpenDisplay(nullptr);
    // Xlib's default handler ends the process on a stale window id; a failed check is enough.
    XSetErrorHandler([](Display*, XErrorEvent* e) {
      qWarning("X hatası: %d", int(e->error_code));
      return 0;
    });
    QVERIFY(_x);
    QVERIFY(QFileInfo::exists(kProgram));
  }
  void cleanupTestCase() {
    if (_x) XCloseDisplay(_x);
  }

  void ilkAcilisKayitVeKapanis() {
    auto p = _baslat();
    const Pencere w = _bekle(*p);
    QVERIFY(w.kimlik);
    // Default size 480x760 with a 400x560 minimum.
    QCOMPARE(w.alan.size(), QSize(480, 760));
    QCOMPARE(w.enKucuk, QSize(400, 560));
    const Screen* ekran = DefaultScreenOfDisplay(_x);
    // The window must be centred within one pixel. On a 1920-wide screen, for instance, x must be
    // 720, since 720 + 240 = 960 = 1920 / 2.
    QVERIFY(qAbs(w.alan.x() + w.alan.width() / 2 - WidthOfScreen(ekran) / 2) <= 1);
    QVERIFY(qAbs(w.alan.y() + w.alan.height() / 2 - HeightOfScreen(ekran) / 2) <= 1);

    // Device number and session id exist by the time the window shows its first screen; the two
    // keys may reach the file in separate writes, so both are awaited.
    const auto kimlikler = [this] {
      // A new QSettings is built on each call so that the file is read again.
      const QSettings t(_tercihler(), QSettings::IniFormat);
      return std::pair{t.value("cihazId").toString(), t.value("oturumId").toString()};
    };
    // QTRY_VERIFY polls until the device id is 12 lowercase hex digits and the session id is 32.
    QTRY_VERIFY(
        QRegularExpression(QStringLiteral("^[0-9a-f]{12}$")).match(kimlikler().first).hasMatch() &&
        QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(kimlikler().second).hasMatch());
    const auto [cihaz, oturum] = kimlikler();

    // The user resizes and moves it; a smaller size than the minimum is not accepted.
    XMoveResizeWindow(_x, w.kimlik, 100, 80, 620, 700);
    XFlush(_x);
    // Gives the program time to receive the new geometry before it is asked to close.
    QTest::qWait(400);
    kapatIste(_x, w.kimlik);
    QVERIFY(p->waitForFinished(10000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);

    // Second start: same size and place, same identifiers.
    auto p2 = _baslat();
    const Pencere w2 = _bekle(*p2);
    // The saved frame must come back exactly.
    QCOMPARE(w2.alan, QRect(100, 80, 620, 700));
    // The identifiers must be kept across runs, not generated again.
    QCOMPARE(QSettings(_tercihler(), QSettings::IniFormat).value("cihazId").toString(), cihaz);
    QCOMPARE(QSettings(_tercihler(), QSettings::IniFormat).value("oturumId").toString(), oturum);
    kapatIste(_x, w2.kimlik);
    QVERIFY(p2->waitForFinished(10000));
    QCOMPARE(p2->exitCode(), 0);
  }

  // A saved frame is brought onto the screens there are now.
  void cerceveSigdirilir_data() {
    QTest::addColumn<QRect>("cerceve");
    QTest::addColumn<QList<QRect>>("ekranlar");
    QTest::addColumn<QRect>("beklenen");
    const QList<QRect> tek{QRect(0, 0, 1920, 1080)};
    const QList<QRect> iki{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QRect ortada(650, 190, 620, 700);
    // The expected frames follow from clamping and centring. Overflowing at the bottom right: 1920
    // − 620 gives x 1300, and 1080 − 700 gives y 380. Centred: (1920 − 620) / 2 = 650 and (1080 −
    // 700) / 2 = 190.
    QTest::newRow("ekranın içinde") << QRect(100, 80, 620, 700) << tek << QRect(100, 80, 620, 700);
    QTest::newRow("60000 kare") << QRect(0, 0, 60000, 60000) << tek << QRect(0, 0, 1920, 1080);
    QTest::newRow("32767 kare") << QRect(0, 0, 32767, 32767) << tek << QRect(0, 0, 1920, 1080);
    QTest::newRow("eksi konum") << QRect(-50, -30, 620, 700) << tek << QRect(0, 0, 620, 700);
    QTest::newRow("sağ alttan taşan")
        << QRect(1700, 500, 620, 700) << tek << QRect(1300, 380, 620, 700);
    QTest::newRow("çok uzakta eksi") << QRect(-5000, -5000, 620, 700) << tek << ortada;
    QTest::newRow("ikinci ekranda")
        << QRect(2000, 100, 620, 700) << iki << QRect(2000, 100, 620, 700);
    QTest::newRow("ikinci ekran gitmiş") << QRect(2000, 100, 620, 700) << tek << ortada;
    // The frame spans 1800..2420 and overlaps the second screen by 500 pixels against 120 on the
    // first, so it moves onto the second screen at x 1920.
    QTest::newRow("çoğu ikinci ekranda")
        << QRect(1800, 100, 620, 700) << iki << QRect(1920, 100, 620, 700);
    QTest::newRow("en küçükten küçük")
        << QRect(100, 100, 100, 100) << tek << QRect(100, 100, 400, 560);
    // The minimum size wins over a screen smaller than it.
    QTest::newRow("en küçükten küçük ekran")
        << QRect(0, 0, 800, 800) << QList<QRect>{QRect(0, 0, 300, 400)} << QRect(0, 0, 400, 560);
    // With no screens the default size is used and the saved position is kept.
    QTest::newRow("ekran yok") << QRect(5, 6, 60000, 60000) << QList<QRect>{}
                               << QRect(5, 6, 480, 760);
  }
  void cerceveSigdirilir() {
    QFETCH(QRect, cerceve);
    QFETCH(QList<QRect>, ekranlar);
    QFETCH(QRect, beklenen);
    // Calls the static fitting function directly; no program is started.
    QCOMPARE(AnaPencere::cerceveyiSigdir(cerceve, ekranlar), beklenen);
  }

  // The real program with such a frame in its preferences opens, on the screen.
  void bozukCerceveyleAcilir_data() {
    QTest::addColumn<QRect>("cerceve");
    QTest::newRow("60000 kare") << QRect(0, 0, 60000, 60000);
    QTest::newRow("32767 kare") << QRect(0, 0, 32767, 32767);
    QTest::newRow("gitmiş ekran") << QRect(-40000, 30000, 620, 700);
  }
  void bozukCerceveyleAcilir() {
    QFETCH(QRect, cerceve);
    // The bad frame is written before the start, into the home directory the program will read.
    QSettings(_tercihler(), QSettings::IniFormat).setValue("NirvelAsistanPenceresi", cerceve);
    auto p = _baslat();
    const Pencere w = _bekle(*p);
    QVERIFY2(w.kimlik, qPrintable(QString::fromUtf8(p->readAll())));
    const Screen* ekran = DefaultScreenOfDisplay(_x);
    const QRect kok(0, 0, WidthOfScreen(ekran), HeightOfScreen(ekran));
    // The whole window must lie inside the root screen.
    QVERIFY2(kok.contains(w.alan), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(w.alan.x())
                                                  .arg(w.alan.y())
                                                  .arg(w.alan.width())
                                                  .arg(w.alan.height())));
    QVERIFY(w.alan.width() >= 400 && w.alan.height() >= 560);
    kapatIste(_x, w.kimlik);
    QVERIFY(p->waitForFinished(10000));
    QCOMPARE(p->exitCode(), 0);
  }
};

QTEST_GUILESS_MAIN(PencereTesti)
#include "tst_pencere.moc"
