#include "ses/model_deposu.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/zaman.h"

#include <qcorosignal.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr qint64 raporAraligi = 512 * 1024;
constexpr auto baglantiSuresi = std::chrono::seconds(30);
// Bounds what the network layer buffers ahead of us; the body goes to disk as it arrives.
constexpr qint64 okumaTamponu = 1024 * 1024;
const QString kismiUzanti = QStringLiteral(".indiriliyor");

QString dosyaAdi(SesModeli model) {
  if (model == SesModeli::small) return QStringLiteral("ggml-small-q8_0.bin");
  return QStringLiteral("ggml-") + sesModeliAdi(model) + QStringLiteral(".bin");
}

bool soketHatasi(QNetworkReply::NetworkError h) {
  switch (h) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
      return true;
    default:
      return false;
  }
}

}  // namespace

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

ModelKaynagi ModelKaynagi::ortamdan() {
  ModelKaynagi k;
  const QString ortam = qEnvironmentVariable("HF_ENDPOINT").trimmed();
  if (ortam.isEmpty()) return k;
  const QUrl adres(ortam, QUrl::StrictMode);
  const QString sema = adres.scheme().toLower();
  if (!adres.isValid() || adres.host().isEmpty() || (sema != u"http" && sema != u"https") ||
      adres.hasQuery() || adres.hasFragment()) {
    qCWarning(lcSes) << "HF_ENDPOINT geçersiz, varsayılan sunucu kullanılıyor:" << ortam;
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
  if (bilgi.isFile() && bilgi.size() >= enAz) return yol;
  return std::nullopt;
}

qint64 ModelDeposu::yarimKalan(SesModeli model) const {
  const QFileInfo bilgi(_whisperDosyasi(model) + kismiUzanti);
  if (!bilgi.isFile() || bilgi.size() >= whisperBoyutu(model)) return 0;
  return bilgi.size();
}

void ModelDeposu::whisperSil(SesModeli model) {
  const QString yol = _whisperDosyasi(model);
  if (QFileInfo::exists(yol) && !QFile::remove(yol))
    throw NirvelHatasi(QStringLiteral("Model dosyası silinemedi: ") + yol);
}

void ModelDeposu::eskiDosyalariSil() {
  if (!whisperYolu(SesModeli::small)) return;
  for (const auto* ad : {"ggml-small.bin", "ggml-small-q5_1.bin"}) {
    const QString yol = _klasor + QLatin1Char('/') + QLatin1String(ad);
    // A file that cannot be removed now is tried again on the next scan.
    if (QFileInfo::exists(yol) && !QFile::remove(yol))
      qCWarning(lcSes) << "Eski model dosyası silinemedi:" << yol;
  }
}

QCoro::Task<QString> ModelDeposu::whisperIndir(SesModeli model, IlerlemeBildirimi ilerleme,
                                               IptalSorusu iptalMi) {
  if (auto var = whisperYolu(model)) co_return *var;
  const QString klasor = _klasor;
  if (!QDir().mkpath(klasor))
    throw NirvelHatasi(QStringLiteral("Model klasörü oluşturulamadı: ") + klasor);
  const QString yol = _whisperDosyasi(model);
  const QString kismi = yol + kismiUzanti;
  auto bildir = [ilerleme](qint64 inen, qint64 toplam) {
    if (ilerleme) ilerleme(ModelIlerlemesi{QStringLiteral("İndiriliyor"), inen, toplam});
  };
  // Nothing of this object is touched past this wait: the download outlives a closed screen.
  // The task is made in its own statement: GCC 12 destroys temporaries of a co_await
  // expression twice.
  auto indirme =
      _indir(_whisperAdresi(model), whisperBoyutu(model), kismi, bildir, std::move(iptalMi));
  co_await std::move(indirme);
  if (QFileInfo::exists(yol)) QFile::remove(yol);  // a too-short earlier copy
  if (!QFile::rename(kismi, yol))
    throw NirvelHatasi(QStringLiteral("İndirilen model yerine konamadı: ") + yol);
  co_return yol;
}

QCoro::Task<> ModelDeposu::_indir(QString adres, qint64 beklenen, QString kismi,
                                  std::function<void(qint64, qint64)> bildir, IptalSorusu iptalMi) {
  Zaman& zaman = _zaman;

  qint64 baslangic = 0;
  if (QFileInfo bilgi(kismi); bilgi.exists()) {
    baslangic = bilgi.size();
    if (beklenen >= 1 && baslangic >= beklenen) {
      if (!QFile::remove(kismi))
        throw NirvelHatasi(QStringLiteral("Yarım kalan indirme silinemedi: ") + kismi);
      baslangic = 0;
    }
  }

  // Deleted later, not here: this task may resume from inside the reply's own signals.
  auto* istemci = new QNetworkAccessManager;
  auto istemciKapat = qScopeGuard([istemci] { istemci->deleteLater(); });

  QNetworkRequest istek{QUrl(adres)};
  istek.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
  if (baslangic > 0) istek.setRawHeader("Range", "bytes=" + QByteArray::number(baslangic) + "-");

  QNetworkReply* cevap = istemci->get(istek);
  cevap->setReadBufferSize(okumaTamponu);

  struct Durum {
    QFile dosya;
    bool basladi = false;  // status checked, file opened
    qint64 inen = 0;
    qint64 toplam = 0;
    qint64 govde = -1;  // the body's stated length, -1 when not stated
    qint64 sonRapor = 0;
    bool iptal = false;
    bool baglandi = false;
    bool zamanAsimi = false;
    std::exception_ptr hata;
  } d;
  d.dosya.setFileName(kismi);

  auto* sayac = zaman.sayacYap(istemci);
  // No answer within the limit ends the attempt; after the headers, the same limit applies to
  // a body that stops arriving, so a stalled host cannot hang the download for ever.
  QObject::connect(sayac, &Sayac::doldu, cevap, [&d, cevap] {
    d.zamanAsimi = true;
    cevap->abort();
  });
  sayac->baslat(baglantiSuresi);

  auto durum = [cevap] {
    return cevap->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  };

  // Checks the status and opens the partial file once the final answer's headers are in.
  auto basla = [&]() -> bool {
    if (d.basladi) return true;
    const int kod = durum();
    if (kod >= 300 && kod < 400) return true;  // a redirect on its way; its body is not ours
    if (kod != 200 && kod != 206) return false;
    const bool devam = kod == 206;
    if (!devam) baslangic = 0;
    bool uzunlukVar = false;
    const qint64 uzunluk =
        cevap->header(QNetworkRequest::ContentLengthHeader).toLongLong(&uzunlukVar);
    d.toplam = (uzunlukVar && uzunluk > 0) ? uzunluk + baslangic : beklenen;
    if (uzunlukVar && uzunluk >= 0) d.govde = uzunluk;
    d.inen = baslangic;
    const auto kip = devam ? (QIODevice::WriteOnly | QIODevice::Append)
                           : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!d.dosya.open(kip))
      throw NirvelHatasi(QStringLiteral("Model dosyası yazılamadı: ") + kismi +
                         QStringLiteral(": ") + d.dosya.errorString());
    d.basladi = true;
    return true;
  };

  auto parcaGeldi = [&] {
    sayac->baslat(baglantiSuresi);
    d.baglandi = true;
    if (d.iptal || d.hata) return;
    try {
      if (!basla()) {
        // A status error: its (short) body is dropped; aborting here would race the
        // network layer's own error report.
        cevap->readAll();
        return;
      }
      if (!d.basladi) return;
      const QByteArray parca = cevap->readAll();
      if (parca.isEmpty()) return;
      if (iptalMi && iptalMi()) {
        d.iptal = true;
        cevap->abort();
        return;
      }
      if (d.dosya.write(parca) != parca.size())
        throw NirvelHatasi(QStringLiteral("Model dosyası yazılamadı: ") + kismi +
                           QStringLiteral(": ") + d.dosya.errorString());
      d.inen += parca.size();
      if (d.inen - d.sonRapor >= raporAraligi) {
        d.sonRapor = d.inen;
        bildir(d.inen, d.toplam);
      }
    } catch (...) {
      d.hata = std::current_exception();
      cevap->abort();
    }
  };
  QObject::connect(cevap, &QNetworkReply::readyRead, cevap, parcaGeldi);
  QObject::connect(cevap, &QNetworkReply::metaDataChanged, cevap, [&] {
    sayac->baslat(baglantiSuresi);
    d.baglandi = true;
  });

  if (!cevap->isFinished()) {
    auto bitis = qCoro(cevap, &QNetworkReply::finished);
    co_await std::move(bitis);
  }
  sayac->durdur();
  QObject::disconnect(cevap, nullptr, nullptr, nullptr);

  // What is left in the buffer when the reply finished is the last chunk.
  if (!d.iptal && !d.hata && !d.zamanAsimi && cevap->error() == QNetworkReply::NoError &&
      cevap->bytesAvailable() > 0)
    parcaGeldi();

  const auto sonuc = [&]() -> std::exception_ptr {
    if (d.hata) return d.hata;
    if (d.iptal) return std::make_exception_ptr(ModelIptalEdildi{});
    const int kod = durum();
    const bool yonlendirme = kod >= 300 && kod < 400 && cevap->error() != QNetworkReply::NoError;
    if (kod != 0 && kod != 200 && kod != 206 && !yonlendirme)
      return std::make_exception_ptr(ModelHatasi(
          QStringLiteral("Sunucu %1 döndü. İnternet bağlantısını kontrol edin.").arg(kod)));
    if (d.zamanAsimi)
      return std::make_exception_ptr(ModelHatasi(
          d.baglandi
              ? QStringLiteral("İndirme kesildi: Sunucu 30 saniyedir veri göndermiyor.")
              : QStringLiteral("Bağlantı kurulamadı: Sunucu 30 saniye içinde yanıt vermedi.")));
    const auto hata = cevap->error();
    if (hata == QNetworkReply::NoError) {
      try {
        basla();  // an empty body still truncates or keeps the file as the status says
      } catch (...) {
        return std::current_exception();
      }
      // The network layer may end a reply without an error when the host closes the
      // connection mid-body; a short body is never a finished model.
      if (d.govde >= 0 && d.inen - baslangic != d.govde)
        return std::make_exception_ptr(ModelHatasi(
            QStringLiteral("İndirme kesildi: Bağlantı dosyanın sonu gelmeden kapandı.")));
      return {};
    }
    if (soketHatasi(hata))
      return std::make_exception_ptr(
          ModelHatasi(QStringLiteral("Bağlantı kurulamadı: ") + cevap->errorString()));
    if (hata == QNetworkReply::SslHandshakeFailedError)
      return std::make_exception_ptr(NirvelHatasi(cevap->errorString()));
    return std::make_exception_ptr(
        ModelHatasi(QStringLiteral("İndirme kesildi: ") + cevap->errorString()));
  }();

  if (d.dosya.isOpen()) {
    if (!sonuc) bildir(d.inen, d.toplam);
    const bool yazildi = d.dosya.flush();
    d.dosya.close();
    if (!sonuc && !yazildi)
      throw NirvelHatasi(QStringLiteral("Model dosyası yazılamadı: ") + kismi);
  }
  cevap->deleteLater();
  if (sonuc) std::rethrow_exception(sonuc);
}
