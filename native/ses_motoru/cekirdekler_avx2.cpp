// The products with AVX2, FMA and F16C: compiled with those flags alone and called only where
// the processor has them.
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
  using T = __m256;
  static constexpr int L = 8;
  // Tile: 6 X rows × 2 vectors of weight columns = 12 accumulators, plus 2 weights and one
  // broadcast X value in 16 registers.
  static constexpr int RM = 6;
  static constexpr int RN = 2;
  // Independent sums of the few-rows path (weight rows × X rows), enough to hide FMA latency.
  static constexpr int GN = 4;

  static T sifir() { return _mm256_setzero_ps(); }
  static T yukle(const float* p) { return _mm256_loadu_ps(p); }
  static T fma(T a, T b, T c) { return _mm256_fmadd_ps(a, b, c); }
  static T kismiYukle(const float* p, int n) {
    const __m256i sira = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_maskload_ps(p, _mm256_cmpgt_epi32(_mm256_set1_epi32(n), sira));
  }
  static T yayinla(const float* p) { return _mm256_broadcast_ss(p); }
  static void yaz(float* p, T v) { _mm256_storeu_ps(p, v); }
  static void kismiYaz(float* p, int n, T v) {
    const __m256i sira = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    _mm256_maskstore_ps(p, _mm256_cmpgt_epi32(_mm256_set1_epi32(n), sira), v);
  }
  static T f16Yukle(const uint16_t* p) {
    return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static void f16Ac(const uint16_t* p, int n, float* h) {
    int i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(h + i, f16Yukle(p + i));
    for (; i < n; ++i) h[i] = _cvtsh_ss(p[i]);
  }
  static void q8Yukle(const BlokQ8& bl, T v[4]) {
    const T d = _mm256_set1_ps(_cvtsh_ss(bl.olcek));
    const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bl.q));
    const __m128i alt = _mm256_castsi256_si128(q), ust = _mm256_extracti128_si256(q, 1);
    v[0] = _mm256_mul_ps(d, _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(alt)));
    v[1] = _mm256_mul_ps(d, _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(_mm_srli_si128(alt, 8))));
    v[2] = _mm256_mul_ps(d, _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(ust)));
    v[3] = _mm256_mul_ps(d, _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(_mm_srli_si128(ust, 8))));
  }
  static void q8Ac(const BlokQ8* s, int bloklar, float* h) {
    for (int b = 0; b < bloklar; ++b) {
      T v[4];
      q8Yukle(s[b], v);
      for (int i = 0; i < 4; ++i) _mm256_storeu_ps(h + b * 32 + i * 8, v[i]);
    }
  }
  // The horizontal sums of n accumulators; four at a time through one vector.
  template <int n>
  static void topla(const T* a, float* s) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      const T h = _mm256_hadd_ps(_mm256_hadd_ps(a[i], a[i + 1]), _mm256_hadd_ps(a[i + 2], a[i + 3]));
      _mm_storeu_ps(s + i, _mm_add_ps(_mm256_castps256_ps128(h), _mm256_extractf128_ps(h, 1)));
    }
    for (; i < n; ++i) {
      const __m128 h = _mm_add_ps(_mm256_castps256_ps128(a[i]), _mm256_extractf128_ps(a[i], 1));
      const __m128 h2 = _mm_add_ps(h, _mm_movehl_ps(h, h));
      s[i] = _mm_cvtss_f32(_mm_add_ss(h2, _mm_movehdup_ps(h2)));
    }
  }
};

#include "cekirdek_sablonu.h"

#include "cekirdek_q8.h"

}  // namespace

void carpQ8Avx2(const BlokQ8* W, const float* b, const BlokQ8* X, float* Y, int M, int N, int K,
              int ldy, Havuz& havuz) {
  carpQ8Sablon(W, b, X, Y, M, N, K, ldy, havuz);
}

void carpAvx2(Tur tur, const void* W, const float* b, const float* X, float* Y, int M, int N,
              int K, int ldy, Havuz& havuz) {
  carpSablon(tur, W, b, X, Y, M, N, K, ldy, havuz);
}

}  // namespace nirvel::motor::ic
