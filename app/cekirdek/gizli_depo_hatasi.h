#pragma once

#include "cekirdek/hata.h"

// A failure of the platform's key store: its kind and a sentence saying what to do. A locked
// keyring is never read as "nothing stored".
class GizliDepoHatasi : public AyarlarHatasi {
 public:
  enum class Tur { Yok, OturumYok, Kilitli, Reddedildi, Diger };
  GizliDepoHatasi(Tur tur_, QString mesaj_) : AyarlarHatasi(std::move(mesaj_)), tur(tur_) {}
  Tur tur;
};

// Maps QtKeychain's error code and (English, library-made) text to a kind and a Turkish message.
GizliDepoHatasi gizliDepoHatasi(int kod, const QString& metin);
