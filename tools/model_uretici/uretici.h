// Writes whisper model files in the ggml layout with seeded random weights: the real shapes of
// tiny, base and small, or scaled-down ones for tests. The weights are scaled so that greedy
// decoding picks clearly separated tokens and ends with end-of-text after a few of them.
#pragma once

#include <cstdint>
#include <string>

#include "cekirdekler.h"

namespace nirvel::motor {

struct UreticiSekli {
  int genislik, baslik, sesKatmani, metinKatmani;
  int sesBaglami = 1500, metinBaglami = 448, melBandi = 80, sozlukBoyu = 51865;
};

// "tiny", "base", "small", "kucuk" (width 64, 2 heads, 2 + 2 layers) or "minik" (the smallest
// shape accepted: width 32, 1 head, 1 + 1 layers, contexts 1 and 8). False for other names.
bool sekilBul(const std::string& ad, UreticiSekli& sekil);

// Throws std::runtime_error when the file cannot be written.
void modelUret(const UreticiSekli& sekil, Tur tur, uint64_t tohum, const std::string& yol);

}  // namespace nirvel::motor
