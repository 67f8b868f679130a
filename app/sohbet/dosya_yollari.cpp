#include "sohbet/dosya_yollari.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

const QString kGnomeDosyalari = QStringLiteral("x-special/gnome-copied-files");
const QString kAdresListesi = QStringLiteral("text/uri-list");

// The path of a local file URL as the file system's bytes (percent-decoding undone on bytes, so
// a name that is not UTF-8 survives); nothing for any other address.
std::optional<QByteArray> yerelYol(const QUrl& a) {
  if (!a.isValid() || a.scheme() != QLatin1String("file") || a.hasQuery() || a.hasFragment())
    return std::nullopt;
  if (!a.host().isEmpty() && a.host() != QLatin1String("localhost")) return std::nullopt;
  const QByteArray yol = QByteArray::fromPercentEncoding(a.path(QUrl::FullyEncoded).toLatin1());
  if (!yol.startsWith('/') || yol.contains('\0')) return std::nullopt;
  return yol;
}

// One line of a URI list. Some programs leave spaces or UTF-8 unescaped: every byte outside
// printable ASCII is escaped first, so that no byte is lost to decoding.
QUrl adresOku(const QByteArray& satir) {
  QByteArray e;
  for (const char c : satir) {
    const auto b = static_cast<uchar>(c);
    if (b > 0x20 && b < 0x7F)
      e += c;
    else
      e += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
  }
  return QUrl::fromEncoded(e, QUrl::TolerantMode);
}

QList<QUrl> adresListesi(const QByteArray& veri, qsizetype atla) {
  QList<QUrl> l;
  const QList<QByteArray> satirlar = veri.split('\n');
  for (qsizetype i = atla; i < satirlar.size(); ++i) {
    const QByteArray s = satirlar[i].trimmed();
    if (!s.isEmpty() && !s.startsWith('#')) l << adresOku(s);
  }
  return l;
}

// The code point of the well-formed UTF-8 sequence at `i` and its length; length 0 where none
// starts (a stray byte, an overlong form, a surrogate).
std::pair<char32_t, int> utf8(const QByteArray& b, qsizetype i) {
  const auto c = static_cast<uchar>(b[i]);
  if (c < 0x80) return {c, 1};
  int n = 0;
  char32_t k = 0, enAz = 0;
  if ((c & 0xE0) == 0xC0)
    n = 2, k = c & 0x1F, enAz = 0x80;
  else if ((c & 0xF0) == 0xE0)
    n = 3, k = c & 0x0F, enAz = 0x800;
  else if ((c & 0xF8) == 0xF0)
    n = 4, k = c & 0x07, enAz = 0x10000;
  else
    return {0, 0};
  if (i + n > b.size()) return {0, 0};
  for (int j = 1; j < n; ++j) {
    const auto d = static_cast<uchar>(b[i + j]);
    if ((d & 0xC0) != 0x80) return {0, 0};
    k = (k << 6) | (d & 0x3F);
  }
  if (k < enAz || k > 0x10FFFF || (k >= 0xD800 && k <= 0xDFFF)) return {0, 0};
  return {k, n};
}

// Characters that are invisible or change how the line reads: controls, format characters
// (the bidi overrides, isolates and marks among them) and line separators. The joiners stay:
// they shape emoji and Persian words without reordering anything.
bool gizli(char32_t k) {
  if (k == 0x200C || k == 0x200D) return false;
  switch (QChar::category(k)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

// The escapes that keep a path on its line and its quotes unambiguous.
constexpr std::pair<char32_t, const char*> kKisaKacislar[] = {
    {U'"', "\\\""}, {U'\\', "\\\\"}, {U'\n', "\\n"}, {U'\t', "\\t"}, {U'\r', "\\r"}};

QString onaltilik(uint deger, int en) {
  return QString::number(deger, 16).toUpper().rightJustified(en, u'0');
}

}  // namespace

QString DosyaYollari::yolYaz(const QByteArray& yol, const QByteArray& ev) {
  QByteArray kok = ev;
  while (kok.endsWith('/')) kok.chop(1);
  QByteArray kalan = yol;
  QString metin = QStringLiteral("\"");
  if (!kok.isEmpty() && (yol == kok || yol.startsWith(kok + '/'))) {
    metin += u'~';
    kalan = yol.mid(kok.size());
  }
  for (qsizetype i = 0; i < kalan.size();) {
    const auto [k, n] = utf8(kalan, i);
    if (n == 0) {
      metin += QStringLiteral("\\x{") + onaltilik(static_cast<uchar>(kalan[i]), 2) + u'}';
      ++i;
      continue;
    }
    i += n;
    const auto* kisa = std::find_if(std::begin(kKisaKacislar), std::end(kKisaKacislar),
                                    [k](const auto& c) { return c.first == k; });
    if (kisa != std::end(kKisaKacislar))
      metin += QLatin1String(kisa->second);
    else if (gizli(k))
      metin += QStringLiteral("\\u{") + onaltilik(k, 4) + u'}';
    else
      metin += QString::fromUcs4(&k, 1);
  }
  return metin + u'"';
}

DosyaYollari::Yollar DosyaYollari::yollar(const QList<QUrl>& adresler, const QByteArray& ev) {
  Yollar y;
  QStringList parcalar;
  for (const QUrl& a : adresler) {
    if (const auto yol = yerelYol(a))
      parcalar << yolYaz(*yol, ev);
    else
      ++y.disarida;
  }
  y.metin = parcalar.join(u' ');
  return y;
}

std::optional<QList<QUrl>> DosyaYollari::panodakiler(const QMimeData* veri) {
  if (!veri) return std::nullopt;
  // "copy" or "cut", then one URI a line.
  if (veri->hasFormat(kGnomeDosyalari)) {
    const QList<QUrl> l = adresListesi(veri->data(kGnomeDosyalari), 1);
    if (!l.isEmpty()) return l;
  }
  // A web link copied in a browser is pasted as its text.
  if (veri->hasFormat(kAdresListesi)) {
    const QList<QUrl> l = adresListesi(veri->data(kAdresListesi), 0);
    for (const QUrl& a : l)
      if (yerelYol(a)) return l;
  }
  return std::nullopt;
}

QString DosyaYollari::disaridaNotu(int sayi) {
  const QString neden = QStringLiteral(": isteğe yalnızca bu bilgisayardaki dosyalar eklenebilir.");
  return (sayi == 1 ? QStringLiteral("Bir adres eklenmedi")
                    : QStringLiteral("%1 adres eklenmedi").arg(sayi)) +
         neden;
}

QUrl DosyaYollari::evKlasoru() { return QUrl::fromLocalFile(QDir::homePath()); }

void DosyaYollari::ekle(const QList<QUrl>& adresler) {
  const Yollar y = yollar(adresler, QFile::encodeName(QDir::homePath()));
  // The box's change clears the note; the new one comes after it.
  if (!y.metin.isEmpty()) emit eklenmesiIstendi(y.metin);
  _notKur(y.disarida ? disaridaNotu(y.disarida) : QString());
}

bool DosyaYollari::panodaDosyaVar() const {
  return panodakiler(QGuiApplication::clipboard()->mimeData()).has_value();
}

void DosyaYollari::yapistir() {
  if (const auto l = panodakiler(QGuiApplication::clipboard()->mimeData())) ekle(*l);
}

QString DosyaYollari::birakmaMetni(const QList<QUrl>& adresler) const {
  qsizetype yerel = 0;
  for (const QUrl& a : adresler) yerel += yerelYol(a).has_value();
  if (yerel == 0) return QStringLiteral("Yalnızca bu bilgisayardaki dosyalar eklenebilir");
  return yerel == 1 ? QStringLiteral("Dosya yolunu isteğe eklemek için bırakın")
                    : QStringLiteral("Dosya yollarını isteğe eklemek için bırakın");
}

QString DosyaYollari::araya(const QString& yollar, const QString& kutu, int imlec) {
  const qsizetype i = std::clamp<qsizetype>(imlec, 0, kutu.size());
  QString metin = yollar;
  if (i > 0 && !kutu[i - 1].isSpace()) metin.prepend(u' ');
  if (i == kutu.size() || !kutu[i].isSpace()) metin += u' ';
  return metin;
}

void DosyaYollari::_notKur(const QString& metin) {
  if (metin == _not) return;
  _not = metin;
  emit notDegisti();
}
