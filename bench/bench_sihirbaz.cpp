// Opening the setup wizard for the first time in a running app: the web engine is loaded only
// then (from the wizard's own library), so its whole cost falls here. Each run is a fresh
// process started as the program starts (nothing of the engine loaded); the window is up
// before the wizard is asked for. Measured from the request to (a) the wizard screen's first
// frame, (b) the first frame after the agent's page (served here on loopback) has loaded.
// Target: (b) at most 1.5 s (median); exit 1 above it.
//
// Run (needs a display; the test environment provides one):
//   ninja -C build bench_sihirbaz
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_sihirbaz [starts=5]

#include "surec_olcumu.h"

#include <destek/qml_pencere.h>
#include <destek/sahte_ajan.h>
#include <masaustu/sihirbaz_kutuphanesi.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <cstdio>

namespace {

// Any request gets one small page, as the agent's own server would answer.
void sayfaSun(QTcpServer& sunucu) {
  QObject::connect(&sunucu, &QTcpServer::newConnection, &sunucu, [&sunucu] {
    while (QTcpSocket* s = sunucu.nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
        if (!s->readAll().contains("\r\n\r\n")) return;
        const QByteArray govde =
            "<!doctype html><html lang=\"tr\"><meta charset=\"utf-8\"><title>Kurulum</title>"
            "<h1>Kurulum</h1><p>Adımlar hazır.</p><button>Kurulumu bitir</button></html>";
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                 QByteArray::number(govde.size()) + "\r\nConnection: close\r\n\r\n" + govde);
        s->disconnectFromHost();
      });
      QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
  });
}

void kareyiBekle(QQuickWindow* pencere) {
  bool cizildi = false;
  const auto b = QObject::connect(pencere, &QQuickWindow::frameSwapped, [&] { cizildi = true; });
  pencere->update();
  while (!cizildi) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QObject::disconnect(b);
}

[[noreturn]] void tekAcilis() {
  QTcpServer sunucu;
  sunucu.listen(QHostAddress::LocalHost, 0);
  sayfaSun(sunucu);
  SahteAjan ajan;
  ajan.yaz(QStringLiteral("echo 'ADRES http://127.0.0.1:%1/'; exec sleep 30")
               .arg(sunucu.serverPort()));
  QmlPencere p(QStringLiteral(
      "Loader { objectName: 'yukleyici'; anchors.fill: parent; active: false;"
      " sourceComponent: SihirbazEkrani { baslik: 'Kurulum'; kapatilabilir: false } }"));
  kareyiBekle(p.pencere());

  QElapsedTimer sure;
  sure.start();
  p.bul<QObject>(QStringLiteral("yukleyici"))->setProperty("active", true);
  kareyiBekle(p.pencere());
  const qint64 ekran = sure.elapsed();
  QObject* gorunum = nullptr;
  while (sure.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    auto* y = p.bul<QObject>(QStringLiteral("sihirbazSayfasi"));
    gorunum = y ? y->property("item").value<QObject*>() : nullptr;
    if (gorunum && !gorunum->property("loading").toBool() &&
        gorunum->property("loadProgress").toInt() == 100)
      break;
  }
  kareyiBekle(p.pencere());
  std::printf("sihirbaz %lld %lld\n", ekran, gorunum ? sure.elapsed() : -1LL);
  std::fflush(stdout);
  std::_Exit(0);  // tear-down is not part of the measure
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && QByteArray(argv[1]) == "--tek") {
    SihirbazKutuphanesi::hazirla();  // as the program does before its application object
    QGuiApplication uygulama(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    tekAcilis();
  }
  QCoreApplication uygulama(argc, argv);
  const int sayi = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 5);
  QList<qint64> ekran, sayfa;
  for (int i = 0; i <= sayi; ++i) {  // the first is a warm-up: files in the page cache
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--tek")});
    p.waitForFinished(60000);
    const QList<QByteArray> alan = p.readAllStandardOutput().trimmed().split(' ');
    if (alan.size() != 3 || alan[0] != "sihirbaz" || alan[2].toLongLong() < 0) {
      std::fprintf(stderr, "sihirbaz açılmadı\n");
      return 2;
    }
    if (i == 0) continue;
    ekran << alan[1].toLongLong();
    sayfa << alan[2].toLongLong();
  }
  const qint64 s = ortanca(sayfa);
  QTextStream(stdout) << QStringLiteral(
                             "sihirbazın ilk açılışı (ortanca, %1 açılış): ekran %2 ms, "
                             "sayfa yüklenip çizildi %3 ms (sınır 1500 ms)\n")
                             .arg(sayi)
                             .arg(ortanca(ekran))
                             .arg(s);
  return s > 1500 ? 1 : 0;
}
