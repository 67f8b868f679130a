/*
 * Parses a whisper model image in ggml layout and builds a Model whose weights point into the
 * given bytes rather than being copied. The header's eleven int32 hyper-parameters are read and
 * checked first, and every later size and the table of expected tensor names and shapes are
 * derived from them. The mel filters and vocabulary follow; special token ids and the non-speech
 * piece list are then computed from the vocabulary. Each tensor record is matched against the
 * expected table, and only tensors at misaligned offsets are copied into buffers the Model owns.
 * modelYukle maps the file, parses it, hands the mapping to the Model (unmapped in its destructor)
 * and releases the mapped pages of copied tensors.
 */
#include "model_dosyasi.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace nirvel::motor {

namespace {

constexpr uint32_t kSihir = 0x67676d6c;  // "ggml"
// ftype packs a version times this multiplier plus a type code: for example 2007 gives version 2
// and type 7, which is q8_0.
constexpr int32_t kNicemSurumCarpani = 1000;

// The pieces whisper.cpp suppresses as non-speech, each also with a leading space.
const char* const kKonusmaDisi[] = {
    "\"", "#", "(", ")", "*", "+", "/", ":", ";", "<", "=", ">", "@", "[", "\\", "]", "^",
    "_", "`", "{", "|", "}", "~", "「", "」", "『", "』", "<<", ">>", "<<<", ">>>", "--",
    "---", "-(", "-[", "('", "(\"", "((", "))", "(((", ")))", "[[", "]]", "{{", "}}", "♪♪",
    "♪♪♪", "♩", "♪", "♫", "♬", "♭", "♮", "♯"};

// Reads forward through the bytes; every read is checked against the end.
class Okuyucu {
 public:
  // The reader does not own the bytes: they and every pointer it returns must outlive their use.
  Okuyucu(const uint8_t* p, size_t n) : _p(p), _n(n) {}
  // Cannot underflow, because al() advances _i by at most kalan().
  size_t kalan() const { return _n - _i; }
  size_t konum() const { return _i; }
  const uint8_t* simdi() const { return _p + _i; }
  // The value is in host byte order and goes through memcpy because the position may be unaligned.
  int32_t i32(const char* ne) {
    int32_t v;
    std::memcpy(&v, al(4, ne), 4);
    return v;
  }
  const uint8_t* al(size_t n, const char* ne) {
    // Comparing n with the remaining count, rather than computing _i + n, means a huge length read
    // from the file cannot wrap around.
    if (n > kalan())
      throw ModelHatasi(std::string("Model dosyası eksik: ") + ne +
                        " dosyanın sonunu aşıyor. Modeli yeniden indirin.");
    const uint8_t* r = _p + _i;
    _i += n;
    return r;
  }

 private:
  const uint8_t* _p;
  size_t _n;
  size_t _i = 0;
};

[[noreturn]] void bozuk(const std::string& neden) {
  throw ModelHatasi("Model dosyası geçersiz: " + neden + ". Modeli yeniden indirin.");
}

// Both bounds are inclusive.
void aralik(const char* ad, int32_t v, int32_t en, int32_t ez) {
  if (v < en || v > ez)
    bozuk(std::string(ad) + " " + std::to_string(v) + " izin verilen aralığın (" +
          std::to_string(en) + "…" + std::to_string(ez) + ") dışında");
}

void hiperDenetle(const Hiper& h) {
  if (h.nVocab < 51864 || h.nVocab > 51866)
    bozuk("sözlük boyu " + std::to_string(h.nVocab) + " whisper ailesinde yok");
  aralik("ses bağlamı", h.nAudioCtx, 1, kEnFazlaSes);
  aralik("metin bağlamı", h.nTextCtx, 8, kEnFazlaMetin);
  aralik("ses genişliği", h.nAudioState, kEnAzGenislik, kEnFazlaGenislik);
  aralik("metin genişliği", h.nTextState, kEnAzGenislik, kEnFazlaGenislik);
  if (h.nAudioState != h.nTextState) bozuk("ses ve metin genişlikleri farklı");
  // A width that is a multiple of 32 makes each q8_0 weight row a whole number of 32-value blocks.
  if (h.nAudioState % 32 != 0) bozuk("genişlik 32'nin katı değil");
  aralik("ses başlık sayısı", h.nAudioHead, 1, kEnFazlaBaslik);
  aralik("metin başlık sayısı", h.nTextHead, 1, kEnFazlaBaslik);
  // Both head counts were range-checked to at least 1 above, so neither modulus divides by zero.
  if (h.nAudioState % h.nAudioHead != 0 || h.nTextState % h.nTextHead != 0)
    bozuk("genişlik başlık sayısına bölünmüyor");
  aralik("ses katman sayısı", h.nAudioLayer, 1, kEnFazlaKatman);
  aralik("metin katman sayısı", h.nTextLayer, 1, kEnFazlaKatman);
  if (h.nMels != 80 && h.nMels != 128)
    bozuk("mel bandı sayısı " + std::to_string(h.nMels) + " (80 ya da 128 olmalı)");
}

// Type of each tensor as whisper.cpp expects it for the file's ftype.
Tur agirlikTuruBul(int32_t ftype) {
  // Rejected before dividing, since C++ truncates toward zero: -1 would otherwise give version 0
  // and type -1.
  if (ftype < 0) bozuk("ağırlık türü negatif");
  const int32_t surum = ftype / kNicemSurumCarpani;
  const int32_t tur = ftype % kNicemSurumCarpani;
  if (surum > 2) bozuk("ağırlık türü sürümü bilinmiyor");
  switch (tur) {
    case 0: return Tur::f32;
    case 1: return Tur::f16;
    case 7: return Tur::q8_0;
    default: break;
  }
  throw ModelHatasi("Bu model türü (ftype " + std::to_string(tur) +
                    ") desteklenmiyor: f32, f16 ya da q8_0 bir whisper modeli seçin.");
}

// One row of the expected table: where to store the tensor, its required type and three
// dimensions, and whether the file has supplied it yet, which catches both duplicates and missing
// tensors.
struct Beklenen {
  Agirlik* hedef;
  Tur tur;
  int64_t ne[3];
  bool goruldu = false;
};

}  // namespace

// q8_0 counts whole 32-value blocks, so n = 64 gives 2 × 34 = 68 bytes; the final return is
// reached only for a value outside the enum.
size_t turBoyu(Tur tur, int64_t n) {
  switch (tur) {
    case Tur::f32: return static_cast<size_t>(n) * 4;
    case Tur::f16: return static_cast<size_t>(n) * 2;
    case Tur::q8_0: return static_cast<size_t>(n / 32) * sizeof(BlokQ8);
  }
  return 0;
}

// Ids inside the stored list return their piece; other ids get bracketed names, and because any id
// above beg is tested first, timestamps take precedence over the exact matches below.
std::string Model::parca(int32_t i) const {
  if (i >= 0 && i < static_cast<int32_t>(_parcalar.size())) return std::string(_parcalar[i]);
  const OzelSimgeler& s = simge;
  if (i > s.beg) return "[_TT_" + std::to_string(i - s.beg) + "]";
  if (i == s.eot) return "[_EOT_]";
  if (i == s.sot) return "[_SOT_]";
  if (i == s.translate) return "[_TRANSLATE_]";
  if (i == s.transcribe) return "[_TRANSCRIBE_]";
  if (i == s.solm) return "[_SOLM_]";
  if (i == s.prev) return "[_PREV_]";
  if (i == s.nosp) return "[_NOSP_]";
  if (i == s.notimestamps) return "[_NOT_]";
  if (i == s.beg) return "[_BEG_]";
  if (i > s.sot && i <= s.sot + s.dilSayisi) return "[_LANG_" + std::to_string(i - s.sot - 1) + "]";
  return "[_extra_token_" + std::to_string(i) + "]";
}

// Only a model built by modelYukle holds a mapping; after modelCozumle alone _harita stays null
// and the caller keeps the bytes.
Model::~Model() {
  if (_harita) ::munmap(_harita, _haritaBoyu);
}

std::unique_ptr<Model> modelCozumle(const uint8_t* veri, size_t boy) {
  std::unique_ptr<Model> m(new Model);
  m->dosyaBoyu = boy;
  Okuyucu o(veri, boy);
  // A short file would still fail in i32, but with the truncated-file message instead of this one.
  if (boy < 4) throw ModelHatasi("Model dosyası boş ya da çok kısa. Modeli yeniden indirin.");
  if (static_cast<uint32_t>(o.i32("sihirli sayı")) != kSihir)
    throw ModelHatasi("Bu dosya bir whisper (ggml) modeli değil. Modeli yeniden indirin.");
  Hiper& h = m->h;
  // Listed in the order the file stores them, with ftype last.
  int32_t* alanlar[] = {&h.nVocab,    &h.nAudioCtx,  &h.nAudioState, &h.nAudioHead,
                        &h.nAudioLayer, &h.nTextCtx, &h.nTextState,  &h.nTextHead,
                        &h.nTextLayer,  &h.nMels,    &h.ftype};
  for (int32_t* a : alanlar) *a = o.i32("model başlığı");
  // Checked before anything uses these values to size a read, an allocation or the expected table.
  hiperDenetle(h);
  m->agirlikTuru = agirlikTuruBul(h.ftype);

  // Mel filters.
  if (o.i32("mel filtreleri") != h.nMels) bozuk("mel filtre sayısı başlıktakinden farklı");
  if (o.i32("mel filtreleri") != kFftKutusu) bozuk("mel filtre boyu 201 değil");
  {
    // nMels is 80 or 128, so the byte count is small and cannot overflow.
    const size_t n = static_cast<size_t>(h.nMels) * kFftKutusu;
    const uint8_t* p = o.al(n * 4, "mel filtreleri");
    m->filtreler.resize(n);
    std::memcpy(m->filtreler.data(), p, n * 4);
  }

  // Vocabulary: no more pieces than the header's size; whisper.cpp names the missing ones.
  const int32_t dosyadaki = o.i32("sözlük");
  // The file may hold fewer pieces than nVocab; parca() names the rest.
  if (dosyadaki < 0 || dosyadaki > h.nVocab)
    bozuk("sözlükteki parça sayısı " + std::to_string(dosyadaki) + " başlıkla uyuşmuyor");
  m->_parcalar.reserve(static_cast<size_t>(dosyadaki));
  for (int32_t i = 0; i < dosyadaki; ++i) {
    // Read as unsigned, so a negative length becomes huge and is rejected by the check below.
    const uint32_t uz = static_cast<uint32_t>(o.i32("sözlük"));
    if (uz > static_cast<uint32_t>(kEnUzunParca)) bozuk("sözlükte aşırı uzun bir parça var");
    const uint8_t* p = o.al(uz, "sözlük");
    m->_parcalar.emplace_back(reinterpret_cast<const char*>(p), uz);
  }
  OzelSimgeler& s = m->simge;
  // Worked case: nVocab 51865 gives cokDilli, dilSayisi 99 and dt 1, so eot becomes 50257, sot
  // 50258 and beg 50364; with 51864, dilSayisi is also 99 and the ids stay unchanged.
  s.cokDilli = h.nVocab >= 51865;
  s.dilSayisi = h.nVocab - 51765 - (s.cokDilli ? 1 : 0);
  s.eot = 50256;
  s.sot = 50257;
  s.translate = 50357;
  s.transcribe = 50358;
  s.solm = 50359;
  s.prev = 50360;
  s.nosp = 50361;
  s.notimestamps = 50362;
  s.beg = 50363;
  if (s.cokDilli) {
    const int32_t dt = s.dilSayisi - 98;
    ++s.eot;
    ++s.sot;
    for (int32_t* t : {&s.translate, &s.transcribe, &s.solm, &s.prev, &s.nosp,
                       &s.notimestamps, &s.beg})
      *t += dt;
  }
  {
    // Pieces looked up by text, the last of equal pieces winning as in whisper.cpp's map. The
    // names given to tokens past the file's list never match any of them.
    std::unordered_map<std::string, int32_t> hedef{{" ", -1}, {" -", -1}, {" '", -1}};
    for (const char* p : kKonusmaDisi) {
      hedef.emplace(p, -1);
      hedef.emplace(" " + std::string(p), -1);
    }
    std::string anahtar;
    for (int32_t i = 0; i < static_cast<int32_t>(m->_parcalar.size()); ++i) {
      const std::string_view p = m->_parcalar[i];
      // No seeded key is longer than 12 bytes (the longest is a space plus three 3-byte notes, 10
      // bytes), so longer pieces cannot match.
      if (p.size() > 12) continue;
      anahtar.assign(p);
      if (const auto it = hedef.find(anahtar); it != hedef.end()) it->second = i;
    }
    // at() cannot throw here, since " " was seeded above.
    m->bosluk = hedef.at(" ");
    if (m->bosluk < 0) bozuk("sözlükte boşluk parçası yok");
    // The result keeps the table's order, each bare form before its spaced form, then " -" and "
    // '"; absent pieces are left out.
    for (const char* p : kKonusmaDisi)
      for (const std::string& aday : {std::string(p), " " + std::string(p)})
        if (const int32_t id = hedef.at(aday); id >= 0) m->konusmaDisi.push_back(id);
    for (const char* p : {" -", " '"})
      if (const int32_t id = hedef.at(p); id >= 0) m->konusmaDisi.push_back(id);
  }

  // The expected tensor table, from the checked hyper-parameters (at most a few thousand rows).
  const Tur wt = m->agirlikTuru;
  const Tur vt = wt == Tur::f32 ? Tur::f32 : Tur::f16;  // convolutions are never quantized
  // int64_t so that products such as 4 * S and the element counts of the tensor sizes are computed
  // in 64 bits.
  const int64_t S = h.nAudioState, C = h.nAudioCtx, T = h.nTextCtx, V = h.nVocab, M = h.nMels;
  std::unordered_map<std::string, Beklenen> beklenen;
  // n1 and n2 default to 1, so a one-dimensional tensor must have ne[1] and ne[2] equal to 1 in
  // the file.
  const auto ekle = [&](const std::string& ad, Agirlik& a, Tur tur, int64_t n0, int64_t n1 = 1,
                        int64_t n2 = 1) { beklenen.emplace(ad, Beklenen{&a, tur, {n0, n1, n2}}); };
  // The self-attention block every layer has, encoder and decoder alike.
  const auto blok = [&](const std::string& b, KodlayiciKatmani& k) {
    ekle(b + "mlp_ln.weight", k.mlpLnW, Tur::f32, S);
    ekle(b + "mlp_ln.bias", k.mlpLnB, Tur::f32, S);
    ekle(b + "mlp.0.weight", k.mlp0W, wt, S, 4 * S);
    ekle(b + "mlp.0.bias", k.mlp0B, Tur::f32, 4 * S);
    ekle(b + "mlp.2.weight", k.mlp2W, wt, 4 * S, S);
    ekle(b + "mlp.2.bias", k.mlp2B, Tur::f32, S);
    ekle(b + "attn_ln.weight", k.attnLnW, Tur::f32, S);
    ekle(b + "attn_ln.bias", k.attnLnB, Tur::f32, S);
    ekle(b + "attn.query.weight", k.qW, wt, S, S);
    ekle(b + "attn.query.bias", k.qB, Tur::f32, S);
    // No key bias is listed, so a file carrying one fails as an unknown tensor.
    ekle(b + "attn.key.weight", k.kW, wt, S, S);
    ekle(b + "attn.value.weight", k.vW, wt, S, S);
    ekle(b + "attn.value.bias", k.vB, Tur::f32, S);
    ekle(b + "attn.out.weight", k.oW, wt, S, S);
    ekle(b + "attn.out.bias", k.oB, Tur::f32, S);
  };
  ekle("encoder.positional_embedding", m->ePe, Tur::f32, S, C);
  ekle("encoder.conv1.weight", m->eConv1W, vt, 3, M, S);
  ekle("encoder.conv1.bias", m->eConv1B, Tur::f32, 1, S);
  ekle("encoder.conv2.weight", m->eConv2W, vt, 3, S, S);
  ekle("encoder.conv2.bias", m->eConv2B, Tur::f32, 1, S);
  ekle("encoder.ln_post.weight", m->eLnW, Tur::f32, S);
  ekle("encoder.ln_post.bias", m->eLnB, Tur::f32, S);
  // The layer vectors are sized before ekle stores pointers to their fields; resizing them
  // afterwards would leave those pointers dangling.
  m->kodlayici.resize(h.nAudioLayer);
  for (int i = 0; i < h.nAudioLayer; ++i) {
    auto& k = m->kodlayici[i];
    const std::string b = "encoder.blocks." + std::to_string(i) + ".";
    blok(b, k);
  }
  ekle("decoder.positional_embedding", m->dPe, Tur::f32, S, T);
  ekle("decoder.token_embedding.weight", m->dTe, wt, S, V);
  ekle("decoder.ln.weight", m->dLnW, Tur::f32, S);
  ekle("decoder.ln.bias", m->dLnB, Tur::f32, S);
  m->cozucu.resize(h.nTextLayer);
  for (int i = 0; i < h.nTextLayer; ++i) {
    auto& k = m->cozucu[i];
    const std::string b = "decoder.blocks." + std::to_string(i) + ".";
    blok(b, k);
    ekle(b + "cross_attn_ln.weight", k.cLnW, Tur::f32, S);
    ekle(b + "cross_attn_ln.bias", k.cLnB, Tur::f32, S);
    ekle(b + "cross_attn.query.weight", k.cqW, wt, S, S);
    ekle(b + "cross_attn.query.bias", k.cqB, Tur::f32, S);
    ekle(b + "cross_attn.key.weight", k.ckW, wt, S, S);
    ekle(b + "cross_attn.value.weight", k.cvW, wt, S, S);
    ekle(b + "cross_attn.value.bias", k.cvB, Tur::f32, S);
    ekle(b + "cross_attn.out.weight", k.coW, wt, S, S);
    ekle(b + "cross_attn.out.bias", k.coB, Tur::f32, S);
  }

  // The tensor table: each known tensor once, with its type, shape and bytes inside the file.
  size_t okunan = 0;
  // The table runs to the end of the file, so any trailing bytes must form complete, valid
  // records.
  while (o.kalan() > 0) {
    m->tensorBaslari.push_back(o.konum());
    const int32_t boyutSayisi = o.i32("tensör başlığı");
    const int32_t adUzunlugu = o.i32("tensör başlığı");
    const int32_t tur = o.i32("tensör başlığı");
    // Checked before the dimensions are read, so ne is never indexed past 3.
    if (boyutSayisi < 1 || boyutSayisi > 4) bozuk("tensör boyut sayısı geçersiz");
    if (adUzunlugu < 1 || adUzunlugu > 128) bozuk("tensör adı uzunluğu geçersiz");
    int64_t ne[4] = {1, 1, 1, 1};
    for (int i = 0; i < boyutSayisi; ++i) {
      ne[i] = o.i32("tensör boyutları");
      if (ne[i] < 1) bozuk("tensör boyutu geçersiz");
    }
    const uint8_t* adp = o.al(static_cast<size_t>(adUzunlugu), "tensör adı");
    const std::string ad(reinterpret_cast<const char*>(adp), static_cast<size_t>(adUzunlugu));
    const auto it = beklenen.find(ad);
    if (it == beklenen.end()) bozuk("bilinmeyen tensör '" + ad + "'");
    Beklenen& b = it->second;
    if (b.goruldu) bozuk("tensör '" + ad + "' iki kez var");
    // Expected tensors have at most three dimensions, so a fourth must be 1.
    if (ne[0] != b.ne[0] || ne[1] != b.ne[1] || ne[2] != b.ne[2] || ne[3] != 1)
      bozuk("tensör '" + ad + "' beklenen biçimde değil");
    if (tur != static_cast<int32_t>(b.tur))
      bozuk("tensör '" + ad + "' beklenen türde değil (tür " + std::to_string(tur) + ")");
    // Sized from the expected shape, which now equals the file's and comes from checked
    // hyper-parameters.
    const size_t bayt = turBoyu(b.tur, b.ne[0] * b.ne[1] * b.ne[2]);
    const uint8_t* p = o.al(bayt, ("tensör '" + ad + "' verisi").c_str());
    // q8_0 shares the uint16_t alignment because BlokQ8's widest field is its uint16_t scale.
    const size_t hiza = b.tur == Tur::f32 ? alignof(float) : alignof(uint16_t);
    // The mmap base is page-aligned, so this tests the file offset: an f32 tensor at an offset of
    // 2 modulo 4 is copied.
    if (reinterpret_cast<uintptr_t>(p) % hiza != 0) {
      // The file packs tensors back to back; an odd offset is read through a copy.
      auto kopya = std::make_unique<uint8_t[]>(bayt);
      std::memcpy(kopya.get(), p, bayt);
      // The file offset and length are kept so modelYukle can release those mapped pages.
      m->_kopyaKaynaklari.emplace_back(static_cast<size_t>(p - veri), bayt);
      p = kopya.get();
      // Moving the unique_ptr leaves the buffer where it is, so p stays valid.
      m->_kopyalar.push_back(std::move(kopya));
    }
    b.goruldu = true;
    b.hedef->tur = b.tur;
    b.hedef->veri = p;
    for (int i = 0; i < 3; ++i) b.hedef->ne[i] = b.ne[i];
    ++okunan;
  }
  // Unknown and duplicate names were already rejected, so equal counts mean every expected tensor
  // was found.
  if (okunan != beklenen.size()) {
    for (const auto& [ad, b] : beklenen)
      if (!b.goruldu) bozuk("tensör '" + ad + "' eksik");
  }
  return m;
}

std::unique_ptr<Model> modelYukle(const std::string& yol) {
  const int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw ModelHatasi("Model dosyası açılamadı (" + yol + "): " + std::strerror(errno) +
                      ". Ses modelini ayarlardan yeniden indirin.");
  struct stat st {};
  // Rejects directories and devices, whose st_size is not a file length.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw ModelHatasi("Model yolu bir dosya değil: " + yol);
  }
  const size_t boy = static_cast<size_t>(st.st_size);
  if (boy < 4) {
    ::close(fd);
    throw ModelHatasi("Model dosyası boş ya da çok kısa. Modeli yeniden indirin.");
  }
  // Populated at once: the load pays for reading the file, not the first transcription.
  void* h = ::mmap(nullptr, boy, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  ::close(fd);
  if (h == MAP_FAILED)
    throw ModelHatasi(std::string("Model dosyası belleğe eşlenemedi: ") + std::strerror(errno));
  std::unique_ptr<Model> m;
  // On any parse failure the mapping is released before rethrowing; on success the Model takes it
  // over below.
  try {
    m = modelCozumle(static_cast<const uint8_t*>(h), boy);
  } catch (...) {
    ::munmap(h, boy);
    throw;
  }
  m->_harita = h;
  m->_haritaBoyu = boy;
  // The mapped pages of copied tensors are never read again: give them back, so the model
  // costs its file size once, not one and a half times.
  const size_t sayfa = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  for (const auto& [ofset, bayt] : m->_kopyaKaynaklari) {
    // Rounded inward so that pages shared with neighbouring tensors are kept: with 4096-byte
    // pages, ofset 5000 and bayt 10000 give bas 8192 and son 12288, releasing one page.
    const size_t bas = (ofset + sayfa - 1) / sayfa * sayfa;
    const size_t son = (ofset + bayt) / sayfa * sayfa;
    if (son > bas) ::madvise(static_cast<uint8_t*>(h) + bas, son - bas, MADV_DONTNEED);
  }
  return m;
}

}  // namespace nirvel::motor
