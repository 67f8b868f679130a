/*
 * Checks that a file is a whisper ggml model of the chosen size by reading it in order with
 * Okuyucu. It checks the magic number, then 11 header integers against fixed values and against
 * the per-size dimensions from boyutlari. It then skips the mel filter block, the vocabulary
 * entries and each tensor's name and data, using the block sizes from turBoyutu. A short read, a
 * value out of range, or a skip past the end returns a short reason. Reaching exactly the end of
 * the file after at least one tensor returns none.
 */
#include "ses/whisper_basligi.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint32 kSihir = 0x67676d6c;  // "ggml", little-endian

// The audio and text halves of the header must both equal the same triple.
struct Boyutlar {
  qint32 durum, bas, katman;  // n_*_state, n_*_head, n_*_layer (audio and text alike)
};

Boyutlar boyutlari(SesModeli m) {
  switch (m) {
    case SesModeli::tiny:
      return {384, 6, 4};
    case SesModeli::base:
      return {512, 8, 6};
    case SesModeli::small:
      return {768, 12, 12};
  }
  return {};
}

// ggml's element types a whisper file holds: elements per block and bytes per block.
std::optional<std::pair<qint64, qint64>> turBoyutu(qint32 tur) {
  switch (tur) {
    case 0:
      return std::pair<qint64, qint64>{1, 4};  // f32
    case 1:
      return std::pair<qint64, qint64>{1, 2};  // f16
    case 2:
      return std::pair<qint64, qint64>{32, 18};  // q4_0
    case 3:
      return std::pair<qint64, qint64>{32, 20};  // q4_1
    case 6:
      return std::pair<qint64, qint64>{32, 22};  // q5_0
    case 7:
      return std::pair<qint64, qint64>{32, 24};  // q5_1
    case 8:
      return std::pair<qint64, qint64>{32, 34};  // q8_0
    default:
      return std::nullopt;
  }
}

class Okuyucu {
 public:
  explicit Okuyucu(QFile& f) : _f(f) {}
  // Decodes the integer as little-endian whatever the host's byte order, and returns false on a
  // short read.
  bool sayi(qint32& n) {
    char b[4];
    if (_f.read(b, 4) != 4) return false;
    n = qFromLittleEndian<qint32>(b);
    return true;
  }
  // Refuses negative lengths and any skip past the end of the file, so a corrupt length can never
  // move the position outside the file.
  bool atla(qint64 n) { return n >= 0 && _f.pos() + n <= _f.size() && _f.seek(_f.pos() + n); }

 private:
  QFile& _f;
};

}  // namespace

std::optional<QString> whisperModeliSorunu(const QString& yol, SesModeli model) {
  QFile f(yol);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("dosya açılamadı");
  Okuyucu o(f);
  qint32 sihir = 0;
  if (!o.sayi(sihir) || quint32(sihir) != kSihir) return QStringLiteral("ggml imzası yok");

  qint32 h[11];
  for (qint32& d : h)
    if (!o.sayi(d)) return QStringLiteral("başlık kısa");
  const auto [sesDurum, sesBas, sesKatman] = boyutlari(model);
  const qint32 sozcuk = h[0], sesBaglam = h[1], metinBaglam = h[5], mel = h[9], tur = h[10];
  if (sozcuk < 51864 || sozcuk > 51866 || sesBaglam != 1500 || metinBaglam != 448 || mel != 80)
    return QStringLiteral("whisper başlığı değil");
  if (h[2] != sesDurum || h[3] != sesBas || h[4] != sesKatman || h[6] != sesDurum ||
      h[7] != sesBas || h[8] != sesKatman)
    return QStringLiteral("başka boyda bir model (%1/%2/%3)").arg(h[2]).arg(h[3]).arg(h[4]);
  // The weights' type, with the quantisation version in the thousands.
  if (tur < 0 || !turBoyutu(tur % 1000)) return QStringLiteral("bilinmeyen ağırlık türü");

  qint32 filtreMel = 0, fft = 0;
  // The filter block is filtreMel × fft values of 4 bytes each. Its mel count must equal the one
  // in the header.
  if (!o.sayi(filtreMel) || !o.sayi(fft) || filtreMel != mel || fft < 1 || fft > 4096 ||
      !o.atla(qint64(filtreMel) * fft * 4))
    return QStringLiteral("mel süzgeçleri bozuk");

  qint32 simge = 0;
  if (!o.sayi(simge) || simge < 1 || simge > sozcuk) return QStringLiteral("sözcük listesi bozuk");
  for (qint32 i = 0; i < simge; ++i) {
    qint32 uzunluk = 0;
    if (!o.sayi(uzunluk) || uzunluk < 0 || uzunluk > 1024 || !o.atla(uzunluk))
      return QStringLiteral("sözcük listesi bozuk");
  }

  int tensor = 0;
  // The loop can only end exactly at the end of the file, because atla never passes it.
  while (f.pos() < f.size()) {
    qint32 boyut = 0, adUzunlugu = 0, tTur = 0;
    if (!o.sayi(boyut) || !o.sayi(adUzunlugu) || !o.sayi(tTur) || boyut < 1 || boyut > 4 ||
        adUzunlugu < 1 || adUzunlugu > 256)
      return QStringLiteral("tensör tablosu bozuk (%1. tensör)").arg(tensor + 1);
    const auto blok = turBoyutu(tTur);
    if (!blok) return QStringLiteral("tensör tablosu bozuk (%1. tensör)").arg(tensor + 1);
    qint64 oge = 1;
    for (int i = 0; i < boyut; ++i) {
      qint32 n = 0;
      // Each dimension is limited to 1..2^24. With at most four dimensions, the product is
      // accumulated in qint64.
      if (!o.sayi(n) || n < 1 || n > (1 << 24))
        return QStringLiteral("tensör tablosu bozuk (%1. tensör)").arg(tensor + 1);
      oge *= n;
    }
    // An element count must fill whole blocks. For example, a q8_0 tensor of 384 × 384 has 147456
    // elements, which is 4608 blocks × 34 bytes = 156672 bytes skipped.
    if (oge % blok->first != 0 || !o.atla(adUzunlugu) || !o.atla(oge / blok->first * blok->second))
      return QStringLiteral("tensör dosyanın dışına taşıyor (%1. tensör)").arg(tensor + 1);
    ++tensor;
  }
  if (tensor == 0) return QStringLiteral("tensör yok");
  return std::nullopt;
}
