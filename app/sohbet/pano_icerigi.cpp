#include "sohbet/pano_icerigi.h"

#include "cekirdek/guvenli_metin.h"
#include "sohbet/markdown_belgesi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

namespace {

QString kacis(const QString& metin) {
  QString sonuc = metin.toHtmlEscaped();
  sonuc.replace(QChar::LineSeparator, QLatin1String("<br/>"));
  return sonuc;
}

QString duzSatir(QString metin) {
  metin.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return metin;
}

bool siraliMi(const QTextList* liste) {
  return liste->format().style() <= QTextListFormat::ListDecimal;
}

bool kodMu(const QTextBlockFormat& bicim) {
  return bicim.hasProperty(QTextFormat::BlockCodeLanguage) ||
         bicim.hasProperty(QTextFormat::BlockCodeFence);
}

// A block written as a paragraph of its own: not a list item, heading, code or rule.
bool paragrafMi(const QTextBlock& blok) {
  const QTextBlockFormat bicim = blok.blockFormat();
  return !blok.textList() && !kodMu(bicim) && bicim.headingLevel() == 0 &&
         !bicim.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) && blok.length() > 1;
}

// A frame's blocks and tables, in order.
template <typename B, typename T>
void gez(QTextFrame* cerceve, const B& blok, const T& tablo) {
  for (auto it = cerceve->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* alt = it.currentFrame()) {
      if (auto* t = qobject_cast<QTextTable*>(alt))
        tablo(t);
      else
        gez(alt, blok, tablo);
    } else if (it.currentBlock().isValid()) {
      blok(it.currentBlock());
    }
  }
}

template <typename B>
void bloklariGez(QTextFrame* cerceve, const B& blok) {
  gez(cerceve, blok, [](QTextTable*) {});
}

// A rendered answer keeps every line break, so each line of a paragraph is a block of its own
// and a blank line leaves no trace. For each such block in order, whether it begins a
// paragraph of the source: read again with each line marked, paragraphs joined. Empty when
// the two readings do not line up (a line that marking would change: a rule, a table row).
QList<bool> paragrafBaslari(const QTextDocument& belge, const QString& kaynak) {
  constexpr QChar kIsaret(0xE000);
  qsizetype beklenen = 0;
  bloklariGez(belge.rootFrame(), [&](const QTextBlock& b) { beklenen += paragrafMi(b); });
  QString isaretli;
  isaretli.reserve(kaynak.size() + kaynak.size() / 16);
  for (const QStringView satir : QStringView(kaynak).split(QLatin1Char('\n'))) {
    isaretli += satir;
    const QStringView bas = satir.trimmed();
    const bool cizgi = !bas.isEmpty() && std::all_of(bas.begin(), bas.end(), [](QChar c) {
      return c == u'-' || c == u'=' || c == u'*' || c == u'_' || c == u' ';
    });
    if (!bas.isEmpty() && !cizgi && !satir.contains(QLatin1Char('|'))) isaretli += kIsaret;
    isaretli += QLatin1Char('\n');
  }
  QTextDocument okunan;
  okunan.setMarkdown(balonMetni(isaretli), MarkdownBelgesi::kOzellikler);
  QList<bool> sonuc;
  bool uyumsuz = false;
  bloklariGez(okunan.rootFrame(), [&](const QTextBlock& b) {
    if (!paragrafMi(b)) return;
    const qsizetype satirlar = b.text().count(kIsaret);
    if (satirlar == 0) uyumsuz = true;
    for (qsizetype i = 0; i < satirlar; ++i) sonuc << (i == 0);
  });
  if (uyumsuz || sonuc.size() != beklenen) return {};
  return sonuc;
}

// Writes a rendered document block by block into both formats. The plain text is made of
// units (a heading, a run of paragraphs, a list, a table, a code block) with a blank line
// between two units.
class Yazici {
 public:
  // `paragrafBaslari`: see paragrafBaslari(); without them, lines of text follow each other.
  void belge(const QTextDocument& belge, QList<bool> paragrafBaslari = {}) {
    _paragrafBaslari = std::move(paragrafBaslari);
    _paragrafSirasi = 0;
    gez(
        belge.rootFrame(), [this](const QTextBlock& b) { _blok(b); },
        [this](QTextTable* t) { _tablo(t); });
    // Its lists end with it (and go with it).
    _preKapat();
    _listeleriKapat();
    _tur = Tur::Yok;
    _liste = nullptr;
  }

  // A fenced code block, as it is.
  void kod(const QString& kod) {
    _alintiyaGec(0);
    _listeleriKapat();
    _preKapat();
    _html += QLatin1String("<pre>") + kacis(kod) + QLatin1String("</pre>");
    _birim(Tur::KodBlogu, 0, kod);
  }

  PanoIcerigi bitir() {
    _preKapat();
    _listeleriKapat();
    _alintiyaGec(0);
    return {_birimler.join(QLatin1String("\n\n")),
            QLatin1String("<html><head><meta charset=\"utf-8\"/></head><body>") + _html +
                QLatin1String("</body></html>")};
  }

 private:
  enum class Tur { Yok, Paragraf, Baslik, Liste, Kod, KodBlogu, Tablo, Cizgi };
  struct SatirIci {
    QString html, duz;
  };
  struct AcikListe {
    const QTextList* liste;
    int seviye;
    bool sirali;
  };

  void _blok(const QTextBlock& blok) {
    const QTextBlockFormat bicim = blok.blockFormat();
    const int alinti = bicim.property(QTextFormat::BlockQuoteLevel).toInt();
    _alintiyaGec(alinti);
    if (kodMu(bicim)) {
      _listeleriKapat();
      // Every line of a rendered answer ends in a hard break (two spaces): not the code's.
      QString satir = blok.text();
      if (satir.endsWith(QLatin1String("  "))) satir.chop(2);
      _html += _preAcik ? QStringLiteral("\n") : QStringLiteral("<pre>");
      _preAcik = true;
      _html += kacis(satir);
      _birim(Tur::Kod, alinti, satir);
      return;
    }
    _preKapat();
    if (const QTextList* liste = blok.textList()) {
      const int seviye = std::max(1, liste->format().indent());
      _listeyeGec(liste, seviye);
      QString isaret = siraliMi(liste) ? liste->itemText(blok) : QString();
      const auto kutu = bicim.marker();
      const QString kutuIsareti =
          kutu == QTextBlockFormat::MarkerType::Checked     ? QStringLiteral("☑")
          : kutu == QTextBlockFormat::MarkerType::Unchecked ? QStringLiteral("☐")
                                                            : QString();
      const SatirIci ic = _satirIci(blok, false);
      const QString onek = kutuIsareti.isEmpty() ? QString() : kutuIsareti + QLatin1Char(' ');
      _html += QLatin1String("<li>") + kacis(onek) + ic.html;
      if (isaret.isEmpty() && kutuIsareti.isEmpty()) isaret = QStringLiteral("•");
      _birim(Tur::Liste, alinti,
             QString(2 * (seviye - 1), QLatin1Char(' ')) +
                 (isaret.isEmpty() ? QString() : isaret + QLatin1Char(' ')) + onek + ic.duz,
             _listeler.front().liste);
      return;
    }
    _listeleriKapat();
    if (bicim.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
      _html += QLatin1String("<hr/>");
      _birim(Tur::Cizgi, alinti, QString(20, QChar(0x2500)));
      return;
    }
    if (blok.length() <= 1) return;
    const int baslik = bicim.headingLevel();
    const SatirIci ic = _satirIci(blok, baslik > 0);
    if (baslik > 0) {
      const QString etiket = QStringLiteral("h%1").arg(std::clamp(baslik, 1, 6));
      _html += QLatin1Char('<') + etiket + QLatin1Char('>') + ic.html + QLatin1String("</") +
               etiket + QLatin1Char('>');
      _birim(Tur::Baslik, alinti, ic.duz);
    } else {
      _html += QLatin1String("<p>") + ic.html + QLatin1String("</p>");
      const bool yeni =
          _paragrafSirasi < _paragrafBaslari.size() && _paragrafBaslari[_paragrafSirasi];
      ++_paragrafSirasi;
      _birim(Tur::Paragraf, alinti, ic.duz, nullptr, yeni);
    }
  }

  // The first row is the header: Markdown tables always have one.
  void _tablo(QTextTable* tablo) {
    _alintiyaGec(0);
    _listeleriKapat();
    _preKapat();
    _html += QLatin1String("<table border=\"1\" cellpadding=\"4\">");
    QStringList satirlar;
    for (int r = 0; r < tablo->rows(); ++r) {
      const QLatin1String etiket(r == 0 ? "th" : "td");
      _html += QLatin1String("<tr>");
      QStringList hucreler;
      for (int s = 0; s < tablo->columns(); ++s) {
        const QTextTableCell hucre = tablo->cellAt(r, s);
        if (hucre.row() != r || hucre.column() != s) continue;
        QStringList html, duz;
        for (auto it = hucre.begin(); !it.atEnd(); ++it)
          if (it.currentBlock().isValid()) {
            const SatirIci ic = _satirIci(it.currentBlock(), r == 0);
            html << ic.html;
            duz << ic.duz;
          }
        _html += QLatin1Char('<') + etiket + QLatin1Char('>') + html.join(QLatin1String("<br/>")) +
                 QLatin1String("</") + etiket + QLatin1Char('>');
        hucreler << duz.join(QLatin1Char(' '));
      }
      _html += QLatin1String("</tr>");
      satirlar << hucreler.join(QLatin1Char('\t'));
    }
    _html += QLatin1String("</table>");
    _birim(Tur::Tablo, 0, satirlar.join(QLatin1Char('\n')));
  }

  // A block's text with its emphasis. `kalinsiz`: a heading or a table's header, bold already.
  SatirIci _satirIci(const QTextBlock& blok, bool kalinsiz) const {
    SatirIci sonuc;
    QString adres, baglantiMetni;
    auto baglantiyiKapat = [&] {
      // An address the reader cannot see is written after its text; one shown as itself is not.
      if (!adres.isEmpty() && baglantiMetni != adres &&
          QLatin1String("mailto:") + baglantiMetni != adres) {
        const QString ek = QLatin1String(" (") + adres + QLatin1Char(')');
        sonuc.html += kacis(ek);
        sonuc.duz += ek;
      }
      adres.clear();
      baglantiMetni.clear();
    };
    for (auto it = blok.begin(); !it.atEnd(); ++it) {
      const QTextFragment parca = it.fragment();
      const QTextCharFormat bicim = parca.charFormat();
      QString metin = parca.text();
      const QString aciklama = bicim.property(MarkdownBelgesi::kGorselAciklamasi).toString();
      if (!aciklama.isEmpty())
        metin = aciklama;
      else if (bicim.isImageFormat())
        metin = bicim.stringProperty(QTextFormat::ImageAltText);
      const QString hedef = bicim.isAnchor() ? bicim.anchorHref() : QString();
      if (hedef != adres) {
        baglantiyiKapat();
        adres = hedef;
      }
      baglantiMetni += metin;
      sonuc.duz += duzSatir(metin);
      QStringList etiketler;
      if (!kalinsiz && bicim.fontWeight() >= QFont::Bold) etiketler << QStringLiteral("b");
      if (bicim.fontItalic()) etiketler << QStringLiteral("i");
      if (bicim.fontStrikeOut()) etiketler << QStringLiteral("s");
      if (bicim.fontUnderline() && !bicim.isAnchor()) etiketler << QStringLiteral("u");
      if (bicim.fontFixedPitch()) etiketler << QStringLiteral("code");
      for (const QString& e : etiketler) sonuc.html += QLatin1Char('<') + e + QLatin1Char('>');
      sonuc.html += kacis(metin);
      for (auto e = etiketler.crbegin(); e != etiketler.crend(); ++e)
        sonuc.html += QLatin1String("</") + *e + QLatin1Char('>');
    }
    baglantiyiKapat();
    return sonuc;
  }

  // Adds a line to the plain text: to the open unit when it is of the same kind (and the same
  // outermost list), else as a new unit.
  void _birim(Tur tur, int alinti, const QString& metin, const QTextList* liste = nullptr,
              bool ayri = false) {
    QString satir = metin;
    if (alinti > 0) {
      const QString onek = QStringLiteral("> ").repeated(alinti);
      satir = onek + satir;
      satir.replace(QLatin1Char('\n'), QLatin1Char('\n') + onek);
    }
    const bool surer = !ayri && tur == _tur && alinti == _alinti && liste == _liste &&
                       (tur == Tur::Paragraf || tur == Tur::Liste || tur == Tur::Kod);
    if (surer && !_birimler.isEmpty())
      _birimler.last() += QLatin1Char('\n') + satir;
    else
      _birimler << satir;
    _tur = tur;
    _alinti = alinti;
    _liste = liste;
  }

  void _listeyeGec(const QTextList* liste, int seviye) {
    while (!_listeler.empty() && _listeler.back().seviye > seviye) _listeyiKapat();
    if (!_listeler.empty() && _listeler.back().seviye == seviye && _listeler.back().liste != liste)
      _listeyiKapat();
    if (!_listeler.empty() && _listeler.back().seviye == seviye) {
      _html += QLatin1String("</li>");
      return;
    }
    // A deeper list opens inside the item before it.
    _html += siraliMi(liste) ? QLatin1String("<ol>") : QLatin1String("<ul>");
    _listeler.push_back({liste, seviye, siraliMi(liste)});
  }
  void _listeyiKapat() {
    _html += _listeler.back().sirali ? QLatin1String("</li></ol>") : QLatin1String("</li></ul>");
    _listeler.pop_back();
  }
  void _listeleriKapat() {
    while (!_listeler.empty()) _listeyiKapat();
  }
  void _preKapat() {
    if (_preAcik) _html += QLatin1String("</pre>");
    _preAcik = false;
  }
  void _alintiyaGec(int seviye) {
    if (seviye == _htmlAlinti) return;
    _preKapat();
    _listeleriKapat();
    for (; _htmlAlinti < seviye; ++_htmlAlinti) _html += QLatin1String("<blockquote>");
    for (; _htmlAlinti > seviye; --_htmlAlinti) _html += QLatin1String("</blockquote>");
  }

  QString _html;
  QStringList _birimler;
  Tur _tur = Tur::Yok;
  int _alinti = 0;
  const QTextList* _liste = nullptr;
  QList<bool> _paragrafBaslari;
  qsizetype _paragrafSirasi = 0;
  int _htmlAlinti = 0;
  bool _preAcik = false;
  std::vector<AcikListe> _listeler;
};

}  // namespace

PanoIcerigi PanoIcerigi::cevaptan(const QString& markdown) {
  Bolumleyici bolumleyici(true);
  bolumleyici.guncelle(markdown, true);
  return cevaptan(markdown, bolumleyici.bolumler());
}

PanoIcerigi PanoIcerigi::cevaptan(const QString& markdown, const std::vector<Bolum>& bolumler) {
  Yazici yazici;
  for (size_t i = 0; i < bolumler.size();) {
    const Bolum& ilk = bolumler[i];
    // The pieces the view cut one code block into go together; Markdown goes piece by piece,
    // as the bubble renders it (a whole long list in one document costs time squared).
    size_t j = i + 1;
    while (ilk.tur == Bolum::Kod && j < bolumler.size() && bolumler[j].tur == Bolum::Kod &&
           bolumler[j].blokBas == ilk.blokBas)
      ++j;
    const qsizetype bas = ilk.tur == Bolum::Kod ? ilk.blokBas : ilk.bas;
    qsizetype son = bolumler[j - 1].bas + bolumler[j - 1].uzunluk;
    if (ilk.tur == Bolum::Kod) {
      if (son > bas && markdown.at(son - 1) == QLatin1Char('\n')) --son;
      yazici.kod(balonMetni(markdown.mid(bas, son - bas)));
    } else {
      const QString parca = markdown.mid(bas, son - bas);
      const bool md = ilk.tur == Bolum::Markdown;
      QTextDocument belge;
      MarkdownBelgesi::doldur(&belge, parca, md);
      yazici.belge(belge, md ? paragrafBaslari(belge, parca) : QList<bool>());
    }
    i = j;
  }
  return yazici.bitir();
}

PanoIcerigi PanoIcerigi::belgeden(QTextDocument* belge, int bas, int son) {
  Yazici yazici;
  if (!belge) return yazici.bitir();
  if (bas <= 0 && son < 0) {
    yazici.belge(*belge);
    return yazici.bitir();
  }
  QTextCursor imlec(belge);
  imlec.setPosition(std::clamp(bas, 0, belge->characterCount() - 1));
  imlec.setPosition(
      son < 0 ? belge->characterCount() - 1 : std::clamp(son, 0, belge->characterCount() - 1),
      QTextCursor::KeepAnchor);
  QTextDocument secim;
  QTextCursor(&secim).insertFragment(imlec.selection());
  yazici.belge(secim);
  return yazici.bitir();
}

QMimeData* PanoIcerigi::mimeVerisi() const {
  auto* veri = new QMimeData;
  veri->setText(duz);
  if (!html.isEmpty()) veri->setHtml(html);
  return veri;
}

void PanoIcerigi::panoyaKoy() const {
  if (auto* pano = QGuiApplication::clipboard()) pano->setMimeData(mimeVerisi());
}
