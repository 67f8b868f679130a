#include <algorithm>
#include <cmath>
#include <complex>

#include "cekirdekler.h"
#include "ses.h"

namespace nirvel::motor {

namespace {

using Karmasik = std::complex<float>;

struct Tablolar {
  float hann[kPencere];
  Karmasik kok[kPencere];  // e^(-2πik/400)
  Tablolar() {
    for (int i = 0; i < kPencere; ++i) {
      // Rounded as whisper.cpp rounds them (float cosine of a float angle), so the spectra
      // agree to the last bits rather than only to float precision.
      const float aci = static_cast<float>(2.0 * M_PI * i / kPencere);
      hann[i] = static_cast<float>(0.5 * (1.0 - std::cos(aci)));
      kok[i] = Karmasik(std::cos(aci), -std::sin(aci));
    }
  }
};

const Tablolar& tablolar() {
  static const Tablolar t;
  return t;
}

// Mixed-radix transform of n points (n divides 400) read with stride `adim`: halves while n is
// even, a direct sum for the odd rest (25 points).
void donustur(const float* x, int n, int adim, Karmasik* y, Karmasik* is) {
  const Tablolar& t = tablolar();
  const int kat = kPencere / n;
  if (n % 2 == 1) {
    for (int k = 0; k < n; ++k) {
      Karmasik s = 0;
      for (int j = 0; j < n; ++j) s += x[j * adim] * t.kok[(k * j % n) * kat];
      y[k] = s;
    }
    return;
  }
  const int y2 = n / 2;
  Karmasik* cift = is;
  Karmasik* tek = is + y2;
  donustur(x, y2, adim * 2, cift, is + n);
  donustur(x + adim, y2, adim * 2, tek, is + n);
  for (int k = 0; k < y2; ++k) {
    const Karmasik c = t.kok[k * kat] * tek[k];
    y[k] = cift[k] + c;
    y[k + y2] = cift[k] - c;
  }
}

}  // namespace

Mel melHesapla(const float* ornekler, size_t n, const float* filtreler, int nMel, Havuz& havuz) {
  const Tablolar& t = tablolar();
  constexpr int kYastik = kPencere / 2;
  constexpr size_t kOtuzSaniye = 16000 * 30;
  Mel mel;
  mel.nMel = nMel;
  mel.nUzunluk = static_cast<int>((n + kOtuzSaniye) / kAdim);
  mel.nAsil = n + kYastik >= kPencere ? static_cast<int>(1 + (n + kYastik - kPencere) / kAdim) : 0;
  mel.veri.assign(static_cast<size_t>(nMel) * mel.nUzunluk, 0.0f);

  // The audio after a reflected 200-sample start; beyond it everything is zero.
  std::vector<float> dolgulu(n + kYastik, 0.0f);
  for (int j = 0; j < kYastik; ++j) {
    const size_t k = static_cast<size_t>(kYastik - j);
    dolgulu[j] = k < n ? ornekler[k] : 0.0f;
  }
  std::copy(ornekler, ornekler + n, dolgulu.begin() + kYastik);
  const int hesaplanan = std::min<int>(static_cast<int>(dolgulu.size() / kAdim) + 1, mel.nUzunluk);

  havuz.paralel(hesaplanan, [&](int bas, int son) {
    float pencere[kPencere];
    Karmasik cikti[kPencere], is[kPencere * 4];
    float guc[kFftYarim];
    for (int i = bas; i < son; ++i) {
      const size_t ofset = static_cast<size_t>(i) * kAdim;
      for (int j = 0; j < kPencere; ++j) {
        const size_t k = ofset + j;
        pencere[j] = k < dolgulu.size() ? t.hann[j] * dolgulu[k] : 0.0f;
      }
      donustur(pencere, kPencere, 1, cikti, is);
      for (int j = 0; j < kFftYarim; ++j) guc[j] = std::norm(cikti[j]);
      for (int b = 0; b < nMel; ++b) {
        const float* f = filtreler + static_cast<size_t>(b) * kFftYarim;
        // Four products summed in float, then into the double total (whisper.cpp's order).
        double toplam = 0;
        int j = 0;
        for (; j + 4 < kFftYarim; j += 4)
          toplam += guc[j] * f[j] + guc[j + 1] * f[j + 1] + guc[j + 2] * f[j + 2] + guc[j + 3] * f[j + 3];
        for (; j < kFftYarim; ++j) toplam += guc[j] * f[j];
        mel.veri[static_cast<size_t>(b) * mel.nUzunluk + i] =
            static_cast<float>(std::log10(std::max(toplam, 1e-10)));
      }
    }
  });
  for (int b = 0; b < nMel; ++b)
    for (int i = hesaplanan; i < mel.nUzunluk; ++i)
      mel.veri[static_cast<size_t>(b) * mel.nUzunluk + i] = -10.0f;

  double enBuyuk = -1e20;
  for (float v : mel.veri) enBuyuk = std::max<double>(enBuyuk, v);
  const double taban = enBuyuk - 8.0;
  for (float& v : mel.veri) v = static_cast<float>((std::max<double>(v, taban) + 4.0) / 4.0);
  return mel;
}

}  // namespace nirvel::motor
