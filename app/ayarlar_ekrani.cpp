#include "ayarlar_ekrani.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/hata.h"
#include "cekirdek/surum_bilgisi.h"
#include "masaustu/oturum_baslangici.h"
#include "sohbet/arsiv.h"
#include "sohbet/sohbet_baglami.h"

namespace {

using Tur = AyarlarEkraniDurumu::SatirTuru;

QVariantMap baslik(const QString& metin) {
  return {{QStringLiteral("tur"), QVariant::fromValue(Tur::Baslik)},
          {QStringLiteral("metin"), AyarlarEkraniDurumu::baslikMetni(metin)}};
}
QVariantMap acilir(AyarlarEkraniDurumu::Acilan acilan, const QString& ad, const QString& baslik,
                   const QString& aciklama) {
  return {{QStringLiteral("tur"), QVariant::fromValue(Tur::Acilir)},
          {QStringLiteral("ad"), ad},
          {QStringLiteral("acilan"), QVariant::fromValue(acilan)},
          {QStringLiteral("baslik"), baslik},
          {QStringLiteral("aciklama"), aciklama}};
}
QVariantMap bilgi(const QString& ad, const QString& etiket, const QString& deger) {
  return {{QStringLiteral("tur"), QVariant::fromValue(Tur::Bilgi)},
          {QStringLiteral("ad"), ad},
          {QStringLiteral("etiket"), etiket},
          {QStringLiteral("deger"), deger}};
}
// Light or dark: the desktop's choice ("Sistem", the default) or one of the two for good.
QVariantMap gorunum(const Ayarlar* ayarlar) {
  const auto secili = ayarlar ? ayarlar->gorunum() : Ayarlar::GorunumTercihi::Sistem;
  return {{QStringLiteral("tur"), QVariant::fromValue(Tur::Gorunum)},
          {QStringLiteral("ad"), QStringLiteral("gorunum")},
          {QStringLiteral("etiket"), QStringLiteral("Görünüm")},
          {QStringLiteral("secenekler"),
           QStringList{QStringLiteral("Sistem"), QStringLiteral("Açık"), QStringLiteral("Koyu")}},
          {QStringLiteral("secili"), static_cast<int>(secili)}};
}
QVariantMap ipucu(const QString& metin, const QString& ad = {}) {
  return {{QStringLiteral("tur"), QVariant::fromValue(Tur::Ipucu)},
          {QStringLiteral("ad"), ad},
          {QStringLiteral("metin"), metin}};
}
QVariantMap anahtar(const QString& ad, const QString& baslik, const QString& aciklama, bool acik) {
  return {{QStringLiteral("tur"), QVariant::fromValue(Tur::Anahtar)},
          {QStringLiteral("ad"), ad},
          {QStringLiteral("baslik"), baslik},
          {QStringLiteral("aciklama"), aciklama},
          {QStringLiteral("acik"), acik}};
}

// The global dictation shortcut: the trigger the portal reports, or how to bind one by hand.
QVariantMap kisayolSatiri(const GenelKisayol* k) {
  if (k && k->durum() == GenelKisayol::Durum::Yok)
    return ipucu(QStringLiteral(
                     "Bu masaüstü genel kısayol sunmuyor: masaüstünün klavye ayarlarında bir tuşa "
                     "“nirvel-asistan --dikte” komutunu atayın."),
                 QStringLiteral("dikteKisayolu"));
  const QString tetik = !k || k->durum() == GenelKisayol::Durum::Denetleniyor
                            ? QStringLiteral("…")
                            : (k->tetik().isEmpty() ? QStringLiteral("atanmadı") : k->tetik());
  return bilgi(QStringLiteral("dikteKisayolu"), QStringLiteral("Dikte kısayolu"), tetik);
}

}  // namespace

AyarlarEkraniDurumu::AyarlarEkraniDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

void AyarlarEkraniDurumu::ayarlarKur(Ayarlar* ayarlar) {
  if (_ayarlar == ayarlar) return;
  disconnect(_ayarAboneligi);
  _ayarlar = ayarlar;
  // A write to the store (a pairing, for one) is a reason to build the list again.
  if (ayarlar)
    _ayarAboneligi = connect(ayarlar, &Ayarlar::degisti, this, &AyarlarEkraniDurumu::degisti);
  emit degisti();
}

void AyarlarEkraniDurumu::kisayolKur(GenelKisayol* kisayol) {
  if (_kisayol == kisayol) return;
  if (_kisayol) disconnect(_kisayol, nullptr, this, nullptr);
  _kisayol = kisayol;
  if (kisayol) connect(kisayol, &GenelKisayol::degisti, this, &AyarlarEkraniDurumu::degisti);
  emit degisti();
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
  emit degisti();
}

QCoro::Task<> AyarlarEkraniDurumu::_surumuOku() {
  QPointer<AyarlarEkraniDurumu> ben(this);
  auto okuma = SohbetBaglami::motordan(this).surumOku();
  const auto b = co_await std::move(okuma);
  if (!ben || !b) co_return;
  _surum = b->surum + QStringLiteral(" (") + b->derleme + QStringLiteral(")");
  emit degisti();
}

void AyarlarEkraniDurumu::anahtarDegistir(const QString& ad, bool acik) {
  _anahtarHatasiAdi.clear();
  _anahtarHatasi.clear();
  if (ad == QLatin1String("arkaPlan") && _ayarlar) {
    // The store's write emits degisti, which rebuilds the list.
    gorevBaslat(_ayarlar->arkaPlandaCalisYaz(acik), lcKabuk, "Ayar kaydedilemedi");
    return;
  }
  if (ad == QLatin1String("enter") && _ayarlar) {
    gorevBaslat(_ayarlar->enterIleGonderYaz(acik), lcKabuk, "Ayar kaydedilemedi");
    return;
  }
  if (ad == QLatin1String("bildirimler") && _ayarlar) {
    gorevBaslat(_ayarlar->bildirimlerYaz(acik), lcKabuk, "Bildirim ayarı yazılamadı");
    return;
  }
  if (ad == QLatin1String("oturumBaslangici")) {
    try {
      OturumBaslangici::yaz(acik);
    } catch (const NirvelHatasi& h) {
      qCWarning(lcKabuk).noquote()
          << QStringLiteral("Oturum başlangıcı değiştirilemedi: ") + h.mesaj;
      _anahtarHatasiAdi = ad;
      _anahtarHatasi = h.mesaj;
    }
  }
  emit degisti();
}

QVariantList AyarlarEkraniDurumu::satirlar() const {
  const QString cihaz = _ayarlar ? _ayarlar->cihazId() : QString();
  // A switch that could not be changed has its reason under it.
  const auto hatasi = [this](const QString& ad) {
    return _anahtarHatasiAdi == ad ? QVariantList{ipucu(_anahtarHatasi)} : QVariantList{};
  };
  return QVariantList{
             baslik(QStringLiteral("Bu bilgisayar")),
             acilir(Acilan::Kurulum, QStringLiteral("kurulum"),
                    QStringLiteral("Kurulum ve izinler"),
                    QStringLiteral("Hesap, bilgisayarın izinleri ve kurulum adımları.")),
             acilir(Acilan::Telefon, QStringLiteral("telefon"), QStringLiteral("Telefonu bağla"),
                    QStringLiteral("Telefondaki Nirvel Asistan'a okutulacak QR kodu.")),
             baslik(QStringLiteral("Ses")),
             acilir(Acilan::Ses, QStringLiteral("ses"), QStringLiteral("Konuşarak yazma"),
                    QStringLiteral("İndirilecek modeller, model seçimi ve yazım düzeltmesi.")),
             baslik(QStringLiteral("Sohbet")),
             anahtar(QStringLiteral("enter"), QStringLiteral("Enter ile gönder"),
                     QStringLiteral("Açıkken Enter gönderir, Shift+Enter yeni satır açar."),
                     _ayarlar && _ayarlar->enterIleGonder()),
             bilgi(QStringLiteral("yaziBoyutu"), QStringLiteral("Yazı boyutu"),
                   QStringLiteral("%") + QString::number(_ayarlar ? _ayarlar->yaziOlcegi() : 100)),
             ipucu(QStringLiteral("Sohbette Ctrl+artı yazıyı büyütür, Ctrl+eksi küçültür, Ctrl+0 "
                                  "eski boyuna döndürür.")),
             baslik(QStringLiteral("Uygulama")),
             gorunum(_ayarlar),
             acilir(Acilan::Tanitim, QStringLiteral("tanitim"), QStringLiteral("Nasıl kullanılır"),
                    QStringLiteral("Kısa tanıtımı yeniden açar.")),
             anahtar(QStringLiteral("arkaPlan"), QStringLiteral("Kapatınca arka planda çalışsın"),
                     QStringLiteral("Pencere kapanınca uygulama ve bağlantı simge durum "
                                    "çubuğunda açık kalır."),
                     _ayarlar && _ayarlar->arkaPlandaCalis()),
         } +
         hatasi(QStringLiteral("arkaPlan")) +
         QVariantList{
             anahtar(QStringLiteral("oturumBaslangici"), QStringLiteral("Oturum açılınca başlasın"),
                     QStringLiteral("Bilgisayara giriş yapınca pencere açılmadan, simge durum "
                                    "çubuğunda başlar."),
                     OturumBaslangici::acik()),
         } +
         hatasi(QStringLiteral("oturumBaslangici")) +
         QVariantList{
             anahtar(QStringLiteral("bildirimler"), QStringLiteral("Bildirimler"),
                     QStringLiteral("Pencere arkadayken cevap, onay, izin ve bağlantı haberi."),
                     !_ayarlar || _ayarlar->bildirimler()),
             acilir(Acilan::GecmisiTemizle, QStringLiteral("gecmis"),
                    QStringLiteral("Geçmişi temizle"),
                    QStringLiteral("Saklanan bütün eski konuşmaları siler; açık konuşma kalır.")),
             bilgi(QStringLiteral("surum"), QStringLiteral("Sürüm"), _surum),
             kisayolSatiri(_kisayol),
             baslik(QStringLiteral("Cihaz")),
             bilgi(QStringLiteral("cihaz"), QStringLiteral("Cihaz numarası"), cihaz),
             ipucu(QStringLiteral("Bu numara kurulum başına bir kez üretilir ve değişmez; panelde "
                                  "cihazı tanımak için kullanılır.")),
         };
}

void AyarlarEkraniDurumu::gorunumSec(int secilen) {
  if (!_ayarlar || secilen < 0 || secilen > static_cast<int>(Ayarlar::GorunumTercihi::Koyu)) return;
  gorevBaslat(_ayarlar->gorunumYaz(static_cast<Ayarlar::GorunumTercihi>(secilen)), lcKabuk,
              "Görünüm kaydedilemedi");
}

QString AyarlarEkraniDurumu::gecmisiTemizle() {
  const QString yol =
      _gecmisYolu.isEmpty() ? SohbetBaglami::motordan(this).gecmisDosyasi() : _gecmisYolu;
  Arsiv arsiv(yol);
  if (arsiv.temizle(_ayarlar ? _ayarlar->oturumId() : QString()))
    return QStringLiteral("Eski konuşmalar silindi.");
  return QStringLiteral("Geçmiş temizlenemedi: ") + arsiv.hata();
}
