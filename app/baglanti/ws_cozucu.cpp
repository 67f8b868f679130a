/*
 * Handles the client side of a WebSocket connection: it parses the server's HTTP upgrade reply,
 * checks it against the key that was sent, and then decodes the frames that follow.
 * `yukseltmeYanitiniOku` reports how many bytes the header used, and frame decoding starts after
 * them. `WsCerceveCozucu::oku` consumes complete frames from a buffer and advances the caller's
 * position. Fragments of a data message are gathered across calls in `_parcali`, and the first
 * protocol error is kept, after which every later call returns Hata.
 */
#include "baglanti/ws_cozucu.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace {

constexpr quint8 kDevam = 0x0, kMetin = 0x1, kIkili = 0x2, kKapanis = 0x8, kPing = 0x9, kPong = 0xA;

// Close codes a peer may send (RFC 6455 7.4).
bool gecerliKapanisKodu(quint16 k) {
  // Codes 3000 to 4999 are open to applications. Within 1000 to 1014, the three codes the standard
  // reserves for local use are refused.
  if (k >= 3000 && k <= 4999) return true;
  return k >= 1000 && k <= 1014 && k != 1004 && k != 1005 && k != 1006;
}

}  // namespace

bool gecerliUtf8(QByteArrayView b) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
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
    // The lead byte sets the number of continuation bytes and the smallest code point that length
    // may carry. For example, C3 A9 gives 0x03 << 6 | 0x29 = 0xE9, which is at least 0x80 and
    // passes, while C0 80 gives 0 and is rejected as overlong.
    if ((c & 0xE0) == 0xC0) {
      ek = 1, kod = c & 0x1F, enAz = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      ek = 2, kod = c & 0x0F, enAz = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      ek = 3, kod = c & 0x07, enAz = 0x10000;
    } else {
      return false;
    }
    // Needs bytes i to i + ek, so i + ek must be below n; a sequence cut off at the end fails.
    if (i + ek >= n) return false;
    for (int k = 1; k <= ek; ++k) {
      const unsigned d = p[i + k];
      if ((d & 0xC0) != 0x80) return false;
      kod = (kod << 6) | (d & 0x3F);
    }
    // Values above U+10FFFF and UTF-16 surrogate values are not valid code points.
    if (kod < enAz || kod > 0x10FFFF || (kod >= 0xD800 && kod <= 0xDFFF)) return false;
    i += ek + 1;
  }
  return true;
}

QByteArray YukseltmeYaniti::baslik(const QByteArray& ad) const {
  // Header names are lowercased when parsed, so the lookup ignores case. The first match wins, and
  // a missing header gives an empty array.
  const QByteArray kucuk = ad.toLower();
  for (const auto& [a, d] : basliklar)
    if (a == kucuk) return d;
  return {};
}

YukseltmeYaniti yukseltmeYanitiniOku(QByteArrayView gelen) {
  YukseltmeYaniti y;
  const qsizetype son = gelen.indexOf(QByteArrayView("\r\n\r\n"));
  // Without the blank line yet, the whole input may not exceed the limit; with it, only the header
  // part is measured.
  if (son < 0 ? gelen.size() > kAzamiHttpBasligi : son > kAzamiHttpBasligi) {
    y.sonuc = YukseltmeYaniti::Sonuc::Hata;
    y.hata = QStringLiteral("HTTP yanıt başlığı çok uzun");
    return y;
  }
  // No blank line yet: the default-constructed result is returned so the caller can wait for more
  // bytes.
  if (son < 0) return y;
  QList<QByteArray> satirlar = gelen.first(son).toByteArray().split('\n');
  for (auto& s : satirlar) s = s.trimmed();

  const QList<QByteArray> durumSatiri = satirlar.value(0).split(' ');
  bool sayi = false;
  const int kod = durumSatiri.value(1).toInt(&sayi);
  if (!durumSatiri.value(0).startsWith("HTTP/") || !sayi || kod < 100 || kod > 999) {
    y.sonuc = YukseltmeYaniti::Sonuc::Hata;
    y.hata = QStringLiteral("geçersiz HTTP yanıtı");
    return y;
  }
  y.sonuc = YukseltmeYaniti::Sonuc::Tamam;
  // Includes the blank line's four bytes; anything after them is already frame data.
  y.uzunluk = son + 4;
  y.durum = kod;
  for (qsizetype i = 1; i < satirlar.size(); ++i) {
    const qsizetype iki = satirlar[i].indexOf(':');
    // Lines with no colon, or with an empty name, are skipped.
    if (iki <= 0) continue;
    y.basliklar.append(
        {satirlar[i].left(iki).trimmed().toLower(), satirlar[i].mid(iki + 1).trimmed()});
  }
  return y;
}

QString yukseltmeSorunu(const YukseltmeYaniti& yanit, const QByteArray& anahtar) {
  // Per RFC 6455, the accepted value is the base64 SHA-1 of the sent key joined with the
  // protocol's fixed GUID.
  const QByteArray beklenen =
      QCryptographicHash::hash(anahtar + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                               QCryptographicHash::Sha1)
          .toBase64();
  bool baglantiYukseltme = false;
  // Connection may hold a list such as "keep-alive, Upgrade", so each token is compared
  // separately.
  for (const QByteArray& t : yanit.baslik("connection").split(','))
    if (t.trimmed().toLower() == "upgrade") baglantiYukseltme = true;
  if (yanit.baslik("upgrade").trimmed().toLower() != "websocket" || !baglantiYukseltme)
    return QStringLiteral("101 yanıtında Upgrade/Connection başlığı eksik");
  if (yanit.baslik("sec-websocket-accept") != beklenen)
    return QStringLiteral("Sec-WebSocket-Accept uyuşmuyor");
  // Any extension or subprotocol in the reply is refused. An empty return means the reply is
  // accepted.
  if (!yanit.baslik("sec-websocket-extensions").isEmpty() ||
      !yanit.baslik("sec-websocket-protocol").isEmpty())
    return QStringLiteral("istenmeyen uzantı ya da alt protokol");
  return {};
}

WsCerceveCozucu::Sonuc WsCerceveCozucu::_hata(quint16 kod, const QString& ayrinti) {
  _hataKodu = kod;
  _hataAyrintisi = ayrinti;
  // Drops a half-gathered message, so nothing from before the error can be completed later.
  _parcali.clear();
  _parcaliOpkod = 0;
  return Sonuc::Hata;
}

WsCerceveCozucu::Sonuc WsCerceveCozucu::oku(QByteArrayView veri, qsizetype& konum, WsOlayi& olay) {
  if (_hataKodu) return Sonuc::Hata;
  for (;;) {
    const qsizetype kalan = veri.size() - konum;
    if (kalan < 2) return Sonuc::Eksik;
    const auto* p = reinterpret_cast<const uchar*>(veri.data() + konum);
    const bool son = p[0] & 0x80;
    const quint8 opkod = p[0] & 0x0F;
    if (p[0] & 0x70) return _hata(1002, QStringLiteral("RSV bitleri"));
    if (p[1] & 0x80) return _hata(1002, QStringLiteral("sunucudan maskeli çerçeve"));
    // A length of 126 means a 16-bit length follows, 127 a 64-bit one: bytes 81 7E 01 00 give a
    // final text frame of 256 bytes with a 4-byte header.
    quint64 uzunluk = p[1] & 0x7F;
    qsizetype basUzunlugu = 2;
    if (uzunluk == 126) {
      if (kalan < 4) return Sonuc::Eksik;
      uzunluk = qFromBigEndian<quint16>(p + 2);
      basUzunlugu = 4;
    } else if (uzunluk == 127) {
      if (kalan < 10) return Sonuc::Eksik;
      uzunluk = qFromBigEndian<quint64>(p + 2);
      basUzunlugu = 10;
      // The top bit of the 64-bit length must be zero.
      if (uzunluk >> 63) return _hata(1002, QStringLiteral("çerçeve uzunluğu"));
    }
    const bool denetim = opkod & 0x8;
    if (denetim && (!son || uzunluk > 125))
      return _hata(1002, QStringLiteral("bölünmüş ya da uzun denetim çerçevesi"));
    if (!denetim) {
      if (opkod != kDevam && opkod != kMetin && opkod != kIkili)
        return _hata(1002, QStringLiteral("bilinmeyen opkod"));
      if (opkod == kDevam && _parcaliOpkod == 0)
        return _hata(1002, QStringLiteral("beklenmeyen devam çerçevesi"));
      if (opkod != kDevam && _parcaliOpkod != 0)
        return _hata(1002, QStringLiteral("bitmemiş mesajın ortasında yeni mesaj"));
      // An oversized data message is refused as soon as its header arrives, before its payload is
      // buffered.
      if (uzunluk > quint64(_azamiMesaj) ||
          quint64(_parcali.size()) + uzunluk > quint64(_azamiMesaj))
        return _hata(1009, QStringLiteral("mesaj çok büyük"));
    } else if (opkod != kKapanis && opkod != kPing && opkod != kPong) {
      return _hata(1002, QStringLiteral("bilinmeyen opkod"));
    }
    // An incomplete frame leaves `konum` at its start. Fragments before it have already been
    // consumed and stay in `_parcali`.
    if (quint64(kalan - basUzunlugu) < uzunluk) return Sonuc::Eksik;
    const QByteArrayView yuk = veri.sliced(konum + basUzunlugu, qsizetype(uzunluk));
    konum += basUzunlugu + qsizetype(uzunluk);

    // Control frames may arrive between the fragments of a data message; they leave `_parcali`
    // untouched.
    switch (opkod) {
      case kPing:
      case kPong:
        olay = WsOlayi{
            opkod == kPing ? WsOlayi::Tur::Ping : WsOlayi::Tur::Pong, yuk.toByteArray(), 0, {}};
        return Sonuc::Olay;
      case kKapanis: {
        olay = WsOlayi{WsOlayi::Tur::Kapanis, {}, 0, {}};
        // A close payload is either empty or holds a 2-byte code followed by an optional UTF-8
        // reason; a single byte fits neither form.
        if (yuk.size() == 1) return _hata(1002, QStringLiteral("kapanış çerçevesi"));
        if (yuk.size() >= 2) {
          olay.kod = qFromBigEndian<quint16>(yuk.data());
          const QByteArrayView n = yuk.sliced(2);
          if (!gecerliKapanisKodu(olay.kod)) return _hata(1002, QStringLiteral("kapanış kodu"));
          if (!gecerliUtf8(n)) return _hata(1007, QStringLiteral("kapanış nedeni UTF-8 değil"));
          olay.neden = QString::fromUtf8(n);
        }
        return Sonuc::Olay;
      }
      default: {
        if (opkod != kDevam) _parcaliOpkod = opkod;
        _parcali.append(yuk);
        // Continues with the next frame in the same buffer until the final fragment arrives.
        if (!son) continue;
        // Both fields are reset before validation, so a rejected message leaves no partial state
        // behind.
        const quint8 tur = std::exchange(_parcaliOpkod, 0);
        QByteArray mesaj = std::exchange(_parcali, {});
        if (tur == kMetin && !gecerliUtf8(mesaj))
          return _hata(1007, QStringLiteral("metin UTF-8 değil"));
        olay = WsOlayi{
            tur == kMetin ? WsOlayi::Tur::Metin : WsOlayi::Tur::Ikili, std::move(mesaj), 0, {}};
        return Sonuc::Olay;
      }
    }
  }
}
