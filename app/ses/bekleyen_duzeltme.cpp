/*
 * Tracks one dictation awaiting the server's correction: the box text before it and the dictated
 * pieces. It builds the text shown while waiting and the text once corrected. It compares
 * letter-and-digit signatures to tell whether the user edited the box.
 */
#include "bekleyen_duzeltme.h"

#include <QRegularExpression>

QString BekleyenDuzeltme::_birlestir(const QString& a, const QString& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return a + QLatin1Char(' ') + b;
}

void BekleyenDuzeltme::ekle(const QString& parca) {
  const QString temiz = parca.trimmed();
  if (temiz.isEmpty()) return;
  sesMetni = _birlestir(sesMetni, temiz);
  ++parcaSayisi;
}

QString BekleyenDuzeltme::kutuMetni() const { return _birlestir(onceki, sesMetni); }

QString BekleyenDuzeltme::duzeltilmisKutu(const QString& duzeltilmis) const {
  return _birlestir(onceki, duzeltilmis.trimmed());
}

// For example, "Merhaba, dünya!" and "Merhaba dünya" both give "Merhabadünya", so they count as
// unchanged.
QString BekleyenDuzeltme::imza(const QString& metin) {
  static const QRegularExpression harfDisi(QStringLiteral("[^\\p{L}\\p{N}]"),
                                           QRegularExpression::UseUnicodePropertiesOption);
  QString s = metin;
  s.remove(harfDisi);
  return s;
}

bool BekleyenDuzeltme::elleDegisti(const QString& kutu) const {
  return imza(kutu) != imza(kutuMetni());
}
