#include "sohbet/bul_vurgusu.h"

#include "sohbet/arama_sorgusu.h"

#include <QScopedValueRollback>
#include <QSyntaxHighlighter>
#include <QTextDocument>

class BulVurgusu::Boyayici : public QSyntaxHighlighter {
 public:
  explicit Boyayici(BulVurgusu& sahip) : QSyntaxHighlighter(static_cast<QObject*>(nullptr)), _s(sahip) {}

 protected:
  // A block's state is the count of matches up to its end, so the current one is counted
  // through the blocks before it (a change there carries on to the following blocks).
  void highlightBlock(const QString& metin) override {
    int n = std::max(0, previousBlockState());
    const QString& aranan = _s._katli;
    if (!aranan.isEmpty()) {
      QTextCharFormat bicim;
      bicim.setBackground(_s._zemin);
      bicim.setForeground(_s._yazi);
      QTextCharFormat guncelBicim = bicim;
      guncelBicim.setBackground(_s._guncelZemin);
      const QString katli = AramaSorgusu::katla(metin);
      for (qsizetype i = katli.indexOf(aranan); i >= 0; i = katli.indexOf(aranan, i + aranan.size())) {
        const bool guncel = n == _s._guncel;
        setFormat(int(i), int(aranan.size()), guncel ? guncelBicim : bicim);
        if (guncel) _s._konumKur(currentBlock().position() + int(i));
        ++n;
      }
    }
    setCurrentBlockState(n);
  }

 private:
  BulVurgusu& _s;
};

BulVurgusu::BulVurgusu(QObject* ebeveyn) : QObject(ebeveyn) {}

BulVurgusu::~BulVurgusu() {
  // Taking the marks away changes the document: nothing here may hear of it any more.
  disconnect(_abonelik);
  _boyayici.reset();
}

QTextDocument* BulVurgusu::_dokuman() const { return _belge ? _belge->textDocument() : nullptr; }

void BulVurgusu::belgeKur(QQuickTextDocument* belge) {
  if (_belge == belge) return;
  if (_boyayici) _boyayici->setDocument(nullptr);
  disconnect(_abonelik);
  _belge = belge;
  // A piece without marks is looked at again when its text changes (a growing answer).
  if (QTextDocument* d = _dokuman())
    _abonelik = connect(d, &QTextDocument::contentsChanged, this, [this] {
      if (!_boyuyor && !(_boyayici && _boyayici->document()) && !_katli.isEmpty()) _yenile();
    });
  emit ayarDegisti();
  _yenile();
}

void BulVurgusu::arananKur(const QString& aranan) {
  if (_aranan != aranan) _katli = AramaSorgusu::katla(aranan);
  _kur(_aranan, aranan);
}

void BulVurgusu::guncelKur(int guncel) { _kur(_guncel, guncel); }
void BulVurgusu::zeminKur(const QColor& renk) { _kur(_zemin, renk); }
void BulVurgusu::guncelZeminKur(const QColor& renk) { _kur(_guncelZemin, renk); }
void BulVurgusu::yaziKur(const QColor& renk) { _kur(_yazi, renk); }

void BulVurgusu::_konumKur(int konum) {
  if (_guncelKonum == konum) return;
  _guncelKonum = konum;
  emit guncelKonumDegisti();
}

void BulVurgusu::_yenile() {
  // Marking lays the piece out again, which tells the document's listeners it changed.
  const QScopedValueRollback<bool> koru(_boyuyor, true);
  QTextDocument* d = _dokuman();
  const bool var = d && !_katli.isEmpty() && AramaSorgusu::katla(d->toPlainText()).contains(_katli);
  if (_guncel < 0 || !var) _konumKur(-1);
  if (!var) {
    // Clears the marks the piece had.
    if (_boyayici && _boyayici->document()) _boyayici->setDocument(nullptr);
    return;
  }
  // Made for the first match: most pieces never hold one.
  if (!_boyayici) _boyayici = std::make_unique<Boyayici>(*this);
  if (_boyayici->document() != d) _boyayici->setDocument(d);
  _boyayici->rehighlight();
}
