/*
 * Builds a WAV file in memory: a 44-byte RIFF header for 16 kHz mono 16-bit PCM, followed by the
 * samples. ekle32 and ekle16 write the little-endian fields that the format requires.
 */
#include "wav.h"

#include <QtEndian>

namespace {

void ekle32(QByteArray& b, quint32 d) {
  char t[4];
  qToLittleEndian(d, t);
  b.append(t, 4);
}

void ekle16(QByteArray& b, quint16 d) {
  char t[2];
  qToLittleEndian(d, t);
  b.append(t, 2);
}

}  // namespace

QByteArray wavYap(QByteArrayView pcm) {
  const auto n = static_cast<quint32>(pcm.size());
  QByteArray b;
  b.reserve(44 + pcm.size());
  b.append("RIFF", 4);
  // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the sample data.
  ekle32(b, n + 36);
  b.append("WAVE", 4);
  b.append("fmt ", 4);
  ekle32(b, 16);
  ekle16(b, 1);  // PCM
  ekle16(b, 1);  // mono
  ekle32(b, 16000);
  // The byte rate is 16000 samples × 2 bytes per sample, which matches the block align written
  // next.
  ekle32(b, 32000);
  ekle16(b, 2);
  ekle16(b, 16);
  b.append("data", 4);
  ekle32(b, n);
  b.append(pcm.data(), pcm.size());
  return b;
}
