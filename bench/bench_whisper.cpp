// What the transcription engine adds to each native call: worker thread, library look-up, request
// text, answer decoding, queue and idle timer, measured against calling "request" directly.
//
// Run:  ninja -C build nirvel-sahte-whisper bench_whisper && ./build/bench/bench_whisper [tekrar]
//       (the scripted library, which answers at once, so the engine's share stands alone)
// or:   ./build/bench/bench_whisper 5 build/app/libnirvel-whisper.so /path/to/ggml-tiny.bin
//       (the real library over libwhisper with a model, where it was built)
// Target: well under 1 ms added per transcription (measured here, Debug: about 0.2 ms, mostly the
// thread start and the hand-back to the event loop), nothing next to the model's own hundreds of
// milliseconds.
#include "ses/wav.h"
#include "ses/whisper_yerel.h"

#include <qcorotask.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLibrary>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

using IstekFonksiyonu = char* (*)(const char*);

// Runs one task to completion on the event loop.
template <typename T>
T calistir(QCoro::Task<T>&& gorev) {
  std::optional<T> sonuc;
  bool bitti = false;
  // The closure outlives the coroutine, which reaches its captures through it.
  auto sarici = [&](QCoro::Task<T> g) -> QCoro::Task<> {
    sonuc.emplace(co_await std::move(g));
    bitti = true;
  };
  auto sar = sarici(std::move(gorev));
  while (!bitti) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return std::move(*sonuc);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication uygulama(argc, argv);
  const int tekrar = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const QString kutuphaneYolu =
      argc > 2 ? QString::fromLocal8Bit(argv[2])
               : QStringLiteral(NIRVEL_IKILI_DIZINI "/tests/ses/libnirvel-sahte-whisper.so");
  QTemporaryDir dizin;
  const QString model = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dizin.filePath("model.bin");
  qputenv("NIRVEL_SAHTE_WHISPER", QFile::encodeName(dizin.path()));

  const QString wav = dizin.filePath(QStringLiteral("dikte.wav"));
  QFile f(wav);
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(wavYap(QByteArray(2 * 16000, '\0')));  // one second of silence
  f.close();

  QLibrary kutuphane(kutuphaneYolu);
  auto istek = reinterpret_cast<IstekFonksiyonu>(kutuphane.resolve("request"));
  if (!istek) {
    std::fprintf(stderr, "kütüphane açılamadı: %s\n", qPrintable(kutuphane.errorString()));
    return 1;
  }
  const QByteArray metin =
      QStringLiteral(
          "{\"@type\":\"getTextFromWavFile\",\"threads\":4,\"language\":\"tr\","
          "\"model\":\"%1\",\"audio\":\"%2\",\"keep_model_loaded\":true,"
          "\"audio_ctx\":700,\"no_fallback\":true,\"flash_attn\":true}")
          .arg(model, wav)
          .toUtf8();
  std::free(istek(metin.constData()));  // loads the model once, like the engine's first call

  QElapsedTimer t;
  t.start();
  for (int i = 0; i < tekrar; ++i) std::free(istek(metin.constData()));
  const double dogrudan = double(t.nsecsElapsed()) / 1e6 / tekrar;

  WhisperYerel motor(kutuphaneYolu);
  calistir(motor.cevir(model, 16000, wav));
  t.restart();
  for (int i = 0; i < tekrar; ++i) calistir(motor.cevir(model, 16000, wav));
  const double motorla = double(t.nsecsElapsed()) / 1e6 / tekrar;

  std::printf("doğrudan çağrı     %10.3f ms\n", dogrudan);
  std::printf("motor üzerinden    %10.3f ms\n", motorla);
  std::printf("motorun eklediği   %10.3f ms (%d tekrar)\n", motorla - dogrudan, tekrar);
  return 0;
}
