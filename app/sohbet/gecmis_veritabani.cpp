#include "sohbet/gecmis_veritabani.h"

#include "cekirdek/gunluk.h"
#include "sohbet/arama_sorgusu.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Connections are made on the GUI thread and on workers alike.
QAtomicInt gBaglantiSayaci;

const QString kEkler[] = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                          QStringLiteral("-journal")};

// The schema's version in PRAGMA user_version. 0: the current conversation's messages only;
// 1: every conversation kept, with a list of conversations and a full-text index; 2: a
// conversation's own name and its pin. Each version only adds, so that an older program still
// reads a newer file.
constexpr int kSemaSurumu = 2;

const char* const kTablolar[] = {
    "CREATE TABLE IF NOT EXISTS mesajlar ("
    " kimlik INTEGER PRIMARY KEY,"
    " oturum TEXT NOT NULL,"
    " rol TEXT NOT NULL,"
    " metin TEXT NOT NULL,"
    " akiyor INTEGER NOT NULL,"
    " durduruldu INTEGER NOT NULL,"
    " kesildi INTEGER NOT NULL,"
    " zaman INTEGER NOT NULL)",
};

// Added by version 1. The list of conversations follows the messages through triggers; the
// searchable text is the message's text folded the Turkish way (AramaSorgusu::katla), under the
// message's row number, written by the program.
const char* const kSurum1[] = {
    "CREATE INDEX IF NOT EXISTS mesajlar_oturum ON mesajlar (oturum, kimlik)",
    "CREATE TABLE IF NOT EXISTS konusmalar ("
    " oturum TEXT PRIMARY KEY,"
    " baslik TEXT NOT NULL,"
    " baslangic INTEGER NOT NULL,"
    " son INTEGER NOT NULL,"
    " sayi INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS konusmalar_son ON konusmalar (son)",
    "CREATE VIRTUAL TABLE IF NOT EXISTS arama USING fts5("
    " metin, tokenize = 'unicode61 remove_diacritics 0', prefix = '1 2 3 4 5 6 7 8')",
    "INSERT OR IGNORE INTO konusmalar (oturum, baslik, baslangic, son, sayi)"
    " SELECT m.oturum,"
    "  coalesce((SELECT substr(k.metin, 1, 200) FROM mesajlar k"
    "            WHERE k.oturum = m.oturum AND k.rol = 'kullanici' ORDER BY k.kimlik LIMIT 1), ''),"
    "  min(m.zaman), max(m.zaman), count(*)"
    " FROM mesajlar m GROUP BY m.oturum",
    "CREATE TRIGGER IF NOT EXISTS mesaj_eklendi AFTER INSERT ON mesajlar BEGIN"
    " INSERT INTO konusmalar (oturum, baslik, baslangic, son, sayi)"
    "  VALUES (NEW.oturum,"
    "   CASE WHEN NEW.rol = 'kullanici' THEN substr(NEW.metin, 1, 200) ELSE '' END,"
    "   NEW.zaman, NEW.zaman, 1)"
    "  ON CONFLICT (oturum) DO UPDATE SET"
    "   baslik = CASE WHEN baslik = '' AND NEW.rol = 'kullanici'"
    "                 THEN substr(NEW.metin, 1, 200) ELSE baslik END,"
    "   son = max(son, NEW.zaman), sayi = sayi + 1;"
    " END",
    "CREATE TRIGGER IF NOT EXISTS mesaj_silindi AFTER DELETE ON mesajlar BEGIN"
    " UPDATE konusmalar SET sayi = sayi - 1 WHERE oturum = OLD.oturum;"
    " DELETE FROM konusmalar WHERE oturum = OLD.oturum AND sayi <= 0;"
    " DELETE FROM arama WHERE rowid = OLD.kimlik;"
    " END",
};

// Added by version 2. `ad`: the name the user gave, NULL for the first request; `sabit`: pinned
// to the top of the list. The list is read in the order of this index.
const char* const kSurum2[] = {
    "ALTER TABLE konusmalar ADD COLUMN ad TEXT",
    "ALTER TABLE konusmalar ADD COLUMN sabit INTEGER NOT NULL DEFAULT 0",
    "CREATE INDEX IF NOT EXISTS konusmalar_sira ON konusmalar (sabit, son)",
    "DROP INDEX IF EXISTS konusmalar_son",
};

bool dugumu(const QString& yol, quint64& dugum, quint64& aygit) {
  struct stat s {};
  if (::stat(QFile::encodeName(yol).constData(), &s) != 0) return false;
  dugum = s.st_ino;
  aygit = s.st_dev;
  return true;
}

}  // namespace

GecmisVeritabani::GecmisVeritabani(QString yol, const QString& amac)
    : _yol(std::move(yol)),
      _ad(QStringLiteral("nirvel-%1-%2").arg(amac).arg(gBaglantiSayaci.fetchAndAddRelaxed(1) + 1)) {}

GecmisVeritabani::~GecmisVeritabani() { kapat(); }

QString GecmisVeritabani::rolMetni(Mesaj::Gonderen rol) {
  switch (rol) {
    case Mesaj::Gonderen::Kullanici:
      return QStringLiteral("kullanici");
    case Mesaj::Gonderen::Asistan:
      return QStringLiteral("asistan");
    case Mesaj::Gonderen::Sistem:
      break;
  }
  return QStringLiteral("sistem");
}

std::optional<Mesaj::Gonderen> GecmisVeritabani::rolOku(const QString& metin) {
  for (auto rol : {Mesaj::Gonderen::Kullanici, Mesaj::Gonderen::Asistan, Mesaj::Gonderen::Sistem})
    if (metin == rolMetni(rol)) return rol;
  return std::nullopt;
}

bool GecmisVeritabani::mesgulMu(const QSqlError& h) {
  const int kod = h.nativeErrorCode().toInt();
  return kod == 5 || kod == 6;  // SQLITE_BUSY, SQLITE_LOCKED
}

bool GecmisVeritabani::saltOkunurMu(const QSqlError& h) {
  const int kod = h.nativeErrorCode().toInt();
  return kod == 8 || kod == 14;  // SQLITE_READONLY, SQLITE_CANTOPEN
}

bool GecmisVeritabani::dolMu(const QSqlError& h) {
  return (h.nativeErrorCode().toInt() & 0xff) == 13;  // SQLITE_FULL
}

bool GecmisVeritabani::bozukMu(const QSqlError& h) {
  const int kod = h.nativeErrorCode().toInt() & 0xff;
  return kod == 11 || kod == 26;  // SQLITE_CORRUPT, SQLITE_NOTADB
}

// Asked with the effective identity, as the open itself will be.
bool GecmisVeritabani::yazilamaz(const QString& yol) {
  const QFileInfo dosya(yol);
  const QByteArray klasor = QFile::encodeName(dosya.absolutePath());
  if (faccessat(AT_FDCWD, klasor.constData(), W_OK | X_OK, AT_EACCESS) != 0) return true;
  return dosya.exists() &&
         faccessat(AT_FDCWD, QFile::encodeName(yol).constData(), W_OK, AT_EACCESS) != 0;
}

bool GecmisVeritabani::calistir(const QString& sql) {
  QSqlQuery s(_db);
  if (s.exec(sql)) return true;
  _hata = s.lastError();
  return false;
}

namespace {

std::optional<int> surumOku(GecmisVeritabani& v) {
  QSqlQuery surum(v.db());
  if (!surum.exec(QStringLiteral("PRAGMA user_version")) || !surum.next()) {
    v.hataKur(surum.lastError());
    return std::nullopt;
  }
  return surum.value(0).toInt();
}

bool semayiKur(GecmisVeritabani& v) {
  const auto ilk = surumOku(v);
  if (!ilk) return false;
  if (*ilk >= kSemaSurumu) return true;
  if (!v.db().transaction()) {
    v.hataKur(v.db().lastError());
    return false;
  }
  // Read again inside the transaction: another connection (the chat's, the archive's) may have
  // brought the file up meanwhile, and a column is added only once.
  const auto simdiki = surumOku(v);
  if (!simdiki || *simdiki >= kSemaSurumu) {
    v.db().rollback();
    return simdiki.has_value();
  }
  const int eski = *simdiki;
  bool tamam = true;
  if (eski < 1) {
    for (const char* sql : kTablolar) tamam = tamam && v.calistir(QString::fromUtf8(sql));
    for (const char* sql : kSurum1) tamam = tamam && v.calistir(QString::fromUtf8(sql));
  }
  // Version 0 to 1: the messages stored so far become searchable.
  if (tamam && eski < 1) {
    QSqlQuery s(v.db());
    s.setForwardOnly(true);
    tamam = s.exec(QStringLiteral("SELECT kimlik, metin FROM mesajlar"));
    if (!tamam) v.hataKur(s.lastError());
    while (tamam && s.next()) tamam = v.aramayaYaz(s.value(0).toLongLong(), s.value(1).toString(), true);
  }
  for (const char* sql : kSurum2) tamam = tamam && v.calistir(QString::fromUtf8(sql));
  tamam = tamam && v.calistir(QStringLiteral("PRAGMA user_version = %1").arg(kSemaSurumu));
  if (tamam && v.db().commit()) return true;
  if (tamam) v.hataKur(v.db().lastError());
  v.db().rollback();
  return false;
}

}  // namespace

bool GecmisVeritabani::ac(bool saltOku) {
  kapat();
  _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _ad);
  // Read-only, the file is taken as unchanging: its log's index file cannot be made in a folder
  // that cannot be written, and SQLite then reads without one.
  _db.setDatabaseName(saltOku ? QUrl::fromLocalFile(_yol).toString(QUrl::FullyEncoded) +
                                    QStringLiteral("?immutable=1")
                              : _yol);
  _db.setConnectOptions(
      QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(_bekleme.count()) +
      (saltOku ? QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI") : QString()));
  if (saltOku && !QFileInfo::exists(_yol)) {
    _hata = QSqlError(QStringLiteral("dosya yok"), {}, QSqlError::ConnectionError);
    return false;
  }
  if (!saltOku) QDir().mkpath(QFileInfo(_yol).absolutePath());
  if (!_db.open()) {
    _hata = _db.lastError();
    return false;
  }
  dugumu(_yol, _dugum, _aygit);
  if (saltOku) return true;
  // A write-ahead log without a sync per write: adding a message stays cheap, and readers
  // (the archive's page) never wait for the writer. Deleted text is overwritten, not left in
  // free pages.
  return calistir(QStringLiteral("PRAGMA journal_mode=WAL")) &&
         calistir(QStringLiteral("PRAGMA synchronous=NORMAL")) &&
         calistir(QStringLiteral("PRAGMA secure_delete=ON")) && semayiKur(*this);
}

void GecmisVeritabani::kapat() {
  if (!_db.isValid()) return;
  _db.close();
  _db = QSqlDatabase();
  QSqlDatabase::removeDatabase(_ad);
}

bool GecmisVeritabani::dosyaDegisti() const {
  quint64 dugum = 0, aygit = 0;
  if (!dugumu(_yol, dugum, aygit)) return true;
  return _dugum != 0 && (dugum != _dugum || aygit != _aygit);
}

void GecmisVeritabani::kenaraAl() {
  const QString damga = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  for (const QString& ek : kEkler) {
    const QString dosya = _yol + ek;
    if (!QFile::exists(dosya)) continue;
    const QString yeni = _yol + QStringLiteral(".bozuk-") + damga + ek;
    if (!QFile::rename(dosya, yeni) && !QFile::remove(dosya))
      qCWarning(lcSohbet).noquote().nospace() << "Bozuk geçmiş dosyası kenara alınamadı: " << dosya;
  }
}

bool GecmisVeritabani::aramayaYaz(qint64 kimlik, const QString& metin, bool yeni) {
  QSqlQuery s(_db);
  s.prepare(yeni ? QStringLiteral("INSERT INTO arama (metin, rowid) VALUES (?, ?)")
                 : QStringLiteral("UPDATE arama SET metin = ? WHERE rowid = ?"));
  s.addBindValue(AramaSorgusu::katla(metin));
  s.addBindValue(kimlik);
  if (s.exec()) return true;
  _hata = s.lastError();
  return false;
}

bool GecmisVeritabani::logBosalt() {
  QSqlQuery s(_db);
  if (!s.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !s.next()) {
    _hata = s.lastError();
    return false;
  }
  // The first column is 1 when a reader kept the log from being emptied.
  return s.value(0).toInt() == 0;
}

bool GecmisVeritabani::silineniTemizle(bool vacuum, const std::function<void(double)>& ilerleme) {
  const auto bildir = [&](double o) {
    if (ilerleme) ilerleme(o);
  };
  // A deleted row's words stay in the index's segments until they are merged.
  if (!calistir(QStringLiteral("INSERT INTO arama (arama) VALUES ('optimize')"))) return false;
  bildir(vacuum ? 0.4 : 0.8);
  if (!logBosalt()) return false;
  if (vacuum) {
    bildir(0.5);
    // Rewrites the file without its free pages; the copy goes through the log, emptied again.
    if (!calistir(QStringLiteral("VACUUM"))) return false;
    bildir(0.9);
    if (!logBosalt()) return false;
  }
  bildir(1.0);
  return true;
}
