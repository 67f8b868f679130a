// The speech engine's matrix kernels on the shapes of the whisper models, in GFLOP/s, against
// this processor's FMA peak and, where Debian's OpenBLAS is installed, against its sgemm on the
// same product (weights widened to f32 beforehand, which the engine would have to do per block).
//
// Run:  ninja -C build bench_cekirdekler && ./build/bench/bench_cekirdekler [threads=1]
// Times are processor time summed over threads, so GFLOP/s are per core and comparable with
// the one-core peak however busy the machine is; the thread split's own cost shows with 2.
#include "cekirdekler.h"
#include "cekirdekler_ic.h"

#include <dlfcn.h>
#include <immintrin.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace nirvel::motor;

namespace {

// Processor time of the whole process: on a machine shared with others, the time the threads
// really ran, not the time they waited for a core.
double simdi() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Independent FMAs, enough chains to cover the latency: the core's FMA throughput.
__attribute__((target("avx2,fma"))) double tepeAvx2() {
  __m256 a[12];
  for (int i = 0; i < 12; ++i) a[i] = _mm256_set1_ps(float(i));
  const __m256 b = _mm256_set1_ps(0.999f), c = _mm256_set1_ps(0.001f);
  const long tekrar = 20'000'000;
  const double t0 = simdi();
  for (long t = 0; t < tekrar; ++t)
#pragma GCC unroll 16
    for (int i = 0; i < 12; ++i) a[i] = _mm256_fmadd_ps(a[i], b, c);
  const double sure = simdi() - t0;
  float s = 0;
  for (int i = 0; i < 12; ++i) s += _mm256_cvtss_f32(a[i]);
  if (s == 12345) std::puts("");
  return double(tekrar) * 12 * 16 / sure / 1e9;
}

__attribute__((target("avx512f"))) double tepeAvx512() {
  __m512 a[16];
  for (int i = 0; i < 16; ++i) a[i] = _mm512_set1_ps(float(i));
  const __m512 b = _mm512_set1_ps(0.999f), c = _mm512_set1_ps(0.001f);
  const long tekrar = 20'000'000;
  const double t0 = simdi();
  for (long t = 0; t < tekrar; ++t)
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) a[i] = _mm512_fmadd_ps(a[i], b, c);
  const double sure = simdi() - t0;
  float s = 0;
  for (int i = 0; i < 16; ++i) s += _mm512_reduce_add_ps(a[i]);
  if (s == 12345) std::puts("");
  return double(tekrar) * 16 * 32 / sure / 1e9;
}

struct Bicim {
  const char* ad;
  Tur tur;
  int M, N, K;
};

using Sgemm = void (*)(int, int, int, int, int, int, float, const float*, int, const float*, int,
                       float, float*, int);
using IpSayisi = void (*)(int);

}  // namespace

int main(int argc, char** argv) {
  const int is = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  Havuz havuz(is);
  __builtin_cpu_init();
  const double tepe2 = tepeAvx2();
  const double tepe512 = __builtin_cpu_supports("avx512f") ? tepeAvx512() : 0.0;
  std::printf("çekirdek: %s, %d iş parçacığı\n", cekirdekAdi(), is);
  std::printf("tepe (bir çekirdek): AVX2 FMA %.1f GFLOP/s, AVX-512 FMA %.1f GFLOP/s\n", tepe2,
              tepe512);

  Sgemm sgemm = nullptr;
  void* blas = dlopen("libopenblas.so.0", RTLD_NOW | RTLD_LOCAL);
  if (blas) {
    sgemm = reinterpret_cast<Sgemm>(dlsym(blas, "cblas_sgemm"));
    if (auto ip = reinterpret_cast<IpSayisi>(dlsym(blas, "openblas_set_num_threads"))) ip(is);
  }

  const Bicim bicimler[] = {
      {"tiny kodlayıcı qkv", Tur::f16, 1500, 384, 384},
      {"tiny kodlayıcı mlp1", Tur::f16, 1500, 1536, 384},
      {"tiny kodlayıcı mlp2", Tur::f16, 1500, 384, 1536},
      {"base kodlayıcı qkv", Tur::f16, 1500, 512, 512},
      {"base kodlayıcı mlp1", Tur::f16, 1500, 2048, 512},
      {"base kodlayıcı mlp2", Tur::f16, 1500, 512, 2048},
      {"small kodlayıcı qkv", Tur::q8_0, 1500, 768, 768},
      {"small kodlayıcı mlp1", Tur::q8_0, 1500, 3072, 768},
      {"small kodlayıcı mlp2", Tur::q8_0, 1500, 768, 3072},
      {"small kodlayıcı qkv f16", Tur::f16, 1500, 768, 768},
      {"dikkat f32 (K=64)", Tur::f32, 1500, 1500, 64},
      {"tiny çözücü mlp1", Tur::f16, 1, 1536, 384},
      {"tiny çözücü logit", Tur::f16, 1, 51865, 384},
      {"base çözücü mlp1", Tur::f16, 1, 2048, 512},
      {"small çözücü mlp1", Tur::q8_0, 1, 3072, 768},
      {"small çözücü logit", Tur::q8_0, 1, 51865, 768},
      {"small çözücü 4 satır", Tur::q8_0, 4, 3072, 768},
  };
  std::mt19937 ur(1);
  std::uniform_real_distribution<float> d(-1, 1);
  std::printf("%-26s %6s %6s %6s %10s %8s %12s\n", "biçim", "M", "N", "K", "GFLOP/s", "tepe%",
              "OpenBLAS");
  for (const auto& b : bicimler) {
    const size_t adet = size_t(b.N) * b.K;
    std::vector<uint8_t> w;
    std::vector<float> wf(adet);
    for (auto& v : wf) v = d(ur) * 0.1f;
    switch (b.tur) {
      case Tur::f32:
        w.resize(adet * 4);
        std::copy_n(reinterpret_cast<uint8_t*>(wf.data()), adet * 4, w.data());
        break;
      case Tur::f16: {
        w.resize(adet * 2);
        auto* p = reinterpret_cast<uint16_t*>(w.data());
        for (size_t i = 0; i < adet; ++i) p[i] = f16ya(wf[i]);
        break;
      }
      case Tur::q8_0: {
        w.resize(adet / 32 * sizeof(BlokQ8));
        auto* p = reinterpret_cast<BlokQ8*>(w.data());
        for (size_t i = 0; i < adet / 32; ++i) {
          p[i].olcek = f16ya(0.001f);
          for (int j = 0; j < 32; ++j) p[i].q[j] = int8_t(wf[i * 32 + j] * 1000);
        }
        break;
      }
    }
    std::vector<float> x(size_t(b.M) * b.K), y(size_t(b.M) * b.N), bias(b.N, 0.5f);
    for (auto& v : x) v = d(ur);
    const double isYuku = 2.0 * b.M * b.N * b.K;
    const int tekrar = std::max(3, int(3e9 / isYuku));
    auto olc = [&](auto&& f) {
      f();
      double enIyi = 1e30;
      for (int i = 0; i < tekrar; ++i) {
        const double t0 = simdi();
        f();
        enIyi = std::min(enIyi, simdi() - t0);
      }
      return isYuku / enIyi / 1e9;
    };
    // q8_0 weights meet 8-bit activations, as in the engine: quantising X is part of the time.
    std::vector<BlokQ8> xq(b.tur == Tur::q8_0 ? size_t(b.M) * b.K / 32 : 0);
    const double biz = olc([&] {
      if (b.tur == Tur::q8_0) {
        q8Nicemle(x.data(), b.M, b.K, xq.data());
        carpQ8(reinterpret_cast<const BlokQ8*>(w.data()), bias.data(), xq.data(), y.data(), b.M,
               b.N, b.K, b.N, havuz);
      } else {
        carp(b.tur, w.data(), bias.data(), x.data(), y.data(), b.M, b.N, b.K, b.N, havuz);
      }
    });
    const double tepe = tepe512 > 0 ? tepe512 : tepe2;
    char blasMetni[32] = "-";
    if (sgemm) {
      // The weights as f32 (as OpenBLAS needs them); Y = X·Wᵀ, row major.
      const double g = olc([&] {
        sgemm(101, 111, 112, b.M, b.N, b.K, 1.0f, x.data(), b.K, wf.data(), b.K, 0.0f, y.data(),
              b.N);
      });
      std::snprintf(blasMetni, sizeof blasMetni, "%.1f", g);
    }
    std::printf("%-26s %6d %6d %6d %10.1f %7.0f%% %12s\n", b.ad, b.M, b.N, b.K, biz,
                100 * biz / tepe, blasMetni);
  }
  return 0;
}
