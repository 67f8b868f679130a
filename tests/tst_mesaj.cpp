/*
 * Tests the chat's message model and the text it puts on the clipboard. Mesaj formats its time and
 * grows by appended pieces. MesajListesi announces insertions, growth bundled into one notice per
 * frame, removals and resets, and its BalonSatirlari splits each message into rows of plain,
 * Markdown or code pieces. PanoIcerigi, built from a message's rows or from a selected range of a
 * MarkdownBelgesi document, carries the plain and HTML copies, and htmlSorunu checks that HTML by
 * parsing it as XML. Growth notices arrive only after the event loop runs, so those tests wait
 * with QTRY_COMPARE or qWait.
 */
#include <mesaj.h>
#include <sohbet/markdown_belgesi.h>
#include <sohbet/pano_icerigi.h>

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <memory>

namespace {

// Why a copy's HTML is unsafe to paste, or empty: it must parse, and hold nothing that loads,
// links or runs: no such element, and no attribute but the few of text markup (so no href,
// src, on… or style with its url()).
QString htmlSorunu(const QString& html) {
  // Element names are compared after lower-casing, so IMG counts as img; attribute names are
  // compared as they stand.
  static const QStringList yasak = {u"img"_qs,  u"a"_qs,      u"script"_qs, u"style"_qs,
                                    u"link"_qs, u"iframe"_qs, u"object"_qs, u"embed"_qs,
                                    u"svg"_qs,  u"base"_qs,   u"form"_qs,   u"image"_qs};
  // These are the only allowed attributes, so any other attribute on any element fails, which
  // covers href, src, event handlers and style without listing them.
  static const QStringList nitelikler = {u"charset"_qs, u"border"_qs, u"cellpadding"_qs};
  // Reading the HTML as XML means it must be well-formed; an unclosed tag or a bare ampersand
  // stops the reader with an error that is reported after the loop.
  QXmlStreamReader okuyucu(html);
  while (!okuyucu.atEnd()) {
    // Only start elements are inspected, so markup that appears escaped inside text, such as
    // &lt;img&gt;, passes.
    if (okuyucu.readNext() != QXmlStreamReader::StartElement) continue;
    const QString ad = okuyucu.name().toString().toLower();
    if (yasak.contains(ad)) return u"öğe "_qs + ad;
    for (const auto& n : okuyucu.attributes())
      if (!nitelikler.contains(n.name().toString()))
        return u"nitelik "_qs + n.name().toString() + u"=\""_qs + n.value().toString();
  }
  // This is checked after the loop because atEnd also becomes true when parsing fails.
  if (okuyucu.hasError()) return u"okunamadı: "_qs + okuyucu.errorString();
  return {};
}

}  // namespace

class MesajTesti : public QObject {
  Q_OBJECT

 private slots:
  // Midnight and 23:59 check zero padding and the 24-hour range.
  void saat_data() {
    QTest::addColumn<QTime>("zaman");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("sabah") << QTime(9, 5) << QStringLiteral("09:05");
    QTest::newRow("gece yarısı") << QTime(0, 0) << QStringLiteral("00:00");
    QTest::newRow("akşam") << QTime(23, 59) << QStringLiteral("23:59");
  }
  void saat() {
    QFETCH(QTime, zaman);
    const Mesaj m(Mesaj::Gonderen::Kullanici, QStringLiteral("x"), false,
                  QDateTime(QDate(2026, 1, 2), zaman));
    QTEST(m.saat(), "beklenen");
  }

  void ekleBirlestirir() {
    Mesaj m(Mesaj::Gonderen::Asistan, QString(), true);
    // ekle returns the whole text after appending: "Mer" then "haba " gives "Merhaba ", with the
    // trailing space kept.
    QCOMPARE(m.ekle(QStringLiteral("Mer")), QStringLiteral("Mer"));
    QCOMPARE(m.ekle(QStringLiteral("haba ")), QStringLiteral("Merhaba "));
    QCOMPARE(m.metin, QStringLiteral("Merhaba "));
    QVERIFY(m.akiyor);
  }

  // Only the touched row is announced; the many pieces of a growing answer become one notice.
  void yalnizDegisenSatirBildirilir() {
    MesajListesi liste;
    QSignalSpy eklenen(&liste, &QAbstractItemModel::rowsInserted);
    QSignalSpy degisen(&liste, &QAbstractItemModel::dataChanged);
    QSignalSpy sifirlanan(&liste, &QAbstractItemModel::modelReset);
    auto soru = std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("Selam"));
    auto cevap = std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, QString(), true);
    liste.ekle(soru);
    liste.ekle(cevap);
    QCOMPARE(eklenen.size(), 2);
    // rowsInserted carries (parent, first, last), so the second insertion's first row must be 1,
    // the answer's row.
    QCOMPARE(eklenen.at(1).at(1).toInt(), 1);

    // A thousand appends, each followed by buyudu, must collapse into a single dataChanged.
    for (int i = 0; i < 1000; ++i) {
      cevap->ekle(QStringLiteral("a"));
      liste.buyudu(cevap.get());
    }
    // The text is always current; the view hears of it once, with the next frame.
    QCOMPARE(liste.data(liste.index(1), MesajListesi::MetinRolu).toString(), QString(1000, 'a'));
    // Nothing is emitted at once; the notice waits for the next frame, so QTRY_COMPARE spins the
    // event loop until it arrives.
    QCOMPARE(degisen.size(), 0);
    QTRY_COMPARE(degisen.size(), 1);
    // Both corners of the change are row 1: only the answer's row is announced, never the
    // question's.
    QCOMPARE(degisen.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(degisen.at(0).at(1).toModelIndex().row(), 1);

    // A message removed while its growth is pending is not announced afterwards.
    cevap->ekle(QStringLiteral("b"));
    liste.buyudu(cevap.get());
    // The answer is removed after buyudu but before the frame, so its pending notice must be
    // dropped rather than naming a row that is gone.
    liste.kaldir(cevap.get());
    QCOMPARE(liste.sayi(), 1);
    // Waiting three frames gives a stale notice time to fire; the count staying at 1 shows it
    // never does.
    QTest::qWait(3 * MesajListesi::kKareMs);
    QCOMPARE(degisen.size(), 1);
    // kaldir removes rows without resetting the model; only temizle resets it, as the next lines
    // check.
    QCOMPARE(sifirlanan.size(), 0);

    liste.temizle();
    QCOMPARE(liste.sayi(), 0);
    QCOMPARE(sifirlanan.size(), 1);
  }

  // A growing answer is drawn as rows of pieces: rows are only added at its end, a redraw
  // touches only the last rows, and the rows hold the whole text.
  void buyuyenCevapSatirlari() {
    MesajListesi liste;
    BalonSatirlari& satirlar = *liste.satirlar();
    liste.ekle(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, QStringLiteral("Soru")));
    auto m = std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, QString(), true);
    liste.ekle(m);
    QCOMPARE(satirlar.rowCount(), 2);  // an empty answer still has its row ("yazıyor…")
    // enKucukDegisen records the lowest row changed since the last flush; silinen counts row
    // removals, which must stay zero while the answer grows.
    int enKucukDegisen = INT_MAX, silinen = 0;
    connect(&satirlar, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& a, const QModelIndex&) {
              enKucukDegisen = std::min(enKucukDegisen, a.row());
            });
    connect(&satirlar, &QAbstractItemModel::rowsRemoved, this, [&] { ++silinen; });
    const QString paragraf = QStringLiteral("Bir **satır** yazı, biraz uzunca ve `kodlu`.\n\n");
    int sonSatirSayisi = satirlar.rowCount();
    // The paragraph is fed one character at a time, so pieces end mid-word, inside the ** marks
    // and inside backticks.
    for (int i = 0; i < 20000; ++i) {
      m->ekle(paragraf.at(i % paragraf.size()));
      liste.buyudu(m.get());
      // Every 97th character the pending growth is flushed at once with bekleyenleriBildir instead
      // of waiting for a frame; at i = 0, with two rows, only row 1 may change and row 0, the
      // question, must not.
      if (i % 97 == 0) {
        enKucukDegisen = INT_MAX;
        liste.bekleyenleriBildir();
        QVERIFY(satirlar.rowCount() >= sonSatirSayisi);
        // sonSatirSayisi - 1 is the last row that existed before this batch, the only older row a
        // redraw may still touch.
        QVERIFY(enKucukDegisen >= sonSatirSayisi - 1);
        sonSatirSayisi = satirlar.rowCount();
      }
    }
    // Ending the stream and calling guncelle gives the final layout; silinen staying 0 shows that
    // this step too only adds or changes rows.
    m->akiyor = false;
    liste.guncelle(m.get());
    QCOMPARE(silinen, 0);
    QVERIFY(satirlar.rowCount() > 9);
    auto oku = [&](int satir, BalonSatirlari::Rol rol) {
      return satirlar.data(satirlar.index(satir), rol);
    };
    QString birlesik;
    // Row 0 is the question; rows from 1 on belong to the answer, whose first and last rows carry
    // the IlkRolu and SonRolu flags.
    for (int i = 1; i < satirlar.rowCount(); ++i) {
      birlesik += oku(i, BalonSatirlari::KaynakRolu).toString();
      QCOMPARE(oku(i, BalonSatirlari::IlkRolu).toBool(), i == 1);
      QCOMPARE(oku(i, BalonSatirlari::SonRolu).toBool(), i == satirlar.rowCount() - 1);
      QCOMPARE(oku(i, BalonSatirlari::TurRolu).value<BalonSatirlari::Tur>(),
               BalonSatirlari::Tur::Markdown);
    }
    // Joining the rows' sources gives back the message text exactly, so no character is lost or
    // doubled where pieces meet.
    QCOMPARE(birlesik, m->metin);
    // mesajKaynagi of any row of the answer, here row 3, is the whole message's text.
    QCOMPARE(satirlar.mesajKaynagi(3), m->metin);
    // TurRolu holds the enum itself rather than an int; the question's row is plain text (Duz).
    QCOMPARE(oku(0, BalonSatirlari::TurRolu).metaType(),
             QMetaType::fromType<BalonSatirlari::Tur>());
    QCOMPARE(oku(0, BalonSatirlari::TurRolu).value<BalonSatirlari::Tur>(),
             BalonSatirlari::Tur::Duz);

    // Removing the answer drops all of its rows at once, leaving only the question's row.
    liste.kaldir(m.get());
    QCOMPARE(satirlar.rowCount(), 1);
    liste.temizle();
    QCOMPARE(satirlar.rowCount(), 0);
  }

  // A code block's rows: its own copy source, without the fences; the message's copy source
  // is the whole Markdown text.
  void kodBlogu() {
    MesajListesi liste;
    const QString metin = QStringLiteral("Şunu çalıştırın:\n```sh\nls -l\ncd ~\n```\nBitti.");
    liste.ekle(std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, metin));
    BalonSatirlari& s = *liste.satirlar();
    // There are three rows: the text before the fence, the code block and the text after it.
    QCOMPARE(s.rowCount(), 3);
    auto oku = [&](int satir, BalonSatirlari::Rol rol) { return s.data(s.index(satir), rol); };
    QCOMPARE(oku(1, BalonSatirlari::TurRolu).value<BalonSatirlari::Tur>(),
             BalonSatirlari::Tur::Kod);
    QCOMPARE(oku(1, BalonSatirlari::DilRolu).toString(), QStringLiteral("sh"));
    // The fence lines and the language tag are stripped, and so is the newline before the closing
    // fence.
    QCOMPARE(oku(1, BalonSatirlari::KaynakRolu).toString(), QStringLiteral("ls -l\ncd ~"));
    QCOMPARE(s.kodKaynagi(1), QStringLiteral("ls -l\ncd ~"));
    // kodKaynagi of a row that is not code is empty.
    QCOMPARE(s.kodKaynagi(0), QString());
    QCOMPARE(s.mesajKaynagi(2), metin);
  }

  // Every piece of a bubble shows direction controls instead of obeying them: an answer's
  // Markdown, its code and the code's language, a user's plain text; right-to-left text stays.
  void yonDenetimleriGorunur_data() {
    QTest::addColumn<int>("gonderen");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QStringList>("parcalar");  // KaynakRolu of each row
    QTest::addColumn<QString>("dil");           // DilRolu of the row of index 1, if any
    // Senders pass through the data table as int and are cast back to Mesaj::Gonderen when the
    // message is built.
    const int asistan = int(Mesaj::Gonderen::Asistan), kullanici = int(Mesaj::Gonderen::Kullanici);
    QTest::newRow("cevap") << asistan << u"Dosyanız: **fatura\u202Efdp.exe** hazır."_qs
                           << QStringList{u"Dosyanız: **fatura⟨U+202E⟩fdp.exe** hazır."_qs}
                           << QString();
    // The control inside the language tag is made visible too, as DilRolu shows.
    QTest::newRow("kod")
        << asistan << u"Bakın:\n```s\u202Eh\nrm \u202Efdp.exe\n```\nBitti."_qs
        << QStringList{u"Bakın:\n"_qs, u"rm ⟨U+202E⟩fdp.exe"_qs, u"Bitti."_qs}
        << u"s⟨U+202E⟩h"_qs;
    QTest::newRow("kullanıcı") << kullanici << u"ad\u2067x\u2069.txt"_qs
                               << QStringList{u"ad⟨U+2067⟩x⟨U+2069⟩.txt"_qs} << QString();
    // Right-to-left script holds no control characters, so it passes through unchanged.
    QTest::newRow("arapça") << asistan << u"الملف جاهز: ملف.pdf"_qs
                            << QStringList{u"الملف جاهز: ملف.pdf"_qs} << QString();
    QTest::newRow("ibranice") << kullanici << u"הקובץ מוכן"_qs << QStringList{u"הקובץ מוכן"_qs}
                              << QString();
  }
  void yonDenetimleriGorunur() {
    QFETCH(int, gonderen);
    QFETCH(QString, metin);
    QFETCH(QStringList, parcalar);
    QFETCH(QString, dil);
    MesajListesi liste;
    liste.ekle(std::make_shared<Mesaj>(Mesaj::Gonderen(gonderen), metin));
    BalonSatirlari& s = *liste.satirlar();
    QStringList okunan;
    for (int i = 0; i < s.rowCount(); ++i)
      okunan << s.data(s.index(i), BalonSatirlari::KaynakRolu).toString();
    QCOMPARE(okunan, parcalar);
    if (!dil.isEmpty()) QCOMPARE(s.data(s.index(1), BalonSatirlari::DilRolu).toString(), dil);
    // What is copied is what was sent.
    QCOMPARE(s.mesajKaynagi(0), metin);
  }

  // The rendered document holds the marker, not the control, in both kinds of piece.
  void belgeYonDenetimiIcermez_data() {
    QTest::addColumn<bool>("markdown");
    QTest::newRow("Markdown") << true;
    QTest::newRow("düz") << false;
  }
  void belgeYonDenetimiIcermez() {
    QFETCH(bool, markdown);
    QTextDocument belge;
    // The third argument chooses Markdown or plain rendering; both paths must replace the controls
    // with their markers.
    MarkdownBelgesi::doldur(&belge, u"fatura\u202Efdp.exe ve \u2067x"_qs, markdown);
    const QString metin = belge.toPlainText();
    QVERIFY2(!metin.contains(QChar(0x202E)) && !metin.contains(QChar(0x2067)), qPrintable(metin));
    QVERIFY2(metin.contains(u"fatura⟨U+202E⟩fdp.exe"_qs), qPrintable(metin));
  }

  // Copying an answer: readable text without Markdown's marks, and HTML of the rendered answer
  // that holds nothing to fetch or run, with the peer's markup escaped.
  void kopya_data() {
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("duz");
    QTest::addColumn<QStringList>("htmlde");
    // Each row holds the Markdown source, the expected plain copy, and fragments the HTML copy
    // must contain.
    QTest::newRow("başlık ve vurgu") << u"# Başlık\n\nBu **kalın**, bu *eğik*, bu ~~eski~~."_qs
                                     << u"Başlık\n\nBu kalın, bu eğik, bu eski."_qs
                                     << QStringList{u"<h1>Başlık</h1>"_qs, u"<b>kalın</b>"_qs,
                                                    u"<i>eğik</i>"_qs, u"<s>eski</s>"_qs};
    // In the plain copy, two blank lines shrink to one; in the HTML, lines split by a single
    // newline become separate paragraphs.
    QTest::newRow("paragraflar") << u"Bir\niki\n\nÜç\n\n\ndört"_qs << u"Bir\niki\n\nÜç\n\ndört"_qs
                                 << QStringList{u"<p>Bir</p><p>iki</p><p>Üç</p>"_qs};
    QTest::newRow("iç içe listeler")
        << u"Adımlar:\n\n- bir\n  - iki\n- üç\n\n1. ilk\n2. ikinci\n\n- [x] bitti\n- [ ] kaldı"_qs
        << u"Adımlar:\n\n• bir\n  • iki\n• üç\n\n1. ilk\n2. ikinci\n\n☑ bitti\n☐ kaldı"_qs
        << QStringList{u"<ul><li>bir<ul><li>iki</li></ul></li><li>üç</li></ul>"_qs,
                       u"<ol><li>ilk</li><li>ikinci</li></ol>"_qs, u"<li>☑ bitti</li>"_qs};
    // Table cells are joined by tabs in the plain copy, while bold inside a cell survives as b in
    // the HTML.
    QTest::newRow("tablo") << u"| Ad | Yaş |\n|---|---|\n| Ali | **30** |\n| Ayşe | 41 |"_qs
                           << u"Ad\tYaş\nAli\t30\nAyşe\t41"_qs
                           << QStringList{u"<tr><th>Ad</th><th>Yaş</th></tr>"_qs,
                                          u"<td><b>30</b></td>"_qs};
    // Code keeps its trailing spaces and quotes; in the HTML copy, the less-than sign, the
    // brackets and the quotes are escaped inside code and pre, and the indented block also becomes
    // pre.
    QTest::newRow("kod")
        << u"Şunu `x < 1` ile çalıştırın:\n\n```sh\nls -la  \necho \"<b>\"\n```\n\n"
           u"    girintili\n\nSonra bakın."_qs
        << u"Şunu x < 1 ile çalıştırın:\n\nls -la  \necho \"<b>\"\n\ngirintili\n\n"
           u"Sonra bakın."_qs
        << QStringList{u"<code>x &lt; 1</code>"_qs,
                       u"<pre>ls -la  \necho &quot;&lt;b&gt;&quot;</pre>"_qs,
                       u"<pre>girintili</pre>"_qs};
    // Links become "text (address)" with no anchor element; the javascript: link keeps only its
    // text, and & is escaped in the HTML.
    QTest::newRow("bağlantılar")
        << u"[site](https://ornek.com/a?b=1&c=2), <https://oto.com> ve [tık](javascript:alert(1))"_qs
        << u"site (https://ornek.com/a?b=1&c=2), https://oto.com ve tık"_qs
        << QStringList{u"site (https://ornek.com/a?b=1&amp;c=2)"_qs};
    // Images become their alt text and address, never an img element; the file: image keeps only
    // its alt text.
    QTest::newRow("görseller")
        << u"![Logo yazısı](http://127.0.0.1:1/logo.png) ![yerel](file:///etc/x.png)"_qs
        << u"Logo yazısı (http://127.0.0.1:1/logo.png) yerel"_qs
        << QStringList{u"Logo yazısı (http://127.0.0.1:1/logo.png)"_qs};
    // Raw HTML in an answer is shown as typed, and the HTML copy carries it escaped as text.
    QTest::newRow("düşmanca HTML")
        << u"<img src=http://127.0.0.1:1/x> <script>alert(1)</script> "
           u"<a href=\"http://127.0.0.1:1/\">a</a> <p style=\"background:url(http://127.0.0.1:1/y)\">"_qs
        << u"<img src=http://127.0.0.1:1/x> <script>alert(1)</script> "
           u"<a href=\"http://127.0.0.1:1/\">a</a> <p style=\"background:url(http://127.0.0.1:1/y)\">"_qs
        << QStringList{u"&lt;img src=http://127.0.0.1:1/x&gt;"_qs,
                       u"&lt;script&gt;alert(1)&lt;/script&gt;"_qs};
    // A horizontal rule becomes a line of box-drawing characters in the plain copy and a
    // self-closed hr in the HTML, so it still parses as XML.
    QTest::newRow("alıntı ve çizgi")
        << u"> Söz\n\n---\n\nSon"_qs << u"> Söz\n\n────────────────────\n\nSon"_qs
        << QStringList{u"<blockquote><p>Söz</p></blockquote><hr/>"_qs};
    QTest::newRow("yön denetimi") << u"fatura\u202Efdp.exe"_qs << u"fatura⟨U+202E⟩fdp.exe"_qs
                                  << QStringList{u"fatura⟨U+202E⟩fdp.exe"_qs};
  }
  void kopya() {
    QFETCH(QString, markdown);
    QFETCH(QString, duz);
    QFETCH(QStringList, htmlde);
    MesajListesi liste;
    liste.ekle(std::make_shared<Mesaj>(Mesaj::Gonderen::Asistan, markdown));
    const PanoIcerigi icerik = liste.satirlar()->mesajIcerigi(0);
    QCOMPARE(icerik.duz, duz);
    const QString sorun = htmlSorunu(icerik.html);
    // On failure, the problem is printed followed by the whole HTML.
    QVERIFY2(sorun.isEmpty(), qPrintable(sorun + u"\n"_qs + icerik.html));
    for (const QString& parca : htmlde)
      QVERIFY2(icerik.html.contains(parca), qPrintable(parca + u"\n"_qs + icerik.html));

    // mimeVerisi hands over a new QMimeData that the caller must delete, hence the unique_ptr.
    const std::unique_ptr<QMimeData> veri(icerik.mimeVerisi());
    QCOMPARE(veri->text(), duz);
    QCOMPARE(veri->html(), icerik.html);
  }

  // The user's request goes as typed, plain text only; so does a code block's own copy.
  void kendiMesajiDuzKalir() {
    MesajListesi liste;
    const QString istek = u"**bunu** `aynen` al\n- madde"_qs;
    liste.ekle(std::make_shared<Mesaj>(Mesaj::Gonderen::Kullanici, istek));
    const PanoIcerigi icerik = liste.satirlar()->mesajIcerigi(0);
    QCOMPARE(icerik.duz, istek);
    const std::unique_ptr<QMimeData> veri(icerik.mimeVerisi());
    // A user's message puts only text/plain on the clipboard, with no HTML.
    QCOMPARE(veri->formats(), QStringList{u"text/plain"_qs});
  }

  // A selection of a rendered answer, as the view's document holds it.
  void secim() {
    QTextDocument belge;
    MarkdownBelgesi::doldur(&belge,
                            u"Giriş\n\n- bir\n- **iki**\n\n| a | b |\n|---|---|\n| 1 | 2 |"_qs);
    // The selection starts at "bir", leaving out "Giriş", and ends at characterCount() - 1, before
    // the document's final paragraph separator.
    const int bas = int(belge.toPlainText().indexOf(u"bir"_qs));
    const PanoIcerigi icerik = PanoIcerigi::belgeden(&belge, bas, belge.characterCount() - 1);
    // List items keep their bullets and the table keeps its tab layout in the selection's plain
    // copy.
    QCOMPARE(icerik.duz, u"• bir\n• iki\n\na\tb\n1\t2"_qs);
    QVERIFY2(icerik.html.contains(u"<li><b>iki</b></li>"_qs), qPrintable(icerik.html));
    QVERIFY(htmlSorunu(icerik.html).isEmpty());
  }

  void roller() {
    MesajListesi liste;
    liste.ekle(std::make_shared<Mesaj>(Mesaj::Gonderen::Sistem, QStringLiteral("Not"), false,
                                       QDateTime(QDate(2026, 1, 2), QTime(7, 3))));
    const auto i = liste.index(0);
    const auto adlar = liste.roleNames();
    // Roles are looked up by their QML names through roleNames, so renaming a role would fail
    // here.
    auto oku = [&](const char* ad) { return liste.data(i, adlar.key(ad)); };
    QCOMPARE(oku("rol").metaType(), QMetaType::fromType<Mesaj::Gonderen>());
    QCOMPARE(oku("rol").value<Mesaj::Gonderen>(), Mesaj::Gonderen::Sistem);
    QCOMPARE(oku("metin").toString(), QStringLiteral("Not"));
    QCOMPARE(oku("akiyor").toBool(), false);
    // saat pads the 07:03 time with a leading zero.
    QCOMPARE(oku("saat").toString(), QStringLiteral("07:03"));
  }
};

QTEST_MAIN(MesajTesti)
#include "tst_mesaj.moc"
