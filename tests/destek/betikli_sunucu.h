#pragma once

#include <sunucu.h>

#include <cekirdek/olay.h>

#include <qcorosignal.h>
#include <QList>
#include <QString>

// A server link whose events a test scripts; it records what the app sent and never touches
// the network. Events are delivered later on the event loop, like the real one's.
class BetikliSunucu : public Sunucu {
  Q_OBJECT
 public:
  struct Sohbet {
    QString oturumId;
    QString metin;
    bool fromVoice;
  };

  void basla(QString adres, QString, QString, QString, std::optional<SertifikaCifti>,
             std::optional<QString>) override {
    baslatilan << adres;
  }
  void dur() override {}
  void kapat() override {
    kapatildi = true;
    _kapali = true;
    emit _bekleyenlerBirakildi();
  }
  QString sohbetGonder(QString oturumId, QString metin, bool fromVoice) override {
    sohbetler.append({oturumId, metin, fromVoice});
    return QStringLiteral("istek-%1").arg(sohbetler.size());
  }
  void iptalEt(QString istekId) override { iptaller << istekId; }
  void oturumSifirla(QString oturumId) override { sifirlananlar << oturumId; }
  void yeniSurumuSor() override { ++surumSorulari; }
  // Never answers: a blank text comes back, none while not welcomed, and a request in flight
  // ends with none when the link drops or closes.
  QCoro::Task<std::optional<QString>> duzeltmeIste(QString metin) override {
    if (metin.trimmed().isEmpty()) co_return metin;
    if (!_karsilama || _kapali) co_return std::nullopt;
    duzeltmeIstekleri << metin;
    auto birakildi = qCoro(this, &BetikliSunucu::_bekleyenlerBirakildi);
    co_await std::move(birakildi);
    co_return std::nullopt;
  }

  bool pcBagli() const override { return _karsilama && _pcBagli; }
  std::optional<QString> pcAdi() const override { return pcBagli() ? _pcAdi : std::nullopt; }
  QList<PcIzni> pcIzinleri() const override { return pcBagli() ? _pcIzinleri : QList<PcIzni>{}; }
  std::optional<Karsilama> karsilama() const override { return _karsilama; }
  bool kimlikReddedildi() const override { return _kimlikReddedildi; }

  // The welcome arrives, with the computer connected (or not) under `ad`.
  void karsila(bool pcBagli = true, std::optional<QString> ad = std::nullopt,
               QList<PcIzni> izinler = {}) {
    _karsilama = Karsilama{pcBagli, ad, izinler, std::nullopt};
    _pcBagli = pcBagli;
    _pcAdi = ad;
    _pcIzinleri = izinler;
    _yay([this] {
      emit durum(QStringLiteral("Bağlı"));
      emit baglandi();
      emit pcDegisti();
    });
  }
  void parcaYolla(const QString& istekId, const QString& metin) {
    _yay([=, this] { emit parca(Parca{istekId, metin}); });
  }
  void bitir(const QString& istekId, const QString& metin, bool iptal = false) {
    _yay([=, this] { emit bitti(Bitis{iptal, istekId, metin}); });
  }
  void hataYolla(const QString& metin) {
    _yay([=, this] { emit hata(metin); });
  }
  // The welcomed link drops.
  void kopar(const QString& neden = QStringLiteral("Bağlantı koptu.")) {
    _karsilama.reset();
    emit _bekleyenlerBirakildi();
    _yay([=, this] {
      emit koptu();
      emit durum(neden);
    });
  }
  void kimligiReddet(const QString& metin) {
    _kimlikReddedildi = true;
    _yay([=, this] { emit durum(metin); });
  }

  // Power approval and computer permissions: a power state arrives; the computer reports its
  // connection and permissions; what the app sent back.
  void gucYolla(const GucDurumu& durum) {
    _yay([=, this] { emit gucDegisti(durum); });
  }
  void pcDurumu(bool bagli, QList<PcIzni> izinler, std::optional<QString> ad = std::nullopt) {
    _pcBagli = bagli;
    _pcAdi = ad;
    _pcIzinleri = izinler;
    _yay([this] { emit pcDegisti(); });
  }
  void gucIstegiGonder(QString action, bool onayli) override {
    gucIstekleri << action + (onayli ? QStringLiteral(":onaylı") : QStringLiteral(":onaysız"));
  }
  void izinAc(QString id) override { acilanIzinler << id; }
  QStringList gucIstekleri;
  QStringList acilanIzinler;

  QStringList baslatilan;
  QList<Sohbet> sohbetler;
  QStringList iptaller;
  QStringList sifirlananlar;
  QStringList duzeltmeIstekleri;
  bool kapatildi = false;
  int surumSorulari = 0;

 signals:
  void _bekleyenlerBirakildi();

 protected:
  // Emits later unless kapat() ran, like the real link.
  template <typename F>
  void _yay(F&& f) {
    if (!_kapali) sonraYay(this, std::forward<F>(f));
  }

  std::optional<Karsilama> _karsilama;
  bool _kimlikReddedildi = false;
  bool _pcBagli = false;
  std::optional<QString> _pcAdi;
  QList<PcIzni> _pcIzinleri;
  bool _kapali = false;
};
