// Native speech library: `request` takes a JSON request and returns a malloc'd JSON answer.
// Requests: "getTextFromWavFile" (transcribe a 16 kHz mono s16le WAV file) and "releaseModel".
// One whisper context is kept across calls and threads while "keep_model_loaded" asks for it.

#include <ggml-backend.h>
#include <whisper.h>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtEndian>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// The one whisper context, with the model path and flash-attention setting it was built with. Both
// must match for reuse, and all fields are used under kilit.
struct Durum {
  std::mutex kilit;
  whisper_context* baglam = nullptr;
  QString model;
  bool flashAttn = false;
};

Durum& durum() {
  static Durum d;
  return d;
}

// Installed as the log callback to drop all whisper output when verbose logging is off.
void sessizGunluk(ggml_log_level, const char*, void*) {}

// Backends are loaded once per process through call_once, while the log callback is set on every
// request, so is_verbose of the latest request decides.
void hazirla(bool ayrintili) {
  static std::once_flag bir;
  std::call_once(bir, [] { ggml_backend_load_all(); });
  whisper_log_set(ayrintili ? nullptr : sessizGunluk, nullptr);
}

double ms(std::chrono::steady_clock::time_point bas) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bas).count();
}

// Reads the PCM of a 16-bit mono 16 kHz WAV file as floats in -1..1.
std::vector<float> wavOku(const QString& yol) {
  QFile f(yol);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error("ses dosyası açılamadı: " + f.errorString().toStdString());
  // Reads the whole file into memory, then walks RIFF chunks from byte 12 until it meets the data
  // chunk, which must follow a valid fmt chunk.
  const QByteArray b = f.readAll();
  if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
    throw std::runtime_error("ses dosyası WAV değil");
  qsizetype i = 12;
  bool bicimTamam = false;
  while (i + 8 <= b.size()) {
    const QByteArray ad = b.mid(i, 4);
    const quint32 boy = qFromLittleEndian<quint32>(b.constData() + i + 4);
    const qsizetype govde = i + 8;
    if (ad == "fmt ") {
      if (boy < 16 || govde + 16 > b.size()) throw std::runtime_error("WAV biçim bölümü kısa");
      const auto* p = b.constData() + govde;
      bicimTamam = qFromLittleEndian<quint16>(p) == 1 && qFromLittleEndian<quint16>(p + 2) == 1 &&
                   qFromLittleEndian<quint32>(p + 4) == 16000 &&
                   qFromLittleEndian<quint16>(p + 14) == 16;
      if (!bicimTamam) throw std::runtime_error("WAV 16 kHz tek kanal 16 bit PCM değil");
    } else if (ad == "data") {
      if (!bicimTamam) throw std::runtime_error("WAV biçim bölümü eksik");
      // A data chunk longer than the bytes present is cut to what is there, and the halving drops
      // an odd trailing byte.
      const qsizetype n = std::min<qsizetype>(boy, b.size() - govde) / 2;
      std::vector<float> ornekler(n);
      for (qsizetype k = 0; k < n; ++k)
        ornekler[k] = qFromLittleEndian<qint16>(b.constData() + govde + 2 * k) / 32768.0f;
      return ornekler;
    }
    // Odd-sized chunks carry a pad byte, hence the boy & 1.
    i = govde + boy + (boy & 1);
  }
  throw std::runtime_error("WAV veri bölümü yok");
}

// Frees the context if there is one and clears the path, so the next request cannot take the state
// for a loaded model.
void serbestBirak(Durum& d) {
  if (d.baglam) whisper_free(d.baglam);
  d.baglam = nullptr;
  d.model.clear();
}

QJsonObject metneCevir(const QJsonObject& istek) {
  const QString model = istek.value("model").toString();
  const QString ses = istek.value("audio").toString();
  const bool flashAttn = istek.value("flash_attn").toBool(false);
  const bool tut = istek.value("keep_model_loaded").toBool(false);
  hazirla(istek.value("is_verbose").toBool(false));

  // Audio is read before the lock, so a bad file fails without waiting for or touching the shared
  // context.
  const std::vector<float> ornekler = wavOku(ses);

  Durum& d = durum();
  std::lock_guard kilit(d.kilit);
  const bool yeniden = d.baglam && d.model == model && d.flashAttn == flashAttn;
  double yuklemeMs = 0;
  if (!yeniden) {
    // The old context is freed before the new one is made, so at most one is held at a time.
    serbestBirak(d);
    whisper_context_params cp = whisper_context_default_params();
    cp.flash_attn = flashAttn;
    const auto bas = std::chrono::steady_clock::now();
    d.baglam = whisper_init_from_file_with_params(model.toUtf8().constData(), cp);
    yuklemeMs = ms(bas);
    // On failure baglam is null and the model name is empty, so the next request tries to load
    // again.
    if (!d.baglam) throw std::runtime_error("model yüklenemedi: " + model.toStdString());
    d.model = model;
    d.flashAttn = flashAttn;
  }

  // dil must outlive whisper_full because p.language keeps a pointer into its bytes.
  const QByteArray dil = istek.value("language").toString(QStringLiteral("auto")).toUtf8();
  whisper_full_params p = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
  // Threads default to 4 and are raised to at least 1; no upper clamp is applied here.
  p.n_threads = std::max(1, istek.value("threads").toInt(4));
  p.translate = istek.value("is_translate").toBool(false);
  p.language = dil.constData();
  p.detect_language = false;
  p.print_special = istek.value("is_special_tokens").toBool(false);
  p.no_timestamps = istek.value("is_no_timestamps").toBool(true);
  p.split_on_word = istek.value("split_on_word").toBool(false);
  p.tdrz_enable = istek.value("diarize").toBool(false);
  p.suppress_nst = istek.value("suppress_non_speech_tokens").toBool(false);
  p.audio_ctx = std::max(0, istek.value("audio_ctx").toInt(0));
  // With no_fallback the temperature step is 0, so greedy decoding is not retried at higher
  // temperatures.
  if (istek.value("no_fallback").toBool(false)) p.temperature_inc = 0.0f;
  p.print_progress = false;
  p.print_realtime = false;
  p.print_timestamps = false;

  // Timings are reset so the report covers only this run.
  whisper_reset_timings(d.baglam);
  const auto bas = std::chrono::steady_clock::now();
  const int sonuc = whisper_full(d.baglam, p, ornekler.data(), static_cast<int>(ornekler.size()));
  const double cozumlemeMs = ms(bas);
  if (sonuc != 0) {
    if (!tut) serbestBirak(d);
    throw std::runtime_error("whisper_full başarısız: " + std::to_string(sonuc));
  }

  // Segment texts are concatenated as they come, with no separator added.
  QString metin;
  for (int i = 0, n = whisper_full_n_segments(d.baglam); i < n; ++i)
    metin += QString::fromUtf8(whisper_full_get_segment_text(d.baglam, i));

  QString rapor = QStringLiteral("load time = %1 ms\n").arg(yuklemeMs, 0, 'f', 2);
  if (const whisper_timings* t = whisper_get_timings(d.baglam)) {
    rapor += QStringLiteral(
                 "sample time = %1 ms\nencode time = %2 ms\ndecode time = %3 ms\n"
                 "batchd time = %4 ms\nprompt time = %5 ms\n")
                 .arg(t->sample_ms, 0, 'f', 2)
                 .arg(t->encode_ms, 0, 'f', 2)
                 .arg(t->decode_ms, 0, 'f', 2)
                 .arg(t->batchd_ms, 0, 'f', 2)
                 .arg(t->prompt_ms, 0, 'f', 2);
  }
  // Total is load time plus whisper_full time only; reading the WAV is not counted.
  rapor += QStringLiteral("total time = %1 ms\n").arg(yuklemeMs + cozumlemeMs, 0, 'f', 2);

  // An audio_ctx of 0 means the model's own audio context, so in that case the model's value is
  // reported.
  QJsonObject cevap{
      {"text", metin},
      {"audio_ctx", p.audio_ctx > 0 ? p.audio_ctx : whisper_n_audio_ctx(d.baglam)},
      {"load_ms", yuklemeMs},
      {"full_ms", cozumlemeMs},
      {"timings_log", rapor},
      {"reused", yeniden},
      {"system_info", QString::fromUtf8(whisper_print_system_info())},
  };
  if (!tut) serbestBirak(d);
  return cevap;
}

QJsonObject isle(const char* metin) {
  // The parse error is filled in but not read, so any non-object document, invalid JSON included,
  // gets the same message.
  QJsonParseError hata{};
  const QJsonDocument belge = QJsonDocument::fromJson(QByteArray(metin), &hata);
  if (!belge.isObject())
    return {{"text", QJsonValue::Null}, {"message", "istek JSON nesnesi değil"}};
  const QJsonObject istek = belge.object();
  const QString tur = istek.value("@type").toString();
  try {
    if (tur == QLatin1String("getTextFromWavFile")) return metneCevir(istek);
    if (tur == QLatin1String("releaseModel")) {
      Durum& d = durum();
      std::lock_guard kilit(d.kilit);
      serbestBirak(d);
      return {{"@type", "ok"}};
    }
    return {{"text", QJsonValue::Null}, {"message", QStringLiteral("bilinmeyen istek: ") + tur}};
  } catch (const std::exception& e) {
    // bad_alloc derives from std::exception, so it lands here too, with its own what() text.
    return {{"text", QJsonValue::Null}, {"message", QString::fromUtf8(e.what())}};
  }
}

}  // namespace

// Returns null for a null request or a failed allocation; otherwise the caller must free the
// buffer, which includes the terminating NUL that QByteArray keeps.
extern "C" __attribute__((visibility("default"))) char* request(const char* istek) {
  if (!istek) return nullptr;
  const QByteArray cevap = QJsonDocument(isle(istek)).toJson(QJsonDocument::Compact);
  auto* tampon = static_cast<char*>(std::malloc(cevap.size() + 1));
  if (!tampon) return nullptr;
  std::memcpy(tampon, cevap.constData(), cevap.size() + 1);
  return tampon;
}
