// The speech engine's model reader: header, mel filters, vocabulary and tensor table.
// Each input is read twice: as a whole file, and as the header (first 48 bytes) and tensor table
// (the rest) around valid filters and a short vocabulary, so the table is reached with small
// inputs.
#include <cstdint>
#include <cstring>
#include <vector>

#include "model_dosyasi.h"

namespace {

void oku(const uint8_t* p, size_t n) {
  try {
    nirvel::motor::modelCozumle(p, n);
  } catch (const nirvel::motor::ModelHatasi&) {
  }
}

void i32(std::vector<uint8_t>& b, int32_t v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  b.insert(b.end(), p, p + 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boy) {
  oku(veri, boy);
  if (boy < 48) return 0;
  std::vector<uint8_t> b(veri, veri + 48);
  int32_t melBandi;
  std::memcpy(&melBandi, veri + 40, 4);
  if (melBandi != 80 && melBandi != 128) melBandi = 80;
  i32(b, melBandi);
  i32(b, 201);
  b.resize(b.size() + static_cast<size_t>(melBandi) * 201 * 4, 0);
  i32(b, 256);
  for (int i = 0; i < 256; ++i) {
    i32(b, 1);
    b.push_back(static_cast<uint8_t>(i));
  }
  b.insert(b.end(), veri + 48, veri + boy);
  oku(b.data(), b.size());
  return 0;
}
