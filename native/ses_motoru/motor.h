// The whisper network and its greedy decoding over a model read by model_dosyasi.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model_dosyasi.h"
#include "ses.h"

namespace nirvel::motor {

struct Secenekler {
  std::string dil = "tr";
  bool cevirme = false;             // translate instead of transcribe
  bool zamanDamgasiz = true;        // the no-timestamps token and no timestamp tokens
  bool konusmaDisiBastir = false;   // suppress non-speech pieces
  int sesBaglami = 0;               // encoder frames; 0 or above the model's means the model's
};

struct Sureler {
  double mel = 0, ornekleme = 0, kodlama = 0, istem = 0, cozme = 0;
};

struct Sonuc {
  std::string metin;                // UTF-8 bytes of the pieces, joined before decoding
  std::vector<int32_t> simgeler;    // every token chosen, windows one after another
  int sesBaglami = 0;
  Sureler sure;
};

// The joined bytes of the pieces without an unfinished character at the very end (a character
// split across pieces is whole once they are joined).
std::string utf8Tamamla(std::string b);

// Number of a language code in whisper's table, or -1.
int dilNo(const std::string& kod);

Sonuc cevir(const Model& m, const float* ornekler, size_t n, const Secenekler& s, Havuz& havuz);

// The encoder alone, for comparisons: nCtx rows of the model width, from mel frames at `bas`.
std::vector<float> kodla(const Model& m, const Mel& mel, int bas, int nCtx, Havuz& havuz);

}  // namespace nirvel::motor
