/*
 * Runs one WebSocket client connection over QSslSocket. ac() checks the URL, arms a connect timer
 * and dials TCP or TLS; once the socket is connected (ws) or encrypted (wss), _sifreli writes the
 * upgrade request. _okunabilir then feeds the buffered bytes first to the HTTP head parser and
 * then to the frame decoder. The state moves Yeni, Aciliyor, Acik, Kapaniyor, Bitti, and every end
 * path passes through _bitir, which stops the timers and lets go of the socket. Messages sent
 * before the upgrade completes wait in _kuyruk and are written just before acildi.
 */
#include "baglanti/wss_istemci.h"

#include "baglanti/ws_cozucu.h"
#include "cekirdek/gunluk.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QtEndian>

namespace {

constexpr quint8 kMetin = 0x1, kIkili = 0x2, kKapanis = 0x8, kPing = 0x9, kPong = 0xA;

// Errors meaning the TCP connection was never made; _soketHatasi consults this only before
// connected has fired, so a later NetworkError counts as a drop.
bool baglantiHatasi(QAbstractSocket::SocketError e) {
  switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketAccessError:
    case QAbstractSocket::SocketResourceError:
    case QAbstractSocket::AddressInUseError:
    case QAbstractSocket::SocketAddressNotAvailableError:
    case QAbstractSocket::UnsupportedSocketOperationError:
      return true;
    default:
      return false;
  }
}

// A fatal alert of these kinds sets _sertifikaAlarmi; _tlsTuru turns it into SertifikaReddedildi
// only when a local certificate was configured.
bool sertifikaReddiAlarmi(QSsl::AlertType tur) {
  switch (tur) {
    case QSsl::AlertType::BadCertificate:
    case QSsl::AlertType::UnsupportedCertificate:
    case QSsl::AlertType::CertificateRevoked:
    case QSsl::AlertType::CertificateExpired:
    case QSsl::AlertType::CertificateUnknown:
    case QSsl::AlertType::UnknownCa:
    case QSsl::AlertType::AccessDenied:
    case QSsl::AlertType::CertificateRequired:
      return true;
    default:
      return false;
  }
}

bool tlsHatasi(QAbstractSocket::SocketError e) {
  return e == QAbstractSocket::SslHandshakeFailedError || e == QAbstractSocket::SslInternalError ||
         e == QAbstractSocket::SslInvalidUserDataError;
}

// Caches parsed bundles by path, reusing an entry while the file's modification time is unchanged.
// An empty result is cached too, so an unreadable file is warned about once per file version
// rather than on every connection.
QList<QSslCertificate> paketOku(const QString& yol) {
  // Parsing a full root bundle takes a while; keep it per file version.
  static QHash<QString, QPair<QDateTime, QList<QSslCertificate>>> onbellek;
  const QDateTime degisme = QFileInfo(yol).lastModified();
  auto it = onbellek.constFind(yol);
  if (it != onbellek.constEnd() && it->first == degisme) return it->second;
  const auto sertifikalar = QSslCertificate::fromPath(yol, QSsl::Pem);
  if (sertifikalar.isEmpty())
    qCWarning(lcBaglanti).noquote().nospace() << "Güven paketi okunamadı: " << yol;
  onbellek.insert(yol, {degisme, sertifikalar});
  return sertifikalar;
}

}  // namespace

// Peer verification is always required. Without SSL_CERT_FILE the default configuration is
// returned as is; with it, the CA list is the system roots (read once per process) followed by the
// bundle.
QSslConfiguration varsayilanTlsYapilandirmasi() {
  QSslConfiguration c = QSslConfiguration::defaultConfiguration();
  c.setPeerVerifyMode(QSslSocket::VerifyPeer);
  const QString paket = qEnvironmentVariable("SSL_CERT_FILE").trimmed();
  if (paket.isEmpty()) return c;
  // Setting any CA list turns off Qt's on-demand use of the system store, so the system
  // roots are listed explicitly before the bundle.
  static const QList<QSslCertificate> sistem = QSslConfiguration::systemCaCertificates();
  QList<QSslCertificate> kokler = sistem;
  kokler += paketOku(paket);
  c.setCaCertificates(kokler);
  return c;
}

void istemciKimligiEkle(QSslConfiguration& yapilandirma, const QByteArray& sertifikaPem,
                        const QByteArray& anahtarPem) {
  const QList<QSslCertificate> zincir = QSslCertificate::fromData(sertifikaPem, QSsl::Pem);
  if (zincir.isEmpty() || zincir.first().isNull())
    throw WssKimlikHatasi("istemci sertifikası okunamadı");
  QSslKey anahtar;
  // The key's algorithm is not known in advance, so each is tried in turn and the first non-null
  // key wins.
  for (QSsl::KeyAlgorithm tur : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
    anahtar = QSslKey(anahtarPem, tur, QSsl::Pem, QSsl::PrivateKey);
    if (!anahtar.isNull()) break;
  }
  if (anahtar.isNull()) throw WssKimlikHatasi("istemci özel anahtarı okunamadı");
  yapilandirma.setLocalCertificateChain(zincir);
  yapilandirma.setPrivateKey(anahtar);
}

WssIstemci::WssIstemci(Zaman& zaman, QObject* ebeveyn) : QObject(ebeveyn), _zaman(zaman) {}

WssIstemci::~WssIstemci() = default;

QByteArray WssIstemci::httpBasligi(const QByteArray& ad) const {
  YukseltmeYaniti y;
  y.basliklar = _basliklar;
  return y.baslik(ad);
}

void WssIstemci::ac(const QUrl& url, const QSslConfiguration& tls,
                    const std::optional<UcAdresi>& uc) {
  // Single use: a second call is ignored without any signal.
  if (_durum != Durum::Yeni) return;
  _durum = Durum::Aciliyor;
  _url = url;
  const QString sema = url.scheme().toLower();
  const bool guvenli = sema == QLatin1String("wss");
  if (!url.isValid() || (!guvenli && sema != QLatin1String("ws")) || url.host().isEmpty()) {
    // Reported later so that the caller sees it like any other failure.
    QMetaObject::invokeMethod(
        this, [this] { _basarisiz(WssHataTuru::Diger, QStringLiteral("geçersiz adres")); },
        Qt::QueuedConnection);
    return;
  }
  // The default port follows the scheme (443 for wss, 80 for ws). An UcAdresi replaces the host
  // dialled and, when set, the port, while the URL's host still names the peer.
  const quint16 urlPortu = quint16(url.port(guvenli ? 443 : 80));
  const QString hedef = uc ? uc->adres : url.host();
  const quint16 port = uc && uc->port ? *uc->port : urlPortu;

  // One timer covers TCP, TLS and the HTTP upgrade together; only _yanitiIsle stops it, after a
  // valid 101.
  _baglanmaSayaci = _zaman.sayacYap(this);
  connect(_baglanmaSayaci, &Sayac::doldu, this,
          [this] { _basarisiz(WssHataTuru::Diger, QStringLiteral("bağlantı süresi doldu")); });
  _baglanmaSayaci->baslat(kBaglanmaSuresi);

  _soket = new QSslSocket(this);
  connect(_soket, &QAbstractSocket::connected, this, &WssIstemci::_baglandi);
  connect(_soket, &QSslSocket::encrypted, this, &WssIstemci::_sifreli);
  connect(_soket, &QIODevice::readyRead, this, &WssIstemci::_okunabilir);
  connect(_soket, &QAbstractSocket::errorOccurred, this, &WssIstemci::_soketHatasi);
  connect(_soket, &QAbstractSocket::disconnected, this, &WssIstemci::_soketKapandi);
  connect(_soket, &QSslSocket::sslErrors, this,
          [this](const QList<QSslError>& hatalar) { _tlsHatalari += hatalar; });
  connect(_soket, &QSslSocket::alertReceived, this,
          [this](QSsl::AlertLevel seviye, QSsl::AlertType tur, const QString&) {
            if (seviye == QSsl::AlertLevel::Fatal && sertifikaReddiAlarmi(tur))
              _sertifikaAlarmi = true;
          });
  if (guvenli) {
    QSslConfiguration c = tls.isNull() ? varsayilanTlsYapilandirmasi() : tls;
    // A passed configuration with weaker verification is raised to VerifyPeer.
    if (c.peerVerifyMode() == QSslSocket::AutoVerifyPeer ||
        c.peerVerifyMode() == QSslSocket::QueryPeer || c.peerVerifyMode() == QSslSocket::VerifyNone)
      c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    _soket->setSslConfiguration(c);
    // The peer name drives SNI and the certificate check, whatever address is dialled.
    _soket->connectToHostEncrypted(hedef, port, url.host());
  } else {
    _soket->connectToHost(hedef, port);
  }
}

void WssIstemci::_baglandi() {
  _tcpBaglandi = true;
  if (!_soket->isEncrypted() && _url.scheme().toLower() == QLatin1String("ws")) _sifreli();
}

void WssIstemci::_sifreli() {
  if (_durum != Durum::Aciliyor) return;
  // The key is 16 random bytes (four 32-bit words) in Base64, always 24 characters, and is kept so
  // that yukseltmeSorunu can check the server's accept value.
  QByteArray rastgele(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(rastgele.data()), 4);
  _anahtar = rastgele.toBase64();

  QByteArray yol = _url.path(QUrl::FullyEncoded).toUtf8();
  if (yol.isEmpty()) yol = "/";
  if (_url.hasQuery()) yol += '?' + _url.query(QUrl::FullyEncoded).toUtf8();
  const bool guvenli = _url.scheme().toLower() == QLatin1String("wss");
  QByteArray host = _url.host(QUrl::FullyEncoded).toUtf8();
  if (QHostAddress(_url.host()).protocol() == QAbstractSocket::IPv6Protocol)
    host = '[' + host + ']';
  if (_url.port() != -1 && _url.port() != (guvenli ? 443 : 80))
    host += ':' + QByteArray::number(_url.port());

  QByteArray istek = "GET " + yol + " HTTP/1.1\r\n";
  istek += "Host: " + host + "\r\n";
  istek += "Upgrade: websocket\r\n";
  istek += "Connection: Upgrade\r\n";
  istek += "Sec-WebSocket-Key: " + _anahtar + "\r\n";
  istek += "Sec-WebSocket-Version: 13\r\n\r\n";
  _soket->write(istek);
}

void WssIstemci::_okunabilir() {
  if (_durum == Durum::Bitti || !_soket) return;
  _gelen += _soket->readAll();
  // Records that any bytes arrived; _uzaktanKapandi uses it to tell a TLS refusal from a dropped
  // HTTP exchange.
  if (!_gelen.isEmpty()) _yanitGeldi = true;
  // A listener that spins a nested event loop must not re-enter the parser.
  if (_isleniyor) return;
  _isleniyor = true;
  // Frames are decoded only once the head is accepted; bytes that came with the head stay in
  // _gelen and are read in the same pass.
  if (_durum != Durum::Aciliyor || _yanitiIsle()) _cerceveleriIsle();
  _isleniyor = false;
}

// Code 0 closes without a status code. If the client is still opening, kapat ends it at once and
// emits sonlandi synchronously, which the connection just made turns into deleteLater.
void WssIstemci::birak() {
  if (_durum == Durum::Bitti) {
    deleteLater();
    return;
  }
  connect(this, &WssIstemci::sonlandi, this, &QObject::deleteLater);
  kapat(0);
}

bool WssIstemci::_yanitiIsle() {
  const YukseltmeYaniti yanit = yukseltmeYanitiniOku(_gelen);
  if (yanit.sonuc == YukseltmeYaniti::Sonuc::Eksik) return false;
  if (yanit.sonuc == YukseltmeYaniti::Sonuc::Hata) {
    _basarisiz(WssHataTuru::Diger, yanit.hata);
    return false;
  }
  _gelen.remove(0, yanit.uzunluk);
  _httpDurumu = yanit.durum;
  _basliklar = yanit.basliklar;
  // Status and headers are kept even on a refusal, so they stay readable after the failure.
  if (yanit.durum != 101) {
    _basarisiz(WssHataTuru::YukseltmeReddedildi,
               QStringLiteral("sunucu yükseltmeyi reddetti: HTTP %1").arg(yanit.durum));
    return false;
  }
  if (const QString sorun = yukseltmeSorunu(yanit, _anahtar); !sorun.isEmpty()) {
    _basarisiz(WssHataTuru::Diger, sorun);
    return false;
  }

  _durum = Durum::Acik;
  _baglanmaSayaci->durdur();
  _pingSayaci = _zaman.sayacYap(this);
  connect(_pingSayaci, &Sayac::doldu, this, &WssIstemci::_pingZamani);
  _pingSayaci->baslat(kPingAraligi);
  // The queue is flushed before acildi, so queued messages precede anything a listener sends from
  // that signal.
  const auto kuyruk = std::exchange(_kuyruk, {});
  for (const auto& [opkod, veri] : kuyruk) _cerceveYaz(opkod, veri);
  emit acildi();
  // A listener of acildi may already have ended the client; the result is true only when frames
  // should still be read.
  return _durum == Durum::Acik || _durum == Durum::Kapaniyor;
}

// Walks the buffer by offset and removes the consumed prefix only at the end, so an incomplete
// trailing frame stays for the next read.
bool WssIstemci::_cerceveleriIsle() {
  qsizetype konum = 0;
  while (_durum == Durum::Acik || _durum == Durum::Kapaniyor) {
    WsOlayi olay;
    const auto sonuc = _cozucu.oku(_gelen, konum, olay);
    if (sonuc == WsCerceveCozucu::Sonuc::Eksik) break;
    if (sonuc == WsCerceveCozucu::Sonuc::Hata)
      return _protokolHatasi(_cozucu.hataKodu(), _cozucu.hataAyrintisi()), false;
    switch (olay.tur) {
      case WsOlayi::Tur::Ping:
        // Pings are answered with the same payload only while fully open.
        if (_durum == Durum::Acik) _cerceveYaz(kPong, olay.veri);
        break;
      case WsOlayi::Tur::Pong:
        _pongBekleniyor = false;
        emit pongGeldi(olay.veri);
        break;
      // The server's close is echoed with its code only, unless ours went first. The end is
      // graceful so that the echo can leave before TCP closes.
      case WsOlayi::Tur::Kapanis: {
        if (!_kapanisGonderildi) {
          QByteArray yanit;
          if (olay.kod) {
            yanit.resize(2);
            qToBigEndian<quint16>(olay.kod, yanit.data());
          }
          _cerceveYaz(kKapanis, yanit);
          _kapanisGonderildi = true;
        }
        _gelen.clear();
        _bitir(true);
        emit kapandi(olay.kod, olay.neden);
        emit sonlandi();
        return false;
      }
      // A listener may end the client inside the emit; reading then stops.
      case WsOlayi::Tur::Metin:
        emit metinGeldi(QString::fromUtf8(olay.veri));
        if (_durum == Durum::Bitti) return false;
        break;
      case WsOlayi::Tur::Ikili:
        emit ikiliGeldi(olay.veri);
        if (_durum == Durum::Bitti) return false;
        break;
    }
  }
  _gelen.remove(0, konum);
  return _durum != Durum::Bitti;
}

// Builds one unfragmented, masked frame: FIN plus opcode, then a 7-, 16- or 64-bit length, a fresh
// 4-byte mask and the XOR-ed payload. The header is at most 2+8+4 = 14 bytes, hence the reserve. A
// 200-byte payload gets the length bytes 0xFE 0x00 0xC8.
void WssIstemci::_cerceveYaz(quint8 opkod, const QByteArray& veri) {
  if (!_soket) return;
  QByteArray c;
  const quint64 n = quint64(veri.size());
  c.reserve(qsizetype(n) + 14);
  c.append(char(0x80 | opkod));
  if (n < 126) {
    c.append(char(0x80 | n));
  } else if (n <= 0xFFFF) {
    c.append(char(0x80 | 126));
    c.append(char(n >> 8));
    c.append(char(n & 0xFF));
  } else {
    c.append(char(0x80 | 127));
    for (int i = 7; i >= 0; --i) c.append(char((n >> (8 * i)) & 0xFF));
  }
  const quint32 maske = QRandomGenerator::system()->generate();
  char m[4];
  qToBigEndian<quint32>(maske, m);
  c.append(m, 4);
  const qsizetype bas = c.size();
  c.append(veri);
  char* d = c.data() + bas;
  for (quint64 i = 0; i < n; ++i) d[i] ^= m[i & 3];
  _soket->write(c);
}

// In Yeni or Aciliyor the message is queued and true is returned although nothing has been sent
// yet.
bool WssIstemci::metinGonder(const QString& metin) {
  const QByteArray v = metin.toUtf8();
  if (_durum == Durum::Yeni || _durum == Durum::Aciliyor) {
    _kuyruk.append({kMetin, v});
    return true;
  }
  if (_durum != Durum::Acik) return false;
  _cerceveYaz(kMetin, v);
  return true;
}

bool WssIstemci::ikiliGonder(const QByteArray& veri) {
  if (_durum == Durum::Yeni || _durum == Durum::Aciliyor) {
    _kuyruk.append({kIkili, veri});
    return true;
  }
  if (_durum != Durum::Acik) return false;
  _cerceveYaz(kIkili, veri);
  return true;
}

bool WssIstemci::pingGonder(const QByteArray& veri) {
  // A control frame payload holds at most 125 bytes.
  if (_durum != Durum::Acik || veri.size() > 125) return false;
  _cerceveYaz(kPing, veri);
  return true;
}

// Before the connection is open there is no handshake to run: the attempt ends at once with
// sonlandi only, and no kapandi.
void WssIstemci::kapat(quint16 kod, const QString& neden) {
  switch (_durum) {
    case Durum::Yeni:
    case Durum::Aciliyor:
      _durum = Durum::Aciliyor;
      _bitir(false);
      emit sonlandi();
      return;
    case Durum::Kapaniyor:
    case Durum::Bitti:
      return;
    case Durum::Acik:
      break;
  }
  QByteArray veri;
  if (kod) {
    veri.resize(2);
    qToBigEndian<quint16>(kod, veri.data());
    // 2 bytes of code plus at most 123 bytes of reason keep the payload within the 125-byte
    // control frame limit.
    veri += neden.toUtf8().left(123);
  }
  _cerceveYaz(kKapanis, veri);
  _kapanisGonderildi = true;
  _kapanisKodu = kod;
  _kapanisNedeni = neden;
  _durum = Durum::Kapaniyor;
  if (_pingSayaci) _pingSayaci->durdur();
  // If the server never echoes the close, the connection ends after kKapanisBekleme and reports
  // our own code and reason.
  _kapanisSayaci = _zaman.sayacYap(this);
  connect(_kapanisSayaci, &Sayac::doldu, this, [this] {
    if (_durum != Durum::Kapaniyor) return;
    _bitir(false);
    emit kapandi(_kapanisKodu, _kapanisNedeni);
    emit sonlandi();
  });
  _kapanisSayaci->baslat(kKapanisBekleme);
}

// If the previous ping got no pong by the next tick, the link is declared dead, so a silent server
// is noticed within two intervals. Any pong clears the flag.
void WssIstemci::_pingZamani() {
  if (_durum != Durum::Acik) return;
  if (_pongBekleniyor) {
    _basarisiz(WssHataTuru::Diger, QStringLiteral("ping yanıtlanmadı"));
    return;
  }
  _pongBekleniyor = true;
  _cerceveYaz(kPing, QByteArray::number(_zaman.simdi().count()));
  _pingSayaci->baslat(kPingAraligi);
}

WssHataTuru WssIstemci::_tlsTuru() const {
  const bool sunduk = _soket && !_soket->sslConfiguration().localCertificate().isNull();
  return _sertifikaAlarmi && sunduk ? WssHataTuru::SertifikaReddedildi : WssHataTuru::Tls;
}

// The checks run in order: a certificate alert while opening wins; a remote close is judged after
// any pending bytes are read; TLS evidence gives Tls or SertifikaReddedildi; errors before TCP
// connected give BaglantiKurulamadi; anything else is Diger.
void WssIstemci::_soketHatasi() {
  if (_durum == Durum::Bitti || !_soket) return;
  const auto e = _soket->error();
  if (_sertifikaAlarmi && _durum == Durum::Aciliyor) {
    _basarisiz(_tlsTuru(), _soket->errorString());
    return;
  }
  if (e == QAbstractSocket::RemoteHostClosedError) {
    _uzaktanKapandi();
    return;
  }
  WssHataTuru tur = WssHataTuru::Diger;
  if (!_tlsHatalari.isEmpty() || tlsHatasi(e))
    tur = _tlsTuru();
  else if (!_tcpBaglandi && baglantiHatasi(e))
    tur = WssHataTuru::BaglantiKurulamadi;
  _basarisiz(tur, _soket->errorString());
}

void WssIstemci::_soketKapandi() {
  if (_durum != Durum::Bitti) _uzaktanKapandi();
}

void WssIstemci::_uzaktanKapandi() {
  // errorOccurred and disconnected can both arrive for one close; only the first one schedules the
  // check.
  if (_sonKontrolBekliyor) return;
  _sonKontrolBekliyor = true;
  // Qt can report the end before it hands over the last bytes (an HTTP refusal, a close
  // frame), so the verdict waits one turn of the event loop.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (_durum == Durum::Bitti) return;
        if (_soket && _soket->bytesAvailable()) _okunabilir();
        if (_durum == Durum::Bitti) return;
        if (_durum == Durum::Kapaniyor) {
          _bitir(false);
          emit kapandi(_kapanisKodu, _kapanisNedeni);
          emit sonlandi();
          return;
        }
        const bool guvenli = _url.scheme().toLower() == QLatin1String("wss");
        if (_durum == Durum::Aciliyor && guvenli && _tcpBaglandi && !_yanitGeldi) {
          // With TLS 1.3 a server that refuses our client certificate says so only after our
          // side of the handshake is done: the session ends before any HTTP answer.
          _basarisiz(_tlsTuru(),
                     QStringLiteral("TLS oturumu HTTP yanıtından önce kapandı (sertifika?)"));
          return;
        }
        _basarisiz(WssHataTuru::Diger, QStringLiteral("bağlantı beklenmedik şekilde kapandı"));
      },
      Qt::QueuedConnection);
}

// A close carrying the decoder's code goes out only while fully open; the failure is reported as
// Diger.
void WssIstemci::_protokolHatasi(quint16 kod, const QString& ayrinti) {
  if (_durum == Durum::Acik) {
    QByteArray veri(2, Qt::Uninitialized);
    qToBigEndian<quint16>(kod, veri.data());
    _cerceveYaz(kKapanis, veri);
    _kapanisGonderildi = true;
  }
  _gelen.clear();
  _bitir(true);
  emit hataOldu(WssHatasi{WssHataTuru::Diger, ayrinti, _httpDurumu});
  emit sonlandi();
}

void WssIstemci::_basarisiz(WssHataTuru tur, const QString& ayrinti) {
  // Once ended this is ignored, so only the first of several failure paths is reported.
  if (_durum == Durum::Bitti) return;
  _bitir(false);
  emit hataOldu(WssHatasi{tur, ayrinti, _httpDurumu});
  emit sonlandi();
}

// Stops the timers, drops queued sends and detaches the socket so that none of its later signals
// reach this object.
void WssIstemci::_bitir(bool nazik) {
  _durum = Durum::Bitti;
  _kuyruk.clear();
  for (Sayac* s : {_baglanmaSayaci, _pingSayaci, _kapanisSayaci})
    if (s) s->durdur();
  if (!_soket) return;
  QSslSocket* soket = std::exchange(_soket, nullptr);
  soket->disconnect(this);
  if (nazik && soket->state() == QAbstractSocket::ConnectedState) {
    // Let the last close frame leave before the TCP connection ends; the socket cleans up
    // after itself even when this object goes first.
    soket->setParent(nullptr);
    connect(soket, &QAbstractSocket::disconnected, soket, &QObject::deleteLater);
    connect(soket, &QAbstractSocket::errorOccurred, soket, &QObject::deleteLater);
    // If the peer never completes the disconnect, the socket is aborted after kKapanisBekleme.
    Sayac* emniyet = _zaman.sayacYap(soket);
    connect(emniyet, &Sayac::doldu, soket, [soket] {
      soket->abort();
      soket->deleteLater();
    });
    emniyet->baslat(kKapanisBekleme);
    soket->disconnectFromHost();
  } else {
    soket->abort();
    soket->deleteLater();
  }
}
