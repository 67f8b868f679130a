#include "ayarlar_ekrani.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/hata.h"
#include "cekirdek/surum_bilgisi.h"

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
QVariantMap anahtar(const QString& ad, const QString& baslik, const QString& aciklama, bool acik) {
  return {{QStringLiteral("tur"), QVariant::fromValue(Tur::Anahtar)},
          {QStringLiteral("ad"), ad},
          {QStringLiteral("baslik"), baslik},
          {QStringLiteral("aciklama"), aciklama},
          {QStringLiteral("acik"), acik}};
}
QVariantMap ipucu(const QString& metin) {
  return {{QStringLiteral("tur"), QVariant::fromValue(Tur::Ipucu)},
          {QStringLiteral("metin"), metin}};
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

void AyarlarEkraniDurumu::componentComplete() {
  if (_basladi) return;
  _basladi = true;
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
  auto okuma = surumBilgisiOku();
  const auto b = co_await std::move(okuma);
  if (!ben || !b) co_return;
  _surum = b->surum + QStringLiteral(" (") + b->derleme + QStringLiteral(")");
  emit degisti();
}

void AyarlarEkraniDurumu::anahtarDegistir(const QString& ad, bool acik) {
  if (!_ayarlar || ad != QLatin1String("enter")) return;
  gorevBaslat(_ayarlar->enterIleGonderYaz(acik), lcKabuk, "Ayar kaydedilemedi");
}

QVariantList AyarlarEkraniDurumu::satirlar() const {
  const QString cihaz = _ayarlar ? _ayarlar->cihazId() : QString();
  return {
      baslik(QStringLiteral("Bu bilgisayar")),
      acilir(Acilan::Kurulum, QStringLiteral("kurulum"), QStringLiteral("Kurulum ve izinler"),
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
      ipucu(QStringLiteral("Sohbette Ctrl+artı yazıyı büyütür, Ctrl+eksi küçültür, Ctrl+0 eski "
                           "boyuna döndürür.")),
      baslik(QStringLiteral("Uygulama")),
      acilir(Acilan::Tanitim, QStringLiteral("tanitim"), QStringLiteral("Nasıl kullanılır"),
             QStringLiteral("Kısa tanıtımı yeniden açar.")),
      bilgi(QStringLiteral("surum"), QStringLiteral("Sürüm"), _surum),
      baslik(QStringLiteral("Cihaz")),
      bilgi(QStringLiteral("cihaz"), QStringLiteral("Cihaz numarası"), cihaz),
      ipucu(QStringLiteral("Bu numara kurulum başına bir kez üretilir ve değişmez; panelde cihazı "
                           "tanımak için kullanılır.")),
  };
}
