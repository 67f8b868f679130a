// An idle chat window: connected to the development server, an answer in the conversation, a
// draft in the input box, nothing happening. Counts the frames the window draws and the CPU
// time this process uses over a stretch of time.
//
// Run (needs the test environment's display):
//   cmake --build build --target bench_bosta_cizim nirvel-gelistirme-sunucusu
//   dbus-run-session -- bash scripts/test-ortami.sh build/bench/bench_bosta_cizim [saniye=60]
// Target: 0 frames a second and at most 0.2 % of one core over a minute; exit 1 when missed.

#include <destek/gelistirme_sohbeti.h>
#include <main.h>

#include <QGuiApplication>
#include <cstdio>
#include <ctime>

namespace {
double islemciSaniyesi() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
}  // namespace

int main(int argc, char** argv) {
  QGuiApplication uygulama(argc, argv);
  const int saniye = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  yaziImleciniDurdur();  // as the app does at start
  GelistirmeSohbeti sohbet;
  if (!sohbet.ac()) {
    std::fprintf(stderr, "Sohbet penceresi geliştirme sunucusuna bağlanamadı\n");
    return 2;
  }
  auto* d = sohbet.durum();
  d->girdi()->kutuDegistir(QStringLiteral("Raporları taşı"));
  d->_gonder();
  if (!QTest::qWaitFor([d] { return !d->konusma()->calisiyor(); }, 10000)) {
    std::fprintf(stderr, "Cevap gelmedi\n");
    return 2;
  }
  tuslariYaz(sohbet.pencere->pencere(), QStringLiteral("yarım bir istek"));
  sohbet.durulsun(1000, 5000);

  const double islemci0 = islemciSaniyesi();
  QElapsedTimer saat;
  saat.start();
  const int kare = sohbet.kareler(saniye * 1000);
  const double gecen = saat.elapsed() / 1000.0;
  const double islemci = islemciSaniyesi() - islemci0;
  const double fps = kare / gecen;
  const double yuzde = 100.0 * islemci / gecen;
  std::printf("boşta %.1f s: %d kare (%.3f kare/s), işlemci %.3f s (%.3f %% bir çekirdeğin)\n",
              gecen, kare, fps, islemci, yuzde);
  return kare == 0 && yuzde <= 0.2 ? 0 : 1;
}
