#pragma once

#include "ayarlar.h"
#include "cekirdek/son_istek.h"
#include "masaustu/yerel_ajan.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>

// Pairs this window once: a new identity from the agent, parsed and stored with the device name.
QCoro::Task<> pencereyiEslestir(Ayarlar* ayarlar, PencereBilgisi bilgi,
                                Zaman& zaman = Zaman::sistem());

// State of the desktop gate: checks the agent, runs its setup, pairs the window, then lets the
// main screen in. The view shows one screen per stage.
class MasaustuGirisDurumu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Ayarlar* ayarlar READ ayarlar WRITE ayarlariKoy NOTIFY ayarlarDegisti)
  Q_PROPERTY(QString indirmeSayfasi MEMBER _indirmeSayfasi NOTIFY ayarlarDegisti)
  Q_PROPERTY(Asama asama READ asama NOTIFY degisti)
  Q_PROPERTY(QString hata READ hata NOTIFY degisti)

 public:
  // In QML `MasaustuGirisDurumu.Hazir`.
  enum class Asama { Denetleniyor, Kimlik, Kurulum, Hazir, Hata };
  Q_ENUM(Asama)

  explicit MasaustuGirisDurumu(QObject* ebeveyn = nullptr);

  void zamanKullan(Zaman& zaman) { _zaman = &zaman; }
  Ayarlar* ayarlar() const { return _ayarlar; }
  void ayarlariKoy(Ayarlar* a);

  Asama asama() const { return _asama; }
  QString hata() const { return _hata; }

  // The checking sequence: on first show, by "Tekrar dene" and when the wizard ends.
  Q_INVOKABLE void denetle();
  // The same action by the name it is known by.
  void _denetle() { denetle(); }
  // The stored pair was removed (the server refused it): the main screen goes and the window
  // is paired again through the agent.
  void _eslestirmeSilindi();

 signals:
  void degisti();
  void ayarlarDegisti();

 private:
  void _asamaYap(Asama a);
  void _hataGoster(const QString& metin);
  QCoro::Task<> _denetleGorevi(SonIstek::Bilet bilet);
  QCoro::Task<> _adimlar(SonIstek::Bilet bilet);

  QPointer<Ayarlar> _ayarlar;
  QMetaObject::Connection _silmeAboneligi;
  QString _indirmeSayfasi;
  Zaman* _zaman = &Zaman::sistem();
  Asama _asama = Asama::Denetleniyor;
  QString _hata;
  SonIstek _istekler;
};
