// The Markdown renderer under the chat's limits: the answer is cut into pieces as the view cuts
// it (Bolumleyici), and every Markdown piece is rendered and laid out at a bubble's width.
// Afterwards no image is left and every link is one the view may open. Every piece is also
// written as a copy writes it (and a short answer whole): its HTML holds only the writer's own
// tags (every text escaped), never an image, a link, a style or a script. An input that begins
// with byte 1 is expanded: three bytes of repeat count, then the text to repeat (deep nesting,
// long lists and huge tables from small seeds). Pieces are rendered independently, so a few of
// them reach everything a million-character answer would; the expansion stops at 16 Ki.

#include "ortak.h"

#include <sohbet/bolumleme.h>
#include <sohbet/markdown_belgesi.h>
#include <sohbet/pano_icerigi.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>

namespace {
constexpr qsizetype kEnCokGenisleme = 16 * 1024;

// Every "<" of the copy's HTML opens one of the writer's own tags.
bool yalnizBilinenEtiketler(const QString& html) {
  static const QStringList etiketler = {
      u"html"_qs,       u"head"_qs, u"meta"_qs,  u"body"_qs, u"h1"_qs, u"h2"_qs, u"h3"_qs,
      u"h4"_qs,         u"h5"_qs,   u"h6"_qs,    u"p"_qs,    u"br"_qs, u"b"_qs,  u"i"_qs,
      u"s"_qs,          u"u"_qs,    u"code"_qs,  u"pre"_qs,  u"ul"_qs, u"ol"_qs, u"li"_qs,
      u"blockquote"_qs, u"hr"_qs,   u"table"_qs, u"tr"_qs,   u"th"_qs, u"td"_qs};
  for (qsizetype i = html.indexOf(u'<'); i >= 0; i = html.indexOf(u'<', i + 1)) {
    qsizetype j = i + 1;
    if (j < html.size() && html[j] == u'/') ++j;
    const qsizetype bas = j;
    while (j < html.size() && html[j].isLetterOrNumber()) ++j;
    if (!etiketler.contains(html.mid(bas, j - bas))) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* v, size_t n) {
  static QGuiApplication* uygulama = [] {
    qputenv("QT_LOGGING_RULES", "*=false");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char ad[] = "nirvel-fuzz";
    static char* argv[] = {ad, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  Q_UNUSED(uygulama);

  QString metin;
  if (n >= 4 && v[0] == 1) {
    const qsizetype tekrar = (qsizetype(v[1]) << 16) | (qsizetype(v[2]) << 8) | v[3];
    const QString desen = QString::fromUtf8(reinterpret_cast<const char*>(v + 4), qsizetype(n - 4));
    if (!desen.isEmpty())
      metin = desen.repeated(std::min(tekrar, kEnCokGenisleme / desen.size() + 1))
                  .left(kEnCokGenisleme);
  } else {
    metin = QString::fromUtf8(reinterpret_cast<const char*>(v), qsizetype(n));
  }

  Bolumleyici bolumleyici(true);
  bolumleyici.guncelle(metin, true);
  for (const Bolum& b : bolumleyici.bolumler()) {
    if (b.tur != Bolum::Markdown) continue;
    QTextDocument belge;
    belge.setTextWidth(400);
    MarkdownBelgesi::doldur(&belge, metin.mid(b.bas, b.uzunluk));
    belge.documentLayout()->documentSize();
    for (QTextBlock blok = belge.begin(); blok.isValid(); blok = blok.next())
      for (auto it = blok.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat bicim = it.fragment().charFormat();
        FUZZ_DOGRU(!bicim.isImageFormat());
        FUZZ_DOGRU(!bicim.isAnchor() || MarkdownBelgesi::guvenliBaglanti(bicim.anchorHref()));
      }
    FUZZ_DOGRU(yalnizBilinenEtiketler(PanoIcerigi::belgeden(&belge).html));
  }
  // The whole answer's copy renders every piece again: short answers only.
  if (metin.size() <= 2048)
    FUZZ_DOGRU(yalnizBilinenEtiketler(PanoIcerigi::cevaptan(metin, bolumleyici.bolumler()).html));
  return 0;
}
