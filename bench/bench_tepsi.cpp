// Idle cost in the tray: the real program started hidden ("--gizli", a StatusNotifierWatcher
// stand-in on the bus), paired and linked to the development server, then left alone. Target:
// at most 0.2 % of one core over the measured time (keep-alive pings included) and not one
// frame drawn while the window is hidden.
//
// Run (needs a display and a session bus; the test environment provides both):
//   ninja -C build bench_tepsi nirvel-asistan nirvel-asistan-ajan nirvel-gelistirme-sunucusu
//     nirvel-durum-izleyici nirvel-sahte-whisper   (one command line)
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_tepsi [SECONDS=60]

#include <destek/gercek_program.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

namespace {

// CPU time of the process, all threads, in milliseconds.
double islemciMs(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray satir = f.readAll();
  // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
  const QList<QByteArray> alanlar = satir.mid(satir.lastIndexOf(')') + 2).split(' ');
  const double tik = double(sysconf(_SC_CLK_TCK));
  return (alanlar.value(11).toDouble() + alanlar.value(12).toDouble()) * 1000.0 / tik;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication uygulama(argc, argv);
  QTextStream cikti(stdout);
  const int saniye = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
  const double sinir = 0.2;

  GercekProgram g;
  if (!g.hazirla()) {
    cikti << "Ortam hazırlanamadı (geliştirme sunucusu, izleyici)" << Qt::endl;
    return 2;
  }
  // Every frame the scene graph renders is one log line.
  g.ortam.insert(QStringLiteral("QT_LOGGING_RULES"),
                 QStringLiteral("qt.scenegraph.time.renderloop.debug=true"));
  auto p = g.baslat({QStringLiteral("--gizli")});
  QByteArray gunluk;
  if (!GercekProgram::bekle([&] { return g.baglantilar() == 1; }, 60000)) {
    cikti << "Bağlantı kurulmadı:\n" << p->readAll() << Qt::endl;
    return 2;
  }
  // Start-up's own work settles (pairing, history, the first pings).
  GercekProgram::bekle([] { return false; }, 5000);
  if (GercekProgram::pencereGorunur(p->processId())) {
    cikti << "Pencere görünüyor: simge durum çubuğu bulunamadı" << Qt::endl;
    return 2;
  }
  gunluk += p->readAll();
  const qsizetype onceki = gunluk.count("Frame rendered");
  const double basla = islemciMs(p->processId());
  QElapsedTimer sure;
  sure.start();
  GercekProgram::bekle([] { return false; }, saniye * 1000);
  const double bitir = islemciMs(p->processId());
  const double gecen = double(sure.elapsed());
  gunluk += p->readAll();
  const qsizetype kare = gunluk.count("Frame rendered") - onceki;
  const double yuzde = (bitir - basla) * 100.0 / gecen;
  const bool koptu = g.sunucuCiktisi().contains(QStringLiteral("KOPTU"));

  cikti << QStringLiteral(
               "%1 s boşta, pencere gizli, bağlantı açık: işlemci %2 ms (%3 %, "
               "sınır %4 %), çizilen kare %5, bağlantı %6")
               .arg(gecen / 1000.0, 0, 'f', 1)
               .arg(bitir - basla, 0, 'f', 0)
               .arg(yuzde, 0, 'f', 3)
               .arg(sinir)
               .arg(kare)
               .arg(koptu ? QStringLiteral("koptu") : QStringLiteral("açık kaldı"))
        << Qt::endl;
  if (koptu || bitir < 0) cikti << "Program:\n" << gunluk << Qt::endl;
  p->terminate();
  p->waitForFinished(5000);
  return yuzde <= sinir && kare == 0 && !koptu ? 0 : 1;
}
