#pragma once

#include "cekirdek/hata.h"
#include "cekirdek/ses_modeli.h"

#include <qcorotask.h>
#include <QByteArray>
#include <QByteArrayView>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <optional>

class ModelDeposu;
class QAudioSource;
class QIODevice;
class WhisperYerel;

// Stage of the recorder, in life-cycle order.
enum class DikteAsamasi { bos, hazirlaniyor, dinliyor, cevriliyor };

// A failure of dictation with a ready sentence for the user.
class DikteHatasi : public NirvelHatasi {
 public:
  using NirvelHatasi::NirvelHatasi;
};

// The three reasons dictation gives no text, each with its own remedy.
extern const QString kKonusmaKutuphanesiYok;
extern const QString kSesModeliYok;
extern const QString kSesCevrilemedi;

// A recorder of one spoken request, as the chat and the voice setup use it: its stage, its live
// level and its operations. The real one is MikrofonDiktesi; tests stand in a scripted one.
class Dikte : public QObject {
  Q_OBJECT
 public:
  bool whisperKullan;
  SesModeli model;

  DikteAsamasi simdikiAsama() const { return _asama; }
  virtual QCoro::Task<bool> hazirMi() = 0;
  virtual QCoro::Task<> basla() = 0;
  virtual QCoro::Task<QString> bitir() = 0;
  virtual QCoro::Task<> iptal() = 0;
  virtual QCoro::Task<> kapat() = 0;

 signals:
  // Delivered later on the event loop, in order; lost while nobody listens.
  void asama(DikteAsamasi asama);
  void seviye(double seviye);

 protected:
  Dikte(bool whisperKullan_, SesModeli model_, QObject* ust)
      : QObject(ust), whisperKullan(whisperKullan_), model(model_) {}

  // Both deliver their event later on the event loop, and nothing once closed.
  void _asamaYaz(DikteAsamasi a);
  void _seviyeYay(double s);
  // From now on no event is delivered.
  void _kapandi() { _kapali = true; }
  bool _kapaliMi() const { return _kapali; }

 private:
  DikteAsamasi _asama = DikteAsamasi::bos;
  bool _kapali = false;
};

// Turns one spoken request into text: records the microphone as 16 kHz mono s16le PCM into
// memory with a live level, and on stop tests for speech, transcribes locally and cleans up.
// Audio never leaves the computer.
class MikrofonDiktesi final : public Dikte {
  Q_OBJECT
 public:
  MikrofonDiktesi(bool whisperKullan, SesModeli model, QObject* ust = nullptr);
  // With a model folder and a transcription engine of its own (tests).
  MikrofonDiktesi(bool whisperKullan, SesModeli model, const QString& modelKlasoru,
                  WhisperYerel& whisper, QObject* ust = nullptr);
  ~MikrofonDiktesi() override;

  QCoro::Task<bool> hazirMi() override;
  QCoro::Task<> basla() override;
  QCoro::Task<QString> bitir() override;
  QCoro::Task<> iptal() override;
  QCoro::Task<> kapat() override;

  // Level of one chunk, 0..1; full scale is reached at a quarter of the largest sample.
  static double _rms(QByteArrayView parca);

 private:
  void _parcaGeldi(const QByteArray& parca);
  void _aboneligiBirak();
  void _kaydediciyiBirak();
  QCoro::Task<std::optional<QString>> _whisperaVer(QByteArray pcm);

  ModelDeposu* _depo;
  WhisperYerel& _whisper;
  QAudioSource* _kaydedici = nullptr;
  QIODevice* _akis = nullptr;
  QMetaObject::Connection _abonelik;
  QByteArray _pcm;
};

Q_DECLARE_METATYPE(DikteAsamasi)
