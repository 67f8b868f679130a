#include "masaustu/sihirbaz_ekrani.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/olay.h"
#include "masaustu/sihirbaz_kutuphanesi.h"

#include <QQmlEngine>

namespace {

QString sihirbazHatasi() {
  try {
    throw;
  } catch (const YerelAjanHatasi& h) {
    return h.mesaj;
  } catch (const AjanSurecHatasi& h) {
    return h.metin();
  } catch (const std::exception& h) {
    return QStringLiteral("Kurulum ekranı açılamadı: ") + QString::fromUtf8(h.what());
  }
}

}  // namespace

SihirbazEkraniDurumu::SihirbazEkraniDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

SihirbazEkraniDurumu::~SihirbazEkraniDurumu() = default;  // the session closes itself

void SihirbazEkraniDurumu::baslat() {
  if (_bitirildi) return;
  _hata.clear();
  _oturum.reset();
  emit degisti();

  gorevBaslat(_sihirbaziAc(_istekler.yeni(this)), lcMasaustu, "Kurulum sihirbazı başlatılamadı");

  // The web engine loads while the agent's process starts beside it; only for a screen that
  // shows the page.
  if (_gorunum.isEmpty() && qmlEngine(this)) {
    QString hata;
    _gorunum = SihirbazKutuphanesi::yukle(&hata);
    if (_gorunum.isEmpty()) {
      _istekler.yeni(this);  // a session that still arrives is closed
      _hata = hata;
      emit degisti();
    }
  }
}

QCoro::Task<> SihirbazEkraniDurumu::_sihirbaziAc(SonIstek::Bilet bilet) {
  auto istek = yakala(YerelAjan::sihirbaz(*_zaman), sihirbazHatasi);
  auto sonuc = co_await std::move(istek);
  const bool gecerli = bilet.gecerli() && !_bitirildi;
  if (!sonuc.deger || !*sonuc.deger) {
    qCWarning(lcMasaustu).noquote()
        << QStringLiteral("Kurulum sihirbazı başlatılamadı: ") + sonuc.hata;
    if (gecerli) {
      _hata = sonuc.hata;
      emit degisti();
    }
    co_return;
  }
  if (!gecerli) co_return;  // the screen went meanwhile: the session closes on destruction

  std::unique_ptr<SihirbazOturumu> oturum = std::move(*sonuc.deger);
  connect(oturum.get(), &SihirbazOturumu::bitti, this, &SihirbazEkraniDurumu::bitir);
  if (oturum->bittiMi()) sonraYay(this, [this] { bitir(); });
  _oturum = std::move(oturum);
  emit degisti();
}

void SihirbazEkraniDurumu::bitir() {
  if (_bitirildi) return;
  _bitirildi = true;
  if (_oturum) _oturum->kapat();
  // Later, so that a caller replacing this screen does not delete it inside its own call.
  sonraYay(this, [this] { emit bitti(); });
}
