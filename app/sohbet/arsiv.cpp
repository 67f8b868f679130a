#include "sohbet/arsiv.h"

#include "cekirdek/gunluk.h"
#include "cekirdek/guvenli_metin.h"
#include "cekirdek/isci.h"
#include "sohbet/arama_sorgusu.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// A worker's statements may wait for the chat's short writes.
constexpr std::chrono::milliseconds kIsciBekleme{5000};

void okunamadi(const QString& hata) {
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma arşivi okunamadı: " << hata;
}

}  // namespace

Arsiv::Arsiv(const QString& yol) : _vt(yol, QStringLiteral("arsiv")) {
  if (!QFileInfo::exists(yol)) return;
  if (_vt.ac()) {
    // Large answers are read through a mapping of the file, not a page per system call: an
    // excerpt of 60 answers of a megabyte each took 150 ms, 15 ms mapped. Reads only; the
    // writer's pages still go through the log.
    _vt.calistir(QStringLiteral("PRAGMA mmap_size=268435456"));
    return;
  }
  _hata = _vt.hata().text();
  _mesgul = GecmisVeritabani::mesgulMu(_vt.hata());
  qCWarning(lcSohbet).noquote().nospace() << "Konuşma arşivi açılamadı: " << _hata;
  _vt.kapat();
}

bool Arsiv::_hataAl(const QSqlQuery& s) {
  _hata = s.lastError().text();
  _mesgul = GecmisVeritabani::mesgulMu(s.lastError());
  okunamadi(_hata);
  return false;
}

namespace {

// A row of the list; the app's own notices ("Yeni konuşma başladı.") are not messages of the
// conversation.
const QString kOzetSutunlari = QStringLiteral(
    "SELECT oturum, coalesce(ad, baslik), son, sayi - (SELECT count(*) FROM mesajlar m"
    "  WHERE m.oturum = konusmalar.oturum AND m.rol = 'sistem'), rowid, sabit, ad IS NOT NULL"
    " FROM konusmalar");

Arsiv::Ozet ozetOku(const QSqlQuery& s) {
  return {s.value(0).toString(), s.value(1).toString(),
          QDateTime::fromMSecsSinceEpoch(s.value(2).toLongLong()), s.value(3).toInt(),
          s.value(4).toLongLong(), s.value(5).toBool(), s.value(6).toBool()};
}

}  // namespace

std::vector<Arsiv::Ozet> Arsiv::konusmalar(const QString& haric, int sayi,
                                           std::optional<Imlec> sonra) {
  std::vector<Ozet> l;
  if (!acik()) return l;
  _mesgul = false;
  QSqlQuery s(_vt.db());
  s.setForwardOnly(true);
  // A page starts where the last one ended (by the list's index), not at a count of rows to
  // skip: deep in a long list that count would be walked again for every page, and a
  // conversation added meanwhile would shift it.
  s.prepare(kOzetSutunlari + QStringLiteral(" WHERE baslik != '' AND oturum != ?") +
            (sonra ? QStringLiteral(" AND (sabit, son, rowid) < (?, ?, ?)") : QString()) +
            QStringLiteral(" ORDER BY sabit DESC, son DESC, rowid DESC LIMIT ?"));
  s.addBindValue(haric.isNull() ? QStringLiteral("") : haric);  // NULL would match nothing
  if (sonra) {
    s.addBindValue(int(sonra->sabit));
    s.addBindValue(sonra->son);
    s.addBindValue(sonra->sira);
  }
  s.addBindValue(sayi);
  if (!s.exec()) {
    _hataAl(s);
    return l;
  }
  while (s.next()) l.push_back(ozetOku(s));
  if (s.lastError().isValid()) _hataAl(s);
  return l;
}

std::optional<Arsiv::Ozet> Arsiv::ozet(const QString& oturum) {
  if (!acik()) return std::nullopt;
  _mesgul = false;
  QSqlQuery s(_vt.db());
  s.setForwardOnly(true);
  s.prepare(kOzetSutunlari + QStringLiteral(" WHERE baslik != '' AND oturum = ?"));
  s.addBindValue(oturum);
  if (!s.exec()) {
    _hataAl(s);
    return std::nullopt;
  }
  if (s.next()) return ozetOku(s);
  if (s.lastError().isValid()) _hataAl(s);
  return std::nullopt;
}

QString Arsiv::adTemizle(const QString& ad) {
  QString temiz;
  temiz.reserve(ad.size());
  for (const char32_t c : ad.toUcs4()) {
    if (QChar::category(c) == QChar::Other_Control || yonDenetimi(c)) {
      // A line break or tab parts words; a direction mark could reorder what the list shows.
      if (c == u'\n' || c == u'\r' || c == u'\t') temiz += QLatin1Char(' ');
      continue;
    }
    temiz += QString::fromUcs4(&c, 1);
  }
  temiz = temiz.simplified();
  if (temiz.size() > kAdSiniri) {
    temiz.truncate(kAdSiniri);
    // Never half a character.
    if (temiz.back().isHighSurrogate()) temiz.chop(1);
    temiz = temiz.trimmed();
  }
  return temiz;
}

bool Arsiv::adlandir(const QString& oturum, const QString& ad) {
  if (!acik()) return false;
  const QString temiz = adTemizle(ad);
  QSqlQuery s(_vt.db());
  s.prepare(QStringLiteral("UPDATE konusmalar SET ad = ? WHERE oturum = ?"));
  s.addBindValue(temiz.isEmpty() ? QVariant() : QVariant(temiz));
  s.addBindValue(oturum);
  return s.exec() || _hataAl(s);
}

bool Arsiv::sabitle(const QString& oturum, bool sabit) {
  if (!acik()) return false;
  QSqlQuery s(_vt.db());
  s.prepare(QStringLiteral("UPDATE konusmalar SET sabit = ? WHERE oturum = ?"));
  s.addBindValue(int(sabit));
  s.addBindValue(oturum);
  return s.exec() || _hataAl(s);
}

std::vector<Arsiv::Isabet> Arsiv::ara(const QString& girdi, const QString& haric, int sayi) {
  std::vector<Isabet> l;
  const QString sorgu = AramaSorgusu::fts5(girdi);
  const QStringList terimler = AramaSorgusu::terimler(girdi);
  if (!acik() || sorgu.isEmpty() || terimler.isEmpty()) return l;
  _mesgul = false;
  // One row per conversation: the conversations in the order of their newest hit, each with
  // the hit that fits the words best (the index's own rank) and how many of its messages hold
  // them. The index drives (CROSS JOIN keeps it outermost).
  struct Grup {
    QString oturum;
    qint64 enIyi = 0;
    double puan = 0;
    int sayi = 0;
  };
  std::vector<Grup> gruplar;
  QHash<QString, size_t> yer;
  {
    QSqlQuery s(_vt.db());
    s.setForwardOnly(true);
    s.prepare(QStringLiteral(
        "SELECT a.rowid, m.oturum, bm25(arama) FROM arama a CROSS JOIN mesajlar m"
        " ON m.kimlik = a.rowid WHERE arama MATCH ? AND m.oturum != ? AND m.rol != 'sistem'"
        " ORDER BY a.rowid DESC"));
    s.addBindValue(sorgu);
    s.addBindValue(haric.isNull() ? QStringLiteral("") : haric);  // NULL would match nothing
    if (!s.exec()) {
      _hataAl(s);
      return l;
    }
    while (s.next()) {
      const QString oturum = s.value(1).toString();
      const double puan = s.value(2).toDouble();
      auto it = yer.find(oturum);
      if (it == yer.end()) {
        if (gruplar.size() >= size_t(sayi)) continue;
        yer.insert(oturum, gruplar.size());
        gruplar.push_back({oturum, s.value(0).toLongLong(), puan, 1});
        continue;
      }
      Grup& g = gruplar[*it];
      ++g.sayi;
      // bm25 is lower for a better fit; a tie keeps the newer hit.
      if (puan < g.puan) {
        g.puan = puan;
        g.enIyi = s.value(0).toLongLong();
      }
    }
    if (s.lastError().isValid()) {
      _hataAl(s);
      return l;
    }
  }
  // A long text comes as the stretch around its first hit, found in the index's folded copy
  // (the same positions as the text): a large answer is never carried whole to the window.
  QSqlQuery s(_vt.db());
  s.setForwardOnly(true);
  // Each text is read as little as can be: the folded copy up to the hit, the original's size
  // in bytes (counting the characters of a large answer cost more than all the rest), the
  // excerpt. A short text whose hit lies past the excerpt's start is read whole, as it is shown.
  s.prepare(QStringLiteral(
      "SELECT coalesce(k.ad, k.baslik, ''), substr(m.metin, h.bas, ?), coalesce(k.son, m.zaman), h.bas,"
      " length(CAST(m.metin AS BLOB)) <= ?, coalesce(k.sabit, 0)"
      " FROM (SELECT rowid AS kimlik, max(1, instr(metin, ?) - ?) AS bas FROM arama"
      "  WHERE rowid = ?) h"
      " CROSS JOIN mesajlar m ON m.kimlik = h.kimlik"
      " LEFT JOIN konusmalar k ON k.oturum = m.oturum"));
  QSqlQuery butun(_vt.db());
  butun.setForwardOnly(true);
  butun.prepare(QStringLiteral("SELECT metin FROM mesajlar WHERE kimlik = ?"));
  for (const Grup& g : gruplar) {
    // Qt counts every placeholder, numbered or not: each is bound in turn.
    for (const QVariant& v : {QVariant(kParca), QVariant(kParca), QVariant(terimler.first()),
                              QVariant(kOnce), QVariant(g.enIyi)})
      s.addBindValue(v);
    if (!s.exec()) {
      _hataAl(s);
      return l;
    }
    if (!s.next()) continue;
    QString metin = s.value(1).toString();
    const bool kesik = s.value(3).toLongLong() > 1;
    if (kesik && s.value(4).toBool()) {
      butun.addBindValue(g.enIyi);
      if (!butun.exec()) {
        _hataAl(butun);
        return l;
      }
      if (butun.next()) metin = butun.value(0).toString();
      butun.finish();
    } else if (kesik) {
      metin.prepend(QStringLiteral("…"));
    }
    l.push_back({g.oturum, s.value(0).toString(), g.enIyi, metin,
                 QDateTime::fromMSecsSinceEpoch(s.value(2).toLongLong()), g.sayi,
                 s.value(5).toBool()});
    s.finish();
  }
  return l;
}

std::vector<std::shared_ptr<Mesaj>> Arsiv::oku(const QString& oturum,
                                               std::vector<qint64>* kimlikler) {
  std::vector<std::shared_ptr<Mesaj>> l;
  if (!acik()) return l;
  QSqlQuery s(_vt.db());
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
    const auto rol = GecmisVeritabani::rolOku(s.value(1).toString());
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
  QSqlQuery s(_vt.db());
  s.prepare(QStringLiteral("DELETE FROM mesajlar WHERE oturum = ?"));
  s.addBindValue(oturum);
  return s.exec() || _hataAl(s);
}

namespace {

// Every conversation but `haric` in one transaction (a sudden end rolls it back), deleted a
// stretch of rows at a time so that progress can be told, then nothing of it left on disk.
std::optional<QString> temizle(GecmisVeritabani& vt, const QString& haric,
                               const std::function<void(double)>& ilerleme) {
  const auto bildir = [&](double o) {
    if (ilerleme) ilerleme(o);
  };
  const auto hata = [&](const QSqlError& h) -> std::optional<QString> {
    qCWarning(lcSohbet).noquote().nospace() << "Geçmiş temizlenemedi: " << h.text();
    return h.text();
  };
  QSqlQuery aralik(vt.db());
  aralik.prepare(
      QStringLiteral("SELECT min(kimlik), max(kimlik) FROM mesajlar WHERE oturum != ?"));
  aralik.addBindValue(haric.isNull() ? QStringLiteral("") : haric);
  if (!aralik.exec() || !aralik.next()) return hata(aralik.lastError());
  const qint64 en = aralik.value(0).toLongLong(), son = aralik.value(1).toLongLong();
  aralik.finish();
  if (!vt.db().transaction()) return hata(vt.db().lastError());
  constexpr qint64 kAdim = 20000;
  for (qint64 a = en; a <= son && son > 0; a += kAdim) {
    QSqlQuery s(vt.db());
    s.prepare(QStringLiteral("DELETE FROM mesajlar WHERE oturum != ? AND kimlik BETWEEN ? AND ?"));
    s.addBindValue(haric.isNull() ? QStringLiteral("") : haric);  // NULL would match nothing
    s.addBindValue(a);
    s.addBindValue(a + kAdim - 1);
    if (!s.exec()) {
      const QSqlError h = s.lastError();
      vt.db().rollback();
      return hata(h);
    }
    bildir(0.6 * double(std::min(a + kAdim, son + 1) - en) / double(son - en + 1));
  }
  if (!vt.db().commit()) {
    const QSqlError h = vt.db().lastError();
    vt.db().rollback();
    return hata(h);
  }
  bildir(0.6);
  if (!vt.silineniTemizle(true, [&](double o) { bildir(0.6 + 0.4 * o); }))
    qCWarning(lcSohbet).noquote().nospace()
        << "Silinen konuşmalar diskten tam kaldırılamadı: " << vt.hata().text();
  return std::nullopt;
}

}  // namespace

bool Arsiv::temizle(const QString& haric) {
  if (!acik()) return true;
  if (const auto h = ::temizle(_vt, haric, {})) {
    _hata = *h;
    return false;
  }
  return true;
}

QCoro::Task<std::optional<QString>> Arsiv::temizleArkada(QString yol, QString haric,
                                                         QObject* baglam,
                                                         std::function<void(double)> ilerleme) {
  QPointer<QObject> hedef(baglam);
  auto is = isciyle([yol, haric, hedef, ilerleme]() -> std::optional<QString> {
    if (!QFileInfo::exists(yol)) return std::nullopt;
    GecmisVeritabani vt(yol, QStringLiteral("temizlik"));
    vt.mesgulBeklemeKur(kIsciBekleme);
    if (!vt.ac()) return vt.hata().text();
    return ::temizle(vt, haric, [&](double o) {
      // Told on the caller's thread, and only while it is there to hear.
      if (ilerleme)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [hedef, ilerleme, o] { if (hedef) ilerleme(o); },
            Qt::QueuedConnection);
    });
  });
  co_return co_await std::move(is);
}

QCoro::Task<bool> Arsiv::temizlikArkada(QString yol) {
  auto is = isciyle([yol] {
    GecmisVeritabani vt(yol, QStringLiteral("temizlik"));
    vt.mesgulBeklemeKur(kIsciBekleme);
    if (!vt.ac() || !vt.silineniTemizle(false)) {
      qCWarning(lcSohbet).noquote().nospace()
          << "Silinen konuşma diskten tam kaldırılamadı: " << vt.hata().text();
      return false;
    }
    return true;
  });
  co_return co_await std::move(is);
}
