#pragma once

#include "mesaj.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// The history file `gecmis.sqlite` as every user of it sees it: one connection with its own
// name, opened with the settings all share (write-ahead log, short busy wait, deleted content
// overwritten), the schema and its migrations, the full-text index, and the clean-up that
// leaves nothing of deleted text on disk. Gecmis writes through one, Arsiv reads through
// another; each connection lives in one thread.
class GecmisVeritabani {
 public:
  // `amac` names the connection ("gecmis", "arsiv", …); a counter makes it unique.
  explicit GecmisVeritabani(QString yol, const QString& amac);
  ~GecmisVeritabani();
  GecmisVeritabani(const GecmisVeritabani&) = delete;
  GecmisVeritabani& operator=(const GecmisVeritabani&) = delete;

  // Opens the file and brings its tables to this version's. `saltOku`: never writes, and fails
  // for a file that does not exist yet.
  bool ac(bool saltOku = false);
  // How long a statement waits for a lock; kMesgulBekleme unless a worker may wait longer.
  void mesgulBeklemeKur(std::chrono::milliseconds sure) { _bekleme = sure; }
  void kapat();
  bool acik() const { return _db.isOpen(); }
  QSqlDatabase& db() { return _db; }
  const QString& yol() const { return _yol; }
  // The last failure.
  const QSqlError& hata() const { return _hata; }
  void hataKur(const QSqlError& h) { _hata = h; }

  // Runs one statement; false with hata() set.
  bool calistir(const QString& sql);
  // The file on disk is no longer the one opened (replaced or removed meanwhile).
  bool dosyaDegisti() const;
  // Moves the file and its log aside as `<yol>.bozuk-DATE…`.
  void kenaraAl();

  // After a deletion: the index's deleted entries merged away, the log written into the file
  // and emptied, and (with `vacuum`) the free pages given back. `ilerleme` hears 0..1.
  bool silineniTemizle(bool vacuum, const std::function<void(double)>& ilerleme = {});
  // The log written into the file and emptied; before closing.
  bool logBosalt();

  // Stores `metin` as the searchable text of message row `kimlik`.
  bool aramayaYaz(qint64 kimlik, const QString& metin, bool yeni);

  // The text a message's role is stored as, and back (none for an unknown text). Fixed, so
  // that databases written by earlier versions stay readable.
  static QString rolMetni(Mesaj::Gonderen rol);
  static std::optional<Mesaj::Gonderen> rolOku(const QString& metin);

  // SQLite's answer: the file is busy (another program holds a lock), not bad.
  static bool mesgulMu(const QSqlError& h);
  // The file or its folder cannot be written.
  static bool saltOkunurMu(const QSqlError& h);
  // The disk (or the file's size limit) is full: a later write may succeed.
  static bool dolMu(const QSqlError& h);
  // The file is damaged or not a database at all.
  static bool bozukMu(const QSqlError& h);
  // The file (or, before it exists, its folder) cannot be written by this process.
  static bool yazilamaz(const QString& yol);

  // How long a statement waits for a file another program holds.
  static constexpr std::chrono::milliseconds kMesgulBekleme{50};

 private:
  QString _yol;
  QString _ad;
  QSqlDatabase _db;
  QSqlError _hata;
  quint64 _dugum = 0, _aygit = 0;  // the file opened
  std::chrono::milliseconds _bekleme = kMesgulBekleme;
};
