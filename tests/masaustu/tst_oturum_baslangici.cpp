// The login start entry as the desktop reads it: every program path, however odd, is run as
// itself with "--gizli" by GLib's own Desktop Entry reader, and the entry is the user's alone.
#include <cekirdek/hata.h>
#include <masaustu/oturum_baslangici.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Loads the entry with Gio.DesktopAppInfo and launches it; prints "YOK" when GLib refuses it.
const char* kGlib = R"(
import sys, gi
gi.require_version('Gio', '2.0')
from gi.repository import Gio
bilgi = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
if bilgi is None:
    print('YOK')
    sys.exit(0)
print(bilgi.get_commandline())
bilgi.launch([], None)
)";

// Returns only the permission bits of the path (mode & 07777), or 0 when stat fails. A missing
// file therefore never equals an expected mode such as 0600.
mode_t kip(const QString& yol) {
  struct stat s {};
  if (::stat(QFile::encodeName(yol).constData(), &s) != 0) return 0;
  return s.st_mode & 07777;
}

}  // namespace

class OturumBaslangiciTesti : public QObject {
  Q_OBJECT

 private slots:
  // Each row is a folder name holding characters that Exec quoting or field codes treat specially:
  // %, $, quotes, backquotes, backslashes, a tab, shell operators, '=' and non-ASCII letters.
  void glibOkur_data() {
    QTest::addColumn<QString>("klasor");  // the folder the program sits in
    QTest::newRow("düz") << "duz";
    QTest::newRow("boşluk") << "iki kelime";
    QTest::newRow("yüzde") << "p%u";
    QTest::newRow("çift yüzde") << "%%f %U";
    QTest::newRow("dolar") << "$HOME";
    QTest::newRow("tırnak") << "a\"b";
    QTest::newRow("tek tırnak") << "a'b";
    QTest::newRow("ters tırnak") << "a`id`b";
    QTest::newRow("ters bölü") << "a\\b\\\\c";
    QTest::newRow("ters bölü ve dolar") << "\\$x";
    QTest::newRow("sekme") << "a\tb";
    QTest::newRow("kabuk") << "a;b&c|d>e<f~g*h?i#j(k)l";
    QTest::newRow("eşittir") << "a=b";
    QTest::newRow("Türkçe") << "Belgeler/çğışöüİ";
    QTest::newRow("karışık") << "%$\"`\\ '%%";
  }
  // A shell program placed in that folder records $0 and its arguments, NUL-separated. The entry's
  // Exec comes from `execDegeri`, and GLib launches it. The recorded arguments must be exactly the
  // program path and --gizli, with nothing split, expanded or lost.
  void glibOkur() {
    QFETCH(QString, klasor);
    QTemporaryDir kok;
    QVERIFY(kok.isValid());
    const QString dizin = kok.filePath(klasor);
    QVERIFY(QDir().mkpath(dizin));
    const QString program = dizin + QStringLiteral("/nirvel-asistan");
    const QString cikti = kok.filePath(QStringLiteral("argv"));
    {
      QFile f(program);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The output goes to a `.y` file first and is then renamed. The test waits for the final
      // name, so it never reads a half-written list.
      f.write("#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\"; done > \"$NIRVEL_CIKTI.y\"\n"
              "mv \"$NIRVEL_CIKTI.y\" \"$NIRVEL_CIKTI\"\n");
      f.close();
      // Owner-only read, write and execute: the program must be executable for GLib's launch to
      // run it.
      QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner));
    }
    const QString giris = kok.filePath(QStringLiteral("nirvel-asistan.desktop"));
    {
      QFile f(giris);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(("[Desktop Entry]\nType=Application\nName=Nirvel Asistan\nExec=" +
               OturumBaslangici::execDegeri(program) + "\n")
                  .toUtf8());
    }
    QProcess glib;
    auto ortam = QProcessEnvironment::systemEnvironment();
    ortam.insert(QStringLiteral("NIRVEL_CIKTI"), cikti);
    glib.setProcessEnvironment(ortam);
    // NIRVEL_CIKTI is set in the Python process's environment, so the program GLib launches knows
    // where to write.
    glib.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kGlib), giris});
    QVERIFY(glib.waitForFinished(20000));
    const QString okunan = QString::fromUtf8(glib.readAllStandardOutput());
    QVERIFY2(glib.exitCode() == 0, glib.readAllStandardError().constData());
    // "YOK" means GLib refused to load the entry at all.
    QVERIFY2(!okunan.startsWith(QStringLiteral("YOK")), qPrintable(okunan));
    // `launch` returns before the program has run, so the test polls for the output file.
    QTRY_VERIFY2(QFile::exists(cikti), qPrintable(okunan));
    QFile f(cikti);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QByteArray> argv = f.readAll().split('\0');
    // Each argument ends with a NUL, so the split leaves one empty element after the last one; it
    // is dropped.
    argv.removeLast();
    QCOMPARE(argv, (QList<QByteArray>{QFile::encodeName(program), "--gizli"}));
  }

  // A newline in the path cannot be held by the entry: a Turkish sentence, no entry.
  void satirSonuReddedilir_data() {
    QTest::addColumn<QString>("yol");
    QTest::newRow("satır sonu") << "/tmp/a\nb/nirvel-asistan";
    // Both \n and \r must be refused.
    QTest::newRow("satır başı") << "/tmp/a\rb/nirvel-asistan";
  }
  void satirSonuReddedilir() {
    QFETCH(QString, yol);
    try {
      // The call must throw NirvelHatasi with a message mentioning "satır sonu". Returning
      // normally reaches QFAIL.
      OturumBaslangici::execDegeri(yol);
      QFAIL("satır sonu kabul edildi");
    } catch (const NirvelHatasi& h) {
      QVERIFY2(h.mesaj.contains(QStringLiteral("satır sonu")), qPrintable(h.mesaj));
    }
  }

  // Written 0600; the folders the program makes are 0700, an existing one keeps its mode.
  void izinler() {
    // XDG_CONFIG_HOME points at yeni/config, which does not yet exist. The scope guard puts the
    // old value back even when a check returns early.
    QTemporaryDir kok;
    const QByteArray eski = qgetenv("XDG_CONFIG_HOME");
    const auto geri = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", eski); });
    const QString yapilandirma = kok.filePath(QStringLiteral("yeni/config"));
    qputenv("XDG_CONFIG_HOME", yapilandirma.toUtf8());
    OturumBaslangici::yaz(true);
    QVERIFY(OturumBaslangici::acik());
    QCOMPARE(kip(OturumBaslangici::dosyaYolu()), mode_t(0600));
    // The autostart folder, config, and yeni itself are all created 0700.
    QCOMPARE(kip(yapilandirma + QStringLiteral("/autostart")), mode_t(0700));
    QCOMPARE(kip(yapilandirma), mode_t(0700));
    QCOMPARE(kip(kok.filePath(QStringLiteral("yeni"))), mode_t(0700));
    // Written again over an entry someone made readable: still 0600.
    QVERIFY(QFile::setPermissions(OturumBaslangici::dosyaYolu(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadOther));
    OturumBaslangici::yaz(true);
    QCOMPARE(kip(OturumBaslangici::dosyaYolu()), mode_t(0600));
    // Turning the entry off removes the file.
    OturumBaslangici::yaz(false);
    QVERIFY(!QFile::exists(OturumBaslangici::dosyaYolu()));

    const QString var = kok.filePath(QStringLiteral("var"));
    QVERIFY(QDir().mkpath(var));
    // An existing folder is set to 0750. Writing inside it must leave that mode alone and create
    // only autostart as 0700.
    QVERIFY(QFile::setPermissions(var, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup));
    qputenv("XDG_CONFIG_HOME", var.toUtf8());
    OturumBaslangici::yaz(true);
    QCOMPARE(kip(var), mode_t(0750));
    QCOMPARE(kip(var + QStringLiteral("/autostart")), mode_t(0700));
  }
};

QTEST_GUILESS_MAIN(OturumBaslangiciTesti)
#include "tst_oturum_baslangici.moc"
