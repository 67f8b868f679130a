/*
 * Turns the server link's state into the chat header's status. It subscribes to the link's status
 * text and to its disconnect, computer-change and connect signals, re-emitting degisti, and
 * derives a four-way Durum from whether a welcome arrived, the identity was refused and the
 * computer is connected. baglan and yenidenEslestir run as detached tasks that read the settings
 * asynchronously, then start the link or delete the stored pairing, writing any failure into the
 * status text.
 */
#include "sohbet/sohbet_baglantisi.h"

#include "ayarlar.h"
#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/hata.h"
#include "sunucu.h"

const QString SohbetBaglantisi::kBilgisayarYok = QStringLiteral(
    "Bu bilgisayara ulaşılamıyor: üzerindeki Nirvel Asistan sunucuya bağlı değil.");

SohbetBaglantisi::~SohbetBaglantisi() {
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
}

void SohbetBaglantisi::kur(Sunucu* sunucu, Ayarlar* ayarlar) {
  // The previous link's subscriptions go first, so a second kur, or one with null at shutdown,
  // leaves no old signal writing here.
  for (const auto& a : std::as_const(_abonelikler)) disconnect(a);
  _abonelikler.clear();
  _sunucu = sunucu;
  _ayarlar = ayarlar;
  if (!sunucu) return;
  _abonelikler << connect(sunucu, &Sunucu::durum, this, &SohbetBaglantisi::_durumYaz);
  for (auto sinyal : {&Sunucu::koptu, &Sunucu::pcDegisti, &Sunucu::baglandi})
    _abonelikler << connect(sunucu, sinyal, this, &SohbetBaglantisi::degisti);
}

void SohbetBaglantisi::_durumYaz(const QString& metin) {
  _durumMetni = metin;
  emit degisti();
}

bool SohbetBaglantisi::karsilandi() const { return _sunucu && _sunucu->karsilama().has_value(); }

bool SohbetBaglantisi::pcBagli() const { return karsilandi() && _sunucu->pcBagli(); }

SohbetBaglantisi::Durum SohbetBaglantisi::durum() const {
  // Without a welcome, a refused identity outranks plain disconnection, and the computer's state
  // is not consulted at all.
  if (!karsilandi()) return kimlikReddedildi() ? Durum::Reddedildi : Durum::BagliDegil;
  return _sunucu->pcBagli() ? Durum::Bagli : Durum::BilgisayarYok;
}

QString SohbetBaglantisi::baslikSatiri() const {
  switch (durum()) {
    case Durum::Bagli:
      return QStringLiteral("Bağlı");
    case Durum::BilgisayarYok:
      return QStringLiteral("Sunucuya bağlı");
    default:
      return QStringLiteral("Bağlı değil");
  }
}

QString SohbetBaglantisi::altSatir() const {
  switch (durum()) {
    case Durum::Bagli:
      return QStringLiteral("Bilgisayar: ") +
             _sunucu->pcGorunenAdi().value_or(QStringLiteral("bağlı"));
    case Durum::BilgisayarYok:
      return kBilgisayarYok;
    default:
      // Before a welcome, this shows the last status text the link or a task wrote.
      return _durumMetni;
  }
}

bool SohbetBaglantisi::kimlikReddedildi() const { return _sunucu && _sunucu->kimlikReddedildi(); }

void SohbetBaglantisi::yenidenEslestir() {
  if (!_ayarlar || !kimlikReddedildi()) return;
  gorevBaslat(_yenidenEslestirGorevi(), lcSohbet, "Eşleştirme silinemedi");
}

// A pair the key store did not delete stays, and so does the refusal: the header says why
// (a locked keyring: unlock it in the window that opens), and "Yeniden eşleştir" tries again.
QCoro::Task<> SohbetBaglantisi::_yenidenEslestirGorevi() {
  QPointer<SohbetBaglantisi> ben(this);
  QPointer<Ayarlar> ayarlar = _ayarlar;
  try {
    auto silme = ayarlar->eslestirmeyiSil();
    co_await std::move(silme);
  } catch (const NirvelHatasi& h) {
    qCWarning(lcSohbet).noquote() << QStringLiteral("Eşleştirme silinemedi: ") + h.mesaj;
    // The failure reaches the header only if this object survived the await; otherwise it is only
    // logged.
    if (ben) ben->_durumYaz(QStringLiteral("Eşleştirme silinemedi: ") + h.mesaj);
  }
}

void SohbetBaglantisi::baglan() { gorevBaslat(_baglanGorevi(), lcSohbet, "Bağlantı kurulamadı"); }

QCoro::Task<> SohbetBaglantisi::_baglanGorevi() {
  QPointer<SohbetBaglantisi> ben(this);
  QPointer<Ayarlar> ayarlar = _ayarlar;
  QPointer<Sunucu> sunucu = _sunucu;
  if (!ayarlar || !sunucu) co_return;
  // With no address set, the status tells the user to open Settings and the link is not started.
  if (!ayarlar->kuruldu()) {
    _durumYaz(QStringLiteral("Sunucu adresi girilmedi — Ayarlar'ı açın."));
    co_return;
  }
  try {
    const QString adres = ayarlar->sunucuAdresi();
    auto anahtarOku = ayarlar->anahtar();
    const QString anahtar = co_await std::move(anahtarOku);
    // Each await may outlive this object, the settings or the link, so all three are checked again
    // before going on.
    if (!ben || !ayarlar || !sunucu) co_return;
    const QString cihazAdi = ayarlar->cihazAdi();
    const QString cihazId = ayarlar->cihazId();
    auto sertifikaOku = ayarlar->sertifika();
    const auto sertifika = co_await std::move(sertifikaOku);
    if (!ben || !ayarlar || !sunucu) co_return;
    sunucu->basla(adres, anahtar, cihazAdi, cihazId, sertifika, ayarlar->yerelUc());
  } catch (const NirvelHatasi& h) {
    qCWarning(lcSohbet).noquote() << QStringLiteral("Bağlantı bilgileri okunamadı: ") + h.mesaj;
    // Only the log line is written once this object has gone.
    if (!ben) co_return;
    _durumYaz(QStringLiteral("Bağlantı bilgileri okunamadı: ") + h.mesaj);
  }
}
