/*
 * Returns random lowercase hex, two characters per byte: 16 bytes give 32 characters.
 */
#include "cekirdek/rastgele.h"

#include <QByteArray>
#include <QRandomGenerator>

QString rastgeleOnaltilik(int bayt) {
  QByteArray b(bayt, Qt::Uninitialized);
  auto* r = QRandomGenerator::system();
  for (int i = 0; i < bayt; ++i) b[i] = char(r->bounded(256));
  return QString::fromLatin1(b.toHex());
}
