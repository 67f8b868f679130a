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

inline QString tekSatir(const QString& metin) { return metin.simplified().left(200); }

}  // namespace KonusmaMetni
