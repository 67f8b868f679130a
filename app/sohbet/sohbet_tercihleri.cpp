#include "sohbet/sohbet_tercihleri.h"

#include "ayarlar.h"
#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"

#include <algorithm>

void SohbetTercihleri::ayarlarKur(Ayarlar* ayarlar) {
  disconnect(_abonelik);
  _ayarlar = ayarlar;
  // The settings hub writes the same store while the chat is under it.
  if (ayarlar) _abonelik = connect(ayarlar, &Ayarlar::degisti, this, &SohbetTercihleri::_oku);
  _oku();
}

QString SohbetTercihleri::gonderTusu() const {
  return _enter ? QStringLiteral("Enter") : QStringLiteral("Ctrl+Enter");
}

void SohbetTercihleri::_oku() {
  const bool enter = _ayarlar && _ayarlar->enterIleGonder();
  const int yuzde = _ayarlar ? _ayarlar->yaziOlcegi() : 100;
  if (enter == _enter && yuzde == _yuzde) return;
  _enter = enter;
  _yuzde = yuzde;
  emit degisti();
}

void SohbetTercihleri::_yuzdeYaz(int yuzde) {
  yuzde = std::clamp(yuzde, int(Ayarlar::kEnAzOlcek), int(Ayarlar::kEnCokOlcek));
  if (yuzde == _yuzde || !_ayarlar) return;
  gorevBaslat(_ayarlar->yaziOlcegiYaz(yuzde), lcSohbet, "Yazı boyutu kaydedilemedi");
  // A store that could not write keeps the size for this window.
  if (_yuzde != yuzde) {
    _yuzde = yuzde;
    emit degisti();
  }
}
