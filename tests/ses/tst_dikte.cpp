/*
 * Exercises MikrofonDiktesi from start to finish: recording from a virtual microphone, the level
 * and stage signals, the text it returns, and what reaches the speech library. Each test creates
 * its own recorder over one shared WhisperYerel, which loads the scripted library. Through
 * SahteWhisperDenetimi the test sets that library's answer and delay and reads back its log.
 * initTestCase makes the Turkish speech sample once, with espeak-ng and sox. init resets the
 * library's controls and puts a tiny model file on disk before each test. Tests that need the
 * virtual microphone skip when NIRVEL_SANAL_MIKROFON is unset.
 */
#include <destek/gorev.h>
#include <destek/sahte_whisper_denetimi.h>
#include <ses/dikte.h>
#include <ses/model_deposu.h>
#include <ses/whisper_yerel.h>

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// Records from the test environment's virtual microphone: whatever is played into the sink named
// in NIRVEL_SANAL_HOPARLOR is what the recorder hears. Transcription goes through the scripted
// speech library.
class DikteTesti : public QObject {
  Q_OBJECT

  QTemporaryDir _dizin;  // temporary folder of the app, model folder and the library's controls
  // Members are built in declaration order, so _dizin must stay above this line; otherwise its
  // path is not ready when the controls are built.
  SahteWhisperDenetimi _kutuphane{_dizin.path()};
  // Both are set in initTestCase. _mikrofon is the write end of the virtual microphone, and it
  // stays empty when the environment variable is unset.
  QString _modeller, _mikrofon;
  QByteArray _konusma;  // Turkish speech from espeak-ng, 16 kHz mono s16le
  // Each MikrofonDiktesi takes it by reference, so it must outlive every recorder in a test.
  std::unique_ptr<WhisperYerel> _whisper;

  // Collects emitted stages and levels in order, so tests can compare whole sequences.
  struct Dinleyici {
    QList<DikteAsamasi> asamalar;
    QList<double> seviyeler;
  };
  // The test object is the connection context, so these connections stay while d lives. The
  // listener must therefore not be used after the test function returns.
  void _dinle(Dikte& d, Dinleyici& l) {
    connect(&d, &Dikte::asama, this, [&l](DikteAsamasi a) { l.asamalar << a; });
    connect(&d, &Dikte::seviye, this, [&l](double s) { l.seviyeler << s; });
  }
  // Writes samples into the virtual microphone in 0.1 s pieces, each once the recorder has had
  // the previous one, and waits until it has had them all.
  void _soyle(Dinleyici& l, const QByteArray& pcm) {
    // Each piece is 3200 bytes, which is 1600 16-bit samples, or 0.1 s at 16 kHz. The recorder
    // emits one level per piece it reads, and that signal is what paces the writes.
    QFile fifo(_mikrofon);
    QVERIFY(fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    for (qsizetype i = 0; i < pcm.size(); i += 3200) {
      const qsizetype onceki = l.seviyeler.size();
      const QByteArray parca = pcm.mid(i, 3200);
      QCOMPARE(fifo.write(parca), parca.size());
      // A shorter last piece is not waited on, because it may never make up a full block on the
      // device side.
      if (parca.size() == 3200)
        QVERIFY(QTest::qWaitFor([&] { return l.seviyeler.size() > onceki; }, 3000));
    }
    fifo.close();
    // Gives queued signals from the last piece time to arrive before the caller stops the
    // recorder.
    QTest::qWait(30);
  }
  // Square wave of bayt/2 samples, alternating -genlik and +genlik, so its RMS is exactly genlik.
  // For example, _kare(3200, 4096) is 0.1 s at level 0.5.
  static QByteArray _kare(int bayt, qint16 genlik) {
    QByteArray pcm;
    for (int i = 0; i < bayt / 2; ++i) {
      char b[2];
      qToLittleEndian<qint16>(i % 2 ? genlik : -genlik, b);
      pcm.append(b, 2);
    }
    return pcm;
  }
  // TMPDIR points at _dizin (see initTestCase), so a leftover recording WAV would appear here.
  bool _wavKaldi() { return QFile::exists(_dizin.filePath(QStringLiteral("dikte.wav"))); }

 private slots:
  void initTestCase() {
    // Registered with Qt's meta-type system so DikteAsamasi can be carried by the asama signal.
    qRegisterMetaType<DikteAsamasi>();
    // Temporary files, including the recorder's WAV, go under _dizin, where _wavKaldi looks for
    // them.
    qputenv("TMPDIR", QFile::encodeName(_dizin.path()));
    _whisper = std::make_unique<WhisperYerel>(QStringLiteral(SAHTE_WHISPER));
    _modeller = _dizin.filePath(QStringLiteral("modeller"));
    _mikrofon = qEnvironmentVariable("NIRVEL_SANAL_MIKROFON");
    QProcess konus;
    // sox converts to raw 16 kHz mono signed 16-bit. Its two silence passes, with a reverse
    // between them, trim quiet sound below 1% from both the start and the end. If either tool is
    // missing, _konusma stays short and the speech test skips.
    konus.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("espeak-ng -v tr -s 220 --stdout 'egzel dosyasını aç' | "
                                "sox -t wav - -t raw -r 16000 -c 1 -b 16 -e signed-integer - "
                                "silence 1 0.01 1% reverse silence 1 0.01 1% reverse")});
    konus.waitForFinished(20000);
    _konusma = konus.readAllStandardOutput();
    // Whole 0.1 s blocks, so the device hands over every last sample.
    _konusma.append(QByteArray((3200 - _konusma.size() % 3200) % 3200, '\0'));
  }

  void init() {
    _kutuphane.sifirla();
    // A model file of the expected size stands in for a downloaded one (sparse, nothing read).
    QDir().mkpath(_modeller);
    ModelDeposu depo(ModelKaynagi{}, _modeller, Zaman::sistem());
    QFile model(depo._whisperDosyasi(SesModeli::tiny));
    QVERIFY(model.open(QIODevice::WriteOnly));
    QVERIFY(model.resize(whisperBoyutu(SesModeli::tiny)));
  }

  // Full scale is reached at RMS 8192, so ±4096 gives 0.5. Louder input is capped at 1.0. A
  // trailing odd byte is ignored, and empty input gives 0.
  void seviye_data() {
    QTest::addColumn<QList<qint16>>("ornekler");
    QTest::addColumn<bool>("tekBaytEkle");
    QTest::addColumn<double>("seviye");
    QTest::newRow("boş") << QList<qint16>{} << false << 0.0;
    QTest::newRow("tek bayt") << QList<qint16>{} << true << 0.0;
    QTest::newRow("sessiz") << QList<qint16>{0, 0, 0} << false << 0.0;
    QTest::newRow("tam ölçek") << QList<qint16>{32767, -32767} << false << 1.0;
    QTest::newRow("±8192") << QList<qint16>{8192, -8192} << false << 1.0;
    QTest::newRow("±4096") << QList<qint16>{4096, -4096} << false << 0.5;
    QTest::newRow("artan bayt sayılmaz") << QList<qint16>{4096, -4096} << true << 0.5;
  }
  void seviye() {
    QFETCH(QList<qint16>, ornekler);
    QFETCH(bool, tekBaytEkle);
    QFETCH(double, seviye);
    QByteArray parca;
    for (qint16 o : ornekler) {
      char b[2];
      qToLittleEndian(o, b);
      parca.append(b, 2);
    }
    if (tekBaytEkle) parca.append('\x7f');
    QCOMPARE(MikrofonDiktesi::_rms(parca), seviye);
  }

  // With nothing recording, bitir returns an empty string, iptal does nothing, and no signal is
  // emitted.
  void bostaIslemlerBirseyYapmaz() {
    MikrofonDiktesi d(true, SesModeli::tiny, _modeller, *_whisper);
    Dinleyici l;
    _dinle(d, l);
    QCOMPARE(bitir(d.bitir()), QString());
    bitir(d.iptal());
    QCoreApplication::processEvents();
    QCOMPARE(d.simdikiAsama(), DikteAsamasi::bos);
    QVERIFY(l.asamalar.isEmpty());
    QVERIFY(l.seviyeler.isEmpty());
    // hazirMi is true only when whisper is enabled and the chosen model's file exists. Only the
    // tiny file is on disk, so base is not ready.
    QVERIFY(bitir(d.hazirMi()));
    d.whisperKullan = false;
    QVERIFY(!bitir(d.hazirMi()));
    d.whisperKullan = true;
    d.model = SesModeli::base;
    QVERIFY(!bitir(d.hazirMi()));
  }

  void konusmaYaziyaDoner() {
    if (_mikrofon.isEmpty()) QSKIP("sanal mikrofon yok: scripts/test-ortami.sh içinde çalıştırın");
    if (_konusma.size() < 9600) QSKIP("espeak-ng ve sox ile konuşma üretilemedi");
    // The answer carries a bracket marker and surrounding spaces. Cleaning removes them, and the
    // dictionary turns "egzel" into "Excel", which gives the expected result below.
    _kutuphane.cevap("{\"text\":\" [M\u00fczik] egzel dosyas\u0131n\u0131 a\u00e7 \"}");
    MikrofonDiktesi d(true, SesModeli::tiny, _modeller, *_whisper);
    Dinleyici l;
    _dinle(d, l);
    bitir(d.basla());
    bitir(d.basla());  // already listening: ignored
    _soyle(l, _konusma);
    QCOMPARE(bitir(d.bitir()), QStringLiteral("Excel dosyasını aç"));
    QCoreApplication::processEvents();

    // Each stage appears once, and the second basla adds none.
    QCOMPARE(l.asamalar, (QList{DikteAsamasi::hazirlaniyor, DikteAsamasi::dinliyor,
                                DikteAsamasi::cevriliyor, DikteAsamasi::bos}));
    // There is more than one level per 0.1 s block, because stopping adds a final 0.0 level.
    QVERIFY(l.seviyeler.size() > _konusma.size() / 3200);
    QCOMPARE(l.seviyeler.last(), 0.0);
    QVERIFY(*std::max_element(l.seviyeler.begin(), l.seviyeler.end()) > 0.1);
    for (double s : l.seviyeler) QVERIFY(s >= 0 && s <= 1);

    // The library got the whole recording as WAV, with the context for its length.
    const QStringList g = _kutuphane.gunluk();
    QCOMPARE(g.size(), 2);
    // The context size is derived from the sample count, which is bytes / 2.
    const int baglam = WhisperYerel::baglamKareleri(_konusma.size() / 2);
    QVERIFY2(g[0].contains(QStringLiteral("\"audio_ctx\":%1,").arg(baglam)), qPrintable(g[0]));
    // The library logs the audio file's size: a 44-byte WAV header plus the raw PCM.
    QVERIFY2(g[0].endsWith(QStringLiteral(" %1").arg(44 + _konusma.size())), qPrintable(g[0]));
    QVERIFY(!_wavKaldi());
  }

  // Too short or too quiet: nothing reaches the speech library.
  void konusmaSinamasi_data() {
    QTest::addColumn<QByteArray>("pcm");
    QTest::addColumn<QString>("metin");
    QTest::newRow("0,3 saniyeden kısa") << _kare(8000, 8192) << QString();
    QTest::newRow("tam 0,3 saniye") << _kare(9600, 8192) << QStringLiteral("merhaba");
    QTest::newRow("sessizlik") << QByteArray(12800, '\0') << QString();
    QTest::newRow("eşiğin altında") << _kare(12800, 100) << QString();
  }
  void konusmaSinamasi() {
    QFETCH(QByteArray, pcm);
    QFETCH(QString, metin);
    if (_mikrofon.isEmpty()) QSKIP("sanal mikrofon yok: scripts/test-ortami.sh içinde çalıştırın");
    MikrofonDiktesi d(true, SesModeli::tiny, _modeller, *_whisper);
    Dinleyici l;
    _dinle(d, l);
    bitir(d.basla());
    _soyle(l, pcm);
    QCOMPARE(bitir(d.bitir()), metin);
    // The library is called exactly when text is expected, so the length and loudness checks run
    // before transcription.
    QCOMPARE(_kutuphane.gunluk().isEmpty(), metin.isEmpty());
    QCOMPARE(d.simdikiAsama(), DikteAsamasi::bos);
  }

  void modelYoksaCevrilemez() {
    if (_mikrofon.isEmpty()) QSKIP("sanal mikrofon yok: scripts/test-ortami.sh içinde çalıştırın");
    // The recording itself succeeds. The missing model surfaces only at bitir, as kSesModeliYok,
    // and the library is never called. The WAV is still removed, and the level drops back to 0.
    MikrofonDiktesi d(true, SesModeli::base, _modeller, *_whisper);  // only tiny is on disk
    Dinleyici l;
    _dinle(d, l);
    bitir(d.basla());
    _soyle(l, _kare(9600, 8192));
    try {
      bitir(d.bitir());
      QFAIL("model yokken çevrilmemeliydi");
    } catch (const DikteHatasi& h) {
      QCOMPARE(h.mesaj, kSesModeliYok);
    }
    QCoreApplication::processEvents();
    QCOMPARE(d.simdikiAsama(), DikteAsamasi::bos);
    QCOMPARE(l.seviyeler.last(), 0.0);
    QVERIFY(_kutuphane.gunluk().isEmpty());
    QVERIFY(!_wavKaldi());
  }

  // Without a loadable speech library nothing is recorded, and the user is told what to install.
  void kutuphaneYoksaKaydetmez() {
    // This path does not exist, so loading fails. basla then throws before emitting any stage and
    // logs the warning expected below.
    WhisperYerel yok(_dizin.filePath(QStringLiteral("yok/libnirvel-whisper.so")));
    MikrofonDiktesi d(true, SesModeli::tiny, _modeller, yok);
    Dinleyici l;
    _dinle(d, l);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Konuşma kütüphanesi yüklenemedi: ")));
    try {
      bitir(d.basla());
      QFAIL("kütüphane yokken kayıt başlamamalıydı");
    } catch (const DikteHatasi& h) {
      QCOMPARE(h.mesaj, kKonusmaKutuphanesiYok);
    }
    QCoreApplication::processEvents();
    QVERIFY(l.asamalar.isEmpty());
    QCOMPARE(d.simdikiAsama(), DikteAsamasi::bos);
  }

  // A library failure is logged and reported as speech that could not be turned into text.
  void kutuphaneHatasi() {
    if (_mikrofon.isEmpty()) QSKIP("sanal mikrofon yok: scripts/test-ortami.sh içinde çalıştırın");
    // A null text with a message makes the engine log the message and report kSesCevrilemedi. The
    // temporary WAV is removed in this case too.
    _kutuphane.cevap("{\"text\":null,\"message\":\"bellek yetmedi\"}");
    MikrofonDiktesi d(true, SesModeli::tiny, _modeller, *_whisper);
    Dinleyici l;
    _dinle(d, l);
    bitir(d.basla());
    _soyle(l, _kare(9600, 8192));
    QTest::ignoreMessage(QtWarningMsg, "whisper başarısız: bellek yetmedi");
    try {
      bitir(d.bitir());
      QFAIL("kütüphane hatasında metin gelmemeliydi");
    } catch (const DikteHatasi& h) {
      QCOMPARE(h.mesaj, kSesCevrilemedi);
    }
    QVERIFY(!_wavKaldi());
  }

  void iptalKaydiAtar() {
    if (_mikrofon.isEmpty()) QSKIP("sanal mikrofon yok: scripts/test-ortami.sh içinde çalıştırın");
    MikrofonDiktesi d(true, SesModeli::tiny, _modeller, *_whisper);
    Dinleyici l;
    _dinle(d, l);
    bitir(d.basla());
    // One level per chunk, from that chunk alone.
    _soyle(l, _kare(3200, 4096) + _kare(3200, 8192));
    // Two 0.1 s chunks at ±4096 and ±8192 give exactly 0.5 and 1.0, so no level mixes samples from
    // two chunks.
    QVERIFY(l.seviyeler.contains(0.5) && l.seviyeler.contains(1.0));
    for (double s : l.seviyeler) QVERIFY(s == 0.5 || s == 1.0);
    bitir(d.iptal());
    QCoreApplication::processEvents();
    // Cancelling skips cevriliyor.
    QCOMPARE(l.asamalar,
             (QList{DikteAsamasi::hazirlaniyor, DikteAsamasi::dinliyor, DikteAsamasi::bos}));
    QCOMPARE(l.seviyeler.last(), 0.0);
    // The next recording starts empty: only its own samples count.
    bitir(d.basla());
    // Only 0.1 s is recorded here. Had the cancelled 0.2 s been kept, the total would be 0.3 s and
    // would reach the library. The empty text shows it was dropped.
    _soyle(l, _kare(3200, 8192));
    QCOMPARE(bitir(d.bitir()), QString());
    QVERIFY(_kutuphane.gunluk().isEmpty());

    // After kapat, basla emits no stage.
    bitir(d.kapat());
    QCoreApplication::processEvents();
    l.asamalar.clear();
    bitir(d.basla());
    QCoreApplication::processEvents();
    QVERIFY(l.asamalar.isEmpty());
  }

  // Cancelling while transcribing frees the recorder at once; the transcript still arrives.
  void cevrilirkenIptal() {
    if (_mikrofon.isEmpty()) QSKIP("sanal mikrofon yok: scripts/test-ortami.sh içinde çalıştırın");
    // The 200 ms delay keeps the transcription running while the stages are checked.
    _kutuphane.gecikme(200);
    MikrofonDiktesi d(true, SesModeli::tiny, _modeller, *_whisper);
    Dinleyici l;
    _dinle(d, l);
    bitir(d.basla());
    _soyle(l, _kare(9600, 8192));
    auto gorev = d.bitir();
    QCOMPARE(d.simdikiAsama(), DikteAsamasi::cevriliyor);
    // Cancelling during transcription resets the stage at once, yet the task already returned by
    // bitir still delivers its text.
    bitir(d.iptal());
    QCOMPARE(d.simdikiAsama(), DikteAsamasi::bos);
    QCOMPARE(bitir(std::move(gorev)), QStringLiteral("merhaba"));
    QCOMPARE(d.simdikiAsama(), DikteAsamasi::bos);
  }

  // With the environment's PulseAudio out of reach there is no input device at all.
  void aygitYokkenAcilamaz() {
    // This runs only where no input device exists, and the error message starts with a fixed
    // prefix.
    if (!QMediaDevices::audioInputs().isEmpty()) QSKIP("ses giriş aygıtı var");
    MikrofonDiktesi d(true, SesModeli::tiny, _modeller, *_whisper);
    Dinleyici l;
    _dinle(d, l);
    try {
      bitir(d.basla());
      QFAIL("aygıt yokken başlamamalıydı");
    } catch (const DikteHatasi& h) {
      QVERIFY2(h.mesaj.startsWith(QStringLiteral("Mikrofon açılamadı: ")), qPrintable(h.mesaj));
    }
    QCoreApplication::processEvents();
    QCOMPARE(d.simdikiAsama(), DikteAsamasi::bos);
    // The recorder announces hazirlaniyor before it fails to open, then returns to bos.
    QCOMPARE(l.asamalar, (QList{DikteAsamasi::hazirlaniyor, DikteAsamasi::bos}));
  }
};

// QTEST_MAIN provides the application object and event loop that the audio devices and queued
// signals use.
QTEST_MAIN(DikteTesti)
#include "tst_dikte.moc"
