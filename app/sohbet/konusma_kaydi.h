#pragma once

#include "mesaj.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

class Arsiv;
class KonusmalarEkraniDurumu;

// The "Konuşma" page: one kept conversation, read-only (at a search hit), copied or exported
// as Markdown. Deleting it is the list's (silinmesiIstendi), with the list's undo.
class KonusmaKaydiDurumu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Konuşmalar sayfası açar")
  Q_MOC_INCLUDE("sohbet/konusmalar_ekrani.h")
  // The list it was opened from, whose undo strip the page shows too.
  Q_PROPERTY(KonusmalarEkraniDurumu* liste READ liste CONSTANT)
  // The conversation, its title (its own name, else the first request; direction marks made
  // visible) and its date.
  Q_PROPERTY(MesajListesi* acik READ acik CONSTANT)
  Q_PROPERTY(QString acikBaslik READ acikBaslik CONSTANT)
  Q_PROPERTY(QString acikTarih READ acikTarih CONSTANT)
  // The row of the view shown first (a search hit), -1 for its start.
  Q_PROPERTY(int acikSatir READ acikSatir CONSTANT)
  // A short note for the user (copied, exported, a failure); empty when none.
  Q_PROPERTY(QString notMetni READ notMetni NOTIFY notDegisti)
  // The name of the file an export would replace, waiting for the user's answer; empty when
  // none.
  Q_PROPERTY(QString uzerineYazilacak READ uzerineYazilacak NOTIFY notDegisti)

 public:
  // The conversation comes into the view this many messages at a time, one batch per turn of
  // the event loop, so that a long one draws its first frame at once; the first batch reaches
  // past the hit.
  static constexpr int kParti = 200;

  // Reads conversation `oturum` from `arsiv`, at message row `kimlik` when one is given.
  KonusmaKaydiDurumu(Arsiv& arsiv, const QString& oturum, qint64 kimlik,
                     KonusmalarEkraniDurumu* liste);

  KonusmalarEkraniDurumu* liste() const { return _liste; }

  MesajListesi* acik() { return &_acik; }
  QString oturum() const { return _oturum; }
  QString acikBaslik() const;
  QString acikTarih() const { return _tarih; }
  int acikSatir() const { return _satir; }
  QString notMetni() const { return _not; }

  // The conversation as Markdown: on the clipboard, or into the file at `adres`.
  Q_INVOKABLE void kopyala();
  // An existing file is replaced only with `uzerineYaz` (a dialog that asked already, or the
  // user's answer to uzerineYazilacak); otherwise the question waits and nothing is written.
  // A failure is a note; an empty `adres` with `hata` shows that failure. Files are the user's
  // alone (0600).
  Q_INVOKABLE bool disaAktar(const QUrl& adres, bool uzerineYaz = false,
                             const QString& hata = QString());
  // The answer to the overwrite question.
  Q_INVOKABLE void uzerineYazmaYaniti(bool evet);
  QString uzerineYazilacak() const { return _uzerineYazilacak.fileName(); }
  // A file name for the export: the title's words and the date.
  Q_INVOKABLE QString dosyaAdi() const;
  // Where the export is offered: the documents folder and dosyaAdi().
  Q_INVOKABLE QUrl onerilenDosya() const;
  // Asks the list to delete this conversation (with its undo).
  Q_INVOKABLE void silAcik() { emit silinmesiIstendi(_oturum, acikBaslik()); }

  QString markdown() const;

 signals:
  void notDegisti();
  void silinmesiIstendi(const QString& oturum, const QString& baslik);

 private:
  void _partiEkle();
  void _notKur(const QString& metin);

  KonusmalarEkraniDurumu* _liste;
  MesajListesi _acik{this};
  std::vector<std::shared_ptr<Mesaj>> _hepsi;  // the whole conversation
  size_t _eklenen = 0;                         // how much of it the view has
  QString _oturum, _baslik, _tarih;
  int _satir = -1;
  QString _not;
  QUrl _uzerineYazilacak;
};
