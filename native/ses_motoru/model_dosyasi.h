// Reader of whisper model files in the ggml layout: hyper-parameters, mel filters, vocabulary and
// the tensor table, all checked against the shapes the model family allows before anything is
// allocated from the file's numbers. Weights stay in the file's type; the file is memory-mapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cekirdekler.h"

namespace nirvel::motor {

// A file that is not a usable model; what() is a Turkish sentence for the log.
struct ModelHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Hiper {
  int32_t nVocab, nAudioCtx, nAudioState, nAudioHead, nAudioLayer;
  int32_t nTextCtx, nTextState, nTextHead, nTextLayer, nMels, ftype;
};

// The accepted family: every whisper size from tiny to large (and the scaled-down shapes of the
// test generator), nothing beyond.
inline constexpr int32_t kEnFazlaSes = 1500;    // audio context (30 s of 20 ms frames)
inline constexpr int32_t kEnFazlaMetin = 448;   // text context
inline constexpr int32_t kEnAzGenislik = 32;    // width, a multiple of 32 (q8_0 blocks)
inline constexpr int32_t kEnFazlaGenislik = 1280;
inline constexpr int32_t kEnFazlaKatman = 32;
inline constexpr int32_t kEnFazlaBaslik = 20;   // attention heads
inline constexpr int32_t kFftKutusu = 201;      // 400-point FFT bins
inline constexpr int32_t kEnUzunParca = 1024;   // bytes of one vocabulary piece

struct Agirlik {
  Tur tur = Tur::f32;
  const void* veri = nullptr;
  int64_t ne[3] = {1, 1, 1};
  const float* f32() const { return static_cast<const float*>(veri); }
};

struct KodlayiciKatmani {
  Agirlik mlpLnW, mlpLnB, mlp0W, mlp0B, mlp2W, mlp2B, attnLnW, attnLnB;
  Agirlik qW, qB, kW, vW, vB, oW, oB;
};

// A decoder layer: the same block plus cross-attention over the audio.
struct CozucuKatmani : KodlayiciKatmani {
  Agirlik cLnW, cLnB, cqW, cqB, ckW, cvW, cvB, coW, coB;
};

// Special token numbers, which depend on the vocabulary size.
struct OzelSimgeler {
  int32_t eot, sot, translate, transcribe, solm, prev, nosp, notimestamps, beg;
  int32_t dilSayisi;
  bool cokDilli;
};

class Model {
 public:
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  Hiper h{};
  Tur agirlikTuru = Tur::f16;
  std::vector<float> filtreler;          // nMels rows of kFftKutusu
  // Piece of a token: the file's bytes, or for tokens past the file's list the name whisper.cpp
  // gives them ("[_EOT_]", "[_extra_token_N]", …).
  std::string parca(int32_t simge) const;
  OzelSimgeler simge{};
  Agirlik ePe, eConv1W, eConv1B, eConv2W, eConv2B, eLnW, eLnB;
  std::vector<KodlayiciKatmani> kodlayici;
  Agirlik dPe, dTe, dLnW, dLnB;
  std::vector<CozucuKatmani> cozucu;
  size_t dosyaBoyu = 0;
  std::vector<size_t> tensorBaslari;    // file offset of each tensor's header, in file order

  // Token numbers found by their piece, the last of equal pieces as whisper.cpp's map keeps it:
  // the blank " " (-1 when absent) and the non-speech pieces suppressed on request.
  int32_t bosluk = -1;
  std::vector<int32_t> konusmaDisi;

 private:
  friend std::unique_ptr<Model> modelCozumle(const uint8_t*, size_t);
  friend std::unique_ptr<Model> modelYukle(const std::string&);
  Model() = default;
  void* _harita = nullptr;
  size_t _haritaBoyu = 0;
  std::vector<std::unique_ptr<uint8_t[]>> _kopyalar;  // tensors whose file offset is misaligned
  std::vector<std::pair<size_t, size_t>> _kopyaKaynaklari;  // their file offsets and sizes
  std::vector<std::string_view> _parcalar;             // into the file's bytes
};

// Checks and reads a model held in memory; the bytes must outlive the model. Throws ModelHatasi.
std::unique_ptr<Model> modelCozumle(const uint8_t* veri, size_t boy);
// Maps the file and reads it as above. Throws ModelHatasi.
std::unique_ptr<Model> modelYukle(const std::string& yol);

// Bytes of n values of a type (q8_0: n a multiple of 32).
size_t turBoyu(Tur tur, int64_t n);

}  // namespace nirvel::motor
