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
#include <algorithm>

namespace {
bool mesgulMu(const QSqlError& h) { return GecmisVeritabani::mesgulMu(h); }
bool saltOkunurMu(const QSqlError& h) { return GecmisVeritabani::saltOkunurMu(h); }

const QString kKilitliBaslangic = QStringLiteral(
    "Konuşma geçmişi başka bir uygulama tarafından kilitli; kayıtlı mesajlar şimdilik "
    "gösterilemiyor. Yeni mesajlar saklanıyor, kilit kalkınca kaydedilecek.");
const QString kBozuldu = QStringLiteral(
    "Konuşma geçmişi dosyası program çalışırken bozuldu ya da değiştirildi; kenara alındı ve "
    "yenisi başlatıldı. Ekrandaki konuşma yeni dosyaya kaydediliyor.");
}  // namespace

QString Gecmis::varsayilanYol() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/gecmis.sqlite");
}

Gecmis::Gecmis(QString yol, QString oturumId, Zaman& zaman)
    : _yol(std::move(yol)),
      _oturum(std::move(oturumId)),
      _zaman(zaman),
      _vt(_yol, QStringLiteral("gecmis")) {
  _sayac = _zaman.sayacYap(&_sahip);
  QObject::connect(_sayac, &Sayac::doldu, &_sahip, [this] { bosalt(); });
  QDir().mkpath(QFileInfo(_yol).absolutePath());
  if (GecmisVeritabani::yazilamaz(_yol)) {
    _saltOkunurAc(QSqlError());
    return;
  }
  if (_ac() && _oku()) {
    _durum = Durum::Acik;
    return;
  }
  const QSqlError hata = _vt.hata();
  _kapat();
  _okunan.clear();
  _kayitlar.clear();
  if (mesgulMu(hata)) {
    // Not off for the session: what is said is kept and written once the lock is gone.
    qCWarning(lcSohbet).noquote().nospace()
        << "Konuşma geçmişi meşgul, yazma sonraya kaldı: " << hata.text();
    _sorun = kKilitliBaslangic;
    _bildirildi = true;
    _durum = Durum::Mesgul;
    return;
  }
  if (saltOkunurMu(hata)) {
    _saltOkunurAc(hata);
    return;
  }
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma geçmişi okunamadı: " << hata.text();
  _vt.kenaraAl();
  if (_ac()) {
    _durum = Durum::Acik;
    _sorun = QStringLiteral(
        "Kayıtlı konuşma okunamadı; bozuk geçmiş dosyası kenara alındı ve "
        "sohbet boş başladı.");
    return;
  }
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma geçmişi açılamadı: " << _vt.hata().text();
  _kapat();
  _sorun = QStringLiteral("Kayıtlı konuşma okunamadı; bu konuşma kaydedilmeyecek.");
}

// What is stored still shows; nothing new is written, and the file is left as it is.
void Gecmis::_saltOkunurAc(const QSqlError& neden) {
  qCWarning(lcSohbet).noquote().nospace()
      << "Konuşma geçmişi yazılamıyor, salt okunur açılıyor: "
      << (neden.isValid() ? neden.text() : QStringLiteral("izin yok"));
  if (_ac(true) && _oku()) {
    _saltOkunur = true;
    _sorun = QStringLiteral(
        "Konuşma geçmişi salt okunur; yeni mesajlar kaydedilmeyecek, sohbet sürüyor.");
    return;
  }
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma geçmişi okunamadı: " << _vt.hata().text();
  _kapat();
  _okunan.clear();
  _kayitlar.clear();
  _sorun = QStringLiteral(
      "Konuşma geçmişi açılamadı: dosyası ya da klasörü yazılamıyor. Bu konuşma "
      "kaydedilmeyecek.");
}

Gecmis::~Gecmis() { kapat(); }

void Gecmis::kapat() {
  bosalt();
  // Nothing stays in the log, where deleted text would outlive its deletion.
  if (_vt.acik() && !_saltOkunur && !_vt.logBosalt())
    qCWarning(lcSohbet).noquote().nospace()
        << "Konuşma geçmişinin günlüğü boşaltılamadı: " << _vt.hata().text();
  _kapat();
  _durum = Durum::Kapali;
  _sayac->durdur();
}

bool Gecmis::_ac(bool saltOku) { return _vt.ac(saltOku); }

bool Gecmis::_oku() {
  // Messages of another conversation id stay on disk: that id may have been lost with a
  // damaged preferences file, and nothing stored is thrown away by opening.
  QSqlQuery s(_vt.db());
  s.setForwardOnly(true);
  s.prepare(
      QStringLiteral("SELECT kimlik, rol, metin, akiyor, durduruldu, kesildi, zaman FROM mesajlar"
                     " WHERE oturum = ?"
                     " ORDER BY kimlik"));
  s.addBindValue(_oturum);
  if (!s.exec()) {
    _vt.hataKur(s.lastError());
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
  tekrarlariKur(_okunan);
  if (!s.lastError().isValid()) return true;
  _vt.hataKur(s.lastError());
  return false;
}

void Gecmis::tekrarlariKur(const std::vector<std::shared_ptr<Mesaj>>& mesajlar) {
  // The offer is not stored; it follows from what is: an answer that ended without its full
  // text, or a notice right after a request whose answer never came (an error drops an empty
  // answer), offers that request again, as it did before the app ended.
  const Mesaj* istek = nullptr;
  for (const auto& m : mesajlar) {
    switch (m->rol) {
      case Mesaj::Gonderen::Kullanici:
        istek = m.get();
        continue;
      case Mesaj::Gonderen::Asistan:
        if (istek && (m->durduruldu || m->metin == QStringLiteral("(iptal edildi)")))
          m->tekrar = istek->metin;
        break;
      case Mesaj::Gonderen::Sistem:
        if (istek) m->tekrar = istek->metin;
        break;
    }
    istek = nullptr;
  }
}

void Gecmis::_kapat() { _vt.kapat(); }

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
  if (_kayitlar.find(m) == _kayitlar.end()) {
    // The same notice again ("Anlaşılmadı" after every failed dictation) is kept once.
    if (m->rol == Mesaj::Gonderen::Sistem) {
      auto& son = _sonNot[_oturum];
      if (son == m->metin) return;
      son = m->metin;
    } else {
      _sonNot.erase(_oturum);
    }
  }
  _isaretle(m);
  if (_durum == Durum::Acik)
    bosalt();
  else
    _sayacKur(kYenidenDeneme);
}

void Gecmis::buyudu(const std::shared_ptr<Mesaj>& m) {
  if (!m || _durum == Durum::Kapali) return;
  _isaretle(m);
  if (_durum != Durum::Acik) {
    _sayacKur(kYenidenDeneme);
    return;
  }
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
  if (_durum == Durum::Acik)
    bosalt();
  else
    _sayacKur(kYenidenDeneme);
}

void Gecmis::yeniOturum(const QString& oturumId) {
  // What waits keeps the conversation it was written for (Kayit::oturum). The one left is
  // not kept when it holds nothing but notices.
  if (_durum != Durum::Kapali && oturumId != _oturum) _birakilanlar.push_back(_oturum);
  _sonNot.erase(_oturum);
  _oturum = oturumId;
  for (auto it = _kayitlar.begin(); it != _kayitlar.end();)
    it = it->second.bekliyor ? std::next(it) : _kayitlar.erase(it);
  if (_durum == Durum::Acik)
    bosalt();
  else if (_durum == Durum::Mesgul)
    _sayacKur(kYenidenDeneme);
}

// Locked at the start: opened once the lock is gone; what was said meanwhile is written then.
bool Gecmis::_yeniden() {
  if (_vt.acik()) return true;
  if (_ac()) return true;
  const QSqlError hata = _vt.hata();
  _kapat();
  _vt.hataKur(hata);
  return false;
}

// The file was replaced, removed or damaged while the program ran: it is set aside as at the
// start, a new one begun, and what is on screen written into it again.
void Gecmis::_bozuldu(const QString& neden) {
  qCWarning(lcSohbet).noquote().nospace()
      << "Konuşma geçmişi dosyası çalışırken bozuldu ya da değiştirildi: " << neden;
  _kapat();
  _vt.kenaraAl();
  std::vector<std::pair<qint64, std::shared_ptr<Mesaj>>> yeniden;
  for (auto& [anahtar, kayit] : _kayitlar)
    if (auto m = anahtar.lock(); m && !kayit.bekliyor && kayit.kimlik != 0)
      yeniden.emplace_back(kayit.kimlik, std::move(m));
  std::sort(yeniden.begin(), yeniden.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<Mesaj>> sira;
  for (auto& [kimlik, m] : yeniden) {
    auto& kayit = _kayitlar[m];
    kayit.kimlik = 0;
    kayit.bekliyor = true;
    sira.push_back(m);
  }
  for (auto& m : _sira) {
    _kayitlar[m].kimlik = 0;
    sira.push_back(m);
  }
  _sira = std::move(sira);
  _silinecekler.clear();
  _birakilanlar.clear();
  if (!_bozukBildirildi && _bildirici) _bildirici(kBozuldu);
  _bozukBildirildi = true;
}

void Gecmis::bosalt() {
  if (_durum == Durum::Kapali || !bekleyenVar()) return;
  if (_vt.acik() && _vt.dosyaDegisti())
    _bozuldu(QStringLiteral("dosya yerinde değil ya da başka bir dosya"));
  bool yazildi = _yeniden() && _yazHepsini();
  if (!yazildi && GecmisVeritabani::bozukMu(_vt.hata())) {
    _bozuldu(_vt.hata().text());
    yazildi = _yeniden() && _yazHepsini();
  }
  if (yazildi) {
    _durum = Durum::Acik;
    _sayac->durdur();
    // A later, different problem is told again.
    _bildirildi = false;
    return;
  }
  const QSqlError hata = _vt.hata();
  // A full disk and a lock pass: nothing is dropped, the messages wait in memory and are
  // tried again.
  const auto sonraDene = [&](const char* gunluk, const QString& bildirim) {
    qCWarning(lcSohbet).noquote().nospace() << gunluk << hata.text();
    _durum = Durum::Mesgul;
    _sayac->durdur();
    _sayacKur(kYenidenDeneme);
    _bildir(bildirim);
  };
  if (GecmisVeritabani::dolMu(hata))
    return sonraDene("Konuşma geçmişine yazılamadı, disk dolu; yeniden denenecek: ",
                     QStringLiteral("Konuşma geçmişine yazılamıyor: diskte yer kalmadı. Sohbet "
                                    "sürüyor; biraz yer açtığınızda bekleyen mesajlar "
                                    "kendiliğinden kaydedilecek."));
  if (mesgulMu(hata))
    return sonraDene("Konuşma geçmişi meşgul, yazma sonraya kaldı: ",
                     QStringLiteral("Konuşma geçmişine şu anda yazılamıyor: dosyası başka bir "
                                    "uygulamada kilitli. Sohbet sürüyor; kayıt arka planda "
                                    "yeniden denenecek."));
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma geçmişine yazılamadı: " << hata.text();
  _durum = Durum::Kapali;
  _sayac->durdur();
  _sira.clear();
  _silinecekler.clear();
  _birakilanlar.clear();
  _bildir(saltOkunurMu(hata)
              ? QStringLiteral("Konuşma geçmişine yazılamıyor: dosyası ya da klasörü salt "
                               "okunur. Sohbet sürüyor ama bundan sonrası kaydedilmeyecek.")
              : QStringLiteral("Konuşma geçmişine yazılamıyor (") + hata.databaseText() +
                    QStringLiteral("). Sohbet sürüyor ama bundan sonrası kaydedilmeyecek."));
}

void Gecmis::_bildir(const QString& metin) {
  if (_bildirildi) return;
  _bildirildi = true;
  if (_bildirici) _bildirici(metin);
}

// Everything waiting, in one transaction: all of it is on disk, or none of it and it waits on.
bool Gecmis::_yazHepsini() {
  QSqlDatabase& db = _vt.db();
  if (!db.transaction()) {
    _vt.hataKur(db.lastError());
    return false;
  }
  std::vector<std::pair<Kayit*, qint64>> yeniKimlikler;
  bool tamam = true;
  const auto hata = [&](const QSqlQuery& s) {
    _vt.hataKur(s.lastError());
    tamam = false;
  };
  for (qint64 kimlik : _silinecekler) {
    QSqlQuery s(db);
    s.prepare(QStringLiteral("DELETE FROM mesajlar WHERE kimlik = ?"));
    s.addBindValue(kimlik);
    if (!s.exec()) {
      hata(s);
      break;
    }
  }
  for (size_t i = 0; tamam && i < _sira.size(); ++i) {
    const auto& m = _sira[i];
    auto& kayit = _kayitlar[m];
    const bool yeni = kayit.kimlik == 0;
    QSqlQuery s(db);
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
      hata(s);
      break;
    }
    const qint64 kimlik = yeni ? s.lastInsertId().toLongLong() : kayit.kimlik;
    if (!_vt.aramayaYaz(kimlik, m->metin, yeni)) {
      tamam = false;
      break;
    }
    if (yeni) yeniKimlikler.emplace_back(&kayit, kimlik);
  }
  // A conversation left with nothing but notices is not kept.
  for (size_t i = 0; tamam && i < _birakilanlar.size(); ++i) {
    QSqlQuery s(db);
    s.prepare(QStringLiteral(
        "DELETE FROM mesajlar WHERE oturum = ? AND NOT EXISTS"
        " (SELECT 1 FROM mesajlar WHERE oturum = ? AND rol != 'sistem')"));
    s.addBindValue(_birakilanlar[i]);
    s.addBindValue(_birakilanlar[i]);
    if (!s.exec()) hata(s);
  }
  if (tamam && !db.commit()) {
    _vt.hataKur(db.lastError());
    tamam = false;
  }
  if (!tamam) {
    db.rollback();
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
  _birakilanlar.clear();
  // Messages that left the conversation are forgotten now and then.
  if (_kayitlar.size() > 64 && _kayitlar.size() % 64 == 0)
    std::erase_if(_kayitlar, [](const auto& k) { return k.first.expired(); });
  return true;
}
