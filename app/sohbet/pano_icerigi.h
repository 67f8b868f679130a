#pragma once

#include "sohbet/bolumleme.h"

#include <QString>
#include <vector>

class QMimeData;
class QTextDocument;

// What one copy puts on the clipboard. `duz` (text/plain) reads well in a terminal or a plain
// mail: no Markdown marks, headings as their text, list items after "• " or "1. ", table cells
// between tabs, code as it is. `html` (text/html, for word processors and mail), when there is
// one, is written by us from the rendered document with every text escaped and nothing a
// paste could fetch or run: no image, no link target, no style, no script. A link is its text
// and its address in parentheses, an image its description.
struct PanoIcerigi {
  QString duz;
  QString html;

  // An answer's Markdown as its bubble renders it, its code blocks as raw code. `bolumler`:
  // its pieces (Bolumleyici), when the caller has them.
  static PanoIcerigi cevaptan(const QString& markdown);
  static PanoIcerigi cevaptan(const QString& markdown, const std::vector<Bolum>& bolumler);
  // A document rendered by MarkdownBelgesi, or its range [bas, son) (a selection).
  static PanoIcerigi belgeden(QTextDocument* belge, int bas = 0, int son = -1);
  // Plain text as it is: a user's request, a code block.
  static PanoIcerigi duzden(const QString& metin) { return {metin, {}}; }

  // Both formats in one QMimeData (text/plain alone without html); the caller owns it.
  QMimeData* mimeVerisi() const;
  // Onto the system clipboard.
  void panoyaKoy() const;
};
