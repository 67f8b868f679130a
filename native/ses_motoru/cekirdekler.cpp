#include "cekirdekler.h"

#include "cekirdekler_ic.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace nirvel::motor {

float f16den(uint16_t h) {
  const uint32_t isaret = uint32_t(h & 0x8000) << 16;
  const uint32_t us = (h >> 10) & 0x1f;
  uint32_t kesir = h & 0x3ff;
  uint32_t b;
  if (us == 0x1f) {
    b = isaret | 0x7f800000u | (kesir << 13);
  } else if (us != 0) {
    b = isaret | ((us + 112) << 23) | (kesir << 13);
  } else if (kesir == 0) {
    b = isaret;
  } else {
    // Subnormal: shift the fraction up until its leading one becomes the implicit bit.
    int e = 113;
    while (!(kesir & 0x400)) {
      kesir <<= 1;
      --e;
    }
    b = isaret | (uint32_t(e) << 23) | ((kesir & 0x3ff) << 13);
  }
  float f;
  std::memcpy(&f, &b, 4);
  return f;
}

uint16_t f16ya(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  const uint16_t isaret = uint16_t((b >> 16) & 0x8000);
  const uint32_t mutlak = b & 0x7fffffffu;
  if (mutlak >= 0x7f800000u)  // inf stays inf, NaN stays a quiet NaN
    return isaret | 0x7c00 | (mutlak > 0x7f800000u ? 0x200 : 0);
  if (mutlak >= 0x477ff000u) return isaret | 0x7c00;  // rounds beyond 65504
  if (mutlak < 0x38800000u) {
    // Subnormal or zero in f16: add a magic number so the FPU rounds to nearest even.
    float m;
    std::memcpy(&m, &mutlak, 4);
    m += 0.5f;
    uint32_t r;
    std::memcpy(&r, &m, 4);
    return isaret | uint16_t(r - 0x3f000000u);
  }
  // Normal: round the 13 dropped bits to nearest even.
  const uint32_t tek = (mutlak >> 13) & 1;
  const uint32_t r = mutlak + 0xc8000fffu + tek;  // rebias (-112 << 23) and round
  return isaret | uint16_t(r >> 13);
}

// ---- Thread pool ---------------------------------------------------------------------------

namespace {

// A worker waits for the next part, and the caller for the workers, spinning this many pauses
// (some tens of microseconds) before sleeping: the decoder hands out hundreds of small products
// a token, and waking a sleeping thread for each cost more than the products themselves.
constexpr int kDonme = 2000;

inline void bekle() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

struct Havuz::Ic {
  std::vector<std::thread> isciler;
  std::mutex kilit;
  std::condition_variable uyan, bitti;
  const std::function<void(int, int)>* is = nullptr;
  int n = 0;
  int parca = 0;
  std::atomic<uint64_t> kusak{0};
  std::atomic<int> kalan{0};
  std::atomic<bool> dur{false};

  // Part p of [0, n) in `parca` nearly equal pieces.
  void parcaCalistir(int p, const std::function<void(int, int)>& f, int n_, int parca_) {
    const int bas = int(int64_t(n_) * p / parca_);
    const int son = int(int64_t(n_) * (p + 1) / parca_);
    if (bas < son) f(bas, son);
  }

  void dongu(int sira) {
    uint64_t gorulen = 0;
    for (;;) {
      for (int i = 0; i < kDonme && kusak.load(std::memory_order_acquire) == gorulen &&
                      !dur.load(std::memory_order_relaxed);
           ++i)
        bekle();
      if (kusak.load(std::memory_order_acquire) == gorulen) {
        std::unique_lock l(kilit);
        uyan.wait(l, [&] { return dur.load() || kusak.load() != gorulen; });
      }
      if (dur.load()) return;
      // The job's fields were written before the generation moved on, and stay until every
      // worker has counted itself done.
      gorulen = kusak.load(std::memory_order_acquire);
      if (sira < parca) parcaCalistir(sira, *is, n, parca);
      if (kalan.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard l(kilit);
        bitti.notify_one();
      }
    }
  }
};

Havuz::Havuz(int isSayisi) : _ic(std::make_unique<Ic>()) {
  const int sayi = std::max(1, isSayisi);
  for (int i = 1; i < sayi; ++i) _ic->isciler.emplace_back([this, i] { _ic->dongu(i); });
}

Havuz::~Havuz() {
  {
    std::lock_guard l(_ic->kilit);
    _ic->dur.store(true);
  }
  _ic->uyan.notify_all();
  for (auto& t : _ic->isciler) t.join();
}

int Havuz::isSayisi() const { return int(_ic->isciler.size()) + 1; }

void Havuz::paralel(int n, const std::function<void(int, int)>& is) {
  if (n <= 0) return;
  const int parca = std::min(n, isSayisi());
  if (parca == 1) {
    is(0, n);
    return;
  }
  {
    std::lock_guard l(_ic->kilit);
    _ic->is = &is;
    _ic->n = n;
    _ic->parca = parca;
    _ic->kalan.store(int(_ic->isciler.size()));
    _ic->kusak.fetch_add(1, std::memory_order_release);
  }
  _ic->uyan.notify_all();
  _ic->parcaCalistir(0, is, n, parca);
  for (int i = 0; i < kDonme && _ic->kalan.load(std::memory_order_acquire) != 0; ++i) bekle();
  if (_ic->kalan.load(std::memory_order_acquire) == 0) return;
  std::unique_lock l(_ic->kilit);
  _ic->bitti.wait(l, [&] { return _ic->kalan.load() == 0; });
}

// ---- Portable products ---------------------------------------------------------------------

namespace ic {

void satirAc(Tur tur, const void* W, int n, int K, float* hedef) {
  switch (tur) {
    case Tur::f32:
      std::memcpy(hedef, static_cast<const float*>(W) + size_t(n) * K, size_t(K) * 4);
      break;
    case Tur::f16: {
      const uint16_t* s = static_cast<const uint16_t*>(W) + size_t(n) * K;
      for (int k = 0; k < K; ++k) hedef[k] = f16den(s[k]);
      break;
    }
    case Tur::q8_0: {
      const BlokQ8* s = static_cast<const BlokQ8*>(W) + size_t(n) * (K / 32);
      for (int b = 0; b < K / 32; ++b) {
        const float d = f16den(s[b].olcek);
        for (int i = 0; i < 32; ++i) hedef[b * 32 + i] = d * float(s[b].q[i]);
      }
      break;
    }
  }
}

namespace {

// Rows [nBas, nSon) of Y: a few weight rows widened at a time, each used for every X row.
void satirlarTasinabilir(Tur tur, const void* W, const float* b, const float* X, float* Y, int M,
                         int K, int ldy, int nBas, int nSon) {
  constexpr int kSatir = 8;
  std::vector<float> acik(size_t(kSatir) * K);
  for (int n0 = nBas; n0 < nSon; n0 += kSatir) {
    const int adet = std::min(kSatir, nSon - n0);
    for (int j = 0; j < adet; ++j) satirAc(tur, W, n0 + j, K, acik.data() + size_t(j) * K);
    for (int m = 0; m < M; ++m) {
      const float* x = X + size_t(m) * K;
      for (int j = 0; j < adet; ++j) {
        const float* w = acik.data() + size_t(j) * K;
        float t0 = 0, t1 = 0, t2 = 0, t3 = 0;
        int k = 0;
        for (; k + 4 <= K; k += 4) {
          t0 += w[k] * x[k];
          t1 += w[k + 1] * x[k + 1];
          t2 += w[k + 2] * x[k + 2];
          t3 += w[k + 3] * x[k + 3];
        }
        for (; k < K; ++k) t0 += w[k] * x[k];
        Y[size_t(m) * ldy + n0 + j] = (t0 + t1) + (t2 + t3) + (b ? b[n0 + j] : 0.0f);
      }
    }
  }
}

}  // namespace

void carpTasinabilir(Tur tur, const void* W, const float* b, const float* X, float* Y, int M,
                     int N, int K, int ldy, Havuz& havuz) {
  // Groups of 8 weight rows, so each thread widens only its own rows.
  const int grup = (N + 7) / 8;
  havuz.paralel(grup, [&](int bas, int son) {
    satirlarTasinabilir(tur, W, b, X, Y, M, K, ldy, bas * 8, std::min(N, son * 8));
  });
}

namespace {
float f16Sayi(uint16_t h) { return f16den(h); }
#include "cekirdek_q8.h"
}  // namespace

void carpQ8Tasinabilir(const BlokQ8* W, const float* b, const BlokQ8* X, float* Y, int M, int N,
                       int K, int ldy, Havuz& havuz) {
  carpQ8Sablon(W, b, X, Y, M, N, K, ldy, havuz);
}

std::vector<CekirdekSecenegi> calisabilenler() {
  std::vector<CekirdekSecenegi> v;
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl"))
    v.push_back({"avx512", &carpAvx512, &carpQ8Avx512});
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
      __builtin_cpu_supports("f16c"))
    v.push_back({"avx2+fma+f16c", &carpAvx2, &carpQ8Avx2});
#endif
  v.push_back({"taşınabilir", &carpTasinabilir, &carpQ8Tasinabilir});
  return v;
}

}  // namespace ic

namespace {

const ic::CekirdekSecenegi& secim() {
  static const ic::CekirdekSecenegi s = ic::calisabilenler().front();
  return s;
}

}  // namespace

void carp(Tur tur, const void* W, const float* b, const float* X, float* Y, int M, int N, int K,
          int ldy, Havuz& havuz) {
  if (M <= 0 || N <= 0) return;
  if (K <= 0) {
    for (int m = 0; m < M; ++m)
      for (int n = 0; n < N; ++n) Y[size_t(m) * ldy + n] = b ? b[n] : 0.0f;
    return;
  }
  secim().islev(tur, W, b, X, Y, M, N, K, ldy, havuz);
}

void q8Nicemle(const float* x, size_t satir, size_t k, BlokQ8* hedef) {
  for (size_t r = 0; r < satir; ++r)
    for (size_t b = 0; b < k / 32; ++b) {
      const float* v = x + r * k + b * 32;
      BlokQ8& y = hedef[r * (k / 32) + b];
      float enb = 0;
      for (int i = 0; i < 32; ++i) enb = std::max(enb, std::fabs(v[i]));
      y.olcek = f16ya(enb / 127.0f);
      const float ters = enb != 0 ? 127.0f / enb : 0.0f;
      for (int i = 0; i < 32; ++i) {
        const float q = std::nearbyint(v[i] * ters);
        y.q[i] = q >= -127.0f && q <= 127.0f ? int8_t(q) : 0;  // NaN too
      }
    }
}

void carpQ8(const BlokQ8* W, const float* b, const BlokQ8* X, float* Y, int M, int N, int K,
            int ldy, Havuz& havuz) {
  if (M <= 0 || N <= 0) return;
  secim().q8(W, b, X, Y, M, N, K, ldy, havuz);
}

const char* cekirdekAdi() { return secim().ad; }

}  // namespace nirvel::motor
