// The archive's search words: Turkish folding, the full-text query built from user input and
// the highlighted excerpt.
#include <sohbet/arama_sorgusu.h>

#include <QTest>

class AramaTesti : public QObject {
  Q_OBJECT

 private slots:
  void katla_data() {
    QTest::addColumn<QString>("girdi");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("dotted capital") << "İŞ"
                                    << "iş";
    QTest::newRow("dotless capital") << "IŞIK"
                                     << "ışık";
    QTest::newRow("already lower") << "ışık iş"
                                   << "ışık iş";
    QTest::newRow("other letters") << "ÇĞÖÜ ÂÎ"
                                   << "çğöü âî";
    // A surrogate pair (the emoji) passes through unchanged.
    QTest::newRow("surrogate kept") << "A😀B"
                                    << "a😀b";
  }
  void katla() {
    QFETCH(QString, girdi);
    QFETCH(QString, beklenen);
    QCOMPARE(AramaSorgusu::katla(girdi), beklenen);
    // Folding must keep the length, one UTF-16 unit out for each unit in, so a position found in
    // the folded text points at the same letter in the original.
    QCOMPARE(AramaSorgusu::katla(girdi).size(), girdi.size());
  }

  // Whatever is typed, each word is one quoted prefix string: no operator, column, bracket or
  // NEAR of the input reaches the query language.
  void fts5_data() {
    QTest::addColumn<QString>("girdi");
    QTest::addColumn<QString>("beklenen");
    // Empty input, or input of only whitespace, gives an empty query rather than a malformed one.
    QTest::newRow("boş") << ""
                         << "";
    QTest::newRow("yalnız boşluk") << " \t\n "
                                   << "";
    QTest::newRow("iki kelime") << "Rapor  İŞ"
                                << "\"rapor\"* \"iş\"*";
    // An inner quote is doubled, which is how a quoted FTS5 string carries a quote character.
    QTest::newRow("tırnak") << "a\"b"
                            << "\"a\"\"b\"*";
    // A word of only punctuation yields no term; "');" and "--" in the sql row vanish the same
    // way.
    QTest::newRow("yalnız tırnak") << "\""
                                   << "";
    // Operators are lowercased and quoted like any other word, so the query language never treats
    // them as operators.
    QTest::newRow("işleçler") << "a OR b NOT c AND d"
                              << "\"a\"* \"or\"* \"b\"* \"not\"* \"c\"* \"and\"* \"d\"*";
    QTest::newRow("sütun ve yıldız") << "metin:x* ^y"
                                     << "\"metin:x*\"* \"^y\"*";
    QTest::newRow("parantez") << "(a) NEAR(b c)"
                              << "\"(a)\"* \"near(b\"* \"c)\"*";
    // "iş" and "İŞ" fold to the same word, and the duplicate is kept only once.
    QTest::newRow("tekrar") << "iş İŞ"
                            << "\"iş\"*";
    QTest::newRow("sql") << "'); DROP TABLE mesajlar; --"
                         << "\"drop\"* \"table\"* \"mesajlar;\"*";
  }
  void fts5() {
    QFETCH(QString, girdi);
    QFETCH(QString, beklenen);
    QCOMPARE(AramaSorgusu::fts5(girdi), beklenen);
  }

  // Forty distinct words must be cut to kEnCokTerim terms, and one 500-letter word to
  // kEnCokUzunluk. If no term came back, value(0) gives an empty string and the second check
  // fails.
  void sinirlar() {
    QString cok;
    for (int i = 0; i < 40; ++i) cok += QStringLiteral("k%1 ").arg(i);
    QCOMPARE(AramaSorgusu::terimler(cok).size(), AramaSorgusu::kEnCokTerim);
    QCOMPARE(AramaSorgusu::terimler(QString(500, u'a')).value(0).size(),
             AramaSorgusu::kEnCokUzunluk);
  }

  void vurgula_data() {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("aranan");
    QTest::addColumn<QString>("beklenen");
    // The highlight wraps the original casing "İş", and "işçi" matches because the term is a
    // prefix at a word start.
    QTest::newRow("word start, any case") << "Bu İş bitti, işçi geldi"
                                          << "iş"
                                          << "Bu <b style=\"background-color:R\">İş</b> bitti, "
                                             "<b style=\"background-color:R\">iş</b>çi geldi";
    QTest::newRow("not inside a word") << "kiş iş"
                                       << "iş"
                                       << "kiş <b style=\"background-color:R\">iş</b>";
    // The stored text is HTML-escaped first, so only the inserted tags are markup.
    QTest::newRow("escaped") << "<b>a</b> & a"
                             << "a"
                             << "&lt;b&gt;<b style=\"background-color:R\">a</b>&lt;/b&gt; &amp; "
                                "<b style=\"background-color:R\">a</b>";
    // A newline comes out as a single space.
    QTest::newRow("line breaks") << "x\ny"
                                 << "y"
                                 << "x <b style=\"background-color:R\">y</b>";
    // The quotes are dropped and each word of the phrase is highlighted on its own.
    QTest::newRow("quoted phrase") << "Peki iş yerininki?"
                                   << "\"iş yeri\""
                                   << "Peki <b style=\"background-color:R\">iş</b> "
                                      "<b style=\"background-color:R\">yeri</b>ninki?";
    // Brackets and the full stop are stripped from the terms, so only the letters get marked.
    QTest::newRow("brackets and stops") << "(bir) iki."
                                        << "(bir) iki."
                                        << "(<b style=\"background-color:R\">bir</b>) "
                                           "<b style=\"background-color:R\">iki</b>.";
    // An invisible direction override is shown as a visible marker, so it cannot reorder the
    // excerpt.
    QTest::newRow("direction override shown") << QStringLiteral("fatura\u202Efdp.exe") << "fatura"
                                              << QStringLiteral(
                                                     "<b style=\"background-color:R\">fatura</b>"
                                                     "⟨U+202E⟩fdp.exe");
  }
  void vurgula() {
    QFETCH(QString, metin);
    QFETCH(QString, aranan);
    QFETCH(QString, beklenen);
    // The third argument is put into each tag's background-color as given.
    QCOMPARE(AramaSorgusu::vurgula(metin, AramaSorgusu::terimler(aranan), QStringLiteral("R")),
             beklenen);
  }

  // A long text shows the part around its first hit.
  void uzunMetinIsabetinEtrafi() {
    // The hit starts at position 501. With a length of 100, the excerpt is cut on both sides, each
    // cut marked by an ellipsis.
    const QString metin = QString(500, u'x') + QStringLiteral(" hedef ") + QString(500, u'y');
    const QString p =
        AramaSorgusu::vurgula(metin, AramaSorgusu::terimler(QStringLiteral("hedef")), "R", 100);
    QVERIFY(p.startsWith(QStringLiteral("…")));
    QVERIFY(p.endsWith(QStringLiteral("…")));
    QVERIFY(p.contains(QStringLiteral(">hedef</b>")));
    QVERIFY(p.size() < 200);
  }
};

// No application object is built, because the functions tested work only on strings.
QTEST_APPLESS_MAIN(AramaTesti)
#include "tst_arama.moc"
