// The engine's native library through its one exported function, loaded as the app loads it.
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "cekirdekler.h"
#include "uretici.h"

using namespace nirvel::motor;

namespace {

using IstekFn = char* (*)(const char*);

// Writes a 16 kHz mono 16-bit WAV holding a 440 Hz tone of amplitude 8000; 32000 samples make two
// seconds.
void wavYaz(const QString& yol, size_t ornek) {
  std::ofstream f(yol.toStdString(), std::ios::binary);
  const auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  // RIFF size is the 36 header bytes after the size field plus the sample bytes.
  u32(static_cast<uint32_t>(36 + ornek * 2));
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(16000);
  u32(32000);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(static_cast<uint32_t>(ornek * 2));
  for (size_t i = 0; i < ornek; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 16000.0))));
}

}  // namespace

// Calls the engine's shared library through its exported request function only, sending JSON
// requests and checking JSON replies, including model reuse between calls.
class TstSesMotoruIstek : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;
  // The path comes from the MOTOR_KUTUPHANESI macro set at build time; initTestCase loads the
  // library.
  QLibrary _kutuphane{QStringLiteral(MOTOR_KUTUPHANESI)};
  IstekFn _istek = nullptr;
  QString _model, _wav;

  // Serialises the request compactly, calls the library and frees its reply with std::free; a null
  // or unparsable reply gives an empty object.
  QJsonObject _sor(const QJsonObject& istek) {
    const QByteArray metin = QJsonDocument(istek).toJson(QJsonDocument::Compact);
    char* cevap = _istek(metin.constData());
    if (!cevap) return {};
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray(cevap));
    std::free(cevap);
    return d.object();
  }

  // Sends one transcription request; tut becomes keep_model_loaded and baglam becomes audio_ctx,
  // the other fields stay fixed.
  QJsonObject _cevir(const QString& model, const QString& wav, bool tut = true, int baglam = 700) {
    return _sor({{"@type", "getTextFromWavFile"}, {"threads", 4}, {"is_verbose", false},
                 {"is_translate", false}, {"language", "tr"}, {"is_special_tokens", false},
                 {"is_no_timestamps", true}, {"split_on_word", false}, {"diarize", false},
                 {"model", model}, {"audio", wav}, {"suppress_non_speech_tokens", true},
                 {"keep_model_loaded", tut}, {"audio_ctx", baglam}, {"no_fallback", true},
                 {"decode_no_timestamps", false}, {"flash_attn", true}});
  }

  void _birak() { _sor({{"@type", "releaseModel"}}); }

 private slots:
  void initTestCase() {
    QVERIFY(_dizin.isValid());
    QVERIFY2(_kutuphane.load(), qPrintable(_kutuphane.errorString()));
    _istek = reinterpret_cast<IstekFn>(_kutuphane.resolve("request"));
    QVERIFY(_istek);
    UreticiSekli sekil{};
    QVERIFY(sekilBul("kucuk", sekil));
    _model = _dizin.filePath(QStringLiteral("kucuk.bin"));
    modelUret(sekil, Tur::f16, 1, _model.toStdString());
    _wav = _dizin.filePath(QStringLiteral("ton.wav"));
    // 32000 samples, a two-second clip.
    wavYaz(_wav, 32000);
  }

  // Each test starts with no model kept, so its first call reports reused as false.
  void init() { _birak(); }

  void cevirirVeModeliTutar() {
    const QJsonObject ilk = _cevir(_model, _wav);
    QVERIFY2(ilk.value("text").isString(), qPrintable(ilk.value("message").toString()));
    QVERIFY(!ilk.value("text").toString().isEmpty());
    QCOMPARE(ilk.value("audio_ctx").toInt(), 700);
    QCOMPARE(ilk.value("reused").toBool(), false);
    QVERIFY(ilk.value("load_ms").toDouble() > 0);
    QVERIFY(ilk.value("full_ms").toDouble() > 0);
    QVERIFY(ilk.value("system_info").toString().contains(QStringLiteral("nirvel-ses-motoru")));
    // Every stage the app reads, in the form it parses.
    const QString rapor = ilk.value("timings_log").toString();
    for (const char* asama : {"load", "mel", "sample", "encode", "decode", "prompt", "total"})
      QVERIFY2(rapor.contains(QRegularExpression(QStringLiteral("%1 time = [\\d.]+ ms").arg(asama))),
               qPrintable(rapor));

    const QJsonObject ikinci = _cevir(_model, _wav);
    // A kept model must be reused: no load time and the same text as before.
    QCOMPARE(ikinci.value("reused").toBool(), true);
    QCOMPARE(ikinci.value("load_ms").toDouble(), 0.0);
    QCOMPARE(ikinci.value("text"), ilk.value("text"));

    _birak();
    // After releasing, the next call has to load the model again.
    QCOMPARE(_cevir(_model, _wav).value("reused").toBool(), false);
  }

  void tutulmayanModelBirakilir() {
    QVERIFY(_cevir(_model, _wav, false).value("text").isString());
    // With keep_model_loaded false, nothing is left for the second call to reuse.
    QCOMPARE(_cevir(_model, _wav, false).value("reused").toBool(), false);
  }

  void isParcacigiCekirdekSayisiniAsmaz() {
    const QString bilgi = _cevir(_model, _wav).value("system_info").toString();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("iş parçacığı: (\\d+)/(\\d+)")).match(bilgi);
    QVERIFY2(m.hasMatch(), qPrintable(bilgi));
    // The thread count used must not exceed the second number in the report or the 4 threads
    // requested.
    QVERIFY(m.captured(1).toInt() <= m.captured(2).toInt());
    QVERIFY(m.captured(1).toInt() <= 4);
  }

  // Two workers at once share the one loaded model under the lock.
  void ikiIsciAyniAnda() {
    QJsonObject a, b;
    // The thread writes a by reference; join comes before a is read.
    std::thread t([&] { a = _cevir(_model, _wav); });
    b = _cevir(_model, _wav);
    t.join();
    QVERIFY(a.value("text").isString());
    QCOMPARE(a.value("text"), b.value("text"));
  }

  // MODEL and WAV in each request stand for the generated model and clip paths; swapping them
  // checks that each loader rejects the other's file format.
  void hatalar_data() {
    QTest::addColumn<QByteArray>("istek");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("JSON değil") << QByteArray("{oops") << "JSON";
    QTest::newRow("bilinmeyen istek") << QByteArray(R"({"@type":"sing"})") << "bilinmeyen istek";
    QTest::newRow("model yok")
        << QByteArray(R"({"@type":"getTextFromWavFile","model":"/yok/model.bin","audio":"WAV"})") << "Model dosyası açılamadı";
    QTest::newRow("ses yok")
        << QByteArray(R"({"@type":"getTextFromWavFile","model":"MODEL","audio":"/yok/ses.wav"})") << "Ses dosyası açılamadı";
    QTest::newRow("model WAV") << QByteArray(R"({"@type":"getTextFromWavFile","model":"WAV","audio":"WAV"})") << "ggml";
    QTest::newRow("ses modeli") << QByteArray(R"({"@type":"getTextFromWavFile","model":"MODEL","audio":"MODEL"})") << "RIFF";
    QTest::newRow("bağlam büyük")
        << QByteArray(R"({"@type":"getTextFromWavFile","model":"MODEL","audio":"WAV","audio_ctx":4000})") << "ses bağlamı";
    QTest::newRow("bilinmeyen dil")
        << QByteArray(R"({"@type":"getTextFromWavFile","model":"MODEL","audio":"WAV","language":"xx"})") << "dil";
  }

  void hatalar() {
    QFETCH(QByteArray, istek);
    QFETCH(QString, mesaj);
    // Replaced in place in the fetched copy, MODEL first, then WAV.
    istek.replace("MODEL", _model.toUtf8()).replace("WAV", _wav.toUtf8());
    char* cevap = _istek(istek.constData());
    QVERIFY(cevap);
    const QJsonObject c = QJsonDocument::fromJson(QByteArray(cevap)).object();
    std::free(cevap);
    QVERIFY(c.contains("text"));
    // Failures arrive as a reply whose text is null and whose message holds the error.
    QVERIFY(c.value("text").isNull());
    QVERIFY2(c.value("message").toString().contains(mesaj), qPrintable(c.value("message").toString()));
  }
};

QTEST_GUILESS_MAIN(TstSesMotoruIstek)
#include "tst_ses_motoru_istek.moc"
