#include "cekirdek/turkce_harf.h"

QString turkceBuyukHarf(const QString& metin) {
  QString s = metin;
  // The dotted i is the only letter whose Turkish capital differs from Unicode's default one;
  // the dotless ı already maps to I.
  s.replace(QChar(u'i'), QChar(u'İ'));
  return s.toUpper();
}
