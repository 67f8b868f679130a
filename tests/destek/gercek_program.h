#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The real program in a throwaway home, paired by the development agent (its setup already
// complete) with the development server on a free loopback port, the intro already seen; the
// tray's StatusNotifierWatcher stand-in on the session bus. Dictation uses the scripted speech
// library and a model file of the right size. For tests and benchmarks of the whole program.
class GercekProgram {
 public:
  static QString ikili(const char* yol) {
    return QStringLiteral(NIRVEL_IKILI_DIZINI) + QLatin1String(yol);
  }
  static QString program() { return ikili("/host/nirvel-asistan"); }

  // `tercihler`: extra lines for the preferences' [General] section.
  bool hazirla(const QByteArray& tercihler = {}) {
    QTcpServer bos;
    if (!bos.listen(QHostAddress::LocalHost, 0)) return false;
    const QString port = QString::number(bos.serverPort());
    bos.close();
    // The session's key store outlives each test's home: a pairing an earlier test stored there
    // (its server's address and certificate) would be this program's too.
    QProcess::execute(QStringLiteral("secret-tool"),
                      {QStringLiteral("clear"), QStringLiteral("server"), QStringLiteral("Nirvel Asistan")});
    ortam = QProcessEnvironment::systemEnvironment();
    ortam.remove(QStringLiteral("NIRVEL_GELISTIRME_KLASORU"));
    ortam.insert(QStringLiteral("HOME"), yol("ev"));
    ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), yol("ev/.config"));
    ortam.insert(QStringLiteral("XDG_DATA_HOME"), yol("ev/.local/share"));
    ortam.insert(QStringLiteral("XDG_CACHE_HOME"), yol("ev/.cache"));
    ortam.insert(QStringLiteral("NIRVEL_GELISTIRME_PORTU"), port);
    ortam.insert(QStringLiteral("SSL_CERT_FILE"),
                 yol("ev/.local/share/nirvel-gelistirme/guven.pem"));
    ortam.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The scripted speech library where the loader looks first, under the names of both
    // libraries, and a model it accepts.
    QDir().mkpath(yol("kutuphane"));
    for (const char* ad : {"kutuphane/libnirvel-whisper.so", "kutuphane/libnirvel-ses-motoru.so"})
      QFile::link(ikili("/tests/ses/libnirvel-sahte-whisper.so"), yol(ad));
    ortam.insert(QStringLiteral("LD_LIBRARY_PATH"),
                 yol("kutuphane") + u':' + ortam.value(QStringLiteral("LD_LIBRARY_PATH")));
    QDir().mkpath(yol("whisper"));
    ortam.insert(QStringLiteral("NIRVEL_SAHTE_WHISPER"), yol("whisper"));
    const QString modeller = yol("ev/.local/share/Nirvel/Nirvel Asistan");
    QDir().mkpath(modeller);
    QFile model(modeller + QStringLiteral("/ggml-tiny.bin"));
    if (!model.open(QIODevice::WriteOnly) || !model.resize(77691713)) return false;
    QDir().mkpath(yol("ev/.local/share/nirvel-gelistirme"));
    if (!yaz(yol("ev/.local/share/nirvel-gelistirme/ajan-durumu.json"), R"({"kurulu": true})"))
      return false;
    QDir().mkpath(yol("ev/.config/Nirvel"));
    if (!yaz(yol("ev/.config/Nirvel/Nirvel Asistan.conf"),
             "[General]\ntanitimGosterildi=true\nsesModeli=tiny\n" + tercihler))
      return false;
    if (!yaz(yol("senaryo.json"), R"({"permissions": []})")) return false;

    izleyici.start(ikili("/tools/durum_izleyici/nirvel-durum-izleyici"), {});
    if (!bekle([&] { return _oku(izleyici, _izleyiciCiktisi).contains("HAZIR"); }, 10000))
      return false;
    sunucu.setProcessEnvironment(ortam);
    sunucu.start(ikili("/tools/gelistirme_sunucusu/nirvel-gelistirme-sunucusu"),
                 {QStringLiteral("--senaryo"), yol("senaryo.json")});
    return bekle([&] { return sunucuCiktisi().contains("HAZIR "); }, 30000);
  }

  // Starts the program (the first start, or a later one) with `argumanlar`.
  std::unique_ptr<QProcess> baslat(const QStringList& argumanlar = {}) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(ortam);
    p->setProcessChannelMode(QProcess::MergedChannels);
    // Never outlives the test.
    p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    p->start(program(), argumanlar);
    return p;
  }

  QString sunucuCiktisi() { return _oku(sunucu, _sunucuCiktisi); }
  QString izleyiciCiktisi() { return _oku(izleyici, _izleyiciCiktisi); }
  // Links the server accepted so far.
  int baglantilar() { return int(sunucuCiktisi().count(QStringLiteral("\nBAGLANTI"))); }

  // A visible top-level X window of `pid`.
  static bool pencereGorunur(qint64 pid) {
    QProcess x;
    x.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", QString::number(pid)});
    x.waitForFinished(5000);
    return !x.readAllStandardOutput().trimmed().isEmpty();
  }

  template <typename F>
  static bool bekle(F kosul, int ms) {
    QDeadlineTimer son(ms);
    while (!son.hasExpired()) {
      if (kosul()) return true;
      QTest::qWait(50);
    }
    return kosul();
  }

  QString yol(const QString& alt) const { return _kok.filePath(alt); }

  QProcessEnvironment ortam;
  QProcess sunucu;
  QProcess izleyici;

  ~GercekProgram() {
    for (QProcess* p : {&sunucu, &izleyici}) {
      p->terminate();
      p->waitForFinished(3000);
    }
  }

 private:
  static bool yaz(const QString& dosya, const QByteArray& icerik) {
    QFile f(dosya);
    return f.open(QIODevice::WriteOnly) && f.write(icerik) == icerik.size();
  }
  static QString _oku(QProcess& p, QByteArray& birikim) {
    birikim += p.readAllStandardOutput();
    return QString::fromUtf8("\n" + birikim);
  }

  QTemporaryDir _kok;
  QByteArray _sunucuCiktisi;
  QByteArray _izleyiciCiktisi;
};
