#include "masaustu/masaustu_giris.h"

#include "cekirdek/gizli_depo_hatasi.h"
#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "eslestirme.h"

QCoro::Task<> pencereyiEslestir(Ayarlar* ayarlar, PencereBilgisi bilgi, Zaman& zaman) {
  QPointer<Ayarlar> a(ayarlar);
  const YeniKimlik kimlik = co_await YerelAjan::yeniKimlik(zaman);
  const EslestirmeBilgisi b = EslestirmeBilgisi::qrdan(kimlik.icerik);
  if (!a) co_return;
  // Calls with by-value arguments are made outside co_await: GCC 12 destroys such argument
  // temporaries twice when they sit in the co_await expression.
  auto kayit = a->eslestirmeKaydet(b.anahtar, b.cihazId, b.ozelAnahtar, b.sertifika, b.sunucu);
  co_await std::move(kayit);
  if (!a) co_return;
  const QString ad = bilgi.cihazAdi.value_or(QString()).trimmed();
  auto adKaydi = a->cihazAdiYaz((ad.isEmpty() ? QStringLiteral("Bilgisayar") : ad) +
                                QStringLiteral(" penceresi"));
  co_await std::move(adKaydi);
}

MasaustuGirisDurumu::MasaustuGirisDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

void MasaustuGirisDurumu::ayarlariKoy(Ayarlar* a) {
  if (_ayarlar == a) return;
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
  if (_asama != Asama::Hazir) return;
  _yenidenEslestirme = true;
  _asama = Asama::Denetleniyor;
  denetle();
}

void MasaustuGirisDurumu::denetle() {
  // The main screen, once shown, stays until the pair is removed.
  if (_asama == Asama::Hazir) return;
  const int nesil = ++_nesil;
  _asamaYap(Asama::Denetleniyor);

  auto gorev = [](QPointer<MasaustuGirisDurumu> ben, int nesil) -> QCoro::Task<> {
    auto gecerli = [&] { return ben && ben->_nesil == nesil; };
    Zaman& zaman = *ben->_zaman;
    const QPointer<Ayarlar> ayarlar = ben->_ayarlar;
    QString hata;
    try {
      if (!ayarlar) throw AyarlarHatasi(QStringLiteral("Ayarlar açık değil."));
      const auto bilgi = co_await YerelAjan::bilgi(zaman);
      if (!gecerli()) co_return;
      if (!bilgi) {
        ben->_hataGoster(QStringLiteral("Nirvel Asistan bu bilgisayarda tam kurulu değil. ") +
                         ben->_indirmeSayfasi +
                         QStringLiteral(" adresinden indirip yeniden kurun."));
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
      if (!gecerli()) co_return;
      if (!bilgi->kurulu) {
        ben->_asamaYap(Asama::Kurulum);
        co_return;
      }
      if (!ayarlar) throw AyarlarHatasi(QStringLiteral("Ayarlar açık değil."));
      const auto cift = co_await ayarlar->sertifika();
      if (!gecerli()) co_return;
      if (cift) {
        ben->_asamaYap(Asama::Hazir);
        co_return;
      }
      ben->_asamaYap(Asama::Kimlik);
      auto eslestirme = pencereyiEslestir(ayarlar, *bilgi, zaman);
      co_await std::move(eslestirme);
      if (!gecerli()) co_return;
      if (std::exchange(ben->_yenidenEslestirme, false) && ayarlar)
        ayarlar->yenidenEslestirildiIsaretle();
      ben->_asamaYap(Asama::Hazir);
      co_return;
    } catch (const YerelAjanHatasi& h) {
      hata = h.mesaj;
    } catch (const EslestirmeHatasi& h) {
      hata = h.mesaj;
    } catch (const GizliDepoHatasi& h) {
      // The key store's own sentence says what to do; nothing was paired or re-paired.
      hata = h.mesaj;
    } catch (const NirvelHatasi& h) {
      hata = QStringLiteral("Bu pencere eşleştirilemedi: ") + h.mesaj;
    } catch (const std::exception& h) {
      hata = QStringLiteral("Bu pencere eşleştirilemedi: ") + QString::fromUtf8(h.what());
    }
    qCWarning(lcMasaustu).noquote() << QStringLiteral("Masaüstü girişi başarısız: ") + hata;
    if (gecerli()) ben->_hataGoster(hata);
  };
  gorevBaslat(gorev(QPointer<MasaustuGirisDurumu>(this), nesil), lcMasaustu,
              "Masaüstü girişi denetlenemedi");
}
