/*
 * Implements a WebSocket client over a QSslSocket, using TLS for wss and plain TCP for ws. The
 * object moves through the states Yeni, Aciliyor, Acik, Kapaniyor and Bitti. Connecting leads to
 * _sifreli, which writes the HTTP upgrade request. Every readyRead appends to _gelen, and
 * _okunabilir sends those bytes to _yanitiIsle until the 101 reply is accepted, then to
 * _cerceveleriIsle. Messages sent before that are queued and flushed on opening. Three timers from
 * _zaman bound connecting, ping liveness and the close wait. Every end runs through _bitir and
 * then emits sonlandi.
 */
#include "wss_istemci.h"

#include "gunluk.h"

#include <QCryptographicHash>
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

// Opcodes; the control ones (close, ping, pong) all have bit 0x8 set, which _cerceveleriIsle uses
// to tell them from data frames.
constexpr quint8 kDevam = 0x0, kMetin = 0x1, kIkili = 0x2, kKapanis = 0x8, kPing = 0x9, kPong = 0xA;
// Largest HTTP reply header buffered while no blank line has arrived; past it the upgrade fails.
constexpr qsizetype kAzamiBaslik = 16 * 1024;

// Strict decoder: rejects stray continuation bytes, lead bytes of five or more bytes, overlong
// forms (C0 80 gives kod 0 < enAz 0x80), values above 0x10FFFF and surrogates (ED A0 80 gives
// 0xD800). An empty array is valid.
bool gecerliUtf8(const QByteArray& b) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
  const qsizetype n = b.size();
  qsizetype i = 0;
  while (i < n) {
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int ek;
    unsigned kod, enAz;
    if ((c & 0xE0) == 0xC0) {
      ek = 1, kod = c & 0x1F, enAz = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      ek = 2, kod = c & 0x0F, enAz = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      ek = 3, kod = c & 0x07, enAz = 0x10000;
    } else {
      return false;
    }
    // The continuation bytes i+1..i+ek must all lie inside the array; for n = 2, i = 0 and ek = 2,
    // the sequence is cut short and rejected.
    if (i + ek >= n) return false;
    for (int k = 1; k <= ek; ++k) {
      const unsigned d = p[i + k];
      if ((d & 0xC0) != 0x80) return false;
      kod = (kod << 6) | (d & 0x3F);
    }
    if (kod < enAz || kod > 0x10FFFF || (kod >= 0xD800 && kod <= 0xDFFF)) return false;
    i += ek + 1;
  }
  return true;
}

// Close codes a peer may send (RFC 6455 7.4).
bool gecerliKapanisKodu(quint16 k) {
  // 1004, 1005 and 1006 are excluded because they are reserved values that never travel in a close
  // frame.
  if (k >= 3000 && k <= 4999) return true;
  return k >= 1000 && k <= 1014 && k != 1004 && k != 1005 && k != 1006;
}

// Errors that mean no TCP connection could be made; _soketHatasi uses them only before connected
// fired.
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

bool tlsHatasi(QAbstractSocket::SocketError e) {
  return e == QAbstractSocket::SslHandshakeFailedError || e == QAbstractSocket::SslInternalError ||
         e == QAbstractSocket::SslInvalidUserDataError;
}

// Cached by path and modification time, so an edited file is parsed again; an empty result is
// cached too, so the warning appears once per file version.
QList<QSslCertificate> paketOku(const QString& yol) {
  // Parsing a full root bundle takes a while; keep it per file version.
  static QHash<QString, QPair<QDateTime, QList<QSslCertificate>>> onbellek;
  const QDateTime degisme = QFileInfo(yol).lastModified();
  auto it = onbellek.constFind(yol);
  if (it != onbellek.constEnd() && it->first == degisme) return it->second;
  const auto sertifikalar = QSslCertificate::fromPath(yol, QSsl::Pem);
  if (sertifikalar.isEmpty()) qCWarning(lcSunucu) << "Güven paketi okunamadı: " << yol;
  onbellek.insert(yol, {degisme, sertifikalar});
  return sertifikalar;
}

}  // namespace

// Peer verification is always required; with SSL_CERT_FILE set, the CA list is the system roots,
// read once per process, followed by that bundle.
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

// Throws WssKimlikHatasi when the PEM certificate or key can't be read. The key is tried as RSA,
// then EC, then DSA, and the first that parses is kept. The configuration is changed only after
// both checks pass.
void istemciKimligiEkle(QSslConfiguration& yapilandirma, const QByteArray& sertifikaPem,
                        const QByteArray& anahtarPem) {
  const QList<QSslCertificate> zincir = QSslCertificate::fromData(sertifikaPem, QSsl::Pem);
  if (zincir.isEmpty() || zincir.first().isNull())
    throw WssKimlikHatasi("istemci sertifikası okunamadı");
  QSslKey anahtar;
  for (QSsl::KeyAlgorithm tur : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
    anahtar = QSslKey(anahtarPem, tur, QSsl::Pem, QSsl::PrivateKey);
    if (!anahtar.isNull()) break;
  }
  if (anahtar.isNull()) throw WssKimlikHatasi("istemci özel anahtarı okunamadı");
  yapilandirma.setLocalCertificateChain(zincir);
  yapilandirma.setPrivateKey(anahtar);
}

// _zaman provides every timer and the ping timestamp; it is held by reference and must outlive the
// client.
WssIstemci::WssIstemci(Zaman& zaman, QObject* ebeveyn) : QObject(ebeveyn), _zaman(zaman) {}

WssIstemci::~WssIstemci() = default;

// _yanitiIsle stores header names lower-cased, so the lookup ignores case. For duplicate headers
// the first wins, and a missing header gives an empty array.
QByteArray WssIstemci::httpBasligi(const QByteArray& ad) const {
  const QByteArray kucuk = ad.toLower();
  for (const auto& [a, d] : _basliklar)
    if (a == kucuk) return d;
  return {};
}

void WssIstemci::ac(const QUrl& url, const QSslConfiguration& tls,
                    const std::optional<UcAdresi>& uc) {
  // Only a fresh client can be opened; later calls do nothing.
  if (_durum != Durum::Yeni) return;
  _durum = Durum::Aciliyor;
  _url = url;
  const QString sema = url.scheme().toLower();
  const bool guvenli = sema == QLatin1String("wss");
  // No socket or timer is created for a bad address; only the queued failure follows.
  if (!url.isValid() || (!guvenli && sema != QLatin1String("ws")) || url.host().isEmpty()) {
    // Reported later so that the caller sees it like any other failure.
    QMetaObject::invokeMethod(
        this, [this] { _basarisiz(WssHataTuru::Diger, QStringLiteral("geçersiz adres")); },
        Qt::QueuedConnection);
    return;
  }
  const quint16 urlPortu = quint16(url.port(guvenli ? 443 : 80));
  // The UcAdresi override changes only where the socket dials; the Host header and the TLS peer
  // name still come from the URL.
  const QString hedef = uc ? uc->adres : url.host();
  const quint16 port = uc && uc->port ? *uc->port : urlPortu;

  // One deadline covers TCP, TLS and the HTTP upgrade; only a successful upgrade or _bitir stops
  // it.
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
  // Collected so that a later socket error is classified as a TLS failure.
  connect(_soket, &QSslSocket::sslErrors, this,
          [this](const QList<QSslError>& hatalar) { _tlsHatalari += hatalar; });
  if (guvenli) {
    QSslConfiguration c = tls.isNull() ? varsayilanTlsYapilandirmasi() : tls;
    // Weaker modes are raised to VerifyPeer even when the caller's configuration asks for them.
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

// A ws connection has no TLS step, so the upgrade request goes out as soon as TCP connects; wss
// waits for encrypted.
void WssIstemci::_baglandi() {
  _tcpBaglandi = true;
  if (!_soket->isEncrypted() && _url.scheme().toLower() == QLatin1String("ws")) _sifreli();
}

void WssIstemci::_sifreli() {
  // Ignores a duplicate or late signal once opening has ended.
  if (_durum != Durum::Aciliyor) return;
  // 16 random bytes become a 24-character base64 key, kept for checking Sec-WebSocket-Accept.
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
  // Records that the server sent any byte at all; _uzaktanKapandi uses it to tell a TLS refusal
  // from other early closes.
  if (!_gelen.isEmpty()) _yanitGeldi = true;
  // A listener that spins a nested event loop must not re-enter the parser.
  if (_isleniyor) return;
  _isleniyor = true;
  // Bytes that follow the reply header in the same read stay in _gelen and are parsed as frames at
  // once.
  if (_durum != Durum::Aciliyor || _yanitiIsle()) _cerceveleriIsle();
  _isleniyor = false;
}

// Deletes the object once it has finished. When already finished, deletion is scheduled now;
// otherwise kapat(0) starts a close without a code and deletion follows sonlandi. During
// Kapaniyor, kapat does nothing and the pending close ends things.
void WssIstemci::birak() {
  if (_durum == Durum::Bitti) {
    deleteLater();
    return;
  }
  connect(this, &WssIstemci::sonlandi, this, &QObject::deleteLater);
  kapat(0);
}

bool WssIstemci::_yanitiIsle() {
  // Returns false while the header is incomplete, which also covers the too-long failure.
  const qsizetype son = _gelen.indexOf("\r\n\r\n");
  if (son < 0) {
    if (_gelen.size() > kAzamiBaslik)
      _basarisiz(WssHataTuru::Diger, QStringLiteral("HTTP yanıt başlığı çok uzun"));
    return false;
  }
  const QByteArray baslik = _gelen.left(son);
  // The header and its blank line are dropped; anything after them is frame data.
  _gelen.remove(0, son + 4);
  QList<QByteArray> satirlar = baslik.split('\n');
  for (auto& s : satirlar) s = s.trimmed();

  // A line such as "HTTP/1.1 101 Switching Protocols" splits on spaces, and the second token gives
  // kod 101.
  const QList<QByteArray> durumSatiri = satirlar.value(0).split(' ');
  bool sayi = false;
  const int kod = durumSatiri.value(1).toInt(&sayi);
  if (!durumSatiri.value(0).startsWith("HTTP/") || !sayi || kod < 100 || kod > 999) {
    _basarisiz(WssHataTuru::Diger, QStringLiteral("geçersiz HTTP yanıtı"));
    return false;
  }
  // Stored before any rejection so that every later error carries the status.
  _httpDurumu = kod;
  for (qsizetype i = 1; i < satirlar.size(); ++i) {
    const qsizetype iki = satirlar[i].indexOf(':');
    // Lines with no colon, or with a colon first, are skipped.
    if (iki <= 0) continue;
    _basliklar.append(
        {satirlar[i].left(iki).trimmed().toLower(), satirlar[i].mid(iki + 1).trimmed()});
  }
  if (kod != 101) {
    _basarisiz(WssHataTuru::YukseltmeReddedildi,
               QStringLiteral("sunucu yükseltmeyi reddetti: HTTP %1").arg(kod));
    return false;
  }
  // The expected accept value is base64(SHA-1(key + fixed GUID)).
  const QByteArray beklenen =
      QCryptographicHash::hash(_anahtar + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                               QCryptographicHash::Sha1)
          .toBase64();
  bool baglantiYukseltme = false;
  // Connection may list several tokens; "keep-alive, Upgrade" is accepted.
  for (const QByteArray& t : httpBasligi("connection").split(','))
    if (t.trimmed().toLower() == "upgrade") baglantiYukseltme = true;
  QString sorun;
  if (httpBasligi("upgrade").trimmed().toLower() != "websocket" || !baglantiYukseltme)
    sorun = QStringLiteral("101 yanıtında Upgrade/Connection başlığı eksik");
  else if (httpBasligi("sec-websocket-accept") != beklenen)
    sorun = QStringLiteral("Sec-WebSocket-Accept uyuşmuyor");
  else if (!httpBasligi("sec-websocket-extensions").isEmpty() ||
           !httpBasligi("sec-websocket-protocol").isEmpty())
    sorun = QStringLiteral("istenmeyen uzantı ya da alt protokol");
  if (!sorun.isEmpty()) {
    _basarisiz(WssHataTuru::Diger, sorun);
    return false;
  }

  _durum = Durum::Acik;
  _baglanmaSayaci->durdur();
  _pingSayaci = _zaman.sayacYap(this);
  connect(_pingSayaci, &Sayac::doldu, this, &WssIstemci::_pingZamani);
  _pingSayaci->baslat(kPingAraligi);
  // Queued messages go out in order before acildi, so listeners see them already sent.
  const auto kuyruk = std::exchange(_kuyruk, {});
  for (const auto& [opkod, veri] : kuyruk) _cerceveYaz(opkod, veri);
  emit acildi();
  // A listener of acildi may close or fail the client; frames are parsed next only if it is still
  // open or closing.
  return _durum == Durum::Acik || _durum == Durum::Kapaniyor;
}

// Returns false once the client has ended. konum counts the consumed bytes, and _gelen is trimmed
// once on exit, so a partial frame waits for the next read.
bool WssIstemci::_cerceveleriIsle() {
  qsizetype konum = 0;
  auto bitir = [&] {
    _gelen.remove(0, konum);
    return _durum != Durum::Bitti;
  };
  while (_durum == Durum::Acik || _durum == Durum::Kapaniyor) {
    const qsizetype kalan = _gelen.size() - konum;
    if (kalan < 2) break;
    const auto* p = reinterpret_cast<const uchar*>(_gelen.constData() + konum);
    const bool son = p[0] & 0x80;
    const quint8 opkod = p[0] & 0x0F;
    // Each error path returns straight away; _protokolHatasi itself clears _gelen and ends the
    // client.
    if (p[0] & 0x70) return _protokolHatasi(1002, "RSV bitleri"), false;
    if (p[1] & 0x80) return _protokolHatasi(1002, "sunucudan maskeli çerçeve"), false;
    quint64 uzunluk = p[1] & 0x7F;
    qsizetype basUzunlugu = 2;
    // 126 means a 16-bit length in bytes 2 and 3 (bytes 01 00 give 256 with a 4-byte header); 127
    // means a 64-bit length with a 10-byte header.
    if (uzunluk == 126) {
      if (kalan < 4) break;
      uzunluk = qFromBigEndian<quint16>(p + 2);
      basUzunlugu = 4;
    } else if (uzunluk == 127) {
      if (kalan < 10) break;
      uzunluk = qFromBigEndian<quint64>(p + 2);
      basUzunlugu = 10;
      // A 64-bit length with its top bit set is refused.
      if (uzunluk >> 63) return _protokolHatasi(1002, "çerçeve uzunluğu"), false;
    }
    const bool denetim = opkod & 0x8;
    if (denetim && (!son || uzunluk > 125))
      return _protokolHatasi(1002, "bölünmüş ya da uzun denetim çerçevesi"), false;
    if (!denetim) {
      if (opkod != kDevam && opkod != kMetin && opkod != kIkili)
        return _protokolHatasi(1002, "bilinmeyen opkod"), false;
      if (opkod == kDevam && _parcaliOpkod == 0)
        return _protokolHatasi(1002, "beklenmeyen devam çerçevesi"), false;
      if (opkod != kDevam && _parcaliOpkod != 0)
        return _protokolHatasi(1002, "bitmemiş mesajın ortasında yeni mesaj"), false;
      // The limit covers the whole message built so far from fragments, and is checked from the
      // header before the payload has arrived.
      if (uzunluk > quint64(_azamiMesaj) ||
          quint64(_parcali.size()) + uzunluk > quint64(_azamiMesaj))
        return _protokolHatasi(1009, "mesaj çok büyük"), false;
    } else if (opkod != kKapanis && opkod != kPing && opkod != kPong) {
      return _protokolHatasi(1002, "bilinmeyen opkod"), false;
    }
    // Waits until the whole payload is buffered.
    if (quint64(kalan - basUzunlugu) < uzunluk) break;
    const QByteArray veri = _gelen.mid(konum + basUzunlugu, qsizetype(uzunluk));
    konum += basUzunlugu + qsizetype(uzunluk);

    switch (opkod) {
      case kPing:
        // Pings are answered only while open; while closing they are ignored.
        if (_durum == Durum::Acik) _cerceveYaz(kPong, veri);
        break;
      case kPong:
        // Any pong clears the liveness flag; its payload is not compared with the ping sent.
        _pongBekleniyor = false;
        emit pongGeldi(veri);
        break;
      case kKapanis: {
        quint16 kod = 0;
        QString neden;
        // An empty payload means no code (kod stays 0); a single byte is malformed.
        if (veri.size() == 1) return _protokolHatasi(1002, "kapanış çerçevesi"), false;
        if (veri.size() >= 2) {
          kod = qFromBigEndian<quint16>(veri.constData());
          const QByteArray n = veri.mid(2);
          if (!gecerliKapanisKodu(kod)) return _protokolHatasi(1002, "kapanış kodu"), false;
          if (!gecerliUtf8(n)) return _protokolHatasi(1007, "kapanış nedeni UTF-8 değil"), false;
          neden = QString::fromUtf8(n);
        }
        // Echoes only the code, without the reason, unless a close frame was already sent.
        if (!_kapanisGonderildi) {
          QByteArray yanit;
          if (kod) {
            yanit.resize(2);
            qToBigEndian<quint16>(kod, yanit.data());
          }
          _cerceveYaz(kKapanis, yanit);
          _kapanisGonderildi = true;
        }
        // A close from the peer ends gently: _bitir(true) lets the echoed frame leave before TCP
        // shuts.
        _gelen.clear();
        _bitir(true);
        emit kapandi(kod, neden);
        emit sonlandi();
        return false;
      }
      default: {
        // The first fragment fixes the message type; continuations only append.
        if (opkod != kDevam) _parcaliOpkod = opkod;
        _parcali += veri;
        if (!son) break;
        const quint8 tur = std::exchange(_parcaliOpkod, 0);
        const QByteArray mesaj = std::exchange(_parcali, {});
        if (tur == kMetin) {
          // UTF-8 is checked on the whole message, since a fragment may split a character.
          if (!gecerliUtf8(mesaj)) return _protokolHatasi(1007, "metin UTF-8 değil"), false;
          emit metinGeldi(QString::fromUtf8(mesaj));
        } else {
          emit ikiliGeldi(mesaj);
        }
        // A listener may have closed or failed the client inside the signal.
        if (_durum == Durum::Bitti) return false;
        break;
      }
    }
  }
  return bitir();
}

// Every client frame is a single final frame with the mask bit set and a fresh random mask. 14
// bytes is the largest header: 2 + 8 + 4. A 300-byte payload gets 0xFE, 0x01, 0x2C.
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
  // The payload is XORed with the four mask bytes in turn.
  for (quint64 i = 0; i < n; ++i) d[i] ^= m[i & 3];
  _soket->write(c);
}

// Queued while the connection is not yet open; returns false once closing or finished.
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
  // Control frame payloads may hold at most 125 bytes.
  if (_durum != Durum::Acik || veri.size() > 125) return false;
  _cerceveYaz(kPing, veri);
  return true;
}

// Before opening, the attempt ends at once with only sonlandi and no kapandi. When open, this
// sends close, enters Kapaniyor and waits for the peer.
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
    // 2 code bytes plus at most 123 reason bytes keep the payload within 125.
    veri += neden.toUtf8().left(123);
  }
  _cerceveYaz(kKapanis, veri);
  _kapanisGonderildi = true;
  _kapanisKodu = kod;
  _kapanisNedeni = neden;
  _durum = Durum::Kapaniyor;
  if (_pingSayaci) _pingSayaci->durdur();
  // If the peer neither answers nor disconnects within kKapanisBekleme, the client ends with its
  // own code and reason.
  _kapanisSayaci = _zaman.sayacYap(this);
  connect(_kapanisSayaci, &Sayac::doldu, this, [this] {
    if (_durum != Durum::Kapaniyor) return;
    _bitir(false);
    emit kapandi(_kapanisKodu, _kapanisNedeni);
    emit sonlandi();
  });
  _kapanisSayaci->baslat(kKapanisBekleme);
}

// Each tick sends a ping stamped with the current time. If the previous ping's pong has not
// arrived by the next tick, the connection fails.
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

void WssIstemci::_soketHatasi() {
  if (_durum == Durum::Bitti || !_soket) return;
  const auto e = _soket->error();
  // A remote close is handled like a disconnect, not as an error.
  if (e == QAbstractSocket::RemoteHostClosedError) {
    _uzaktanKapandi();
    return;
  }
  WssHataTuru tur = WssHataTuru::Diger;
  // TLS takes precedence; a connection failure is reported only before TCP connected.
  if (!_tlsHatalari.isEmpty() || tlsHatasi(e))
    tur = WssHataTuru::Tls;
  else if (!_tcpBaglandi && baglantiHatasi(e))
    tur = WssHataTuru::BaglantiKurulamadi;
  _basarisiz(tur, _soket->errorString());
}

void WssIstemci::_soketKapandi() {
  if (_durum != Durum::Bitti) _uzaktanKapandi();
}

void WssIstemci::_uzaktanKapandi() {
  // errorOccurred and disconnected can both arrive; only the first schedules the check.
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
        // While closing, the peer ending TCP completes the close with the client's own code.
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
          _basarisiz(WssHataTuru::Tls,
                     QStringLiteral("TLS oturumu HTTP yanıtından önce kapandı (sertifika?)"));
          return;
        }
        _basarisiz(WssHataTuru::Diger, QStringLiteral("bağlantı beklenmedik şekilde kapandı"));
      },
      Qt::QueuedConnection);
}

// A close frame goes out only while open, since in Kapaniyor one was already sent. The error kind
// is always Diger.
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

// Runs at most once, because _bitir leaves Bitti.
void WssIstemci::_basarisiz(WssHataTuru tur, const QString& ayrinti) {
  if (_durum == Durum::Bitti) return;
  _bitir(false);
  emit hataOldu(WssHatasi{tur, ayrinti, _httpDurumu});
  emit sonlandi();
}

// Marks the client finished, drops queued messages, stops every timer and detaches the socket, so
// any later call finds no socket.
void WssIstemci::_bitir(bool nazik) {
  _durum = Durum::Bitti;
  _kuyruk.clear();
  for (Sayac* s : {_baglanmaSayaci, _pingSayaci, _kapanisSayaci})
    if (s) s->durdur();
  if (!_soket) return;
  QSslSocket* soket = std::exchange(_soket, nullptr);
  // Cuts the socket's signals to this object so that late events from a closing socket are lost.
  soket->disconnect(this);
  if (nazik && soket->state() == QAbstractSocket::ConnectedState) {
    // Let the last close frame leave before the TCP connection ends; the socket cleans up
    // after itself even when this object goes first.
    soket->setParent(nullptr);
    connect(soket, &QAbstractSocket::disconnected, soket, &QObject::deleteLater);
    connect(soket, &QAbstractSocket::errorOccurred, soket, &QObject::deleteLater);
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
