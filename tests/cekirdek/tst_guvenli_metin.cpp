/*
 * Table-driven QTest checks of two text functions, gorunurMetin and balonMetni, where each row
 * pairs an input with the exact expected output. The expected values show that bidirectional
 * overrides, embeddings, isolates, directional marks and C0/C1 controls become a visible ⟨U+XXXX⟩
 * tag. gorunurMetin keeps line breaks and tabs only when cokSatirli is true and wraps
 * right-to-left text in FSI…PDI. balonMetni keeps line breaks, tabs and right-to-left text as they
 * are.
 */
#include <cekirdek/guvenli_metin.h>

#include <QTest>

class GuvenliMetinTesti : public QObject {
  Q_OBJECT

 private slots:
  void gorunurMetin_data() {
    QTest::addColumn<QString>("girdi");
    QTest::addColumn<bool>("cokSatirli");
    QTest::addColumn<QString>("beklenen");
    // FSI and PDI appear only in expected outputs; when they occur in an input, as in the isolates
    // row, they come back as tags instead.
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    QTest::newRow("düz") << u"Rapor.pdf"_qs << false << u"Rapor.pdf"_qs;
    QTest::newRow("türkçe") << u"Şişli Ğ ı"_qs << false << u"Şişli Ğ ı"_qs;
    QTest::newRow("sağdan sola geçersiz kılma")
        << u"fatura\u202Efdp.exe"_qs << false << u"fatura⟨U+202E⟩fdp.exe"_qs;
    QTest::newRow("gömme ve yalıtım denetimleri")
        << u"\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069"_qs << false
        << u"⟨U+202A⟩⟨U+202B⟩⟨U+202C⟩⟨U+202D⟩⟨U+2066⟩⟨U+2067⟩⟨U+2068⟩⟨U+2069⟩"_qs;
    QTest::newRow("yön imleri") << u"a\u200Eb\u200Fc\u061Cd"_qs << false
                                << u"a⟨U+200E⟩b⟨U+200F⟩c⟨U+061C⟩d"_qs;
    QTest::newRow("denetim karakterleri")
        << u"a\u0000b\u001Bc\u007F\u0085"_qs << false << u"a⟨U+0000⟩b⟨U+001B⟩c⟨U+007F⟩⟨U+0085⟩"_qs;
    QTest::newRow("tek satırda satır sonu") << u"a\nb\tc"_qs << false << u"a⟨U+000A⟩b⟨U+0009⟩c"_qs;
    // Here \n and \t survive, but a lone trailing \r still becomes ⟨U+000D⟩.
    QTest::newRow("çok satırda satır sonu kalır")
        << u"a\nb\tc\r"_qs << true << u"a\nb\tc⟨U+000D⟩"_qs;
    // A string of Arabic letters followed by ".pdf" comes back as FSI + the unchanged input + PDI,
    // with no character tagged.
    QTest::newRow("sağdan sola harfler yalıtılır")
        << u"ملف.pdf"_qs << false << fsi + u"ملف.pdf"_qs + pdi;
    QTest::newRow("ibranice") << u"קובץ"_qs << false << fsi + u"קובץ"_qs + pdi;
    // A null input gives a null output, with no FSI/PDI added.
    QTest::newRow("boş") << QString() << false << QString();
  }
  void gorunurMetin() {
    QFETCH(QString, girdi);
    QFETCH(bool, cokSatirli);
    // The leading :: calls the free function rather than this slot of the same name; QTEST
    // compares the result with the row's "beklenen" column.
    QTEST(::gorunurMetin(girdi, cokSatirli), "beklenen");
  }

  // A bubble's piece: controls visible, line breaks and tabs kept, right-to-left text as it is.
  void balonMetni_data() {
    QTest::addColumn<QString>("girdi");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("düz") << u"Rapor hazır."_qs << u"Rapor hazır."_qs;
    QTest::newRow("geçersiz kılma") << u"Dosya: fatura\u202Efdp.exe\nİkinci satır"_qs
                                    << u"Dosya: fatura⟨U+202E⟩fdp.exe\nİkinci satır"_qs;
    QTest::newRow("soldan sağa geçersiz kılma") << u"\u202Dabc\u202C"_qs
                                                << u"⟨U+202D⟩abc⟨U+202C⟩"_qs;
    QTest::newRow("yalıtımlar") << u"a\u2066b\u2067c\u2068d\u2069"_qs
                                << u"a⟨U+2066⟩b⟨U+2067⟩c⟨U+2068⟩d⟨U+2069⟩"_qs;
    // Unlike gorunurMetin's single-line mode, the \r\n pair stays, so only the override inside the
    // list item is tagged.
    QTest::newRow("Markdown yapısı kalır") << u"# Başlık\r\n\n- \u202Emadde\n\tkod"_qs
                                           << u"# Başlık\r\n\n- ⟨U+202E⟩madde\n\tkod"_qs;
    QTest::newRow("arapça yalıtılmaz") << u"الملف جاهز\nملف.pdf"_qs << u"الملف جاهز\nملف.pdf"_qs;
    QTest::newRow("ibranice yalıtılmaz") << u"הקובץ מוכן"_qs << u"הקובץ מוכן"_qs;
    // The override is tagged, but the surrounding Arabic gets no isolate marks.
    QTest::newRow("arapça ve geçersiz kılma")
        << u"ملف\u202Efdp.exe"_qs << u"ملف⟨U+202E⟩fdp.exe"_qs;
    QTest::newRow("denetim karakteri") << u"a\u001B[31mb"_qs << u"a⟨U+001B⟩[31mb"_qs;
    QTest::newRow("emoji") << u"tamam 👍"_qs << u"tamam 👍"_qs;
  }
  void balonMetni() {
    QFETCH(QString, girdi);
    QTEST(::balonMetni(girdi), "beklenen");
  }
};

QTEST_GUILESS_MAIN(GuvenliMetinTesti)
#include "tst_guvenli_metin.moc"
