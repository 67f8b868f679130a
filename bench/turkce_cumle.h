#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Sentences of Turkish office words for the benchmarks' conversations: the Turkish capitals
// (İ, I), the letters the search folds, suffixes and now and then a rare number.
inline const QStringList kSozcukler = {
    QStringLiteral("rapor"),     QStringLiteral("fatura"),  QStringLiteral("dosya"),
    QStringLiteral("klasör"),    QStringLiteral("İŞ"),      QStringLiteral("toplantı"),
    QStringLiteral("ışık"),      QStringLiteral("müşteri"), QStringLiteral("sözleşme"),
    QStringLiteral("özet"),      QStringLiteral("tablo"),   QStringLiteral("belge"),
    QStringLiteral("Istanbul"),  QStringLiteral("şube"),    QStringLiteral("çizelge"),
    QStringLiteral("gönder"),    QStringLiteral("hazırla"), QStringLiteral("bul"),
    QStringLiteral("birleştir"), QStringLiteral("sunum"),   QStringLiteral("bütçe"),
    QStringLiteral("ğ"),         QStringLiteral("ve"),      QStringLiteral("bir"),
    QStringLiteral("bu"),        QStringLiteral("için"),    QStringLiteral("nasıl"),
    QStringLiteral("Ankara"),    QStringLiteral("maaş"),    QStringLiteral("izin")};

inline QString cumle(QRandomGenerator& r, int kelime) {
  QStringList l;
  for (int i = 0; i < kelime; ++i) {
    // A stem with one of a few suffixes, as Turkish words come; now and then a rare number.
    static const QStringList ekler = {QString(),
                                      QString(),
                                      QStringLiteral("ler"),
                                      QStringLiteral("i"),
                                      QStringLiteral("leri"),
                                      QStringLiteral("de"),
                                      QStringLiteral("lerini")};
    l << kSozcukler[r.bounded(kSozcukler.size())] + ekler[r.bounded(ekler.size())];
    if (r.bounded(8) == 0) l << QString::number(r.bounded(100000));
  }
  return l.join(QLatin1Char(' ')) + QLatin1Char('.');
}
