#pragma once

// The byte-level halves of the WebSocket client, kept apart from the socket so that they can be
// driven by any byte stream: the server's HTTP upgrade answer and the frames that follow.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

// RFC 3629 UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool gecerliUtf8(QByteArrayView b);

// The head of the server's answer to the upgrade request.
struct YukseltmeYaniti {
  enum class Sonuc { Eksik, Tamam, Hata };
  Sonuc sonuc = Sonuc::Eksik;
  QString hata;           // when Hata: what was wrong
  qsizetype uzunluk = 0;  // when Tamam: bytes of the head, blank line included
  int durum = 0;
  QList<QPair<QByteArray, QByteArray>> basliklar;  // names in lower case

  // The first header of that name (any case), empty when none.
  QByteArray baslik(const QByteArray& ad) const;
};

// Heads longer than this are refused whether or not their end has arrived.
inline constexpr qsizetype kAzamiHttpBasligi = 16 * 1024;

// Reads the head at the start of `gelen`. Eksik: more bytes are needed.
YukseltmeYaniti yukseltmeYanitiniOku(QByteArrayView gelen);

// Why a 101 answer does not complete the upgrade started with `anahtar` (the
// Sec-WebSocket-Key sent); empty when it does.
QString yukseltmeSorunu(const YukseltmeYaniti& yanit, const QByteArray& anahtar);

// One complete thing the server said: a whole (reassembled) data message or a control frame.
struct WsOlayi {
  enum class Tur { Metin, Ikili, Ping, Pong, Kapanis };
  Tur tur = Tur::Metin;
  QByteArray veri;  // payload; for Metin valid UTF-8
  quint16 kod = 0;  // Kapanis: the close code, 0 when none was given
  QString neden;    // Kapanis: the reason
};

// Server-to-client frames, in order, with fragments reassembled and every RFC 6455 rule a client
// must enforce checked. After a Hata the stream is dead: the caller closes with `hataKodu`.
class WsCerceveCozucu {
 public:
  enum class Sonuc { Eksik, Olay, Hata };

  explicit WsCerceveCozucu(qint64 azamiMesaj) : _azamiMesaj(azamiMesaj) {}
  void azamiMesajAyarla(qint64 bayt) { _azamiMesaj = bayt; }

  // Reads from `veri` at `konum`, advancing it past what was consumed. Olay fills `olay`;
  // Eksik means the rest is an incomplete frame (left unconsumed); Hata fills the two below.
  Sonuc oku(QByteArrayView veri, qsizetype& konum, WsOlayi& olay);

  quint16 hataKodu() const { return _hataKodu; }
  const QString& hataAyrintisi() const { return _hataAyrintisi; }
  // Bytes of a fragmented message held so far.
  qsizetype bekleyenParca() const { return _parcali.size(); }

 private:
  Sonuc _hata(quint16 kod, const QString& ayrinti);

  qint64 _azamiMesaj;
  quint8 _parcaliOpkod = 0;  // opcode of the message being assembled, 0 when none
  QByteArray _parcali;
  quint16 _hataKodu = 0;
  QString _hataAyrintisi;
};
