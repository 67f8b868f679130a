/*
 * Keeps a link to the server over WssIstemci. basla stores the address and identity and calls
 * _bagla, which makes a fresh client for each attempt, subscribes to its signals and queues the
 * hello message. Incoming JSON is dispatched by its type field in _mesajGeldi. A lost or failed
 * link goes through _koptu, which switches between the local endpoint and the direct address,
 * stops for good after an identity refusal, or schedules a retry with a growing delay.
 * duzeltmeIste pairs each correction request with its answer through a per-request timer that
 * either times out or is woken when the answer arrives.
 */
#include "baglanti/wss_sunucu.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/surum_bilgisi.h"

#include <qcorosignal.h>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kBaglaniyor = QStringLiteral("Bağlanıyor…");
const QString kBagli = QStringLiteral("Bağlı");
const QString kKapandi = QStringLiteral("Bağlantı kapandı.");
const QString kEslesmemis = QStringLiteral(
    "Bu bilgisayar henüz eşleştirilmemiş. Üstteki “Yeniden eşleştir” ile eşleştirin.");
const QString kSertifikaReddi = QStringLiteral(
    "Sunucu bu bilgisayarın sertifikasını kabul etmedi. Üstteki “Yeniden eşleştir” ile bu "
    "bilgisayarı yeniden eşleştirin.");
const QString kUlasilamadi =
    QStringLiteral("Sunucuya ulaşılamadı. Adres doğru mu, sunucu açık mı?");
const QString kGuvenliDegil = QStringLiteral("Güvenli bağlantı kurulamadı (sertifika).");
const QString kKoptu = QStringLiteral("Bağlantı koptu.");

}  // namespace

// A correction waiting for its "corrected" answer. `uyandir` wakes the waiter: on time-out by
// itself, on completion by an explicit (queued) emit.
struct WssSunucu::BekleyenSonuc {
  bool tamam = false;
  std::optional<QString> deger;
  Sayac* uyandir = nullptr;

  // Only the first completion counts; stopping the timer keeps the time-out from firing a second
  // wake-up.
  void tamamla(std::optional<QString> d) {
    if (tamam) return;
    tamam = true;
    deger = std::move(d);
    uyandir->durdur();
    // The caller resumes on the event loop, not inside the handler that completed it.
    QMetaObject::invokeMethod(
        uyandir, [s = uyandir] { emit s->doldu(); }, Qt::QueuedConnection);
  }
};

WssSunucu::WssSunucu(Zaman& zaman, QObject* ebeveyn) : Sunucu(ebeveyn), _zaman(zaman) {
  _zamanlayici = _zaman.sayacYap(this);
  connect(_zamanlayici, &Sayac::doldu, this, &WssSunucu::_bagla);
}

WssSunucu::~WssSunucu() {
  *_hayatta = false;
  _abonelikBitir();
  // Waiters get none; their wake-up timers outlive this object until the waiter has run.
  for (const auto& b : std::exchange(_bekleyenler, {})) {
    // Reparented so the timer is not destroyed together with this object; deleteLater removes it
    // after the events already posted.
    b->uyandir->setParent(nullptr);
    b->tamamla(std::nullopt);
    b->uyandir->deleteLater();
  }
}

void WssSunucu::basla(QString adres, QString anahtar, QString cihazAdi, QString cihazId,
                      std::optional<SertifikaCifti> sertifika, std::optional<QString> yerelUc) {
  // The previous link is torn down first. The flags are reset so that the first attempt tries the
  // local endpoint and the back-off starts again from one second.
  dur();
  _adres = std::move(adres);
  _anahtar = std::move(anahtar);
  _cihazAdi = std::move(cihazAdi);
  _cihazId = std::move(cihazId);
  _sertifika = std::move(sertifika);
  _yerelUc = std::move(yerelUc);
  _yereliDene = true;
  _kimlikReddedildi = false;
  _durduruldu = false;
  _deneme = 0;
  _bagla();
}

void WssSunucu::dur() {
  _durduruldu = true;
  _zamanlayici->durdur();
  _abonelikBitir();
  _kanaliBirak();
  // koptu is emitted only when a welcome had made the link count as connected.
  const bool karsilanmisti = _karsilama.has_value();
  _karsilama.reset();
  _bekleyenleriBirak();
  if (karsilanmisti) _yay([this] { emit koptu(); });
}

void WssSunucu::kapat() {
  dur();
  _kapali = true;
}

void WssSunucu::_bagla() {
  if (_durduruldu || _adres.isEmpty()) return;
  _yay([this] { emit durum(kBaglaniyor); });

  // Subscriptions go before the old client is released, so its late signals cannot reach this
  // object.
  _abonelikBitir();
  _kanaliBirak();
  auto* kanal = new WssIstemci(_zaman, this);
  _kanal = kanal;
  _abonelik = {
      connect(kanal, &WssIstemci::metinGeldi, this, &WssSunucu::_mesajGeldi),
      connect(kanal, &WssIstemci::hataOldu, this,
              [this](const WssHatasi& h) {
                _abonelikBitir();
                _koptu(_anlasilir(h));
              }),
      connect(kanal, &WssIstemci::kapandi, this,
              [this](quint16, const QString& neden) {
                _abonelikBitir();
                _koptu(neden.isEmpty() ? kKapandi : neden);
              }),
  };

  // Without a certificate pair there is no local route: the attempt is a direct one.
  _yereldenDeneniyor = false;
  try {
    // _yereliDene is false right after a local attempt failed, so that retry dials directly.
    const bool yerel = _yereliDene && _yerelUc.has_value();
    const auto tls = guvenliIstemci(_sertifika, yerel ? _yerelUc : std::nullopt);
    _yereldenDeneniyor = tls && tls->uc.has_value();
    kanal->ac(QUrl(_adres, QUrl::StrictMode),
              tls ? tls->yapilandirma : varsayilanTlsYapilandirmasi(),
              tls ? tls->uc : std::nullopt);
    // Sent while the client is still opening, so it waits in the client's queue and is the first
    // message after the upgrade.
    _gonder(merhaba(_anahtar, _cihazAdi, _cihazId, istemciSurumu()));
  } catch (const WssKimlikHatasi& e) {
    _abonelikBitir();
    _koptu(_anlasilir(WssHatasi{WssHataTuru::Tls, QString::fromUtf8(e.what()), 0}));
  }
}

void WssSunucu::_abonelikBitir() {
  for (const auto& b : std::exchange(_abonelik, {})) disconnect(b);
}

void WssSunucu::_kanaliBirak() {
  if (WssIstemci* k = _kanal) k->birak();
  _kanal = nullptr;
}

void WssSunucu::_gonder(const GidenMesaj& mesaj) {
  if (!_kanal) return;
  _kanal->metinGonder(QString::fromUtf8(mesaj.json()));
}

QString WssSunucu::_yeniId() { return yeniIstekId(); }

QString WssSunucu::_anlasilir(const WssHatasi& hata) {
  qCInfo(lcBaglanti).noquote() << "Bağlantı başarısız: " + hata.ayrinti;
  switch (hata.tur) {
    // Any other refusal status, such as 401 or 403, marks the identity as refused, which stops
    // reconnects in _koptu.
    case WssHataTuru::YukseltmeReddedildi:
      // A 5xx is the server (or a proxy) failing, not a verdict on this device.
      if (hata.httpDurumu >= 500 && hata.httpDurumu <= 599) return kKoptu;
      _kimlikReddedildi = true;
      return _sertifika ? kSertifikaReddi : kEslesmemis;
    case WssHataTuru::BaglantiKurulamadi:
      return kUlasilamadi;
    case WssHataTuru::Tls:
      return kGuvenliDegil;
    case WssHataTuru::Diger:
      break;
  }
  return kKoptu;
}

void WssSunucu::_koptu(const QString& metin) {
  const bool karsilanmisti = _karsilama.has_value();
  _karsilama.reset();
  _bekleyenleriBirak();
  if (karsilanmisti) _yay([this] { emit koptu(); });
  // Closed after a fatal error: never "Bağlı" again, and no new attempt; the error stays the
  // status.
  if (_durduruldu) return;
  // With a local endpoint and no welcome, the routes alternate. A failed local attempt is retried
  // at once on the direct address with no status shown; a failed direct attempt sets the next one
  // back to local and falls through to the normal delay.
  if (_yerelUc && !karsilanmisti) {
    _yereliDene = !_yereldenDeneniyor;
    if (_yereldenDeneniyor) {
      _zamanlayici->durdur();
      _zamanlayici->baslat(std::chrono::milliseconds(0));
      return;
    }
  }
  _yay([this, metin] { emit durum(metin); });
  if (_kimlikReddedildi) {
    _durduruldu = true;
    return;
  }
  // The delay in seconds is 2^n capped at 5: n = 0, 1, 2, 3, 4 gives 1, 2, 4, 5, 5. A welcome
  // resets n to 0.
  const int n = _deneme++;
  const int saniye = std::min(1 << std::min(n, 3), 5);
  _zamanlayici->durdur();
  _zamanlayici->baslat(std::chrono::seconds(saniye));
}

void WssSunucu::_bekleyenleriBirak() {
  const auto bekleyenler = std::exchange(_bekleyenler, {});
  for (const auto& b : bekleyenler) b->tamamla(std::nullopt);
}

void WssSunucu::_mesajGeldi(const QString& metin) {
  QJsonParseError ayristirma;
  const QJsonDocument belge = QJsonDocument::fromJson(metin.toUtf8(), &ayristirma);
  // Text that is not a JSON object with a string type, and any unknown type, is ignored without a
  // reply.
  if (ayristirma.error != QJsonParseError::NoError || !belge.isObject()) return;
  const QJsonObject o = belge.object();
  const QJsonValue turDegeri = o.value(QStringLiteral("type"));
  if (!turDegeri.isString()) return;
  const QString tur = turDegeri.toString();
  if (tur == QLatin1String("welcome")) {
    const Karsilama k = Karsilama::json(o);
    _karsilama = k;
    _pcBagli = k.pcConnected;
    _pcAdi = k.pcName;
    _pcIzinleri = k.pcPermissions;
    _deneme = 0;
    // A welcome proves the identity was accepted: a refusal seen on the other route must
    // not stop the reconnects of this working link later.
    _kimlikReddedildi = false;
    _yay([this] { emit durum(kBagli); });
    _yay([this] { emit baglandi(); });
    _yay([this] { emit pcDegisti(); });
    // Each welcome also asks for the current power status.
    _gonder(gucIstegi(QStringLiteral("status"), _yeniId(), false));
    _yay([this, u = k.update] { emit guncellemeBildirisi(u); });
  } else if (tur == QLatin1String("update-info")) {
    const auto manifest = secimliMetinUye(o, QStringLiteral("manifest"));
    _yay([this, manifest] { emit guncellemeBildirisi(manifest); });
  } else if (tur == QLatin1String("pc-status")) {
    _pcBagli = mantikUye(o, QStringLiteral("connected"), false);
    _pcAdi = secimliMetinUye(o, QStringLiteral("name"));
    _pcIzinleri = pcIzinleriniCoz(o.value(QStringLiteral("permissions")));
    _yay([this] { emit pcDegisti(); });
  } else if (tur == QLatin1String("power-state")) {
    const GucDurumu g = GucDurumu::json(o);
    _yay([this, g] { emit gucDegisti(g); });
  } else if (tur == QLatin1String("delta")) {
    Parca p;
    p.istekId = metinUye(o, QStringLiteral("requestId"), QString());
    p.metin = metinUye(o, QStringLiteral("text"), QString());
    _yay([this, p] { emit parca(p); });
  } else if (tur == QLatin1String("done")) {
    Bitis b;
    b.istekId = metinUye(o, QStringLiteral("requestId"), QString());
    b.metin = metinUye(o, QStringLiteral("text"), QString());
    b.iptal = mantikUye(o, QStringLiteral("cancelled"), false);
    _yay([this, b] { emit bitti(b); });
  } else if (tur == QLatin1String("corrected")) {
    const QString id = metinUye(o, QStringLiteral("requestId"), QString());
    // take removes the entry, so an answer arriving after the time-out finds nothing and is
    // dropped.
    const auto b = _bekleyenler.take(id);
    if (!b || b->tamam) return;
    b->tamamla(metinUye(o, QStringLiteral("text"), QString()));
  } else if (tur == QLatin1String("error")) {
    const QString m = metinUye(o, QStringLiteral("message"), QStringLiteral("Bilinmeyen hata"));
    _yay([this, m] { emit hata(m); });
    // A fatal error stops reconnecting and leaves its message as the status, but does not close
    // the current link.
    if (mantikUye(o, QStringLiteral("fatal"), false)) {
      _durduruldu = true;
      _zamanlayici->durdur();
      _yay([this, m] { emit durum(m); });
    }
  }
}

QString WssSunucu::sohbetGonder(QString oturumId, QString metin, bool fromVoice) {
  const QString id = _yeniId();
  _gonder(sohbet(id, metin, oturumId, fromVoice));
  return id;
}

void WssSunucu::iptalEt(QString istekId) { _gonder(iptal(istekId)); }

void WssSunucu::oturumSifirla(QString oturumId) { _gonder(sifirla(oturumId)); }

void WssSunucu::gucIstegiGonder(QString action, bool onayli) {
  _gonder(gucIstegi(action, _yeniId(), onayli));
}

void WssSunucu::izinAc(QString id) { _gonder(izinAcMesaji(id)); }

void WssSunucu::yeniSurumuSor() {
  if (_karsilama) _gonder(guncellemeSor());
}

// Blank text comes back unchanged without a request. After the wait: a time-out gives the original
// text if a welcome still holds, a completion with nothing (link lost) gives nullopt, and a blank
// answer gives the original text.
QCoro::Task<std::optional<QString>> WssSunucu::duzeltmeIste(QString metin) {
  if (metin.trimmed().isEmpty()) co_return metin;
  if (!_karsilama) co_return std::nullopt;
  const QString id = _yeniId();
  auto bekleyen = std::make_shared<BekleyenSonuc>();
  bekleyen->uyandir = _zaman.sayacYap(this);
  _bekleyenler.insert(id, bekleyen);
  _gonder(duzelt(id, metin));
  // Copied before suspending, since this object may be destroyed during the wait.
  const auto hayatta = _hayatta;
  bekleyen->uyandir->baslat(kDuzeltmeSuresi);
  co_await qCoro(bekleyen->uyandir, &Sayac::doldu);
  if (!*hayatta) co_return std::nullopt;
  bekleyen->uyandir->deleteLater();
  // Removed only if the map still holds this same request.
  if (_bekleyenler.value(id) == bekleyen) _bekleyenler.remove(id);
  if (!bekleyen->tamam) co_return _karsilama ? std::optional<QString>(metin) : std::nullopt;
  if (!bekleyen->deger) co_return std::nullopt;
  if (bekleyen->deger->trimmed().isEmpty()) co_return metin;
  co_return *bekleyen->deger;
}

// PC details count only while a welcome holds; after a drop they read as absent until the next
// welcome.
bool WssSunucu::pcBagli() const { return _karsilama && _pcBagli; }

std::optional<QString> WssSunucu::pcAdi() const {
  return _karsilama && _pcBagli ? _pcAdi : std::nullopt;
}

QList<PcIzni> WssSunucu::pcIzinleri() const {
  return _karsilama && _pcBagli ? _pcIzinleri : QList<PcIzni>();
}

std::optional<TlsIstemcisi> WssSunucu::guvenliIstemci(
    const std::optional<SertifikaCifti>& sertifika, const std::optional<QString>& uc) {
  if (!sertifika) return std::nullopt;
  TlsIstemcisi t;
  t.yapilandirma = varsayilanTlsYapilandirmasi();
  istemciKimligiEkle(t.yapilandirma, sertifika->sertifika.toUtf8(),
                     sertifika->ozelAnahtar.toUtf8());
  // An endpoint that does not parse leaves uc empty, so the attempt dials the URL's host.
  if (uc) t.uc = ucCoz(*uc);
  return t;
}

std::optional<UcAdresi> WssSunucu::ucCoz(const QString& metin) {
  static const QRegularExpression kalip(QStringLiteral(R"(^\[?([0-9a-fA-F:.]+?)\]?(?::(\d+))?$)"));
  const auto m = kalip.match(metin.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const QString adres = m.captured(1);
  QHostAddress h;
  if (!h.setAddress(adres)) return std::nullopt;
  // QHostAddress also takes shorthand IPv4 forms ("10.1", "167772161"); only the dotted quad
  // is an address literal here.
  if (h.protocol() == QAbstractSocket::IPv4Protocol) {
    static const QRegularExpression dortlu(
        QStringLiteral(R"(^(25[0-5]|2[0-4]\d|1?\d?\d)(\.(25[0-5]|2[0-4]\d|1?\d?\d)){3}$)"));
    if (!dortlu.match(adres).hasMatch()) return std::nullopt;
  }
  UcAdresi u{adres, std::nullopt};
  if (m.hasCaptured(2)) {
    bool tamam = false;
    const qulonglong port = m.captured(2).toULongLong(&tamam);
    // toULongLong fails on overlong digit strings and values above 65535 are refused, so the cast
    // cannot wrap.
    if (!tamam || port > 65535) return std::nullopt;
    u.port = quint16(port);
  }
  return u;
}
