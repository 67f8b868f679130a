#pragma once

#include "cekirdek/son_istek.h"
#include "masaustu/yerel_ajan.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

// State of the setup wizard screen: starts the agent's wizard, hands its address to the web
// view and reports once when the wizard has ended or was closed. Lives as long as the screen.
class SihirbazEkraniDurumu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString hata READ hata NOTIFY degisti)
  // Empty until the page can be shown; the web view exists only while it is set.
  Q_PROPERTY(QUrl adres READ adres NOTIFY degisti)
  // The web view's QML file, once its library (and the web engine) has been loaded.
  Q_PROPERTY(QUrl gorunum READ gorunum NOTIFY degisti)

 public:
  explicit SihirbazEkraniDurumu(QObject* ebeveyn = nullptr);
  ~SihirbazEkraniDurumu() override;

  void zamanKullan(Zaman& zaman) { _zaman = &zaman; }

  QString hata() const { return _hata; }
  QUrl adres() const { return _oturum ? _oturum->adres() : QUrl(); }
  QUrl gorunum() const { return _gorunum; }

  // Starts (or restarts) the agent's wizard.
  Q_INVOKABLE void baslat();
  // Ends the wizard: closes it and reports `bitti`, at most once.
  Q_INVOKABLE void bitir();
  // The same actions by the names they are known by.
  void _baslat() { baslat(); }
  void _bitir() { bitir(); }

 signals:
  void degisti();
  // The caller's continuation; delivered later, once, only while the screen exists.
  void bitti();

 private:
  QCoro::Task<> _sihirbaziAc(SonIstek::Bilet bilet);

  Zaman* _zaman = &Zaman::sistem();
  std::unique_ptr<SihirbazOturumu> _oturum;
  QString _hata;
  QUrl _gorunum;
  bool _bitirildi = false;
  SonIstek _istekler;
};
