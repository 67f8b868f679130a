#pragma once

#include "cekirdek/hata.h"

#include <qcorotask.h>
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class Zaman;

// Why a download ended without a file. Each caller turns it into its own sentence for the user;
// `mesaj` is a plain Turkish account for the log.
class IndirmeHatasi : public NirvelHatasi {
 public:
  enum class Tur {
    Durum,                    // the host answered another status; `kod`
    BaglantiYok,              // no connection, name not resolved, refused; `ayrinti`
    Kesildi,                  // the client's HTTP failure (body cut off); `ayrinti`
    Tls,                      // the TLS handshake failed; `ayrinti`
    CevapYok,                 // no answer within the connection limit
    VeriDurdu,                // the body stopped arriving for the pause limit
    Yavas,                    // under the rate floor for a whole window
    EksikGovde,               // the connection closed before the stated length
    FazlaBildirildi,          // the headers announce more than the cap; nothing written
    FazlaGeldi,               // the body grew past the cap
    YazilamadiAcilis,         // the partial file could not be opened; `ayrinti`
    Yazilamadi,               // a write failed (most often a full disk); `ayrinti`
    Kaydedilemedi,            // the final flush failed
    SilinemediKismi,          // a partial file that cannot be continued could not be removed
    YonlendirmeAnlasilamadi,  // a redirect with a huge body
    YonlendirmeGecersiz,      // a redirect to no host, or another scheme than http(s)
    YonlendirmeGuvensiz,      // https to http
    YonlendirmeCok,           // too many redirects
    Surdurulemedi,            // the host could not continue the file even from its start
    EksikDosya,               // shorter than its expected size; `inen`, `hedef`
    FazlaDosya,               // longer than its expected size
    OzetTutmadi,              // the SHA-256 digest differs
  };
  IndirmeHatasi(Tur tur_, QString mesaj_, QString ayrinti_ = {}, int kod_ = 0)
      : NirvelHatasi(std::move(mesaj_)), tur(tur_), ayrinti(std::move(ayrinti_)), kod(kod_) {}
  Tur tur;
  QString ayrinti;
  int kod = 0;
  qint64 inen = 0, hedef = 0;
};

// Ends a download that was cancelled; carries nothing.
class IndirmeIptalEdildi : public std::exception {
 public:
  const char* what() const noexcept override { return "indirme iptal edildi"; }
};

// One download into a partial file: resumed with "Range" when asked (206 continues the file,
// 200 starts it again, 416 or a range that does not follow it starts over once), capped in
// size, redirects followed by hand (at most 10, never from https to http), a time limit for the
// answer and for a body that stops, a rate floor, cancel at once. What was written stays in the
// partial file on every failure unless it is of no use; the caller renames it when it is done.
struct IndirmeIsi {
  QUrl adres;
  QString kismi;
  // Continue a partial file with "Range"; otherwise every attempt writes from the start and
  // only 200 is taken.
  bool surdur = true;
  // The expected size, 0 when unknown: the progress's total when the host states none, and a
  // partial file this long or longer is started again.
  qint64 beklenen = 0;
  // The partial file may not grow past this; 0: the expected size and a tenth, or the size
  // the host announces (X-Linked-Size) up to twice the expected one (with no expected size,
  // the announced one or none).
  qint64 sinir = 0;
  // A size stated in the headers above the cap fails before anything is written.
  bool basliktaSinir = true;
  // A body past the cap removes the partial file (it is not the file asked for).
  bool fazlaysaSil = true;
  // At the end, the file proven whole: by `ozet` (lower-case hex SHA-256), or by the digest
  // the host announces (X-Linked-Etag), or else by the exact expected size.
  bool dogrula = true;
  QByteArray ozet;
  std::chrono::milliseconds baglantiSiniri{30000};
  std::chrono::milliseconds duraklamaSiniri{30000};
  // Progress at most once per this many bytes (0: every piece) and once at the end.
  qint64 raporAraligi = 512 * 1024;
  std::function<void(qint64 inen, qint64 toplam)> bildir;
  // Asked for every piece and five times a second.
  std::function<bool()> iptalMi;

  // Fails with IndirmeHatasi, IndirmeIptalEdildi, or NirvelHatasi.
  QCoro::Task<> calistir(Zaman& zaman) const;

  static constexpr std::chrono::seconds kHizPenceresi{60};
  static constexpr qint64 kHizTabani = 64 * 1024;
  static constexpr int kEnFazlaYonlendirme = 10;
};
