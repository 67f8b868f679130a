/*
 * Holds one process-wide pointer to the shown chat session and signals only when it actually
 * changes.
 */
#include "sohbet/etkin_sohbet.h"

#include "sohbet_ekrani.h"

EtkinSohbet& EtkinSohbet::ornek() {
  static EtkinSohbet o;
  return o;
}

void EtkinSohbet::kur(SohbetEkraniDurumu* durum) {
  if (_durum == durum) return;
  _durum = durum;
  emit degisti();
}

// A session that is not the shown one cannot clear a newer one.
void EtkinSohbet::birak(SohbetEkraniDurumu* durum) {
  if (_durum != durum) return;
  _durum = nullptr;
  emit degisti();
}
