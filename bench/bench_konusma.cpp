// Cost of the stop-time speech test on one minute of dictation, and of the window level on one
// chunk.
//
// Run:  ninja -C build bench_konusma && ./build/bench/bench_konusma [tekrar]
// (build/ is RelWithDebInfo; a Debug build is several times slower.)
// Target: the speech test over 60 s of PCM well under 10 ms, so stopping a long
// dictation never stalls the screen; one 100 ms chunk in microseconds.
#include "ses/metin_temizle.h"
#include "ses/sozluk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtEndian>
#include <cstdio>

namespace {

// One minute of 16 kHz s16le: quiet noise with bursts of a louder tone, like speech pauses.
QByteArray birDakika() {
  const qsizetype n = 60 * 16000;
  QByteArray b(n * 2, Qt::Uninitialized);
  quint32 x = 12345;
  for (qsizetype i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    const int gurultu = int(x >> 26) - 32;
    const bool konusma = (i / 8000) % 3 == 0;
    const int ton = konusma ? ((i / 20) % 2 ? 2500 : -2500) : 0;
    qToLittleEndian<qint16>(qint16(ton + gurultu), b.data() + 2 * i);
  }
  return b;
}

template <typename F>
double olc(int tekrar, F&& f) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < tekrar; ++i) f();
  return double(t.nsecsElapsed()) / 1e6 / tekrar;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication uygulama(argc, argv);
  const int tekrar = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
  const QByteArray pcm = birDakika();

  volatile double toplam = 0;
  const double test = olc(tekrar, [&] { toplam = toplam + (konusmaVarMi(pcm) ? 1 : 0); });
  // The level is taken per arriving chunk; a chunk is 0.1 s here, the window size as well.
  const QByteArrayView parca = QByteArrayView(pcm).first(3200);
  const double seviye = olc(tekrar * 600, [&] { toplam = toplam + enYuksekPencereGucu(parca); });

  const QString ham = QStringLiteral(
      "[Müzik] masa üstündeki egzel dosyasını pi di ef yap (alkış) ve vatsap ile gönder *gülüyor*");
  const double metin = olc(tekrar * 20, [&] {
    toplam = toplam + NirvelSozlugu::duzelt(whisperMetniniTemizle(ham).trimmed()).size();
  });

  std::printf("konuşma testi, 60 s PCM : %8.3f ms\n", test);
  std::printf("pencere gücü, 0,1 s parça: %8.3f µs\n", seviye * 1000);
  std::printf("temizlik + sözlük, 1 cümle: %7.3f ms\n", metin);
  return 0;
}
