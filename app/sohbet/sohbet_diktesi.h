#pragma once

#include "cekirdek/ses_modeli.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Ayarlar;
class Dikte;

// Dictation in the chat: the microphone button, the voice strip and its level dot. A finished
// transcript and a failure are handed on; the recorder is made through the session's factory.
class SohbetDiktesi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet ekranına aittir")
  // A recorder exists.
  Q_PROPERTY(bool var READ var NOTIFY asamaDegisti)
  Q_PROPERTY(Asama asama READ asama NOTIFY asamaDegisti)
  // Esc belongs to dictation while it listens.
  Q_PROPERTY(bool dinliyor READ dinliyor NOTIFY asamaDegisti)
  // The microphone level 0..1; its own signal redraws only the level dot.
  Q_PROPERTY(double seviye READ seviye NOTIFY seviyeDegisti)

 public:
  enum class Asama { Bos, Hazirlaniyor, Dinliyor, Cevriliyor };
  Q_ENUM(Asama)

  using Uretici = std::function<Dikte*(bool whisperKullan, SesModeli model)>;

  explicit SohbetDiktesi(Uretici uretici, QObject* ebeveyn = nullptr);
  ~SohbetDiktesi() override;

  void ayarlarKur(Ayarlar* ayarlar);

  // Creates the recorder, or gives the existing one the model of the settings.
  Q_INVOKABLE void dikteKur();
  // The microphone button: starts listening, or finishes while listening.
  Q_INVOKABLE void mikrofon();
  // The voice strip's "Vazgeç".
  Q_INVOKABLE void dikteIptal();
  // The same actions by the names they are known by.
  void _dikteKur() { dikteKur(); }
  void _mikrofon() { mikrofon(); }
  void _dikteIptal() { dikteIptal(); }

  Dikte* dikte() const { return _dikte; }
  bool var() const { return _dikte != nullptr; }
  Asama asama() const { return _asama; }
  bool dinliyor() const { return _asama == Asama::Dinliyor; }
  double seviye() const { return _seviye; }
  // The stage by name ("bos", "hazirlaniyor", "dinliyor", "cevriliyor"), for logs and tests;
  // the view reads the enum.
  QString asamaAdi() const;

 signals:
  void asamaDegisti();
  void seviyeDegisti();
  // A finished transcript with something in it.
  void metinGeldi(const QString& metin);
  // A sentence for the conversation: a failure, or nothing understood.
  void bildir(const QString& metin);

 private:
  QCoro::Task<> _dikteyiBaslat();
  QCoro::Task<> _dikteyiBitir();
  QCoro::Task<> _dikteIptalGorevi();

  Uretici _uretici;
  QPointer<Ayarlar> _ayarlar;
  QList<QMetaObject::Connection> _abonelikler;
  Dikte* _dikte = nullptr;
  Asama _asama = Asama::Bos;
  double _seviye = 0;
  // A finish is awaiting the recorder: at tear-down the recorder outlives this until then.
  bool _bitiyor = false;
};
