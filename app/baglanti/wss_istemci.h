#pragma once

#include "baglanti/ws_cozucu.h"
#include "cekirdek/zaman.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

class QSslSocket;
class Sayac;

// Where the TCP connection goes instead of the URL's host: an IP address literal and a port
// (the URL's port when none).
struct UcAdresi {
  QString adres;
  std::optional<quint16> port;
  bool operator==(const UcAdresi&) const = default;
};

// What one connection attempt needs from the TLS side: the configuration (trust, client
// identity) and optionally the address to dial instead of the URL's host.
struct TlsIstemcisi {
  QSslConfiguration yapilandirma;
  std::optional<UcAdresi> uc;
};

// The platform trust: the system roots, plus the PEM bundle named by SSL_CERT_FILE when set
// (OpenSSL's convention, used for development CAs). Never a null configuration.
QSslConfiguration varsayilanTlsYapilandirmasi();

// Adds a client certificate chain and its private key, both PEM texts. Throws
// WssKimlikHatasi when either text cannot be read.
void istemciKimligiEkle(QSslConfiguration& yapilandirma, const QByteArray& sertifikaPem,
                        const QByteArray& anahtarPem);

class WssKimlikHatasi : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why a connection failed, coarse enough for the user's text.
enum class WssHataTuru {
  YukseltmeReddedildi,  // the server answered the upgrade with something other than 101
  BaglantiKurulamadi,   // TCP: refused, unreachable, name not found
  Tls,                  // handshake or certificate
  // The server refused the client certificate we presented with a TLS alert (bad_certificate,
  // unknown_ca, certificate_required, …): a refusal of this device, like HTTP 400.
  SertifikaReddedildi,
  Diger,                // time-out, drop, protocol violation
};

struct WssHatasi {
  WssHataTuru tur = WssHataTuru::Diger;
  QString ayrinti;     // diagnostic text (English/Qt or ours), never shown as is
  int httpDurumu = 0;  // status of the upgrade answer, 0 when none arrived
};

// RFC 6455 client over QSslSocket. It can dial a chosen address while SNI, the certificate
// check and the Host header use the URL's host. Single use: one ac() per object.
// Everything runs on the event loop; durations come from `Zaman`.
class WssIstemci : public QObject {
  Q_OBJECT
 public:
  enum class Durum { Yeni, Aciliyor, Acik, Kapaniyor, Bitti };

  explicit WssIstemci(Zaman& zaman = Zaman::sistem(), QObject* ebeveyn = nullptr);
  ~WssIstemci() override;

  static constexpr std::chrono::milliseconds kBaglanmaSuresi{15000};
  static constexpr std::chrono::milliseconds kPingAraligi{15000};
  static constexpr std::chrono::milliseconds kKapanisBekleme{3000};
  static constexpr qint64 kVarsayilanAzamiMesaj = 16 * 1024 * 1024;

  void azamiMesajBoyutuAyarla(qint64 bayt) { _cozucu.azamiMesajAyarla(bayt); }

  // Starts the connection to a ws:// or wss:// URL. Failures arrive as hataOldu.
  void ac(const QUrl& url, const QSslConfiguration& tls = varsayilanTlsYapilandirmasi(),
          const std::optional<UcAdresi>& uc = std::nullopt);

  // Sending before the connection is open queues the frame; after the end it is dropped.
  // Returns false when dropped.
  bool metinGonder(const QString& metin);
  bool ikiliGonder(const QByteArray& veri);
  bool pingGonder(const QByteArray& veri = {});

  // Starts the closing handshake (1000 by default; no code when `kod` is 0). kapandi follows
  // when the server answers or after a short wait.
  void kapat(quint16 kod = 1000, const QString& neden = {});

  // Closes without a code (if still open) and deletes this object once the end is reached.
  // No signal should be expected afterwards.
  void birak();

  Durum durum() const { return _durum; }
  int httpDurumu() const { return _httpDurumu; }
  QByteArray httpBasligi(const QByteArray& ad) const;
  const QList<QPair<QByteArray, QByteArray>>& httpBasliklari() const { return _basliklar; }
  QList<QSslError> tlsHatalari() const { return _tlsHatalari; }

 signals:
  void acildi();
  void metinGeldi(const QString& metin);
  void ikiliGeldi(const QByteArray& veri);
  void pongGeldi(const QByteArray& veri);
  // The closing handshake ended (either side started it). `kod` 0: no code was given.
  void kapandi(quint16 kod, const QString& neden);
  // The connection failed; nothing follows except sonlandi.
  void hataOldu(const WssHatasi& hata);
  // Always last, exactly once, after kapandi or hataOldu.
  void sonlandi();

 private:
  void _baglandi();
  void _sifreli();
  void _okunabilir();
  void _soketHatasi();
  void _soketKapandi();
  void _uzaktanKapandi();
  bool _yanitiIsle();
  bool _cerceveleriIsle();
  bool _isleniyor = false;
  void _cerceveYaz(quint8 opkod, const QByteArray& veri);
  void _protokolHatasi(quint16 kod, const QString& ayrinti);
  void _basarisiz(WssHataTuru tur, const QString& ayrinti);
  void _bitir(bool nazik);
  void _pingZamani();

  Zaman& _zaman;
  QSslSocket* _soket = nullptr;
  Sayac* _baglanmaSayaci = nullptr;
  Sayac* _pingSayaci = nullptr;
  Sayac* _kapanisSayaci = nullptr;
  Durum _durum = Durum::Yeni;
  QUrl _url;
  QByteArray _anahtar;
  QByteArray _gelen;
  QList<QPair<quint8, QByteArray>> _kuyruk;
  int _httpDurumu = 0;
  QList<QPair<QByteArray, QByteArray>> _basliklar;
  QList<QSslError> _tlsHatalari;
  bool _tcpBaglandi = false;
  // The peer sent a fatal alert that rejects a client certificate.
  bool _sertifikaAlarmi = false;
  // Tls, or SertifikaReddedildi when such an alert came after we presented a certificate.
  WssHataTuru _tlsTuru() const;
  bool _yanitGeldi = false;
  bool _sonKontrolBekliyor = false;
  bool _pongBekleniyor = false;
  bool _kapanisGonderildi = false;
  bool _kapanisAlindi = false;
  quint16 _kapanisKodu = 0;
  QString _kapanisNedeni;
  WsCerceveCozucu _cozucu{kVarsayilanAzamiMesaj};
};

Q_DECLARE_METATYPE(WssHatasi)
