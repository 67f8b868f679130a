/*
 * Timers run on simulated time: each records its due time when started, and ilerlet fires the due
 * ones earliest first up to the target, pumping events after each so that handlers can start new
 * timers within the same advance.
 */
#include "sahte_zaman.h"

#include <QCoreApplication>

class SahteSayac : public Sayac {
 public:
  SahteSayac(SahteZaman* zaman, QObject* sahip) : Sayac(sahip), _zaman(zaman) {}
  void baslat(std::chrono::milliseconds sure) override {
    _bitis = _zaman->simdi() + sure;
    _calisiyor = true;
  }
  void durdur() override { _calisiyor = false; }
  bool calisiyor() const override { return _calisiyor; }

  SahteZaman* _zaman;
  std::chrono::milliseconds _bitis{0};
  bool _calisiyor = false;
};

Sayac* SahteZaman::sayacYap(QObject* sahip) {
  auto* s = new SahteSayac(this, sahip);
  _sayaclar.append(s);
  return s;
}

void SahteZaman::ilerlet(std::chrono::milliseconds sure) {
  const auto hedef = _simdi + sure;
  QCoreApplication::processEvents();
  for (;;) {
    SahteSayac* enErken = nullptr;
    for (const auto& s : _sayaclar)
      if (s && s->_calisiyor && s->_bitis <= hedef && (!enErken || s->_bitis < enErken->_bitis))
        enErken = s;
    if (!enErken) break;
    // Time never moves back; a timer whose due time has already passed fires at the current time.
    _simdi = std::max(_simdi, enErken->_bitis);
    enErken->_calisiyor = false;
    emit enErken->doldu();
    QCoreApplication::processEvents();
  }
  _simdi = hedef;
  _sayaclar.removeAll(nullptr);
  QCoreApplication::processEvents();
}

std::optional<std::chrono::milliseconds> SahteZaman::siradakiSure() const {
  std::optional<std::chrono::milliseconds> en;
  for (const auto& s : _sayaclar)
    if (s && s->_calisiyor && (!en || s->_bitis - _simdi < *en)) en = s->_bitis - _simdi;
  return en;
}

int SahteZaman::calisanSayacSayisi() const {
  int n = 0;
  for (const auto& s : _sayaclar)
    if (s && s->_calisiyor) ++n;
  return n;
}
