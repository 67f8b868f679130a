// Matrix kernels of the speech engine: products over weights kept in the type the model file
// stores them in, so a model is never widened to f32 in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace nirvel::motor {

// ggml's type numbers, as written in the model file's tensor table.
enum class Tur : int32_t { f32 = 0, f16 = 1, q8_0 = 8 };

// One q8_0 block as stored: an f16 scale and 32 signed bytes (value = olcek * q[i]).
struct BlokQ8 {
  uint16_t olcek;
  int8_t q[32];
};
static_assert(sizeof(BlokQ8) == 34);

float f16den(uint16_t h);
uint16_t f16ya(float f);

// The worker threads of one request. paralel() splits [0, n) into parts, runs them on the
// workers and on the calling thread, and returns when every part is done.
class Havuz {
 public:
  explicit Havuz(int isSayisi);
  ~Havuz();
  Havuz(const Havuz&) = delete;
  Havuz& operator=(const Havuz&) = delete;
  int isSayisi() const;
  void paralel(int n, const std::function<void(int bas, int son)>& is);

 private:
  struct Ic;
  std::unique_ptr<Ic> _ic;
};

// Y[m][n] = sum_k W[n][k] * X[m][k] + (b ? b[n] : 0), for m < M and n < N.
// W: N rows of K values of type `tur` (q8_0: K a multiple of 32, rows of K/32 blocks);
// b: N floats or null; X: M rows of K floats, row stride K; Y: M rows, row stride ldy >= N.
void carp(Tur tur, const void* W, const float* b, const float* X, float* Y, int M, int N, int K,
          int ldy, Havuz& havuz);

// Activations as 8-bit blocks for q8_0 weights, rounded as whisper.cpp rounds them: scale
// max|v|/127 stored as f16, values v·127/max rounded to nearest even. `k` a multiple of 32.
void q8Nicemle(const float* x, size_t satir, size_t k, BlokQ8* hedef);

// Y[m][n] = W[n]·X[m] + (b ? b[n] : 0) with q8_0 weights and activations from q8Nicemle (M rows
// of K/32 blocks); every kernel set gives the same bits.
void carpQ8(const BlokQ8* W, const float* b, const BlokQ8* X, float* Y, int M, int N, int K,
            int ldy, Havuz& havuz);

// The kernel set chosen at run time for this processor, for log lines.
const char* cekirdekAdi();

}  // namespace nirvel::motor
