#pragma once

#include "mesaj.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class Ayarlar;
class Gecmis;
class Sayac;
class Sunucu;
class Zaman;
struct Bitis;
struct Parca;

// The conversation: its messages, the request that runs and its streaming answer, the limits
// that keep a hostile server from freezing the window, and the history on disk.
class Konusma : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet ekranına aittir")
  Q_PROPERTY(MesajListesi* mesajlar READ mesajlar CONSTANT)
  // A request runs: the input row offers "Durdur".
  Q_PROPERTY(bool calisiyor READ calisiyor NOTIFY calisiyorDegisti)

 public:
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

  Konusma(Zaman& zaman, QObject* ebeveyn = nullptr);
  ~Konusma() override;

  // Follows `sunucu`'s answers from now on.
  void kur(Sunucu* sunucu, Ayarlar* ayarlar);
  // Opens the history at `yol` for the stored session and shows what it kept.
  void gecmisiYukle(const QString& yol);

  MesajListesi* mesajlar() { return &_mesajlar; }
  // Where the history lives (empty before gecmisiYukle), and the conversation on screen.
  QString gecmisYolu() const { return _gecmisYolu; }
  QString oturumId() const;
  bool calisiyor() const { return _calisiyor; }
  std::optional<QString> istekId() const { return _istekId; }

  // Sends `metin` as a new request; false when nothing could be sent.
  bool gonder(const QString& metin, bool sestenGeldi);
  // The user's last request in the conversation, or empty.
  QString sonIstek() const;
  // "Durdur": asks the server to cancel the running request.
  Q_INVOKABLE void durdur();
  // The second click of a double click on "Durdur" lands here just after the answer ended.
  bool ciftTiklamaMi() const;
  // Forgets the conversation on the server and starts a new one here.
  Q_INVOKABLE void yeniKonusma();
  // A notice of the app in the conversation.
  void _sistemeYaz(const QString& metin);

 signals:
  void calisiyorDegisti();
  // After this frame, scroll the conversation to its end (if the reader is there).
  void asagiKaydir();
  // The user sent a request: the conversation goes to its end wherever the reader was.
  void gonderildi();
  // To be said by a screen reader: an answer that ended, a notice or an error.
  void duyurulsun(const QString& metin);
  // An answer arrived in full (not cancelled); `metin` is its text as kept.
  void cevapBitti(const QString& metin);

 private:
  QCoro::Task<> _yeniKonusmaGorevi();
  void _parcaGeldi(const Parca& p);
  void _bitti(const Bitis& b);
  void _hataGeldi(const QString& metin);
  void _baglantiKoptu();
  void _durdurmaDoldu();
  void _bitir();
  void _ekle(Mesaj::Gonderen rol, const QString& metin, const QString& tekrar = {});
  void _cevabiGecmiseYaz();

  Zaman& _zaman;
  QPointer<Sunucu> _sunucu;
  QPointer<Ayarlar> _ayarlar;
  QList<QMetaObject::Connection> _abonelikler;
  MesajListesi _mesajlar;
  std::unique_ptr<Gecmis> _gecmis;
  QString _gecmisYolu;
  bool _calisiyor = false;
  std::optional<QString> _istekId;
  std::shared_ptr<Mesaj> _cevap;
  // The running request's text, offered again when it ends without an answer.
  QString _istek;
  Sayac* _durdurmaSayaci = nullptr;
  std::optional<std::chrono::milliseconds> _sonBitis;
};
