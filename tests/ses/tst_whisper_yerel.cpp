/*
 * Drives WhisperYerel against the scripted library at SAHTE_WHISPER. That library's answer, delay
 * and request log are set and read through a SahteWhisperDenetimi over a temporary folder. Where
 * timers matter, a SahteZaman clock is passed in and advanced by hand. The tests cover the JSON
 * request, how answers become WhisperSonucu fields or one of two exception types, that calls reach
 * the library one at a time, the 150 s time-out, and how long a loaded model is kept depending on
 * whether any window is on screen. The last tests load the real libraries where they were built
 * and check the folders searched for each library file.
 */
#include <destek/gorev.h>
#include <destek/sahte_whisper_denetimi.h>
#include <destek/sahte_zaman.h>
#include <ses/wav.h>
#include <ses/whisper_yerel.h>
#include <uretici.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtEndian>
#include <memory>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(WhisperKutuphane)

class WhisperYerelTesti : public QObject {
  Q_OBJECT
 public:
  // The window changes that pencereDurumu applies. Q_ENUM registers the type with the meta-object
  // system so it can serve as a data column.
  enum class Degisim { simgeDurumu, tepsiyeGizle, kapat, arkadaKal, odakKaybet };
  Q_ENUM(Degisim)

 private:
  QTemporaryDir _dizin;  // the scripted library's control folder
  // Declared after _dizin because members initialise in declaration order, and this one needs the
  // folder's path.
  SahteWhisperDenetimi _kutuphane{_dizin.path()};
  // Path of the one-second silent WAV, written once in initTestCase and shared by every test.
  QString _wav;

  // The library's log with each request cut to its type, for ordering checks.
  QStringList _sira() {
    // Each log line is either exactly cikis or a request. A request carrying releaseModel counts
    // as birak, and any other request counts as cevir.
    QStringList s;
    for (const QString& satir : _kutuphane.gunluk())
      s << (satir == QLatin1String("cikis")                 ? QStringLiteral("cikis")
            : satir.contains(QLatin1String("releaseModel")) ? QStringLiteral("birak")
                                                            : QStringLiteral("cevir"));
    return s;
  }
  bool _gunlukteBekle(const QString& parca) {
    // Polls the newline-joined log for up to 3000 ms of real time, processing events between
    // checks.
    return QTest::qWaitFor([&] { return _kutuphane.gunluk().join(u'\n').contains(parca); }, 3000);
  }
  QCoro::Task<WhisperSonucu> _cevir(WhisperYerel& w, qint64 ornek = 16000) {
    // ornek defaults to 16000, the sample count of the shared WAV.
    return w.cevir(QStringLiteral("/modeller/ggml-tiny.bin"), ornek, _wav);
  }

 private slots:
  void initTestCase() {
    // The scripted library must exist; without it every call fails, as kutuphaneYok shows.
    QVERIFY(QFile::exists(QStringLiteral(SAHTE_WHISPER)));
    _wav = _dizin.filePath(QStringLiteral("ses.wav"));
    QFile wav(_wav);
    QVERIFY(wav.open(QIODevice::WriteOnly));
    // 32000 zero bytes are 16000 silent 16-bit samples, one second at 16 kHz. With the 44-byte
    // header the file is 32044 bytes, the size istekVeSonuc expects the library to have read.
    wav.write(wavYap(QByteArray(32000, '\0')));
  }

  // Resets the scripted library before each test, so the logs that _sira and the counts read hold
  // only that test's requests.
  void init() { _kutuphane.sifirla(); }

  void baglamKareleri_data() {
    QTest::addColumn<qint64>("ornek");
    QTest::addColumn<int>("baglam");
    // The rows fit 400 plus the frame count, with 320 samples per frame rounded up and never less
    // than 700. For example, 104000 samples are 325 frames, giving 725. One sample past 349 frames
    // makes 350 frames, and the context jumps to the full 1500.
    QTest::newRow("0 örnek") << qint64(0) << 700;
    QTest::newRow("1 saniye") << qint64(16000) << 700;
    QTest::newRow("300 kare") << qint64(300 * 320) << 700;
    QTest::newRow("301 kare") << qint64(301 * 320) << 701;
    QTest::newRow("6,5 saniye") << qint64(104000) << 725;
    QTest::newRow("349 kare") << qint64(349 * 320) << 749;
    QTest::newRow("349 kare ve bir örnek") << qint64(349 * 320 + 1) << 1500;
    QTest::newRow("30 saniye") << qint64(480000) << 1500;
  }
  void baglamKareleri() {
    QFETCH(qint64, ornek);
    QFETCH(int, baglam);
    QCOMPARE(WhisperYerel::baglamKareleri(ornek), baglam);
  }

  void wavBasligi_data() {
    QTest::addColumn<int>("n");
    QTest::newRow("boş") << 0;
    QTest::newRow("tek bayt") << 5;
  }
  void wavBasligi() {
    QFETCH(int, n);
    // n = 5 makes an odd data size, and no pad byte may be added: the size must stay 44 + n.
    const QByteArray pcm(n, '\x7f');
    const QByteArray w = wavYap(pcm);
    QCOMPARE(w.size(), 44 + n);
    auto u32 = [&](int i) { return qFromLittleEndian<quint32>(w.constData() + i); };
    auto u16 = [&](int i) { return qFromLittleEndian<quint16>(w.constData() + i); };
    QCOMPARE(w.left(4), QByteArray("RIFF"));
    // The RIFF size counts everything after its own eight bytes: the 36 remaining header bytes
    // plus the data.
    QCOMPARE(u32(4), quint32(n + 36));
    QCOMPARE(w.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(u32(16), 16u);
    // Format 1 is PCM. The fields that follow are one channel, 16000 Hz, 32000 bytes per second,
    // 2-byte frames and 16 bits per sample.
    QCOMPARE(u16(20), 1);
    QCOMPARE(u16(22), 1);
    QCOMPARE(u32(24), 16000u);
    QCOMPARE(u32(28), 32000u);
    QCOMPARE(u16(32), 2);
    QCOMPARE(u16(34), 16);
    QCOMPARE(w.mid(36, 4), QByteArray("data"));
    QCOMPARE(u32(40), quint32(n));
    QCOMPARE(w.mid(44), pcm);
  }

  void istekVeSonuc() {
    // audio_ctx 725.9 must come back truncated to 725. decodeMs must add the decode and prompt
    // times, 3 + 1.5 = 4.5.
    _kutuphane.cevap(
        "{\"text\":\" merhaba dünya\",\"audio_ctx\":725.9,\"load_ms\":10.5,\"full_ms\":20.25,"
        "\"timings_log\":\"encode time = 12.5 ms\\ndecode time = 3 ms\\nprompt time = 1.5 ms\","
        "\"reused\":true,\"system_info\":\"AVX = 1\"}");
    WhisperYerel w(QStringLiteral(SAHTE_WHISPER));
    // The quotes in the path check that the request escapes them as JSON strings.
    const QString model = QStringLiteral("/modeller/\"tırnak\"/ggml-tiny.bin");
    // 104000 samples give a context of 725, matching the 6,5 saniye row of baglamKareleri; the
    // request below must carry that value.
    const auto s = bitir(w.cevir(model, 104000, _wav));
    QCOMPARE(s.metin, QStringLiteral(" merhaba dünya"));
    // Constructing from a library path alone leaves the library kind at temel.
    QCOMPARE(s.kutuphane, WhisperKutuphane::temel);
    QCOMPARE(s.audioCtx, 725);
    QCOMPARE(s.loadMs, 10.5);
    QCOMPARE(s.fullMs, 20.25);
    QCOMPARE(s.encodeMs(), 12.5);
    QCOMPARE(s.decodeMs(), 4.5);

    const QStringList g = _kutuphane.gunluk();
    // One request line followed by its cikis line.
    QCOMPARE(g.size(), 2);
    const QString beklenen =
        QStringLiteral(
            "{\"@type\":\"getTextFromWavFile\",\"threads\":4,\"is_verbose\":false,\"is_translate\":"
            "false,"
            "\"language\":\"tr\",\"is_special_tokens\":false,\"is_no_timestamps\":true,"
            "\"split_on_word\":false,\"diarize\":false,\"model\":\"/modeller/\\\"tırnak\\\"/"
            "ggml-tiny.bin\","
            "\"audio\":\"%1\",\"suppress_non_speech_tokens\":true,\"keep_model_loaded\":true,"
            "\"audio_ctx\":725,\"no_fallback\":true,\"decode_no_timestamps\":false,\"flash_attn\":"
            "true}")
            .arg(_wav);
    // The library read the whole WAV while the call ran.
    QCOMPARE(g[0], QStringLiteral("giris ") + beklenen + QStringLiteral(" 32044"));
  }

  void sureRaporu_data() {
    QTest::addColumn<QByteArray>("rapor");
    QTest::addColumn<double>("encode");
    QTest::addColumn<double>("decode");
    // A null report, a report with no match, or a number that does not parse all give zero rather
    // than an error.
    QTest::newRow("yok") << QByteArray("null") << 0.0 << 0.0;
    QTest::newRow("eşleşme yok") << QByteArray("\"encode: 5 ms\"") << 0.0 << 0.0;
    QTest::newRow("bozuk sayı") << QByteArray("\"encode time = 1.2.3 ms\"") << 0.0 << 0.0;
    // When the same label appears twice, the later number is kept.
    QTest::newRow("sonraki kazanır")
        << QByteArray("\"encode time = 1 ms, encode time = 2 ms\"") << 2.0 << 0.0;
    // In this layout both the batchd and decode lines add to decodeMs, 2 + 1 = 3. The capitalised
    // Encode line is ignored, so label matching is case-sensitive.
    QTest::newRow("whisper biçimi")
        << QByteArray(
               "\"whisper_print_timings:   encode time =   123.45 ms /  1 runs\\n"
               "   batchd time = 2 ms\\n   decode time = 1 ms\\n   Encode time = 9 ms\"")
        << 123.45 << 3.0;
  }
  void sureRaporu() {
    QFETCH(QByteArray, rapor);
    QFETCH(double, encode);
    QFETCH(double, decode);
    // The answer has no audio_ctx or load_ms, and both must then read as zero.
    _kutuphane.cevap("{\"text\":\"a\",\"timings_log\":" + rapor + "}");
    WhisperYerel w(QStringLiteral(SAHTE_WHISPER));
    const auto s = bitir(_cevir(w));
    QCOMPARE(s.encodeMs(), encode);
    QCOMPARE(s.decodeMs(), decode);
    QCOMPARE(s.audioCtx, 0);
    QCOMPARE(s.loadMs, 0.0);
  }

  // A count the library should never send still gives a result, not undefined behaviour.
  void baglamSayisiSinirda_data() {
    QTest::addColumn<QByteArray>("deger");
    QTest::addColumn<int>("beklenen");
    QTest::newRow("olağan") << QByteArray("1500.7") << 1500;
    // 7.7e54 and -3e10 both give 0, 1500.7 is truncated, and INT_MAX survives, so the range check
    // must admit the upper bound itself.
    QTest::newRow("int'ten büyük") << QByteArray("7.7e54") << 0;
    QTest::newRow("int'ten küçük") << QByteArray("-3e10") << 0;
    QTest::newRow("en büyük int") << QByteArray("2147483647") << 2147483647;
  }
  void baglamSayisiSinirda() {
    QFETCH(QByteArray, deger);
    QFETCH(int, beklenen);
    // Calls the two static parsing steps directly, with no library loaded: raw text to answer,
    // then answer to result.
    const auto s = WhisperYerel::_sonucOku(
        WhisperYerel::_cevapOku("{\"text\":\"a\",\"audio_ctx\":" + deger + "}"));
    QCOMPARE(s.audioCtx, beklenen);
  }

  void basarisizCevaplar_data() {
    QTest::addColumn<QByteArray>("cevap");
    QTest::addColumn<bool>("kutuphaneMesaji");  // WhisperHatasi rather than a call failure
    QTest::addColumn<QString>("mesaj");
    // A null or missing text raises WhisperHatasi carrying the library's message. A blank message
    // becomes bilinmeyen hata, and a numeric one becomes its decimal text.
    QTest::newRow("metin null, mesajlı")
        << QByteArray("{\"text\":null,\"message\":\"model açılamadı\"}") << true
        << QStringLiteral("model açılamadı");
    QTest::newRow("boş nesne") << QByteArray("{}") << true << QStringLiteral("bilinmeyen hata");
    QTest::newRow("boş mesaj") << QByteArray("{\"message\":\" \"}") << true
                               << QStringLiteral("bilinmeyen hata");
    QTest::newRow("mesaj sayı") << QByteArray("{\"message\":42}") << true << QStringLiteral("42");
    // Anything that is not a JSON object, or a known field of the wrong type, is a call failure
    // whose message only has to be non-empty.
    QTest::newRow("dizi") << QByteArray("[]") << false << QString();
    QTest::newRow("bozuk JSON") << QByteArray("{\"text\":") << false << QString();
    // As its row name says, NULL has the library hand back a null pointer instead of text.
    QTest::newRow("null işaretçi") << QByteArray("NULL") << false << QString();
    QTest::newRow("metin sayı") << QByteArray("{\"text\":5}") << false << QString();
    QTest::newRow("bağlam metin") << QByteArray("{\"text\":\"a\",\"audio_ctx\":\"700\"}") << false
                                  << QString();
    QTest::newRow("rapor sayı") << QByteArray("{\"text\":\"a\",\"timings_log\":3}") << false
                                << QString();
  }
  void basarisizCevaplar() {
    QFETCH(QByteArray, cevap);
    QFETCH(bool, kutuphaneMesaji);
    QFETCH(QString, mesaj);
    _kutuphane.cevap(cevap);
    SahteZaman zaman;
    // The SahteZaman clock is passed in so the test can count the timers left running after the
    // failure.
    WhisperYerel w(QStringLiteral(SAHTE_WHISPER), zaman);
    try {
      bitir(_cevir(w));
      QFAIL("başarısız olmalıydı");
    } catch (const WhisperHatasi& h) {
      QVERIFY(kutuphaneMesaji);
      QCOMPARE(h.mesaj, mesaj);
    } catch (const WhisperCagriHatasi& h) {
      QVERIFY(!kutuphaneMesaji);
      QVERIFY(!h.mesaj.isEmpty());
    }
    // A failed transcription schedules no release.
    QCOMPARE(zaman.calisanSayacSayisi(), 0);
  }

  void kutuphaneYok() {
    // The library file does not exist, so loading fails and the call throws WhisperCagriHatasi,
    // not WhisperHatasi.
    WhisperYerel w(_dizin.filePath(QStringLiteral("libyok.so")));
    QVERIFY_THROWS_EXCEPTION(WhisperCagriHatasi, bitir(_cevir(w)));
  }

  // The second request reaches the library only after the first has answered; a release waits too.
  void sirayla() {
    // The delay keeps the first request busy while the second request and the release are issued.
    _kutuphane.gecikme(100);
    WhisperYerel w(QStringLiteral(SAHTE_WHISPER));
    auto ilk = _cevir(w);
    auto ikinci = _cevir(w);
    auto birak = w.serbestBirak();
    // The release is awaited first, yet it was queued after both transcriptions, so they finish
    // before it.
    bitir(std::move(birak));
    QCOMPARE(bitir(std::move(ilk)).metin, QStringLiteral("merhaba"));
    QCOMPARE(bitir(std::move(ikinci)).metin, QStringLiteral("merhaba"));
    // Every request is followed by its cikis before the next one arrives, so no two requests
    // overlap.
    QCOMPARE(_sira(), (QStringList{"cevir", "cikis", "cevir", "cikis", "birak", "cikis"}));
  }

  // After 150 s the caller gets a time-out; the next transcription still waits for the library.
  void zamanAsimi() {
    // The library's delay does not follow the test clock, so advancing that clock to 150 s times
    // out the first call while the library is still busy.
    _kutuphane.gecikme(300);
    SahteZaman zaman;
    WhisperYerel w(QStringLiteral(SAHTE_WHISPER), zaman);
    auto ilk = _cevir(w);
    QVERIFY(_gunlukteBekle(QStringLiteral("giris")));
    // At 149 s the first call has not timed out yet, and the second is queued behind it.
    zaman.ilerlet(149s);
    auto ikinci = _cevir(w);
    zaman.ilerlet(1s);
    QVERIFY_THROWS_EXCEPTION(WhisperZamanAsimi, bitir(std::move(ilk), 100));
    // Like a failed call, a time-out leaves no release timer running.
    QCOMPARE(zaman.calisanSayacSayisi(), 0);
    // The library is still on the first request, so the second has not been sent.
    QCOMPARE(_sira(), QStringList{"cevir"});
    QCOMPARE(bitir(std::move(ikinci)).metin, QStringLiteral("merhaba"));
    // Once the first request answers, the second one runs, and each is logged with its own cikis.
    QCOMPARE(_sira(), (QStringList{"cevir", "cikis", "cevir", "cikis"}));
  }

  void bostaSerbestBirakir() {
    SahteZaman zaman;
    // A shown QWindow makes the application count as on screen; hiding and showing it drives the
    // release delay.
    QWindow pencere;
    pencere.show();
    WhisperYerel w(QStringLiteral(SAHTE_WHISPER), zaman);
    auto gorunur = [&](bool evet) {
      pencere.setVisible(evet);
      // Visibility changes reach WhisperYerel through events, so these are processed before
      // anything is checked.
      QCoreApplication::processEvents();
    };
    gorunur(false);
    gorunur(true);
    // With no model loaded, visibility changes start no timer.
    QCOMPARE(zaman.calisanSayacSayisi(), 0);

    bitir(_cevir(w));
    // After a transcription with a window on screen, the release is due in 180 s.
    QCOMPARE(zaman.siradakiSure(), std::optional(std::chrono::milliseconds(180s)));
    // A new transcription replaces the pending release.
    zaman.ilerlet(100s);
    bitir(_cevir(w));
    // A single timer runs, restarted at the full 180 s.
    QCOMPARE(zaman.calisanSayacSayisi(), 1);
    QCOMPARE(zaman.siradakiSure(), std::optional(std::chrono::milliseconds(180s)));
    zaman.ilerlet(100s);
    gorunur(false);
    // Hiding the window 100 s into the 180 s pulls the release forward to 45 s.
    QCOMPARE(zaman.siradakiSure(), std::optional(std::chrono::milliseconds(45s)));
    // Still hidden: the short release is not pushed back.
    zaman.ilerlet(10s);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QCoreApplication::processEvents();
    // 45 − 10 = 35 s remain; losing focus while already hidden neither restarts the timer nor
    // lengthens it.
    QCOMPARE(zaman.siradakiSure(), std::optional(std::chrono::milliseconds(35s)));
    gorunur(true);
    // Showing the window again restarts the full 180 s.
    QCOMPARE(zaman.siradakiSure(), std::optional(std::chrono::milliseconds(180s)));
    pencere.showMinimized();
    // A minimised window counts as off screen, just like a hidden one.
    QCOMPARE(zaman.siradakiSure(), std::optional(std::chrono::milliseconds(45s)));
    pencere.showNormal();
    QCOMPARE(zaman.siradakiSure(), std::optional(std::chrono::milliseconds(180s)));
    zaman.ilerlet(179s);
    // One second before the deadline, nothing has been released.
    QCOMPARE(_sira(), (QStringList{"cevir", "cikis", "cevir", "cikis"}));
    zaman.ilerlet(1s);
    // The release fires at 180 s. The test then waits in real time for its request and its cikis,
    // which make six log entries.
    QVERIFY(_gunlukteBekle(QStringLiteral("releaseModel")));
    QVERIFY(QTest::qWaitFor([&] { return _sira().size() == 6; }, 2000));
    // No timer is left once the model has been released.
    QCOMPARE(zaman.calisanSayacSayisi(), 0);

    // Nothing loaded any more: hiding the window schedules nothing.
    gorunur(false);
    QCOMPARE(zaman.calisanSayacSayisi(), 0);
  }

  // No window on screen (minimised, hidden to the tray, or the window closed) is a pause: the
  // model goes after 45 s. A window behind another one, or without focus, keeps it for 180 s.
  void pencereDurumu_data() {
    QTest::addColumn<Degisim>("degisim");
    QTest::addColumn<bool>("duraklar");
    QTest::newRow("simge durumunda") << Degisim::simgeDurumu << true;
    QTest::newRow("tepsiye gizli") << Degisim::tepsiyeGizle << true;
    QTest::newRow("kapatıldı") << Degisim::kapat << true;
    QTest::newRow("başka pencerenin arkasında") << Degisim::arkadaKal << false;
    QTest::newRow("odaksız") << Degisim::odakKaybet << false;
  }
  void pencereDurumu() {
    QFETCH(Degisim, degisim);
    QFETCH(bool, duraklar);
    SahteZaman zaman;
    // Held in a unique_ptr so that the kapat case can destroy the window.
    auto pencere = std::make_unique<QWindow>();
    pencere->show();
    WhisperYerel w(QStringLiteral(SAHTE_WHISPER), zaman);
    bitir(_cevir(w));
    // 100 s into the 180 s delay, 80 s remain. A pause cuts this to 45 s; the other cases leave
    // the 80 s untouched.
    zaman.ilerlet(100s);

    QWindow onde;  // a window shown later, over ours, is followed too
    switch (degisim) {
      case Degisim::simgeDurumu:
        pencere->showMinimized();
        break;
      case Degisim::tepsiyeGizle:
        pencere->hide();
        break;
      case Degisim::kapat:
        pencere.reset();
        break;
      case Degisim::arkadaKal:
        onde.show();
        onde.requestActivate();
        break;
      case Degisim::odakKaybet:
        // Focus loss is sent as the application-state signal, the same way as in
        // bostaSerbestBirakir.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        break;
    }
    QCoreApplication::processEvents();
    QCOMPARE(zaman.siradakiSure(), std::optional(std::chrono::milliseconds(duraklar ? 45s : 80s)));
    if (degisim == Degisim::arkadaKal) {
      // Ours minimised while the other one stays: still on screen through the other one.
      pencere->showMinimized();
      // The other window keeps the application on screen, so the timer keeps its 80 s; hiding that
      // window too makes the pause.
      QCOMPARE(zaman.siradakiSure(), std::optional(std::chrono::milliseconds(80s)));
      onde.hide();
      QCOMPARE(zaman.siradakiSure(), std::optional(std::chrono::milliseconds(45s)));
    }
    // The cases that keep the model have nothing further to check.
    if (!duraklar) return;
    if (pencere) {
      pencere->showNormal();
      // Coming back restarts the full delay, and hiding again gives a fresh 45 s for the release
      // below.
      QCOMPARE(zaman.siradakiSure(), std::optional(std::chrono::milliseconds(180s)));
      pencere->hide();
    }
    zaman.ilerlet(45s);
    // 45 s after the pause, whether or not the window object still exists, the release request
    // reaches the library.
    QVERIFY(_gunlukteBekle(QStringLiteral("releaseModel")));
  }

  // The real library over libwhisper, where it was built and a small model is at hand.
  void gercekKutuphane() {
#ifndef GERCEK_WHISPER
    QSKIP("yerel konuşma kütüphanesi derlenmedi (libwhisper yok)");
#else
    const QString model = QStringLiteral(DENEME_MODELI);
    if (model.isEmpty() || !QFile::exists(model))
      QSKIP("NIRVEL_WHISPER_DENEME_MODELI ile küçük bir model verilmedi");
    // The app finds the library beside the app library.
    QCOMPARE(QFileInfo(WhisperYerel::kutuphaneYolu(WhisperKutuphane::temel)).canonicalFilePath(),
             QFileInfo(QStringLiteral(GERCEK_WHISPER)).canonicalFilePath());
    WhisperYerel w(WhisperYerel::kutuphaneYolu(WhisperKutuphane::temel));
    // One second of audio gives a context of 700. The real library must report load and run times,
    // and sureler must hold encode and total entries.
    const auto ilk = bitir(w.cevir(model, 16000, _wav), 60000);
    QCOMPARE(ilk.audioCtx, 700);
    QVERIFY(ilk.loadMs > 0);
    QVERIFY(ilk.fullMs > 0);
    QVERIFY(ilk.sureler.contains(QStringLiteral("encode")));
    QVERIFY(ilk.sureler.contains(QStringLiteral("total")));
    // Kept loaded: the second call pays no load time.
    const auto ikinci = bitir(w.cevir(model, 16000, _wav), 60000);
    // The model stayed loaded after the first call, so the second call has no load time.
    QCOMPARE(ikinci.loadMs, 0.0);
    bitir(w.serbestBirak(), 60000);
    const auto ucuncu = bitir(w.cevir(model, 16000, _wav), 60000);
    // After serbestBirak the model has to be loaded again.
    QVERIFY(ucuncu.loadMs > 0);
    try {
      // A missing model file is reported as the library's own error, WhisperHatasi, rather than as
      // a call failure.
      bitir(w.cevir(_dizin.filePath(QStringLiteral("yok.bin")), 16000, _wav), 60000);
      QFAIL("olmayan model başarısız olmalıydı");
    } catch (const WhisperHatasi& h) {
      QVERIFY(h.mesaj.contains(QStringLiteral("yüklenemedi")));
    }
#endif
  }

  void etiketler_data() {
    QTest::addColumn<WhisperKutuphane>("kutuphane");
    QTest::addColumn<QString>("etiket");
    QTest::newRow("libwhisper") << WhisperKutuphane::temel << QStringLiteral("temel");
    QTest::newRow("yerleşik") << WhisperKutuphane::yerlesik << QStringLiteral("yerleşik motor");
  }
  void etiketler() {
    QFETCH(WhisperKutuphane, kutuphane);
    QFETCH(QString, etiket);
    // The :: prefix reaches the free function, because the local QString etiket hides that name.
    QCOMPARE(::etiket(kutuphane), etiket);
  }

  // Each library is looked for in the loader's own folders first, then beside the app library.
  void kutuphaneYolu() {
    const QString yerlesik = QStringLiteral("libnirvel-ses-motoru.so");
    // Without any LD_LIBRARY_PATH entry, the folder of the path found must also hold the built
    // engine, YERLESIK_MOTOR.
    const QString yanYol = QFileInfo(WhisperYerel::kutuphaneYolu(WhisperKutuphane::yerlesik)).absolutePath();
    QCOMPARE(QFileInfo(yanYol + u'/' + yerlesik).canonicalFilePath(),
             QFileInfo(QStringLiteral(YERLESIK_MOTOR)).canonicalFilePath());

    QTemporaryDir d;
    QDir().mkpath(d.filePath(QStringLiteral("b")));
    // Only folder b holds the library, as a link to the scripted one, so the search must pass over
    // the missing folder a and the empty entry between the two.
    QFile::link(QStringLiteral(SAHTE_WHISPER), d.filePath(QStringLiteral("b/") + yerlesik));
    const QByteArray onceki = qgetenv("LD_LIBRARY_PATH");
    qputenv("LD_LIBRARY_PATH", QFile::encodeName(d.filePath(QStringLiteral("a")) + QStringLiteral("::") +
                                                 d.filePath(QStringLiteral("b"))));
    const QString bulunan = WhisperYerel::kutuphaneYolu(WhisperKutuphane::yerlesik);
    // The variable is restored before comparing, so a failing check cannot leave the changed path
    // for later tests.
    qputenv("LD_LIBRARY_PATH", onceki);
    // A folder listed in LD_LIBRARY_PATH wins over the folder beside the app library.
    QCOMPARE(bulunan, d.filePath(QStringLiteral("b/") + yerlesik));
#ifndef GERCEK_WHISPER
    // Nowhere to be found: the bare name, left to the loader.
    QCOMPARE(WhisperYerel::kutuphaneYolu(WhisperKutuphane::temel),
             QStringLiteral("libnirvel-whisper.so"));
#endif
  }

  // Our engine answers whenever it loads; the shared instance names it in its results.
  void yerlesikOnceGelir() {
    // The built engine loads here, so it is both the best supported and the automatic choice, and
    // the default path points to it.
    QCOMPARE(WhisperYerel::destekledigiEnIyi(), WhisperKutuphane::yerlesik);
    QCOMPARE(WhisperYerel::otomatikKutuphane(), WhisperKutuphane::yerlesik);
    QCOMPARE(WhisperYerel::varsayilanKutuphaneYolu(),
             WhisperYerel::kutuphaneYolu(WhisperKutuphane::yerlesik));
    // The process-wide instance reports no problem with its library.
    QVERIFY(!WhisperYerel::ornek().kutuphaneSorunu());
  }

  // Our engine through the app's request: a scaled-down model with seeded weights, kept loaded
  // between calls, released on request, and its failure as the engine's own message.
  void yerlesikMotor() {
    const QString model = _dizin.filePath(QStringLiteral("kucuk.bin"));
    nirvel::motor::UreticiSekli sekil{};
    QVERIFY(nirvel::motor::sekilBul("kucuk", sekil));
    // Writes a model of the kucuk shape with f16 weights from seed 7 into the temporary folder.
    nirvel::motor::modelUret(sekil, nirvel::motor::Tur::f16, 7, QFile::encodeName(model).toStdString());
    // This test uses the system clock, and the last argument makes results name the library as
    // yerlesik, which the next checks read back.
    WhisperYerel w(WhisperYerel::kutuphaneYolu(WhisperKutuphane::yerlesik), Zaman::sistem(),
                   nullptr, WhisperKutuphane::yerlesik);
    const auto ilk = bitir(w.cevir(model, 16000, _wav), 60000);
    QCOMPARE(ilk.kutuphane, WhisperKutuphane::yerlesik);
    QCOMPARE(ilk.audioCtx, 700);
    QVERIFY(ilk.loadMs > 0);
    QVERIFY(ilk.fullMs > 0);
    QVERIFY(ilk.sureler.contains(QStringLiteral("encode")));
    QVERIFY(ilk.sureler.contains(QStringLiteral("total")));
    const auto ikinci = bitir(w.cevir(model, 16000, _wav), 60000);
    QCOMPARE(ikinci.loadMs, 0.0);
    // The same audio and weights must give the same text whether the model was already loaded or
    // freshly loaded.
    QCOMPARE(ikinci.metin, ilk.metin);
    bitir(w.serbestBirak(), 60000);
    const auto ucuncu = bitir(w.cevir(model, 16000, _wav), 60000);
    QVERIFY(ucuncu.loadMs > 0);
    QCOMPARE(ucuncu.metin, ilk.metin);
    try {
      bitir(w.cevir(_dizin.filePath(QStringLiteral("yok.bin")), 16000, _wav), 60000);
      QFAIL("olmayan model başarısız olmalıydı");
    } catch (const WhisperHatasi& h) {
      // Only the presence of the engine's own message is checked, not its wording.
      QVERIFY(!h.mesaj.isEmpty());
    }
  }
};

// QTEST_MAIN provides the GUI application that the QWindow objects and qGuiApp in these tests
// need.
QTEST_MAIN(WhisperYerelTesti)
#include "tst_whisper_yerel.moc"
