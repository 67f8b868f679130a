/*
 * Feeds whisperModeliSorunu files written to a temporary folder and checks that each is either
 * accepted for the requested model size or rejected with a reason starting with the expected text.
 * Valid files are sahteModelBasi headers padded to 200000 bytes. Faulty ones swap one 32-bit
 * number at a byte offset, cut or extend a valid file, or replace it outright. Each row gets its
 * own file, named after its data tag.
 */
#include <destek/sahte_model.h>
#include <ses/whisper_basligi.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(SesModeli)

// A downloaded file is taken for the model only when its header says it is that model and its
// tensor table lies inside it.
class WhisperBasligiTesti : public QObject {
  Q_OBJECT
  QTemporaryDir _dizin;

  // Encodes n as four little-endian bytes, so a number patched in by degistir is read back as
  // exactly n.
  static QByteArray sayi(qint32 n) {
    char c[4];
    qToLittleEndian(n, c);
    return QByteArray(c, 4);
  }
  // Replaces the 32-bit number at byte `konum`.
  static QByteArray degistir(QByteArray b, int konum, qint32 n) {
    // b arrives by value, so the caller's array, such as tinyDosya, stays intact for the rows
    // built after it.
    return b.replace(konum, 4, sayi(n));
  }

 private slots:
  void denetim_data() {
    QTest::addColumn<SesModeli>("model");
    QTest::addColumn<QByteArray>("icerik");
    QTest::addColumn<QString>("sorun");  // "" : accepted; else the start of the reason
    const qint64 n = 200000;
    const QByteArray tiny = sahteModelBasi(SesModeli::tiny, n);
    // Fills the tiny file to exactly n bytes with a non-zero byte, unlike the base and small rows,
    // which pad with zeros.
    const QByteArray tinyDosya = tiny + QByteArray(n - tiny.size(), '\x11');
    const QByteArray base = sahteModelBasi(SesModeli::base, n);
    const QByteArray small = sahteModelBasi(SesModeli::small, n);
    QByteArray rastgele(n, Qt::Uninitialized);
    // A fixed pattern that is the same on every run, so a failure in this row always reproduces.
    for (qint64 i = 0; i < n; ++i) rastgele[i] = char((i * 7919) >> 3);
    QTest::newRow("tiny") << SesModeli::tiny << tinyDosya << "";
    QTest::newRow("base") << SesModeli::base << base + QByteArray(n - base.size(), 0) << "";
    QTest::newRow("small") << SesModeli::small << small + QByteArray(n - small.size(), 0) << "";
    // A valid tiny file asked for as small must be refused, so a well-formed header is not enough;
    // its size must match the request.
    QTest::newRow("başka boy") << SesModeli::small << tinyDosya << "başka boyda";
    QTest::newRow("rastgele baytlar") << SesModeli::tiny << rastgele << "ggml imzası yok";
    QTest::newRow("sıfırlar") << SesModeli::tiny << QByteArray(n, 0) << "ggml imzası yok";
    // Four bytes only, with no room for any header number after them.
    QTest::newRow("yalnız imza") << SesModeli::tiny << sayi(0x67676d6c) << "başlık kısa";
    // Overwrites the 32-bit number at byte 40 with 128, which makes the file fail as a whisper
    // header.
    QTest::newRow("mel 128") << SesModeli::tiny << degistir(tinyDosya, 40, 128)
                             << "whisper başlığı değil";
    QTest::newRow("bilinmeyen tür") << SesModeli::tiny << degistir(tinyDosya, 44, 5)
                                    << "bilinmeyen ağırlık türü";
    // Dropping the last byte leaves the final tensor ending one byte past the end of the file.
    QTest::newRow("tensör dosyadan uzun")
        << SesModeli::tiny << tinyDosya.left(n - 1) << "tensör dosyanın dışına taşıyor";
    // Seven trailing bytes are refused too, so the tensor table must end exactly where the file
    // ends.
    QTest::newRow("sonda fazla bayt")
        << SesModeli::tiny << tinyDosya + QByteArray(7, 0) << "tensör tablosu bozuk";
    // Magic, 11 numbers, the mel filters' two and 80 × 201 floats, one word of one letter.
    const int sozlukSonu = 4 + 44 + 8 + 80 * 201 * 4 + 8 + 1;
    // 4 + 44 + 8 + 64320 + 8 + 1 = 64385 bytes: the header is cut right after the one-word
    // vocabulary, so no tensor follows it.
    QTest::newRow("tensörsüz") << SesModeli::tiny << tiny.left(sozlukSonu) << "tensör yok";
  }
  void denetim() {
    QFETCH(SesModeli, model);
    QFETCH(QByteArray, icerik);
    QFETCH(QString, sorun);
    // Every row writes its own file into the folder that all rows share.
    const QString yol = _dizin.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QFile f(yol);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(icerik);
    f.close();
    // An empty optional means the file was accepted; otherwise it holds the reason, and only its
    // start is compared.
    const auto bulunan = whisperModeliSorunu(yol, model);
    if (sorun.isEmpty()) {
      QVERIFY2(!bulunan, qPrintable(bulunan.value_or(QString())));
    } else {
      QVERIFY(bulunan);
      QVERIFY2(bulunan->startsWith(sorun), qPrintable(*bulunan));
    }
  }
};

QTEST_GUILESS_MAIN(WhisperBasligiTesti)
#include "tst_whisper_basligi.moc"
