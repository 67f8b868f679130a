// The products with AVX-512 (F, BW, VL): twice the AVX2 width where the core has it. Compiled
// with those flags alone and called only where the processor has them.
#include "cekirdekler_ic.h"

#include <immintrin.h>

// The template below is included inside a namespace: its standard headers come first.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace nirvel::motor::ic {
namespace {

struct V {
  using T = __m512;
  static constexpr int L = 16;
  // Tile: 8 X rows × 3 vectors of weight columns = 24 accumulators, plus 3 weights and one
  // broadcast X value in 32 registers.
  static constexpr int RM = 8;
  static constexpr int RN = 3;
  // Independent sums of the few-rows path (weight rows × X rows), enough to hide FMA latency.
  static constexpr int GN = 8;

  static T sifir() { return _mm512_setzero_ps(); }
  static T yukle(const float* p) { return _mm512_loadu_ps(p); }
  static T fma(T a, T b, T c) { return _mm512_fmadd_ps(a, b, c); }
  static T kismiYukle(const float* p, int n) {
    return _mm512_maskz_loadu_ps(__mmask16((1u << n) - 1), p);
  }
  static T yayinla(const float* p) { return _mm512_set1_ps(*p); }
  static void yaz(float* p, T v) { _mm512_storeu_ps(p, v); }
  static void kismiYaz(float* p, int n, T v) { _mm512_mask_storeu_ps(p, __mmask16((1u << n) - 1), v); }
  static T f16Yukle(const uint16_t* p) {
    return _mm512_cvtph_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  }
  static void f16Ac(const uint16_t* p, int n, float* h) {
    int i = 0;
    for (; i + 16 <= n; i += 16) _mm512_storeu_ps(h + i, f16Yukle(p + i));
    for (; i < n; ++i) h[i] = _cvtsh_ss(p[i]);
  }
  static void q8Yukle(const BlokQ8& bl, T v[2]) {
    const T d = _mm512_set1_ps(_cvtsh_ss(bl.olcek));
    const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bl.q));
    v[0] = _mm512_mul_ps(d, _mm512_cvtepi32_ps(_mm512_cvtepi8_epi32(_mm256_castsi256_si128(q))));
    v[1] = _mm512_mul_ps(d, _mm512_cvtepi32_ps(_mm512_cvtepi8_epi32(_mm256_extracti128_si256(q, 1))));
  }
  static void q8Ac(const BlokQ8* s, int bloklar, float* h) {
    for (int b = 0; b < bloklar; ++b) {
      T v[2];
      q8Yukle(s[b], v);
      _mm512_storeu_ps(h + b * 32, v[0]);
      _mm512_storeu_ps(h + b * 32 + 16, v[1]);
    }
  }
  // The horizontal sums of n accumulators: halves folded together four at a time.
  template <int n>
  static void topla(const T* a, float* s) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      __m256 y[4];
      for (int j = 0; j < 4; ++j)
        y[j] = _mm256_add_ps(_mm512_castps512_ps256(a[i + j]),
                             _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(a[i + j]), 1)));
      const __m256 h = _mm256_hadd_ps(_mm256_hadd_ps(y[0], y[1]), _mm256_hadd_ps(y[2], y[3]));
      _mm_storeu_ps(s + i, _mm_add_ps(_mm256_castps256_ps128(h), _mm256_extractf128_ps(h, 1)));
    }
    for (; i < n; ++i) s[i] = _mm512_reduce_add_ps(a[i]);
  }
};

#include "cekirdek_sablonu.h"

#include "cekirdek_q8.h"

}  // namespace

void carpQ8Avx512(const BlokQ8* W, const float* b, const BlokQ8* X, float* Y, int M, int N, int K,
              int ldy, Havuz& havuz) {
  carpQ8Sablon(W, b, X, Y, M, N, K, ldy, havuz);
}

void carpAvx512(Tur tur, const void* W, const float* b, const float* X, float* Y, int M, int N,
                int K, int ldy, Havuz& havuz) {
  carpSablon(tur, W, b, X, Y, M, N, K, ldy, havuz);
}

}  // namespace nirvel::motor::ic
