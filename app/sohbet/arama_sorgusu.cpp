#include "sohbet/arama_sorgusu.h"

#include "cekirdek/guvenli_metin.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace AramaSorgusu {

namespace {

constexpr char16_t kBuyukNoktaliI = u'\u0130';
constexpr char16_t kNoktasizI = u'\u0131';

// A word starts here: the previous unit is not part of a word (as the tokenizer sees it).
bool kelimeBasi(const QString& metin, qsizetype i) {
  return i == 0 || !metin.at(i - 1).isLetterOrNumber();
}

}  // namespace

QString katla(const QString& metin) {
  QString sonuc(metin.size(), Qt::Uninitialized);
  QChar* yaz = sonuc.data();
  for (qsizetype i = 0; i < metin.size(); ++i) {
    const QChar c = metin.at(i);
    if (c.unicode() == kBuyukNoktaliI)
      yaz[i] = QLatin1Char('i');
    else if (c.unicode() == u'I')
      yaz[i] = QChar(kNoktasizI);
    else if (c.isSurrogate())
      yaz[i] = c;
    else
      yaz[i] = c.toLower();
  }
  return sonuc;
}

QStringList terimler(const QString& girdi) {
  QStringList l;
  for (const QString& kelime :
       katla(girdi).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    if (l.size() >= kEnCokTerim) break;
    QString t = kelime.left(kEnCokUzunluk);
    // A cut must not leave half of a surrogate pair.
    if (!t.isEmpty() && t.back().isHighSurrogate()) t.chop(1);
    if (std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetterOrNumber(); }) &&
        !l.contains(t))
      l << t;
  }
  return l;
}

QString fts5(const QString& girdi) {
  QStringList parcalar;
  for (QString t : terimler(girdi)) {
    // A NUL separates words for the tokenizer, as a space does; in the query text it could
    // end the string early.
    t.replace(QChar(u'\0'), QLatin1Char(' '));
    parcalar << QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                    QStringLiteral("\"*");
  }
  return parcalar.join(QLatin1Char(' '));
}

QString vurgula(const QString& metin, const QStringList& terimler, const QString& renk, int enCok) {
  const QString katli = katla(metin);
  // Hits as [start, end) ranges, at word starts, in text order, not overlapping.
  std::vector<std::pair<qsizetype, qsizetype>> isabetler;
  for (QString t : terimler) {
    // A word's own punctuation (a quoted phrase's quotes, a bracket) is not in the text as
    // the tokenizer matched it.
    while (!t.isEmpty() && !t.front().isLetterOrNumber() && !t.front().isSurrogate())
      t.remove(0, 1);
    while (!t.isEmpty() && !t.back().isLetterOrNumber() && !t.back().isSurrogate()) t.chop(1);
    if (t.isEmpty()) continue;
    for (qsizetype i = katli.indexOf(t); i >= 0; i = katli.indexOf(t, i + 1))
      if (kelimeBasi(katli, i)) isabetler.emplace_back(i, i + t.size());
  }
  std::sort(isabetler.begin(), isabetler.end());
  std::vector<std::pair<qsizetype, qsizetype>> birlesik;
  for (const auto& a : isabetler) {
    if (!birlesik.empty() && a.first <= birlesik.back().second)
      birlesik.back().second = std::max(birlesik.back().second, a.second);
    else
      birlesik.push_back(a);
  }
  // The excerpt starts a little before the first hit, at a word's start when one is near.
  qsizetype bas = 0;
  if (!birlesik.empty() && birlesik.front().first > enCok / 3) {
    bas = birlesik.front().first - enCok / 3;
    const qsizetype bosluk = metin.indexOf(QLatin1Char(' '), bas);
    if (bosluk >= 0 && bosluk < birlesik.front().first) bas = bosluk + 1;
  }
  qsizetype son = std::min(metin.size(), bas + enCok);
  if (son < metin.size() && metin.at(son - 1).isHighSurrogate()) --son;
  if (bas > 0 && metin.at(bas).isLowSurrogate()) ++bas;

  auto kacis = [&](qsizetype a, qsizetype b) {
    // Stored answers came from the server: direction and control characters shown, not obeyed.
    QString p = metin.mid(a, b - a);
    p.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return gorunurMetin(p).toHtmlEscaped();
  };
  QString sonuc = bas > 0 ? QStringLiteral("…") : QString();
  qsizetype i = bas;
  for (const auto& [a0, b0] : birlesik) {
    const qsizetype a = std::max(a0, bas), b = std::min(b0, son);
    if (a >= son) break;
    if (b <= a) continue;
    sonuc += kacis(i, a) + QStringLiteral("<b style=\"background-color:%1\">").arg(renk) +
             kacis(a, b) + QStringLiteral("</b>");
    i = b;
  }
  sonuc += kacis(i, son);
  if (son < metin.size()) sonuc += QStringLiteral("…");
  return sonuc;
}

}  // namespace AramaSorgusu
