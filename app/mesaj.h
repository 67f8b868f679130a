#pragma once

#include "sohbet/bolumleme.h"
#include "sohbet/pano_icerigi.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

class Mesaj;

// The conversation as the view draws it: one row per piece of a message (see Bolumleyici),
// at least one row per message. A bubble is the run of rows of its message, so the list builds
// only the pieces on screen, no text item ever lays out more than a piece, and a growing answer
// changes only its last rows.
class BalonSatirlari : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Mesaj listesine aittir")

 public:
  // How a piece is drawn; the tur role's value, in QML `BalonSatirlari.Kod`.
  enum class Tur { Duz, Markdown, Kod };
  Q_ENUM(Tur)

  enum Rol {
    RolRolu = Qt::UserRole + 1,
    TurRolu,     // Tur
    KaynakRolu,  // the piece's text (a code piece without its last line break)
    IlkRolu,     // first row of its message
    SonRolu,     // last row of its message
    AkiyorRolu,  // the message is still streaming
    SaatRolu,
    DilRolu,      // code: the fence's language
    KodBasiRolu,  // first piece of a code block
    KodSonuRolu,  // last piece of a code block
    DurdurulduRolu,
    KesildiRolu,
    TekrarRolu,  // the request to send again, or empty
  };

  int rowCount(const QModelIndex& ust = {}) const override;
  QVariant data(const QModelIndex& indeks, int rol) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The whole text of the row's message (an answer's Markdown source).
  Q_INVOKABLE QString mesajKaynagi(int satir) const;
  // Whether rows `a` and `b` are pieces of one message.
  Q_INVOKABLE bool ayniMesaj(int a, int b) const;
  // The whole code block the row belongs to.
  Q_INVOKABLE QString kodKaynagi(int satir) const;
  // What copying the row's message gives: an answer rendered (HTML and readable text), the
  // user's request as typed.
  PanoIcerigi mesajIcerigi(int satir) const;
  // Puts those on the clipboard; a code block as raw code, plain text only.
  Q_INVOKABLE void mesajiKopyala(int satir) const;
  Q_INVOKABLE void koduKopyala(int satir) const;
  // A link's address from a bubble's menu, as plain text.
  Q_INVOKABLE void panoyaYaz(const QString& metin) const;
  // A selection from a bubble's menu (MarkdownBelgesi::secimiKopyala).
  Q_INVOKABLE void secimiKopyala(QObject* belge, int bas, int son, const QString& secili) const;

  // Where the character at `konum` of message `mesaj` is drawn: its row and the range of the
  // message's text that row shows (the last piece starting at or before `konum`).
  struct Yer {
    int satir = -1;
    qsizetype bas = 0;
    qsizetype son = 0;
  };
  Yer yer(int mesaj, qsizetype konum) const;
  // The message a row belongs to, or -1.
  int mesajSirasi(int satir) const;

 private:
  friend class MesajListesi;
  explicit BalonSatirlari(QObject* ebeveyn) : QAbstractListModel(ebeveyn) {}

  struct Kayit {
    const Mesaj* m;
    Bolumleyici b;
    int ilkSatir = 0;
    int satirSayisi() const { return std::max<int>(1, int(b.bolumler().size())); }
  };
  struct Satir {
    Kayit* k;
    int bolum;
  };
  // Called by the message list after its own change, with the message's index.
  void _eklendi(int i, const Mesaj* m);
  void _kaldirildi(int i);
  void _temizlendi();
  // `yeniden`: the text may have been replaced, not only grown.
  void _degisti(int i, bool yeniden);
  void _kaydir(size_t ilk, int fark);

  std::vector<std::unique_ptr<Kayit>> _kayitlar;
  std::vector<Satir> _satirlar;
};

// The conversation, oldest first, as a list model; the view draws it through satirlar. Every
// change notifies only the rows it touches. A streaming answer grows by many small pieces: its
// text is always current in data(), but the view is told at most once per frame.
class MesajListesi : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet denetleyicisine aittir")
  Q_PROPERTY(int sayi READ sayi NOTIFY sayiDegisti)
  Q_PROPERTY(BalonSatirlari* satirlar READ satirlar CONSTANT)

 public:
  // Who a message is from; the rol role's value, in QML `MesajListesi.Kullanici`.
  enum class Gonderen { Kullanici, Asistan, Sistem };
  Q_ENUM(Gonderen)

  enum Rol { RolRolu = Qt::UserRole + 1, MetinRolu, AkiyorRolu, SaatRolu };

  explicit MesajListesi(QObject* ebeveyn = nullptr);

  int rowCount(const QModelIndex& ust = {}) const override;
  QVariant data(const QModelIndex& indeks, int rol) const override;
  QHash<int, QByteArray> roleNames() const override;

  int sayi() const { return int(_mesajlar.size()); }
  const Mesaj& mesaj(int satir) const { return *_mesajlar.at(size_t(satir)); }
  const std::vector<std::shared_ptr<Mesaj>>& hepsi() const { return _mesajlar; }
  BalonSatirlari* satirlar() { return &_satirlar; }

  void ekle(std::shared_ptr<Mesaj> m);
  void kaldir(const Mesaj* m);
  void temizle();
  // `m` changed (text, flag): its row is redrawn now.
  void guncelle(const Mesaj* m);
  // `m`'s text grew: its row is redrawn with the next frame.
  void buyudu(const Mesaj* m);
  // Sends the pending growth notices now.
  void bekleyenleriBildir();

  // A streaming answer's own changes, each redrawing what it touches.
  // Appends `parca` keeping at most `enCok` characters; false once the answer was cut there.
  bool cevabaEkle(Mesaj* m, const QString& parca, qsizetype enCok);
  // The answer ended: an empty one gets `bossa`; a stopped one with text is marked stopped.
  void cevapBitti(Mesaj* m, const QString& bossa, bool durduruldu);
  // The answer broke off: an empty one leaves the conversation; one with text gets `ek` and
  // stops streaming.
  void cevapYarimKaldi(Mesaj* m, const QString& ek = {});

  // Interval between redraws of a growing text; one frame.
  static constexpr int kKareMs = 16;

 signals:
  void sayiDegisti();

 private:
  int _satir(const Mesaj* m) const;

  std::vector<std::shared_ptr<Mesaj>> _mesajlar;
  QSet<const Mesaj*> _buyuyenler;
  QTimer _kare;
  BalonSatirlari _satirlar{this};
};

// One message of the conversation.
class Mesaj {
 public:
  using Gonderen = MesajListesi::Gonderen;

  Mesaj(Gonderen rol_, QString metin_, bool akiyor_ = false,
        QDateTime zaman_ = QDateTime::currentDateTime())
      : rol(rol_), metin(std::move(metin_)), akiyor(akiyor_), zaman(std::move(zaman_)) {}

  // Plain concatenation; returns the new text.
  const QString& ekle(const QString& parca) {
    metin += parca;
    return metin;
  }
  // Creation time on the 24-hour clock, "09:05".
  QString saat() const;

  Gonderen rol;
  QString metin;
  bool akiyor = false;
  QDateTime zaman;
  // The answer was stopped by the user after some text had arrived.
  bool durduruldu = false;
  // The answer reached kEnCokCevap and what came after it was not kept.
  bool kesildi = false;
  // The request this message ended without an answer (stopped, an error, a lost link): the
  // bubble offers to send it again.
  QString tekrar;
};
