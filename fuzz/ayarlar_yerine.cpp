// The one function the protocol sources take from the settings store (request ids), so that the
// fuzz build need not bring in the secure store. The fuzzers never draw an id.
#include <ayarlar.h>

#include <QRandomGenerator>

QString rastgeleOnaltilik(int bayt) {
  QByteArray b(bayt, Qt::Uninitialized);
  for (int i = 0; i < bayt; ++i) b[i] = char(QRandomGenerator::system()->bounded(256));
  return QString::fromLatin1(b.toHex());
}
