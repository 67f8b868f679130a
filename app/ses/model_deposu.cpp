/*
 * Keeps the speech model files in one per-user folder: a model counts as present when its file
 * reaches 90 % of the size whisperBoyutu gives, and the source address comes from ModelKaynagi.
 * whisperIndir first checks for an existing file, then creates the folder, takes a lock file
 * beside the partial file, and checks again. It then runs IndirmeIsi through _indir, which writes
 * into the ".indiriliyor" partial file, and finally renames that file over the model path.
 * Download failures reach the caller as ModelIptalEdildi, or as ModelHatasi or NirvelHatasi
 * carrying the sentences built in modelHatasinaCevir.
 */
#include "ses/model_deposu.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/zaman.h"
#include "indirme/indirme_isi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The suffix for the partial file; the lock file name is built from the partial name, so both sit
// next to the model file.
const QString kismiUzanti = QStringLiteral(".indiriliyor");

// small is the only model with a fixed quantised file name; every other model's name comes from
// sesModeliAdi.
QString dosyaAdi(SesModeli model) {
  if (model == SesModeli::small) return QStringLiteral("ggml-small-q8_0.bin");
  return QStringLiteral("ggml-") + sesModeliAdi(model) + QStringLiteral(".bin");
}

}  // namespace

// The ratio is clamped to [0, 1], so a server that sends more than it announced still shows full.
// For example, 50 of 200 bytes gives 0.25, and 300 of 200 gives 1.0.
std::optional<double> ModelIlerlemesi::oran() const {
  if (toplam < 1) return std::nullopt;
  return std::clamp(double(inen) / double(toplam), 0.0, 1.0);
}

QString ModelIlerlemesi::ozet() const {
  if (toplam < 1) return _mb(inen) + QStringLiteral(" MB");
  return _mb(inen) + QStringLiteral(" / ") + _mb(toplam) + QStringLiteral(" MB");
}

QString ModelIlerlemesi::_mb(qint64 bayt) {
  return QString::number(qint64(std::floor(double(bayt) / 1048576.0 + 0.5)));
}

// Returns an empty digest for every model.
QByteArray whisperOzeti(SesModeli) { return {}; }

// An enum value outside the switch falls through to 0.
qint64 whisperBoyutu(SesModeli model) {
  switch (model) {
    case SesModeli::tiny:
      return 77691713;
    case SesModeli::base:
      return 147951465;
    case SesModeli::small:
      return 264464607;
  }
  return 0;
}

// An empty variable keeps the defaults. A value that fails strict parsing, has no host, uses a
// scheme other than http or https, or carries a query or fragment is logged and the defaults are
// kept as well.
ModelKaynagi ModelKaynagi::ortamdan() {
  ModelKaynagi k;
  const QString ortam = qEnvironmentVariable("HF_ENDPOINT").trimmed();
  if (ortam.isEmpty()) return k;
  const QUrl adres(ortam, QUrl::StrictMode);
  const QString sema = adres.scheme().toLower();
  if (!adres.isValid() || adres.host().isEmpty() || (sema != u"http" && sema != u"https") ||
      adres.hasQuery() || adres.hasFragment()) {
    qCWarning(lcSes).noquote().nospace()
        << "HF_ENDPOINT geçersiz, varsayılan sunucu kullanılıyor: " << ortam;
    return k;
  }
  k.sema = sema;
  k.sunucu = adres.toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::StripTrailingSlash)
                 .mid(2);  // without the leading "//"
  return k;
}

ModelDeposu::ModelDeposu(QObject* ust)
    : ModelDeposu(ModelKaynagi::ortamdan(), QString(), Zaman::sistem(), ust) {}

ModelDeposu::ModelDeposu(ModelKaynagi kaynak, QString klasor, Zaman& zaman, QObject* ust)
    : QObject(ust), _kaynak(std::move(kaynak)), _klasor(std::move(klasor)), _zaman(zaman) {
  // The empty folder that the default constructor passes is replaced here by the app's local data
  // location.
  if (_klasor.isEmpty())
    _klasor = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString ModelDeposu::whisperKlasoru() const { return _klasor; }

QString ModelDeposu::_whisperDosyasi(SesModeli model) const {
  return _klasor + QLatin1Char('/') + dosyaAdi(model);
}

QString ModelDeposu::_whisperAdresi(SesModeli model) const {
  return _kaynak.sema + QStringLiteral("://") + _kaynak.sunucu + QLatin1Char('/') + _kaynak.depo +
         QStringLiteral("/resolve/main/") + dosyaAdi(model);
}

std::optional<QString> ModelDeposu::whisperYolu(SesModeli model) const {
  const QString yol = _whisperDosyasi(model);
  const QFileInfo bilgi(yol);
  // 90 % of the expected size, rounded up to whole bytes, in integers.
  const qint64 enAz = (whisperBoyutu(model) * 9 + 9) / 10;
  // A directory or a shorter file counts as absent. For tiny, 77691713 expected bytes give a floor
  // of (699225417 + 9) / 10 = 69922542 bytes.
  if (bilgi.isFile() && bilgi.size() >= enAz) return yol;
  return std::nullopt;
}

qint64 ModelDeposu::yarimKalan(SesModeli model) const {
  const QFileInfo bilgi(_whisperDosyasi(model) + kismiUzanti);
  // A partial file that has already reached the expected size reports 0 rather than a resumable
  // amount.
  if (!bilgi.isFile() || bilgi.size() >= whisperBoyutu(model)) return 0;
  return bilgi.size();
}

void ModelDeposu::whisperSil(SesModeli model) {
  const QString yol = _whisperDosyasi(model);
  // A missing file is not an error; only a failed removal throws. The partial file is never
  // touched here.
  if (QFileInfo::exists(yol) && !QFile::remove(yol))
    throw NirvelHatasi(QStringLiteral("Model dosyası silinemedi: ") + yol);
}

void ModelDeposu::eskiDosyalariSil() {
  // Nothing is deleted until the current small file passes the size check, so the older builds
  // stay usable until then.
  if (!whisperYolu(SesModeli::small)) return;
  for (const auto* ad : {"ggml-small.bin", "ggml-small-q5_1.bin"}) {
    const QString yol = _klasor + QLatin1Char('/') + QLatin1String(ad);
    // A file that cannot be removed now is tried again on the next scan.
    if (QFileInfo::exists(yol) && !QFile::remove(yol))
      qCWarning(lcSes).noquote().nospace() << "Eski model dosyası silinemedi: " << yol;
  }
}

QCoro::Task<QString> ModelDeposu::whisperIndir(SesModeli model, IlerlemeBildirimi ilerleme,
                                               IptalSorusu iptalMi) {
  // An existing file returns at once, without creating the folder or taking the lock.
  if (auto var = whisperYolu(model)) co_return *var;
  const QString klasor = _klasor;
  if (!QDir().mkpath(klasor))
    throw NirvelHatasi(QStringLiteral("Model klasörü oluşturulamadı: ") + klasor);
  const QString yol = _whisperDosyasi(model);
  const QString kismi = yol + kismiUzanti;
  // Another process (a second window on the same home folder) would write the same partial
  // file and then replace the finished model.
  auto kilit = std::make_unique<QLockFile>(kismi + QStringLiteral(".kilit"));
  kilit->setStaleLockTime(0);  // a long download is not stale; a dead owner still is
  // With a timeout of 0 the lock does not wait. LockFailedError means another holder has the lock
  // and becomes a ModelHatasi; any other lock error is treated as a folder that cannot be written.
  if (!kilit->tryLock(0)) {
    if (kilit->error() == QLockFile::LockFailedError)
      throw ModelHatasi(QStringLiteral(
          "Bu model şu anda başka bir Nirvel penceresinde indiriliyor. O indirme bitince model "
          "burada da görünür; bu pencereyi kapatıp yeniden açın."));
    throw NirvelHatasi(QStringLiteral("Model klasörüne yazılamadı: ") + klasor);
  }
  // The other process may have finished while we waited for the lock.
  if (auto var = whisperYolu(model)) co_return *var;
  // Adapts the byte counts to ModelIlerlemesi and skips the report when the caller passed no
  // callback.
  auto bildir = [ilerleme](qint64 inen, qint64 toplam) {
    if (ilerleme) ilerleme(ModelIlerlemesi{QStringLiteral("İndiriliyor"), inen, toplam});
  };
  // Nothing of this object is touched past this wait: the download outlives a closed screen.
  // The task is made in its own statement: GCC 12 destroys temporaries of a co_await
  // expression twice.
  auto indirme = _indir(_whisperAdresi(model), whisperBoyutu(model), whisperOzeti(model), kismi,
                        bildir, std::move(iptalMi));
  // The lock stays held across this wait. It is released only when the unique_ptr in the coroutine
  // frame is destroyed, which happens after the rename or when an exception leaves the frame.
  co_await std::move(indirme);
  if (QFileInfo::exists(yol)) QFile::remove(yol);  // a too-short earlier copy
  // QFile::rename does not overwrite an existing file, so the removal above must come first. A
  // failed rename leaves the partial file where it was.
  if (!QFile::rename(kismi, yol))
    throw NirvelHatasi(QStringLiteral("İndirilen model yerine konamadı: ") + yol);
  co_return yol;
}

// The download's failures in the sentences the setup screen shows.
[[noreturn]] static void modelHatasinaCevir(const IndirmeHatasi& h, const QString& kismi) {
  using Tur = IndirmeHatasi::Tur;
  // Shared by the two kinds that report too many bytes actually received.
  const QString buyukMesaji = QStringLiteral(
      "İndirme durduruldu: Sunucunun gönderdiği dosya bu model için fazla büyük. Yarım kalan "
      "dosya silindi; HF_ENDPOINT ile başka bir sunucu kullanıyorsanız adresini denetleyin.");
  // Each failure kind becomes either a ModelHatasi carrying a ready sentence, or a NirvelHatasi
  // for write failures, the Tls kind, whose detail passes through unchanged, and the kind that
  // passes its own message through.
  switch (h.tur) {
    case Tur::Durum:
      throw ModelHatasi(
          QStringLiteral("Sunucu %1 döndü. İnternet bağlantısını kontrol edin.").arg(h.kod));
    case Tur::BaglantiYok:
      throw ModelHatasi(QStringLiteral("Bağlantı kurulamadı: ") + h.ayrinti);
    case Tur::Kesildi:
      throw ModelHatasi(QStringLiteral("İndirme kesildi: ") + h.ayrinti);
    case Tur::Tls:
      throw NirvelHatasi(h.ayrinti);
    case Tur::CevapYok:
      throw ModelHatasi(
          QStringLiteral("Bağlantı kurulamadı: Sunucu 30 saniye içinde yanıt vermedi."));
    case Tur::VeriDurdu:
      throw ModelHatasi(QStringLiteral("İndirme kesildi: Sunucu 30 saniyedir veri göndermiyor."));
    case Tur::Yavas:
      throw ModelHatasi(QStringLiteral(
          "İndirme kesildi: Bağlantı çok yavaş; son bir dakikada neredeyse hiç veri gelmedi. "
          "İnternet bağlantınızı kontrol edip yeniden indirin."));
    case Tur::EksikGovde:
      throw ModelHatasi(
          QStringLiteral("İndirme kesildi: Bağlantı dosyanın sonu gelmeden kapandı."));
    case Tur::FazlaBildirildi:
      throw ModelHatasi(QStringLiteral(
          "İndirme durduruldu: Sunucu bu model için fazla büyük bir dosya bildirdi. Biraz "
          "sonra yeniden deneyin; HF_ENDPOINT ile başka bir sunucu kullanıyorsanız adresini "
          "denetleyin."));
    case Tur::FazlaGeldi:
    case Tur::FazlaDosya:
      throw ModelHatasi(buyukMesaji);
    case Tur::YazilamadiAcilis:
      throw NirvelHatasi(QStringLiteral("Model dosyası yazılamadı: ") + kismi +
                         QStringLiteral(": ") + h.ayrinti);
    case Tur::Kaydedilemedi:
      throw NirvelHatasi(QStringLiteral("Model dosyası yazılamadı: ") + kismi);
    case Tur::SilinemediKismi:
      throw NirvelHatasi(h.mesaj);
    case Tur::Yazilamadi:
      throw ModelHatasi(QStringLiteral("Model dosyası yazılamadı (%1). Yarım kalan dosya "
                                       "silindi; diskte yer açıp yeniden indirin.")
                            .arg(h.ayrinti));
    case Tur::YonlendirmeAnlasilamadi:
      throw ModelHatasi(QStringLiteral("İndirme kesildi: Sunucunun yönlendirmesi "
                                       "anlaşılamadı. Biraz sonra yeniden deneyin."));
    case Tur::YonlendirmeGecersiz:
      throw ModelHatasi(QStringLiteral("İndirme kesildi: Sunucu geçersiz bir adrese "
                                       "yönlendirdi. Biraz sonra yeniden deneyin."));
    case Tur::YonlendirmeGuvensiz:
      throw ModelHatasi(QStringLiteral(
          "İndirme kesildi: Sunucu güvenli (https) bağlantıdan güvensiz (http) bir adrese "
          "yönlendirdi; güvenlik için indirme durduruldu. Başka bir sunucu deneyin."));
    case Tur::YonlendirmeCok:
      throw ModelHatasi(QStringLiteral("İndirme kesildi: Sunucu çok fazla yönlendirme "
                                       "yaptı. Biraz sonra yeniden deneyin."));
    case Tur::Surdurulemedi:
      throw ModelHatasi(QStringLiteral("İndirme kesildi: Sunucu dosyayı düzgün gönderemedi. "
                                       "Biraz sonra yeniden deneyin."));
    case Tur::EksikDosya:
      // For example, inen 5242880 and hedef 264464607 read "5 / 252 MB", because both values are
      // rounded by _mb.
      throw ModelHatasi(QStringLiteral("İndirme yarım kaldı: Sunucu dosyanın yalnızca %1 / %2 MB "
                                       "kadarını gönderdi. İndir'e yeniden basın; indirme "
                                       "kaldığı yerden sürer.")
                            .arg(ModelIlerlemesi::_mb(h.inen), ModelIlerlemesi::_mb(h.hedef)));
    case Tur::OzetTutmadi:
      throw ModelHatasi(QStringLiteral(
          "İndirilen model bozuk çıktı (SHA-256 özeti tutmadı) ve silindi. İndir'e basarak "
          "yeniden indirin; sorun sürerse başka bir sunucu deneyin."));
  }
  // A kind not covered by the switch still ends in a ModelHatasi, using the error's own message.
  throw ModelHatasi(h.mesaj);
}

// The parameters are taken by value, so the coroutine frame holds its own copies for the whole
// download. A cancellation becomes ModelIptalEdildi, and every IndirmeHatasi is rethrown through
// modelHatasinaCevir.
QCoro::Task<> ModelDeposu::_indir(QString adres, qint64 beklenen, QByteArray ozet, QString kismi,
                                  std::function<void(qint64, qint64)> bildir, IptalSorusu iptalMi) {
  IndirmeIsi is;
  is.adres = QUrl(adres);
  is.kismi = kismi;
  is.beklenen = beklenen;
  is.ozet = ozet;
  is.bildir = std::move(bildir);
  is.iptalMi = std::move(iptalMi);
  try {
    auto indirme = is.calistir(_zaman);
    co_await std::move(indirme);
  } catch (const IndirmeIptalEdildi&) {
    throw ModelIptalEdildi{};
  } catch (const IndirmeHatasi& h) {
    modelHatasinaCevir(h, kismi);
  }
}
