#pragma once

#include "cekirdek/son_istek.h"
#include "masaustu/yerel_ajan.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <chrono>

// State of the phone pairing window: one fresh identity per request, the latest request wins.
class TelefonQrDurumu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Nothing received yet: the window shows a progress indicator.
  Q_PROPERTY(bool bekliyor READ bekliyor NOTIFY degisti)
  // The latest result's failure text, empty after a success.
  Q_PROPERTY(QString hata READ hata NOTIFY degisti)
  // The QR image as a data address for the view.
  Q_PROPERTY(QString resim READ resim NOTIFY degisti)
  Q_PROPERTY(QString aciklama READ aciklama NOTIFY degisti)

 public:
  explicit TelefonQrDurumu(QObject* ebeveyn = nullptr);

  void zamanKullan(Zaman& zaman) { _zaman = &zaman; }

  bool bekliyor() const { return _bekliyor; }
  QString hata() const { return _hata; }
  QString resim() const { return _resim; }
  QString aciklama() const { return _aciklama; }

  // Where to scan the code and for how many whole minutes it is valid.
  static QString aciklamaMetni(std::chrono::seconds sure);

  // Asks the agent for a new identity; an older request still running is ignored from now on.
  Q_INVOKABLE void iste();

 signals:
  void degisti();

 private:
  QCoro::Task<> _iste(SonIstek::Bilet bilet);

  Zaman* _zaman = &Zaman::sistem();
  bool _bekliyor = true;
  QString _hata;
  QString _resim;
  QString _aciklama;
  SonIstek _istekler;
};
