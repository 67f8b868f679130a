/*
 * Runs whisper speech recognition on the CPU. It turns samples into a mel spectrogram, encodes
 * each 30-second window with two convolutions and self-attention layers, and then greedily decodes
 * tokens. cevir drives the whole path: it builds the start prompt, and for each window it calls
 * kodla, then Cozucu::capraz, then Cozucu::calis once on the prompt from position 0 and again for
 * each chosen token, with sec filtering the logits. Activations are rounded to f16 wherever they
 * meet f16 weights or caches. Text from a window that is not judged silent becomes the
 * previous-text prompt of the next window.
 */
#include "motor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace nirvel::motor {

namespace {

constexpr float kEksiSonsuz = -std::numeric_limits<float>::infinity();
constexpr float kNormEps = 1e-5f;
// With kEnFazlaSes = 1500 encoder frames, each made from two mel frames, a window spans 3000 mel
// frames. That is 10 ms per frame.
constexpr int kPencereKaresi = 3000;  // mel frames of one 30-second window

// The index in this list is the language number: language i is token sot + 1 + i in both cevir and
// sec.
const char* const kDiller[] = {
    "en", "zh", "de", "es", "ru", "ko", "fr", "ja", "pt", "tr", "pl", "ca", "nl", "ar", "sv",
    "it", "id", "hi", "fi", "vi", "he", "uk", "el", "ms", "cs", "ro", "da", "hu", "ta", "no",
    "th", "ur", "hr", "bg", "lt", "la", "mi", "ml", "cy", "sk", "te", "fa", "lv", "bn", "sr",
    "az", "sl", "kn", "et", "mk", "br", "eu", "is", "hy", "ne", "mn", "bs", "kk", "sq", "sw",
    "gl", "mr", "pa", "si", "km", "sn", "yo", "so", "af", "oc", "ka", "be", "tg", "sd", "gu",
    "am", "yi", "lo", "uz", "fo", "ht", "ps", "tk", "nn", "mt", "sa", "lb", "my", "bo", "tl",
    "mg", "as", "tt", "haw", "ln", "ha", "ba", "jw", "su", "yue"};
constexpr int kDilSayisi = sizeof(kDiller) / sizeof(kDiller[0]);

using Saat = std::chrono::steady_clock;
double msGecen(Saat::time_point bas) {
  return std::chrono::duration<double, std::milli>(Saat::now() - bas).count();
}

// Passes the value through f16ya and f16den, so the result carries only f16 precision.
float f16Yuvarla(float x) { return f16den(f16ya(x)); }

// GELU as ggml computes it on the CPU: the tanh form, looked up at f16 precision.
struct GeluTablosu {
  std::vector<float> t;
  // One entry for each of the 65536 16-bit patterns; each entry is GELU of that f16 value, stored
  // rounded to f16.
  GeluTablosu() : t(65536) {
    for (uint32_t i = 0; i < 65536; ++i) {
      const float x = f16den(static_cast<uint16_t>(i));
      const float y = 0.5f * x * (1.0f + std::tanh(0.79788456080286535587989211986876f * x *
                                                   (1.0f + 0.044715f * x * x)));
      t[i] = f16Yuvarla(y);
    }
  }
};

void gelu(float* x, size_t n) {
  // A function-local static, so the table is built once, on the first call.
  static const GeluTablosu tablo;
  for (size_t i = 0; i < n; ++i) {
    const float v = x[i];
    // Outside ±10 the table is skipped: GELU is 0 or x there at f16 precision. For example, -12
    // gives 0 and 12 gives 12.
    x[i] = v <= -10.0f ? 0.0f : v >= 10.0f ? v : tablo.t[f16ya(v)];
  }
}

// Layer norm of each row, then the learned scale and shift.
void katmanNormu(const float* x, float* y, int satir, int n, const Agirlik& w, const Agirlik& b) {
  const float* wf = w.f32();
  const float* bf = b.f32();
  // Sums are kept in double. The centred values are stored in ys first, so the last pass only
  // scales them. Example: x = [1, 3] gives mean 2, ys = [-1, 1] and variance 1, so olcek ≈
  // 1/sqrt(1.00001).
  for (int r = 0; r < satir; ++r) {
    const float* xs = x + static_cast<size_t>(r) * n;
    float* ys = y + static_cast<size_t>(r) * n;
    double toplam = 0;
    for (int i = 0; i < n; ++i) toplam += xs[i];
    const float ort = static_cast<float>(toplam / n);
    double kare = 0;
    for (int i = 0; i < n; ++i) {
      const float v = xs[i] - ort;
      ys[i] = v;
      kare += static_cast<double>(v * v);
    }
    const float olcek = 1.0f / std::sqrt(static_cast<float>(kare / n) + kNormEps);
    for (int i = 0; i < n; ++i) ys[i] = ys[i] * olcek * wf[i] + bf[i];
  }
}

// Row softmax of x * olcek, in place; -inf entries stay zero.
void softmax(float* x, int satir, int n, int ld, float olcek, Havuz& havuz) {
  // Rows are independent, so the pool splits them across workers. Each row is n values at stride
  // ld.
  havuz.paralel(satir, [&](int bas, int son) {
    for (int r = bas; r < son; ++r) {
      float* s = x + static_cast<size_t>(r) * ld;
      // The row maximum is subtracted before exp so the exponentials cannot overflow.
      float enb = kEksiSonsuz;
      for (int i = 0; i < n; ++i) {
        s[i] *= olcek;
        enb = std::max(enb, s[i]);
      }
      double toplam = 0;
      for (int i = 0; i < n; ++i) {
        // Masked entries become exact zeros and still count as zero in the sum.
        const float e = s[i] == kEksiSonsuz ? 0.0f : std::exp(s[i] - enb);
        s[i] = e;
        toplam += e;
      }
      const float ters = static_cast<float>(1.0 / toplam);
      for (int i = 0; i < n; ++i) s[i] *= ters;
    }
  });
}

// The activations as whisper.cpp multiplies them with f16 weights: rounded to f16 (q8_0
// weights get 8-bit activations, see q8Nicemle). Matching this keeps greedy choices equal
// where two tokens are close.
const float* girdiHazirla(Tur tur, const float* x, size_t satir, size_t k, std::vector<float>& tampon) {
  // Only f16 weights round their input; f32 weights get x unchanged.
  if (tur != Tur::f16) return x;
  tampon.resize(satir * k);
  for (size_t i = 0; i < tampon.size(); ++i) tampon[i] = f16Yuvarla(x[i]);
  return tampon.data();
}

// Y = X Wᵀ + b for a 2-D weight of ne = [K, N].
void dogrusal(const Agirlik& w, const Agirlik* b, const float* x, float* y, int m, Havuz& havuz) {
  // Scratch is thread_local, so repeated calls on one thread reuse its capacity. The pointer
  // girdiHazirla returns stays valid only until the next call on that thread.
  thread_local std::vector<float> tampon;
  // ne[0] is the input width K and ne[1] is the output count N; output rows are written at stride
  // N.
  const int n = static_cast<int>(w.ne[1]), k = static_cast<int>(w.ne[0]);
  if (w.tur == Tur::q8_0) {
    thread_local std::vector<BlokQ8> bloklar;
    // Each row needs one q8 block per 32 inputs. For example, k = 384 gives 12 blocks per row,
    // which is why widths must be multiples of 32.
    bloklar.resize(size_t(m) * (k / 32));
    q8Nicemle(x, m, k, bloklar.data());
    carpQ8(static_cast<const BlokQ8*>(w.veri), b ? b->f32() : nullptr, bloklar.data(), y, m, n, k,
           n, havuz);
    return;
  }
  const float* g = girdiHazirla(w.tur, x, m, k, tampon);
  carp(w.tur, w.veri, b ? b->f32() : nullptr, g, y, m, n, k, n, havuz);
}

// x += MLP(norm(x)) over n rows of width S; a (n·S) and ara (4·n·S) are scratch.
void ileriBesleme(const KodlayiciKatmani& k, float* x, float* a, float* ara, int n, int S,
                  Havuz& havuz) {
  // ara must hold 4·S values per row, because mlp0 widens each row to 4·S before GELU and mlp2
  // narrows it back to S.
  const size_t boy = static_cast<size_t>(n) * S;
  katmanNormu(x, a, n, S, k.mlpLnW, k.mlpLnB);
  dogrusal(k.mlp0W, &k.mlp0B, a, ara, n, havuz);
  gelu(ara, boy * 4);
  dogrusal(k.mlp2W, &k.mlp2B, ara, a, n, havuz);
  for (size_t i = 0; i < boy; ++i) x[i] += a[i];
}

// One row of an embedding matrix as floats.
void satirAl(const Agirlik& w, int32_t satir, float* y) {
  // Row satir starts satir·k values in for f32 and f16. For q8_0 it starts satir·(k/32) blocks in,
  // each block holding an f16 scale and 32 quantized values.
  const int64_t k = w.ne[0];
  switch (w.tur) {
    case Tur::f32:
      std::memcpy(y, w.f32() + satir * k, k * sizeof(float));
      break;
    case Tur::f16: {
      const auto* p = static_cast<const uint16_t*>(w.veri) + satir * k;
      for (int64_t i = 0; i < k; ++i) y[i] = f16den(p[i]);
      break;
    }
    case Tur::q8_0: {
      const auto* p = static_cast<const BlokQ8*>(w.veri) + satir * (k / 32);
      for (int64_t b = 0; b < k / 32; ++b) {
        const float d = f16den(p[b].olcek);
        for (int i = 0; i < 32; ++i) y[b * 32 + i] = p[b].q[i] * d;
      }
      break;
    }
  }
}

// Attention of one head: O[:, 0..dh) (row stride ldo) = softmax(olcek · Q Kᵀ + mask) V, with K as
// rows of dh f16 values and V transposed (dh rows of vSatir f16 values, of which the first nKv
// count). The products go through the kernels; probabilities beyond nKv are zero.
struct Dikkat {
  // q holds the rounded queries and s the nQ × vSatir score and probability matrix.
  std::vector<float> q, s;
  void calis(const float* Q, int ldq, int nQ, const uint16_t* K, const uint16_t* Vt, int nKv,
             int vSatir, int dh, float olcek, int gecmis, float* O, int ldo, Havuz& havuz) {
    // Queries and probabilities meet f16 keys and values: rounded to f16 as whisper.cpp does.
    q.resize(static_cast<size_t>(nQ) * dh);
    for (int t = 0; t < nQ; ++t)
      for (int i = 0; i < dh; ++i) q[t * dh + i] = f16Yuvarla(Q[static_cast<size_t>(t) * ldq + i]);
    // Zero-filled first: carp writes only nKv columns at stride vSatir, so columns nKv..vSatir
    // stay zero. They then weight the unused value slots by zero in the second product.
    s.assign(static_cast<size_t>(nQ) * vSatir, 0.0f);
    carp(Tur::f16, K, nullptr, q.data(), s.data(), nQ, nKv, dh, vSatir, havuz);
    // Example: with gecmis = 3 and nQ = 2, query 0 sees positions 0–3 and query 1 sees 0–4; later
    // columns are masked.
    if (gecmis >= 0)  // causal: query t sees positions up to gecmis + t
      for (int t = 0; t < nQ; ++t)
        for (int j = gecmis + t + 1; j < nKv; ++j) s[static_cast<size_t>(t) * vSatir + j] = kEksiSonsuz;
    softmax(s.data(), nQ, nKv, vSatir, olcek, havuz);
    for (float& p : s) p = f16Yuvarla(p);
    carp(Tur::f16, Vt, nullptr, s.data(), O, nQ, dh, vSatir, ldo, havuz);
  }
};

// Rows of x (n rows of width S) as per-head f16 keys [head][row][dh] and transposed values
// [head][dh][capacity] at row offset `bas`.
void anahtarYaz(const float* x, int n, int S, int H, uint16_t* K, int kapasite, int bas) {
  // Keys are laid out as [head][kapasite][dh]. Example: S = 384 and H = 6 give dh = 64, and row
  // bas+t of head h starts at ((h·kapasite)+bas+t)·64.
  const int dh = S / H;
  for (int t = 0; t < n; ++t)
    for (int h = 0; h < H; ++h)
      for (int i = 0; i < dh; ++i)
        K[(static_cast<size_t>(h) * kapasite + bas + t) * dh + i] =
            f16ya(x[static_cast<size_t>(t) * S + h * dh + i]);
}
// Values are laid out as [head][dh][kapasite]. Each value dimension is one row across positions,
// which is the transposed form Dikkat multiplies probabilities by.
void degerYaz(const float* x, int n, int S, int H, uint16_t* Vt, int kapasite, int bas) {
  const int dh = S / H;
  for (int t = 0; t < n; ++t)
    for (int h = 0; h < H; ++h)
      for (int i = 0; i < dh; ++i)
        Vt[(static_cast<size_t>(h) * dh + i) * kapasite + bas + t] =
            f16ya(x[static_cast<size_t>(t) * S + h * dh + i]);
}

// Decoder state for one transcription. The self-attention caches are sized for the full text
// context of every layer. capraz must run before calis for each window, and sifirla before
// decoding restarts at position 0.
class Cozucu {
 public:
  Cozucu(const Model& m, Havuz& havuz) : _m(m), _havuz(havuz) {
    const auto& h = m.h;
    _S = h.nTextState;
    _H = h.nTextHead;
    _T = h.nTextCtx;
    // Each layer holds T·S f16 values, read as H heads × T positions × dh.
    const size_t katman = static_cast<size_t>(_T) * _S;
    _kSelf.assign(katman * h.nTextLayer, 0);
    _vSelf.assign(katman * h.nTextLayer, 0);
  }

  // Cross-attention keys and values of every layer from the encoder output.
  void capraz(const std::vector<float>& enc, int n) {
    const auto& h = _m.h;
    _n = n;
    const size_t katman = static_cast<size_t>(n) * _S;
    _kCapraz.assign(katman * h.nTextLayer, 0);
    _vCapraz.assign(katman * h.nTextLayer, 0);
    std::vector<float> y(katman);
    // Keys are scaled by dh^-0.25 here, and Dikkat scales the scores by the same olcek, giving
    // 1/sqrt(dh) in total. Example: dh = 64 gives 0.3536, whose square is 0.125.
    const float olcek = static_cast<float>(std::pow(float(_S / _H), -0.25));
    for (int l = 0; l < h.nTextLayer; ++l) {
      const auto& k = _m.cozucu[l];
      dogrusal(k.ckW, nullptr, enc.data(), y.data(), n, _havuz);
      for (float& v : y) v *= olcek;
      // The capacity is n, so layer l's slice starts at l·n·S.
      anahtarYaz(y.data(), n, _S, _H, &_kCapraz[l * katman], n, 0);
      dogrusal(k.cvW, &k.cvB, enc.data(), y.data(), n, _havuz);
      degerYaz(y.data(), n, _S, _H, &_vCapraz[l * katman], n, 0);
    }
  }

  // Only V is cleared. Dikkat reads each V row over all _T slots, giving zero weight to those past
  // nKv, while K is read only up to nKv.
  void sifirla() { std::fill(_vSelf.begin(), _vSelf.end(), 0); }

  // Runs the tokens at positions gecmis.. and returns the logits of the last one.
  const std::vector<float>& calis(const std::vector<int32_t>& simgeler, int gecmis) {
    const auto& h = _m.h;
    const int n = static_cast<int>(simgeler.size());
    const int S = _S, H = _H, dh = S / H;
    const size_t boy = static_cast<size_t>(n) * S;
    _x.resize(boy);
    _a.resize(boy);
    _q.resize(boy);
    _k.resize(boy);
    _v.resize(boy);
    _o.resize(boy);
    _ara.resize(boy * 4);
    for (int t = 0; t < n; ++t) {
      satirAl(_m.dTe, simgeler[t], &_x[t * S]);
      const float* pe = _m.dPe.f32() + static_cast<size_t>(gecmis + t) * S;
      for (int i = 0; i < S; ++i) _x[t * S + i] += pe[i];
    }
    const float olcek = static_cast<float>(std::pow(float(dh), -0.25));
    const size_t katman = static_cast<size_t>(_T) * S;
    const size_t caprazKatman = static_cast<size_t>(_n) * S;
    for (int l = 0; l < h.nTextLayer; ++l) {
      const auto& k = _m.cozucu[l];
      katmanNormu(_x.data(), _a.data(), n, S, k.attnLnW, k.attnLnB);
      dogrusal(k.qW, &k.qB, _a.data(), _q.data(), n, _havuz);
      dogrusal(k.kW, nullptr, _a.data(), _k.data(), n, _havuz);
      dogrusal(k.vW, &k.vB, _a.data(), _v.data(), n, _havuz);
      // Scaling both q and k by dh^-0.25 gives scores scaled by 1/sqrt(dh), so Dikkat gets a
      // softmax scale of 1.0.
      for (size_t i = 0; i < boy; ++i) {
        _q[i] *= olcek;
        _k[i] *= olcek;
      }
      uint16_t* ks = &_kSelf[l * katman];
      uint16_t* vs = &_vSelf[l * katman];
      // The new keys and values are written at positions gecmis.. before attention runs, so each
      // new token also attends to itself and to earlier ones in this call.
      anahtarYaz(_k.data(), n, S, H, ks, _T, gecmis);
      degerYaz(_v.data(), n, S, H, vs, _T, gecmis);
      // Each head reads its dh-wide query slice at row stride S and sees gecmis + n cached
      // positions under the causal mask.
      for (int hh = 0; hh < H; ++hh)
        _dikkat.calis(&_q[hh * dh], S, n, ks + static_cast<size_t>(hh) * _T * dh,
                      vs + static_cast<size_t>(hh) * dh * _T, gecmis + n, _T, dh, 1.0f, gecmis,
                      &_o[hh * dh], S, _havuz);
      dogrusal(k.oW, &k.oB, _o.data(), _a.data(), n, _havuz);
      for (size_t i = 0; i < boy; ++i) _x[i] += _a[i];

      katmanNormu(_x.data(), _a.data(), n, S, k.cLnW, k.cLnB);
      dogrusal(k.cqW, &k.cqB, _a.data(), _q.data(), n, _havuz);
      const uint16_t* kc = &_kCapraz[l * caprazKatman];
      const uint16_t* vc = &_vCapraz[l * caprazKatman];
      // Cross-attention uses no mask (-1) and covers all _n audio positions, with the softmax
      // scale applied here.
      for (int hh = 0; hh < H; ++hh)
        _dikkat.calis(&_q[hh * dh], S, n, kc + static_cast<size_t>(hh) * _n * dh,
                      vc + static_cast<size_t>(hh) * dh * _n, _n, _n, dh, olcek, -1, &_o[hh * dh],
                      S, _havuz);
      dogrusal(k.coW, &k.coB, _o.data(), _a.data(), n, _havuz);
      for (size_t i = 0; i < boy; ++i) _x[i] += _a[i];

      ileriBesleme(k, _x.data(), _a.data(), _ara.data(), n, S, _havuz);
    }
    // Only the last token's row is normalised and projected, because only its logits are returned.
    // dTe serves as both the embedding and the output matrix.
    katmanNormu(&_x[(n - 1) * S], _a.data(), 1, S, _m.dLnW, _m.dLnB);
    _logit.resize(h.nVocab);
    dogrusal(_m.dTe, nullptr, _a.data(), _logit.data(), 1, _havuz);
    return _logit;
  }

 private:
  const Model& _m;
  Havuz& _havuz;
  int _S, _H, _T, _n = 0;
  std::vector<uint16_t> _kSelf, _vSelf, _kCapraz, _vCapraz;
  std::vector<float> _x, _a, _q, _k, _v, _o, _ara, _logit;
  Dikkat _dikkat;
};

// whisper.cpp's log-softmax: float sums over the finite logits.
void logOlasilik(const std::vector<float>& logit, std::vector<float>& lp) {
  // The maximum is taken over all logits. The exponential sum is accumulated in float and skips
  // -inf entries, which keep -inf as their log-probability.
  const float enb = *std::max_element(logit.begin(), logit.end());
  float toplam = 0;
  for (float v : logit)
    if (v > kEksiSonsuz) toplam += std::exp(v - enb);
  const float lse = std::log(toplam) + enb;
  lp.resize(logit.size());
  for (size_t i = 0; i < logit.size(); ++i) lp[i] = logit[i] > kEksiSonsuz ? logit[i] - lse : kEksiSonsuz;
}

struct Secim {
  int32_t simge;
  float logOlasilik;
};

// The token filters of greedy decoding without timestamps, then the most probable token (the
// first of equals, compared as probabilities like whisper.cpp).
Secim sec(const Model& m, std::vector<float>& logit, bool ilk, const Secenekler& s) {
  const OzelSimgeler& o = m.simge;
  const int nV = static_cast<int>(logit.size());
  // On the first step, end-of-text and the blank token are suppressed so that at least one real
  // token comes first.
  if (ilk) {
    logit[o.eot] = kEksiSonsuz;
    logit[m.bosluk] = kEksiSonsuz;
  }
  logit[o.notimestamps] = kEksiSonsuz;
  if (s.zamanDamgasiz)
    for (int i = o.beg; i < nV; ++i) logit[i] = kEksiSonsuz;
  for (int32_t t : {o.sot, o.nosp, o.solm, o.translate, o.transcribe, o.prev}) logit[t] = kEksiSonsuz;
  // Suppresses the language tokens sot+1.., stopping at the vocabulary's end.
  for (int i = 0; i < kDilSayisi && o.sot + 1 + i < nV; ++i) logit[o.sot + 1 + i] = kEksiSonsuz;
  if (s.konusmaDisiBastir)
    for (int32_t t : m.konusmaDisi) logit[t] = kEksiSonsuz;
  std::vector<float> lp;
  logOlasilik(logit, lp);
  Secim r{0, 0};
  // enb starts at 0, and suppressed tokens get probability 0, so only unsuppressed tokens can win.
  // The strict comparison keeps the first of equal tokens.
  float enb = 0;
  for (int i = 0; i < nV; ++i) {
    const float p = logit[i] == kEksiSonsuz ? 0.0f : std::exp(lp[i]);
    if (enb < p) {
      enb = p;
      r = {i, lp[i]};
    }
  }
  return r;
}

}  // namespace

// Removes a trailing incomplete UTF-8 sequence by looking back at most 3 bytes for its lead byte.
// Example: "a" followed by E2 82: 0x82 is a continuation byte, E2 needs 3 bytes but only 2 are
// present, so the result is "a".
std::string utf8Tamamla(std::string b) {
  for (size_t geri = 1; geri <= 3 && geri <= b.size(); ++geri) {
    const auto c = static_cast<unsigned char>(b[b.size() - geri]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    const size_t gereken = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (gereken > geri) b.resize(b.size() - geri);
    break;
  }
  return b;
}

// Returns the index in kDiller, or -1 when the code is unknown; cevir throws on -1.
int dilNo(const std::string& kod) {
  for (int i = 0; i < kDilSayisi; ++i)
    if (kod == kDiller[i]) return i;
  return -1;
}

// Encodes the 2n mel frames from bas into n rows of width S. Both convolutions run as matrix
// products over unfolded columns.
std::vector<float> kodla(const Model& m, const Mel& mel, int bas, int n, Havuz& havuz) {
  const auto& h = m.h;
  const int S = h.nAudioState, H = h.nAudioHead, dh = S / H, M = h.nMels;
  const bool f16Girdi = m.eConv1W.tur == Tur::f16;
  const auto girdi = [&](float v) { return f16Girdi ? f16Yuvarla(v) : v; };
  // Convolution 1 (stride 1, padding 1) over 2n frames, as rows of [band][tap].
  const int n2 = 2 * n;
  std::vector<float> sutun(static_cast<size_t>(n2) * M * 3);
  for (int t = 0; t < n2; ++t)
    for (int c = 0; c < M; ++c)
      for (int k = 0; k < 3; ++k) {
        const int kare = t + k - 1;
        const int melKare = bas + kare;
        float v = 0;
        // Padding frames (-1 and 2n) and frames past the spectrogram's length read as zero.
        if (kare >= 0 && kare < n2 && melKare < mel.nUzunluk)
          v = mel.veri[static_cast<size_t>(c) * mel.nUzunluk + melKare];
        // Inputs are rounded to f16 only when the convolution weights are f16.
        sutun[(static_cast<size_t>(t) * M + c) * 3 + k] = girdi(v);
      }
  std::vector<float> y1(static_cast<size_t>(n2) * S);
  carp(m.eConv1W.tur, m.eConv1W.veri, m.eConv1B.f32(), sutun.data(), y1.data(), n2, S, M * 3, S,
       havuz);
  gelu(y1.data(), y1.size());
  // Convolution 2 (stride 2, padding 1) down to n frames.
  sutun.assign(static_cast<size_t>(n) * S * 3, 0.0f);
  for (int t = 0; t < n; ++t)
    for (int k = 0; k < 3; ++k) {
      // Stride 2: output t reads rows 2t-1, 2t and 2t+1 of the first convolution. For t = 0 the
      // row at -1 is padding and stays zero.
      const int kare = 2 * t + k - 1;
      if (kare < 0 || kare >= n2) continue;
      for (int c = 0; c < S; ++c)
        sutun[(static_cast<size_t>(t) * S + c) * 3 + k] = girdi(y1[static_cast<size_t>(kare) * S + c]);
    }
  std::vector<float> x(static_cast<size_t>(n) * S);
  carp(m.eConv2W.tur, m.eConv2W.veri, m.eConv2B.f32(), sutun.data(), x.data(), n, S, S * 3, S,
       havuz);
  gelu(x.data(), x.size());
  // Frees both convolution buffers before the layer buffers are allocated.
  std::vector<float>().swap(sutun);
  std::vector<float>().swap(y1);
  // Adds the first n positional rows of ePe.
  for (size_t i = 0; i < x.size(); ++i) x[i] += m.ePe.f32()[i];

  const size_t boy = x.size();
  std::vector<float> a(boy), q(boy), k(boy), v(boy), o(boy), ara(boy * 4);
  // The key and value buffers have capacity n and are reused by every layer.
  std::vector<uint16_t> ka(boy), va(boy);
  Dikkat dikkat;
  // The encoder applies the whole 1/sqrt(dh) as the softmax scale, leaving q and k unscaled.
  const float olcek = 1.0f / std::sqrt(float(dh));
  for (int l = 0; l < h.nAudioLayer; ++l) {
    const auto& L = m.kodlayici[l];
    katmanNormu(x.data(), a.data(), n, S, L.attnLnW, L.attnLnB);
    dogrusal(L.qW, &L.qB, a.data(), q.data(), n, havuz);
    dogrusal(L.kW, nullptr, a.data(), k.data(), n, havuz);
    dogrusal(L.vW, &L.vB, a.data(), v.data(), n, havuz);
    anahtarYaz(k.data(), n, S, H, ka.data(), n, 0);
    degerYaz(v.data(), n, S, H, va.data(), n, 0);
    for (int hh = 0; hh < H; ++hh)
      dikkat.calis(&q[hh * dh], S, n, &ka[static_cast<size_t>(hh) * n * dh],
                   &va[static_cast<size_t>(hh) * dh * n], n, n, dh, olcek, -1, &o[hh * dh], S,
                   havuz);
    dogrusal(L.oW, &L.oB, o.data(), a.data(), n, havuz);
    for (size_t i = 0; i < boy; ++i) x[i] += a[i];
    ileriBesleme(L, x.data(), a.data(), ara.data(), n, S, havuz);
  }
  katmanNormu(x.data(), a.data(), n, S, m.eLnW, m.eLnB);
  return a;
}

// Throws std::runtime_error when the audio context exceeds the model's or the language is unknown.
Sonuc cevir(const Model& m, const float* ornekler, size_t n, const Secenekler& s, Havuz& havuz) {
  const auto& h = m.h;
  const OzelSimgeler& o = m.simge;
  Sonuc r;
  // A smaller sesBaglami shortens each window's encoder input to 2·nCtx mel frames from the window
  // start.
  const int nCtx = s.sesBaglami > 0 ? s.sesBaglami : h.nAudioCtx;
  if (nCtx > h.nAudioCtx)
    throw std::runtime_error("ses bağlamı (" + std::to_string(nCtx) + ") modelin sınırını (" +
                             std::to_string(h.nAudioCtx) + ") aşıyor");
  r.sesBaglami = nCtx;

  // The start prompt is sot, then the language and task tokens for multilingual models, then
  // notimestamps on request.
  std::vector<int32_t> baslangic{o.sot};
  if (o.cokDilli) {
    const int dil = dilNo(s.dil);
    if (dil < 0) throw std::runtime_error("bilinmeyen dil: " + s.dil);
    baslangic.push_back(o.sot + 1 + dil);
    baslangic.push_back(s.cevirme ? o.translate : o.transcribe);
  }
  if (s.zamanDamgasiz) baslangic.push_back(o.notimestamps);

  auto bas = Saat::now();
  const Mel mel = melHesapla(ornekler, n, m.filtreler.data(), h.nMels, havuz);
  r.sure.mel = msGecen(bas);
  const int sonKare = mel.nAsil;
  // Returns a result carrying only the mel time and the audio context.
  if (sonKare < 100) return r;  // under a second: nothing to transcribe

  Cozucu cozucu(m, havuz);
  std::vector<int32_t> gecmis;
  // Example: nTextCtx = 448 allows at most 220 tokens per window.
  const int enFazla = h.nTextCtx / 2 - 4;
  // A window starts every 3000 frames while more than 100 frames remain after its start. Example:
  // sonKare = 6050 gives windows at 0 and 3000 only.
  for (int kayma = 0; kayma + 100 < sonKare; kayma += kPencereKaresi) {
    bas = Saat::now();
    const std::vector<float> enc = kodla(m, mel, kayma, nCtx, havuz);
    cozucu.capraz(enc, nCtx);
    r.sure.kodlama += msGecen(bas);
    // A short last piece is decoded without the previous text, which would mislead it.
    if (kayma > 0 && kayma + 500 >= sonKare) gecmis.clear();

    std::vector<int32_t> istem;
    if (!gecmis.empty()) {
      // At most nTextCtx/2 of the most recent history tokens follow the prev token. Example: 224
      // for a context of 448.
      const int al = std::min<int>(h.nTextCtx / 2, static_cast<int>(gecmis.size()));
      istem.push_back(o.prev);
      istem.insert(istem.end(), gecmis.end() - al, gecmis.end());
    }
    istem.insert(istem.end(), baslangic.begin(), baslangic.end());

    bas = Saat::now();
    // Decoding restarts at position 0, so V is cleared before the prompt rewrites the caches.
    cozucu.sifirla();
    std::vector<float> logit = cozucu.calis(istem, 0);
    r.sure.istem += msGecen(bas);
    bas = Saat::now();
    float konusmaYok;
    {
      std::vector<float> lp;
      logOlasilik(logit, lp);
      // The no-speech probability is read before sec, which modifies the logits in place.
      konusmaYok = std::exp(lp[o.nosp]);
    }
    std::vector<int32_t> simgeler;
    std::vector<float> lps;
    int sonucBoyu = 0;
    for (int i = 0; i < enFazla; ++i) {
      const Secim c = sec(m, logit, i == 0, s);
      simgeler.push_back(c.simge);
      lps.push_back(c.logOlasilik);
      if (c.simge == o.eot) {
        sonucBoyu = i + 1;
        break;
      }
      // konum is where the chosen token goes in the cache. Decoding stops before it would pass the
      // text context.
      const int konum = static_cast<int>(istem.size()) + i;
      if (i == enFazla - 1 || konum >= h.nTextCtx) break;
      r.sure.ornekleme += msGecen(bas);
      bas = Saat::now();
      logit = cozucu.calis({c.simge}, konum);
      r.sure.cozme += msGecen(bas);
      bas = Saat::now();
    }
    r.sure.ornekleme += msGecen(bas);
    // Without end-of-text the run counts as failed: its tokens are shown all the same (as
    // whisper.cpp does), but give no context and are dropped when the window looks silent.
    double ortLp = -std::numeric_limits<double>::infinity();
    // The average log-probability covers the tokens up to and including end-of-text. Without
    // end-of-text it stays -inf, so silence then depends only on konusmaYok > 0.6.
    if (sonucBoyu > 0) {
      double t = 0;
      for (int i = 0; i < sonucBoyu; ++i) t += lps[i];
      ortLp = t / sonucBoyu;
    }
    const bool sessiz = konusmaYok > 0.6f && ortLp < -1.0;
    std::vector<int32_t> yeniGecmis;
    // The new history starts with the previous text from this prompt, the tokens between prev and
    // the start tokens.
    if (istem.front() == o.prev)
      yeniGecmis.assign(istem.begin() + 1, istem.end() - baslangic.size());
    if (!sessiz) {
      yeniGecmis.insert(yeniGecmis.end(), simgeler.begin(), simgeler.begin() + sonucBoyu);
      for (int32_t t : simgeler)
        if (t < o.eot) r.metin += m.parca(t);
    }
    gecmis = std::move(yeniGecmis);
    // Every decoded token is recorded, silent windows included.
    r.simgeler.insert(r.simgeler.end(), simgeler.begin(), simgeler.end());
  }
  // Pieces are raw bytes, so the joined text may end partway through a UTF-8 character.
  r.metin = utf8Tamamla(std::move(r.metin));
  return r;
}

}  // namespace nirvel::motor
