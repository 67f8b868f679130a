// The web engine (about 150 MB of libraries) belongs to the setup wizard alone: neither the
// program nor the app library links it, and a start that shows no wizard never maps it.
#include <destek/gercek_program.h>

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// The libraries `dosya` loads at start, as the dynamic loader resolves them.
QString ldd(const QString& dosya) {
  QProcess p;
  p.start(QStringLiteral("ldd"), {dosya});
  p.waitForFinished(20000);
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The files mapped into process `pid` now.
QString eslemeler(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
  return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

}  // namespace

class WebMotoruTesti : public QObject {
  Q_OBJECT

 private slots:
  void baglantilar_data() {
    QTest::addColumn<QString>("dosya");
    QTest::addColumn<bool>("motorlu");
    QTest::newRow("program") << GercekProgram::program() << false;
    QTest::newRow("uygulama kütüphanesi") << GercekProgram::ikili("/app/libnirvel-app.so") << false;
    // The wizard's library is where the engine is: the check above is not looking in vain.
    QTest::newRow("sihirbaz kütüphanesi") << GercekProgram::ikili("/app/libnirvel-sihirbaz.so")
                                          << true;
  }
  void baglantilar() {
    QFETCH(QString, dosya);
    QFETCH(bool, motorlu);
    const QString liste = ldd(dosya);
    QVERIFY2(liste.contains(QLatin1String("libQt6Core")), qPrintable(dosya + u'\n' + liste));
    QVERIFY2(liste.contains(QLatin1String("WebEngine")) == motorlu, qPrintable(liste));
  }

  // The paired program's chat screen, linked to the server: nothing of the engine is mapped.
  void sohbetteMotorYok() {
    GercekProgram g;
    QVERIFY(g.hazirla());
    auto p = g.baslat();
    QVERIFY2(GercekProgram::bekle([&] { return g.baglantilar() == 1; }, 60000),
             qPrintable(QString::fromUtf8(p->readAll())));
    QVERIFY(GercekProgram::bekle([&] { return GercekProgram::pencereGorunur(p->processId()); },
                                 10000));
    const QString harita = eslemeler(p->processId());
    QVERIFY(harita.contains(QLatin1String("libnirvel-app.so")));
    QVERIFY2(!harita.contains(QLatin1String("WebEngine")), qPrintable(harita));
    QVERIFY(!harita.contains(QLatin1String("libnirvel-sihirbaz.so")));
    p->terminate();
    p->waitForFinished(10000);
  }
};

QTEST_GUILESS_MAIN(WebMotoruTesti)
#include "tst_web_motoru.moc"
