/*
 * Desktop channel calls: the coroutine throws KanalIsleyicisiYok before returning anything.
 */
#include "guncelleme/yontem_kanali.h"

QCoro::Task<QVariant> YontemKanali::cagir(QString, QVariantMap) {
  throw KanalIsleyicisiYok{};
  co_return QVariant();
}
