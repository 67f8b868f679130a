// The SIMD product, written once over a vector type V (see cekirdekler_avx2.cpp); each
// instruction set's file includes it in its own namespace, compiled with its own flags.
//
// Y = X·Wᵀ: weights stored as f32, f16 or q8_0 are widened and transposed once, a panel of
// RN·L columns × kKC values at a time, and every X row passes over the panel while it sits in
// the cache (X rows are read in place, one broadcast value per k). Few X rows (the decoder's
// tokens): each weight row is read once, widened in registers, no panel.
// It includes no headers itself: the including file brings <algorithm>, <array>, <cstring>,
// <utility> and <vector> before opening its namespace.
#pragma once

// k span of one packed weight panel: V::RN·V::L columns × kKC floats stay in L1/L2 while every
// X row passes over them.
constexpr int kKC = 256;
constexpr int kNR = V::RN * V::L;

// Rows [m, m + R) of Y, columns [n, n + ncol) of one panel: R·RN vector accumulators, one
// broadcast X value and RN panel vectors per k, no horizontal sums.
template <int R>
void mikro(const float* x, size_t ldx, const float* panel, int kc, float* y, size_t ldy,
           int ncol, const float* sapma, bool ekle) {
  V::T acc[R][V::RN];
#pragma GCC unroll 16
  for (int r = 0; r < R; ++r)
#pragma GCC unroll 4
    for (int j = 0; j < V::RN; ++j) {
      const int adet = std::clamp(ncol - j * V::L, 0, V::L);
      acc[r][j] = ekle ? V::kismiYukle(y + r * ldy + j * V::L, adet) : V::yukle(sapma + j * V::L);
    }
  for (int k = 0; k < kc; ++k) {
    V::T wv[V::RN];
#pragma GCC unroll 4
    for (int j = 0; j < V::RN; ++j) wv[j] = V::yukle(panel + size_t(k) * kNR + j * V::L);
#pragma GCC unroll 16
    for (int r = 0; r < R; ++r) {
      const V::T xb = V::yayinla(x + r * ldx + k);
#pragma GCC unroll 4
      for (int j = 0; j < V::RN; ++j) acc[r][j] = V::fma(xb, wv[j], acc[r][j]);
    }
  }
#pragma GCC unroll 16
  for (int r = 0; r < R; ++r)
#pragma GCC unroll 4
    for (int j = 0; j < V::RN; ++j) {
      const int adet = std::clamp(ncol - j * V::L, 0, V::L);
      if (adet == V::L)
        V::yaz(y + r * ldy + j * V::L, acc[r][j]);
      else if (adet > 0)
        V::kismiYaz(y + r * ldy + j * V::L, adet, acc[r][j]);
    }
}

using MikroIslevi = void (*)(const float*, size_t, const float*, int, float*, size_t, int,
                             const float*, bool);
template <int... R>
constexpr auto mikroTablosu(std::integer_sequence<int, R...>) {
  return std::array<MikroIslevi, sizeof...(R)>{&mikro<R + 1>...};
}
inline constexpr auto kMikrolar = mikroTablosu(std::make_integer_sequence<int, V::RM>());

// Weight rows [n0, n0 + adet), k in [k0, k0 + kc), widened and transposed into a panel:
// panel[k][j] = W[n0 + j][k0 + k], columns past `adet` zero.
inline void paketle(Tur tur, const void* W, int K, int n0, int adet, int k0, int kc,
                    float* panel, float* satir) {
  for (int j = 0; j < kNR; ++j) {
    if (j >= adet) {
      for (int k = 0; k < kc; ++k) panel[size_t(k) * kNR + j] = 0.0f;
      continue;
    }
    const size_t n = size_t(n0 + j);
    const float* kaynak = satir;
    switch (tur) {
      case Tur::f32:
        kaynak = static_cast<const float*>(W) + n * K + k0;
        break;
      case Tur::f16:
        V::f16Ac(static_cast<const uint16_t*>(W) + n * K + k0, kc, satir);
        break;
      case Tur::q8_0:
        // k0 and kc are multiples of 32 here (K is, and kKC is).
        V::q8Ac(static_cast<const BlokQ8*>(W) + n * (K / 32) + k0 / 32, kc / 32, satir);
        break;
    }
    for (int k = 0; k < kc; ++k) panel[size_t(k) * kNR + j] = kaynak[k];
  }
}

// Panels [pBas, pSon) of the weights, each packed once per k span and run over every X row.
inline void paneller(Tur tur, const void* W, const float* b, const float* X, float* Y, int M,
                     int N, int K, int ldy, int pBas, int pSon) {
  thread_local std::vector<float> panel, satir;
  panel.resize(size_t(kKC) * kNR);
  satir.resize(kKC);
  alignas(64) float sapma[kNR];
  for (int p = pBas; p < pSon; ++p) {
    const int n0 = p * kNR, adet = std::min(kNR, N - n0);
    for (int j = 0; j < kNR; ++j) sapma[j] = b && j < adet ? b[n0 + j] : 0.0f;
    for (int k0 = 0; k0 < K; k0 += kKC) {
      const int kc = std::min(kKC, K - k0);
      paketle(tur, W, K, n0, adet, k0, kc, panel.data(), satir.data());
      for (int m = 0; m < M; m += V::RM) {
        const int r = std::min(V::RM, M - m);
        kMikrolar[r - 1](X + size_t(m) * K + k0, size_t(K), panel.data(), kc,
                         Y + size_t(m) * ldy + n0, size_t(ldy), adet, sapma, k0 > 0);
      }
    }
  }
}

// Few X rows: NW weight rows at a time, each widened in registers and used for every X row;
// RM·NW independent sums keep the FMA units busy despite their latency.
template <int RM, int NW>
void vektorAdimi(Tur tur, const void* W, const float* b, const float* X, float* Y, int K,
                 int ldy, int n) {
  V::T acc[RM][NW];
#pragma GCC unroll 8
  for (int r = 0; r < RM; ++r)
#pragma GCC unroll 8
    for (int j = 0; j < NW; ++j) acc[r][j] = V::sifir();
  switch (tur) {
    case Tur::f32:
    case Tur::f16: {
      int k = 0;
      for (; k + V::L <= K; k += V::L) {
        V::T wv[NW];
#pragma GCC unroll 8
        for (int j = 0; j < NW; ++j) {
          const size_t o = size_t(n + j) * K + k;
          wv[j] = tur == Tur::f32 ? V::yukle(static_cast<const float*>(W) + o)
                                  : V::f16Yukle(static_cast<const uint16_t*>(W) + o);
        }
#pragma GCC unroll 8
        for (int r = 0; r < RM; ++r) {
          const V::T xv = V::yukle(X + size_t(r) * K + k);
#pragma GCC unroll 8
          for (int j = 0; j < NW; ++j) acc[r][j] = V::fma(xv, wv[j], acc[r][j]);
        }
      }
      if (k < K) {
        for (int j = 0; j < NW; ++j) {
          alignas(64) float wt[V::L];
          const size_t o = size_t(n + j) * K + k;
          if (tur == Tur::f32)
            std::memcpy(wt, static_cast<const float*>(W) + o, size_t(K - k) * 4);
          else
            V::f16Ac(static_cast<const uint16_t*>(W) + o, K - k, wt);
          const V::T wv = V::kismiYukle(wt, K - k);
          for (int r = 0; r < RM; ++r)
            acc[r][j] = V::fma(V::kismiYukle(X + size_t(r) * K + k, K - k), wv, acc[r][j]);
        }
      }
      break;
    }
    case Tur::q8_0: {
      const BlokQ8* s = static_cast<const BlokQ8*>(W);
      const int bloklar = K / 32;
      for (int bl = 0; bl < bloklar; ++bl) {
        V::T wv[NW][32 / V::L];
#pragma GCC unroll 8
        for (int j = 0; j < NW; ++j) V::q8Yukle(s[size_t(n + j) * bloklar + bl], wv[j]);
#pragma GCC unroll 8
        for (int r = 0; r < RM; ++r)
#pragma GCC unroll 4
          for (int i = 0; i < 32 / V::L; ++i) {
            const V::T xv = V::yukle(X + size_t(r) * K + bl * 32 + i * V::L);
#pragma GCC unroll 8
            for (int j = 0; j < NW; ++j) acc[r][j] = V::fma(xv, wv[j][i], acc[r][j]);
          }
      }
      break;
    }
  }
  for (int r = 0; r < RM; ++r) {
    float t[NW];
    V::template topla<NW>(acc[r], t);
    for (int j = 0; j < NW; ++j) Y[size_t(r) * ldy + n + j] = t[j] + (b ? b[n + j] : 0.0f);
  }
}

template <int RM>
void vektorSatirlari(Tur tur, const void* W, const float* b, const float* X, float* Y, int K,
                     int ldy, int nBas, int nSon) {
  constexpr int NW = V::GN / RM > 1 ? V::GN / RM : 1;
  int n = nBas;
  for (; n + NW <= nSon; n += NW) vektorAdimi<RM, NW>(tur, W, b, X, Y, K, ldy, n);
  for (; n < nSon; ++n) vektorAdimi<RM, 1>(tur, W, b, X, Y, K, ldy, n);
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
  // Weight panels split between threads; with fewer panels than threads, X rows are split too.
  const int panel = (N + kNR - 1) / kNR;
  const int mParca = panel >= havuz.isSayisi() ? 1 : havuz.isSayisi();
  const int mAdim = ((M + mParca - 1) / mParca + V::RM - 1) / V::RM * V::RM;
  havuz.paralel(panel * mParca, [&](int bas, int son) {
    for (int g = bas; g < son;) {
      const int mp = g / panel, p = g % panel;
      const int pSon = std::min(panel, p + (son - g));
      const int m0 = std::min(M, mp * mAdim), m1 = std::min(M, m0 + mAdim);
      paneller(tur, W, b, X + size_t(m0) * K, Y + size_t(m0) * ldy, m1 - m0, N, K, ldy, p, pSon);
      g += pSon - p;
    }
  });
}
