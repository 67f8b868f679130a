#pragma once

#include "ayarlar.h"
#include "bilgisayar/bilgisayar_durumu.h"
#include "guncelleme/guncelleyici.h"
#include "mesaj.h"
#include "ses/dikte.h"
#include "sohbet/duzeltme_akisi.h"
#include "sohbet/girdi_kutusu.h"
#include "sohbet/konusma.h"
#include "sohbet/sohbet_baglami.h"
#include "sohbet/sohbet_baglantisi.h"
#include "sohbet/sohbet_diktesi.h"
#include "sohbet/sohbet_tercihleri.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Sunucu;
class Zaman;

// The chat session: owns the server link for as long as the chat screen exists and composes
// the collaborators the view binds to, each with its own signals: the link, the conversation,
// the input box, the spelling correction, dictation, the computer's state and updates.
class SohbetEkraniDurumu : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(Ayarlar* ayarlar READ ayarlar WRITE ayarlarKur NOTIFY ayarlarDegisti)
  Q_PROPERTY(SohbetBaglantisi* baglanti READ baglanti CONSTANT)
  Q_PROPERTY(Konusma* konusma READ konusma CONSTANT)
  Q_PROPERTY(GirdiKutusu* girdi READ girdi CONSTANT)
  Q_PROPERTY(DuzeltmeAkisi* duzeltme READ duzeltme CONSTANT)
  Q_PROPERTY(SohbetDiktesi* dikte READ sohbetDiktesi CONSTANT)
  Q_PROPERTY(BilgisayarDurumu* bilgisayar READ bilgisayar CONSTANT)
  Q_PROPERTY(Guncelleyici* guncelleyici READ guncelleyici CONSTANT)
  Q_PROPERTY(SohbetTercihleri* tercihler READ tercihler CONSTANT)

 public:
  // From QML: made with its engine's context (SohbetBaglami::motoraKur); the server link is
  // made when the object is complete and has its settings.
  explicit SohbetEkraniDurumu(QObject* ebeveyn = nullptr);
  // Takes `sunucu` (which it owns from now on); basla() starts the session.
  SohbetEkraniDurumu(Ayarlar* ayarlar, Sunucu* sunucu, SohbetBaglami baglam = {},
                     QObject* ebeveyn = nullptr);
  ~SohbetEkraniDurumu() override;

  static constexpr qsizetype kEnCokCevap = Konusma::kEnCokCevap;
  static constexpr qsizetype kEnCokHata = Konusma::kEnCokHata;
  static constexpr std::chrono::milliseconds kDurdurmaSuresi = Konusma::kDurdurmaSuresi;
  static constexpr std::chrono::milliseconds kCiftTiklama = Konusma::kCiftTiklama;
  static constexpr std::chrono::seconds kGuncellemeAraligi = Guncelleyici::kGuncellemeAraligi;

  void classBegin() override;
  void componentComplete() override;

  // Subscribes the collaborators to the link and connects.
  void basla();

  Ayarlar* ayarlar() const { return _ayarlar; }
  void ayarlarKur(Ayarlar* ayarlar);
  Sunucu* sunucu() const { return _sunucu.get(); }
  SohbetBaglantisi* baglanti() const { return _baglanti; }
  Konusma* konusma() const { return _konusma; }
  GirdiKutusu* girdi() const { return _girdi; }
  DuzeltmeAkisi* duzeltme() const { return _duzeltme; }
  SohbetDiktesi* sohbetDiktesi() const { return _dikte; }
  BilgisayarDurumu* bilgisayar() const { return _bilgisayar; }
  Guncelleyici* guncelleyici() const { return _guncelleyici; }
  SohbetTercihleri* tercihler() const { return _tercihler; }

  // The operations of the screen; each delegates to its collaborator.
  Q_INVOKABLE void _gonder();
  Q_INVOKABLE void _durdur() { _konusma->_durdur(); }
  // The input row's button: "Durdur" while an answer runs, else "Gönder".
  Q_INVOKABLE void _dugmeyeBasildi();
  // "Tekrar gönder": `metin` goes again as a new request; the input box is left alone.
  Q_INVOKABLE void tekrarGonder(const QString& metin);
  // Up arrow in the empty box while idle: the last request comes back for editing; false when
  // there was nothing to bring back.
  Q_INVOKABLE bool sonIstegiGeriAl();
  Q_INVOKABLE void _yeniKonusma() { _konusma->_yeniKonusma(); }
  // Re-run after the settings screen closes: restarts the link with the settings as they are.
  Q_INVOKABLE void _baglan() { _baglanti->baglan(); }
  // Opens the settings hub on top; once it has closed, dictation takes the settings as they are
  // now and the link restarts, also when nothing changed.
  Q_INVOKABLE void ayarlariAc();
  QCoro::Task<> _ayarlarSirasi();
  // Opens the kept conversations on top ("Konuşmalar").
  Q_INVOKABLE void konusmalariAc();

  void _sistemeYaz(const QString& metin) { _konusma->_sistemeYaz(metin); }
  void _yaz(const QString& metin) { _girdi->_yaz(metin); }
  void _sestenGeldiIsaretle() { _girdi->sestenGeldiIsaretle(); }
  void sestenMetinGeldi(const QString& metin) { _duzeltme->sestenMetinGeldi(metin); }
  void _duzeltmeyiDene() { _duzeltme->_duzeltmeyiDene(); }
  void _dikteKur() { _dikte->_dikteKur(); }
  void _mikrofon() { _dikte->_mikrofon(); }
  void _dikteIptal() { _dikte->_dikteIptal(); }
  void _gucDegisti(const GucDurumu& durum) { _bilgisayar->_gucDegisti(durum); }
  void _izinleriDenetle() { _bilgisayar->_izinleriDenetle(); }
  void izinleriGoster() { _bilgisayar->izinleriGoster(); }

  // Readings for tests and benchmarks.
  MesajListesi* mesajlar() const { return _konusma->mesajlar(); }
  bool calisiyor() const { return _konusma->calisiyor(); }
  std::optional<QString> istekId() const { return _konusma->istekId(); }
  QString kutu() const { return _girdi->metin(); }
  void kutuDegistir(const QString& metin) { _girdi->kutuDegistir(metin); }
  bool sestenGeldi() const { return _girdi->sestenGeldi(); }
  bool _gonderilebilir() const { return _girdi->gonderilebilir(); }
  bool gonderEtkin() const { return _girdi->gonderEtkin(); }
  QString durumMetni() const { return _baglanti->durumMetni(); }
  bool karsilandi() const { return _baglanti->karsilandi(); }
  QString baslikSatiri() const { return _baglanti->baslikSatiri(); }
  QString altSatir() const { return _baglanti->altSatir(); }
  bool kimlikReddedildi() const { return _baglanti->kimlikReddedildi(); }
  bool izinlerVar() const { return _bilgisayar->izinlerVar(); }
  bool izinEksikVar() const { return _bilgisayar->izinEksik(); }
  std::optional<QString> sonOnayImzasi() const { return _bilgisayar->sonOnayImzasi(); }
  QString sonIzinImzasi() const { return _bilgisayar->sonIzinImzasi(); }
  const BekleyenDuzeltme* bekleyen() const { return _duzeltme->bekleyen(); }
  bool duzeltmeBekliyor() const { return _duzeltme->bekliyor(); }
  bool duzeltiliyor() const { return _duzeltme->duzeltiliyor(); }
  QString notMetni() const { return _duzeltme->notMetni(); }
  Dikte* dikte() const { return _dikte->dikte(); }
  bool dikteVar() const { return _dikte->var(); }
  // The recorder's stage by name ("bos", "hazirlaniyor", "dinliyor", "cevriliyor"), for logs
  // and tests; the view reads the enum.
  QString dikteAsamasi() const;
  double seviye() const { return _dikte->seviye(); }
  bool dikteDinliyor() const { return _dikte->dinliyor(); }

 signals:
  void ayarlarDegisti();

 private:
  GirdiKutusu::Bekleme _bekleme() const;
  // Makes the collaborators with `baglam`.
  void _kur(SohbetBaglami baglam);

  QPointer<Ayarlar> _ayarlar;
  std::unique_ptr<Sunucu> _sunucu;
  bool _basladi = false;
  SohbetBaglami _baglam;
  SohbetBaglantisi* _baglanti = nullptr;
  Konusma* _konusma = nullptr;
  GirdiKutusu* _girdi = nullptr;
  DuzeltmeAkisi* _duzeltme = nullptr;
  SohbetDiktesi* _dikte = nullptr;
  BilgisayarDurumu* _bilgisayar = nullptr;
  Guncelleyici* _guncelleyici = nullptr;
  SohbetTercihleri* _tercihler = nullptr;
};
