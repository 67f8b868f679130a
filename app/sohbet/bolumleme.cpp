#include "sohbet/bolumleme.h"

namespace {

// Lines longer than this are never fences, so a cut inside a long line never has to be undone.
constexpr qsizetype kCitEnUzun = 256;
// How far back from a hard cut a space is looked for.
constexpr qsizetype kBoslukAra = 200;

qsizetype girinti(QStringView satir) {
  qsizetype i = 0;
  while (i < satir.size() && satir[i] == QLatin1Char(' ')) ++i;
  return i;
}

// "```lang" or "~~~lang" with at most three spaces before it.
bool acilisCiti(QStringView satir, QChar& cit, qsizetype& boy, QString& dil) {
  const qsizetype g = girinti(satir);
  if (g > 3 || g >= satir.size()) return false;
  const QChar c = satir[g];
  if (c != QLatin1Char('`') && c != QLatin1Char('~')) return false;
  qsizetype j = g;
  while (j < satir.size() && satir[j] == c) ++j;
  if (j - g < 3) return false;
  const QStringView bilgi = satir.mid(j).trimmed();
  if (c == QLatin1Char('`') && bilgi.contains(QLatin1Char('`'))) return false;
  cit = c;
  boy = j - g;
  const qsizetype bosluk = bilgi.indexOf(QLatin1Char(' '));
  dil = (bosluk < 0 ? bilgi : bilgi.left(bosluk)).toString();
  return true;
}

bool kapanisCiti(QStringView satir, QChar cit, qsizetype boy) {
  const qsizetype g = girinti(satir);
  if (g > 3) return false;
  qsizetype j = g;
  while (j < satir.size() && satir[j] == cit) ++j;
  return j - g >= boy && satir.mid(j).trimmed().isEmpty();
}

bool bosMu(QStringView s) { return s.trimmed().isEmpty(); }

}  // namespace

void Bolumleyici::sifirla() {
  _bolumler.clear();
  _yerlesik = 0;
  _durum = {};
}

void Bolumleyici::guncelle(const QString& metin, bool bitti) {
  if (metin.size() < _durum.konum) sifirla();
  _bolumler.resize(_yerlesik);
  _tara(metin, bitti);
}

void Bolumleyici::_tara(const QString& metin, bool bitti) {
  Durum d = _durum;
  const qsizetype n = metin.size();
  qsizetype parcaBas = d.konum;
  qsizetype i = d.satirBasi;

  // Ends the open piece at `son`; the next one starts at `sonraki` (on the line that starts at
  // `satir`). Everything before it is settled.
  auto kes = [&](qsizetype son, qsizetype sonraki, qsizetype satir) {
    if (son > parcaBas) {
      const QStringView parca(metin.constData() + parcaBas, son - parcaBas);
      if (d.kodda || !_markdown || !bosMu(parca))
        _bolumler.push_back({parcaBas, son - parcaBas,
                             d.kodda ? Bolum::Kod : (_markdown ? Bolum::Markdown : Bolum::Duz),
                             d.kodda ? d.blokBas : -1, d.kodda ? d.dil : QString()});
    }
    parcaBas = sonraki;
    d.konum = sonraki;
    d.satirBasi = satir;
    _yerlesik = _bolumler.size();
    _durum = d;
  };

  while (i < n) {
    const qsizetype lf = metin.indexOf(QLatin1Char('\n'), i);
    const bool tam = lf >= 0 || bitti;
    const qsizetype satirSonu = lf >= 0 ? lf : n;
    const qsizetype sonraki = lf >= 0 ? lf + 1 : n;
    const QStringView satir(metin.constData() + i, satirSonu - i);
    const bool metinde = _markdown && !d.kodda;

    // At a line start: a piece that has reached its length ends here.
    if (i > parcaBas && i - parcaBas >= (metinde ? kSert : kAdim)) kes(i, i, i);

    if (tam && i >= parcaBas && _markdown && satir.size() <= kCitEnUzun) {
      if (!d.kodda) {
        QChar cit;
        qsizetype boy = 0;
        QString dil;
        if (acilisCiti(satir, cit, boy, dil)) {
          kes(i, sonraki, sonraki);
          d.kodda = true;
          d.cit = cit;
          d.citBoyu = boy;
          d.dil = dil;
          d.blokBas = sonraki;
          _durum = d;
          i = sonraki;
          continue;
        }
        if (bosMu(satir) && sonraki - parcaBas >= kAdim) {
          kes(sonraki, sonraki, sonraki);
          i = sonraki;
          continue;
        }
      } else if (kapanisCiti(satir, d.cit, d.citBoyu)) {
        kes(i, sonraki, sonraki);
        d.kodda = false;
        d.blokBas = -1;
        d.dil.clear();
        _durum = d;
        i = sonraki;
        continue;
      }
    }

    // Inside a very long line: hard cuts, at a space when there is one near.
    for (;;) {
      qsizetype c = std::max(parcaBas + kSert, i + kCitEnUzun);
      if (c >= satirSonu) break;
      for (qsizetype j = c; j > std::max(c - kBoslukAra, parcaBas + 1); --j)
        if (metin[j - 1] == QLatin1Char(' ') || metin[j - 1] == QLatin1Char('\t')) {
          c = j;
          break;
        }
      if (metin[c - 1].isHighSurrogate()) --c;
      kes(c, c, i);
    }
    if (!tam) break;
    i = sonraki;
  }

  // The open piece, up to the end of the text.
  if (n > parcaBas) {
    const QStringView parca(metin.constData() + parcaBas, n - parcaBas);
    if (d.kodda || !_markdown || !bosMu(parca))
      _bolumler.push_back({parcaBas, n - parcaBas,
                           d.kodda ? Bolum::Kod : (_markdown ? Bolum::Markdown : Bolum::Duz),
                           d.kodda ? d.blokBas : -1, d.kodda ? d.dil : QString()});
  }
}
