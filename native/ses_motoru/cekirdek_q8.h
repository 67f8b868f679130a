// The q8_0 product with 8-bit activations, written once in plain C++ and compiled by each
// instruction set's file with its own flags. The order of every rounding is fixed: per block,
// eight exact integer sums of four products, scaled by the two blocks' scales and fused into
// eight running sums; at the end those eight are added 4 + 4, then 2 + 2, then 1 + 1. That is
// the order whisper.cpp's 8-bit kernels use, so the same model gives the same numbers, on
// every kernel set alike.
// Included inside a namespace; the including file brings <algorithm> and <cmath> (and
// <immintrin.h> when compiled for AVX2) first.
#pragma once

#if defined(__AVX2__) && defined(__FMA__) && defined(__F16C__)
// Eight lanes of four byte products each: |w|·(x with w's sign) in unsigned × signed pairs, then
// pairs of pairs; exact for values within ±127, as quantisers write them (a pair sum stays below
// 2·128·127). RW weight rows × RX X rows at once share their loads; each pair's sums keep their
// own order.
template <int RW, int RX>
inline void q8Karo(const BlokQ8* const* w, const BlokQ8* const* x, int bloklar, float* sonuc) {
  const __m256i birler = _mm256_set1_epi16(1);
  __m256 t[RW][RX];
#pragma GCC unroll 8
  for (int i = 0; i < RW; ++i)
#pragma GCC unroll 8
    for (int j = 0; j < RX; ++j) t[i][j] = _mm256_setzero_ps();
  for (int b = 0; b < bloklar; ++b) {
    __m256i qx[RX];
    float dx[RX];
#pragma GCC unroll 8
    for (int j = 0; j < RX; ++j) {
      qx[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x[j][b].q));
      dx[j] = _cvtsh_ss(x[j][b].olcek);
    }
#pragma GCC unroll 8
    for (int i = 0; i < RW; ++i) {
      const float dw = _cvtsh_ss(w[i][b].olcek);
      const __m256i qw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w[i][b].q));
      const __m256i mutlak = _mm256_sign_epi8(qw, qw);
#pragma GCC unroll 8
      for (int j = 0; j < RX; ++j) {
        const __m256i cift = _mm256_maddubs_epi16(mutlak, _mm256_sign_epi8(qx[j], qw));
        t[i][j] = _mm256_fmadd_ps(_mm256_set1_ps(dw * dx[j]),
                                  _mm256_cvtepi32_ps(_mm256_madd_epi16(cift, birler)), t[i][j]);
      }
    }
  }
#pragma GCC unroll 8
  for (int i = 0; i < RW; ++i)
#pragma GCC unroll 8
    for (int j = 0; j < RX; ++j) {
      __m128 r = _mm_add_ps(_mm256_extractf128_ps(t[i][j], 1), _mm256_castps256_ps128(t[i][j]));
      r = _mm_add_ps(r, _mm_movehl_ps(r, r));
      r = _mm_add_ss(r, _mm_movehdup_ps(r));
      sonuc[i * RX + j] = _mm_cvtss_f32(r);
    }
}
#else
inline float q8Nokta(const BlokQ8* w, const BlokQ8* x, int bloklar) {
  float t[8] = {};
  for (int b = 0; b < bloklar; ++b) {
    const float d = f16Sayi(w[b].olcek) * f16Sayi(x[b].olcek);
    int32_t s[8] = {};
    for (int i = 0; i < 32; ++i) s[i / 4] += int32_t(w[b].q[i]) * int32_t(x[b].q[i]);
    for (int j = 0; j < 8; ++j) t[j] = std::fma(d, float(s[j]), t[j]);
  }
  const float r0 = t[0] + t[4], r1 = t[1] + t[5], r2 = t[2] + t[6], r3 = t[3] + t[7];
  return (r0 + r2) + (r1 + r3);
}
template <int RW, int RX>
inline void q8Karo(const BlokQ8* const* w, const BlokQ8* const* x, int bloklar, float* sonuc) {
  for (int i = 0; i < RW; ++i)
    for (int j = 0; j < RX; ++j) sonuc[i * RX + j] = q8Nokta(w[i], x[j], bloklar);
}
#endif

// X rows in chunks that stay in L2 while a thread's weight rows pass over them.
inline void carpQ8Sablon(const BlokQ8* W, const float* b, const BlokQ8* X, float* Y, int M,
                         int N, int K, int ldy, Havuz& havuz) {
  const int bloklar = K / 32;
  const int dilim = std::max(1, (48 * 1024) / std::max(1, bloklar * int(sizeof(BlokQ8))));
  const int grup = (N + 15) / 16;
  havuz.paralel(grup, [&](int bas, int son) {
    const int nBas = bas * 16, nSon = std::min(N, son * 16);
    for (int m0 = 0; m0 < M; m0 += dilim) {
      const int mSon = std::min(M, m0 + dilim);
      for (int n = nBas; n < nSon; n += 2) {
        const int rw = std::min(2, nSon - n);
        const BlokQ8* w[2] = {W + size_t(n) * bloklar, W + size_t(n + rw - 1) * bloklar};
        int m = m0;
        for (; m < mSon;) {
          const int rx = mSon - m >= 4 ? 4 : 1;
          const BlokQ8* x[4];
          for (int j = 0; j < rx; ++j) x[j] = X + size_t(m + j) * bloklar;
          float s[8];
          if (rx == 4)
            q8Karo<2, 4>(w, x, bloklar, s);
          else
            q8Karo<2, 1>(w, x, bloklar, s);
          for (int i = 0; i < rw; ++i)
            for (int j = 0; j < rx; ++j)
              Y[size_t(m + j) * ldy + n + i] = s[i * rx + j] + (b ? b[n + i] : 0.0f);
          m += rx;
        }
      }
    }
  });
}
