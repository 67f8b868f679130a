// The SIMD product, written once over a vector type V (see cekirdekler_avx2.cpp); each
// instruction set's file includes it in its own namespace, compiled with its own flags.
//
// Y = X·Wᵀ with both X rows and W rows contiguous in k: a tile of RM X rows × RN W rows keeps
// RM·RN vector accumulators over k, reduced once at the end, so neither operand is transposed.
// Weight rows stored as f16 or q8_0 are widened to f32 a block at a time, once per block of X
// rows, into a buffer that stays in the cache while every X tile of the block passes over it.
// Few X rows (the decoder's tokens): each weight row is read once, widened in registers.
// It includes no headers itself: the including file brings <algorithm>, <array>, <cstring>,
// <utility> and <vector> before opening its namespace.
#pragma once

// Block sizes: MC X rows (MC·KC floats stay in L2 for every weight tile), NC weight rows
// widened per block, KC the k span of one pass.
constexpr int kMC = 96;
constexpr int kNC = 48;
constexpr int kKC = 1024;

// Sum of k in [0, K) of a tile, one vector accumulator per (row, column).
template <int RM, int RN>
inline void karo(const float* x, size_t ldx, const float* w, size_t ldw, int K,
                 float sonuc[RM][RN]) {
  V::T acc[RM][RN];
#pragma GCC unroll 8
  for (int r = 0; r < RM; ++r)
#pragma GCC unroll 8
    for (int c = 0; c < RN; ++c) acc[r][c] = V::sifir();
  int k = 0;
  for (; k + V::L <= K; k += V::L) {
    V::T wv[RN];
#pragma GCC unroll 8
    for (int c = 0; c < RN; ++c) wv[c] = V::yukle(w + c * ldw + k);
#pragma GCC unroll 8
    for (int r = 0; r < RM; ++r) {
      const V::T xv = V::yukle(x + r * ldx + k);
#pragma GCC unroll 8
      for (int c = 0; c < RN; ++c) acc[r][c] = V::fma(xv, wv[c], acc[r][c]);
    }
  }
  if (k < K) {
    const int kalan = K - k;
    V::T wv[RN];
#pragma GCC unroll 8
    for (int c = 0; c < RN; ++c) wv[c] = V::kismiYukle(w + c * ldw + k, kalan);
#pragma GCC unroll 8
    for (int r = 0; r < RM; ++r) {
      const V::T xv = V::kismiYukle(x + r * ldx + k, kalan);
#pragma GCC unroll 8
      for (int c = 0; c < RN; ++c) acc[r][c] = V::fma(xv, wv[c], acc[r][c]);
    }
  }
#pragma GCC unroll 8
  for (int r = 0; r < RM; ++r) V::topla<RN>(acc[r], sonuc[r]);
}

template <int RM, int RN>
void karoYaz(const float* x, size_t ldx, const float* w, size_t ldw, int K, float* y,
             size_t ldy, const float* b, bool ekle) {
  float s[RM][RN];
  karo<RM, RN>(x, ldx, w, ldw, K, s);
  for (int r = 0; r < RM; ++r)
    for (int c = 0; c < RN; ++c) {
      float& hedef = y[r * ldy + c];
      hedef = ekle ? hedef + s[r][c] : s[r][c] + (b ? b[c] : 0.0f);
    }
}

using KaroIslevi = void (*)(const float*, size_t, const float*, size_t, int, float*, size_t,
                            const float*, bool);

// Edge tiles: every RM ≤ V::RM, RN ≤ V::RN.
template <int RM, int... RN>
constexpr auto satirKarolari(std::integer_sequence<int, RN...>) {
  return std::array<KaroIslevi, sizeof...(RN)>{&karoYaz<RM, RN + 1>...};
}
template <int... RM>
constexpr auto karoTablosu(std::integer_sequence<int, RM...>) {
  return std::array<std::array<KaroIslevi, V::RN>, sizeof...(RM)>{
      satirKarolari<RM + 1>(std::make_integer_sequence<int, V::RN>())...};
}
inline constexpr auto kKarolar = karoTablosu(std::make_integer_sequence<int, V::RM>());

// Weight rows [n0, n0 + adet), k in [k0, k0 + kc), widened into `hedef` (row stride kc).
inline void agirlikAc(Tur tur, const void* W, int K, int n0, int adet, int k0, int kc,
                      float* hedef) {
  for (int j = 0; j < adet; ++j) {
    float* h = hedef + size_t(j) * kc;
    const size_t satir = size_t(n0 + j);
    switch (tur) {
      case Tur::f32:
        std::memcpy(h, static_cast<const float*>(W) + satir * K + k0, size_t(kc) * 4);
        break;
      case Tur::f16:
        V::f16Ac(static_cast<const uint16_t*>(W) + satir * K + k0, kc, h);
        break;
      case Tur::q8_0:
        // k0 and kc are multiples of 32 here (K is, and kKC is).
        V::q8Ac(static_cast<const BlokQ8*>(W) + satir * (K / 32) + k0 / 32, kc / 32, h);
        break;
    }
  }
}

// One (X block, weight block) task: rows [m0, m1) × weight rows [n0, n1).
inline void blokCarp(Tur tur, const void* W, const float* b, const float* X, float* Y, int K,
                     int ldy, int m0, int m1, int n0, int n1, std::vector<float>& tampon) {
  const int adetN = n1 - n0;
  for (int k0 = 0; k0 < K; k0 += kKC) {
    const int kc = std::min(kKC, K - k0);
    const bool ekle = k0 > 0;
    const float* w;
    size_t ldw;
    if (tur == Tur::f32) {
      w = static_cast<const float*>(W) + size_t(n0) * K + k0;
      ldw = size_t(K);
    } else {
      tampon.resize(size_t(adetN) * kc);
      agirlikAc(tur, W, K, n0, adetN, k0, kc, tampon.data());
      w = tampon.data();
      ldw = size_t(kc);
    }
    for (int n = 0; n < adetN; n += V::RN) {
      const int rn = std::min(V::RN, adetN - n);
      for (int m = m0; m < m1; m += V::RM) {
        const int rm = std::min(V::RM, m1 - m);
        kKarolar[rm - 1][rn - 1](X + size_t(m) * K + k0, size_t(K), w + n * ldw, ldw, kc,
                                 Y + size_t(m) * ldy + n0 + n, size_t(ldy),
                                 b ? b + n0 + n : nullptr, ekle);
      }
    }
  }
}

// Few X rows: each weight row widened in registers and used for every X row.
template <int RM>
void vektorSatirlari(Tur tur, const void* W, const float* b, const float* X, float* Y, int K,
                     int ldy, int nBas, int nSon) {
  for (int n = nBas; n < nSon; ++n) {
    V::T acc[RM];
    for (int r = 0; r < RM; ++r) acc[r] = V::sifir();
    switch (tur) {
      case Tur::f32:
      case Tur::f16: {
        int k = 0;
        for (; k + V::L <= K; k += V::L) {
          const V::T wv = tur == Tur::f32
                              ? V::yukle(static_cast<const float*>(W) + size_t(n) * K + k)
                              : V::f16Yukle(static_cast<const uint16_t*>(W) + size_t(n) * K + k);
#pragma GCC unroll 8
          for (int r = 0; r < RM; ++r) acc[r] = V::fma(V::yukle(X + size_t(r) * K + k), wv, acc[r]);
        }
        if (k < K) {
          alignas(64) float wt[V::L];
          agirlikAc(tur, W, K, n, 1, k, K - k, wt);
          const V::T wv = V::kismiYukle(wt, K - k);
#pragma GCC unroll 8
          for (int r = 0; r < RM; ++r)
            acc[r] = V::fma(V::kismiYukle(X + size_t(r) * K + k, K - k), wv, acc[r]);
        }
        break;
      }
      case Tur::q8_0: {
        const BlokQ8* s = static_cast<const BlokQ8*>(W) + size_t(n) * (K / 32);
        for (int bl = 0; bl < K / 32; ++bl) {
          V::T wv[32 / V::L];
          V::q8Yukle(s[bl], wv);
#pragma GCC unroll 8
          for (int r = 0; r < RM; ++r) {
            const float* x = X + size_t(r) * K + bl * 32;
#pragma GCC unroll 4
            for (int i = 0; i < 32 / V::L; ++i)
              acc[r] = V::fma(V::yukle(x + i * V::L), wv[i], acc[r]);
          }
        }
        break;
      }
    }
    for (int r = 0; r < RM; ++r) {
      float s[1];
      V::topla<1>(&acc[r], s);
      Y[size_t(r) * ldy + n] = s[0] + (b ? b[n] : 0.0f);
    }
  }
}

inline constexpr int kVektorSiniri = 4;

inline void carpSablon(Tur tur, const void* W, const float* b, const float* X, float* Y, int M,
                       int N, int K, int ldy, Havuz& havuz) {
  if (M <= kVektorSiniri) {
    // Groups of 16 weight rows, few enough for an even split between threads.
    const int grup = (N + 15) / 16;
    havuz.paralel(grup, [&](int bas, int son) {
      const int nBas = bas * 16, nSon = std::min(N, son * 16);
      switch (M) {
        case 1: vektorSatirlari<1>(tur, W, b, X, Y, K, ldy, nBas, nSon); break;
        case 2: vektorSatirlari<2>(tur, W, b, X, Y, K, ldy, nBas, nSon); break;
        case 3: vektorSatirlari<3>(tur, W, b, X, Y, K, ldy, nBas, nSon); break;
        default: vektorSatirlari<4>(tur, W, b, X, Y, K, ldy, nBas, nSon); break;
      }
    });
    return;
  }
  const int mBlok = (M + kMC - 1) / kMC;
  const int nBlok = (N + kNC - 1) / kNC;
  havuz.paralel(mBlok * nBlok, [&](int bas, int son) {
    thread_local std::vector<float> tampon;
    for (int g = bas; g < son; ++g) {
      const int mb = g / nBlok, nb = g % nBlok;
      blokCarp(tur, W, b, X, Y, K, ldy, mb * kMC, std::min(M, (mb + 1) * kMC), nb * kNC,
               std::min(N, (nb + 1) * kNC), tampon);
    }
  });
}
