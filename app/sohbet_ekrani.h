#pragma once

#include "ayarlar.h"
#include "bilgisayar/bilgisayar_durumu.h"
#include "sohbet/gecmis.h"
#include "guncelleme/guncelleyici.h"
#include "mesaj.h"
#include "ses/bekleyen_duzeltme.h"
#include "ses/dikte.h"
#include "cekirdek/ses_modeli.h"
#include "cekirdek/zaman.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Sayac;
class Sunucu;
struct Parca;
struct Bitis;
struct GucDurumu;

// The chat session: owns the server link for as long as the chat screen exists, keeps the
// conversation and the input box, and turns the link's events into messages. Every state
// change emits degisti(), the view's redraw.
class SohbetEkraniDurumu : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(Ayarlar* ayarlar READ ayarlar WRITE ayarlarKur NOTIFY degisti)
  Q_PROPERTY(MesajListesi* mesajlar READ mesajlar CONSTANT)
  Q_PROPERTY(QString durumMetni READ durumMetni NOTIFY degisti)
  Q_PROPERTY(bool calisiyor READ calisiyor NOTIFY degisti)
  Q_PROPERTY(bool gonderilebilir READ _gonderilebilir NOTIFY degisti)
  // The send button: the gate open and something to send.
  Q_PROPERTY(bool gonderEtkin READ gonderEtkin NOTIFY degisti)
  Q_PROPERTY(QString kutu READ kutu WRITE kutuDegistir NOTIFY kutuDegisti)
  // Header: a welcome has arrived on the current link, and the two lines under the dot.
  Q_PROPERTY(bool karsilandi READ karsilandi NOTIFY degisti)
  Q_PROPERTY(QString baslikSatiri READ baslikSatiri NOTIFY degisti)
  Q_PROPERTY(QString altSatir READ altSatir NOTIFY degisti)
  Q_PROPERTY(bool kimlikReddedildi READ kimlikReddedildi NOTIFY degisti)
  // The update manager of this screen; the update strip reads it.
  Q_PROPERTY(Guncelleyici* guncelleyici READ guncelleyici CONSTANT)
  // Power approval and computer permissions.
  Q_PROPERTY(BilgisayarDurumu* bilgisayar READ bilgisayar CONSTANT)

  // Spelling correction of dictated text: pending, request in flight, the strip's note.
  Q_PROPERTY(bool duzeltmeBekliyor READ duzeltmeBekliyor NOTIFY degisti)
  Q_PROPERTY(bool duzeltiliyor READ duzeltiliyor NOTIFY degisti)
  Q_PROPERTY(QString notMetni READ notMetni NOTIFY degisti)
  // Dictation: a recorder exists, its stage ("bos", "hazirlaniyor", "dinliyor", "cevriliyor")
  // and the microphone level 0..1, which has a signal of its own so that it redraws only the
  // level indicator.
  Q_PROPERTY(bool dikteVar READ dikteVar NOTIFY degisti)
  Q_PROPERTY(QString dikteAsamasi READ dikteAsamasi NOTIFY degisti)
  Q_PROPERTY(double seviye READ seviye NOTIFY seviyeDegisti)

  // Chat view: Esc belongs to dictation while it listens (the dictation controls set this).
  Q_PROPERTY(bool dikteDinliyor READ dikteDinliyor NOTIFY degisti)

 public:
  // From QML: the server link is made when the object is complete and has its settings.
  explicit SohbetEkraniDurumu(QObject* ebeveyn = nullptr);
  // Takes `sunucu` (which it owns from now on); basla() starts the session.
  SohbetEkraniDurumu(Ayarlar* ayarlar, Sunucu* sunucu, QObject* ebeveyn = nullptr);
  ~SohbetEkraniDurumu() override;

  // Makes the server link of every screen created from QML afterwards (tests); empty restores
  // the real one.
  using SunucuUretici = std::function<Sunucu*()>;
  static void sunucuUreticisiKur(SunucuUretici uretici);
  // The clock of every screen created afterwards (tests); none restores the real one.
  static void zamanKur(Zaman* zaman);

  // Limits that keep a hostile or broken server from freezing the window or filling memory.
  // An answer keeps at most this many characters; what comes after is dropped and the bubble
  // says so.
  static constexpr qsizetype kEnCokCevap = 1'000'000;
  // A server error is shown cut to this many characters.
  static constexpr qsizetype kEnCokHata = 2'000;
  // After "Durdur", a request that gets no done record within this time ends here as cancelled.
  static constexpr std::chrono::milliseconds kDurdurmaSuresi{10'000};
  // A press of the send button this soon after an answer ended is taken as the second click
  // on "Durdur" and ignored.
  static constexpr std::chrono::milliseconds kCiftTiklama{400};
  // Makes the recorder of every screen from now on (tests); empty restores the real one.
  using DikteUretici = std::function<Dikte*(bool whisperKullan, SesModeli model)>;
  static void dikteUreticisiKur(DikteUretici uretici);

  // Where every screen created afterwards keeps its conversation history (tests); empty
  // restores the per-user data folder.
  static void gecmisYoluKur(QString yol);

  void classBegin() override {}
  void componentComplete() override;

  // Subscribes to the link's events and connects.
  void basla();

  Ayarlar* ayarlar() const { return _ayarlar; }
  void ayarlarKur(Ayarlar* ayarlar);
  Sunucu* sunucu() const { return _sunucu.get(); }
  MesajListesi* mesajlar() { return &_mesajlar; }
  QString durumMetni() const { return _durumMetni; }
  bool calisiyor() const { return _calisiyor; }
  std::optional<QString> istekId() const { return _istekId; }
  bool sestenGeldi() const { return _sestenGeldi; }
  QString kutu() const { return _kutu; }
  // The user edited the input box.
  void kutuDegistir(const QString& metin);

  bool _gonderilebilir() const;
  bool gonderEtkin() const;
  bool karsilandi() const;
  QString baslikSatiri() const;
  QString altSatir() const;
  bool kimlikReddedildi() const;

  Q_INVOKABLE void _gonder();
  Q_INVOKABLE void _durdur();
  // The input row's button: "Durdur" while an answer runs, else "Gönder".
  Q_INVOKABLE void _dugmeyeBasildi();
  bool dikteDinliyor() const { return _dikteDinliyor; }
  void dikteDinliyorKur(bool dinliyor);
  Q_INVOKABLE void _yeniKonusma();
  // Re-run after the settings screen closes: restarts the link with the settings as they are.
  Q_INVOKABLE void _baglan();

  // A notice of the app in the conversation.
  void _sistemeYaz(const QString& metin);
  // Replaces the whole input box; the caret goes to the end.
  void _yaz(const QString& metin);
  // The next request counts as dictated (fromVoice).
  void _sestenGeldiIsaretle() { _sestenGeldi = true; }

  // --- Updates ---
  // One manager for the life of the screen; its clock also drives the hourly update check.
  Guncelleyici* guncelleyici() const { return _guncelleyici; }
  static constexpr std::chrono::seconds kGuncellemeAraligi{3600};

  // Power approval and computer permissions.
  BilgisayarDurumu* bilgisayar() const { return _bilgisayar; }
  void _gucDegisti(const GucDurumu& durum) { _bilgisayar->_gucDegisti(durum); }
  void _izinleriDenetle() { _bilgisayar->_izinleriDenetle(); }
  bool izinEksikVar() const { return _bilgisayar->izinEksik(); }
  bool izinlerVar() const { return _bilgisayar->izinlerVar(); }
  Q_INVOKABLE void izinleriGoster() { _bilgisayar->izinleriGoster(); }
  std::optional<QString> sonOnayImzasi() const { return _bilgisayar->sonOnayImzasi(); }
  QString sonIzinImzasi() const { return _bilgisayar->sonIzinImzasi(); }

  // --- Spelling correction of dictated text ---
  // A finished transcript enters the input box, pending correction when that is on.
  void sestenMetinGeldi(const QString& metin);
  // Sends the pending correction when connected and none is in flight; also on every welcome.
  void _duzeltmeyiDene();
  const BekleyenDuzeltme* bekleyen() const { return _bekleyen.get(); }
  bool duzeltmeBekliyor() const { return _bekleyen != nullptr; }
  bool duzeltiliyor() const { return _duzeltiliyor; }
  QString notMetni() const { return _not.value_or(QString()); }

  // --- Dictation ---
  // Creates the recorder, or gives the existing one the model of the settings.
  Q_INVOKABLE void _dikteKur();
  // The microphone button: starts listening, or finishes while listening.
  Q_INVOKABLE void _mikrofon();
  // The voice strip's "Vazgeç".
  Q_INVOKABLE void _dikteIptal();
  Dikte* dikte() const { return _dikte; }
  bool dikteVar() const { return _dikte != nullptr; }
  QString dikteAsamasi() const;
  double seviye() const { return _seviye; }

  // --- Settings ---
  // Opens the settings hub on top; once it has closed, dictation takes the settings as they are
  // now and the link restarts, also when nothing changed.
  Q_INVOKABLE void ayarlariAc();
  QCoro::Task<> _ayarlarSirasi();

 signals:
  void degisti();
  void kutuDegisti();
  // The controller replaced the box content: the view puts the caret at the end.
  void kutuYazildi();
  // After this frame, scroll the conversation to its end.
  void asagiKaydir();
  void seviyeDegisti();

 private:
  QCoro::Task<> _baglanGorevi();
  QCoro::Task<> _yeniKonusmaGorevi();
  void _parcaGeldi(const Parca& p);
  void _bitti(const Bitis& b);
  void _hataGeldi(const QString& metin);
  void _baglantiKoptu();
  void _asagiKaydir() { emit asagiKaydir(); }
  void _bitir();
  void _durdurmaDoldu();
  void _ekle(const QString& rol, const QString& metin);

  // Conversation history: restored at start, written when a message is added or an answer
  // ends, dropped with a new conversation.
  void _gecmisiYukle();
  void _cevabiGecmiseYaz();
  std::unique_ptr<Gecmis> _gecmis;

  QPointer<Ayarlar> _ayarlar;
  std::unique_ptr<Sunucu> _sunucu;
  bool _basladi = false;
  MesajListesi _mesajlar;
  QString _kutu;
  QList<QMetaObject::Connection> _abonelikler;
  QString _durumMetni = QStringLiteral("Bağlanıyor…");
  bool _calisiyor = false;
  std::optional<QString> _istekId;
  std::shared_ptr<Mesaj> _cevap;
  bool _kutuyaYaziliyor = false;
  bool _sestenGeldi = false;

  // --- Updates ---
  void _guncellemeKancalariniKur();
  void _guncellemeKancalariniSok();
  Guncelleyici* _guncelleyici;
  Sayac* _saatlik = nullptr;
  QMetaObject::Connection _yasamGozlemi;

  // Chat view: the stop timeout, the send button's double-click guard, Esc and dictation.
  Zaman* _zaman;
  Sayac* _durdurmaSayaci = nullptr;
  std::optional<std::chrono::milliseconds> _sonBitis;
  bool _dikteDinliyor = false;

  BilgisayarDurumu* _bilgisayar;

  // --- Spelling correction of dictated text ---
  QCoro::Task<> _duzeltmeyiDeneGorevi();
  void _kutuDegisti();
  void _notGoster();
  std::shared_ptr<BekleyenDuzeltme> _bekleyen;
  bool _duzeltiliyor = false;
  std::optional<QString> _not;
  Sayac* _notZamanlayici = nullptr;

  // --- Dictation ---
  QCoro::Task<> _dikteyiBaslat();
  QCoro::Task<> _dikteyiBitir();
  QCoro::Task<> _dikteIptalGorevi();
  Dikte* _dikte = nullptr;
  DikteAsamasi _asama = DikteAsamasi::bos;
  double _seviye = 0;
  // A finish is awaiting the recorder: at tear-down the recorder outlives the screen until then.
  bool _dikteBitiyor = false;
};
