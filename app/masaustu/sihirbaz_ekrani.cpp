#include "masaustu/sihirbaz_ekrani.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/olay.h"
#include "masaustu/sihirbaz_kutuphanesi.h"

#include <QPointer>
#include <QQmlEngine>

SihirbazEkraniDurumu::SihirbazEkraniDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

SihirbazEkraniDurumu::~SihirbazEkraniDurumu() = default;  // the session closes itself

void SihirbazEkraniDurumu::_baslat() {
  if (_bitirildi) return;
  _hata.clear();
  _oturum.reset();
  emit degisti();

  const int nesil = ++_nesil;
  auto gorev = [](QPointer<SihirbazEkraniDurumu> ben, int nesil, Zaman* zaman) -> QCoro::Task<> {
    std::unique_ptr<SihirbazOturumu> oturum;
    QString hata;
    try {
      oturum = co_await YerelAjan::sihirbaz(*zaman);
    } catch (const YerelAjanHatasi& h) {
      hata = h.mesaj;
    } catch (const AjanSurecHatasi& h) {
      hata = h.metin();
    } catch (const std::exception& h) {
      hata = QStringLiteral("Kurulum ekranı açılamadı: ") + QString::fromUtf8(h.what());
    }
    const bool gecerli = ben && !ben->_bitirildi && ben->_nesil == nesil;
    if (!oturum) {
      qCWarning(lcMasaustu).noquote() << QStringLiteral("Kurulum sihirbazı başlatılamadı: ") + hata;
      if (gecerli) {
        ben->_hata = hata;
        emit ben->degisti();
      }
      co_return;
    }
    if (!gecerli) co_return;  // the screen went meanwhile: the session closes on destruction

    QObject::connect(oturum.get(), &SihirbazOturumu::bitti, ben, &SihirbazEkraniDurumu::_bitir);
    if (oturum->bittiMi()) sonraYay(ben, [ben] { ben->_bitir(); });
    ben->_oturum = std::move(oturum);
    emit ben->degisti();
  };
  gorevBaslat(gorev(QPointer<SihirbazEkraniDurumu>(this), nesil, _zaman), lcMasaustu,
              "Kurulum sihirbazı başlatılamadı");

  // The web engine loads while the agent's process starts beside it; only for a screen that
  // shows the page.
  if (_gorunum.isEmpty() && qmlEngine(this)) {
    QString hata;
    _gorunum = SihirbazKutuphanesi::yukle(&hata);
    if (_gorunum.isEmpty()) {
      ++_nesil;  // a session that still arrives is closed
      _hata = hata;
      emit degisti();
    }
  }
}

void SihirbazEkraniDurumu::_bitir() {
  if (_bitirildi) return;
  _bitirildi = true;
  if (_oturum) _oturum->kapat();
  // Later, so that a caller replacing this screen does not delete it inside its own call.
  sonraYay(this, [this] { emit bitti(); });
}
