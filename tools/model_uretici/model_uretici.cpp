// nirvel-model-uretici SHAPE TYPE SEED FILE: a whisper model file with seeded random weights,
// for the speech engine's tests and benchmark (SHAPE tiny|base|small|kucuk|minik, TYPE f32|f16|q8_0).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "uretici.h"

int main(int argc, char** argv) {
  using namespace nirvel::motor;
  UreticiSekli sekil{};
  const std::string tur = argc == 5 ? argv[2] : "";
  if (argc != 5 || !sekilBul(argv[1], sekil) || (tur != "f32" && tur != "f16" && tur != "q8_0")) {
    std::fprintf(stderr, "kullanım: %s tiny|base|small|kucuk|minik f32|f16|q8_0 TOHUM DOSYA\n", argv[0]);
    return 2;
  }
  try {
    modelUret(sekil, tur == "f32" ? Tur::f32 : tur == "f16" ? Tur::f16 : Tur::q8_0,
              std::strtoull(argv[3], nullptr, 10), argv[4]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
