/*
 * Makes peer text safe to show by turning bidirectional controls and control characters into
 * visible "⟨U+XXXX⟩" marks, keeping line breaks where asked. gorunurMetin and balonMetni both go
 * through gorunurYap, which walks the text by code point and asks gizlenecek about each one.
 * gorunurMetin also isolates any text that holds a right-to-left letter. balonMetni first scans
 * for a character that would be hidden and returns the input untouched when there is none.
 */
#include "cekirdek/guvenli_metin.h"

#include <QList>

bool yonDenetimi(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
         c == 0x200F || c == 0x061C;
}

namespace {

bool sagdanSola(char32_t c) {
  const auto yon = QChar::direction(c);
  return yon == QChar::DirR || yon == QChar::DirAL;
}

// Bidirectional controls are hidden in every mode; other characters are hidden only when Unicode
// calls them control characters, except \n and \t when `satirlar` is set and \r when `donus` is
// set.
bool gizlenecek(char32_t c, bool satirlar, bool donus) {
  if (yonDenetimi(c)) return true;
  if (QChar::category(c) != QChar::Other_Control) return false;
  if (satirlar && (c == u'\n' || c == u'\t')) return false;
  return !(donus && c == u'\r');
}

QString gorunurYap(const QString& metin, bool satirlar, bool donus, bool* yalit) {
  QString sonuc;
  sonuc.reserve(metin.size());
  for (const char32_t c : metin.toUcs4()) {
    if (gizlenecek(c, satirlar, donus)) {
      // The hex arrives in lowercase and is padded to four digits, so U+202E becomes "⟨u+202e⟩"
      // and toUpper turns it into "⟨U+202E⟩".
      sonuc += QStringLiteral("⟨U+%1⟩").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
      continue;
    }
    // Only characters that are kept count, so a hidden control never by itself triggers isolation.
    if (yalit) *yalit = *yalit || sagdanSola(c);
    sonuc += QString::fromUcs4(&c, 1);
  }
  return sonuc;
}

}  // namespace

QString gorunurMetin(const QString& metin, bool cokSatirli) {
  bool yalit = false;
  const QString sonuc = gorunurYap(metin, cokSatirli, false, &yalit);
  if (yalit) return QChar(0x2068) + sonuc + QChar(0x2069);
  return sonuc;
}

QString balonMetni(const QString& metin) {
  // Most answers hold none: they are given back as they are, without a copy.
  bool var = false;
  // Every Unicode control character lies below 0x20 or in 0x7F–0x9F, so this cheap test skips most
  // characters before gizlenecek decides.
  for (const QChar c : metin)
    if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) ||
        yonDenetimi(c.unicode()))
      if (gizlenecek(c.unicode(), true, true)) {
        var = true;
        break;
      }
  return var ? gorunurYap(metin, true, true, nullptr) : metin;
}
