// First frame of the chat screen against a bare Qt Quick window, each in a fresh process from
// its launch to its first drawn frame (Qt, the QML engine and the window, cold each time). The
// bare window is the floor any Qt Quick program pays; the ratio shows what the app adds on top:
// its QML module, the theme, the settings, the history and the chat screen's items.
//
// Run (needs a display; the test environment provides one):
//   ninja -C build bench_ilk_kare
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_ilk_kare [starts=9]

#include "acilis_olcumu.h"
#include "yalin_pencere.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

// A window with one Material page and a line of text: what every Qt Quick program pays.
int plakAcilis() {
  QQmlEngine motor;
  auto* pencere = yalinPencereAc(motor);
  if (!pencere) return 1;
  bool cizildi = false;
  QObject::connect(pencere, &QQuickWindow::frameSwapped, [&] { cizildi = true; });
  while (!cizildi) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  std::printf("cizildi 0\n");
  std::fflush(stdout);
  std::_Exit(0);  // tear-down is not part of start-up
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication uygulama(argc, argv);
  if (argc == 2 && QByteArray(argv[1]) == "--plak") return plakAcilis();
  if (argc == 4 && QByteArray(argv[1]) == "--tek")
    tekAcilis(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  const int sayi = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 9);

  QTemporaryDir dizin;
  const QStringList plak{QStringLiteral("--plak")};
  const QStringList sohbet{QStringLiteral("--tek"), dizin.filePath(QStringLiteral("a.ini")),
                           dizin.filePath(QStringLiteral("gecmis.sqlite"))};
  surecAcilisi(plak,
               "cizildi 0");  // warm-up: files in the page cache, shader and QML caches written
  surecAcilisi(sohbet, "cizildi 0");
  QList<qint64> plakSure, sohbetSure;
  for (int i = 0; i < sayi; ++i) {  // alternating, so that load on the machine hits both
    plakSure << surecAcilisi(plak, "cizildi 0");
    sohbetSure << surecAcilisi(sohbet, "cizildi 0");
  }
  const qint64 p = ortanca(plakSure), s = ortanca(sohbetSure);
  QTextStream(stdout) << QStringLiteral(
                             "ilk kare: yalın Qt Quick penceresi %1 ms, sohbet ekranı %2 ms "
                             "(ortanca, %3 açılış); oran %4\n")
                             .arg(p)
                             .arg(s)
                             .arg(sayi)
                             .arg(double(s) / std::max<qint64>(p, 1), 0, 'f', 2);
  return 0;
}
