/*
 * Holds the session and window that the shell's chat add-ons share, signalling only on a real
 * change, and brings a window forward.
 */
#include "kabuk/sohbet_eklentisi.h"

void pencereyiOneGetir(QWindow* pencere) {
  if (!pencere) return;
  // Only the minimised flag is cleared; other states such as maximised stay.
  if (pencere->windowStates() & Qt::WindowMinimized)
    pencere->setWindowStates(pencere->windowStates() & ~Qt::WindowMinimized);
  pencere->show();
  pencere->raise();
  pencere->requestActivate();
}

void SohbetEklentisi::durumKur(SohbetEkraniDurumu* durum) {
  if (_durum == durum) return;
  _durum = durum;
  emit degisti();
}

void SohbetEklentisi::pencereKur(QWindow* pencere) {
  // The window signal carries the new window, possibly null, before the general one.
  if (_pencere == pencere) return;
  _pencere = pencere;
  emit pencereDegisti(pencere);
  emit degisti();
}

void SohbetEklentisi::_aboneliklerBitir() {
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
  _abonelikler.clear();
}
