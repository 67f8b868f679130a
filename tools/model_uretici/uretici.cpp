/*
 * Writes a whisper model file in the ggml layout: a header of integers, a mel filter bank, a
 * vocabulary, then every tensor as a record of dimensions, name, type and data. One Rastgele,
 * seeded by the caller's seed, supplies all weights in the fixed order that modelUret calls
 * tensor, so the same shape, type and seed give the same file, and moving or adding a call changes
 * every weight after it. Yazici owns the open file and turns each short write into
 * std::runtime_error.
 */
#include "uretici.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace nirvel::motor {

namespace {

// splitmix64 and Box-Muller: the same numbers on every compiler and library.
class Rastgele {
 public:
  explicit Rastgele(uint64_t tohum) : _s(tohum) {}
  uint64_t sayi() {
    uint64_t z = (_s += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // The top 53 bits times 2^-53 give a value in [0, 1).
  double tekduze() { return (sayi() >> 11) * (1.0 / 9007199254740992.0); }
  float normal() {
    // u lies in (0, 1], so log never sees zero; only the cosine half of the pair is used, costing
    // two draws per normal.
    const double u = 1.0 - tekduze(), v = tekduze();
    return static_cast<float>(std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v));
  }

 private:
  uint64_t _s;
};

class Yazici {
 public:
  explicit Yazici(const std::string& yol) : _f(std::fopen(yol.c_str(), "wbe"), &std::fclose) {
    if (!_f) throw std::runtime_error("model dosyası yazılamadı: " + yol);
  }
  // A zero length skips fwrite, so an empty buffer's data pointer is never passed.
  void yaz(const void* p, size_t n) {
    if (n && std::fwrite(p, 1, n, _f.get()) != n) throw std::runtime_error("model yazılamadı");
  }
  void i32(int32_t v) { yaz(&v, 4); }
  // The pointer is released before fclose so the deleter cannot close it twice, and a failure that
  // only shows at close still throws; on an earlier exception the deleter closes the file
  // unchecked.
  void kapat() {
    if (std::fclose(_f.release()) != 0) throw std::runtime_error("model yazılamadı");
  }

 private:
  std::unique_ptr<FILE, int (*)(FILE*)> _f;
};

// Linear at 200/3 Hz per mel below 1000 Hz and logarithmic above; 1000 Hz gives 15 mel, and melHz
// below is its inverse.
double hzMel(double f) {
  const double sp = 200.0 / 3, enAzLog = 1000.0, adim = std::log(6.4) / 27.0;
  return f < enAzLog ? f / sp : enAzLog / sp + std::log(f / enAzLog) / adim;
}
double melHz(double m) {
  const double sp = 200.0 / 3, enAzLog = 1000.0, adim = std::log(6.4) / 27.0;
  const double enAzLogMel = enAzLog / sp;
  return m < enAzLogMel ? m * sp : enAzLog * std::exp(adim * (m - enAzLogMel));
}

// Slaney-style triangular mel filters over the 201 bins of a 400-point FFT at 16 kHz, each
// normalised to unit area, as the whisper models ship them.
std::vector<float> melFiltreleri(int nMel) {
  const int nFft = 201;
  std::vector<double> merkez(nMel + 2);
  const double ust = hzMel(8000.0);
  // nMel + 2 edges spaced evenly in mel from 0 to 8000 Hz; 80 bands use 82 edges, and band i spans
  // edges i to i + 2.
  for (int i = 0; i < nMel + 2; ++i) merkez[i] = melHz(ust * i / (nMel + 1));
  std::vector<float> f(static_cast<size_t>(nMel) * nFft);
  for (int i = 0; i < nMel; ++i) {
    const double alt = merkez[i], orta = merkez[i + 1], tepe = merkez[i + 2];
    // The triangle's area is (tepe - alt) · norm / 2 = 1.
    const double norm = 2.0 / (tepe - alt);
    for (int j = 0; j < nFft; ++j) {
      // Bin j sits at 40 Hz · j, so bin 200 is 8000 Hz.
      const double hz = 8000.0 * j / (nFft - 1);
      // a rises from 0 at alt to 1 at orta and b falls from 1 at orta to 0 at tepe; clamping their
      // minimum at 0 gives the triangle.
      const double a = (hz - alt) / (orta - alt), b = (tepe - hz) / (tepe - orta);
      f[static_cast<size_t>(i) * nFft + j] = static_cast<float>(std::max(0.0, std::min(a, b)) * norm);
    }
  }
  return f;
}

// Byte pieces first (so " " and the punctuation pieces exist), then Turkish-looking syllables,
// with and without a leading space, until the base vocabulary is full.
std::vector<std::string> sozluk(int adet) {
  std::vector<std::string> r;
  // Ids 0 to 255 are the single bytes.
  for (int b = 0; b < 256; ++b) r.emplace_back(1, static_cast<char>(b));
  std::set<std::string> goruldu(r.begin(), r.end());
  // The empty consonant gives vowel-only syllables: 22 × 8 × 7 = 1232 syllables in all.
  const char* unsuz[] = {"b", "c", "ç", "d", "f", "g", "ğ", "h", "j", "k", "l", "m",
                         "n", "p", "r", "s", "ş", "t", "v", "y", "z", ""};
  const char* unlu[] = {"a", "e", "ı", "i", "o", "ö", "u", "ü"};
  std::vector<std::string> hece;
  for (const char* u : unsuz)
    for (const char* v : unlu) {
      hece.push_back(std::string(u) + v);
      for (const char* s : {"r", "n", "l", "k", "m", "ş"}) hece.push_back(std::string(u) + v + s);
    }
  for (size_t i = 0; static_cast<int>(r.size()) < adet; ++i) {
    // a picks the first syllable and b the second (0 means none), so the first 1232 pieces are
    // single syllables; the leading space flips only every 1232 × 1233 steps, which for 50257
    // pieces is never reached, so there every syllable piece starts with a space.
    const size_t a = i % hece.size(), b = (i / hece.size()) % (hece.size() + 1);
    std::string p = hece[a] + (b ? hece[b - 1] : "");
    if (i / (hece.size() * (hece.size() + 1)) % 2 == 0) p = " " + p;
    // Different splits can spell the same piece ("a" + "ra" and "ar" + "a"); the set skips repeats
    // so ids stay unique.
    if (goruldu.insert(p).second) r.push_back(p);
  }
  return r;
}

}  // namespace

bool sekilBul(const std::string& ad, UreticiSekli& s) {
  if (ad == "tiny") s = {384, 6, 4, 4};
  else if (ad == "base") s = {512, 8, 6, 6};
  else if (ad == "small") s = {768, 12, 12, 12};
  else if (ad == "kucuk") s = {64, 2, 2, 2};
  else if (ad == "minik") s = {32, 1, 1, 1, 1, 8};
  else return false;
  return true;
}

void modelUret(const UreticiSekli& sk, Tur tur, uint64_t tohum, const std::string& yol) {
  Rastgele r(tohum);
  Yazici y(yol);
  const int S = sk.genislik, C = sk.sesBaglami, T = sk.metinBaglami, V = sk.sozlukBoyu;
  const int32_t ftype = tur == Tur::f32 ? 0 : tur == Tur::f16 ? 1 : 2007;
  // The loader reads these integers in this order: magic, vocabulary size, audio context, width,
  // heads, audio layers, text context, width and heads again, text layers, mel bands, file type.
  for (int32_t v : {0x67676d6c, V, C, S, sk.baslik, sk.sesKatmani, T, S, sk.baslik,
                    sk.metinKatmani, sk.melBandi, ftype})
    y.i32(v);
  const std::vector<float> filtre = melFiltreleri(sk.melBandi);
  y.i32(sk.melBandi);
  y.i32(201);
  y.yaz(filtre.data(), filtre.size() * 4);
  // Each piece is written as its length and its bytes, with no terminator.
  const std::vector<std::string> parcalar = sozluk(50257);
  y.i32(static_cast<int32_t>(parcalar.size()));
  for (const std::string& p : parcalar) {
    y.i32(static_cast<int32_t>(p.size()));
    y.yaz(p.data(), p.size());
  }

  // Convolution weights are f16 unless the whole file is f32, never q8_0.
  const Tur vt = tur == Tur::f32 ? Tur::f32 : Tur::f16;
  const auto tensor = [&](const std::string& ad, Tur t, std::vector<int32_t> ne,
                          const std::vector<float>& d) {
    y.i32(static_cast<int32_t>(ne.size()));
    y.i32(static_cast<int32_t>(ad.size()));
    y.i32(static_cast<int32_t>(t));
    for (int32_t n : ne) y.i32(n);
    y.yaz(ad.data(), ad.size());
    if (t == Tur::f32) {
      y.yaz(d.data(), d.size() * 4);
    } else if (t == Tur::f16) {
      std::vector<uint16_t> h(d.size());
      for (size_t i = 0; i < d.size(); ++i) h[i] = f16ya(d[i]);
      y.yaz(h.data(), h.size() * 2);
    } else {
      // Each block of 32 values gets scale = max |value| / 127, so the largest maps to ±127; with
      // max 0.5, 0.25 becomes 63.5 and rounds to 64. An all-zero block gets scale 0 and zeros.
      std::vector<BlokQ8> b(d.size() / 32);
      for (size_t i = 0; i < b.size(); ++i) {
        float enb = 0;
        for (int j = 0; j < 32; ++j) enb = std::max(enb, std::fabs(d[i * 32 + j]));
        const float olcek = enb / 127.0f, ters = olcek ? 1.0f / olcek : 0.0f;
        b[i].olcek = f16ya(olcek);
        for (int j = 0; j < 32; ++j) b[i].q[j] = static_cast<int8_t>(std::round(d[i * 32 + j] * ters));
      }
      y.yaz(b.data(), b.size() * sizeof(BlokQ8));
    }
  };
  // Each call draws n normals from the shared generator, so call order fixes the weights.
  const auto rastgele = [&](size_t n, float sapma, float ort = 0) {
    std::vector<float> d(n);
    for (float& v : d) v = ort + sapma * r.normal();
    return d;
  };
  const auto dogrusal = [&](const std::string& ad, int k, int n, float kat = 1.0f) {
    // A deviation of kat / √k keeps outputs near kat for unit inputs; k = 384 and kat 1 give about
    // 0.051.
    tensor(ad + ".weight", tur, {k, n}, rastgele(size_t(k) * n, kat / std::sqrt(float(k))));
  };
  const auto yanlilik = [&](const std::string& ad, int n) {
    tensor(ad + ".bias", Tur::f32, {n}, rastgele(n, 0.02f));
  };
  const auto norm = [&](const std::string& ad) {
    tensor(ad + ".weight", Tur::f32, {S}, rastgele(S, 0.05f, 1.0f));
    tensor(ad + ".bias", Tur::f32, {S}, rastgele(S, 0.02f));
  };
  const auto blok = [&](const std::string& b, bool capraz) {
    norm(b + "attn_ln");
    // The key projection has weights only; no key bias is written.
    dogrusal(b + "attn.query", S, S);
    yanlilik(b + "attn.query", S);
    dogrusal(b + "attn.key", S, S);
    dogrusal(b + "attn.value", S, S);
    yanlilik(b + "attn.value", S);
    dogrusal(b + "attn.out", S, S);
    yanlilik(b + "attn.out", S);
    if (capraz) {
      norm(b + "cross_attn_ln");
      // Sharp attention over the audio, strongly mixed in: the text follows the sound.
      dogrusal(b + "cross_attn.query", S, S, 3.0f);
      yanlilik(b + "cross_attn.query", S);
      dogrusal(b + "cross_attn.key", S, S, 3.0f);
      dogrusal(b + "cross_attn.value", S, S);
      yanlilik(b + "cross_attn.value", S);
      dogrusal(b + "cross_attn.out", S, S, 4.0f);
      yanlilik(b + "cross_attn.out", S);
    }
    norm(b + "mlp_ln");
    dogrusal(b + "mlp.0", S, 4 * S);
    yanlilik(b + "mlp.0", 4 * S);
    dogrusal(b + "mlp.2", 4 * S, S);
    yanlilik(b + "mlp.2", S);
  };

  // Encoder: sinusoidal positions, as the real models have.
  {
    std::vector<float> pe(size_t(C) * S);
    const int yari = S / 2;
    for (int t = 0; t < C; ++t)
      for (int i = 0; i < yari; ++i) {
        // Frequencies fall geometrically from 1 to 1/10000 over the half; with S = 384, i = 191
        // gives 10^-4.
        const double a = t * std::exp(-std::log(10000.0) * i / (yari - 1));
        pe[size_t(t) * S + i] = static_cast<float>(std::sin(a));
        pe[size_t(t) * S + yari + i] = static_cast<float>(std::cos(a));
      }
    tensor("encoder.positional_embedding", Tur::f32, {S, C}, pe);
  }
  tensor("encoder.conv1.weight", vt, {3, sk.melBandi, S},
         rastgele(size_t(3) * sk.melBandi * S, 1.0f / std::sqrt(3.0f * sk.melBandi)));
  tensor("encoder.conv1.bias", Tur::f32, {1, S}, rastgele(S, 0.02f));
  tensor("encoder.conv2.weight", vt, {3, S, S}, rastgele(size_t(3) * S * S, 1.0f / std::sqrt(3.0f * S)));
  tensor("encoder.conv2.bias", Tur::f32, {1, S}, rastgele(S, 0.02f));
  for (int l = 0; l < sk.sesKatmani; ++l) blok("encoder.blocks." + std::to_string(l) + ".", false);
  norm("encoder.ln_post");

  // Decoder. A fixed direction u, pushed into the positions after the first few tokens and
  // matched by the end-of-text row, ends every decoding after 4 to 8 tokens (few tokens, few
  // chances of a near tie between two of them).
  std::vector<float> u(S);
  for (float& v : u) v = (r.sayi() & 1) ? 1.0f : -1.0f;
  // With the default 51865 entries this traces to eot 50257 and nosp 50361 + 1 = 50362.
  const int eot = V >= 51865 ? 50257 : 50256;
  const int nosp = 50361 + (V >= 51865 ? V - 51765 - 1 - 98 : 0);
  // bitis is 8 to 11 by the seed; seed 5 gives 9. With minik's text context of 8 no position is
  // pushed.
  const int bitis = 4 + 4 + static_cast<int>(tohum % 4);
  // Three text layers give 3 + 4 · √7 ≈ 13.6.
  const float itme = 3.0f + 4.0f * std::sqrt(1.0f + 2.0f * sk.metinKatmani);
  // Strong positions: with the embedding shared by input and output, a weak position would
  // make every token repeat the one before it.
  std::vector<float> dpe = rastgele(size_t(T) * S, 3.0f);
  for (int t = bitis; t < T; ++t)
    for (int i = 0; i < S; ++i) dpe[size_t(t) * S + i] += itme * u[i];
  tensor("decoder.positional_embedding", Tur::f32, {S, T}, dpe);
  std::vector<float> te = rastgele(size_t(V) * S, 6.0f / std::sqrt(float(S)));
  for (int i = 0; i < S; ++i) {
    // The end-of-text row's dot product with a pushed position is 60 / S · itme · S = 60 · itme;
    // the zeroed row scores zero against any position.
    te[size_t(eot) * S + i] = 60.0f / S * u[i];
    te[size_t(nosp) * S + i] = 0.0f;
  }
  tensor("decoder.token_embedding.weight", tur, {S, V}, te);
  for (int l = 0; l < sk.metinKatmani; ++l) blok("decoder.blocks." + std::to_string(l) + ".", true);
  norm("decoder.ln");
  // Closing last reports a failed final flush; an earlier exception leaves a partial file.
  y.kapat();
}

}  // namespace nirvel::motor
