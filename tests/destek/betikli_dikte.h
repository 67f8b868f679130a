#pragma once

#include <ses/dikte.h>

#include <qcorosignal.h>
#include <QObject>
#include <exception>
#include <functional>

// A recorder whose outcome a test scripts: no microphone, no speech library. Its stages and
// levels are delivered later on the event loop, like the real one's.
class BetikliDikte : public Dikte {
  Q_OBJECT
 public:
  BetikliDikte(bool whisperKullan, SesModeli model, QObject* ust = nullptr)
      : Dikte(whisperKullan, model, ust) {}

  QCoro::Task<bool> hazirMi() override {
    ++hazirSorusu;
    co_return hazir;
  }
  QCoro::Task<> basla() override {
    if (simdikiAsama() != DikteAsamasi::bos) co_return;
    ++baslamaSayisi;
    _asamaYaz(DikteAsamasi::hazirlaniyor);
    if (baslamaHatasi) {
      _asamaYaz(DikteAsamasi::bos);
      std::rethrow_exception(baslamaHatasi);
    }
    if (!elleAc) _asamaYaz(DikteAsamasi::dinliyor);
  }
  // While `bekletBitir` is set, the transcription ends only on serbestBirak().
  QCoro::Task<QString> bitir() override {
    if (simdikiAsama() != DikteAsamasi::dinliyor) co_return QString();
    ++bitirmeSayisi;
    _asamaYaz(DikteAsamasi::cevriliyor);
    if (bekletBitir) co_await qCoro(this, &BetikliDikte::serbest);
    _asamaYaz(DikteAsamasi::bos);
    _seviyeYay(0);
    if (bitirmeHatasi) std::rethrow_exception(bitirmeHatasi);
    co_return metin;
  }
  QCoro::Task<> iptal() override {
    if (simdikiAsama() == DikteAsamasi::bos) co_return;
    ++iptalSayisi;
    _seviyeYay(0);
    _asamaYaz(DikteAsamasi::bos);
  }
  QCoro::Task<> kapat() override {
    ++kapatmaSayisi;
    if (kapaninca) kapaninca();
    auto i = iptal();
    co_await std::move(i);
  }

  void seviyeVer(double s) { _seviyeYay(s); }
  // A start held with `elleAc` opens the microphone now.
  void ac() { _asamaYaz(DikteAsamasi::dinliyor); }
  void serbestBirak() { emit serbest(); }

  std::function<void()> kapaninca;
  bool hazir = true;
  bool elleAc = false;
  bool bekletBitir = false;
  QString metin;
  std::exception_ptr baslamaHatasi;
  std::exception_ptr bitirmeHatasi;
  int hazirSorusu = 0, baslamaSayisi = 0, bitirmeSayisi = 0, iptalSayisi = 0, kapatmaSayisi = 0;

 signals:
  void serbest();
};
