/*
 * Data-driven tests for three text and audio helpers. The first measures the loudest window of
 * 16-bit little-endian PCM and decides from it whether speech is present. The second,
 * whisperMetniniTemizle, strips noise markers, symbols and extra whitespace from transcripts. The
 * third, NirvelSozlugu::duzelt, rewrites misheard product names. Each helper is checked against a
 * table of inputs and expected outputs.
 */
#include "ses/metin_temizle.h"
#include "ses/sozluk.h"

#include <QTest>
#include <QtEndian>

namespace {

// PCM of `n` samples, value f(i) each.
template <typename F>
QByteArray pcm(qsizetype n, F f) {
  // Uninitialized is acceptable because the loop writes every sample.
  QByteArray b(n * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) qToLittleEndian<qint16>(qint16(f(i)), b.data() + 2 * i);
  return b;
}

// Alternating ±genlik has an RMS of exactly genlik.
QByteArray alternatif(qsizetype n, int genlik) {
  return pcm(n, [=](qsizetype i) { return i % 2 ? -genlik : genlik; });
}

}  // namespace

class TstMetinTemizle : public QObject {
  Q_OBJECT
 private slots:
  void konusma_data();
  void konusma();
  void temizle_data();
  void temizle();
  void sozluk_data();
  void sozluk();
};

// Power is the RMS of the loudest 1600-sample window divided by 32768. Speech needs at least
// 164/32768: ±164 passes and ±163 does not.
void TstMetinTemizle::konusma_data() {
  QTest::addColumn<QByteArray>("veri");
  QTest::addColumn<double>("guc");
  QTest::addColumn<bool>("konusma");

  QTest::newRow("boş") << QByteArray() << 0.0 << false;
  QTest::newRow("tek bayt") << QByteArray(1, '\x7f') << 0.0 << false;
  QTest::newRow("±164 eşikte") << alternatif(16000, 164) << 164 / 32768.0 << true;
  QTest::newRow("±163 eşik altı") << alternatif(16000, 163) << 163 / 32768.0 << false;
  QTest::newRow("tam ölçek") << alternatif(3200, 32767) << 32767 / 32768.0 << true;
  // Because the divisor is 32768, -32768 gives exactly 1.0 while 32767 stays just below it.
  QTest::newRow("en küçük örnek") << pcm(1600, [](qsizetype) { return -32768; }) << 1.0 << true;
  // Silence with one loud window in the middle: the loudest window counts, not the mean.
  QTest::newRow("tek yüksek pencere")
      << pcm(16000, [](qsizetype i) { return i >= 8000 && i < 9600 ? (i % 2 ? -3000 : 3000) : 0; })
      << 3000 / 32768.0 << true;
  // A window that straddles the loud part only half is weaker than an aligned one.
  QTest::newRow("pencere hizası") << pcm(3200,
                                         [](qsizetype i) {
                                           // Windows are samples 0–1599 and 1600–3199. Each holds
                                           // 800 loud samples, so each RMS is
                                           // sqrt(800·1000²/1600), which is sqrt(0.5)·1000.
                                           return i >= 800 && i < 2400 ? 1000 : 0;
                                         })
                                  << std::sqrt(0.5) * 1000 / 32768.0 << true;
  // 1601 samples: the last window holds one sample, loud enough on its own.
  QTest::newRow("1601 örnek, son örnek yüksek")
      << pcm(1601, [](qsizetype i) { return i == 1600 ? 200 : 0; }) << 200 / 32768.0 << true;
  // 1600 silent samples plus a stray byte give 0. The odd byte is not read as half a sample.
  QTest::newRow("tek sayıda bayt, artık bayt yok sayılır")
      << pcm(1600, [](qsizetype) { return 0; }) + QByteArray(1, '\x7f') << 0.0 << false;
}

void TstMetinTemizle::konusma() {
  QFETCH(QByteArray, veri);
  QFETCH(double, guc);
  QFETCH(bool, konusma);
  QCOMPARE(enYuksekPencereGucu(veri), guc);
  QCOMPARE(konusmaVarMi(veri), konusma);
}

// Expected behaviour: brackets are always dropped; parentheses are dropped only when their text
// starts with a listed word; asterisk pairs are dropped only with 1 to 40 characters inside.
// Whitespace is collapsed, and text left with only punctuation or symbols becomes empty.
void TstMetinTemizle::temizle_data() {
  QTest::addColumn<QString>("girdi");
  QTest::addColumn<QString>("beklenen");

  QTest::newRow("karışık işaretler")
      << u"[Müzik] Merhaba *gülüyor* dünya (alkış)"_qs << u"Merhaba dünya"_qs;
  QTest::newRow("sessizlik") << u"(Sessizlik)"_qs << QString();
  QTest::newRow("blank audio") << u"[BLANK_AUDIO]"_qs << QString();
  QTest::newRow("noktalama") << u" ... !? — «» "_qs << QString();
  QTest::newRow("semboller") << u"♪ ♪ *"_qs << QString();
  QTest::newRow("başı listede") << u"Tamam (gürültülü ortam) geldim (musicians)"_qs
                                << u"Tamam geldim"_qs;
  QTest::newRow("sonda sözcük kalır") << u"(ortam gürültüsü) var"_qs << u"(ortam gürültüsü) var"_qs;
  QTest::newRow("boşluk sonra sözcük") << u"a (  müzik çalıyor) b"_qs << u"a b"_qs;
  // Simple case folding: Ü/ü and Ş/ş fold, but İ is not i and I is not ı.
  QTest::newRow("büyük harf Türkçe") << u"a (GÜRÜLTÜ) b (Gülüşmeler) c"_qs << u"a b c"_qs;
  // The matching uses simple case folding, so MÜZİK does not fold to müzik and ALKIŞ does not fold
  // to alkış. Both markers stay.
  QTest::newRow("İ ve I katlanmaz") << u"(MÜZİK) (ALKIŞ)"_qs << u"(MÜZİK) (ALKIŞ)"_qs;
  QTest::newRow("40 karakter yıldız") << u"a *%1* b"_qs.arg(QString(40, u'x')) << u"a b"_qs;
  QTest::newRow("41 karakter yıldız kalır")
      << u"a *%1* b"_qs.arg(QString(41, u'x')) << u"a *%1* b"_qs.arg(QString(41, u'x'));
  QTest::newRow("boş yıldız kalır") << u"a ** b"_qs << u"a ** b"_qs;
  QTest::newRow("boşluk türleri") << u"\t bir\u00a0\u00a0iki\n\u2003üç \u3000"_qs
                                  << u"bir iki üç"_qs;
  QTest::newRow("başka yazı") << u"[x] こんにちは"_qs << u"こんにちは"_qs;
  // A digit counts as content, so its trailing punctuation is kept, while "(music)" is removed.
  QTest::newRow("yalnız rakam") << u"(music) 42 ."_qs << u"42 ."_qs;
}

void TstMetinTemizle::temizle() {
  QFETCH(QString, girdi);
  QFETCH(QString, beklenen);
  QCOMPARE(whisperMetniniTemizle(girdi), beklenen);
}

// Matches ignore case and need a word start, but not a word end, so suffixes such as "-ta" and
// "-e" stay. The first letter's case carries over, as in "Masa üstünde" becoming "Masaüstünde". A
// preceding digit or underscore blocks a match.
void TstMetinTemizle::sozluk_data() {
  QTest::addColumn<QString>("girdi");
  QTest::addColumn<QString>("beklenen");

  QTest::newRow("egzel") << u"egzel dosyası"_qs << u"Excel dosyası"_qs;
  QTest::newRow("EGZEL") << u"EGZEL"_qs << u"Excel"_qs;
  QTest::newRow("Masa üstünde") << u"Masa üstünde"_qs << u"Masaüstünde"_qs;
  QTest::newRow("masa üstünde") << u"masa üstünde"_qs << u"masaüstünde"_qs;
  QTest::newRow("Türkçe harften sonra sınır") << u"şu yapalım"_qs << u"şUYAPalım"_qs;
  QTest::newRow("ASCII harften sonra sınır yok") << u"bu yapalım"_qs << u"bu yapalım"_qs;
  QTest::newRow("I ile ı ayrı") << u"MASAYI ÜST"_qs << u"MASAYI ÜST"_qs;
  QTest::newRow("masayı üst") << u"Masayı üstte"_qs << u"Masaüstte"_qs;
  QTest::newRow("ASCII dışı büyük harf") << u"VÖRD ve vörd"_qs << u"Word ve Word"_qs;
  QTest::newRow("hepsi birden") << u"pi di ef, eksel, pauer point, autlook, vatsap, uyup"_qs
                                << u"PDF, Excel, PowerPoint, Outlook, WhatsApp, UYAP"_qs;
  QTest::newRow("sözcük içinde değil") << u"tekselden"_qs << u"tekselden"_qs;
  QTest::newRow("rakam ve alt çizgiden sonra değil") << u"3egzel _egzel"_qs << u"3egzel _egzel"_qs;
  QTest::newRow("sözcük başında uzun sözcük") << u"vatsapta egzele"_qs << u"WhatsAppta Excele"_qs;
  QTest::newRow("boş") << QString() << QString();
}

void TstMetinTemizle::sozluk() {
  QFETCH(QString, girdi);
  QFETCH(QString, beklenen);
  QCOMPARE(NirvelSozlugu::duzelt(girdi), beklenen);
}

// The helpers need no GUI, so a core application suffices.
QTEST_GUILESS_MAIN(TstMetinTemizle)
#include "tst_metin_temizle.moc"
