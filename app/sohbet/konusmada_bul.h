#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Mesaj;
class MesajListesi;

// Find in the conversation (Ctrl+F): every place of the conversation's messages that holds the
// query, folded the Turkish way as the archive's search folds ("İSTANBUL" finds "istanbul"),
// one of them the current one. The matches follow the conversation while the bar is open: a
// growing answer or a new message is searched again on the next turn of the event loop, and
// the current match stays the same place of the same message.
class KonusmadaBul : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet ekranına aittir")
  Q_PROPERTY(bool acik READ acik NOTIFY acikDegisti)
  // Kept when the bar closes, so that it opens again with the same words.
  Q_PROPERTY(QString sorgu READ sorgu WRITE sorguKur NOTIFY sorguDegisti)
  // How many matches, the current one (from 0, -1 without one), and the counter as shown:
  // "3 / 12", "Bulunamadı", or empty while there is nothing to find.
  Q_PROPERTY(int sayi READ sayi NOTIFY sonucDegisti)
  Q_PROPERTY(int sira READ sira NOTIFY sonucDegisti)
  Q_PROPERTY(QString sayac READ sayac NOTIFY sonucDegisti)
  // The row of the conversation's pieces (BalonSatirlari) that draws the current match, and
  // which of that row's matches it is (from 0); -1 without one.
  Q_PROPERTY(int guncelSatir READ guncelSatir NOTIFY guncelDegisti)
  Q_PROPERTY(int satirdakiSira READ satirdakiSira NOTIFY guncelDegisti)
  // What the bubbles mark: the query while the bar is open, else nothing.
  Q_PROPERTY(QString vurgulanan READ vurgulanan NOTIFY vurgulananDegisti)
  // The first row in view, set by the view: a new search starts from there.
  Q_PROPERTY(int gorunenSatir READ gorunenSatir WRITE gorunenSatirKur NOTIFY gorunenSatirDegisti)

 public:
  explicit KonusmadaBul(MesajListesi& mesajlar, QObject* ebeveyn = nullptr);
  ~KonusmadaBul() override;

  bool acik() const { return _acik; }
  QString sorgu() const { return _sorgu; }
  void sorguKur(const QString& sorgu);
  int sayi() const { return int(_bulunanlar.size()); }
  int sira() const { return _sira; }
  QString sayac() const;
  int guncelSatir() const { return _guncelSatir; }
  int satirdakiSira() const { return _satirdakiSira; }
  QString vurgulanan() const { return _acik ? _sorgu : QString(); }
  int gorunenSatir() const { return _gorunenSatir; }
  void gorunenSatirKur(int satir);

  // Ctrl+F: opens the bar and searches the query kept from before.
  Q_INVOKABLE void ac();
  // Esc: the matches and their marks go; the query is kept.
  Q_INVOKABLE void kapat();
  // Enter, F3 and Shift+Enter, Shift+F3: the next or previous match, round past either end.
  Q_INVOKABLE void sonraki();
  Q_INVOKABLE void onceki();
  // Searches the conversation as it is now, without waiting for the event loop.
  void yenile();

 signals:
  void acikDegisti();
  void sorguDegisti();
  void sonucDegisti();
  void guncelDegisti();
  void vurgulananDegisti();
  void gorunenSatirDegisti();
  // The view brings the current match into sight (its row is guncelSatir).
  void gosterilsin();

 private:
  struct Bulunan {
    const Mesaj* m;
    int mesaj;
    qsizetype konum;
  };
  // A message's text folded, kept while the bar is open; holding the message keeps its
  // address from being reused by a new one.
  struct Katli {
    std::shared_ptr<const Mesaj> m;
    QString metin;
    bool akiyordu = false;
  };

  void _degisti();
  // Searches again; the current match becomes the first at or after the old one (or, for a
  // new query without one, the first row in view), else the last.
  void _ara(bool yeniSorgu);
  // Brings the folded texts up to date with the conversation, calling `her` with each
  // message's index, the message and its folded text.
  void _katla(const std::function<void(int, const Mesaj*, const QString&)>& her);
  void _siraKur(int sira);
  void _guncelHesapla();

  MesajListesi& _mesajlar;
  bool _acik = false;
  QString _sorgu;
  int _gorunenSatir = -1;
  std::vector<Bulunan> _bulunanlar;
  int _sira = -1;
  int _guncelSatir = -1;
  int _satirdakiSira = -1;
  QHash<const Mesaj*, Katli> _katlar;
  bool _bekliyor = false;
};
