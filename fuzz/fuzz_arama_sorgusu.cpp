// The archive's search on any typed text, against a real SQLite FTS5 table: the query built
// from the input is always valid FTS5 (never a syntax error, whatever quotes, operators or
// brackets the input holds), and it finds a message that holds the input itself. Folding keeps
// every position and is stable.

#include "ortak.h"

#include <sohbet/arama_sorgusu.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QSqlDatabase& veritabani() {
  static QSqlDatabase db = [] {
    auto d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz"));
    d.setDatabaseName(QStringLiteral(":memory:"));
    FUZZ_DOGRU(d.open());
    FUZZ_DOGRU(QSqlQuery(d).exec(QStringLiteral(
        "CREATE VIRTUAL TABLE arama USING fts5(metin, tokenize = 'unicode61 remove_diacritics 0',"
        " prefix = '1 2 3 4 5 6 7 8')")));
    return d;
  }();
  return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* v, size_t n) {
  fuzzUygulamasi();
  const QString girdi = QString::fromUtf8(reinterpret_cast<const char*>(v), qsizetype(n));
  const QString katli = AramaSorgusu::katla(girdi);
  FUZZ_DOGRU(katli.size() == girdi.size());
  FUZZ_DOGRU(AramaSorgusu::katla(katli) == katli);
  const QStringList terimler = AramaSorgusu::terimler(girdi);
  (void)AramaSorgusu::vurgula(girdi, terimler, QStringLiteral("#ff0"), 40);

  auto& db = veritabani();
  QSqlQuery s(db);
  FUZZ_DOGRU(s.exec(QStringLiteral("DELETE FROM arama")));
  s.prepare(QStringLiteral("INSERT INTO arama (metin) VALUES (?)"));
  s.addBindValue(katli);
  FUZZ_DOGRU(s.exec());
  const QString sorgu = AramaSorgusu::fts5(girdi);
  if (sorgu.isEmpty()) return 0;
  QSqlQuery a(db);
  a.prepare(QStringLiteral("SELECT count(*) FROM arama WHERE arama MATCH ?"));
  a.addBindValue(sorgu);
  if (!a.exec() || !a.next())
    qFatal("sorgu: %s: %s", qPrintable(sorgu), qPrintable(a.lastError().text()));
  FUZZ_DOGRU(a.value(0).toInt() == 1);
  return 0;
}
