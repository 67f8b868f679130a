#pragma once

#include "mesaj.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

// The conversations kept in the history file, as the "Konuşmalar" page and the settings hub
// reach them: listed newest first, searched, read whole, deleted. Its own connection to the
// file; with the write-ahead log its reads never wait for the chat's writes.
class Arsiv {
 public:
  struct Ozet {
    QString oturum;
    QString baslik;  // the first request
    QDateTime son;   // the last message
    int sayi = 0;    // messages
  };
  struct Isabet {
    QString oturum;
    QString baslik;
    qint64 kimlik = 0;  // the message's row
    QString metin;      // the message's whole text
    QDateTime zaman;
  };

  // Opens the file at `yol`; a file that does not exist holds no conversation.
  explicit Arsiv(const QString& yol);
  ~Arsiv();
  Arsiv(const Arsiv&) = delete;
  Arsiv& operator=(const Arsiv&) = delete;

  bool acik() const { return _db.isOpen(); }
  // The last failure, for the log.
  QString hata() const { return _hata; }

  // The conversations with at least one request, but `haric` (the one on screen), newest first.
  std::vector<Ozet> konusmalar(const QString& haric, int sayi, int atla = 0);
  // The newest `sayi` messages (not notices) outside `haric` that hold every word of `girdi`
  // as the start of a word, folded the Turkish way.
  std::vector<Isabet> ara(const QString& girdi, const QString& haric, int sayi);
  // A conversation's messages, oldest first, with their rows in `kimlikler` if asked.
  std::vector<std::shared_ptr<Mesaj>> oku(const QString& oturum,
                                          std::vector<qint64>* kimlikler = nullptr);
  bool sil(const QString& oturum);
  // Every conversation but `haric`.
  bool temizle(const QString& haric);

 private:
  bool _hataAl(const class QSqlQuery& s);

  QString _baglanti;
  QSqlDatabase _db;
  QString _hata;
};
