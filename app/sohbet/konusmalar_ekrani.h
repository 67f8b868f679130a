#pragma once

#include "mesaj.h"
#include "sohbet/arsiv.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class Sayac;
class Zaman;

// The rows of the "Konuşmalar" page: conversations newest first, or the hits of a search, each
// with its conversation's title, a date, a size and, for a hit, the highlighted excerpt.
class KonusmaSatirlari : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Konuşmalar sayfasına aittir")

 public:
  enum Rol {
    OturumRolu = Qt::UserRole + 1,
    BaslikRolu,
    TarihRolu,
    BoyutRolu,
    ParcaRolu,
    KimlikRolu
  };
  struct Satir {
    QString oturum, baslik, tarih, boyut, parca;
    qint64 kimlik = 0;
  };

  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& ust = {}) const override;
  QVariant data(const QModelIndex& indeks, int rol) const override;
  QHash<int, QByteArray> roleNames() const override;

  void kur(std::vector<Satir> satirlar);
  void ekle(std::vector<Satir> satirlar);
  const std::vector<Satir>& satirlar() const { return _satirlar; }

 private:
  std::vector<Satir> _satirlar;
};

// The "Konuşmalar" page: the kept conversations, a full-text search over them, one of them
// open read-only (with copy and Markdown export), and deleting one with a few seconds to undo.
class KonusmalarEkraniDurumu : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString gecmisYolu READ gecmisYolu WRITE gecmisYoluKur NOTIFY ayarDegisti)
  // The conversation on the chat screen: neither listed nor searched.
  Q_PROPERTY(QString haric READ haric WRITE haricKur NOTIFY ayarDegisti)
  // The background of a hit in the excerpts, from the view's theme.
  Q_PROPERTY(QString vurguRengi MEMBER _vurguRengi NOTIFY ayarDegisti)
  // The search's words; empty: every conversation.
  Q_PROPERTY(QString aranan READ aranan WRITE aranamKur NOTIFY listeDegisti)
  Q_PROPERTY(KonusmaSatirlari* satirlar READ satirlar CONSTANT)
  Q_PROPERTY(bool bos READ bos NOTIFY listeDegisti)
  Q_PROPERTY(bool dahaVar READ dahaVar NOTIFY listeDegisti)
  // The conversation opened read-only, its title and its date.
  Q_PROPERTY(MesajListesi* acik READ acik CONSTANT)
  Q_PROPERTY(QString acikBaslik READ acikBaslik NOTIFY acikDegisti)
  Q_PROPERTY(QString acikTarih READ acikTarih NOTIFY acikDegisti)
  // The row of the open conversation's view shown first (a search hit), -1 for its start.
  Q_PROPERTY(int acikSatir READ acikSatir NOTIFY acikDegisti)
  // The title of the conversation whose deletion can still be undone; empty when none.
  Q_PROPERTY(QString silinen READ silinen NOTIFY silinenDegisti)
  // A short note for the user (copied, exported, a failure); empty when none.
  Q_PROPERTY(QString notMetni READ notMetni NOTIFY notDegisti)
  // The name of the file an export would replace, waiting for the user's answer; empty when
  // none.
  Q_PROPERTY(QString uzerineYazilacak READ uzerineYazilacak NOTIFY notDegisti)

 public:
  // How long a deletion can be undone.
  static constexpr std::chrono::milliseconds kGeriAlma{5000};
  // Rows fetched at a time.
  static constexpr int kSayfa = 50;
  // An open conversation comes into the view this many messages at a time, one batch per turn
  // of the event loop, so that a long one draws its first frame at once; the first batch
  // reaches past the hit.
  static constexpr int kParti = 200;

  explicit KonusmalarEkraniDurumu(QObject* ebeveyn = nullptr);
  // For tests: with its clock.
  KonusmalarEkraniDurumu(Zaman& zaman, QObject* ebeveyn = nullptr);
  ~KonusmalarEkraniDurumu() override;

  void classBegin() override;
  void componentComplete() override;

  QString gecmisYolu() const { return _gecmisYolu; }
  void gecmisYoluKur(const QString& yol);
  QString haric() const { return _haric; }
  void haricKur(const QString& oturum);
  QString aranan() const { return _aranan; }
  void aranamKur(const QString& metin);
  KonusmaSatirlari* satirlar() { return &_satirlar; }
  bool bos() const { return _satirlar.rowCount() == 0; }
  bool dahaVar() const { return _dahaVar; }
  MesajListesi* acik() { return &_acik; }
  QString acikBaslik() const { return _acikBaslik; }
  QString acikTarih() const { return _acikTarih; }
  int acikSatir() const { return _acikSatir; }
  QString silinen() const { return _silinen ? _silinen->baslik : QString(); }
  QString notMetni() const { return _not; }

  // Reads the list (or the search) again.
  Q_INVOKABLE void yenile();
  // The next page of rows.
  Q_INVOKABLE void devami();
  // Opens conversation `oturum` read-only (at message row `kimlik`, if one is given) and asks
  // the view to show it.
  Q_INVOKABLE void ac(const QString& oturum, qint64 kimlik = 0);
  // The open conversation as Markdown: on the clipboard, or into the file at `adres`.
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
  // Hides `oturum` at once and deletes it after kGeriAlma unless geriAl() comes first.
  Q_INVOKABLE void sil(const QString& oturum);
  Q_INVOKABLE void geriAl();
  // Deletes the open conversation (with the same undo).
  Q_INVOKABLE void silAcik() { sil(_acikOturum); }

  // The open conversation as Markdown.
  QString markdown() const;

 signals:
  void ayarDegisti();
  void listeDegisti();
  void acikDegisti();
  void silinenDegisti();
  void notDegisti();
  // To the view: show the open conversation.
  void acildi();

 private:
  struct Silinecek {
    QString oturum, baslik;
  };
  Arsiv* _arsivAc();
  std::vector<KonusmaSatirlari::Satir> _oku(int atla);
  void _silmeyiBitir();
  void _notKur(const QString& metin);
  void _partiEkle();

  Zaman* _zaman = nullptr;
  QString _gecmisYolu;
  QString _haric;
  QString _vurguRengi;
  QString _aranan;
  std::unique_ptr<Arsiv> _arsiv;
  KonusmaSatirlari _satirlar{this};
  bool _dahaVar = false;
  bool _tamam = false;
  MesajListesi _acik{this};
  std::vector<std::shared_ptr<Mesaj>> _acikHepsi;  // the whole open conversation
  size_t _eklenen = 0;                             // how much of it the view has
  QString _acikOturum, _acikBaslik, _acikTarih;
  int _acikSatir = -1;
  std::optional<Silinecek> _silinen;
  Sayac* _silmeSayaci = nullptr;
  QString _not;
  QUrl _uzerineYazilacak;
};
