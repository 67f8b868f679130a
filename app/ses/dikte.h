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

// Turns one spoken request into text: records the microphone as 16 kHz mono s16le PCM into
// memory with a live level, and on stop tests for speech, transcribes locally and cleans up.
// Audio never leaves the computer. The operations are virtual so that tests of the chat can stand
// in a scripted recorder.
class Dikte : public QObject {
  Q_OBJECT
 public:
  Dikte(bool whisperKullan, SesModeli model, QObject* ust = nullptr);
  // With a model folder and a transcription engine of its own (tests).
  Dikte(bool whisperKullan, SesModeli model, const QString& modelKlasoru, WhisperYerel& whisper,
        QObject* ust = nullptr);
  ~Dikte() override;

  bool whisperKullan;
  SesModeli model;

  DikteAsamasi simdikiAsama() const { return _asama; }
  virtual QCoro::Task<bool> hazirMi();
  virtual QCoro::Task<> basla();
  virtual QCoro::Task<QString> bitir();
  virtual QCoro::Task<> iptal();
  virtual QCoro::Task<> kapat();

  // Level of one chunk, 0..1; full scale is reached at a quarter of the largest sample.
  static double _rms(QByteArrayView parca);

 signals:
  // Delivered later on the event loop, in order; lost while nobody listens.
  void asama(DikteAsamasi asama);
  void seviye(double seviye);

 protected:
  // Both deliver their event later on the event loop, and nothing once closed.
  void _asamaYaz(DikteAsamasi a);
  void _seviyeYay(double s);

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
  DikteAsamasi _asama = DikteAsamasi::bos;
  bool _kapali = false;
};

Q_DECLARE_METATYPE(DikteAsamasi)
