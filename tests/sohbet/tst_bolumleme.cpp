#include <sohbet/bolumleme.h>

#include <QRandomGenerator>
#include <QTest>

namespace {

// "tür:metin" for each piece; a code piece also names its language: "kod/py:…".
QStringList ozet(const Bolumleyici& b, const QString& metin) {
  QStringList l;
  for (const Bolum& p : b.bolumler()) {
    const QString tur = p.tur == Bolum::Kod        ? QStringLiteral("kod/") + p.dil
                        : p.tur == Bolum::Markdown ? QStringLiteral("md")
                                                   : QStringLiteral("duz");
    l << tur + QLatin1Char(':') + metin.mid(p.bas, p.uzunluk);
  }
  return l;
}

// An answer with everything that makes cutting hard: paragraphs, lists, a table, fenced code
// (short ones and a long one), a very long line without a space and a long line of words.
QString zorCevap() {
  QString s;
  for (int i = 0; i < 40; ++i) {
    s += QStringLiteral(
             "## Bölüm %1\n\nBu paragrafta **kalın** ve `kod` var; "
             "[bağlantı](https://example.com/%1).\n\n")
             .arg(i);
    s += QStringLiteral("- bir\n- iki\n  - üç\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n");
    if (i % 5 == 0) s += QStringLiteral("```cpp\nint main() { return %1; }\n```\n").arg(i);
    if (i == 7) {
      s += QStringLiteral("```python\n");
      for (int j = 0; j < 400; ++j) s += QStringLiteral("print('satır %1')\n").arg(j);
      s += QStringLiteral("```\n\n");
    }
    if (i == 13) s += QString(9000, QLatin1Char('x')) + QStringLiteral("\n\n");
    if (i == 17) s += QStringLiteral("kelime ").repeated(1500) + QStringLiteral("\n\n");
  }
  return s;
}

}  // namespace

class BolumlemeTesti : public QObject {
  Q_OBJECT

 private slots:
  void kucukMetinler_data() {
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QStringList>("beklenen");
    auto s = [](const char* m) { return QString::fromUtf8(m); };
    QTest::newRow("tek paragraf") << true << s("Merhaba **dünya**")
                                  << QStringList{s("md:Merhaba **dünya**")};
    QTest::newRow("kod bloğu ayrı parça")
        << true << s("Önce\n```py\nprint(1)\n```\nSonra")
        << QStringList{s("md:Önce\n"), s("kod/py:print(1)\n"), s("md:Sonra")};
    QTest::newRow("kapanmamış kod sona kadar")
        << true << s("```\nbir\niki") << QStringList{s("kod/:bir\niki")};
    QTest::newRow("tilde içinde ters tırnak")
        << true << s("~~~\na\n```\nb\n~~~\n") << QStringList{s("kod/:a\n```\nb\n")};
    QTest::newRow("girintili çit değil")
        << true << s("    ```\nx") << QStringList{s("md:    ```\nx")};
    QTest::newRow("kısa çit kapatmaz")
        << true << s("````\na\n```\n````\nb") << QStringList{s("kod/:a\n```\n"), s("md:b")};
    QTest::newRow("düz metinde çit yok") << false << s("```\nx") << QStringList{s("duz:```\nx")};
    QTest::newRow("boş") << true << QString() << QStringList{};
  }
  void kucukMetinler() {
    QFETCH(bool, markdown);
    QFETCH(QString, metin);
    Bolumleyici b(markdown);
    b.guncelle(metin, true);
    QTEST(ozet(b, metin), "beklenen");
  }

  // However the text arrives, the pieces are those of the whole text; a settled piece never
  // changes; no piece is longer than the hard limit (plus one fence-length of a line); and the
  // pieces hold the whole text but the fence lines.
  void parcaParcaGelen_data() {
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<int>("enCokParca");
    QTest::newRow("markdown, tek karakter") << true << 1;
    QTest::newRow("markdown, rastgele") << true << 300;
    QTest::newRow("düz, rastgele") << false << 300;
  }
  void parcaParcaGelen() {
    QFETCH(bool, markdown);
    QFETCH(int, enCokParca);
    const QString metin = zorCevap();
    Bolumleyici tek(markdown);
    tek.guncelle(metin, false);

    Bolumleyici b(markdown);
    QRandomGenerator rnd(7);
    qsizetype n = 0;
    std::vector<Bolum> yerlesik;
    while (n < metin.size()) {
      n = std::min(metin.size(), n + 1 + qsizetype(rnd.bounded(enCokParca)));
      b.guncelle(metin.left(n), false);
      for (size_t i = 0; i < yerlesik.size(); ++i) QCOMPARE(b.bolumler()[i], yerlesik[i]);
      yerlesik.assign(b.bolumler().begin(), b.bolumler().begin() + b.yerlesikSayisi());
    }
    QCOMPARE(ozet(b, metin), ozet(tek, metin));
    QVERIFY(b.bolumler().size() > 10);

    QString birlesik;
    for (const Bolum& p : b.bolumler()) {
      QVERIFY2(p.uzunluk <= Bolumleyici::kSert + 256, qPrintable(QString::number(p.uzunluk)));
      birlesik += metin.mid(p.bas, p.uzunluk);
    }
    QString citsiz;
    for (const QString& satir : metin.split(QLatin1Char('\n')))
      if (!markdown ||
          !(satir.startsWith(QLatin1String("```")) || satir.startsWith(QLatin1String("~~~"))))
        citsiz += satir + QLatin1Char('\n');
    citsiz.chop(1);
    auto bosluksuz = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    QCOMPARE(bosluksuz(birlesik), bosluksuz(citsiz));
  }

  // A code block longer than a piece is cut at line starts; every piece knows its block.
  void uzunKodBlogu() {
    QString metin = QStringLiteral("```json\n");
    for (int i = 0; i < 1000; ++i) metin += QStringLiteral("{\"satir\": %1}\n").arg(i);
    metin += QStringLiteral("```\nson");
    Bolumleyici b(true);
    b.guncelle(metin, true);
    const auto& p = b.bolumler();
    QVERIFY(p.size() > 3);
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      QCOMPARE(p[i].tur, Bolum::Kod);
      QCOMPARE(p[i].blokBas, qsizetype(8));
      QCOMPARE(p[i].dil, QStringLiteral("json"));
      QVERIFY(p[i].uzunluk <= Bolumleyici::kAdim + 20);
      QCOMPARE(metin.at(p[i].bas + p[i].uzunluk - 1), QLatin1Char('\n'));
    }
    QCOMPARE(metin.mid(p.back().bas, p.back().uzunluk), QStringLiteral("son"));
  }

  // A line with no space is cut at the hard limit, never inside a surrogate pair.
  void bosluksuzSatir() {
    const QString metin = QString::fromUtf8("😀").repeated(10000);
    Bolumleyici b(true);
    b.guncelle(metin, true);
    QVERIFY(b.bolumler().size() >= 5);
    for (const Bolum& p : b.bolumler()) {
      QVERIFY(!metin.at(p.bas).isLowSurrogate());
      QVERIFY(p.uzunluk <= Bolumleyici::kSert + 256);
    }
  }
};

QTEST_MAIN(BolumlemeTesti)
#include "tst_bolumleme.moc"
