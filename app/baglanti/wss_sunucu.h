#pragma once

#include "baglanti/wss_istemci.h"
#include "cekirdek/zaman.h"
#include "sunucu.h"

#include <QHash>
#include <QPointer>
#include <memory>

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
