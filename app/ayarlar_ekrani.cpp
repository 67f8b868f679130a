/*
 * Backs the QML settings page beside Ayarlar: it turns the dictation shortcut's and the tray's
 * states into row texts, tracks the login-start entry, and sends text-size and history-clearing
 * requests onward. When QML finishes creating the object, `componentComplete` fills in the
 * program-wide shortcut and tray if none were set, and starts two background reads: the stored
 * identity, which ends by setting `yuklendi`, and the version text. Shortcut and tray objects are
 * held through QPointer and connected so that their changes re-notify the page.
 */
#include "ayarlar_ekrani.h"

#include <algorithm>

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"
#include "cekirdek/hata.h"
#include "cekirdek/surum_bilgisi.h"
#include "masaustu/oturum_baslangici.h"
#include "sohbet/sohbet_baglami.h"

const QString AyarlarEkraniDurumu::kTepsiYok = QStringLiteral(
    "Bu masaüstünde sistem tepsisi yok, bu yüzden ayar şu an işlemez: pencere kapanınca uygulama "
    "da kapanır.");

AyarlarEkraniDurumu::AyarlarEkraniDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

void AyarlarEkraniDurumu::ayarlarKur(Ayarlar* ayarlar) {
  // Assigning the same pointer again emits nothing.
  if (_ayarlar == ayarlar) return;
  _ayarlar = ayarlar;
  emit ayarlarDegisti();
}

void AyarlarEkraniDurumu::kisayolKur(GenelKisayol* kisayol) {
  if (_kisayol == kisayol) return;
  // The old shortcut object is disconnected first, so its changes no longer notify this page.
  if (_kisayol) disconnect(_kisayol, nullptr, this, nullptr);
  _kisayol = kisayol;
  // A single forwarded signal refreshes all three shortcut properties, because they share
  // `kisayolDegisti`.
  if (kisayol) connect(kisayol, &GenelKisayol::degisti, this, &AyarlarEkraniDurumu::kisayolDegisti);
  emit kisayolDegisti();
}

bool AyarlarEkraniDurumu::kisayolVar() const {
  // True exactly when there is no hint: when no shortcut object is set, or when its state is
  // neither Yok nor Yanitsiz.
  return kisayolIpucu().isEmpty();
}

QString AyarlarEkraniDurumu::kisayolIpucu() const {
  if (_kisayol && _kisayol->durum() == GenelKisayol::Durum::Yok)
    return QStringLiteral(
        "Bu masaüstü genel kısayol sunmuyor: masaüstünün klavye ayarlarında bir tuşa "
        "“nirvel-asistan --dikte” komutunu atayın.");
  if (_kisayol && _kisayol->durum() == GenelKisayol::Durum::Yanitsiz)
    return QStringLiteral(
        "Dikte kısayolu kurulamadı: masaüstü portalı yanıt vermedi, biraz sonra yeniden "
        "denenecek. Beklemeden kullanmak için masaüstünün klavye ayarlarında bir tuşa "
        "“nirvel-asistan --dikte” komutunu atayın.");
  return {};
}

QString AyarlarEkraniDurumu::kisayol() const {
  // Also shows "…" before any shortcut object is set, which is the state until `componentComplete`
  // runs.
  if (!_kisayol || _kisayol->durum() == GenelKisayol::Durum::Denetleniyor)
    return QStringLiteral("…");
  return _kisayol->tetik().isEmpty() ? QStringLiteral("atanmadı") : _kisayol->tetik();
}

void AyarlarEkraniDurumu::tepsiKur(TepsiIzleyici* tepsi) {
  if (_tepsi == tepsi) return;
  if (_tepsi) disconnect(_tepsi, nullptr, this, nullptr);
  _tepsi = tepsi;
  if (tepsi) connect(tepsi, &TepsiIzleyici::degisti, this, &AyarlarEkraniDurumu::tepsiDegisti);
  emit tepsiDegisti();
}

QString AyarlarEkraniDurumu::arkaPlanAciklamasi() const {
  if (_tepsi && !_tepsi->var()) return kTepsiYok;
  return QStringLiteral("Pencere kapanınca uygulama ve bağlantı sistem tepsisinde açık kalır.");
}

void AyarlarEkraniDurumu::componentComplete() {
  // Guards against a second call, so the tasks start only once.
  if (_basladi) return;
  _basladi = true;
  // Runs after QML has assigned its properties, so defaults are used only where the page gave
  // none.
  if (!_kisayol) kisayolKur(&GenelKisayol::ornek());
  if (!_tepsi) tepsiKur(&TepsiIzleyici::ornek());
  gorevBaslat(_durumuOku(), lcKabuk, "Ayarlar okunamadı");
  gorevBaslat(_surumuOku(), lcKabuk, "Sürüm okunamadı");
}

QCoro::Task<> AyarlarEkraniDurumu::_durumuOku() {
  // Both objects may be destroyed while a read is awaited, and the QPointers let each step notice
  // that.
  QPointer<AyarlarEkraniDurumu> ben(this);
  QPointer<Ayarlar> ayarlar = _ayarlar;
  if (ayarlar) {
    try {
      auto sertifika = ayarlar->sertifika();
      co_await std::move(sertifika);
      if (!ben || !ayarlar) co_return;
      auto anahtar = ayarlar->anahtar();
      // The values are awaited only to confirm that the store answers; they are discarded.
      co_await std::move(anahtar);
    } catch (const NirvelHatasi& h) {
      // An unreadable store still answered; the hub shows nothing of these values anyway.
      qCWarning(lcKabuk).noquote().nospace() << "Kimlik okunamadı: " << h.mesaj;
    }
  }
  // `yuklendi` is set even when a read failed, so the list still appears.
  if (!ben) co_return;
  _yuklendi = true;
  emit yuklendiDegisti();
}

QCoro::Task<> AyarlarEkraniDurumu::_surumuOku() {
  QPointer<AyarlarEkraniDurumu> ben(this);
  auto okuma = SohbetBaglami::motordan(this).surumOku();
  const auto b = co_await std::move(okuma);
  // If no version information arrives, `_surum` keeps "…".
  if (!ben || !b) co_return;
  _surum = b->surum + QStringLiteral(" (") + b->derleme + QStringLiteral(")");
  emit surumDegisti();
}

bool AyarlarEkraniDurumu::oturumBaslangici() const { return OturumBaslangici::acik(); }

void AyarlarEkraniDurumu::oturumBaslangiciKur(bool acik) {
  // Clearing first lets a successful change remove an earlier error line. The signal follows in
  // both cases, since both properties share it.
  _oturumBaslangiciHatasi.clear();
  try {
    OturumBaslangici::yaz(acik);
  } catch (const NirvelHatasi& h) {
    qCWarning(lcKabuk).noquote() << QStringLiteral("Oturum başlangıcı değiştirilemedi: ") + h.mesaj;
    _oturumBaslangiciHatasi = h.mesaj;
  }
  emit oturumBaslangiciDegisti();
}

void AyarlarEkraniDurumu::yaziBoyutunuDegistir(int fark) {
  if (!_ayarlar) return;
  // For example, 190 + 20 clamps to 200. At 200, +20 also gives 200, which equals the current
  // value, so nothing is written.
  const int yuzde =
      std::clamp(_ayarlar->yaziOlcegi() + fark, int(Ayarlar::kEnAzOlcek), int(Ayarlar::kEnCokOlcek));
  if (yuzde == _ayarlar->yaziOlcegi()) return;
  gorevBaslat(_ayarlar->yaziOlcegiYaz(yuzde), lcKabuk, "Yazı boyutu kaydedilemedi");
}

void AyarlarEkraniDurumu::gecmisiTemizle() {
  const QString yol =
      _gecmisYolu.isEmpty() ? SohbetBaglami::motordan(this).gecmisDosyasi() : _gecmisYolu;
  // Passes the current session id (empty without a store) along with the path.
  _temizlik.baslat(yol, _ayarlar ? _ayarlar->oturumId() : QString());
}
