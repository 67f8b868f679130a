// The program as a desktop citizen, run for real on the session bus: a later start hands its
// command line to the running one and ends, dictation from the command line, the tray's item
// and menu through a StatusNotifierWatcher stand-in, and closing to the tray with the link kept.
#include <destek/gercek_program.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFileInfo>

#include <X11/Xlib.h>

namespace {

const QString kSni = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenu = QStringLiteral("com.canonical.dbusmenu");

QDBusMessage cagir(const QString& servis, const QString& yol, const QString& arayuz,
                   const QString& yontem, const QVariantList& argumanlar = {}) {
  QDBusMessage m = QDBusMessage::createMethodCall(servis, yol, arayuz, yontem);
  m.setArguments(argumanlar);
  return QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
}

QVariant ozellik(const QString& servis, const QString& yol, const QString& arayuz,
                 const QString& ad) {
  const QDBusMessage y = cagir(servis, yol, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("Get"), {arayuz, ad});
  return y.arguments().isEmpty() ? QVariant()
                                 : y.arguments().first().value<QDBusVariant>().variant();
}

// One dbusmenu item and its children: (ia{sv}av).
struct MenuOgesi {
  int id = 0;
  QVariantMap ozellikler;
  QList<MenuOgesi> cocuklar;
};

MenuOgesi menuOku(const QDBusArgument& a) {
  MenuOgesi o;
  a.beginStructure();
  a >> o.id >> o.ozellikler;
  a.beginArray();
  while (!a.atEnd()) {
    QDBusVariant v;
    a >> v;
    o.cocuklar << menuOku(v.variant().value<QDBusArgument>());
  }
  a.endArray();
  a.endStructure();
  return o;
}

// The tooltip's title: (s a(iiay) s s).
QString ipucuBasligi(const QVariant& v) {
  const QDBusArgument a = v.value<QDBusArgument>();
  QString simge, baslik, aciklama;
  a.beginStructure();
  a >> simge;
  a.beginArray();
  while (!a.atEnd()) {
    int g, y;
    QByteArray veri;
    a.beginStructure();
    a >> g >> y >> veri;
    a.endStructure();
  }
  a.endArray();
  a >> baslik >> aciklama;
  a.endStructure();
  return baslik;
}

}  // namespace

class MasaustuKabuguTesti : public QObject {
  Q_OBJECT

  GercekProgram _g;
  std::unique_ptr<QProcess> _uygulama;
  QString _sniServisi;

  qint64 _pid() const { return _uygulama->processId(); }
  bool _gorunur() const { return GercekProgram::pencereGorunur(_pid()); }

  // The tray item's click, as a panel sends it.
  void _tikla() {
    cagir(_sniServisi, QStringLiteral("/StatusNotifierItem"), kSni, QStringLiteral("Activate"),
          {0, 0});
  }

  // The menu's item labelled `etiket`, triggered as a panel does.
  bool _menudenSec(const QString& etiket) {
    const QString yol =
        ozellik(_sniServisi, QStringLiteral("/StatusNotifierItem"), kSni, QStringLiteral("Menu"))
            .value<QDBusObjectPath>()
            .path();
    const QDBusMessage y =
        cagir(_sniServisi, yol, kMenu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    if (y.arguments().size() != 2) return false;
    const MenuOgesi kok = menuOku(y.arguments().at(1).value<QDBusArgument>());
    for (const MenuOgesi& o : kok.cocuklar) {
      if (o.ozellikler.value(QStringLiteral("label")).toString() != etiket) continue;
      cagir(_sniServisi, yol, kMenu, QStringLiteral("Event"),
            {o.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u});
      return true;
    }
    return false;
  }

  QString _ipucu() {
    return ipucuBasligi(ozellik(_sniServisi, QStringLiteral("/StatusNotifierItem"), kSni,
                                QStringLiteral("ToolTip")));
  }

  // The app's recording streams on the virtual microphone.
  bool _kayitVar() const {
    QProcess p;
    p.start(QStringLiteral("pactl"), {"list", "source-outputs"});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput())
        .contains(QStringLiteral("application.process.id = \"%1\"").arg(_pid()));
  }

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !QDBusConnection::sessionBus().isConnected())
      QSKIP("X ekranı ve oturum veri yolu gerekiyor (scripts/test-ortami.sh)");
    // Closing keeps the program in the tray.
    QVERIFY(_g.hazirla("arkaPlandaCalis=true\n"));
    _uygulama = _g.baslat();
    QVERIFY(_uygulama->waitForStarted(5000));
    QVERIFY2(GercekProgram::bekle([&] { return _g.baglantilar() == 1; }, 60000),
             qPrintable(_g.sunucuCiktisi() + _uygulama->readAll()));
    QVERIFY(GercekProgram::bekle([&] { return _gorunur(); }, 10000));
    // The tray's item registered with the watcher.
    QVERIFY2(GercekProgram::bekle([&] { return _g.izleyiciCiktisi().contains("KAYIT "); }, 10000),
             qPrintable(_g.izleyiciCiktisi()));
    const QStringList ogeler = ozellik(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                       QStringLiteral("/StatusNotifierWatcher"),
                                       QStringLiteral("org.kde.StatusNotifierWatcher"),
                                       QStringLiteral("RegisteredStatusNotifierItems"))
                                   .toStringList();
    QCOMPARE(ogeler.size(), 1);
    _sniServisi = ogeler.first().section(u'/', 0, 0);
    // Registered under the program's own connection.
    QCOMPARE(qint64(QDBusConnection::sessionBus().interface()->servicePid(_sniServisi).value()),
             _pid());
  }

  // A click on the tray hides the window; a later start brings it back and ends at once,
  // with no second link.
  void ikinciBaslangicOneGetirir() {
    _tikla();
    QTRY_VERIFY_WITH_TIMEOUT(!_gorunur(), 5000);
    QElapsedTimer sure;
    sure.start();
    auto ikinci = _g.baslat();
    QVERIFY(ikinci->waitForFinished(10000));
    qInfo("İkinci başlangıç %lld ms içinde bitti", sure.elapsed());
    QCOMPARE(ikinci->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ikinci->exitCode(), 0);
    QVERIFY2(sure.elapsed() < 1000, qPrintable(QString::number(sure.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(_gorunur(), 5000);
    QTest::qWait(300);
    QCOMPARE(_g.baglantilar(), 1);
    QCOMPARE(_uygulama->state(), QProcess::Running);
  }

  // "--dikte" starts listening in the running program; again, it finishes.
  void dikteKomutSatirindan() {
    if (qEnvironmentVariableIsEmpty("NIRVEL_SANAL_MIKROFON")) QSKIP("sanal mikrofon yok");
    QVERIFY(!_kayitVar());
    for (bool dinlemeli : {true, false}) {
      auto ikinci = _g.baslat({QStringLiteral("--dikte")});
      QVERIFY(ikinci->waitForFinished(10000));
      QCOMPARE(ikinci->exitCode(), 0);
      QTRY_COMPARE_WITH_TIMEOUT(_kayitVar(), dinlemeli, 10000);
    }
  }

  // The icon shows the link, then a power approval waiting for the user.
  void simgeDurumuGosterir() {
    QTRY_COMPARE_WITH_TIMEOUT(_ipucu(), QStringLiteral("Nirvel Asistan — Bağlı"), 5000);
    _g.sunucu.write("guc-onay\n");
    QTRY_COMPARE_WITH_TIMEOUT(
        _ipucu(), QStringLiteral("Nirvel Asistan — Onayınızı bekleyen bir güç işlemi var"), 10000);
  }

  // The menu acts: "Göster" shows the hidden window.
  void menuGosterir() {
    _tikla();
    QTRY_VERIFY_WITH_TIMEOUT(!_gorunur(), 5000);
    QVERIFY(_menudenSec(QStringLiteral("Göster")));
    QTRY_VERIFY_WITH_TIMEOUT(_gorunur(), 5000);
  }

  // Closing the window keeps the program and its link; "Çıkış" ends it.
  void kapatincaTepsideKalir() {
    QProcess x;
    x.start(QStringLiteral("xdotool"),
            {"search", "--onlyvisible", "--pid", QString::number(_pid())});
    x.waitForFinished(5000);
    const Window w = x.readAllStandardOutput().trimmed().split('\n').value(0).toULong();
    QVERIFY(w);
    Display* d = XOpenDisplay(nullptr);
    QVERIFY(d);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    QTRY_VERIFY_WITH_TIMEOUT(!_gorunur(), 5000);
    QTest::qWait(500);
    QCOMPARE(_uygulama->state(), QProcess::Running);
    QVERIFY(!_g.sunucuCiktisi().contains(QStringLiteral("KOPTU")));
    QCOMPARE(_g.baglantilar(), 1);

    QVERIFY(_menudenSec(QStringLiteral("Çıkış")));
    QVERIFY(_uygulama->waitForFinished(10000));
    QCOMPARE(_uygulama->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(_g.izleyiciCiktisi().contains("SILINDI "), 5000);
  }

  // With no program running, "--dikte" starts one, and dictation begins once its chat is open.
  void dikteIleBaslar() {
    if (qEnvironmentVariableIsEmpty("NIRVEL_SANAL_MIKROFON")) QSKIP("sanal mikrofon yok");
    _uygulama = _g.baslat({QStringLiteral("--dikte")});
    QVERIFY(_uygulama->waitForStarted(5000));
    QVERIFY(GercekProgram::bekle([&] { return _g.baglantilar() == 2; }, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(_kayitVar(), 10000);
    QVERIFY(_gorunur());
    _uygulama->terminate();
    QVERIFY(_uygulama->waitForFinished(10000));
  }

  // A logout's SIGTERM (and SIGINT, SIGHUP) in the middle of a streamed answer quits through
  // the loop: the answer so far is in the history, the database closed (its write-ahead log
  // checkpointed away), the link closed with a closing frame, and the exit is a normal one.
  void sonlanmaSinyali_data() {
    QTest::addColumn<int>("sinyal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
  }
  void sonlanmaSinyali() {
    QFETCH(int, sinyal);
    // A program left from an earlier case (or run alone, from initTestCase) ends first.
    if (_uygulama && _uygulama->state() != QProcess::NotRunning) {
      _uygulama->terminate();
      QVERIFY(_uygulama->waitForFinished(10000));
    }
    const int once = _g.baglantilar();
    const QString istek = QStringLiteral("/uzun");
    const int alinanlar = int(_g.sunucuCiktisi().count(QStringLiteral("ALINDI")));
    _uygulama = _g.baslat();
    QVERIFY(_uygulama->waitForStarted(5000));
    QVERIFY2(GercekProgram::bekle([&] { return _g.baglantilar() == once + 1; }, 60000),
             qPrintable(_g.sunucuCiktisi() + _uygulama->readAll()));
    QVERIFY(GercekProgram::bekle([&] { return _gorunur(); }, 10000));
    // Typed and sent as a hand does, again while the chat screen is still coming up.
    auto gitti = [&] {
      return _g.sunucuCiktisi().count(QStringLiteral("ALINDI")) > alinanlar &&
             _g.sunucuCiktisi().contains(istek);
    };
    for (int deneme = 0; deneme < 8 && !gitti(); ++deneme) {
      QProcess el;
      el.start(QStringLiteral("bash"),
               {"-c", QStringLiteral(
                          "w=$(xdotool search --onlyvisible --pid %1 | head -n1); "
                          "eval \"$(xdotool getwindowgeometry --shell \"$w\")\"; "
                          "xdotool mousemove $((X + WIDTH / 3)) $((Y + HEIGHT - 40)) click 1 "
                          "key ctrl+a type --delay 5 '%2'; "
                          "xdotool mousemove $((X + WIDTH - 50)) $((Y + HEIGHT - 40)) click 1")
                          .arg(_pid())
                          .arg(istek)});
      QVERIFY(el.waitForFinished(20000));
      GercekProgram::bekle(gitti, 2500);
    }
    QVERIFY2(gitti(), qPrintable(_g.sunucuCiktisi()));
    // Some of the answer has streamed and been written (at most a second behind).
    QTest::qWait(1500);
    QCOMPARE(_uygulama->state(), QProcess::Running);
    ::kill(pid_t(_pid()), sinyal);
    QVERIFY(_uygulama->waitForFinished(10000));
    const QString cikti = QString::fromUtf8(_uygulama->readAll());
    QCOMPARE(_uygulama->exitStatus(), QProcess::NormalExit);
    QVERIFY2(_uygulama->exitCode() == 0, qPrintable(cikti));
    QVERIFY2(cikti.contains(QStringLiteral("alındı: uygulama kapatılıyor")), qPrintable(cikti));
    // The server saw a closing handshake, not a dropped connection.
    QTRY_VERIFY_WITH_TIMEOUT(_g.sunucuCiktisi().contains(QStringLiteral("\nKOPTU")), 5000);
    const QString koptu = _g.sunucuCiktisi().section(QStringLiteral("\nKOPTU"), -1).section(u'\n', 0, 0);
    QVERIFY2(!koptu.startsWith(QStringLiteral(" 1006")), qPrintable(koptu));

    const QString vt = _g.yol("ev/.local/share/Nirvel/Nirvel Asistan/gecmis.sqlite");
    // Closed: the log was checkpointed into the database and removed (or left empty).
    QVERIFY2(!QFile::exists(vt + QStringLiteral("-wal")) ||
                 QFileInfo(vt + QStringLiteral("-wal")).size() == 0,
             qPrintable(QString::number(QFileInfo(vt + QStringLiteral("-wal")).size())));
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-readonly"), vt,
                  QStringLiteral("SELECT metin FROM mesajlar WHERE rol = 'asistan' ORDER BY kimlik "
                                 "DESC LIMIT 1")});
    QVERIFY(sqlite.waitForFinished(10000));
    const QString cevap = QString::fromUtf8(sqlite.readAllStandardOutput());
    QVERIFY2(cevap.contains(QStringLiteral("«/uzun» isteğinizi aldım")),
             qPrintable(cevap + sqlite.readAllStandardError()));
  }
};

QTEST_MAIN(MasaustuKabuguTesti)
#include "tst_masaustu_kabugu.moc"
