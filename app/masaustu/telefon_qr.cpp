/*
 * Fetches a fresh pairing identity from the local agent and turns it into view state. The PNG is
 * checked, then exposed as a base64 data address together with a text saying how many minutes it
 * is valid. Each iste takes a new ticket, so only the latest request's result is written and
 * signalled.
 */
#include "masaustu/telefon_qr.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"

#include <QImage>

namespace {

// A new identity whose QR image is a PNG.
QCoro::Task<YeniKimlik> pngKimlik(Zaman& zaman) {
  auto istek = YerelAjan::yeniKimlik(zaman);
  YeniKimlik kimlik = co_await std::move(istek);
  // Bytes Qt cannot decode as a PNG are rejected here, so the view never receives an unreadable
  // image.
  if (!QImage().loadFromData(kimlik.png, "PNG"))
    throw AjanYanitHatasi(QStringLiteral("Ajanın gönderdiği QR resmi PNG değil."));
  co_return std::move(kimlik);
}

QString kodHatasi() {
  try {
    throw;
  } catch (const YerelAjanHatasi& h) {
    return h.mesaj;
  } catch (const std::exception& h) {
    qCWarning(lcMasaustu).noquote()
        << QStringLiteral("Telefon kodu alınamadı: ") + QString::fromUtf8(h.what());
    return QStringLiteral("Kod alınamadı. Tekrar deneyin.");
  }
}

}  // namespace

TelefonQrDurumu::TelefonQrDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

QString TelefonQrDurumu::aciklamaMetni(std::chrono::seconds sure) {
  // duration_cast truncates: 299 s gives 4 minutes, and 59 s gives 0.
  const auto dakika = std::chrono::duration_cast<std::chrono::minutes>(sure).count();
  return QStringLiteral(
             "Telefondaki Nirvel Asistan'da Ayarlar → Bilgisayara bağlan → QR kodu okut. Kod ") +
         QString::number(dakika) + QStringLiteral(" dakika geçerli.");
}

void TelefonQrDurumu::iste() {
  gorevBaslat(_iste(_istekler.yeni(this)), lcMasaustu, "Telefon kodu alınamadı");
}

QCoro::Task<> TelefonQrDurumu::_iste(SonIstek::Bilet bilet) {
  auto istek = yakala(pngKimlik(*_zaman), kodHatasi);
  const auto sonuc = co_await std::move(istek);
  if (!bilet.gecerli()) co_return;
  // Written on success and failure alike: the progress indicator stops, and on an error the old
  // image and text are cleared.
  _bekliyor = false;
  _hata = sonuc.hata;
  if (sonuc.deger) {
    _resim =
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(sonuc.deger->png.toBase64());
    _aciklama = aciklamaMetni(sonuc.deger->sure);
  } else {
    _resim.clear();
    _aciklama.clear();
  }
  emit degisti();
}
