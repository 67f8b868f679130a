#pragma once

#include "cekirdek/olay.h"
#include "cekirdek/sertifika_cifti.h"
#include "protokol.h"

#include <qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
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
