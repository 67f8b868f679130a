#include "sohbet/gecmis.h"

#include "cekirdek/gunluk.h"
#include "sohbet/arama_sorgusu.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

#include <fcntl.h>
#include <unistd.h>

namespace {

// SQLite's result codes that say the file is busy, not bad: such a file is left alone.
bool mesgulMu(const QSqlError& h) {
  const int kod = h.nativeErrorCode().toInt();
  return kod == 5 || kod == 6;  // SQLITE_BUSY, SQLITE_LOCKED
}
// The file or its folder cannot be written: left alone too.
bool saltOkunurMu(const QSqlError& h) {
  const int kod = h.nativeErrorCode().toInt();
  return kod == 8 || kod == 14;  // SQLITE_READONLY, SQLITE_CANTOPEN
}

// The file (or, before it exists, its folder) cannot be written by this process. Asked with
// the effective identity, as the open itself will be.
bool yazilamaz(const QString& yol) {
  const QFileInfo dosya(yol);
  const QByteArray klasor = QFile::encodeName(dosya.absolutePath());
  if (faccessat(AT_FDCWD, klasor.constData(), W_OK | X_OK, AT_EACCESS) != 0) return true;
  return dosya.exists() &&
         faccessat(AT_FDCWD, QFile::encodeName(yol).constData(), W_OK, AT_EACCESS) != 0;
}

int gBaglantiSayaci = 0;

const QString kEkler[] = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                          QStringLiteral("-journal")};

// The schema's version in PRAGMA user_version. 0: the current conversation's messages only;
// 1: every conversation kept, with a list of conversations and a full-text index.
constexpr int kSemaSurumu = 1;

bool calistir(QSqlDatabase& db, const QString& sql, QSqlError& hata) {
  QSqlQuery s(db);
  if (s.exec(sql)) return true;
  hata = s.lastError();
  return false;
}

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

// Version 0 to 1: the messages stored so far become searchable.
bool aramayiDoldur(QSqlDatabase& db, QSqlError& hata) {
  QSqlQuery s(db);
  s.setForwardOnly(true);
  if (!s.exec(QStringLiteral("SELECT kimlik, metin FROM mesajlar"))) {
    hata = s.lastError();
    return false;
  }
  while (s.next())
    if (!Gecmis::aramayaYaz(db, s.value(0).toLongLong(), s.value(1).toString(), true, hata))
      return false;
  return true;
}

bool semayiKur(QSqlDatabase& db, QSqlError& hata) {
  QSqlQuery surum(db);
  if (!surum.exec(QStringLiteral("PRAGMA user_version")) || !surum.next()) {
    hata = surum.lastError();
    return false;
  }
  const int eski = surum.value(0).toInt();
  surum.finish();
  if (eski >= kSemaSurumu) return true;
  if (!db.transaction()) {
    hata = db.lastError();
    return false;
  }
  bool tamam = true;
  for (const char* sql : kTablolar) tamam = tamam && calistir(db, QString::fromUtf8(sql), hata);
  for (const char* sql : kSurum1) tamam = tamam && calistir(db, QString::fromUtf8(sql), hata);
  tamam = tamam && aramayiDoldur(db, hata) &&
          calistir(db, QStringLiteral("PRAGMA user_version = %1").arg(kSemaSurumu), hata);
  if (tamam && db.commit()) return true;
  if (tamam) hata = db.lastError();
  db.rollback();
  return false;
}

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

bool Gecmis::ac(QSqlDatabase& db, const QString& yol, const QString& ad, bool saltOku,
                QSqlError& hata) {
  db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ad);
  // Read-only, the file is taken as unchanging: its log's index file cannot be made in a folder
  // that cannot be written, and SQLite then reads without one.
  db.setDatabaseName(saltOku ? QUrl::fromLocalFile(yol).toString(QUrl::FullyEncoded) +
                                   QStringLiteral("?immutable=1")
                             : yol);
  db.setConnectOptions(
      QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kMesgulBekleme.count()) +
      (saltOku ? QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI") : QString()));
  if (saltOku && !QFileInfo::exists(yol)) {
    hata = QSqlError(QStringLiteral("dosya yok"), {}, QSqlError::ConnectionError);
    return false;
  }
  if (!db.open()) {
    hata = db.lastError();
    return false;
  }
  if (saltOku) return true;
  // A write-ahead log without a sync per write: adding a message stays cheap, and readers
  // (the archive's page) never wait for the writer.
  return calistir(db, QStringLiteral("PRAGMA journal_mode=WAL"), hata) &&
         calistir(db, QStringLiteral("PRAGMA synchronous=NORMAL"), hata) && semayiKur(db, hata);
}

bool Gecmis::aramayaYaz(QSqlDatabase& db, qint64 kimlik, const QString& metin, bool yeni,
                        QSqlError& hata) {
  QSqlQuery s(db);
  s.prepare(yeni ? QStringLiteral("INSERT INTO arama (metin, rowid) VALUES (?, ?)")
                 : QStringLiteral("UPDATE arama SET metin = ? WHERE rowid = ?"));
  s.addBindValue(AramaSorgusu::katla(metin));
  s.addBindValue(kimlik);
  if (s.exec()) return true;
  hata = s.lastError();
  return false;
}

Gecmis::Gecmis(QString yol, QString oturumId, Zaman& zaman)
    : _yol(std::move(yol)),
      _oturum(std::move(oturumId)),
      _zaman(zaman),
      _baglanti(QStringLiteral("nirvel-gecmis-%1").arg(++gBaglantiSayaci)) {
  _sayac = _zaman.sayacYap(&_sahip);
  QObject::connect(_sayac, &Sayac::doldu, &_sahip, [this] { bosalt(); });
  QDir().mkpath(QFileInfo(_yol).absolutePath());
  if (yazilamaz(_yol)) {
    _saltOkunurAc(QSqlError());
    return;
  }
  if (_ac() && _oku()) {
    _durum = Durum::Acik;
    return;
  }
  const QSqlError hata = _hata;
  _kapat();
  _okunan.clear();
  _kayitlar.clear();
  if (mesgulMu(hata)) {
    qCWarning(lcSohbet).noquote().nospace()
        << "Konuşma geçmişi meşgul, bu sefer kullanılmıyor: " << hata.text();
    _sorun = QStringLiteral(
        "Konuşma geçmişi başka bir uygulama tarafından kilitli; bu oturumdaki mesajlar "
        "kaydedilmeyecek.");
    return;
  }
  if (saltOkunurMu(hata)) {
    _saltOkunurAc(hata);
    return;
  }
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma geçmişi okunamadı: " << hata.text();
  _kenaraAl();
  if (_ac()) {
    _durum = Durum::Acik;
    _sorun = QStringLiteral(
        "Kayıtlı konuşma okunamadı; bozuk geçmiş dosyası kenara alındı ve "
        "sohbet boş başladı.");
    return;
  }
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma geçmişi açılamadı: " << _hata.text();
  _kapat();
  _sorun = QStringLiteral("Kayıtlı konuşma okunamadı; bu konuşma kaydedilmeyecek.");
}

// What is stored still shows; nothing new is written, and the file is left as it is.
void Gecmis::_saltOkunurAc(const QSqlError& neden) {
  qCWarning(lcSohbet).noquote().nospace()
      << "Konuşma geçmişi yazılamıyor, salt okunur açılıyor: "
      << (neden.isValid() ? neden.text() : QStringLiteral("izin yok"));
  if (_ac(true) && _oku()) {
    _sorun = QStringLiteral(
        "Konuşma geçmişi salt okunur; yeni mesajlar kaydedilmeyecek, sohbet sürüyor.");
    return;
  }
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma geçmişi okunamadı: " << _hata.text();
  _kapat();
  _okunan.clear();
  _kayitlar.clear();
  _sorun = QStringLiteral(
      "Konuşma geçmişi açılamadı: dosyası ya da klasörü yazılamıyor. Bu konuşma "
      "kaydedilmeyecek.");
}

Gecmis::~Gecmis() {
  bosalt();
  _kapat();
}

bool Gecmis::_ac(bool saltOku) {
  if (!saltOku) QDir().mkpath(QFileInfo(_yol).absolutePath());
  return ac(_db, _yol, _baglanti, saltOku, _hata);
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
    _kayitlar[m] = {s.value(0).toLongLong(), _zaman.simdi(), false, _oturum};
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

void Gecmis::_isaretle(const std::shared_ptr<Mesaj>& m) {
  auto& kayit = _kayitlar[m];
  if (kayit.oturum.isNull()) kayit.oturum = _oturum;
  if (kayit.bekliyor) return;
  kayit.bekliyor = true;
  _sira.push_back(m);
}

void Gecmis::_sayacKur(std::chrono::milliseconds sure) {
  if (!_sayac->calisiyor()) _sayac->baslat(std::max(sure, std::chrono::milliseconds(1)));
}

void Gecmis::yaz(const std::shared_ptr<Mesaj>& m) {
  if (!m || _durum == Durum::Kapali) return;
  _isaretle(m);
  if (_durum == Durum::Acik) bosalt();
}

void Gecmis::buyudu(const std::shared_ptr<Mesaj>& m) {
  if (!m || _durum == Durum::Kapali) return;
  _isaretle(m);
  if (_durum != Durum::Acik) return;
  const auto gecen = _zaman.simdi() - _kayitlar[m].yazildi;
  if (_kayitlar[m].kimlik == 0 || gecen >= kAraKayit)
    bosalt();
  else
    _sayacKur(kAraKayit - gecen);
}

void Gecmis::sil(const std::shared_ptr<Mesaj>& m) {
  const auto k = _kayitlar.find(m);
  if (k == _kayitlar.end()) return;
  const qint64 kimlik = k->second.kimlik;
  if (k->second.bekliyor) std::erase(_sira, m);
  _kayitlar.erase(k);
  if (_durum == Durum::Kapali || kimlik == 0) return;
  _silinecekler.push_back(kimlik);
  if (_durum == Durum::Acik) bosalt();
}

void Gecmis::yeniOturum(const QString& oturumId) {
  // What waits keeps the conversation it was written for (Kayit::oturum).
  _oturum = oturumId;
  for (auto it = _kayitlar.begin(); it != _kayitlar.end();)
    it = it->second.bekliyor ? std::next(it) : _kayitlar.erase(it);
  if (_durum == Durum::Acik) bosalt();
}

void Gecmis::bosalt() {
  if (_durum == Durum::Kapali || !bekleyenVar()) return;
  if (_yazHepsini()) {
    _durum = Durum::Acik;
    _sayac->durdur();
    return;
  }
  if (mesgulMu(_hata)) {
    qCWarning(lcSohbet).noquote().nospace()
        << "Konuşma geçmişi meşgul, yazma sonraya kaldı: " << _hata.text();
    _durum = Durum::Mesgul;
    _sayac->durdur();
    _sayacKur(kYenidenDeneme);
    _bildir(QStringLiteral(
        "Konuşma geçmişine şu anda yazılamıyor: dosyası başka bir uygulamada kilitli. Sohbet "
        "sürüyor; kayıt arka planda yeniden denenecek."));
    return;
  }
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma geçmişine yazılamadı: " << _hata.text();
  _durum = Durum::Kapali;
  _sayac->durdur();
  _sira.clear();
  _silinecekler.clear();
  _bildir(saltOkunurMu(_hata)
              ? QStringLiteral("Konuşma geçmişine yazılamıyor: dosyası ya da klasörü salt "
                               "okunur. Sohbet sürüyor ama bundan sonrası kaydedilmeyecek.")
              : QStringLiteral("Konuşma geçmişine yazılamıyor (") + _hata.databaseText() +
                    QStringLiteral("). Sohbet sürüyor ama bundan sonrası kaydedilmeyecek."));
}

void Gecmis::_bildir(const QString& metin) {
  if (_bildirildi) return;
  _bildirildi = true;
  if (_bildirici) _bildirici(metin);
}

// Everything waiting, in one transaction: all of it is on disk, or none of it and it waits on.
bool Gecmis::_yazHepsini() {
  if (!_db.transaction()) {
    _hata = _db.lastError();
    return false;
  }
  std::vector<std::pair<Kayit*, qint64>> yeniKimlikler;
  bool tamam = true;
  for (qint64 kimlik : _silinecekler) {
    QSqlQuery s(_db);
    s.prepare(QStringLiteral("DELETE FROM mesajlar WHERE kimlik = ?"));
    s.addBindValue(kimlik);
    if (!s.exec()) {
      _hata = s.lastError();
      tamam = false;
      break;
    }
  }
  for (size_t i = 0; tamam && i < _sira.size(); ++i) {
    const auto& m = _sira[i];
    auto& kayit = _kayitlar[m];
    const bool yeni = kayit.kimlik == 0;
    QSqlQuery s(_db);
    if (yeni) {
      s.prepare(
          QStringLiteral("INSERT INTO mesajlar (oturum, rol, metin, akiyor, durduruldu, "
                         "kesildi, zaman) VALUES (?, ?, ?, ?, ?, ?, ?)"));
      s.addBindValue(kayit.oturum);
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
    if (yeni)
      s.addBindValue(m->zaman.toMSecsSinceEpoch());
    else
      s.addBindValue(kayit.kimlik);
    if (!s.exec()) {
      _hata = s.lastError();
      tamam = false;
      break;
    }
    const qint64 kimlik = yeni ? s.lastInsertId().toLongLong() : kayit.kimlik;
    if (!aramayaYaz(_db, kimlik, m->metin, yeni, _hata)) {
      tamam = false;
      break;
    }
    if (yeni) yeniKimlikler.emplace_back(&kayit, kimlik);
  }
  if (tamam && !_db.commit()) {
    _hata = _db.lastError();
    tamam = false;
  }
  if (!tamam) {
    _db.rollback();
    return false;
  }
  // Rows are numbered only once they are on disk.
  for (auto [kayit, kimlik] : yeniKimlikler) kayit->kimlik = kimlik;
  const auto simdi = _zaman.simdi();
  for (const auto& m : _sira) {
    auto& kayit = _kayitlar[m];
    kayit.bekliyor = false;
    kayit.yazildi = simdi;
  }
  _sira.clear();
  _silinecekler.clear();
  // Messages that left the conversation are forgotten now and then.
  if (_kayitlar.size() > 64 && _kayitlar.size() % 64 == 0)
    std::erase_if(_kayitlar, [](const auto& k) { return k.first.expired(); });
  return true;
}
