/*
 * Runs the desktop gate's checks as a coroutine and moves MasaustuGirisDurumu through its stages.
 * denetle takes a ticket from _istekler and starts _denetleGorevi, which runs _adimlar and turns a
 * thrown error into a sentence through girisHatasi. After each await, a ticket that is no longer
 * valid stops the steps without touching the stage. The stage becomes Kurulum when the agent is
 * not set up, Hazir when a certificate is stored, or Kimlik while the window is paired.
 */
#include "masaustu/masaustu_giris.h"

#include "cekirdek/gizli_depo_hatasi.h"
#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "eslestirme.h"

QCoro::Task<> pencereyiEslestir(Ayarlar* ayarlar, PencereBilgisi bilgi, Zaman& zaman) {
  // The settings object may be deleted during an await; the QPointer lets each later step notice
  // and stop.
  QPointer<Ayarlar> a(ayarlar);
  const YeniKimlik kimlik = co_await YerelAjan::yeniKimlik(zaman);
  const EslestirmeBilgisi b = EslestirmeBilgisi::qrdan(kimlik.icerik);
  if (!a) co_return;
  // Calls with by-value arguments are made outside co_await: GCC 12 destroys such argument
  // temporaries twice when they sit in the co_await expression.
  auto kayit = a->eslestirmeKaydet(b.anahtar, b.cihazId, b.ozelAnahtar, b.sertifika, b.sunucu);
  co_await std::move(kayit);
  if (!a) co_return;
  // An absent or blank device name gives "Bilgisayar penceresi".
  const QString ad = bilgi.cihazAdi.value_or(QString()).trimmed();
  auto adKaydi = a->cihazAdiYaz((ad.isEmpty() ? QStringLiteral("Bilgisayar") : ad) +
                                QStringLiteral(" penceresi"));
  co_await std::move(adKaydi);
}

namespace {

// Rethrows the exception being handled, so it may only be called from inside a catch handler; the
// known error types give their own sentence and the general ones get a prefix.
QString girisHatasi() {
  try {
    throw;
  } catch (const YerelAjanHatasi& h) {
    return h.mesaj;
  } catch (const EslestirmeHatasi& h) {
    return h.mesaj;
  } catch (const GizliDepoHatasi& h) {
    // The key store's own sentence says what to do; nothing was paired or re-paired.
    return h.mesaj;
  } catch (const NirvelHatasi& h) {
    return QStringLiteral("Bu pencere eşleştirilemedi: ") + h.mesaj;
  } catch (const std::exception& h) {
    return QStringLiteral("Bu pencere eşleştirilemedi: ") + QString::fromUtf8(h.what());
  }
}

}  // namespace

MasaustuGirisDurumu::MasaustuGirisDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

void MasaustuGirisDurumu::ayarlariKoy(Ayarlar* a) {
  // Setting the same object again neither reconnects nor signals.
  if (_ayarlar == a) return;
  // Drops the old object's subscription so its removal no longer reaches this gate.
  disconnect(_silmeAboneligi);
  _ayarlar = a;
  if (a)
    _silmeAboneligi =
        connect(a, &Ayarlar::eslestirmeSilindi, this, &MasaustuGirisDurumu::_eslestirmeSilindi);
  emit ayarlarDegisti();
}

void MasaustuGirisDurumu::_asamaYap(Asama a) {
  _asama = a;
  emit degisti();
}

void MasaustuGirisDurumu::_hataGoster(const QString& metin) {
  _hata = metin;
  _asamaYap(Asama::Hata);
}

void MasaustuGirisDurumu::_eslestirmeSilindi() {
  // The stage is set away from Hazir first, because denetle returns at once while the main screen
  // is shown.
  if (_asama != Asama::Hazir) return;
  _asama = Asama::Denetleniyor;
  denetle();
}

void MasaustuGirisDurumu::denetle() {
  // The main screen, once shown, stays until the pair is removed.
  if (_asama == Asama::Hazir) return;
  auto bilet = _istekler.yeni(this);
  _asamaYap(Asama::Denetleniyor);
  gorevBaslat(_denetleGorevi(bilet), lcMasaustu, "Masaüstü girişi denetlenemedi");
}

QCoro::Task<> MasaustuGirisDurumu::_denetleGorevi(SonIstek::Bilet bilet) {
  // yakala gives the error sentence, or nothing when the steps finished.
  auto adimlar = yakala(_adimlar(bilet), girisHatasi);
  const auto hata = co_await std::move(adimlar);
  if (!hata) co_return;
  qCWarning(lcMasaustu).noquote() << QStringLiteral("Masaüstü girişi başarısız: ") + *hata;
  // Even a stale failure is logged, but only a still-valid ticket changes the screen.
  if (bilet.gecerli()) _hataGoster(*hata);
}

QCoro::Task<> MasaustuGirisDurumu::_adimlar(SonIstek::Bilet bilet) {
  Zaman& zaman = *_zaman;
  const QPointer<Ayarlar> ayarlar = _ayarlar;
  // Thrown rather than shown, so it goes through girisHatasi like any other failure.
  if (!ayarlar) throw AyarlarHatasi(QStringLiteral("Ayarlar açık değil."));
  const auto bilgi = co_await YerelAjan::bilgi(zaman);
  if (!bilet.gecerli()) co_return;
  // No answer from the agent means an incomplete install; this is shown directly, not thrown.
  if (!bilgi) {
    _hataGoster(QStringLiteral("Nirvel Asistan bu bilgisayarda tam kurulu değil. ") +
                _indirmeSayfasi + QStringLiteral(" adresinden indirip yeniden kurun."));
    co_return;
  }
  if (!ayarlar) throw AyarlarHatasi(QStringLiteral("Ayarlar açık değil."));
  // The endpoint is kept in memory even when the preferences cannot be written (read-only
  // or full home): the gate goes on, the settings store has said so at start-up.
  try {
    auto ucKaydi = ayarlar->yerelUcYaz(bilgi->yerel);
    co_await std::move(ucKaydi);
  } catch (const AyarlarHatasi& h) {
    qCWarning(lcMasaustu).noquote() << h.mesaj;
  }
  if (!bilet.gecerli()) co_return;
  // The setup stage waits; the view calls denetle again when the wizard ends.
  if (!bilgi->kurulu) {
    _asamaYap(Asama::Kurulum);
    co_return;
  }
  if (!ayarlar) throw AyarlarHatasi(QStringLiteral("Ayarlar açık değil."));
  const auto cift = co_await ayarlar->sertifika();
  if (!bilet.gecerli()) co_return;
  if (cift) {
    _asamaYap(Asama::Hazir);
    co_return;
  }
  // Kimlik stays on screen while pairing runs; pairing errors propagate to _denetleGorevi.
  _asamaYap(Asama::Kimlik);
  auto eslestirme = pencereyiEslestir(ayarlar, *bilgi, zaman);
  co_await std::move(eslestirme);
  if (bilet.gecerli()) _asamaYap(Asama::Hazir);
}
