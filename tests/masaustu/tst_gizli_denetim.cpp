// Where the pairing secrets must never show up: the real program pairs through the development
// agent and chats with the development server, logging at every level; afterwards none of the
// connection key, the private key or the certificate may be found in the preferences, the log,
// any process's command line or environment while it ran, any file under the user's home or
// in the temporary folders. The secure store (Secret Service) is the one place they live.

#include <cekirdek/gizli_depo.h>

#include <destek/gorev.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kIkili = QStringLiteral(NIRVEL_IKILI_DIZINI);

QString calistir(const QString& program, const QStringList& argumanlar) {
  QProcess p;
  p.start(program, argumanlar);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray dosya(const QString& yol) {
  QFile f(yol);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class GizliDenetimTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _kok;
  QProcess _sunucu;
  QProcess _uygulama;
  QByteArray _sunucuCiktisi;
  // Every command line and environment seen while the program ran, by process id.
  QHash<QString, QByteArray> _surecler;

  QString _yol(const QString& alt) const { return _kok.filePath(alt); }

  void _surecleriTopla() {
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      if (pid.isEmpty() || !pid.front().isDigit()) continue;
      QByteArray& k = _surecler[pid];
      for (const char* ad : {"/cmdline", "/environ"}) {
        const QByteArray b = dosya(QStringLiteral("/proc/") + pid + QLatin1String(ad));
        if (!k.contains(b)) k += b + '\n';
      }
    }
  }

  // Waits for `kosul`, collecting the processes' command lines meanwhile.
  template <typename F>
  bool _bekle(F kosul, int ms) {
    QDeadlineTimer son(ms);
    while (!son.hasExpired()) {
      _surecleriTopla();
      if (kosul()) return true;
      QTest::qWait(50);
    }
    return kosul();
  }

  static void _sirlariSil() {
    AnahtarlikDepo depo;
    for (const char* ad : {"istemciSertifikasi", "istemciOzelAnahtari", "baglantiAnahtari"}) try {
        bitir(depo.sil(QString::fromLatin1(ad)));
      } catch (...) {
      }
  }

  QString _sunucuSatirlari() {
    _sunucuCiktisi += _sunucu.readAllStandardOutput();
    return QString::fromUtf8(_sunucuCiktisi);
  }

  qint64 _sihirbazSureci() {
    const QString ps = calistir(QStringLiteral("ps"), {"-o", "pid=,args=", "--ppid",
                                                       QString::number(_uygulama.processId())});
    for (const QString& satir : ps.split(QLatin1Char('\n')))
      if (satir.contains(QStringLiteral("nirvel-asistan-ajan kur --pencere")))
        return satir.trimmed().section(QLatin1Char(' '), 0, 0).toLongLong();
    return 0;
  }

  static quint16 dinledigiPort(qint64 pid) {
    static const QRegularExpression adres(QStringLiteral("127\\.0\\.0\\.1:(\\d+)"));
    for (const QString& satir : calistir(QStringLiteral("ss"), {"-ltnpH"}).split('\n'))
      if (satir.contains(QStringLiteral("pid=%1,").arg(pid)))
        return quint16(adres.match(satir).captured(1).toUInt());
    return 0;
  }

  // Every file under `klasor` changed since `baslangic` that contains one of `izler`.
  static QStringList icerenDosyalar(const QString& klasor, const QList<QByteArray>& izler,
                                    const QDateTime& baslangic) {
    QStringList bulunan;
    QDirIterator it(klasor, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString yol = it.next();
      if (it.fileInfo().lastModified() < baslangic || it.fileInfo().size() > 64 * 1024 * 1024)
        continue;
      const QByteArray icerik = dosya(yol);
      for (const QByteArray& iz : izler)
        if (icerik.contains(iz)) bulunan << yol;
    }
    return bulunan;
  }

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
      QSKIP("X ekranı ve oturum veri yolu gerekiyor (scripts/test-ortami.sh)");
    for (const char* ikili : {"/host/nirvel-asistan", "/host/nirvel-asistan-ajan",
                              "/tools/gelistirme_sunucusu/nirvel-gelistirme-sunucusu"})
      QVERIFY2(QFile::exists(kIkili + QLatin1String(ikili)), ikili);
  }

  void sirlarYalnizcaGuvenliDepoda() {
    _sirlariSil();
    const QDateTime baslangic = QDateTime::currentDateTime().addSecs(-1);
    QTcpServer bos;
    QVERIFY(bos.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(bos.serverPort());
    bos.close();

    // A new user with a home of its own; the development peers keep their state outside it, so
    // that whatever is found in the home was written by the program.
    for (const char* k : {"ev/.config/Nirvel", "tmp", "gelistirme"}) QDir().mkpath(_yol(k));
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    ortam.insert(QStringLiteral("NIRVEL_GELISTIRME_KLASORU"), _yol("gelistirme"));
    ortam.insert(QStringLiteral("HOME"), _yol("ev"));
    ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), _yol("ev/.config"));
    ortam.insert(QStringLiteral("XDG_DATA_HOME"), _yol("ev/.local/share"));
    ortam.insert(QStringLiteral("XDG_CACHE_HOME"), _yol("ev/.cache"));
    ortam.insert(QStringLiteral("TMPDIR"), _yol("tmp"));
    ortam.insert(QStringLiteral("NIRVEL_GELISTIRME_PORTU"), port);
    ortam.insert(QStringLiteral("SSL_CERT_FILE"), _yol("gelistirme/guven.pem"));
    const QString tercihler = _yol("ev/.config/Nirvel/Nirvel Asistan.conf");
    {
      QFile f(tercihler);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("[General]\ntanitimGosterildi=true\n");
    }

    // The computer reports no permissions, so no permission warning stands over the chat box.
    const QString senaryo = _yol("senaryo.json");
    {
      QFile f(senaryo);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(R"({"permissions": []})");
    }
    _sunucu.setProcessEnvironment(ortam);
    _sunucu.start(kIkili + QStringLiteral("/tools/gelistirme_sunucusu/nirvel-gelistirme-sunucusu"),
                  {QStringLiteral("--senaryo"), senaryo});
    QVERIFY2(_bekle([&] { return _sunucuSatirlari().contains(QStringLiteral("HAZIR ")); }, 30000),
             qPrintable(QString::fromUtf8(_sunucu.readAllStandardError())));

    QProcessEnvironment uygulamaOrtami = ortam;
    uygulamaOrtami.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
    _uygulama.setProcessEnvironment(uygulamaOrtami);
    _uygulama.setProcessChannelMode(QProcess::MergedChannels);
    _uygulama.setStandardOutputFile(_yol("uygulama.log"));
    _uygulama.start(kIkili + QStringLiteral("/host/nirvel-asistan"), {});
    QVERIFY(_uygulama.waitForStarted(5000));

    // Pairing: the agent's wizard page is finished the way its button does it.
    qint64 sihirbaz = 0;
    QVERIFY(_bekle([&] { return (sihirbaz = _sihirbazSureci()) != 0; }, 30000));
    quint16 sayfaPortu = 0;
    QVERIFY(_bekle([&] { return (sayfaPortu = dinledigiPort(sihirbaz)) != 0; }, 5000));
    {
      QTcpSocket s;
      s.connectToHost(QStringLiteral("127.0.0.1"), sayfaPortu);
      QVERIFY(s.waitForConnected(3000));
      s.write("POST /bitir HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
      QVERIFY(s.waitForBytesWritten(3000));
      s.waitForReadyRead(3000);
    }
    AnahtarlikDepo depo;
    auto oku = [&](const char* ad) {
      return bitir(depo.oku(QString::fromLatin1(ad))).value_or(QString());
    };
    QVERIFY(_bekle([&] { return !oku("istemciSertifikasi").isEmpty(); }, 30000));
    QVERIFY(_bekle(
        [&] { return _sunucuSatirlari().contains(QStringLiteral("\"type\":\"hello\"")); }, 40000));

    // A chat: typed into the box and sent; some of the answer streams back.
    const QString pencere =
        calistir(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--pid",
                                             QString::number(_uygulama.processId())})
            .split(QLatin1Char('\n'))
            .value(0);
    QVERIFY(!pencere.isEmpty());
    const QString geometri =
        calistir(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", pencere});
    auto deger = [&](const char* ad) {
      return QRegularExpression(QStringLiteral("%1=(\\d+)").arg(ad))
          .match(geometri)
          .captured(1)
          .toInt();
    };
    const int x = deger("X"), y = deger("Y"), g = deger("WIDTH"), h = deger("HEIGHT");
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(x + g / 3),
                                                  QString::number(y + h - 40), "click", "1"});
    QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "20", "merhaba asistan"});
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(x + g - 50),
                                                  QString::number(y + h - 40), "click", "1"});
    QVERIFY2(_bekle([&] { return _sunucuSatirlari().contains(QStringLiteral("merhaba asistan")); },
                    15000),
             qPrintable(_sunucuSatirlari()));
    _bekle([] { return false; }, 1000);  // the answer streams; processes are still watched

    const QString sertifika = oku("istemciSertifikasi");
    const QString ozel = oku("istemciOzelAnahtari");
    const QString anahtar = oku("baglantiAnahtari");
    QVERIFY(sertifika.startsWith(QStringLiteral("-----BEGIN CERTIFICATE-----\n")));
    QVERIFY(ozel.startsWith(QStringLiteral("-----BEGIN PRIVATE KEY-----\n")));
    QVERIFY(anahtar.size() >= 16);

    // The traces looked for: the key itself and every line of the two PEM bodies, so that a
    // part of a secret counts as much as all of it.
    QList<QByteArray> izler{anahtar.toUtf8()};
    for (const QString& pem : {sertifika, ozel})
      for (const QString& satir : pem.split(QLatin1Char('\n')))
        if (satir.size() >= 32 && !satir.startsWith(QLatin1String("-----")))
          izler << satir.toUtf8();
    QVERIFY(izler.size() > 4);

    _uygulama.terminate();
    QVERIFY(_uygulama.waitForFinished(10000));

    const QByteArray t = dosya(tercihler);
    QVERIFY(t.contains("sunucuAdresi=wss://localhost:" + port.toLatin1() + "/ws"));
    const QByteArray gunluk = dosya(_yol("uygulama.log"));
    QVERIFY2(gunluk.contains("qt.") && gunluk.contains("nirvel."),
             "debug logging did not reach the log");
    for (const QByteArray& iz : izler) {
      QVERIFY2(!t.contains(iz), "preferences");
      QVERIFY2(!gunluk.contains(iz), "log");
      for (auto it = _surecler.cbegin(); it != _surecler.cend(); ++it)
        QVERIFY2(!it.value().contains(iz), qPrintable("process " + it.key()));
    }
    QStringList dosyalar = icerenDosyalar(_yol("ev"), izler, baslangic);
    dosyalar += icerenDosyalar(_yol("tmp"), izler, baslangic);
    dosyalar += icerenDosyalar(QStringLiteral("/dev/shm"), izler, baslangic);
    QVERIFY2(dosyalar.isEmpty(), qPrintable(dosyalar.join(QLatin1Char('\n'))));
  }

  void cleanupTestCase() {
    _sirlariSil();
    for (QProcess* p : {&_uygulama, &_sunucu}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
    }
  }
};

QTEST_GUILESS_MAIN(GizliDenetimTesti)
#include "tst_gizli_denetim.moc"
