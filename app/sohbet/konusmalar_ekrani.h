#pragma once

#include "mesaj.h"
#include "sohbet/arsiv.h"
#include "sohbet/konusma_kaydi.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <qcorotask.h>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Sayac;
class Zaman;

// The rows of the "Konuşmalar" page: the conversation on the chat screen, the pinned ones, then
// the rest newest first; or the hits of a search. Each with its conversation's title (its own
// name or the first request), a date, a size and, for a hit, the highlighted excerpt.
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
    KimlikRolu,
    SimdikiRolu,
    SabitRolu,
    AdliRolu
  };
  struct Satir {
    QString oturum, baslik, tarih, boyut, parca;
    qint64 kimlik = 0;
    bool simdiki = false;  // the conversation on the chat screen
    bool sabit = false;    // pinned to the top
    bool adli = false;     // the title is a name the user gave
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

// The "Konuşmalar" page: the kept conversations, a full-text search over them, naming and
// pinning one, and deleting one with a few seconds to undo. Opening one makes its own page's controller (KonusmaKaydiDurumu).
class KonusmalarEkraniDurumu : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString gecmisYolu READ gecmisYolu WRITE gecmisYoluKur NOTIFY ayarDegisti)
  // The conversation on the chat screen: listed and searched like the others, opened by going
  // back to the chat.
  Q_PROPERTY(QString haric READ haric WRITE haricKur NOTIFY ayarDegisti)
  // The background of a hit in the excerpts, from the view's theme.
  Q_PROPERTY(QString vurguRengi MEMBER _vurguRengi NOTIFY ayarDegisti)
  // The search's words; empty: every conversation.
  Q_PROPERTY(QString aranan READ aranan WRITE aranamKur NOTIFY listeDegisti)
  Q_PROPERTY(KonusmaSatirlari* satirlar READ satirlar CONSTANT)
  Q_PROPERTY(bool bos READ bos NOTIFY listeDegisti)
  Q_PROPERTY(bool dahaVar READ dahaVar NOTIFY listeDegisti)
  // Another program holds the history locked: nothing can be read now; tried again shortly.
  Q_PROPERTY(bool okunamiyor READ okunamiyor NOTIFY listeDegisti)
  // The title of the conversation whose deletion can still be undone; empty when none.
  Q_PROPERTY(QString silinen READ silinen NOTIFY silinenDegisti)
  // A short note for the user (a failure); empty when none.
  Q_PROPERTY(QString notMetni READ notMetni NOTIFY notDegisti)
  // The conversation opened last; null before the first.
  Q_PROPERTY(KonusmaKaydiDurumu* kayit READ kayit NOTIFY acildi)
  // The longest name a conversation can be given.
  Q_PROPERTY(int adSiniri READ adSiniri CONSTANT)

 public:
  // How long a deletion can be undone.
  static constexpr std::chrono::milliseconds kGeriAlma{5000};
  // When a locked history is read again.
  static constexpr std::chrono::milliseconds kYenidenOku{2000};
  // Rows fetched at a time.
  static constexpr int kSayfa = 50;
  static constexpr int kParti = KonusmaKaydiDurumu::kParti;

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
  bool okunamiyor() const { return _okunamiyor; }
  QString silinen() const { return _silinen ? _silinen->baslik : QString(); }
  QString notMetni() const { return _not; }
  // The conversation opened last; null before the first.
  KonusmaKaydiDurumu* kayit() const { return _kayit; }
  static int adSiniri() { return Arsiv::kAdSiniri; }

  // For tests: the wall clock the dates are told from.
  void saatKur(std::function<QDateTime()> saat) { _saat = std::move(saat); }

  // Reads the list (or the search) again.
  Q_INVOKABLE void yenile();
  // The next page of rows.
  Q_INVOKABLE void devami();
  // Opens conversation `oturum` read-only (at message row `kimlik`, if one is given) and asks
  // the view to show it.
  Q_INVOKABLE void ac(const QString& oturum, qint64 kimlik = 0);
  // Hides `oturum` at once and deletes it after kGeriAlma unless geriAl() comes first.
  Q_INVOKABLE void sil(const QString& oturum);
  Q_INVOKABLE void geriAl();
  // Names `oturum` `ad`; an empty name (or only spaces) brings back its first request, and the
  // title it shows now changes nothing.
  Q_INVOKABLE void adlandir(const QString& oturum, const QString& ad);
  // Pins `oturum` to the top of the list, or lets it go back among the rest.
  Q_INVOKABLE void sabitle(const QString& oturum, bool sabit);
  // The row of `oturum`, -1 when it is not listed; where the view's choice goes after a change.
  Q_INVOKABLE int satirNo(const QString& oturum) const;

 signals:
  void ayarDegisti();
  void listeDegisti();
  void silinenDegisti();
  void notDegisti();
  // To the view: show this conversation's page.
  void acildi(KonusmaKaydiDurumu* kayit);
  // To the view: the conversation asked for is the one on the chat screen.
  void sohbeteDonulsun();
  // A deletion is done and nothing of it is left on disk.
  void temizlendi();

 private:
  struct Silinecek {
    QString oturum, baslik;
  };
  Arsiv* _arsivAc();
  std::vector<KonusmaSatirlari::Satir> _oku(bool devam, int sayi = kSayfa);
  KonusmaSatirlari::Satir _satir(const Arsiv::Ozet& o) const;
  void _tazele();
  void _sil(const QString& oturum, const QString& baslik);
  void _silmeyiBitir();
  void _notKur(const QString& metin);
  QCoro::Task<> _diskiTemizle(QString yol);

  QString _tarih(const QDateTime& t) const;

  Zaman* _zaman = nullptr;
  std::function<QDateTime()> _saat = [] { return QDateTime::currentDateTime(); };
  QString _gecmisYolu;
  QString _haric;
  QString _vurguRengi;
  QString _aranan;
  std::unique_ptr<Arsiv> _arsiv;
  KonusmaSatirlari _satirlar{this};
  bool _dahaVar = false;
  bool _tamam = false;
  bool _okunamiyor = false;
  std::optional<Arsiv::Imlec> _imlec;  // where the list's last page ended
  QPointer<KonusmaKaydiDurumu> _kayit;
  std::optional<Silinecek> _silinen;
  Sayac* _silmeSayaci = nullptr;
  Sayac* _okumaSayaci = nullptr;
  QString _not;
};
