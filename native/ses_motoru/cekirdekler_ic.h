// Internals of the kernels, shared by the portable file, the SIMD file and the kernel tests.
#pragma once

#include "cekirdekler.h"

#include <vector>

namespace nirvel::motor::ic {

using CarpIslevi = void (*)(Tur tur, const void* W, const float* b, const float* X, float* Y,
                            int M, int N, int K, int ldy, Havuz& havuz);

// Row n of W widened to K floats.
void satirAc(Tur tur, const void* W, int n, int K, float* hedef);

using CarpQ8Islevi = void (*)(const BlokQ8* W, const float* b, const BlokQ8* X, float* Y, int M,
                              int N, int K, int ldy, Havuz& havuz);
void carpQ8Tasinabilir(const BlokQ8* W, const float* b, const BlokQ8* X, float* Y, int M, int N,
                       int K, int ldy, Havuz& havuz);
#if defined(__x86_64__)
void carpQ8Avx2(const BlokQ8* W, const float* b, const BlokQ8* X, float* Y, int M, int N, int K,
                int ldy, Havuz& havuz);
void carpQ8Avx512(const BlokQ8* W, const float* b, const BlokQ8* X, float* Y, int M, int N,
                  int K, int ldy, Havuz& havuz);
#endif

void carpTasinabilir(Tur tur, const void* W, const float* b, const float* X, float* Y, int M,
                     int N, int K, int ldy, Havuz& havuz);
#if defined(__x86_64__)
void carpAvx2(Tur tur, const void* W, const float* b, const float* X, float* Y, int M, int N,
              int K, int ldy, Havuz& havuz);
void carpAvx512(Tur tur, const void* W, const float* b, const float* X, float* Y, int M, int N,
                int K, int ldy, Havuz& havuz);
#endif

struct CekirdekSecenegi {
  const char* ad;
  CarpIslevi islev;
  CarpQ8Islevi q8;
};
// Every kernel set this processor can run, the one carp() uses first.
std::vector<CekirdekSecenegi> calisabilenler();

}  // namespace nirvel::motor::ic
