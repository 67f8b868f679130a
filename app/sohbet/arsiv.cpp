#include "sohbet/arsiv.h"

#include "cekirdek/gunluk.h"
#include "sohbet/arama_sorgusu.h"
#include "sohbet/gecmis.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
int gBaglantiSayaci = 0;
}  // namespace

Arsiv::Arsiv(const QString& yol)
    : _baglanti(QStringLiteral("nirvel-arsiv-%1").arg(++gBaglantiSayaci)) {
  if (!QFileInfo::exists(yol)) return;
  QSqlError hata;
  if (Gecmis::ac(_db, yol, _baglanti, false, hata)) return;
  _hata = hata.text();
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma arşivi açılamadı: " << _hata;
  _db.close();
}

Arsiv::~Arsiv() {
  if (!_db.isValid()) return;
  _db.close();
  _db = QSqlDatabase();
  QSqlDatabase::removeDatabase(_baglanti);
}

bool Arsiv::_hataAl(const QSqlQuery& s) {
  _hata = s.lastError().text();
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma arşivi okunamadı: " << _hata;
  return false;
}

std::vector<Arsiv::Ozet> Arsiv::konusmalar(const QString& haric, int sayi, int atla) {
  std::vector<Ozet> l;
  if (!acik()) return l;
  QSqlQuery s(_db);
  s.setForwardOnly(true);
  s.prepare(
      // The app's own notices ("Yeni konuşma başladı.") are not messages of the conversation.
      QStringLiteral("SELECT oturum, baslik, son, sayi - (SELECT count(*) FROM mesajlar m"
                     "  WHERE m.oturum = konusmalar.oturum AND m.rol = 'sistem')"
                     " FROM konusmalar"
                     " WHERE baslik != '' AND oturum != ? ORDER BY son DESC LIMIT ? OFFSET ?"));
  s.addBindValue(haric);
  s.addBindValue(sayi);
  s.addBindValue(atla);
  if (!s.exec()) {
    _hataAl(s);
    return l;
  }
  while (s.next())
    l.push_back({s.value(0).toString(), s.value(1).toString(),
                 QDateTime::fromMSecsSinceEpoch(s.value(2).toLongLong()), s.value(3).toInt()});
  return l;
}

std::vector<Arsiv::Isabet> Arsiv::ara(const QString& girdi, const QString& haric, int sayi) {
  std::vector<Isabet> l;
  const QString sorgu = AramaSorgusu::fts5(girdi);
  if (!acik() || sorgu.isEmpty()) return l;
  QSqlQuery s(_db);
  s.setForwardOnly(true);
  // The index drives (CROSS JOIN keeps it outermost) and yields its newest rows first, so the
  // first page costs the same however many messages match.
  s.prepare(
      QStringLiteral("SELECT a.rowid, m.oturum, coalesce(k.baslik, ''), m.metin, m.zaman"
                     " FROM arama a CROSS JOIN mesajlar m ON m.kimlik = a.rowid"
                     " LEFT JOIN konusmalar k ON k.oturum = m.oturum"
                     " WHERE arama MATCH ? AND m.oturum != ? AND m.rol != 'sistem'"
                     " ORDER BY a.rowid DESC LIMIT ?"));
  s.addBindValue(sorgu);
  s.addBindValue(haric);
  s.addBindValue(sayi);
  if (!s.exec()) {
    _hataAl(s);
    return l;
  }
  while (s.next())
    l.push_back({s.value(1).toString(), s.value(2).toString(), s.value(0).toLongLong(),
                 s.value(3).toString(), QDateTime::fromMSecsSinceEpoch(s.value(4).toLongLong())});
  return l;
}

std::vector<std::shared_ptr<Mesaj>> Arsiv::oku(const QString& oturum,
                                               std::vector<qint64>* kimlikler) {
  std::vector<std::shared_ptr<Mesaj>> l;
  if (!acik()) return l;
  QSqlQuery s(_db);
  s.setForwardOnly(true);
  s.prepare(
      QStringLiteral("SELECT kimlik, rol, metin, durduruldu, kesildi, zaman FROM mesajlar"
                     " WHERE oturum = ? ORDER BY kimlik"));
  s.addBindValue(oturum);
  if (!s.exec()) {
    _hataAl(s);
    return l;
  }
  while (s.next()) {
    const auto rol = Gecmis::rolOku(s.value(1).toString());
    if (!rol) continue;
    auto m = std::make_shared<Mesaj>(*rol, s.value(2).toString(), false,
                                     QDateTime::fromMSecsSinceEpoch(s.value(5).toLongLong()));
    m->durduruldu = s.value(3).toBool();
    m->kesildi = s.value(4).toBool();
    if (kimlikler) kimlikler->push_back(s.value(0).toLongLong());
    l.push_back(std::move(m));
  }
  return l;
}

bool Arsiv::sil(const QString& oturum) {
  if (!acik()) return false;
  QSqlQuery s(_db);
  s.prepare(QStringLiteral("DELETE FROM mesajlar WHERE oturum = ?"));
  s.addBindValue(oturum);
  return s.exec() || _hataAl(s);
}

bool Arsiv::temizle(const QString& haric) {
  if (!acik()) return true;
  QSqlQuery s(_db);
  s.prepare(QStringLiteral("DELETE FROM mesajlar WHERE oturum != ?"));
  s.addBindValue(haric);
  return s.exec() || _hataAl(s);
}
