#include "sohbet/girdi_kutusu.h"

void GirdiKutusu::kutuDegistir(const QString& metin) {
  if (metin == _metin) return;
  const bool etkin = gonderEtkin();
  _metin = metin;
  emit metinDegisti();
  if (etkin != gonderEtkin()) emit gonderDegisti();
  emit elleDegisti();
}

void GirdiKutusu::_yaz(const QString& metin) {
  const bool etkin = gonderEtkin();
  _yaziliyor = true;
  _metin = metin;
  emit metinDegisti();
  emit yazildi();
  _yaziliyor = false;
  if (etkin != gonderEtkin()) emit gonderDegisti();
}
