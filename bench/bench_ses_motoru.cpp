// Our speech engine against libwhisper on the same model files and clips: transcription time,
// model load time and peak memory, each engine in a child process of its own (so the peak is
// its alone), runs interleaved (so a busy machine slows both alike), the same thread count.
//
// Run:  ninja -C build bench_ses_motoru nirvel-ses-motoru nirvel-model-uretici
//       NIRVEL_LIBWHISPER_ONEKI=/path/to/libwhisper/prefix cmake -S . -B build   (once, to build
//         the libwhisper-backed library against that install as nirvel-whisper-olcum)
//       ./build/bench/bench_ses_motoru [rounds=3] [shapes=tiny,base,small] [threads=2]
// Models (seeded random weights, the real shapes: tiny and base f16, small q8_0) and Turkish
// espeak-ng clips of 5, 15 and 30 s are made once under build/bench/ses_motoru_verisi.
// Goals: time ≤ 1.0× libwhisper, load ≤ 1.0×, peak RSS ≤ 1.1×. Each child's processor time (all
// its threads, the cold and the warm calls) is printed too: on a machine shared with others it
// shows the work done, where wall time also shows how each engine copes with waiting for cores.
#include "uretici.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Istek = char* (*)(const char*);

double simdi() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool var(const std::string& yol) {
  struct stat s{};
  return stat(yol.c_str(), &s) == 0 && s.st_size > 0;
}

std::string jsonKacis(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '"' || c == '\\') o += '\\';
    o += c;
  }
  return o;
}

// The "text" of an answer, as raw JSON string contents (enough to compare two answers).
std::string metinAl(const char* cevap) {
  const char* p = std::strstr(cevap, "\"text\":\"");
  if (!p) return "<metin yok: " + std::string(cevap).substr(0, 200) + ">";
  p += 8;
  std::string o;
  for (; *p && *p != '"'; ++p) {
    if (*p == '\\' && p[1]) o += *p++;
    o += *p;
  }
  return o;
}

// The app's encoder context for a clip: frames of the audio plus a margin, at least 700.
int baglam(double saniye) {
  const long kare = long(saniye * 50 + 0.999);
  return kare >= 350 ? 1500 : int(std::clamp(kare + 400, 700L, 1500L));
}

// Child: load the library, transcribe the clip once cold and `tekrar` times warm, print
// "yukleme_ms cevir_ms text".
int cocuk(const char* kutuphane, const char* model, const char* wav, int is, int tekrar,
          double saniye) {
  const double t0 = simdi();
  void* h = dlopen(kutuphane, RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto istek = reinterpret_cast<Istek>(dlsym(h, "request"));
  const double acilis = simdi() - t0;
  char metin[4096];
  std::snprintf(metin, sizeof metin,
                "{\"@type\":\"getTextFromWavFile\",\"threads\":%d,\"is_verbose\":false,"
                "\"is_translate\":false,\"language\":\"tr\",\"is_special_tokens\":false,"
                "\"is_no_timestamps\":true,\"split_on_word\":false,\"diarize\":false,"
                "\"model\":\"%s\",\"audio\":\"%s\",\"suppress_non_speech_tokens\":true,"
                "\"keep_model_loaded\":true,\"audio_ctx\":%d,\"no_fallback\":true,"
                "\"decode_no_timestamps\":false,\"flash_attn\":true}",
                is, jsonKacis(model).c_str(), jsonKacis(wav).c_str(), baglam(saniye));
  double t = simdi();
  char* c = istek(metin);
  const double ilk = simdi() - t;
  std::string yazi = metinAl(c);
  std::free(c);
  double enIyi = 1e30;
  for (int i = 0; i < tekrar; ++i) {
    t = simdi();
    c = istek(metin);
    enIyi = std::min(enIyi, simdi() - t);
    std::free(c);
  }
  std::printf("%.1f %.1f %s\n", acilis + std::max(0.0, ilk - enIyi), enIyi, yazi.c_str());
  return 0;
}

struct Olcum {
  double yukleme = 0, cevir = 0, rssMb = 0, islemci = 0;  // islemci: the child's processor s
  std::string metin;
  bool tamam = false;
};

Olcum calistir(const std::string& ben, const std::string& kutuphane, const std::string& model,
               const std::string& wav, int is, double saniye) {
  int boru[2];
  if (pipe(boru) != 0) return {};
  posix_spawn_file_actions_t eylem;
  posix_spawn_file_actions_init(&eylem);
  posix_spawn_file_actions_adddup2(&eylem, boru[1], 1);
  posix_spawn_file_actions_addclose(&eylem, boru[0]);
  const std::string isM = std::to_string(is), sM = std::to_string(saniye);
  const char* arg[] = {ben.c_str(), "--cocuk", kutuphane.c_str(), model.c_str(), wav.c_str(),
                       isM.c_str(), "2", sM.c_str(), nullptr};
  pid_t pid;
  const int r = posix_spawn(&pid, ben.c_str(), &eylem, nullptr, const_cast<char**>(arg), environ);
  posix_spawn_file_actions_destroy(&eylem);
  close(boru[1]);
  if (r != 0) return {};
  std::string cikti;
  char tampon[4096];
  for (ssize_t n; (n = read(boru[0], tampon, sizeof tampon)) > 0;) cikti.append(tampon, size_t(n));
  close(boru[0]);
  int durum = 0;
  rusage ru{};
  wait4(pid, &durum, 0, &ru);
  Olcum o;
  char* son = nullptr;
  o.yukleme = std::strtod(cikti.c_str(), &son);
  o.cevir = std::strtod(son, &son);
  if (son && *son == ' ') o.metin = std::string(static_cast<const char*>(son) + 1, cikti.c_str() + cikti.size());
  while (!o.metin.empty() && o.metin.back() == '\n') o.metin.pop_back();
  o.rssMb = double(ru.ru_maxrss) / 1024.0;
  o.islemci = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
              double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
  o.tamam = WIFEXITED(durum) && WEXITSTATUS(durum) == 0;
  return o;
}

double ortanca(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 8 && std::strcmp(argv[1], "--cocuk") == 0)
    return cocuk(argv[2], argv[3], argv[4], std::atoi(argv[5]), std::atoi(argv[6]),
                 std::atof(argv[7]));

  const int turlar = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string sekiller = argc > 2 ? argv[2] : "tiny,base,small";
  const int is = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
  char benYolu[4096];
  const ssize_t n = readlink("/proc/self/exe", benYolu, sizeof benYolu - 1);
  if (n <= 0) return 1;
  benYolu[n] = '\0';
  const std::string ben = benYolu;
  const std::string veri = NIRVEL_OLCUM_VERISI;
  mkdir(veri.c_str(), 0755);

  // Clips: one long Turkish text spoken by espeak-ng, cut or padded to each length.
  const char* yazi =
      "Merhaba, bugün hava çok güzel ve ben de dışarı çıkıp biraz yürümek istiyorum. "
      "Yarın sabah saat dokuzda toplantıya katılacağım, lütfen bana bir hatırlatma kur. "
      "Ardından raporları gözden geçirip ekibe bir e-posta göndermem gerekiyor. "
      "Akşam yemeğinde arkadaşlarımla buluşacağız, belki sinemaya da gideriz. "
      "Hafta sonu için İstanbul'dan Ankara'ya tren bileti almayı unutma. "
      "Çarşamba günü doktor randevum var, öğleden sonra üçte. "
      "Son olarak alışveriş listesine süt, ekmek, peynir ve domates ekle.";
  const std::string uzun = veri + "/uzun.wav";
  if (!var(uzun)) {
    const std::string komut = "espeak-ng -v tr -s 150 --stdout \"" + std::string(yazi) +
                              "\" | sox -t wav - -r 16000 -c 1 -b 16 -e signed-integer " + uzun;
    if (std::system(komut.c_str()) != 0 || !var(uzun)) {
      std::fprintf(stderr, "espeak-ng ve sox ile konuşma üretilemedi\n");
      return 1;
    }
  }
  const int sureler[] = {5, 15, 30};
  std::map<int, std::string> klipler;
  for (int s : sureler) {
    const std::string k = veri + "/klip" + std::to_string(s) + ".wav";
    if (!var(k)) {
      const std::string komut = "sox " + uzun + " " + k + " trim 0 " + std::to_string(s);
      if (std::system(komut.c_str()) != 0) return 1;
    }
    klipler[s] = k;
  }

  struct Sekil {
    std::string ad, tur;
  };
  std::vector<Sekil> secilen;
  for (const Sekil& s : {Sekil{"tiny", "f16"}, Sekil{"base", "f16"}, Sekil{"small", "q8_0"}})
    if (sekiller.find(s.ad) != std::string::npos) secilen.push_back(s);

  std::vector<std::pair<std::string, std::string>> motorlar = {{"yerleşik", NIRVEL_SES_MOTORU}};
#ifdef NIRVEL_WHISPER_OLCUM
  motorlar.push_back({"libwhisper", NIRVEL_WHISPER_OLCUM});
#else
  std::printf("libwhisper yok: NIRVEL_LIBWHISPER_ONEKI ile yapılandırılınca karşılaştırılır\n");
#endif

  std::printf("iş parçacığı: %d, tur: %d; süreler ms (ortanca), bellek MB (tepe RSS)\n", is, turlar);
  for (const Sekil& s : secilen) {
    const std::string model = veri + "/ggml-" + s.ad + (s.tur == "q8_0" ? "-q8_0" : "") + ".bin";
    if (!var(model)) {
      nirvel::motor::UreticiSekli sekil{};
      if (!nirvel::motor::sekilBul(s.ad, sekil)) return 1;
      nirvel::motor::modelUret(sekil,
                               s.tur == "f16" ? nirvel::motor::Tur::f16 : nirvel::motor::Tur::q8_0,
                               2026, model);
    }
    for (int sn : sureler) {
      std::map<std::string, std::vector<Olcum>> sonuc;
      for (int t = 0; t < turlar; ++t)
        for (const auto& [ad, yol] : motorlar) {  // interleaved
          Olcum o = calistir(ben, yol, model, klipler[sn], is, sn);
          if (!o.tamam) std::fprintf(stderr, "%s başarısız: %s\n", ad.c_str(), o.metin.c_str());
          sonuc[ad].push_back(o);
        }
      std::map<std::string, std::array<double, 4>> ozet;
      for (const auto& [ad, v] : sonuc) {
        std::vector<double> y, c, r, i;
        for (const auto& o : v) {
          y.push_back(o.yukleme);
          c.push_back(o.cevir);
          r.push_back(o.rssMb);
          i.push_back(o.islemci);
        }
        ozet[ad] = {ortanca(c), ortanca(y), ortanca(r), ortanca(i)};
        std::printf("%-6s %2d s %-10s çeviri %8.1f  yükleme %7.1f  RSS %7.1f  işlemci %6.1f s  \"%s\"\n",
                    s.ad.c_str(), sn, ad.c_str(), ozet[ad][0], ozet[ad][1], ozet[ad][2],
                    ozet[ad][3], v.front().metin.substr(0, 60).c_str());
      }
      if (ozet.count("libwhisper")) {
        const auto& a = ozet["yerleşik"];
        const auto& b = ozet["libwhisper"];
        std::printf("%-6s %2d s oran      çeviri %7.2fx  yükleme %6.2fx  RSS %6.2fx  işlemci %5.2fx  metin %s\n",
                    s.ad.c_str(), sn, a[0] / b[0], a[1] / b[1], a[2] / b[2], a[3] / b[3],
                    sonuc["yerleşik"].front().metin == sonuc["libwhisper"].front().metin
                        ? "aynı"
                        : "FARKLI");
      }
      std::fflush(stdout);
    }
  }
  return 0;
}
