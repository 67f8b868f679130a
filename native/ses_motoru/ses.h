// The audio front end: the 16 kHz mono 16-bit WAV file the app writes, and whisper's log-mel
// spectrogram of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace nirvel::motor {

class Havuz;

struct SesHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Longest audio read: ten 30-second windows. A longer file is cut here, so memory stays bounded
// (the recorder itself sets no limit).
inline constexpr size_t kEnFazlaOrnek = 16000 * 300;

// Samples of a WAV image in -1..1, at most kEnFazlaOrnek. Throws SesHatasi.
std::vector<float> wavCozumle(const uint8_t* veri, size_t boy);
// Reads the file (no more of it than the limit needs) and decodes it as above.
std::vector<float> wavOku(const std::string& yol);

inline constexpr int kPencere = 400;  // FFT points
inline constexpr int kAdim = 160;     // hop between frames
inline constexpr int kFftYarim = kPencere / 2 + 1;  // bins up to Nyquist

struct Mel {
  int nMel = 0;
  int nUzunluk = 0;  // frames, including the 30 s of padding
  int nAsil = 0;     // frames that hold the audio itself
  std::vector<float> veri;  // nMel rows of nUzunluk
};

// whisper's log-mel spectrogram: Hann window, reflective start, 30 s of zeros at the end,
// power spectrum through the model's filters (nMel rows of 201), log10, clamped to 8 below the
// maximum and scaled as (x + 4) / 4.
Mel melHesapla(const float* ornekler, size_t n, const float* filtreler, int nMel, Havuz& havuz);

}  // namespace nirvel::motor
