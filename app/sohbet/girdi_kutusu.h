#pragma once

#include "sohbet/dosya_yollari.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <functional>

// The chat's input box: its text, whether the next request counts as dictated, and whether the
// send button may act.
class GirdiKutusu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet ekranına aittir")
  Q_PROPERTY(QString metin READ metin WRITE kutuDegistir NOTIFY metinDegisti)
  // The gate is open: welcomed, computer connected, nothing running, nothing pending.
  Q_PROPERTY(bool gonderilebilir READ gonderilebilir NOTIFY gonderDegisti)
  // Why the gate is shut, and the input row's sentence for it ("" while open or answering).
  Q_PROPERTY(Bekleme bekleme READ bekleme NOTIFY gonderDegisti)
  Q_PROPERTY(QString beklemeMetni READ beklemeMetni NOTIFY gonderDegisti)
  // The send button: the gate open and something to send.
  Q_PROPERTY(bool gonderEtkin READ gonderEtkin NOTIFY gonderDegisti)
  // Files handed to the request by their paths (dropped, pasted, chosen).
  Q_PROPERTY(DosyaYollari* dosyalar READ dosyalar CONSTANT)

 public:
  // What sending waits for, the first that holds: the server, this computer's pairing, the
  // agent on this computer, the running answer, a spelling correction.
  enum class Bekleme { Yok, Baglanti, Eslestirme, Bilgisayar, Cevap, Duzeltme };
  Q_ENUM(Bekleme)

  // `kapi` reads the gate from the session's state as it is now.
  explicit GirdiKutusu(std::function<Bekleme()> kapi, QObject* ebeveyn = nullptr);

  DosyaYollari* dosyalar() { return &_dosyalar; }

  QString metin() const { return _metin; }
  // The user edited the box.
  void kutuDegistir(const QString& metin);
  // The app replaced the whole box; the caret goes to the end.
  void _yaz(const QString& metin);
  // Set while _yaz runs, so that an edit signal it causes is not taken for the user's.
  bool yaziliyor() const { return _yaziliyor; }

  Bekleme bekleme() const { return _kapi(); }
  static QString beklemeMetni(Bekleme b);
  QString beklemeMetni() const { return beklemeMetni(bekleme()); }
  bool gonderilebilir() const { return bekleme() == Bekleme::Yok; }
  // Something the gate reads has changed: the view reads it again.
  void kapiDegisti() { emit gonderDegisti(); }
  bool gonderEtkin() const { return gonderilebilir() && !_metin.trimmed().isEmpty(); }

  // The next request counts as dictated (fromVoice).
  bool sestenGeldi() const { return _sestenGeldi; }
  void sestenGeldiIsaretle() { _sestenGeldi = true; }
  // Reads the mark and clears it, for the request being sent.
  bool sestenGeldiAl() { return std::exchange(_sestenGeldi, false); }

 signals:
  void metinDegisti();
  // The app replaced the box: the view puts the caret at the end.
  void yazildi();
  // The user changed the text.
  void elleDegisti();
  void gonderDegisti();

 private:
  std::function<Bekleme()> _kapi;
  DosyaYollari _dosyalar{this};
  QString _metin;
  bool _sestenGeldi = false;
  bool _yaziliyor = false;
};
