// Scripted stand-in of the native speech library, with the same "request" contract, so the engine
// is tested through the real loading and worker path. Driven by the folder in NIRVEL_SAHTE_WHISPER:
//   cevap    answer text to return ("NULL": a null pointer); default {"text":"merhaba"}
//   gecikme  milliseconds to wait before answering
//   gunluk   written by the library: "giris <request> <size of the audio file or -1>", "cikis"

#include <sys/stat.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::string oku(const std::string& yol, const std::string& yoksa) {
  std::ifstream f(yol, std::ios::binary);
  if (!f) return yoksa;
  return {std::istreambuf_iterator<char>(f), {}};
}

void gunluge(const std::string& dizin, const std::string& satir) {
  static std::mutex kilit;
  std::lock_guard k(kilit);
  std::ofstream(dizin + "/gunluk", std::ios::app) << satir << '\n';
}

long sesBoyu(const std::string& istek) {
  const std::string anahtar = "\"audio\":\"";
  const auto bas = istek.find(anahtar);
  if (bas == std::string::npos) return -1;
  const auto son = istek.find('"', bas + anahtar.size());
  struct stat st {};
  if (son == std::string::npos ||
      stat(istek.substr(bas + anahtar.size(), son - bas - anahtar.size()).c_str(), &st) != 0)
    return -1;
  return static_cast<long>(st.st_size);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) char* request(const char* istekTamponu) {
  const char* d = std::getenv("NIRVEL_SAHTE_WHISPER");
  const std::string dizin = d ? d : ".";
  const std::string istek = istekTamponu;
  gunluge(dizin, "giris " + istek + " " + std::to_string(sesBoyu(istek)));
  const int gecikme = std::atoi(oku(dizin + "/gecikme", "0").c_str());
  if (gecikme > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gecikme));
  const std::string cevap = oku(dizin + "/cevap", R"({"text":"merhaba"})");
  gunluge(dizin, "cikis");
  if (cevap == "NULL") return nullptr;
  auto* t = static_cast<char*>(std::malloc(cevap.size() + 1));
  std::memcpy(t, cevap.c_str(), cevap.size() + 1);
  return t;
}
