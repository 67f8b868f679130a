#include "masaustu/telefon_qr.h"

#include "cekirdek/gorev.h"
#include "cekirdek/gunluk.h"

#include <QImage>
#include <QPointer>

TelefonQrDurumu::TelefonQrDurumu(QObject* ebeveyn) : QObject(ebeveyn) {}

QString TelefonQrDurumu::aciklamaMetni(std::chrono::seconds sure) {
  const auto dakika = std::chrono::duration_cast<std::chrono::minutes>(sure).count();
  return QStringLiteral(
             "Telefondaki Nirvel Asistan'da Ayarlar → Bilgisayara bağlan → QR kodu okut. Kod ") +
         QString::number(dakika) + QStringLiteral(" dakika geçerli.");
}

void TelefonQrDurumu::iste() {
  const int nesil = ++_nesil;
  auto gorev = [](QPointer<TelefonQrDurumu> ben, int nesil, Zaman* zaman) -> QCoro::Task<> {
    std::optional<YeniKimlik> kimlik;
    QString hata;
    try {
      kimlik = co_await YerelAjan::yeniKimlik(*zaman);
      if (QImage().loadFromData(kimlik->png, "PNG") == false) {
        kimlik.reset();
        throw AjanYanitHatasi(QStringLiteral("Ajanın gönderdiği QR resmi PNG değil."));
      }
    } catch (const YerelAjanHatasi& h) {
      hata = h.mesaj;
    } catch (const std::exception& h) {
      qCWarning(lcMasaustu).noquote()
          << QStringLiteral("Telefon kodu alınamadı: ") + QString::fromUtf8(h.what());
      hata = QStringLiteral("Kod alınamadı. Tekrar deneyin.");
    }
    if (!ben || ben->_nesil != nesil) co_return;
    ben->_bekliyor = false;
    ben->_hata = hata;
    if (kimlik) {
      ben->_resim =
          QStringLiteral("data:image/png;base64,") + QString::fromLatin1(kimlik->png.toBase64());
      ben->_aciklama = aciklamaMetni(kimlik->sure);
    } else {
      ben->_resim.clear();
      ben->_aciklama.clear();
    }
    emit ben->degisti();
  };
  gorevBaslat(gorev(QPointer<TelefonQrDurumu>(this), nesil, _zaman), lcMasaustu,
              "Telefon kodu alınamadı");
}
