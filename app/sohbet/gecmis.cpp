#include "sohbet/gecmis.h"

#include "cekirdek/gunluk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace {

// SQLite's result codes that say the file is busy, not bad: such a file is left alone.
bool mesgulMu(const QSqlError& h) {
  const int kod = h.nativeErrorCode().toInt();
  return kod == 5 || kod == 6;  // SQLITE_BUSY, SQLITE_LOCKED
}

int gBaglantiSayaci = 0;

const QString kEkler[] = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                          QStringLiteral("-journal")};

}  // namespace

QString Gecmis::varsayilanYol() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/gecmis.sqlite");
}

QString Gecmis::rolMetni(Mesaj::Gonderen rol) {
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

std::optional<Mesaj::Gonderen> Gecmis::rolOku(const QString& metin) {
  for (auto rol : {Mesaj::Gonderen::Kullanici, Mesaj::Gonderen::Asistan, Mesaj::Gonderen::Sistem})
    if (metin == rolMetni(rol)) return rol;
  return std::nullopt;
}

Gecmis::Gecmis(QString yol, QString oturumId, Zaman& zaman)
    : _yol(std::move(yol)),
      _oturum(std::move(oturumId)),
      _zaman(zaman),
      _baglanti(QStringLiteral("nirvel-gecmis-%1").arg(++gBaglantiSayaci)) {
  if (_ac() && _oku()) return;
  const QSqlError hata = _hata;
  _kapat();
  _okunan.clear();
  _kayitlar.clear();
  if (mesgulMu(hata)) {
    qCWarning(lcSohbet).noquote().nospace()
        << "Konuşma geçmişi meşgul, bu sefer kullanılmıyor: " << hata.text();
    return;
  }
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma geçmişi okunamadı: " << hata.text();
  _kenaraAl();
  if (_ac()) {
    _sorun = QStringLiteral(
        "Kayıtlı konuşma okunamadı; bozuk geçmiş dosyası kenara alındı ve "
        "sohbet boş başladı.");
    return;
  }
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma geçmişi açılamadı: " << _hata.text();
  _kapat();
  _sorun = QStringLiteral("Kayıtlı konuşma okunamadı; bu konuşma kaydedilmeyecek.");
}

Gecmis::~Gecmis() { _kapat(); }

bool Gecmis::_calistir(const QString& sql) {
  QSqlQuery s(_db);
  if (s.exec(sql)) return true;
  _hata = s.lastError();
  return false;
}

bool Gecmis::_ac() {
  QDir().mkpath(QFileInfo(_yol).absolutePath());
  _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _baglanti);
  _db.setDatabaseName(_yol);
  _db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
  if (!_db.open()) {
    _hata = _db.lastError();
    return false;
  }
  QSqlQuery kontrol(_db);
  if (!kontrol.exec(QStringLiteral("PRAGMA quick_check")) || !kontrol.next()) {
    _hata = kontrol.lastError();
    return false;
  }
  const QString denetim = kontrol.value(0).toString();
  kontrol.finish();
  if (denetim != QLatin1String("ok")) {
    _hata = QSqlError(denetim, {}, QSqlError::UnknownError);
    return false;
  }
  // A write-ahead log without a sync per write: adding a message stays cheap.
  return _calistir(QStringLiteral("PRAGMA journal_mode=WAL")) &&
         _calistir(QStringLiteral("PRAGMA synchronous=NORMAL")) &&
         _calistir(QStringLiteral("CREATE TABLE IF NOT EXISTS mesajlar ("
                                  " kimlik INTEGER PRIMARY KEY,"
                                  " oturum TEXT NOT NULL,"
                                  " rol TEXT NOT NULL,"
                                  " metin TEXT NOT NULL,"
                                  " akiyor INTEGER NOT NULL,"
                                  " durduruldu INTEGER NOT NULL,"
                                  " kesildi INTEGER NOT NULL,"
                                  " zaman INTEGER NOT NULL)"));
}

bool Gecmis::_oku() {
  // Messages of another conversation id stay on disk: that id may have been lost with a
  // damaged preferences file, and nothing stored is thrown away by opening.
  QSqlQuery s(_db);
  s.setForwardOnly(true);
  s.prepare(
      QStringLiteral("SELECT kimlik, rol, metin, akiyor, durduruldu, kesildi, zaman FROM mesajlar"
                     " WHERE oturum = ?"
                     " ORDER BY kimlik"));
  s.addBindValue(_oturum);
  if (!s.exec()) {
    _hata = s.lastError();
    return false;
  }
  while (s.next()) {
    const auto rol = rolOku(s.value(1).toString());
    if (!rol) {
      qCWarning(lcSohbet).noquote().nospace()
          << "Konuşma geçmişinde bilinmeyen rol atlandı: " << s.value(1).toString();
      continue;
    }
    auto m = std::make_shared<Mesaj>(*rol, s.value(2).toString(), false,
                                     QDateTime::fromMSecsSinceEpoch(s.value(6).toLongLong()));
    m->durduruldu = s.value(4).toBool();
    m->kesildi = s.value(5).toBool();
    if (s.value(3).toBool()) {
      // The app ended while this answer streamed.
      if (m->metin.isEmpty())
        m->metin = QStringLiteral("(iptal edildi)");
      else
        m->durduruldu = true;
    }
    _kayitlar[m] = {s.value(0).toLongLong(), _zaman.simdi()};
    _okunan.push_back(std::move(m));
  }
  if (!s.lastError().isValid()) return true;
  _hata = s.lastError();
  return false;
}

void Gecmis::_kapat() {
  if (!_db.isValid()) return;
  _db.close();
  _db = QSqlDatabase();
  QSqlDatabase::removeDatabase(_baglanti);
}

void Gecmis::_kenaraAl() {
  const QString damga = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  for (const QString& ek : kEkler) {
    const QString dosya = _yol + ek;
    if (!QFile::exists(dosya)) continue;
    const QString yeni = _yol + QStringLiteral(".bozuk-") + damga + ek;
    if (!QFile::rename(dosya, yeni) && !QFile::remove(dosya))
      qCWarning(lcSohbet).noquote().nospace() << "Bozuk geçmiş dosyası kenara alınamadı: " << dosya;
  }
}

void Gecmis::yaz(const std::shared_ptr<Mesaj>& m) {
  if (!m || !_db.isOpen()) return;
  auto& kayit = _kayitlar[m];
  QSqlQuery s(_db);
  if (kayit.kimlik == 0) {
    s.prepare(
        QStringLiteral("INSERT INTO mesajlar (oturum, rol, metin, akiyor, durduruldu, "
                       "kesildi, zaman) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    s.addBindValue(_oturum);
    s.addBindValue(rolMetni(m->rol));
  } else {
    s.prepare(
        QStringLiteral("UPDATE mesajlar SET metin = ?, akiyor = ?, durduruldu = ?, kesildi = ? "
                       "WHERE kimlik = ?"));
  }
  s.addBindValue(m->metin.isNull() ? QStringLiteral("") : m->metin);  // never NULL
  s.addBindValue(int(m->akiyor));
  s.addBindValue(int(m->durduruldu));
  s.addBindValue(int(m->kesildi));
  if (kayit.kimlik == 0)
    s.addBindValue(m->zaman.toMSecsSinceEpoch());
  else
    s.addBindValue(kayit.kimlik);
  if (!s.exec()) {
    qCWarning(lcSohbet).noquote().nospace()
        << "Konuşma geçmişine yazılamadı: " << s.lastError().text();
    return;
  }
  if (kayit.kimlik == 0) kayit.kimlik = s.lastInsertId().toLongLong();
  kayit.yazildi = _zaman.simdi();
  // Messages that left the conversation are forgotten now and then.
  if (_kayitlar.size() > 64 && _kayitlar.size() % 64 == 0)
    std::erase_if(_kayitlar, [](const auto& k) { return k.first.expired(); });
}

void Gecmis::buyudu(const std::shared_ptr<Mesaj>& m) {
  const auto k = _kayitlar.find(m);
  if (k != _kayitlar.end() && _zaman.simdi() - k->second.yazildi < kAraKayit) return;
  yaz(m);
}

void Gecmis::sil(const std::shared_ptr<Mesaj>& m) {
  const auto k = _kayitlar.find(m);
  if (k == _kayitlar.end()) return;
  const qint64 kimlik = k->second.kimlik;
  _kayitlar.erase(k);
  if (!_db.isOpen() || kimlik == 0) return;
  QSqlQuery s(_db);
  s.prepare(QStringLiteral("DELETE FROM mesajlar WHERE kimlik = ?"));
  s.addBindValue(kimlik);
  if (!s.exec())
    qCWarning(lcSohbet).noquote().nospace()
        << "Konuşma geçmişinden silinemedi: " << s.lastError().text();
}

void Gecmis::yeniOturum(const QString& oturumId) {
  const QString eski = std::exchange(_oturum, oturumId);
  _kayitlar.clear();
  if (!_db.isOpen()) return;
  QSqlQuery s(_db);
  s.prepare(QStringLiteral("DELETE FROM mesajlar WHERE oturum = ?"));
  s.addBindValue(eski);
  if (!s.exec())
    qCWarning(lcSohbet).noquote().nospace()
        << "Eski konuşma geçmişten silinemedi: " << s.lastError().text();
}
