#include "indirme/indirme_isi.h"

#include "cekirdek/zaman.h"
#include "indirme/dosya_ozeti.h"

#include <qcorosignal.h>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

using Tur = IndirmeHatasi::Tur;

// Bounds what the network layer buffers ahead of us; the body goes to disk as it arrives.
constexpr qint64 okumaTamponu = 1024 * 1024;
// Cancel and the rate floor are checked this often, whether or not bytes arrive.
constexpr auto denetimAraligi = std::chrono::milliseconds(200);
// What a redirect's own body may hold before we stop reading it.
constexpr qint64 yonlendirmeGovdesi = 64 * 1024;

// Bytes allowed when the host announces no size: room for a slightly newer build, no more.
qint64 payliSinir(qint64 beklenen) { return beklenen + beklenen / 10; }

std::exception_ptr hata(Tur tur, const QString& mesaj, const QString& ayrinti = {}, int kod = 0) {
  return std::make_exception_ptr(IndirmeHatasi(tur, mesaj, ayrinti, kod));
}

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

// The SHA-256 a file host announces for a large file (as the model hub does): a quoted
// 64-digit hex text.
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

QCoro::Task<> IndirmeIsi::calistir(Zaman& zaman) const {
  // Copied: the caller's object may be gone before the download ends.
  const IndirmeIsi is = *this;
  const QString& kismi = is.kismi;
  const auto bildir = [&is](qint64 inen, qint64 toplam) {
    if (is.bildir) is.bildir(inen, toplam);
  };
  const auto iptalMi = [&is] { return is.iptalMi && is.iptalMi(); };

  // Announced by the host on a redirect or on the answer itself.
  QByteArray duyuruOzeti;
  qint64 duyuruBoyutu = -1;

  // A second round only after the host refused to continue the partial file (416, or a range
  // that does not follow it): that round asks for the whole file.
  for (int tur = 0;; ++tur) {
    qint64 baslangic = 0;
    if (QFileInfo bilgi(kismi); is.surdur && bilgi.exists()) {
      baslangic = bilgi.size();
      if (is.beklenen >= 1 && baslangic >= is.beklenen) {
        if (!QFile::remove(kismi))
          throw IndirmeHatasi(Tur::SilinemediKismi,
                              QStringLiteral("Yarım kalan indirme silinemedi: ") + kismi);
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
    QUrl url(is.adres);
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
      if (kod != 200 && (kod != 206 || !is.surdur)) return false;
      duyuruyuOku();
      // The announced size is trusted up to twice the expected one: a newer build, not a flood.
      if (is.sinir > 0)
        d.sinir = is.sinir;
      else if (is.beklenen > 0)
        d.sinir = duyuruBoyutu > 0 ? std::min(duyuruBoyutu, 2 * is.beklenen)
                                   : payliSinir(is.beklenen);
      else  // nothing to measure against but the host's own word
        d.sinir = duyuruBoyutu > 0 ? duyuruBoyutu : std::numeric_limits<qint64>::max();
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
      if (fazla && is.basliktaSinir)  // nothing written yet: the partial file is kept
        throw IndirmeHatasi(Tur::FazlaBildirildi,
                            QStringLiteral("Sunucu izin verilenden büyük bir dosya bildirdi."));
      if (aralik && aralik->toplam > 0)
        d.toplam = aralik->toplam;
      else
        d.toplam = (uzunlukVar && uzunluk > 0) ? uzunluk + baslangic : is.beklenen;
      if (uzunlukVar && uzunluk >= 0) d.govde = uzunluk;
      d.inen = baslangic;
      d.pencereBasi = zaman.simdi();
      d.pencereInen = d.inen;
      const auto kip = devam ? (QIODevice::WriteOnly | QIODevice::Append)
                             : (QIODevice::WriteOnly | QIODevice::Truncate);
      // Unbuffered: a full disk shows at the write that hit it.
      if (!d.dosya.open(kip | QIODevice::Unbuffered))
        throw IndirmeHatasi(Tur::YazilamadiAcilis,
                            QStringLiteral("Dosya yazılamadı: ") + kismi + QStringLiteral(": ") +
                                d.dosya.errorString(),
                            d.dosya.errorString());
      d.basladi = true;
      return true;
    };

    auto parcaGeldi = [&] {
      sayac->baslat(is.duraklamaSiniri);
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
          if (iptalMi()) {
            d.iptal = true;
            cevap->abort();
            return;
          }
          if (parca.size() > d.sinir - d.inen) {
            d.sil = is.fazlaysaSil;
            throw IndirmeHatasi(Tur::FazlaGeldi,
                                QStringLiteral("Sunucu izin verilenden büyük bir dosya gönderdi."));
          }
          if (d.dosya.write(parca) != parca.size()) {
            // Most often a full disk: the partial file would keep it full.
            d.sil = true;
            throw IndirmeHatasi(Tur::Yazilamadi,
                                QStringLiteral("Dosya yazılamadı: ") + d.dosya.errorString(),
                                d.dosya.errorString());
          }
          d.inen += parca.size();
          if (d.inen - d.sonRapor >= is.raporAraligi) {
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
      // bound on the next hop, and a file host's redirect may carry the file's digest.
      QNetworkRequest istek{url};
      istek.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
      if (baslangic > 0)
        istek.setRawHeader("Range", "bytes=" + QByteArray::number(baslangic) + "-");
      cevap = istemci->get(istek);
      cevap->setReadBufferSize(okumaTamponu);

      // No answer within the limit ends the attempt; after that, the pause limit applies to
      // a body that stops arriving, so a stalled host cannot hang the download for ever.
      QObject::connect(sayac, &Sayac::doldu, cevap, [&d, cevap] {
        d.zamanAsimi = true;
        cevap->abort();
      });
      sayac->baslat(is.baglantiSiniri);
      QObject::connect(cevap, &QNetworkReply::requestSent, cevap,
                       [&is, sayac] { sayac->baslat(is.duraklamaSiniri); });
      // Cancel acts at once, not at the next byte; a body too slow to ever finish fails.
      QObject::connect(denetim, &Sayac::doldu, cevap, [&, cevap] {
        if (iptalMi()) {
          d.iptal = true;
          cevap->abort();
          return;
        }
        if (d.basladi && zaman.simdi() - d.pencereBasi >= kHizPenceresi) {
          if (d.inen - d.pencereInen < kHizTabani) {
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
        d.hata = hata(Tur::YonlendirmeAnlasilamadi,
                      QStringLiteral("Sunucunun yönlendirmesi anlaşılamadı."));
        break;
      }
      duyuruyuOku();
      const QUrl yeni = url.resolved(QUrl::fromEncoded(cevap->rawHeader("Location").trimmed()));
      const QString sema = yeni.scheme().toLower();
      if (yeni.host().isEmpty() || (sema != u"http" && sema != u"https"))
        d.hata = hata(Tur::YonlendirmeGecersiz,
                      QStringLiteral("Sunucu geçersiz bir adrese yönlendirdi."));
      else if (url.scheme().toLower() == u"https" && sema == u"http")
        d.hata = hata(Tur::YonlendirmeGuvensiz,
                      QStringLiteral("Sunucu https bağlantıdan http bir adrese yönlendirdi."));
      else if (yonlendirme + 1 >= kEnFazlaYonlendirme)
        d.hata = hata(Tur::YonlendirmeCok, QStringLiteral("Sunucu çok fazla yönlendirme yaptı."));
      if (d.hata) break;
      url = yeni;
      cevap->deleteLater();
    }
    auto cevapSil = qScopeGuard([cevap] { cevap->deleteLater(); });

    const auto sonuc = [&]() -> std::exception_ptr {
      if (d.hata) return d.hata;
      if (d.iptal) return std::make_exception_ptr(IndirmeIptalEdildi{});
      if (d.bastan) return {};
      const int kod = durum();
      if (kod == 416 && baslangic > 0) {
        d.bastan = true;
        return {};
      }
      if (kod != 0 && kod != 200 && (kod != 206 || !is.surdur))
        return hata(Tur::Durum, QStringLiteral("Sunucu %1 döndü.").arg(kod), {}, kod);
      if (d.zamanAsimi)
        return d.baglandi ? hata(Tur::VeriDurdu, QStringLiteral("Sunucu veri göndermeyi bıraktı."))
                          : hata(Tur::CevapYok, QStringLiteral("Sunucu zamanında yanıt vermedi."));
      if (d.yavas)
        return hata(Tur::Yavas, QStringLiteral("Bağlantı çok yavaş; son bir dakikada neredeyse "
                                               "hiç veri gelmedi."));
      const auto h = cevap->error();
      if (h == QNetworkReply::NoError) {
        try {
          basla();  // an empty body still truncates or keeps the file as the status says
        } catch (...) {
          return std::current_exception();
        }
        if (d.bastan) return {};
        // The network layer may end a reply without an error when the host closes the
        // connection mid-body; a short body is never a finished file.
        if (d.govde >= 0 && d.inen - baslangic != d.govde)
          return hata(Tur::EksikGovde,
                      QStringLiteral("Bağlantı dosyanın sonu gelmeden kapandı."));
        return {};
      }
      if (soketHatasi(h))
        return hata(Tur::BaglantiYok, QStringLiteral("Bağlantı kurulamadı: ") + cevap->errorString(),
                    cevap->errorString());
      if (h == QNetworkReply::SslHandshakeFailedError)
        return hata(Tur::Tls, cevap->errorString(), cevap->errorString());
      return hata(Tur::Kesildi, QStringLiteral("İndirme kesildi: ") + cevap->errorString(),
                  cevap->errorString());
    }();

    if (d.dosya.isOpen()) {
      if (!sonuc && !d.bastan) bildir(d.inen, d.toplam);
      const bool yazildi = d.dosya.flush();
      d.dosya.close();
      if (!sonuc && !yazildi)
        throw IndirmeHatasi(Tur::Kaydedilemedi, QStringLiteral("Dosya yazılamadı: ") + kismi);
    }
    if (d.sil) QFile::remove(kismi);
    if (sonuc) std::rethrow_exception(sonuc);
    if (d.bastan) {
      // Starting over is the only way on; the partial file cannot be continued.
      if (tur > 0)
        throw IndirmeHatasi(Tur::Surdurulemedi,
                            QStringLiteral("Sunucu dosyayı düzgün gönderemedi."));
      if (QFileInfo::exists(kismi) && !QFile::remove(kismi))
        throw IndirmeHatasi(Tur::SilinemediKismi,
                            QStringLiteral("Yarım kalan indirme silinemedi: ") + kismi);
      continue;
    }
    if (!is.dogrula) co_return;

    // Only a file proven whole is handed back: by its digest when the caller or the host gives
    // one, otherwise by the exact expected size.
    const QByteArray beklenenOzet = !is.ozet.isEmpty() ? is.ozet : duyuruOzeti;
    const qint64 hedef = beklenenOzet.isEmpty() ? is.beklenen : duyuruBoyutu;
    const qint64 boyut = QFileInfo(kismi).size();
    if (hedef > 0 && boyut < hedef) {
      IndirmeHatasi h(Tur::EksikDosya, QStringLiteral("Sunucu dosyanın yalnızca bir kısmını "
                                                      "gönderdi."));
      h.inen = boyut;
      h.hedef = hedef;
      throw h;
    }
    if (hedef > 0 && boyut > hedef) {
      QFile::remove(kismi);
      throw IndirmeHatasi(Tur::FazlaDosya, QStringLiteral("Gelen dosya beklenenden büyük."));
    }
    if (!beklenenOzet.isEmpty()) {
      auto hesap = dosyaOzeti(kismi);
      const DosyaOzeti gercek = co_await std::move(hesap);
      if (gercek.hex != beklenenOzet) {
        QFile::remove(kismi);
        throw IndirmeHatasi(Tur::OzetTutmadi, QStringLiteral("SHA-256 özeti tutmadı."));
      }
    }
    co_return;
  }
}
