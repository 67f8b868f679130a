#include "ayarlar_ekrani.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/hata.h"
#include "cekirdek/surum_bilgisi.h"
#include "masaustu/oturum_baslangici.h"
#include "sohbet/arsiv.h"
#include "sohbet/sohbet_baglami.h"

AyarlarEkraniDurumu::AyarlarEkraniDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

void AyarlarEkraniDurumu::ayarlarKur(Ayarlar* ayarlar) {
  if (_ayarlar == ayarlar) return;
  _ayarlar = ayarlar;
  emit ayarlarDegisti();
}

void AyarlarEkraniDurumu::kisayolKur(GenelKisayol* kisayol) {
  if (_kisayol == kisayol) return;
  if (_kisayol) disconnect(_kisayol, nullptr, this, nullptr);
  _kisayol = kisayol;
  if (kisayol) connect(kisayol, &GenelKisayol::degisti, this, &AyarlarEkraniDurumu::kisayolDegisti);
  emit kisayolDegisti();
}

bool AyarlarEkraniDurumu::kisayolVar() const {
  return !_kisayol || _kisayol->durum() != GenelKisayol::Durum::Yok;
}

QString AyarlarEkraniDurumu::kisayol() const {
  if (!_kisayol || _kisayol->durum() == GenelKisayol::Durum::Denetleniyor)
    return QStringLiteral("…");
  return _kisayol->tetik().isEmpty() ? QStringLiteral("atanmadı") : _kisayol->tetik();
}

void AyarlarEkraniDurumu::componentComplete() {
  if (_basladi) return;
  _basladi = true;
  if (!_kisayol) kisayolKur(&GenelKisayol::ornek());
  gorevBaslat(_durumuOku(), lcKabuk, "Ayarlar okunamadı");
  gorevBaslat(_surumuOku(), lcKabuk, "Sürüm okunamadı");
}

QString AyarlarEkraniDurumu::baslikMetni(const QString& metin) {
  // QString's case mapping is Unicode's default one, independent of the locale.
  return metin.toUpper();
}

QCoro::Task<> AyarlarEkraniDurumu::_durumuOku() {
  QPointer<AyarlarEkraniDurumu> ben(this);
  QPointer<Ayarlar> ayarlar = _ayarlar;
  if (ayarlar) {
    try {
      auto sertifika = ayarlar->sertifika();
      co_await std::move(sertifika);
      if (!ben || !ayarlar) co_return;
      auto anahtar = ayarlar->anahtar();
      co_await std::move(anahtar);
    } catch (const NirvelHatasi& h) {
      // An unreadable store still answered; the hub shows nothing of these values anyway.
      qCWarning(lcKabuk).noquote().nospace() << "Kimlik okunamadı: " << h.mesaj;
    }
  }
  if (!ben) co_return;
  _yuklendi = true;
  emit yuklendiDegisti();
}

QCoro::Task<> AyarlarEkraniDurumu::_surumuOku() {
  QPointer<AyarlarEkraniDurumu> ben(this);
  auto okuma = SohbetBaglami::motordan(this).surumOku();
  const auto b = co_await std::move(okuma);
  if (!ben || !b) co_return;
  _surum = b->surum + QStringLiteral(" (") + b->derleme + QStringLiteral(")");
  emit surumDegisti();
}

bool AyarlarEkraniDurumu::oturumBaslangici() const { return OturumBaslangici::acik(); }

void AyarlarEkraniDurumu::oturumBaslangiciKur(bool acik) {
  _oturumBaslangiciHatasi.clear();
  try {
    OturumBaslangici::yaz(acik);
  } catch (const NirvelHatasi& h) {
    qCWarning(lcKabuk).noquote() << QStringLiteral("Oturum başlangıcı değiştirilemedi: ") + h.mesaj;
    _oturumBaslangiciHatasi = h.mesaj;
  }
  emit oturumBaslangiciDegisti();
}

QString AyarlarEkraniDurumu::gecmisiTemizle() {
  const QString yol =
      _gecmisYolu.isEmpty() ? SohbetBaglami::motordan(this).gecmisDosyasi() : _gecmisYolu;
  Arsiv arsiv(yol);
  if (arsiv.temizle(_ayarlar ? _ayarlar->oturumId() : QString()))
    return QStringLiteral("Eski konuşmalar silindi.");
  return QStringLiteral("Geçmiş temizlenemedi: ") + arsiv.hata();
}
