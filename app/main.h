#pragma once

#include "ayarlar.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <memory>

class MasaustuKabugu;
class QQuickView;

// The root view's state: the settings store and the main-screen choice.
class NirvelAsistanUygulamasi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Kök görünüm başlangıçta kurulur")
  Q_PROPERTY(Ayarlar* ayarlar READ ayarlar CONSTANT)
  Q_PROPERTY(bool tanitim READ tanitim NOTIFY degisti)
  Q_PROPERTY(QString indirmeSayfasi READ indirmeSayfasi CONSTANT)

 public:
  explicit NirvelAsistanUygulamasi(Ayarlar* ayarlar, QObject* ebeveyn = nullptr);

  Ayarlar* ayarlar() const { return _ayarlar; }
  // True while the intro is to be shown; computed once from the settings, cached for the run.
  bool tanitim();
  QString indirmeSayfasi() const;

  // The intro's completion: store the flag, then switch to the chat screen.
  Q_INVOKABLE void tanitimBitti();

 signals:
  void degisti();

 private:
  Ayarlar* _ayarlar;
  std::optional<bool> _tanitim;
};

// The app library's entry point: opens the settings store, sets the client version and installs
// the root view in `pencere`. `ayarlarYukle` lets tests supply their own stores. The desktop
// shell, when there is one, gets the settings store once it is open.
QCoro::Task<> uygulamaMain(QQuickView* pencere, MasaustuKabugu* masaustu = nullptr);

// The text caret stands still in every field: a blinking one redraws the whole window twice a
// second while the user only reads. uygulamaMain calls it before any view exists.
void yaziImleciniDurdur();

// Set before uygulamaMain runs when the settings store should not be the platform's one.
void uygulamaGizliDeposunuAyarla(std::shared_ptr<GizliDepo> depo);
