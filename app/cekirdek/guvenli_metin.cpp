#include "cekirdek/guvenli_metin.h"

#include <QList>

namespace {

bool yonDenetimi(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
         c == 0x200F || c == 0x061C;
}

bool sagdanSola(char32_t c) {
  const auto yon = QChar::direction(c);
  return yon == QChar::DirR || yon == QChar::DirAL;
}

}  // namespace

QString gorunurMetin(const QString& metin, bool cokSatirli) {
  QString sonuc;
  sonuc.reserve(metin.size());
  bool yalit = false;
  for (const char32_t c : metin.toUcs4()) {
    const bool satirIzinli = cokSatirli && (c == u'\n' || c == u'\t');
    if (yonDenetimi(c) || (QChar::category(c) == QChar::Other_Control && !satirIzinli)) {
      sonuc += QStringLiteral("⟨U+%1⟩").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
      continue;
    }
    yalit = yalit || sagdanSola(c);
    sonuc += QString::fromUcs4(&c, 1);
  }
  if (yalit) return QChar(0x2068) + sonuc + QChar(0x2069);
  return sonuc;
}
