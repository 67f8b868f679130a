#pragma once

#include "ayarlar.h"
#include "bilgisayar/bilgisayar_durumu.h"
#include "guncelleme/guncelleyici.h"
#include "mesaj.h"
#include "ses/dikte.h"
#include "sohbet/duzeltme_akisi.h"
#include "sohbet/girdi_kutusu.h"
#include "sohbet/konusma.h"
#include "sohbet/konusmada_bul.h"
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
#include <memory>
#include <optional>

class Sunucu;
class Zaman;

// The chat session: owns the server link for as long as the chat screen exists and composes
// the collaborators the view binds to, each with its own signals: the link, the conversation,
// the input box, the spelling correction, dictation, the computer's state and updates, and
// find in the conversation.
class SohbetEkraniDurumu : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(Ayarlar* ayarlar READ ayarlar WRITE ayarlarKur NOTIFY ayarlarDegisti)
  Q_PROPERTY(SohbetBaglantisi* baglanti READ baglanti CONSTANT)
  Q_PROPERTY(Konusma* konusma READ konusma CONSTANT)
  Q_PROPERTY(GirdiKutusu* girdi READ girdi CONSTANT)
  Q_PROPERTY(DuzeltmeAkisi* duzeltme READ duzeltme CONSTANT)
  Q_PROPERTY(SohbetDiktesi* dikte READ dikte CONSTANT)
  Q_PROPERTY(BilgisayarDurumu* bilgisayar READ bilgisayar CONSTANT)
  Q_PROPERTY(Guncelleyici* guncelleyici READ guncelleyici CONSTANT)
  Q_PROPERTY(SohbetTercihleri* tercihler READ tercihler CONSTANT)
  Q_PROPERTY(KonusmadaBul* bul READ bul CONSTANT)
  // The settings hub is the page on top (the chat's shortcuts that open a page work there too).
  Q_PROPERTY(bool ayarlarAcik READ ayarlarAcik NOTIFY ayarlarAcikDegisti)

 public:
  // From QML: the parts are made with its engine's context (SohbetBaglami::motoraKur) as soon
  // as the engine is known; the server link when the object is complete and has its settings.
  explicit SohbetEkraniDurumu(QObject* ebeveyn = nullptr);
  // Takes `sunucu` (which it owns from now on); basla() starts the session.
  SohbetEkraniDurumu(Ayarlar* ayarlar, Sunucu* sunucu, SohbetBaglami baglam = {},
                     QObject* ebeveyn = nullptr);
  ~SohbetEkraniDurumu() override;
  // The program ends: nothing hears the link any more, which closes with its closing frame
  // (sent while the loop still runs); the running answer is kept as it stands.
  void kapanis();

  void classBegin() override;
  void componentComplete() override;

  // Subscribes the parts to the link and connects.
  void basla();

  Ayarlar* ayarlar() const { return _ayarlar; }
  void ayarlarKur(Ayarlar* ayarlar);
  Sunucu* sunucu() const { return _sunucu.get(); }
  SohbetBaglantisi* baglanti() { return &_p->baglanti; }
  Konusma* konusma() { return &_p->konusma; }
  GirdiKutusu* girdi() { return &_p->girdi; }
  DuzeltmeAkisi* duzeltme() { return &_p->duzeltme; }
  SohbetDiktesi* dikte() { return &_p->dikte; }
  BilgisayarDurumu* bilgisayar() { return &_p->bilgisayar; }
  Guncelleyici* guncelleyici() { return &_p->guncelleyici; }
  SohbetTercihleri* tercihler() { return &_p->tercihler; }
  KonusmadaBul* bul() { return &_p->bul; }

  // Sends the input box's text as a new request, when the gate is open.
  Q_INVOKABLE void gonder();
  // The input row's button: "Durdur" while an answer runs, else "Gönder".
  Q_INVOKABLE void dugmeyeBasildi();
  // "Tekrar gönder": `metin` goes again as a new request; the input box is left alone.
  Q_INVOKABLE void tekrarGonder(const QString& metin);
  // Up arrow in the empty box while idle: the last request comes back for editing; false when
  // there was nothing to bring back.
  Q_INVOKABLE bool sonIstegiGeriAl();
  // Opens the settings hub on top; once it has closed, dictation takes the settings as they are
  // now and the link restarts, also when nothing changed.
  Q_INVOKABLE void ayarlariAc();
  bool ayarlarAcik() const { return _ayarlarAcik; }
  // Opens the kept conversations on top ("Konuşmalar").
  Q_INVOKABLE void konusmalariAc();

  // The session's actions by the names they are known by.
  void _gonder() { gonder(); }
  void _durdur() { _p->konusma.durdur(); }
  void _yeniKonusma() { _p->konusma.yeniKonusma(); }
  void _baglan() { _p->baglanti.baglan(); }

 signals:
  void ayarlarDegisti();
  void ayarlarAcikDegisti();

 private:
  // The parts, each after those it uses; they go in reverse order, while the link still exists.
  struct Parcalar {
    Parcalar(SohbetEkraniDurumu& sahip, const SohbetBaglami& baglam);
    SohbetBaglantisi baglanti;
    Konusma konusma;
    GirdiKutusu girdi;
    DuzeltmeAkisi duzeltme;
    SohbetDiktesi dikte;
    BilgisayarDurumu bilgisayar;
    Guncelleyici guncelleyici;
    SohbetTercihleri tercihler;
    KonusmadaBul bul;
  };

  // Makes the parts with `baglam`, once.
  void _kur(SohbetBaglami baglam);
  GirdiKutusu::Bekleme _bekleme() const;
  QCoro::Task<> _ayarlarSirasi();

  QPointer<Ayarlar> _ayarlar;
  std::unique_ptr<Sunucu> _sunucu;
  SohbetBaglami _baglam;
  bool _basladi = false;
  bool _ayarlarAcik = false;
  std::optional<Parcalar> _p;
};
