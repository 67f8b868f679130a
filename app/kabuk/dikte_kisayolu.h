#pragma once

#include "sohbet_ekrani.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QWindow>
#include <chrono>

class GenelKisayol;

// The global dictation shortcut in the chat: held longer than kBasiliTutma it records while held
// and finishes on release; a tap starts, the next tap finishes. Either way the window comes to
// the front with the voice strip, and the transcript lands in the input box.
class DikteKisayolu : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(SohbetEkraniDurumu* durum READ durum WRITE durumKur NOTIFY degisti)
  Q_PROPERTY(QWindow* pencere READ pencere WRITE pencereKur NOTIFY degisti)

 public:
  static constexpr std::chrono::milliseconds kBasiliTutma{300};

  explicit DikteKisayolu(QObject* ebeveyn = nullptr);

  void classBegin() override {}
  // From QML: the app's portal shortcut.
  void componentComplete() override;
  // Follows `kisayol`'s presses (none when null) for `durum`.
  void kur(SohbetEkraniDurumu* durum, GenelKisayol* kisayol);

  SohbetEkraniDurumu* durum() const { return _durum; }
  void durumKur(SohbetEkraniDurumu* durum);
  QWindow* pencere() const { return _pencere; }
  void pencereKur(QWindow* pencere);

  // The shortcut went down / up at `zaman` ms (the portal's clock).
  void basildi(quint64 zaman);
  void birakildi(quint64 zaman);

 signals:
  void degisti();

 private:
  void _asamaDegisti();

  QPointer<SohbetEkraniDurumu> _durum;
  QPointer<QWindow> _pencere;
  QList<QMetaObject::Connection> _abonelikler;
  // This press started the recording, at this time.
  bool _buBasisBaslatti = false;
  quint64 _basisZamani = 0;
  // Finish as soon as the recorder listens (released while it was still getting ready).
  bool _dinleyinceBitir = false;
};
