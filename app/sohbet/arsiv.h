#pragma once

#include "mesaj.h"
#include "sohbet/gecmis_veritabani.h"

#include <qcorotask.h>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The conversations kept in the history file, as the "Konuşmalar" page and the settings hub
// reach them: listed pinned first, then newest first, searched, read whole, named, pinned,
// deleted. Its own connection to the
// file; with the write-ahead log its reads never wait for the chat's writes.
class Arsiv {
 public:
  struct Ozet {
    QString oturum;
    QString baslik;  // the name the user gave, else the first request
    QDateTime son;   // the last message
    int sayi = 0;    // messages
    qint64 sira = 0;  // the list's own row, with `sabit` and `son` where the next page starts
    bool sabit = false;  // pinned to the top of the list
    bool adli = false;   // `baslik` is a name the user gave
  };
  // Where a page of the list ends: the next page holds the rows after it.
  struct Imlec {
    bool sabit = false;
    qint64 son = 0;
    qint64 sira = 0;
  };
  struct Isabet {
    QString oturum;
    QString baslik;
    qint64 kimlik = 0;  // the message's row
    QString metin;      // the stretch of the message's text around its first hit
    QDateTime zaman;    // the conversation's last message
    int sayi = 1;       // its messages that hold the words
    bool sabit = false;  // the conversation is pinned
  };

  // Opens the file at `yol`; a file that does not exist holds no conversation.
  explicit Arsiv(const QString& yol);
  Arsiv(const Arsiv&) = delete;
  Arsiv& operator=(const Arsiv&) = delete;

  bool acik() const { return _vt.acik(); }
  // The last failure, for the log.
  QString hata() const { return _hata; }
  // The last open or read found the file locked by another program: nothing is known now.
  bool mesgul() const { return _mesgul; }

  // The conversations with at least one request, but `haric` (the one on screen): the pinned
  // ones, then the rest, each newest first; after `sonra` when given.
  std::vector<Ozet> konusmalar(const QString& haric, int sayi,
                               std::optional<Imlec> sonra = std::nullopt);
  // One conversation's row of that list; none when it holds no request (or on a failure).
  std::optional<Ozet> ozet(const QString& oturum);
  // Gives a conversation the name `ad`, cleaned (adTemizle); an empty one brings back the first
  // request.
  bool adlandir(const QString& oturum, const QString& ad);
  bool sabitle(const QString& oturum, bool sabit);
  // The `sayi` conversations outside `haric` with the newest messages (not notices) that hold
  // every word of `girdi` as the start of a word, folded the Turkish way: one hit each, the
  // message that fits best, with the count of such messages.
  std::vector<Isabet> ara(const QString& girdi, const QString& haric, int sayi);
  // A conversation's messages, oldest first, with their rows in `kimlikler` if asked.
  std::vector<std::shared_ptr<Mesaj>> oku(const QString& oturum,
                                          std::vector<qint64>* kimlikler = nullptr);
  // Deletes a conversation; temizlikArkada() then takes its words off the disk.
  bool sil(const QString& oturum);
  // Every conversation but `haric`, at once, with what is left of them on disk.
  bool temizle(const QString& haric);

  // The same as temizle(), on a worker thread with its own connection, so that a large archive
  // never holds the window; `ilerleme` hears 0..1 on the caller's thread while `baglam` lives.
  // Nothing (success) or the failure's text.
  static QCoro::Task<std::optional<QString>> temizleArkada(QString yol, QString haric,
                                                          QObject* baglam,
                                                          std::function<void(double)> ilerleme);
  // After a deletion: the index merged, the log emptied, on a worker thread.
  static QCoro::Task<bool> temizlikArkada(QString yol);

  // A name as it is kept: on one line, without control characters (direction marks among them)
  // and at most kAdSiniri characters; only spaces: none.
  static QString adTemizle(const QString& ad);

  // The stretch of a hit's text taken around the hit.
  static constexpr int kOnce = 100, kParca = 400;
  // The longest name a conversation can be given.
  static constexpr int kAdSiniri = 100;

 private:
  bool _hataAl(const class QSqlQuery& s);

  GecmisVeritabani _vt;
  QString _hata;
  bool _mesgul = false;
};
