#pragma once

#include <kabuk/masaustu_kabugu.h>
#include <masaustu/komut_satiri.h>
#include <masaustu/tek_ornek.h>

#include "sinyaller.h"

#include <QWindow>
#include <memory>

class AnaPencere;
class Tepsi;

// The program's place on the desktop, for main: one instance per session (a later start hands
// its command line over and ends), the tray, closing to the tray and the start options.
class Masaustu {
 public:
  Masaustu();
  ~Masaustu();

  // Reads the command line and claims the session's name. True when another instance took the
  // command line and this process should end now (exit code 0); `cikisKodu` is set instead when
  // the command line was wrong (2) or the running instance never answered (1).
  bool baskaOrnegeIletildi(int& cikisKodu);
  // Follows `pencere` from now on: the tray, closing, and the window shown or left hidden.
  void kur(AnaPencere* pencere);
  MasaustuKabugu* kabuk() const { return _kabuk.get(); }

 private:
  // From the start: a logout's SIGTERM quits through the loop like "Çıkış".
  SonlanmaSinyalleri _sinyaller;
  KomutSatiri _komut;
  TekOrnek _tekOrnek;
  std::unique_ptr<MasaustuKabugu> _kabuk;
  std::unique_ptr<Tepsi> _tepsi;

  void _tepsiyiKur();
};
