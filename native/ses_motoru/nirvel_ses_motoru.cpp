// Native speech library on our own engine: `request` takes a JSON request and returns a malloc'd
// JSON answer, like the libwhisper-backed library. Requests: "getTextFromWavFile" (transcribe a
// 16 kHz mono s16le WAV file) and "releaseModel". One model is kept across calls and threads
// while "keep_model_loaded" asks for it.

#include <sys/stat.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "cekirdekler.h"
#include "model_dosyasi.h"
#include "motor.h"

namespace {

using namespace nirvel::motor;

// Holds at most one loaded model, together with the path, byte size and nanosecond modification
// time of the file it came from. Every field is read and written only under kilit.
struct Durum {
  std::mutex kilit;
  std::unique_ptr<Model> model;
  std::string yol;
  int64_t boy = 0, degisme = 0;  // the file as it was loaded
};

// A function-local static, so the single shared state is built on first use and shared by every
// thread that calls request.
Durum& durum() {
  static Durum d;
  return d;
}

double ms(std::chrono::steady_clock::time_point bas) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bas).count();
}

QString sure(const char* ad, double ms) {
  return QStringLiteral("%1 time = %2 ms\n").arg(QLatin1String(ad)).arg(ms, 0, 'f', 2);
}

QJsonObject metneCevir(const QJsonObject& istek) {
  const std::string modelYolu = istek.value("model").toString().toStdString();
  const std::string sesYolu = istek.value("audio").toString().toStdString();
  const bool tut = istek.value("keep_model_loaded").toBool(false);
  // hardware_concurrency may report 0, so it is raised to 1. The requested thread count (default
  // 4) is then clamped to 1..cores, e.g. 16 on a 4-core machine becomes 4.
  const int cekirdek = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int is = std::clamp(istek.value("threads").toInt(4), 1, cekirdek);

  const auto basToplam = std::chrono::steady_clock::now();
  // The WAV is decoded before the lock is taken, so a bad audio file fails without touching the
  // shared model.
  const std::vector<float> ornekler = wavOku(sesYolu);

  Durum& d = durum();
  std::lock_guard kilit(d.kilit);
  struct stat st {};
  const bool var = ::stat(modelYolu.c_str(), &st) == 0;
  // A model is reused only if one is loaded from the same path and the file still exists with the
  // same size and modification time. A model rewritten under the same path gets a new mtime and is
  // loaded again, and a missing file forces a load attempt.
  const bool yeniden = d.model && d.yol == modelYolu && var && d.boy == st.st_size &&
                       d.degisme == st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  double yuklemeMs = 0;
  if (!yeniden) {
    // Clearing first means that if modelYukle throws, no old model is left for a later request to
    // match.
    d.model.reset();
    d.yol.clear();
    const auto bas = std::chrono::steady_clock::now();
    d.model = modelYukle(modelYolu);
    yuklemeMs = ms(bas);
    d.yol = modelYolu;
    d.boy = st.st_size;
    d.degisme = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  }

  Secenekler s;
  s.dil = istek.value("language").toString(QStringLiteral("tr")).toStdString();
  s.cevirme = istek.value("is_translate").toBool(false);
  s.zamanDamgasiz = true;  // text only: timestamps are never produced
  s.konusmaDisiBastir = istek.value("suppress_non_speech_tokens").toBool(false);
  // Negative audio_ctx values become 0, which the engine reads as the model's own context.
  s.sesBaglami = std::max(0, istek.value("audio_ctx").toInt(0));

  Havuz havuz(is);
  const auto bas = std::chrono::steady_clock::now();
  Sonuc r;
  try {
    r = cevir(*d.model, ornekler.data(), ornekler.size(), s, havuz);
  } catch (...) {
    // A failed decode drops the model unless the caller asked to keep it; the exception then goes
    // on to isle.
    if (!tut) d.model.reset();
    throw;
  }
  const double cozumlemeMs = ms(bas);

  // Load time is 0 when the model was reused.
  QString rapor = sure("load", yuklemeMs);
  rapor += sure("mel", r.sure.mel);
  rapor += sure("sample", r.sure.ornekleme);
  rapor += sure("encode", r.sure.kodlama);
  rapor += sure("decode", r.sure.cozme);
  rapor += sure("prompt", r.sure.istem);
  rapor += sure("total", ms(basToplam));

  QJsonObject cevap{
      {"text", QString::fromStdString(r.metin)},
      {"audio_ctx", r.sesBaglami},
      {"load_ms", yuklemeMs},
      {"full_ms", cozumlemeMs},
      {"timings_log", rapor},
      {"reused", yeniden},
      {"system_info", QStringLiteral("nirvel-ses-motoru | çekirdekler: %1 | iş parçacığı: %2/%3")
                          .arg(QLatin1String(cekirdekAdi()))
                          .arg(is)
                          .arg(cekirdek)},
  };
  // Without keep_model_loaded the model is freed before returning, so the next request loads it
  // again.
  if (!tut) {
    d.model.reset();
    d.yol.clear();
  }
  return cevap;
}

// Error answers carry a null text and a message, a shape both request types share.
QJsonObject hata(const QString& mesaj) { return {{"text", QJsonValue::Null}, {"message", mesaj}}; }

QJsonObject isle(const char* metin) {
  const QJsonDocument belge = QJsonDocument::fromJson(QByteArray(metin));
  if (!belge.isObject()) return hata(QStringLiteral("istek JSON nesnesi değil"));
  const QJsonObject istek = belge.object();
  const QString tur = istek.value("@type").toString();
  try {
    if (tur == QLatin1String("getTextFromWavFile")) return metneCevir(istek);
    if (tur == QLatin1String("releaseModel")) {
      Durum& d = durum();
      std::lock_guard kilit(d.kilit);
      d.model.reset();
      d.yol.clear();
      return {{"@type", "ok"}};
    }
    return hata(QStringLiteral("bilinmeyen istek: ") + tur);
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, from which bad_alloc derives, so running out of memory gets
    // its own advice to pick a smaller model.
    return hata(QStringLiteral("bellek yetmedi: daha küçük bir ses modeli seçin"));
  } catch (const std::exception& e) {
    return hata(QString::fromUtf8(e.what()));
  }
}

}  // namespace

// Returns null for a null request or a failed allocation; otherwise the caller owns the buffer and
// must free it. The size + 1 copy includes the terminating NUL that QByteArray keeps after its
// data.
extern "C" __attribute__((visibility("default"))) char* request(const char* istek) {
  if (!istek) return nullptr;
  const QByteArray cevap = QJsonDocument(isle(istek)).toJson(QJsonDocument::Compact);
  auto* tampon = static_cast<char*>(std::malloc(cevap.size() + 1));
  if (!tampon) return nullptr;
  std::memcpy(tampon, cevap.constData(), cevap.size() + 1);
  return tampon;
}
