#pragma once

#include "kabuk/sohbet_eklentisi.h"

#include <QtQml/qqmlregistration.h>
#include <chrono>

class GenelKisayol;

// The global dictation shortcut in the chat: held longer than kBasiliTutma it records while held
// and finishes on release; a tap starts, the next tap finishes. Either way the window comes to
// the front with the voice strip, and the transcript lands in the input box.
class DikteKisayolu : public SohbetEklentisi {
  Q_OBJECT
  QML_ELEMENT

 public:
  static constexpr std::chrono::milliseconds kBasiliTutma{300};

  explicit DikteKisayolu(QObject* ebeveyn = nullptr);

  // From QML: the app's portal shortcut.
  void componentComplete() override;
  // Follows `kisayol`'s presses (none when null) for `durum`.
  void kur(SohbetEkraniDurumu* durum, GenelKisayol* kisayol);

  // The shortcut went down / up at `zaman` ms (the portal's clock).
  void basildi(quint64 zaman);
  void birakildi(quint64 zaman);

 private:
  void _asamaDegisti();

  // This press started the recording, at this time.
  bool _buBasisBaslatti = false;
  quint64 _basisZamani = 0;
  // Finish as soon as the recorder listens (released while it was still getting ready).
  bool _dinleyinceBitir = false;
};
