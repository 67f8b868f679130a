/*
 * Gives the connected computer's name as a view shows it, or none when blank.
 */
#include "sunucu.h"

#include "cekirdek/guvenli_metin.h"

std::optional<QString> Sunucu::pcGorunenAdi() const {
  const QString ad = pcAdi().value_or(QString()).trimmed();
  if (ad.isEmpty()) return std::nullopt;
  return gorunurMetin(ad);
}
