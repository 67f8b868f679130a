#pragma once

#include <cekirdek/ses_modeli.h>

#include <QByteArray>
#include <QtEndian>

// The beginning of a whisper model file of `model`'s size (whisper.cpp's ggml format) that is
// `toplam` bytes long: header, mel filters, a one-word vocabulary and one f16 tensor whose data
// is everything after the returned bytes (any bytes, a hole of a sparse file too).
inline QByteArray sahteModelBasi(SesModeli model, qint64 toplam) {
  QByteArray b;
  const auto sayi = [&](qint32 n) {
    char c[4];
    qToLittleEndian(n, c);
    b.append(c, 4);
  };
  const qint32 durum = model == SesModeli::tiny ? 384 : model == SesModeli::base ? 512 : 768;
  const qint32 bas = model == SesModeli::tiny ? 6 : model == SesModeli::base ? 8 : 12;
  const qint32 katman = model == SesModeli::tiny ? 4 : model == SesModeli::base ? 6 : 12;
  sayi(0x67676d6c);
  for (qint32 n : {51865, 1500, durum, bas, katman, 448, durum, bas, katman, 80, 1}) sayi(n);
  sayi(80);
  sayi(201);
  b.append(QByteArray(80 * 201 * 4, '\0'));
  sayi(1);
  sayi(1);
  b.append('a');
  // One tensor of 16 × N halves: its name's length makes the data a multiple of 32 bytes.
  const qint64 tablo = b.size() + 5 * 4;
  int ad = 1;
  while ((toplam - tablo - ad) % 32 != 0) ++ad;
  const qint64 veri = toplam - tablo - ad;
  sayi(2);
  sayi(ad);
  sayi(1);
  sayi(16);
  sayi(qint32(veri / 32));
  b.append(QByteArray(ad, 'w'));
  return b;
}
