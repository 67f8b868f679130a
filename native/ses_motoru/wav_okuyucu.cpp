/*
 * Turns a RIFF/WAVE image into float samples. cozumle walks at most 64 chunks from byte 12,
 * requires a PCM, mono, 16 kHz, 16-bit fmt chunk before the data chunk, and converts little-endian
 * samples by dividing by 32768. wavOku reads only the head of the file, 64 KiB for headers plus
 * twice kEnFazlaOrnek bytes, and passes the real file size. Chunk lengths are then checked against
 * the whole file, not just the part that was read.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ses.h"

namespace nirvel::motor {

namespace {

// p[3] is widened to uint32_t before the shift, since shifting a promoted int by 24 could move a
// bit into the sign.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// `boy` bytes of the file are at hand, out of `dosyaBoyu`; a data chunk may reach past what is at
// hand (the rest is beyond the limit) but not past the file's end.
std::vector<float> cozumle(const uint8_t* v, size_t boy, size_t dosyaBoyu) {
  if (boy < 12 || std::memcmp(v, "RIFF", 4) != 0 || std::memcmp(v + 8, "WAVE", 4) != 0)
    throw SesHatasi("Ses dosyası WAV (RIFF) biçiminde değil.");
  size_t i = 12;
  bool bicim = false;
  for (int parca = 0; parca < 64 && i + 8 <= boy; ++parca) {
    const uint32_t uz = u32(v + i + 4);
    const size_t govde = i + 8;
    if (std::memcmp(v + i, "fmt ", 4) == 0) {
      if (uz < 16 || govde + 16 > boy) throw SesHatasi("WAV biçim bölümü eksik.");
      const uint8_t* p = v + govde;
      if (u16(p) != 1 || u16(p + 2) != 1 || u32(p + 4) != 16000 || u16(p + 14) != 16)
        throw SesHatasi(
            "Ses dosyası 16 kHz, tek kanal, 16 bit PCM değil (kanal " + std::to_string(u16(p + 2)) +
            ", örnekleme " + std::to_string(u32(p + 4)) + " Hz, " + std::to_string(u16(p + 14)) +
            " bit).");
      bicim = true;
    } else if (std::memcmp(v + i, "data", 4) == 0) {
      if (!bicim) throw SesHatasi("WAV dosyasında veri bölümünden önce biçim bölümü yok.");
      // Written as a subtraction so that govde + uz cannot overflow; govde ≤ boy ≤ dosyaBoyu holds
      // from the loop test.
      if (uz > dosyaBoyu - govde)
        throw SesHatasi("WAV veri bölümünün boyu (" + std::to_string(uz) +
                        " bayt) dosyadan büyük: kayıt yarım kalmış.");
      // Samples are capped twice, by the 300 s limit and by the bytes actually read. For example,
      // a 10-minute file declares 9,600,000 samples and yields 4,800,000.
      size_t n = std::min<size_t>(uz / 2, kEnFazlaOrnek);
      n = std::min(n, (boy - govde) / 2);
      if (n == 0) throw SesHatasi("WAV dosyasında ses yok.");
      std::vector<float> r(n);
      // -32768 maps to -1.0 and 32767 to just under 1.
      for (size_t k = 0; k < n; ++k)
        r[k] = static_cast<int16_t>(u16(v + govde + 2 * k)) / 32768.0f;
      return r;
    }
    if (uz > dosyaBoyu - govde) throw SesHatasi("WAV bölümü dosyanın sonunu aşıyor.");
    // RIFF pads odd-sized chunks with one byte, so the next chunk starts at an even offset.
    i = govde + uz + (uz & 1);
  }
  throw SesHatasi("WAV dosyasında veri bölümü yok.");
}

}  // namespace

std::vector<float> wavCozumle(const uint8_t* veri, size_t boy) { return cozumle(veri, boy, boy); }

std::vector<float> wavOku(const std::string& yol) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(yol.c_str(), "rbe"), &std::fclose);
  if (!f) throw SesHatasi("Ses dosyası açılamadı (" + yol + "): " + std::strerror(errno));
  if (std::fseek(f.get(), 0, SEEK_END) != 0) throw SesHatasi("Ses dosyası okunamadı.");
  const long son = std::ftell(f.get());
  if (son < 0) throw SesHatasi("Ses dosyası okunamadı.");
  std::rewind(f.get());
  // Headers plus the longest audio kept; the rest of a longer file is never read.
  const size_t dosyaBoyu = static_cast<size_t>(son);
  const size_t okunacak = std::min(dosyaBoyu, (size_t(1) << 16) + kEnFazlaOrnek * 2);
  std::vector<uint8_t> b(okunacak);
  if (okunacak && std::fread(b.data(), 1, okunacak, f.get()) != okunacak)
    throw SesHatasi("Ses dosyası okunamadı.");
  return cozumle(b.data(), b.size(), dosyaBoyu);
}

}  // namespace nirvel::motor
