#include "sohbet/markdown_belgesi.h"

#include "cekirdek/guvenli_metin.h"
#include "sohbet/pano_icerigi.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>

void MarkdownBelgesi::belgeKur(QQuickTextDocument* belge) {
  if (_belge == belge) return;
  _belge = belge;
  emit belgeDegisti();
  _yenile();
}

void MarkdownBelgesi::kaynakKur(const QString& kaynak) {
  if (_kaynak == kaynak) return;
  _kaynak = kaynak;
  emit kaynakDegisti();
  _yenile();
}

void MarkdownBelgesi::markdownKur(bool markdown) {
  if (_markdown == markdown) return;
  _markdown = markdown;
  emit kaynakDegisti();
  _yenile();
}

void MarkdownBelgesi::baglantiRengiKur(const QColor& renk) {
  if (_renkler.baglanti == renk) return;
  _renkler.baglanti = renk;
  emit kaynakDegisti();
  _yenile();
}

void MarkdownBelgesi::cizgiRengiKur(const QColor& renk) {
  if (_renkler.cizgi == renk) return;
  _renkler.cizgi = renk;
  emit kaynakDegisti();
  _yenile();
}

void MarkdownBelgesi::hazir() {
  _tamam = true;
  _yenile();
}

void MarkdownBelgesi::_yenile() {
  if (_tamam && _belge) doldur(_belge->textDocument(), _kaynak, _markdown, _renkler);
}

bool MarkdownBelgesi::guvenliBaglanti(const QString& adres) {
  const QUrl url(adres);
  const QString sema = url.scheme().toLower();
  if (sema == QLatin1String("mailto")) return !url.path().isEmpty();
  return (sema == QLatin1String("http") || sema == QLatin1String("https")) && !url.host().isEmpty();
}

void MarkdownBelgesi::secimiKopyala(QObject* belge, int bas, int son, const QString& secili) {
  auto* metin = qobject_cast<QQuickTextDocument*>(belge);
  if (metin && metin->textDocument() && son > bas)
    PanoIcerigi::belgeden(metin->textDocument(), bas, son).panoyaKoy();
  else
    PanoIcerigi::duzden(secili).panoyaKoy();
}

namespace {

void satirYuksekligi(QTextDocument* belge) {
  QTextCursor imlec(belge);
  imlec.select(QTextCursor::Document);
  QTextBlockFormat bicim;
  bicim.setLineHeight(145, QTextBlockFormat::ProportionalHeight);
  imlec.mergeBlockFormat(bicim);
}

// A line break in an answer stays a line break, as chat messages are read: every line that has
// text ends with a Markdown hard break (two spaces), which tables, lists and headings ignore.
QString satirSonlariKalsin(const QString& kaynak) {
  QString sonuc;
  sonuc.reserve(kaynak.size() + kaynak.size() / 16);
  qsizetype bas = 0;
  for (;;) {
    const qsizetype lf = kaynak.indexOf(QLatin1Char('\n'), bas);
    const QStringView satir = QStringView(kaynak).mid(bas, lf < 0 ? -1 : lf - bas);
    sonuc += satir;
    if (lf < 0) break;
    if (!satir.trimmed().isEmpty()) sonuc += QLatin1String("  ");
    sonuc += QLatin1Char('\n');
    bas = lf + 1;
  }
  return sonuc;
}

// Tables as the bubbles draw boxes: single hairlines and room around the text.
void tablolariBicimle(QTextFrame* cerceve, const QColor& cizgi) {
  for (QTextFrame* alt : cerceve->childFrames()) {
    if (auto* tablo = qobject_cast<QTextTable*>(alt)) {
      QTextTableFormat bicim = tablo->format();
      bicim.setBorderCollapse(true);
      bicim.setBorder(1);
      bicim.setBorderBrush(cizgi);
      bicim.setCellSpacing(0);
      bicim.setCellPadding(6);
      tablo->setFormat(bicim);
    }
    tablolariBicimle(alt, cizgi);
  }
}

}  // namespace

void MarkdownBelgesi::doldur(QTextDocument* belge, const QString& kaynakHam, bool markdown,
                             const Renkler& renkler) {
  if (!belge) return;
  // Direction controls from a peer are shown, never obeyed.
  const QString kaynak = balonMetni(kaynakHam);
  if (!markdown) {
    belge->setPlainText(kaynak);
    satirYuksekligi(belge);
    return;
  }
  // Parsed and made safe in a document of its own, which can fetch nothing: the view's
  // document loads the images it meets, over the network too, as soon as they are inserted.
  QTextDocument gecici;
  guvenliDoldur(&gecici, kaynak, renkler);
  belge->clear();
  QTextCursor(belge).insertFragment(QTextDocumentFragment(&gecici));
}

void MarkdownBelgesi::guvenliDoldur(QTextDocument* belge, const QString& kaynak,
                                    const Renkler& renkler) {
  belge->setMarkdown(satirSonlariKalsin(kaynak), kOzellikler);
  satirYuksekligi(belge);
  tablolariBicimle(belge->rootFrame(), renkler.cizgi);
  struct Parca {
    int konum;
    int uzunluk;
    bool resim;
    QString adres;
    QTextCharFormat bicim;
  };
  QList<Parca> duzeltilecek;
  for (QTextBlock b = belge->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat bicim = f.charFormat();
      if (bicim.isImageFormat())
        duzeltilecek.append({f.position(), f.length(), true, bicim.toImageFormat().name(), bicim});
      else if (bicim.isAnchor() && !guvenliBaglanti(bicim.anchorHref()))
        duzeltilecek.append({f.position(), f.length(), false, {}, bicim});
      else if (bicim.isAnchor() && renkler.baglanti.isValid())
        duzeltilecek.append({f.position(), f.length(), false, bicim.anchorHref(), bicim});
    }
  if (duzeltilecek.isEmpty()) return;
  // Back to front, so that earlier positions stay valid.
  QTextCursor imlec(belge);
  imlec.beginEditBlock();
  for (auto it = duzeltilecek.crbegin(); it != duzeltilecek.crend(); ++it) {
    imlec.setPosition(it->konum);
    imlec.setPosition(it->konum + it->uzunluk, QTextCursor::KeepAnchor);
    if (it->resim) {
      // An image is never loaded; a web image stays reachable through its address.
      QTextCharFormat bicim;
      const QString ad = QStringLiteral("[görsel]");
      const QString aciklama = it->bicim.stringProperty(QTextFormat::ImageAltText);
      if (!aciklama.isEmpty()) bicim.setProperty(kGorselAciklamasi, aciklama);
      if (guvenliBaglanti(it->adres)) {
        bicim.setAnchor(true);
        bicim.setAnchorHref(it->adres);
        bicim.setFontUnderline(true);
        if (renkler.baglanti.isValid()) bicim.setForeground(renkler.baglanti);
      }
      imlec.insertText(ad, bicim);
    } else if (!it->adres.isEmpty()) {
      // A safe link in the theme's link colour.
      QTextCharFormat bicim = it->bicim;
      bicim.setForeground(renkler.baglanti);
      imlec.setCharFormat(bicim);
    } else {
      // An unsafe link becomes plain text, in the text's own colour.
      QTextCharFormat bicim = it->bicim;
      bicim.setAnchor(false);
      bicim.setAnchorHref(QString());
      bicim.setFontUnderline(false);
      bicim.clearForeground();
      imlec.setCharFormat(bicim);
    }
  }
  imlec.endEditBlock();
}
