// `cmake --install` into a throwaway prefix gives a program that starts there: it finds its
// library through its relative run path, not through the build tree. Its desktop entry is valid
// and a desktop menu lists it.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class KurulumTesti : public QObject {
  Q_OBJECT

 private slots:
  void onekteCalisir() {
    QTemporaryDir onek;
    QProcess kur;
    // Stdout and stderr are merged so that a failed install shows cmake's whole output in the
    // failure message.
    kur.setProcessChannelMode(QProcess::MergedChannels);
    kur.start(QStringLiteral(NIRVEL_CMAKE),
              {QStringLiteral("--install"), QStringLiteral(NIRVEL_IKILI_DIZINI),
               QStringLiteral("--prefix"), onek.path()});
    // Installing can take a while, so the install gets two minutes; waitForFinished also returns
    // false if cmake could not be started at all.
    QVERIFY(kur.waitForFinished(120000));
    QVERIFY2(kur.exitCode() == 0, kur.readAll().constData());

    const QString program = onek.filePath(QStringLiteral("bin/nirvel-asistan"));
    for (const QString& dosya :
         {program, onek.filePath(QStringLiteral("share/applications/nirvel-asistan.desktop")),
          onek.filePath(QStringLiteral("share/icons/hicolor/256x256/apps/nirvel-asistan.png"))})
      QVERIFY2(QFileInfo::exists(dosya), qPrintable(dosya));

    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    QVERIFY(ldd.waitForFinished(30000));
    const QString baglar = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    // ldd prints "not found" next to any dependency it cannot resolve, so one unresolved library
    // fails the test.
    QVERIFY2(!baglar.contains(QStringLiteral("not found")), qPrintable(baglar));
    // The prefix is compared in canonical form. A library path containing "/bin/../" was reached
    // through a run path relative to the executable's directory, not through the build tree.
    QVERIFY2(baglar.contains(QDir(onek.path()).canonicalPath() + QStringLiteral("/bin/../")),
             qPrintable(baglar));
    // The wizard's library (with the web engine) beside the app library, where it is loaded from.
    const QString uygulamaKutuphanesi =
        QRegularExpression(QStringLiteral("libnirvel-app\\.so => (\\S+)")).match(baglar).captured(1);
    // The wizard library is expected in the directory ldd resolved the app library to. For
    // example, "libnirvel-app.so => /p/bin/../lib/libnirvel-app.so" gives
    // "/p/bin/../lib/libnirvel-sihirbaz.so".
    const QString sihirbaz =
        QFileInfo(uygulamaKutuphanesi).absolutePath() + QStringLiteral("/libnirvel-sihirbaz.so");
    QVERIFY2(QFileInfo::exists(sihirbaz), qPrintable(sihirbaz));
    // The same QProcess is reused now that the first ldd run has finished.
    ldd.start(QStringLiteral("ldd"), {sihirbaz});
    QVERIFY(ldd.waitForFinished(30000));
    const QString sihirbazBaglari = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    QVERIFY2(!sihirbazBaglari.contains(QStringLiteral("not found")), qPrintable(sihirbazBaglari));

    // It starts and keeps running until it is stopped.
    QTemporaryDir ev;
    QProcess p;
    // HOME and the XDG folders point into a fresh temporary directory, so the run never touches a
    // real user's settings or data. The offscreen platform needs no display.
    auto ortam = QProcessEnvironment::systemEnvironment();
    ortam.insert(QStringLiteral("HOME"), ev.path());
    ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), ev.filePath(QStringLiteral("c")));
    ortam.insert(QStringLiteral("XDG_DATA_HOME"), ev.filePath(QStringLiteral("d")));
    ortam.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Without LD_LIBRARY_PATH the loader can find the installed libraries only through the run
    // path.
    ortam.remove(QStringLiteral("LD_LIBRARY_PATH"));
    p.setProcessEnvironment(ortam);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {});
    QVERIFY(p.waitForStarted(10000));
    // Success means waitForFinished timed out after 3 s with the program still running. If it
    // exited early, its output becomes the failure message.
    QVERIFY2(!p.waitForFinished(3000), p.readAll().constData());
    p.terminate();
    // If the program ignores SIGTERM for 10 s it is killed, so it cannot outlive the test.
    if (!p.waitForFinished(10000)) p.kill();

    // The menu check comes last because it may QSKIP, and a skip ends the test function.
    menudeGorunur(onek.path());
  }

 private:
  // The freedesktop menu as a menu implementation (pyxdg, with the LXDE menu layout) reads it.
  static void menudeGorunur(const QString& onek) {
    const QString giris = onek + QStringLiteral("/share/applications/nirvel-asistan.desktop");
    QProcess dogrula;
    dogrula.setProcessChannelMode(QProcess::MergedChannels);
    dogrula.start(QStringLiteral("desktop-file-validate"), {giris});
    // If desktop-file-validate cannot be started, the check is skipped rather than failed.
    if (!dogrula.waitForStarted(10000)) QSKIP("desktop-file-validate yok (scripts/kur.sh kurar)");
    QVERIFY(dogrula.waitForFinished(30000));
    // Hints count too: two main categories put the program in the menu twice.
    const QByteArray bulgular = dogrula.readAll().trimmed();
    // The tool exits 0 even when it prints hints, so any output at all fails the check.
    QVERIFY2(dogrula.exitCode() == 0 && bulgular.isEmpty(), bulgular.constData());

    // The script walks the parsed menu tree recursively. For each entry with this desktop file ID,
    // it prints the menu path, Name, Exec and Icon joined by '|'.
    const char* betik = R"(
import xdg.Menu
def gez(menu, yol):
    for e in menu.getEntries():
        if isinstance(e, xdg.Menu.Menu):
            gez(e, yol + [e.getName()])
        elif isinstance(e, xdg.Menu.MenuEntry) and e.DesktopFileID == "nirvel-asistan.desktop":
            d = e.DesktopEntry
            print("/".join(yol), d.getName(), d.getExec(), d.getIcon(), sep="|")
gez(xdg.Menu.parse(), [])
)";
    QProcess menu;
    auto ortam = QProcessEnvironment::systemEnvironment();
    // Only the prefix's share folder is searched for entries, so only the installed desktop file
    // can appear.
    ortam.insert(QStringLiteral("XDG_DATA_DIRS"), onek + QStringLiteral("/share"));
    ortam.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
    // With the "lxde-" prefix, pyxdg reads the LXDE applications menu from /etc/xdg.
    ortam.insert(QStringLiteral("XDG_MENU_PREFIX"), QStringLiteral("lxde-"));
    // User data and config are pointed at a "yok" folder under the prefix, which is never created,
    // so no personal entries or menus interfere.
    ortam.insert(QStringLiteral("XDG_DATA_HOME"), onek + QStringLiteral("/yok"));
    ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), onek + QStringLiteral("/yok"));
    menu.setProcessEnvironment(ortam);
    menu.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QString::fromUtf8(betik)});
    QVERIFY(menu.waitForFinished(30000));
    QVERIFY2(menu.exitCode() == 0, menu.readAllStandardError().constData());
    // Exactly one line is expected, so an entry listed under two menus would fail here.
    QCOMPARE(QString::fromUtf8(menu.readAllStandardOutput()).trimmed(),
             QStringLiteral("Office|Nirvel Asistan|nirvel-asistan|nirvel-asistan"));
    QVERIFY(QFileInfo::exists(
        onek + QStringLiteral("/share/icons/hicolor/256x256/apps/nirvel-asistan.png")));
  }
};

QTEST_GUILESS_MAIN(KurulumTesti)
#include "tst_kurulum.moc"
