#pragma once

#include "cekirdek/surum_bilgisi.h"
#include "guncelleme/guncelleyici.h"
#include "sohbet/sohbet_diktesi.h"

#include <QString>
#include <functional>

class QObject;
class QQmlEngine;
class Sunucu;
class Zaman;

// What a chat session is made with: its clock, its link, its recorder, where it keeps its
// history, where it reads the app's version and what its update manager is made with (whose
// empty clock and version source are the session's). Each empty member means the real one. A
// session made in C++ takes it in its constructor; one made from QML takes the context its engine
// carries, if any.
struct SohbetBaglami {
  Zaman* zaman = nullptr;
  std::function<Sunucu*()> sunucuUretici{};
  SohbetDiktesi::Uretici dikteUretici{};
  QString gecmisYolu{};
  SurumKaynagi surum{};
  GuncellemeBaglami guncelleme{};

  Zaman& saat() const;
  Sunucu* sunucuYap() const;
  QString gecmisDosyasi() const;
  QCoro::Task<std::optional<SurumBilgisi>> surumOku() const;
  GuncellemeBaglami guncellemeBaglami() const;

  // Every session made from QML in `motor` from now on takes `baglam`.
  static void motoraKur(QQmlEngine& motor, SohbetBaglami baglam);
  // The context of the engine that made `nesne`; the real one when none was set.
  static SohbetBaglami motordan(const QObject* nesne);
};
