// The speech engine against hostile input and against golden values taken from whisper.cpp
// (v1.7.5, run outside the repository on the same generated model files and clips).
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "cekirdekler.h"
#include "model_dosyasi.h"
#include "motor.h"
#include "ses.h"
#include "uretici.h"

using namespace nirvel::motor;

namespace {

using Bayt = std::vector<uint8_t>;
using Bozucu = std::function<void(Bayt&)>;

Bayt dosyaOku(const std::string& yol) {
  std::ifstream f(yol, std::ios::binary);
  return Bayt(std::istreambuf_iterator<char>(f), {});
}

// Writes v into b at ofset in host byte order; ofset + 4 must not exceed b.size(), because memcpy
// does no bounds check.
void yazI32(Bayt& b, size_t ofset, int32_t v) { std::memcpy(&b[ofset], &v, 4); }
// Reads the 4 bytes at ofset as an int32_t in host byte order, with the same bounds rule as
// yazI32.
int32_t okuI32(const Bayt& b, size_t ofset) {
  int32_t v;
  std::memcpy(&v, &b[ofset], 4);
  return v;
}

// Offsets in the header: hyper-parameter i at 4 + 4i; mel filters, then the vocabulary.
size_t hiper(int i) { return 4 + 4 * static_cast<size_t>(i); }
// Offset of the vocabulary's piece count: 48 bytes of magic number and eleven hyper-parameters (4
// + 4 * 11), 8 bytes for the two filter sizes patched at 48 and 52, then 80 * 201 four-byte filter
// values.
constexpr size_t kSozlukSayisi = 48 + 8 + 80 * 201 * 4;

// Builds a 44-byte RIFF/WAVE header with one "fmt " and one "data" chunk and no samples; callers
// append veri bytes themselves or, for broken cases, deliberately fewer or none.
QByteArray wavBasligi(uint16_t bicim, uint16_t kanal, uint32_t hiz, uint16_t bit, uint32_t veri) {
  // The four dots hold the place of the RIFF size, which is patched once the header length is
  // known.
  QByteArray b("RIFF....WAVEfmt ", 16);
  // Appends the low n bytes of v in little-endian order, as WAV requires.
  const auto ekle = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.append(static_cast<char>(v >> (8 * i) & 0xff));
  };
  ekle(16, 4);
  ekle(bicim, 2);
  ekle(kanal, 2);
  ekle(hiz, 4);
  // Byte rate and block align follow from the other fields: 16000 Hz, one channel and 16 bits give
  // 32000 bytes/s and a block of 2.
  ekle(hiz * kanal * bit / 8, 4);
  ekle(kanal * bit / 8, 2);
  ekle(bit, 2);
  b.append("data", 4);
  ekle(veri, 4);
  // RIFF size counts everything after its own 8 bytes: 44 - 8 + veri, so 3200 data bytes give
  // 3236.
  const uint32_t riff = static_cast<uint32_t>(b.size()) - 8 + veri;
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

// Decodes an in-memory WAV through the engine's parser, without going through a file.
std::vector<float> wavCoz(const QByteArray& b) {
  return wavCozumle(reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size()));
}

// Two seconds of a 440 Hz tone over a rising sweep, as 16-bit samples.
std::vector<float> sentetik() {
  std::vector<float> r(32000);
  for (size_t i = 0; i < r.size(); ++i) {
    const double t = i / 16000.0;
    const double v = 8000 * std::sin(2 * M_PI * 440 * t) + 4000 * std::sin(2 * M_PI * (200 + 500 * t) * t);
    r[i] = static_cast<float>(std::clamp(std::nearbyint(v), -32768.0, 32767.0) / 32768.0);
  }
  return r;
}

}  // namespace

// Drives the engine's model parser, WAV reader, mel, encoder and greedy decoder directly, using
// generated model files kept in one temporary directory for the whole run.
class TstSesMotoru : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  // Paths of the f16 model with seed 1 and the q8_0 model with seed 2, both set up in
  // initTestCase.
  std::string _f16Yolu, _q8Yolu;
  // Intact bytes of the f16 model; every corruption case starts from its own copy of these.
  Bayt _f16;
  // Created with 2 and shared by each mel, encoder and transcription call in this class.
  std::unique_ptr<Havuz> _havuz;

  std::string _yol(const char* ad) const { return QDir(_dizin.path()).filePath(ad).toStdString(); }

  // The generator's "kucuk" model of a type and seed, written once per run.
  std::string _model(bool q8, int tohum) {
    // The file name encodes weight type and seed, so an existing file for the same pair is reused
    // instead of being generated again.
    const std::string yol = _yol(qPrintable(QStringLiteral("kucuk-%1-%2.bin").arg(q8 ? "q8" : "f16").arg(tohum)));
    if (!QFile::exists(QString::fromStdString(yol))) {
      UreticiSekli sekil{};
      // The return value is ignored here; if "kucuk" were not found, sekil would keep its
      // value-initialised fields.
      sekilBul("kucuk", sekil);
      modelUret(sekil, q8 ? Tur::q8_0 : Tur::f16, static_cast<uint64_t>(tohum), yol);
    }
    return yol;
  }

  // A Turkish clip from espeak-ng and sox, or empty when they are missing.
  std::vector<float> _konusma(const QString& metin, const QString& hiz) {
    // Both paths are fixed, so every call overwrites the previous clip.
    const QString wav = _dizin.filePath(QStringLiteral("ham.wav"));
    const QString cikti = _dizin.filePath(QStringLiteral("konusma.wav"));
    QStringList ses{QStringLiteral("-v"), QStringLiteral("tr")};
    // A null or empty rate leaves the tool at its default speed.
    if (!hiz.isEmpty()) ses << QStringLiteral("-s") << hiz;
    // Any non-zero exit status, including failure to start the process, yields an empty vector,
    // which callers treat as a reason to skip.
    if (QProcess::execute(QStringLiteral("espeak-ng"), ses << QStringLiteral("-w") << wav << metin) != 0)
      return {};
    // -D: no dither, so the clip (and the tokens) are the same on every run.
    if (QProcess::execute(QStringLiteral("sox"), {wav, QStringLiteral("-D"), QStringLiteral("-r"), QStringLiteral("16000"),
                                                  QStringLiteral("-c"), QStringLiteral("1"),
                                                  QStringLiteral("-b"), QStringLiteral("16"), cikti}) != 0)
      return {};
    // The resampled clip is 16 kHz mono 16-bit, the only format the reader accepts.
    return wavOku(cikti.toStdString());
  }

 private slots:
  void initTestCase() {
    QVERIFY(_dizin.isValid());
    _f16Yolu = _model(false, 1);
    _q8Yolu = _model(true, 2);
    _f16 = dosyaOku(_f16Yolu);
    // Only constructed after the models exist; the test methods below dereference it without
    // checking.
    _havuz = std::make_unique<Havuz>(2);
  }

  void modelOkunur() {
    const auto m = modelYukle(_f16Yolu);
    // The header values must survive loading from disk unchanged; the special token numbers and
    // pieces are checked against the vocabulary the generator writes.
    QCOMPARE(m->h.nVocab, 51865);
    QCOMPARE(m->h.nAudioState, 64);
    QCOMPARE(m->agirlikTuru, Tur::f16);
    // The number of tensor header offsets recorded by the loader must match the generated model's
    // tensor count.
    QCOMPARE(m->tensorBaslari.size(), size_t(11 + 15 * 2 + 24 * 2));
    QCOMPARE(m->simge.eot, 50257);
    QCOMPARE(m->simge.sot, 50258);
    QCOMPARE(m->simge.transcribe, 50359);
    QCOMPARE(m->simge.notimestamps, 50363);
    QCOMPARE(m->parca(m->bosluk), std::string(" "));
    QCOMPARE(m->parca(50257), std::string("[_EOT_]"));
    QCOMPARE(m->eConv1W.tur, Tur::f16);
    QCOMPARE(m->ePe.tur, Tur::f32);
    const auto q = modelYukle(_q8Yolu);
    QCOMPARE(q->agirlikTuru, Tur::q8_0);
    QCOMPARE(q->dTe.tur, Tur::q8_0);
    QCOMPARE(q->eConv1W.tur, Tur::f16);  // convolutions stay f16 in quantized files
  }

  // Each row flips one header, vocabulary or tensor field of the intact f16 bytes and gives a
  // fragment the error message must contain.
  void bozukModel_data() {
    QTest::addColumn<Bozucu>("boz");
    QTest::addColumn<QString>("mesaj");
    // Computed from the untouched model; the lambdas capture it by value because rows run after
    // this function returns.
    const size_t ilkTensor = [&] { return modelCozumle(_f16.data(), _f16.size())->tensorBaslari[0]; }();
    QTest::newRow("boş dosya") << Bozucu([](Bayt& b) { b.clear(); }) << "boş";
    QTest::newRow("sihirli sayı yanlış") << Bozucu([](Bayt& b) { b[0] ^= 1; }) << "ggml";
    // With only the magic number left, the first hyper-parameter read runs past the end.
    QTest::newRow("yalnız sihirli sayı") << Bozucu([](Bayt& b) { b.resize(4); }) << "model başlığı";
    QTest::newRow("sözlük 2^31") << Bozucu([](Bayt& b) { yazI32(b, hiper(0), 0x7fffffff); }) << "sözlük boyu";
    QTest::newRow("sözlük negatif") << Bozucu([](Bayt& b) { yazI32(b, hiper(0), -5); }) << "sözlük boyu";
    QTest::newRow("milyon ses katmanı") << Bozucu([](Bayt& b) { yazI32(b, hiper(4), 1000000); }) << "katman";
    QTest::newRow("milyon metin katmanı") << Bozucu([](Bayt& b) { yazI32(b, hiper(8), 1000000); }) << "katman";
    QTest::newRow("dev ses bağlamı") << Bozucu([](Bayt& b) { yazI32(b, hiper(1), 1 << 30); }) << "ses bağlamı";
    QTest::newRow("dev genişlik") << Bozucu([](Bayt& b) { yazI32(b, hiper(2), 1 << 30); }) << "genişliği";
    QTest::newRow("genişlikler farklı") << Bozucu([](Bayt& b) { yazI32(b, hiper(6), 96); }) << "farklı";
    QTest::newRow("sıfır başlık") << Bozucu([](Bayt& b) { yazI32(b, hiper(3), 0); }) << "başlık";
    QTest::newRow("bölünmeyen başlık") << Bozucu([](Bayt& b) { yazI32(b, hiper(3), 3); }) << "bölünmüyor";
    QTest::newRow("mel bandı") << Bozucu([](Bayt& b) { yazI32(b, hiper(9), 7); }) << "mel bandı";
    QTest::newRow("bilinmeyen ağırlık türü") << Bozucu([](Bayt& b) { yazI32(b, hiper(10), 3); }) << "desteklenmiyor";
    QTest::newRow("negatif ağırlık türü") << Bozucu([](Bayt& b) { yazI32(b, hiper(10), -1); }) << "negatif";
    // Offset 48 holds the filter count and 52 the filter length, straight after the eleven
    // hyper-parameters.
    QTest::newRow("filtre sayısı") << Bozucu([](Bayt& b) { yazI32(b, 48, 81); }) << "filtre sayısı";
    QTest::newRow("dev filtre boyu") << Bozucu([](Bayt& b) { yazI32(b, 52, 1 << 30); }) << "201";
    QTest::newRow("sözlükte 2^31 parça") << Bozucu([](Bayt& b) { yazI32(b, kSozlukSayisi, 0x7fffffff); }) << "parça sayısı";
    QTest::newRow("dev sözlük parçası") << Bozucu([](Bayt& b) { yazI32(b, kSozlukSayisi + 4, 1 << 30); }) << "aşırı uzun";
    // Changing the space piece to "!" leaves the vocabulary without a space, and that missing
    // piece is what the loader must report.
    QTest::newRow("boşluk parçası yok") << Bozucu([](Bayt& b) {
      // Piece 32 (" ") becomes "!", which exists already.
      size_t o = kSozlukSayisi + 4;
      // Skips pieces 0 to 31, each a 4-byte length followed by that many bytes; o then points at
      // piece 32's length and o + 4 at its first byte.
      for (int i = 0; i < 32; ++i) o += 4 + static_cast<size_t>(okuI32(b, o));
      b[o + 4] = '!';
    }) << "boşluk";
    // A tensor header holds dimension count, name length, type, the dimensions, then the name; +8
    // is the type field.
    QTest::newRow("tensör türü q8_0 yerine f32") << Bozucu([=](Bayt& b) { yazI32(b, ilkTensor + 8, 8); }) << "türde";
    QTest::newRow("bilinmeyen tensör türü") << Bozucu([=](Bayt& b) { yazI32(b, ilkTensor + 8, 99); }) << "türde";
    // +16 is the second dimension, so the declared data size exceeds what remains of the file.
    QTest::newRow("dosyadan büyük tensör") << Bozucu([=](Bayt& b) { yazI32(b, ilkTensor + 16, 1 << 30); }) << "biçimde";
    QTest::newRow("sıfır boyut") << Bozucu([=](Bayt& b) { yazI32(b, ilkTensor + 12, 0); }) << "boyutu";
    QTest::newRow("bin boyut") << Bozucu([=](Bayt& b) { yazI32(b, ilkTensor, 1000); }) << "boyut sayısı";
    QTest::newRow("dev ad uzunluğu") << Bozucu([=](Bayt& b) { yazI32(b, ilkTensor + 4, 1 << 30); }) << "adı uzunluğu";
    // The name runs 4 bytes into the data: the next header is read from the wrong place.
    QTest::newRow("örtüşen ad ve veri") << Bozucu([=](Bayt& b) {
      // The name length grows by 4, so the name swallows the first 4 data bytes and every later
      // offset shifts.
      yazI32(b, ilkTensor + 4, okuI32(b, ilkTensor + 4) + 4);
    }) << "tensör";
    QTest::newRow("bilinmeyen tensör") << Bozucu([=](Bayt& b) {
      // Flips bit 0x20 of the name's first byte, which sits after the 12 fixed bytes and one
      // 4-byte field per dimension; for an ASCII letter this swaps its case.
      b[ilkTensor + 12 + 4 * static_cast<size_t>(okuI32(b, ilkTensor))] ^= 0x20;
    }) << "bilinmeyen tensör";
    QTest::newRow("tekrar eden tensör") << Bozucu([=](Bayt& b) {
      // Parsed from the untouched copy of b so the end of the first tensor is known before the
      // copy is appended.
      const size_t ikinci = modelCozumle(b.data(), b.size())->tensorBaslari[1];
      // Appends the whole first tensor, header and data, a second time at the end of the file.
      b.insert(b.end(), b.begin() + static_cast<long>(ilkTensor), b.begin() + static_cast<long>(ikinci));
    }) << "iki kez";
    // Five trailing zero bytes cannot hold a complete tensor header, so reading it runs past the
    // end.
    QTest::newRow("sonda fazla bayt") << Bozucu([](Bayt& b) { b.insert(b.end(), 5, 0); }) << "sonunu aşıyor";
  }

  void bozukModel() {
    QFETCH(Bozucu, boz);
    QFETCH(QString, mesaj);
    // A fresh copy for each row, so corruptions never accumulate.
    Bayt b = _f16;
    boz(b);
    try {
      // Only ModelHatasi is caught; any other exception escapes and fails the row.
      modelCozumle(b.data(), b.size());
      QFAIL("bozuk model kabul edildi");
    } catch (const ModelHatasi& e) {
      const QString m = QString::fromUtf8(e.what());
      QVERIFY2(m.contains(mesaj), qPrintable(m));
    }
  }

  // Cut at every tensor's header, in the middle of its header and of its data: never read past
  // the end, always a clear failure.
  void herTensorSinirindaKesik() {
    const auto m = modelCozumle(_f16.data(), _f16.size());
    // Fixed cuts: inside the magic number, inside the hyper-parameters, inside the filters, inside
    // the vocabulary count and inside the vocabulary.
    std::vector<size_t> kesikler = {1, 47, 100, kSozlukSayisi + 2, kSozlukSayisi + 1000};
    for (size_t i = 0; i < m->tensorBaslari.size(); ++i) {
      const size_t bas = m->tensorBaslari[i];
      // For the last tensor the next boundary is the end of the file, so son - 1 removes just its
      // final byte.
      const size_t son = i + 1 < m->tensorBaslari.size() ? m->tensorBaslari[i + 1] : _f16.size();
      // A cut at bas ends the file exactly between two tensors, which must still fail because the
      // later tensors are absent.
      kesikler.insert(kesikler.end(), {bas, bas + 6, (bas + son) / 2, son - 1});
    }
    for (size_t kesik : kesikler) {
      // A copy of exactly the cut length, so a read past it is an address-sanitizer error.
      const Bayt b(_f16.begin(), _f16.begin() + static_cast<long>(kesik));
      try {
        modelCozumle(b.data(), b.size());
        QFAIL(qPrintable(QStringLiteral("%1 baytta kesik model kabul edildi").arg(kesik)));
      } catch (const ModelHatasi& e) {
        // More than 20 bytes of message, so an empty or terse error does not pass.
        QVERIFY(std::strlen(e.what()) > 20);
      }
    }
  }

  void dosyaYoksa() {
    try {
      modelYukle(_yol("yok.bin"));
      QFAIL("olmayan model açıldı");
    } catch (const ModelHatasi& e) {
      QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("açılamadı")));
    }
  }

  void bozukWav_data() {
    QTest::addColumn<QByteArray>("wav");
    QTest::addColumn<QString>("mesaj");
    // 3200 bytes of samples, 0.1 s of 16 kHz mono 16-bit audio.
    const QByteArray ornek(3200, '\x01');
    QTest::newRow("RIFF değil") << QByteArray("RIFX....WAVEfmt ") + ornek << "RIFF";
    QTest::newRow("çok kısa") << QByteArray("RIFF") << "RIFF";
    QTest::newRow("44.1 kHz") << wavBasligi(1, 1, 44100, 16, 3200) + ornek << "16 kHz";
    QTest::newRow("iki kanal") << wavBasligi(1, 2, 16000, 16, 3200) + ornek << "kanal 2";
    QTest::newRow("8 bit") << wavBasligi(1, 1, 16000, 8, 3200) + ornek << "8 bit";
    QTest::newRow("kayan nokta") << wavBasligi(3, 1, 16000, 16, 3200) + ornek << "PCM";
    QTest::newRow("sıfır örnek") << wavBasligi(1, 1, 16000, 16, 0) << "ses yok";
    // Declares 2^31 data bytes while only 3200 follow.
    QTest::newRow("uzunluk dosyadan büyük") << wavBasligi(1, 1, 16000, 16, 1u << 31) + ornek << "dosyadan büyük";
    QByteArray bicimsiz = wavBasligi(1, 1, 16000, 16, 3200) + ornek;
    // Offset 12 holds the "fmt " chunk ID; renaming it to "junk" leaves a chunk the reader skips.
    bicimsiz.replace(12, 4, "junk");
    QTest::newRow("biçim bölümü yok") << bicimsiz << "biçim bölümü yok";
    // The first 36 bytes keep the RIFF, WAVE and fmt chunks but drop the "data" chunk header.
    QTest::newRow("veri bölümü yok") << wavBasligi(1, 1, 16000, 16, 0).left(36) << "veri bölümü yok";
    QByteArray tasan = wavBasligi(1, 1, 16000, 16, 3200) + ornek;
    tasan.replace(12, 4, "LIST");
    // The renamed chunk claims 0x7fffffff bytes, so skipping it would jump far past the end of the
    // input.
    tasan.replace(16, 4, QByteArray("\xff\xff\xff\x7f", 4));
    QTest::newRow("bölüm dosyayı aşıyor") << tasan << "aşıyor";
  }

  void bozukWav() {
    QFETCH(QByteArray, wav);
    QFETCH(QString, mesaj);
    try {
      wavCoz(wav);
      QFAIL("bozuk WAV kabul edildi");
    } catch (const SesHatasi& e) {
      const QString m = QString::fromUtf8(e.what());
      QVERIFY2(m.contains(mesaj), qPrintable(m));
    }
  }

  void wavOkunur() {
    QByteArray b = wavBasligi(1, 1, 16000, 16, 4);
    // Two little-endian samples, 0x4000 and 0x8000; divided by 32768 as signed values they give
    // 0.5 and -1.0.
    b.append(QByteArray("\x00\x40\x00\x80", 4));
    QCOMPARE(wavCoz(b), (std::vector<float>{0.5f, -1.0f}));
  }

  // Ten minutes: read up to the limit and no further, so memory stays bounded.
  void onDakikaSiniraKesilir() {
    // 600 s * 16000 samples * 2 bytes = 19,200,000 bytes, that is 9,600,000 samples declared.
    const uint32_t bayt = 16000 * 600 * 2;
    const std::string yol = _yol("uzun.wav");
    {
      // Closed at the end of this scope, so every byte is flushed before wavOku opens the file.
      std::ofstream f(yol, std::ios::binary);
      const QByteArray b = wavBasligi(1, 1, 16000, 16, bayt);
      f.write(b.constData(), b.size());
      const std::vector<char> sifir(1 << 20, 0);
      // Writes 1 MiB blocks of zeros; the last write is clipped to the bytes still due.
      for (uint32_t y = 0; y < bayt; y += sifir.size())
        f.write(sifir.data(), std::min<uint32_t>(sifir.size(), bayt - y));
    }
    QCOMPARE(wavOku(yol).size(), kEnFazlaOrnek);
  }

  // Golden values: whisper.cpp's mel of the same samples with the generator's filters.
  void melOracleIleAyni() {
    // The filters come from the f16 model's file, the same ones the golden values were computed
    // with.
    const auto m = modelYukle(_f16Yolu);
    const std::vector<float> s = sentetik();
    const Mel mel = melHesapla(s.data(), s.size(), m->filtreler.data(), 80, *_havuz);
    QCOMPARE(mel.nUzunluk, 3200);
    QCOMPARE(mel.nAsil, 199);
    struct Nokta { int bant, kare; float deger; };
    const Nokta noktalar[] = {
        {0, 0, 0.996705f}, {0, 50, -0.663482f}, {0, 199, 0.184416f}, {10, 0, 1.166269f},
        {10, 50, 1.193091f}, {10, 150, 1.193076f}, {10, 199, 1.193863f}, {40, 0, 0.304970f},
        {40, 150, 1.084889f}, {40, 199, -0.203821f}, {79, 0, -0.192559f}, {79, 199, -0.616130f}};
    // The mel is stored band-major: value (band, frame) is at band * nUzunluk + frame.
    for (const Nokta& n : noktalar)
      QVERIFY2(std::fabs(mel.veri[n.bant * mel.nUzunluk + n.kare] - n.deger) < 1e-4,
               qPrintable(QStringLiteral("bant %1 kare %2").arg(n.bant).arg(n.kare)));
    double toplam = 0;
    for (float v : mel.veri) toplam += v;
    // The tolerance grows with the element count, 1e-4 per value, so 80 * 3200 values allow 25.6
    // in total.
    QVERIFY(std::fabs(toplam - -166143.704072) < 1e-4 * mel.veri.size());
  }

  // Encoder output against whisper.cpp's: f16 products differ in the order of rounding only
  // (observed 1.1e-3 at most), q8_0 activations may land one quantization step apart (2.2e-2).
  void kodlayiciOracleIleAyni_data() {
    QTest::addColumn<bool>("q8");
    QTest::addColumn<double>("tolerans");
    QTest::addColumn<double>("toplam");
    QTest::addColumn<QList<float>>("degerler");
    // Each row gives the per-value tolerance, the expected sum of all outputs and the expected
    // values at five fixed positions.
    QTest::newRow("f16") << false << 5e-3 << -255.196540 << QList<float>{-1.256231f, -1.997915f, 1.830637f, -1.230146f, -0.123326f};
    QTest::newRow("q8_0") << true << 6e-2 << -188.266152 << QList<float>{0.382756f, 1.882537f, -1.522419f, -0.183058f, -0.094160f};
  }

  void kodlayiciOracleIleAyni() {
    QFETCH(bool, q8);
    QFETCH(double, tolerans);
    QFETCH(double, toplam);
    QFETCH(QList<float>, degerler);
    const auto m = modelYukle(q8 ? _q8Yolu : _f16Yolu);
    const std::vector<float> s = sentetik();
    const Mel mel = melHesapla(s.data(), s.size(), m->filtreler.data(), 80, *_havuz);
    // Encodes 700 frames starting at frame 0; the output holds one 64-wide row per frame, matching
    // nAudioState.
    const std::vector<float> enc = kodla(*m, mel, 0, 700, *_havuz);
    QCOMPARE(enc.size(), size_t(700 * 64));
    // Positions: the first two values, an early one, the middle and the last.
    const size_t yerler[] = {0, 1, 777, enc.size() / 2, enc.size() - 1};
    for (int i = 0; i < 5; ++i) QVERIFY(std::fabs(enc[yerler[i]] - degerler[i]) < tolerans);
    double t = 0;
    for (float v : enc) t += v;
    // The sum is compared with a fixed absolute margin of 1.0 for both weight types.
    QVERIFY2(std::fabs(t - toplam) < 1.0, qPrintable(QString::number(t)));
  }

  // Greedy tokens equal to whisper.cpp's for the tone and for Turkish espeak-ng clips, at the
  // audio context the app would ask for.
  // Greedy tokens equal to whisper.cpp's for the tone and for Turkish espeak-ng clips, at the
  // audio context the app would ask for. q8_0 rows leave out the two clips where whisper.cpp's
  // 8-bit activations meet a near tie between two tokens (see the README).
  void simgelerOracleIleAyni_data() {
    QTest::addColumn<bool>("q8");
    QTest::addColumn<int>("tohum");
    QTest::addColumn<int>("klip");
    QTest::addColumn<QList<int>>("simgeler");
    // Each row names weight type, generator seed, index into the clip table of the next test and
    // the full token sequence, ending with end-of-text.
    const auto satir = [](const char* ad, bool q8, int tohum, int klip, QList<int> s) {
      QTest::newRow(ad) << q8 << tohum << klip << s;
    };
    satir("f16/1 ton", false, 1, 0, {34327, 34327, 34327, 34327, 34327, 34327, 50257});
    satir("f16/1 kısa", false, 1, 1, {34327, 34327, 34327, 34327, 34327, 34327, 50257});
    satir("f16/1 orta", false, 1, 2, {34327, 34327, 11987, 11987, 2886, 11987, 50257});
    satir("f16/1 uzun", false, 1, 3, {48826, 19284, 20185, 41282, 41282, 41282, 50257});
    satir("f16/5 ton", false, 5, 0, {14499, 7876, 15692, 15692, 39436, 14635, 50257});
    satir("f16/5 kısa", false, 5, 1, {30073, 7876, 15692, 15692, 39436, 13012, 50257});
    satir("f16/5 orta", false, 5, 2, {14555, 7876, 15692, 15692, 30515, 14635, 50257});
    satir("f16/5 uzun", false, 5, 3, {14555, 49209, 49209, 45006, 31989, 14635, 50257});
    satir("q8_0/2 ton", true, 2, 0, {12786, 45159, 45159, 36592, 13587, 36592, 36592, 50257});
    satir("q8_0/2 kısa", true, 2, 1, {12786, 45159, 45159, 36592, 32591, 36592, 36592, 50257});
    satir("q8_0/2 orta", true, 2, 2, {12786, 12786, 20222, 13587, 13587, 36592, 36592, 50257});
    satir("q8_0/6 ton", true, 6, 0, {21407, 29678, 29678, 29678, 12965, 24797, 24797, 50257});
    satir("q8_0/6 orta", true, 6, 2, {44140, 35507, 34566, 29678, 12965, 24797, 24797, 50257});
    satir("q8_0/6 uzun", true, 6, 3, {34500, 38389, 5294, 24797, 24797, 24797, 24797, 50257});
  }

  void simgelerOracleIleAyni() {
    QFETCH(bool, q8);
    QFETCH(int, tohum);
    QFETCH(int, klip);
    QFETCH(QList<int>, simgeler);
    struct Klip { const char* metin; const char* hiz; int baglam; };
    // Index 0 is the synthetic tone; the others are spoken clips, the longest decoded with context
    // 1500 instead of 700.
    const Klip klipler[] = {
        {nullptr, nullptr, 700},
        {"egzel dosyasını aç", "220", 700},
        {"Bugün hava çok güzel, yarın toplantıya gideceğim ve raporu hazırlayacağım.", nullptr, 700},
        {"Merhaba, bu akşam saat yedide annemle birlikte sinemaya gideceğiz. Filmden sonra da "
         "lokantada yemek yiyeceğiz.", nullptr, 1500}};
    const Klip& k = klipler[klip];
    const std::vector<float> ses =
        k.metin ? _konusma(QString::fromUtf8(k.metin), QString::fromLatin1(k.hiz)) : sentetik();
    if (ses.empty()) QSKIP("espeak-ng ve sox ile konuşma üretilemedi");
    // Models with seeds other than 1 and 2 are generated here on first use.
    const auto m = modelYukle(_model(q8, tohum));
    Secenekler s;
    s.konusmaDisiBastir = true;
    s.sesBaglami = k.baglam;
    const Sonuc r = cevir(*m, ses.data(), ses.size(), s, *_havuz);
    QCOMPARE(QList<int>(r.simgeler.begin(), r.simgeler.end()), simgeler);
    std::string beklenen;
    // The expected text joins the pieces of tokens below end-of-text only, so end-of-text and
    // every special token above it contribute nothing.
    for (int t : simgeler)
      if (t < m->simge.eot) beklenen += m->parca(t);
    QCOMPARE(r.metin, utf8Tamamla(beklenen));
    // The result must report the context it was asked for.
    QCOMPARE(r.sesBaglami, k.baglam);
  }

  void birSaniyedenKisaBosMetin() {
    const auto m = modelYukle(_f16Yolu);
    // 15000 samples at 16 kHz is just under one second, which must produce no tokens and no text.
    const std::vector<float> ses(15000, 0.1f);
    const Sonuc r = cevir(*m, ses.data(), ses.size(), Secenekler{}, *_havuz);
    QVERIFY(r.metin.empty());
    QVERIFY(r.simgeler.empty());
  }

  void bagalamModeldenBuyukse() {
    const auto m = modelYukle(_f16Yolu);
    const std::vector<float> ses(32000, 0.1f);
    Secenekler s;
    // One more than 1500, the largest context any clip above uses.
    s.sesBaglami = 1501;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, cevir(*m, ses.data(), ses.size(), s, *_havuz));
  }

  void utf8Birlesir_data() {
    QTest::addColumn<QByteArray>("parcalar");
    QTest::addColumn<QString>("metin");
    // An "ı" split across two pieces must come out whole once the bytes are joined.
    QTest::newRow("ı iki parçada") << QByteArray(" a\xc4" "\xb1" "k") << QStringLiteral(" aık");
    // A lead byte with no continuation at the end is dropped instead of becoming a replacement
    // character.
    QTest::newRow("sonda yarım ş") << QByteArray(" ka\xc5") << QStringLiteral(" ka");
    QTest::newRow("sonda yarım üç baytlık") << QByteArray("x\xe2\x99") << QStringLiteral("x");
    QTest::newRow("tam ♪") << QByteArray("\xe2\x99\xaa") << QStringLiteral("♪");
    QTest::newRow("boş") << QByteArray() << QString();
  }

  void utf8Birlesir() {
    QFETCH(QByteArray, parcalar);
    QFETCH(QString, metin);
    QCOMPARE(QString::fromStdString(utf8Tamamla(parcalar.toStdString())), metin);
  }

  void dilNumaralari() {
    QCOMPARE(dilNo("en"), 0);
    QCOMPARE(dilNo("tr"), 9);
    QCOMPARE(dilNo("yue"), 99);
    // An unknown language code gives -1.
    QCOMPARE(dilNo("xx"), -1);
  }
};

QTEST_GUILESS_MAIN(TstSesMotoru)
#include "tst_ses_motoru.moc"
