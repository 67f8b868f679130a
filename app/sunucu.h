#pragma once

#include "baglanti/wss_istemci.h"
#include "cekirdek/olay.h"
#include "cekirdek/sertifika_cifti.h"
#include "cekirdek/zaman.h"
#include "protokol.h"

#include <qcorotask.h>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

// One piece of a streamed answer.
struct Parca {
  QString istekId;
  QString metin;
  bool operator==(const Parca&) const = default;
};

// The end of an answer.
struct Bitis {
  bool iptal = false;
  QString istekId;
  QString metin;
  bool operator==(const Bitis&) const = default;
};

Q_DECLARE_METATYPE(Parca)
Q_DECLARE_METATYPE(Bitis)

// The app's one connection to the assistant's server, as the chat, the computer state and the
// update manager use it: its operations and its nine events. The real link is WssSunucu; tests
// stand in a scripted one. Events are delivered later on the event loop; after kapat() none is
// emitted.
class Sunucu : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  static constexpr std::chrono::milliseconds kDuzeltmeSuresi{40000};

  // (Re)starts: stops the current link, stores the arguments and makes one attempt.
  virtual void basla(QString adres, QString anahtar, QString cihazAdi, QString cihazId,
                     std::optional<SertifikaCifti> sertifika, std::optional<QString> yerelUc) = 0;
  // Stops and releases the link; basla() may start it again.
  virtual void dur() = 0;
  // dur(), then no event is ever emitted again. Final.
  virtual void kapat() = 0;

  // Draws a request id, sends a chat message with it and returns the id at once.
  virtual QString sohbetGonder(QString oturumId, QString metin, bool fromVoice) = 0;
  virtual void iptalEt(QString istekId) = 0;
  virtual void oturumSifirla(QString oturumId) = 0;
  // AI spelling correction: the corrected text, `metin` itself on a blank/empty answer or a
  // time-out while still welcomed, none when not welcomed or the link went.
  virtual QCoro::Task<std::optional<QString>> duzeltmeIste(QString metin) = 0;
  virtual void gucIstegiGonder(QString action, bool onayli = false) = 0;
  virtual void izinAc(QString id) = 0;
  // Sends an update check, only while welcomed.
  virtual void yeniSurumuSor() = 0;

  // False while not welcomed; else the last reported flag.
  virtual bool pcBagli() const = 0;
  // None / empty unless welcomed and the computer is connected.
  virtual std::optional<QString> pcAdi() const = 0;
  // The name as a view shows it: trimmed, hidden controls made visible; none when blank.
  std::optional<QString> pcGorunenAdi() const;
  virtual QList<PcIzni> pcIzinleri() const = 0;
  // The welcome of the current link; set while the link counts as welcomed.
  virtual std::optional<Karsilama> karsilama() const = 0;
  // The server refused this device's identity; cleared only by basla().
  virtual bool kimlikReddedildi() const = 0;

 signals:
  void durum(const QString& metin);
  void parca(const Parca& parca);
  void bitti(const Bitis& bitis);
  void hata(const QString& metin);
  void baglandi();
  void koptu();
  void pcDegisti();
  void gucDegisti(const GucDurumu& durum);
  void guncellemeBildirisi(const std::optional<QString>& manifest);
};

// The real link: TLS with the device's client certificate over our WebSocket client, hello,
// incoming messages turned into state and events, the app's requests, and reconnects with a
// short back-off, alternating the local endpoint and the direct route.
class WssSunucu final : public Sunucu {
  Q_OBJECT
 public:
  explicit WssSunucu(Zaman& zaman = Zaman::sistem(), QObject* ebeveyn = nullptr);
  ~WssSunucu() override;

  void basla(QString adres, QString anahtar, QString cihazAdi, QString cihazId,
             std::optional<SertifikaCifti> sertifika, std::optional<QString> yerelUc) override;
  void dur() override;
  void kapat() override;

  QString sohbetGonder(QString oturumId, QString metin, bool fromVoice) override;
  void iptalEt(QString istekId) override;
  void oturumSifirla(QString oturumId) override;
  QCoro::Task<std::optional<QString>> duzeltmeIste(QString metin) override;
  void gucIstegiGonder(QString action, bool onayli = false) override;
  void izinAc(QString id) override;
  void yeniSurumuSor() override;

  bool pcBagli() const override;
  std::optional<QString> pcAdi() const override;
  QList<PcIzni> pcIzinleri() const override;
  std::optional<Karsilama> karsilama() const override { return _karsilama; }
  bool kimlikReddedildi() const override { return _kimlikReddedildi; }

  // TLS side of an attempt: none without a certificate pair (default trust, no client
  // certificate, no local endpoint). Throws WssKimlikHatasi on unreadable PEM texts.
  static std::optional<TlsIstemcisi> guvenliIstemci(const std::optional<SertifikaCifti>& sertifika,
                                                    const std::optional<QString>& uc);
  // "1.2.3.4", "1.2.3.4:8765", "[::1]:8765": an IP literal and an optional port. Host names
  // and ports above 65535 give none.
  static std::optional<UcAdresi> ucCoz(const QString& metin);

 private:
  struct BekleyenSonuc;

  // Emits later unless kapat() ran.
  template <typename F>
  void _yay(F&& f);

  void _bagla();
  void _gonder(const GidenMesaj& mesaj);
  void _mesajGeldi(const QString& metin);
  void _koptu(const QString& metin);
  QString _anlasilir(const WssHatasi& hata);
  void _bekleyenleriBirak();
  void _kanaliBirak();
  void _abonelikBitir();
  QString _yeniId();

  Zaman& _zaman;
  std::optional<Karsilama> _karsilama;
  bool _kimlikReddedildi = false;
  bool _pcBagli = false;
  std::optional<QString> _pcAdi;
  QList<PcIzni> _pcIzinleri;
  QPointer<WssIstemci> _kanal;
  QList<QMetaObject::Connection> _abonelik;
  Sayac* _zamanlayici = nullptr;
  bool _durduruldu = false;
  int _deneme = 0;
  QString _adres;
  QString _anahtar;
  QString _cihazAdi;
  QString _cihazId;
  std::optional<QString> _yerelUc;
  bool _yereliDene = true;
  bool _yereldenDeneniyor = false;
  QHash<QString, std::shared_ptr<BekleyenSonuc>> _bekleyenler;
  std::optional<SertifikaCifti> _sertifika;
  bool _kapali = false;
  // Lets a waiting correction notice that this object is gone.
  std::shared_ptr<bool> _hayatta = std::make_shared<bool>(true);
};

template <typename F>
void WssSunucu::_yay(F&& f) {
  if (_kapali) return;
  sonraYay(this, std::forward<F>(f));
}
