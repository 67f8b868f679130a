/*
 * Turns the global shortcut's presses and releases into taps on the chat's microphone button,
 * timed against kBasiliTutma, and watches the recorder's stage so that a finish asked for while it
 * was still getting ready happens once it listens. kur must run before any press counts; basildi,
 * birakildi and _asamaDegisti then share _buBasisBaslatti, _basisZamani and _dinleyinceBitir.
 */
#include "kabuk/dikte_kisayolu.h"

#include "masaustu/genel_kisayol.h"
#include "sohbet_ekrani.h"

using Asama = SohbetDiktesi::Asama;

DikteKisayolu::DikteKisayolu(QObject* ebeveyn) : SohbetEklentisi(ebeveyn) {}

void DikteKisayolu::componentComplete() {
  // Only when QML has already set the session, and then with the shared portal shortcut.
  if (_durum) kur(_durum, &GenelKisayol::ornek());
}

void DikteKisayolu::kur(SohbetEkraniDurumu* durum, GenelKisayol* kisayol) {
  // Old subscriptions go first, so calling kur again never doubles the handlers.
  _aboneliklerBitir();
  _durum = durum;
  if (!durum) return;
  _abonelikler << connect(durum->dikte(), &SohbetDiktesi::asamaDegisti, this,
                          &DikteKisayolu::_asamaDegisti);
  if (!kisayol) return;
  _abonelikler << connect(kisayol, &GenelKisayol::basildi, this, &DikteKisayolu::basildi);
  _abonelikler << connect(kisayol, &GenelKisayol::birakildi, this, &DikteKisayolu::birakildi);
}

void DikteKisayolu::basildi(quint64 zaman) {
  if (!_durum) return;
  pencereyiOneGetir(_pencere);
  SohbetDiktesi* d = _durum->dikte();
  // Cleared on every press, so a release after a press that did not start the recording does
  // nothing.
  _buBasisBaslatti = false;
  switch (d->asama()) {
    case Asama::Bos:
      _buBasisBaslatti = true;
      _basisZamani = zaman;
      _dinleyinceBitir = false;
      d->mikrofon();
      break;
    case Asama::Dinliyor:
      // The second tap.
      d->mikrofon();
      break;
    case Asama::Hazirlaniyor:
      // Finishing waits for _asamaDegisti, which taps once the stage reaches Dinliyor.
      _dinleyinceBitir = true;
      break;
    case Asama::Cevriliyor:
      break;
  }
}

void DikteKisayolu::birakildi(quint64 zaman) {
  if (!_durum || !std::exchange(_buBasisBaslatti, false)) return;
  // A tap leaves the recording running; a hold ends it now.
  if (zaman < _basisZamani || zaman - _basisZamani < quint64(kBasiliTutma.count())) return;
  SohbetDiktesi* d = _durum->dikte();
  if (d->asama() == Asama::Dinliyor)
    d->mikrofon();
  else if (d->asama() == Asama::Hazirlaniyor)
    _dinleyinceBitir = true;
}

void DikteKisayolu::_asamaDegisti() {
  if (!_durum) return;
  SohbetDiktesi* d = _durum->dikte();
  // A return to Bos drops a pending finish so that it cannot end the next recording.
  if (d->asama() == Asama::Bos) _dinleyinceBitir = false;
  if (d->asama() == Asama::Dinliyor && std::exchange(_dinleyinceBitir, false)) d->mikrofon();
}
