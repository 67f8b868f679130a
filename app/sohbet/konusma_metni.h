#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// How the archive's pages write a date and a title.
namespace KonusmaMetni {

inline QString tarih(const QDateTime& t) {
  return QLocale(QLocale::Turkish, QLocale::Turkey)
      .toString(t, QStringLiteral("d MMMM yyyy, HH:mm"));
}

// As people read a date in a list, seen from `simdi`: "Bugün 14:05", "Dün 09:30", the weekday
// within the last week, then the full date.
inline QString yakinTarih(const QDateTime& t, const QDateTime& simdi) {
  const QLocale tr(QLocale::Turkish, QLocale::Turkey);
  const QDateTime yerel = t.toLocalTime();
  const qint64 gun = yerel.date().daysTo(simdi.toLocalTime().date());
  const QString saat = tr.toString(yerel.time(), QStringLiteral("HH:mm"));
  if (gun == 0) return QStringLiteral("Bugün ") + saat;
  if (gun == 1) return QStringLiteral("Dün ") + saat;
  if (gun > 1 && gun < 7) return tr.dayName(yerel.date().dayOfWeek()) + QLatin1Char(' ') + saat;
  return tr.toString(yerel.date(), QStringLiteral("d MMMM yyyy"));
}

inline QString tekSatir(const QString& metin) { return metin.simplified().left(200); }

}  // namespace KonusmaMetni
