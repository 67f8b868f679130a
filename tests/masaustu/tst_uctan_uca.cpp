// The real program from a new user's first start: the development server and agent, the setup
// wizard, pairing, a client-certificate connection and one streamed answer.

#include <cekirdek/gizli_depo.h>

#include <destek/gorev.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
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

// Polls `kosul` while the event loop runs, for at most `ms`.
template <typename F>
bool bekle(F kosul, int ms) {
  QDeadlineTimer son(ms);
  while (!son.hasExpired()) {
    if (kosul()) return true;
    QTest::qWait(100);
  }
  return kosul();
}

QByteArray http(quint16 port, const QByteArray& istek) {
  QTcpSocket s;
  s.connectToHost(QStringLiteral("127.0.0.1"), port);
  if (!s.waitForConnected(3000)) return {};
  s.write(istek);
  QByteArray yanit;
  while (s.waitForReadyRead(3000)) yanit += s.readAll();
  return yanit;
}

}  // namespace

class UctanUcaTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _kok;
  QProcess _sunucu;
  QProcess _uygulama;
  QByteArray _sunucuCiktisi;
  int _ekranNo = 0;

  QString _yol(const QString& alt) const { return _kok.filePath(alt); }

  // The screen as drawn, kept in the build tree as ekran-uctan-uca-N-<ad>.png.
  QImage _ekran(const QString& ad) {
    const QString dosya =
        kIkili + QStringLiteral("/ekran-uctan-uca-%1-%2.png").arg(++_ekranNo).arg(ad);
    QProcess::execute(QStringLiteral("import"), {"-window", "root", dosya});
    return QImage(dosya);
  }

  // Mean brightness (0–255) of a part of a picture.
  static double parlaklik(const QImage& resim, const QRect& alan) {
    double toplam = 0;
    qint64 n = 0;
    const QRect r = alan.intersected(resim.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
      for (int x = r.left(); x <= r.right(); x += 2, ++n) toplam += qGray(resim.pixel(x, y));
    return n ? toplam / double(n) : 0;
  }

  QString _sunucuSatirlari() {
    _sunucuCiktisi += _sunucu.readAllStandardOutput();
    return QString::fromUtf8(_sunucuCiktisi);
  }

  // The app's children running "kur --pencere" (the agent's wizard).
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
    const QString ss = calistir(QStringLiteral("ss"), {"-ltnpH"});
    for (const QString& satir : ss.split(QLatin1Char('\n')))
      if (satir.contains(QStringLiteral("pid=%1,").arg(pid)))
        return quint16(adres.match(satir).captured(1).toUInt());
    return 0;
  }

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
      QSKIP("X ekranı ve oturum veri yolu gerekiyor (scripts/test-ortami.sh)");
    for (const char* ikili : {"/host/nirvel-asistan", "/host/nirvel-asistan-ajan",
                              "/tools/gelistirme_sunucusu/nirvel-gelistirme-sunucusu"})
      QVERIFY2(QFile::exists(kIkili + QLatin1String(ikili)), ikili);
    // The keyring outlives the tests of one run: a pair another test stored would stand in for
    // the one this first start makes.
    AnahtarlikDepo depo;
    for (const char* ad : {"istemciSertifikasi", "istemciOzelAnahtari", "baglantiAnahtari"})
      bitir(depo.sil(QString::fromLatin1(ad)));
  }

  void ilkAcilistanCevaba() {
    QTcpServer bos;
    QVERIFY(bos.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(bos.serverPort());
    bos.close();

    // A new user: empty home and data folders; only the intro is marked as seen, as the intro
    // has tests of its own.
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    ortam.remove(QStringLiteral("NIRVEL_GELISTIRME_KLASORU"));
    ortam.insert(QStringLiteral("HOME"), _yol("ev"));
    ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), _yol("ev/.config"));
    ortam.insert(QStringLiteral("XDG_DATA_HOME"), _yol("ev/.local/share"));
    ortam.insert(QStringLiteral("XDG_CACHE_HOME"), _yol("ev/.cache"));
    ortam.insert(QStringLiteral("NIRVEL_GELISTIRME_PORTU"), port);
    ortam.insert(QStringLiteral("SSL_CERT_FILE"),
                 _yol("ev/.local/share/nirvel-gelistirme/guven.pem"));
    QDir().mkpath(_yol("ev/.config/Nirvel"));
    const QString tercihler = _yol("ev/.config/Nirvel/Nirvel Asistan.conf");
    {
      QFile f(tercihler);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("[General]\ntanitimGosterildi=true\n");
    }

    // The computer reports no permissions, so no permission warning stands over the chat on
    // this road (the permission road has a window test of its own).
    const QString senaryo = _yol("senaryo.json");
    {
      QFile f(senaryo);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(R"({"permissions": []})");
    }
    _sunucu.setProcessEnvironment(ortam);
    _sunucu.start(kIkili + QStringLiteral("/tools/gelistirme_sunucusu/nirvel-gelistirme-sunucusu"),
                  {QStringLiteral("--senaryo"), senaryo});
    QVERIFY2(bekle([&] { return _sunucuSatirlari().contains(QStringLiteral("HAZIR ")); }, 30000),
             qPrintable(_sunucuSatirlari() + QString::fromUtf8(_sunucu.readAllStandardError())));

    _uygulama.setProcessEnvironment(ortam);
    _uygulama.setProcessChannelMode(QProcess::MergedChannels);
    _uygulama.start(kIkili + QStringLiteral("/host/nirvel-asistan"), {});
    QVERIFY(_uygulama.waitForStarted(5000));

    // 1. Setup is not complete: the agent's wizard runs and its page is shown.
    qint64 sihirbaz = 0;
    QVERIFY(bekle([&] { return (sihirbaz = _sihirbazSureci()) != 0; }, 20000));
    quint16 sayfaPortu = 0;
    QVERIFY(bekle([&] { return (sayfaPortu = dinledigiPort(sihirbaz)) != 0; }, 5000));
    QVERIFY(
        http(sayfaPortu, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").contains("Kurulumu bitir"));
    // The web engine is loaded now, for the wizard, from the library beside the app library.
    QVERIFY(bekle(
        [&] {
          QFile harita(QStringLiteral("/proc/%1/maps").arg(_uygulama.processId()));
          return harita.open(QIODevice::ReadOnly) &&
                 harita.readAll().contains("libQt6WebEngineCore");
        },
        10000));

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
    // 2. The user presses the page's finish button (below the three steps of the development
    // agent's page); the agent's wizard ends, and the window pairs itself and stores its
    // identity.
    // The web view may still be drawing the page: press again until the wizard has ended.
    bool bitti = false;
    for (int deneme = 0; deneme < 40 && !bitti; ++deneme) {
      if (deneme == 2) _ekran(QStringLiteral("kurulum"));
      QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(x + g / 2),
                                                    QString::number(y + 463), "click", "1"});
      bitti = bekle([&] { return _sihirbazSureci() == 0; }, 500);
    }
    QVERIFY(bitti);
    AnahtarlikDepo depo;
    auto oku = [&](const char* ad) {
      return bitir(depo.oku(QString::fromLatin1(ad))).value_or(QString());
    };
    const bool eslesti = bekle([&] { return !oku("istemciSertifikasi").isEmpty(); }, 20000);
    if (!eslesti) _ekran(QStringLiteral("eslesmedi"));
    if (!eslesti) {
      QFile gunluk(kIkili + QStringLiteral("/uctan-uca-uygulama.log"));
      if (gunluk.open(QIODevice::WriteOnly)) gunluk.write(_uygulama.readAll());
    }
    QVERIFY2(eslesti, "uygulamanın çıktısı: uctan-uca-uygulama.log (derleme klasöründe)");

    // 3. The chat connects with the client certificate.
    const bool merhaba = bekle(
        [&] { return _sunucuSatirlari().contains(QStringLiteral("\"type\":\"hello\"")); }, 40000);
    if (!merhaba) _ekran(QStringLiteral("baglanamadi"));
    QVERIFY2(merhaba,
             qPrintable(QStringLiteral("uygulama %1 (çıkış %2)\n")
                            .arg(_uygulama.state() == QProcess::Running ? "çalışıyor" : "bitti")
                            .arg(_uygulama.exitCode()) +
                        _sunucuSatirlari() + QString::fromUtf8(_uygulama.readAll()).right(3000)));

    // 4. A typed request gets a streamed answer.
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(x + g / 3),
                                                  QString::number(y + h - 40), "click", "1"});
    QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "20", "merhaba asistan"});
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(x + g - 50),
                                                  QString::number(y + h - 40), "click", "1"});
    QVERIFY2(bekle(
                 [&] {
                   return _sunucuSatirlari().contains(QRegularExpression(
                       QStringLiteral("ALINDI .*\"type\":\"chat\".*merhaba asistan|ALINDI "
                                      ".*merhaba asistan.*\"type\":\"chat\"")));
                 },
                 10000),
             qPrintable(_sunucuSatirlari()));
    QTest::qWait(500);  // some of the answer streams in before the screenshot
    const QRect pencereAlani(x, y, g, h);
    const double once = parlaklik(_ekran(QStringLiteral("cevap")), pencereAlani);
    QVERIFY(once > 100);  // a light window, drawn

    // The header's phone button (left of "Yeni konuşma") opens the modal pairing dialog, which
    // dims the window around it.
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(x + g - 225),
                                                  QString::number(y + 30), "click", "1"});
    double sonra = once;
    QVERIFY2(bekle(
                 [&] {
                   sonra = parlaklik(_ekran(QStringLiteral("telefon")), pencereAlani);
                   return sonra < once * 0.92;
                 },
                 5000),
             qPrintable(QStringLiteral("parlaklık %1 → %2").arg(once).arg(sonra)));

    // The pairing secrets live in the secure store only.
    const QString sertifika = oku("istemciSertifikasi");
    const QString ozel = oku("istemciOzelAnahtari");
    const QString anahtar = oku("baglantiAnahtari");
    QVERIFY(sertifika.startsWith(QStringLiteral("-----BEGIN CERTIFICATE-----\n")));
    QVERIFY(ozel.startsWith(QStringLiteral("-----BEGIN PRIVATE KEY-----\n")));
    QVERIFY(!anahtar.isEmpty());
    QFile f(tercihler);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray t = f.readAll();
    QVERIFY2(t.contains("sunucuAdresi=wss://localhost:" + port.toLatin1() + "/ws"), t.constData());
    for (const QString& gizli : {sertifika.section(QLatin1Char('\n'), 1, 1),
                                 ozel.section(QLatin1Char('\n'), 1, 1), anahtar})
      QVERIFY(!t.contains(gizli.toUtf8()));
    QVERIFY(!t.contains("BEGIN"));
  }

  void cleanupTestCase() {
    AnahtarlikDepo depo;
    for (const char* ad : {"istemciSertifikasi", "istemciOzelAnahtari", "baglantiAnahtari"}) try {
        bitir(depo.sil(QString::fromLatin1(ad)));
      } catch (...) {
      }
    for (QProcess* p : {&_uygulama, &_sunucu}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
    }
    const QByteArray gunluk = _uygulama.readAll();
    if (gunluk.contains("QML hatası")) qWarning().noquote() << gunluk;
  }
};

QTEST_GUILESS_MAIN(UctanUcaTesti)
#include "tst_uctan_uca.moc"
