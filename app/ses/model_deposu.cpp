#include "ses/model_deposu.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/zaman.h"
#include "ses/whisper_basligi.h"

#include <qcorofuture.h>
#include <qcorosignal.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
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
// Cancel and the rate floor are checked this often, whether or not bytes arrive.
constexpr auto denetimAraligi = std::chrono::milliseconds(200);
// A drip of bytes resets the 30 s limit for ever; less than this per window counts as stalled.
constexpr auto hizPenceresi = std::chrono::seconds(60);
constexpr qint64 hizTabani = 64 * 1024;
constexpr int enFazlaYonlendirme = 10;
// What a redirect's own body may hold before we stop reading it.
constexpr qint64 yonlendirmeGovdesi = 64 * 1024;

// Bytes allowed when the host announces no size: room for a slightly newer build, no more.
qint64 payliSinir(qint64 beklenen) { return beklenen + beklenen / 10; }

// "bytes A-B/T" of a 206; toplam is -1 for "*".
struct Aralik {
  qint64 bas = -1, son = -1, toplam = -1;
};

std::optional<Aralik> araligiOku(const QByteArray& deger) {
  const QByteArray d = deger.trimmed();
  if (!d.startsWith("bytes ")) return std::nullopt;
  const QByteArray a = d.mid(6).trimmed();
  const auto tire = a.indexOf('-'), bolu = a.indexOf('/');
  if (tire < 1 || bolu < tire) return std::nullopt;
  bool ok1 = false, ok2 = false, ok3 = true;
  Aralik r;
  r.bas = a.left(tire).toLongLong(&ok1);
  r.son = a.mid(tire + 1, bolu - tire - 1).toLongLong(&ok2);
  const QByteArray t = a.mid(bolu + 1);
  if (t != "*") r.toplam = t.toLongLong(&ok3);
  if (!ok1 || !ok2 || !ok3 || r.bas < 0 || r.son < r.bas || (t != "*" && r.toplam <= r.son))
    return std::nullopt;
  return r;
}

// The SHA-256 the model hub announces for a large file: a quoted 64-digit hex text.
QByteArray duyurulanOzet(const QByteArray& deger) {
  QByteArray d = deger.trimmed();
  if (d.startsWith("W/")) d = d.mid(2);
  if (d.size() >= 2 && d.startsWith('"') && d.endsWith('"')) d = d.mid(1, d.size() - 2);
  d = d.toLower();
  if (d.size() != 64) return {};
  for (const char c : d)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  return d;
}

// Hashed on a worker thread: a 250 MB model would freeze the window for a second.
QCoro::Task<QByteArray> dosyaOzeti(QString yol) {
  QPromise<QByteArray> soz;
  QFuture<QByteArray> gelecek = soz.future();
  QThread* isci = QThread::create([soz = std::move(soz), yol]() mutable {
    soz.start();
    QFile f(yol);
    QCryptographicHash h(QCryptographicHash::Sha256);
    soz.addResult(f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result().toHex() : QByteArray());
    soz.finish();
  });
  QObject::connect(isci, &QThread::finished, isci, &QObject::deleteLater);
  isci->start();
  co_return co_await gelecek;
}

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

QByteArray whisperOzeti(SesModeli) { return {}; }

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
      qCWarning(lcSes).noquote().nospace() << "Eski model dosyası silinemedi: " << yol;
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
  // Another process (a second window on the same home folder) would write the same partial
  // file and then replace the finished model.
  auto kilit = std::make_unique<QLockFile>(kismi + QStringLiteral(".kilit"));
  kilit->setStaleLockTime(0);  // a long download is not stale; a dead owner still is
  if (!kilit->tryLock(0)) {
    if (kilit->error() == QLockFile::LockFailedError)
      throw ModelHatasi(QStringLiteral(
          "Bu model şu anda başka bir Nirvel penceresinde indiriliyor. O indirme bitince model "
          "burada da görünür; bu pencereyi kapatıp yeniden açın."));
    throw NirvelHatasi(QStringLiteral("Model klasörüne yazılamadı: ") + klasor);
  }
  // The other process may have finished while we waited for the lock.
  if (auto var = whisperYolu(model)) co_return *var;
  auto bildir = [ilerleme](qint64 inen, qint64 toplam) {
    if (ilerleme) ilerleme(ModelIlerlemesi{QStringLiteral("İndiriliyor"), inen, toplam});
  };
  // Nothing of this object is touched past this wait: the download outlives a closed screen.
  // The task is made in its own statement: GCC 12 destroys temporaries of a co_await
  // expression twice.
  auto indirme = _indir(_whisperAdresi(model), whisperBoyutu(model), whisperOzeti(model), kismi,
                        bildir, std::move(iptalMi));
  co_await std::move(indirme);
  // Whole, but is it the model? Random bytes of the right size were taken for one.
  if (const auto sorun = whisperModeliSorunu(kismi, model)) {
    qCWarning(lcSes).noquote() << QStringLiteral("İndirilen dosya model değil: ") + *sorun;
    QFile::remove(kismi);
    throw ModelHatasi(QStringLiteral("İndirilen dosya whisper %1 modeli değil ve silindi. İndir'e "
                                     "basarak yeniden indirin; sorun sürerse başka bir sunucu "
                                     "deneyin.")
                          .arg(sesModeliAdi(model)));
  }
  if (QFileInfo::exists(yol)) QFile::remove(yol);  // a too-short earlier copy
  if (!QFile::rename(kismi, yol))
    throw NirvelHatasi(QStringLiteral("İndirilen model yerine konamadı: ") + yol);
  co_return yol;
}

QCoro::Task<> ModelDeposu::_indir(QString adres, qint64 beklenen, QByteArray ozet, QString kismi,
                                  std::function<void(qint64, qint64)> bildir, IptalSorusu iptalMi) {
  Zaman& zaman = _zaman;
  const auto modelHatasi = [](const QString& m) { return std::make_exception_ptr(ModelHatasi(m)); };
  const QString buyukMesaji = QStringLiteral(
      "İndirme durduruldu: Sunucunun gönderdiği dosya bu model için fazla büyük. Yarım kalan "
      "dosya silindi; HF_ENDPOINT ile başka bir sunucu kullanıyorsanız adresini denetleyin.");

  // Announced by the host on a redirect or on the answer itself (as the model hub does).
  QByteArray duyuruOzeti;
  qint64 duyuruBoyutu = -1;

  // A second round only after the host refused to continue the partial file (416, or a range
  // that does not follow it): that round asks for the whole file.
  for (int tur = 0;; ++tur) {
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

    struct Durum {
      QFile dosya;
      bool basladi = false;  // status checked, file opened
      qint64 inen = 0;
      qint64 toplam = 0;
      qint64 govde = -1;  // the body's stated length, -1 when not stated
      qint64 sinir = 0;   // the partial file may not grow past this
      qint64 sonRapor = 0;
      std::chrono::milliseconds pencereBasi{0};
      qint64 pencereInen = 0;
      qint64 atilan = 0;  // body bytes of a redirect, dropped
      bool iptal = false;
      bool baglandi = false;
      bool zamanAsimi = false;
      bool yavas = false;
      bool bastan = false;  // the host cannot continue the partial file
      bool sil = false;     // what was written is of no use
      std::exception_ptr hata;
    } d;
    d.dosya.setFileName(kismi);

    auto* sayac = zaman.sayacYap(istemci);
    auto* denetim = zaman.sayacYap(istemci);
    QUrl url(adres);
    QNetworkReply* cevap = nullptr;

    auto durum = [&cevap] {
      return cevap->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    auto duyuruyuOku = [&] {
      if (const auto o = duyurulanOzet(cevap->rawHeader("X-Linked-Etag")); !o.isEmpty())
        duyuruOzeti = o;
      bool ok = false;
      const qint64 b = cevap->rawHeader("X-Linked-Size").trimmed().toLongLong(&ok);
      if (ok && b > 0) duyuruBoyutu = b;
    };

    // Checks the status and opens the partial file once the final answer's headers are in.
    auto basla = [&]() -> bool {
      if (d.basladi) return true;
      const int kod = durum();
      if (kod != 200 && kod != 206) return false;
      duyuruyuOku();
      // The announced size is trusted up to twice the table's: a newer build, not a flood.
      d.sinir = duyuruBoyutu > 0 ? std::min(duyuruBoyutu, 2 * beklenen) : payliSinir(beklenen);
      bool devam = kod == 206;
      std::optional<Aralik> aralik;
      if (devam) {
        aralik = araligiOku(cevap->rawHeader("Content-Range"));
        if (aralik && aralik->bas == 0) {
          devam = false;  // the whole file after all
        } else if (!aralik || aralik->bas != baslangic) {
          d.bastan = true;
          cevap->abort();
          return false;
        }
      }
      if (!devam) baslangic = 0;
      bool uzunlukVar = false;
      const qint64 uzunluk =
          cevap->header(QNetworkRequest::ContentLengthHeader).toLongLong(&uzunlukVar);
      // Compared before any sum: a length near the integer limit must not overflow.
      const bool fazla =
          (uzunlukVar && uzunluk > d.sinir - baslangic) || (aralik && aralik->toplam > d.sinir);
      if (fazla)  // nothing written yet: the partial file is kept
        throw ModelHatasi(QStringLiteral(
            "İndirme durduruldu: Sunucu bu model için fazla büyük bir dosya bildirdi. Biraz "
            "sonra yeniden deneyin; HF_ENDPOINT ile başka bir sunucu kullanıyorsanız adresini "
            "denetleyin."));
      if (aralik && aralik->toplam > 0)
        d.toplam = aralik->toplam;
      else
        d.toplam = (uzunlukVar && uzunluk > 0) ? uzunluk + baslangic : beklenen;
      if (uzunlukVar && uzunluk >= 0) d.govde = uzunluk;
      d.inen = baslangic;
      d.pencereBasi = zaman.simdi();
      d.pencereInen = d.inen;
      const auto kip = devam ? (QIODevice::WriteOnly | QIODevice::Append)
                             : (QIODevice::WriteOnly | QIODevice::Truncate);
      // Unbuffered: a full disk shows at the write that hit it.
      if (!d.dosya.open(kip | QIODevice::Unbuffered))
        throw NirvelHatasi(QStringLiteral("Model dosyası yazılamadı: ") + kismi +
                           QStringLiteral(": ") + d.dosya.errorString());
      d.basladi = true;
      return true;
    };

    auto parcaGeldi = [&] {
      sayac->baslat(baglantiSuresi);
      d.baglandi = true;
      if (d.iptal || d.hata || d.bastan) return;
      try {
        const int kod = durum();
        if (kod >= 300 && kod < 400) {
          // A redirect's own body is not ours; a huge one is not read to its end.
          d.atilan += cevap->readAll().size();
          if (d.atilan > yonlendirmeGovdesi) cevap->abort();
          return;
        }
        if (!basla()) {
          // A status error: its (short) body is dropped; aborting here would race the
          // network layer's own error report.
          if (!d.bastan) cevap->readAll();
          return;
        }
        while (cevap->bytesAvailable() > 0) {
          const QByteArray parca = cevap->read(okumaTamponu);
          if (parca.isEmpty()) return;
          if (iptalMi && iptalMi()) {
            d.iptal = true;
            cevap->abort();
            return;
          }
          if (parca.size() > d.sinir - d.inen) {
            d.sil = true;
            throw ModelHatasi(buyukMesaji);
          }
          if (d.dosya.write(parca) != parca.size()) {
            // Most often a full disk: the partial file would keep it full.
            d.sil = true;
            throw ModelHatasi(QStringLiteral("Model dosyası yazılamadı (%1). Yarım kalan dosya "
                                             "silindi; diskte yer açıp yeniden indirin.")
                                  .arg(d.dosya.errorString()));
          }
          d.inen += parca.size();
          if (d.inen - d.sonRapor >= raporAraligi) {
            d.sonRapor = d.inen;
            bildir(d.inen, d.toplam);
          }
        }
      } catch (...) {
        d.hata = std::current_exception();
        // Queued: inside the headers' signal the network layer may still report its own error.
        QMetaObject::invokeMethod(cevap, &QNetworkReply::abort, Qt::QueuedConnection);
      }
    };

    for (int yonlendirme = 0;; ++yonlendirme) {
      // Redirects are followed here, not by the network layer: it forgets the read buffer
      // bound on the next hop, and the hub's redirect carries the file's digest.
      QNetworkRequest istek{url};
      istek.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
      if (baslangic > 0)
        istek.setRawHeader("Range", "bytes=" + QByteArray::number(baslangic) + "-");
      cevap = istemci->get(istek);
      cevap->setReadBufferSize(okumaTamponu);

      // No answer within the limit ends the attempt; after the headers, the same limit applies
      // to a body that stops arriving, so a stalled host cannot hang the download for ever.
      QObject::connect(sayac, &Sayac::doldu, cevap, [&d, cevap] {
        d.zamanAsimi = true;
        cevap->abort();
      });
      sayac->baslat(baglantiSuresi);
      // Cancel acts at once, not at the next byte; a body too slow to ever finish fails.
      QObject::connect(denetim, &Sayac::doldu, cevap, [&, cevap] {
        if (iptalMi && iptalMi()) {
          d.iptal = true;
          cevap->abort();
          return;
        }
        if (d.basladi && zaman.simdi() - d.pencereBasi >= hizPenceresi) {
          if (d.inen - d.pencereInen < hizTabani) {
            d.yavas = true;
            cevap->abort();
            return;
          }
          d.pencereBasi = zaman.simdi();
          d.pencereInen = d.inen;
        }
        denetim->baslat(denetimAraligi);
      });
      denetim->baslat(denetimAraligi);

      QObject::connect(cevap, &QNetworkReply::readyRead, cevap, parcaGeldi);
      // The headers are checked as they come: a body may never follow them.
      QObject::connect(cevap, &QNetworkReply::metaDataChanged, cevap, parcaGeldi);

      if (!cevap->isFinished()) {
        auto bitis = qCoro(cevap, &QNetworkReply::finished);
        co_await std::move(bitis);
      }
      sayac->durdur();
      denetim->durdur();
      QObject::disconnect(cevap, nullptr, nullptr, nullptr);
      QObject::disconnect(sayac, nullptr, cevap, nullptr);
      QObject::disconnect(denetim, nullptr, cevap, nullptr);

      // What is left in the buffer when the reply finished is the last chunk.
      if (!d.iptal && !d.hata && !d.zamanAsimi && !d.yavas &&
          cevap->error() == QNetworkReply::NoError && cevap->bytesAvailable() > 0)
        parcaGeldi();

      const int kod = durum();
      const bool yonlendirmeKodu =
          kod == 301 || kod == 302 || kod == 303 || kod == 307 || kod == 308;
      if (!yonlendirmeKodu || d.iptal || d.hata || d.zamanAsimi || d.yavas) break;
      if (d.atilan > yonlendirmeGovdesi) {
        d.hata =
            modelHatasi(QStringLiteral("İndirme kesildi: Sunucunun yönlendirmesi "
                                       "anlaşılamadı. Biraz sonra yeniden deneyin."));
        break;
      }
      duyuruyuOku();
      const QUrl yeni = url.resolved(QUrl::fromEncoded(cevap->rawHeader("Location").trimmed()));
      const QString sema = yeni.scheme().toLower();
      if (yeni.host().isEmpty() || (sema != u"http" && sema != u"https")) {
        d.hata =
            modelHatasi(QStringLiteral("İndirme kesildi: Sunucu geçersiz bir adrese "
                                       "yönlendirdi. Biraz sonra yeniden deneyin."));
      } else if (url.scheme().toLower() == u"https" && sema == u"http") {
        d.hata = modelHatasi(QStringLiteral(
            "İndirme kesildi: Sunucu güvenli (https) bağlantıdan güvensiz (http) bir adrese "
            "yönlendirdi; güvenlik için indirme durduruldu. Başka bir sunucu deneyin."));
      } else if (yonlendirme + 1 >= enFazlaYonlendirme) {
        d.hata =
            modelHatasi(QStringLiteral("İndirme kesildi: Sunucu çok fazla yönlendirme "
                                       "yaptı. Biraz sonra yeniden deneyin."));
      }
      if (d.hata) break;
      url = yeni;
      cevap->deleteLater();
    }
    auto cevapSil = qScopeGuard([cevap] { cevap->deleteLater(); });

    const auto sonuc = [&]() -> std::exception_ptr {
      if (d.hata) return d.hata;
      if (d.iptal) return std::make_exception_ptr(ModelIptalEdildi{});
      if (d.bastan) return {};
      const int kod = durum();
      if (kod == 416 && baslangic > 0) {
        d.bastan = true;
        return {};
      }
      if (kod != 0 && kod != 200 && kod != 206)
        return modelHatasi(
            QStringLiteral("Sunucu %1 döndü. İnternet bağlantısını kontrol edin.").arg(kod));
      if (d.zamanAsimi)
        return modelHatasi(
            d.baglandi
                ? QStringLiteral("İndirme kesildi: Sunucu 30 saniyedir veri göndermiyor.")
                : QStringLiteral("Bağlantı kurulamadı: Sunucu 30 saniye içinde yanıt vermedi."));
      if (d.yavas)
        return modelHatasi(QStringLiteral(
            "İndirme kesildi: Bağlantı çok yavaş; son bir dakikada neredeyse hiç veri gelmedi. "
            "İnternet bağlantınızı kontrol edip yeniden indirin."));
      const auto hata = cevap->error();
      if (hata == QNetworkReply::NoError) {
        try {
          basla();  // an empty body still truncates or keeps the file as the status says
        } catch (...) {
          return std::current_exception();
        }
        if (d.bastan) return {};
        // The network layer may end a reply without an error when the host closes the
        // connection mid-body; a short body is never a finished model.
        if (d.govde >= 0 && d.inen - baslangic != d.govde)
          return modelHatasi(
              QStringLiteral("İndirme kesildi: Bağlantı dosyanın sonu gelmeden kapandı."));
        return {};
      }
      if (soketHatasi(hata))
        return modelHatasi(QStringLiteral("Bağlantı kurulamadı: ") + cevap->errorString());
      if (hata == QNetworkReply::SslHandshakeFailedError)
        return std::make_exception_ptr(NirvelHatasi(cevap->errorString()));
      return modelHatasi(QStringLiteral("İndirme kesildi: ") + cevap->errorString());
    }();

    if (d.dosya.isOpen()) {
      if (!sonuc && !d.bastan) bildir(d.inen, d.toplam);
      const bool yazildi = d.dosya.flush();
      d.dosya.close();
      if (!sonuc && !yazildi)
        throw NirvelHatasi(QStringLiteral("Model dosyası yazılamadı: ") + kismi);
    }
    if (d.sil) QFile::remove(kismi);
    if (sonuc) std::rethrow_exception(sonuc);
    if (d.bastan) {
      // Starting over is the only way on; the partial file cannot be continued.
      if (tur > 0)
        throw ModelHatasi(
            QStringLiteral("İndirme kesildi: Sunucu dosyayı düzgün gönderemedi. "
                           "Biraz sonra yeniden deneyin."));
      if (QFileInfo::exists(kismi) && !QFile::remove(kismi))
        throw NirvelHatasi(QStringLiteral("Yarım kalan indirme silinemedi: ") + kismi);
      continue;
    }

    // Only a file proven whole is renamed into place: by its digest when the table or the host
    // gives one, otherwise by the exact expected size.
    const QByteArray beklenenOzet = !ozet.isEmpty() ? ozet : duyuruOzeti;
    const qint64 hedef = beklenenOzet.isEmpty() ? beklenen : duyuruBoyutu;
    const qint64 boyut = QFileInfo(kismi).size();
    if (hedef > 0 && boyut < hedef)
      throw ModelHatasi(QStringLiteral("İndirme yarım kaldı: Sunucu dosyanın yalnızca %1 / %2 MB "
                                       "kadarını gönderdi. İndir'e yeniden basın; indirme "
                                       "kaldığı yerden sürer.")
                            .arg(ModelIlerlemesi::_mb(boyut), ModelIlerlemesi::_mb(hedef)));
    if (hedef > 0 && boyut > hedef) {
      QFile::remove(kismi);
      throw ModelHatasi(buyukMesaji);
    }
    if (!beklenenOzet.isEmpty()) {
      auto hesap = dosyaOzeti(kismi);
      const QByteArray gercek = co_await std::move(hesap);
      if (gercek != beklenenOzet) {
        QFile::remove(kismi);
        throw ModelHatasi(QStringLiteral(
            "İndirilen model bozuk çıktı (SHA-256 özeti tutmadı) ve silindi. İndir'e basarak "
            "yeniden indirin; sorun sürerse başka bir sunucu deneyin."));
      }
    }
    co_return;
  }
}
