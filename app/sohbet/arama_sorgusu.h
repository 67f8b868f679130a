#pragma once

#include <QString>
#include <QStringList>

// What the archive's search does with the user's words: Turkish case folding, applied alike to
// the stored text and to the query, the full-text query built from the words, and the
// highlighted excerpt of a hit. Nothing here touches a database, so every input can be fuzzed.
namespace AramaSorgusu {

// Lower case the Turkish way, one UTF-16 unit for one (so a position in the folded text is the
// same position in the original): "İ" becomes "i", "I" becomes "ı", the rest their own lower
// case.
QString katla(const QString& metin);

// The words of `girdi`, folded, at most kEnCokTerim of them, each cut to kEnCokUzunluk; words
// without a letter or digit are dropped (they match nothing).
QStringList terimler(const QString& girdi);

// An FTS5 MATCH expression that finds texts holding every word of `girdi` as the start of a
// word: each word is a quoted string with its quotes doubled, followed by "*". The input can
// never add an operator, a column filter or a bracket. Empty when there is nothing to search.
QString fts5(const QString& girdi);

// An excerpt of at most about `enCok` characters of `metin` around its first hit, as rich text:
// the text escaped, line breaks as spaces, each hit of `terimler` (folded) at the start of a
// word wrapped in <b> with the background `renk`.
QString vurgula(const QString& metin, const QStringList& terimler, const QString& renk,
                int enCok = 160);

inline constexpr int kEnCokTerim = 16;
inline constexpr int kEnCokUzunluk = 64;

}  // namespace AramaSorgusu
