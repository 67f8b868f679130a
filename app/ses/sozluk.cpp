#include "ses/sozluk.h"

#include <QList>
#include <QRegularExpression>

namespace {

struct Kural {
  QRegularExpression desen;
  QString dogru;
};

const QList<Kural>& kurallar() {
  // Built once. No UseUnicodePropertiesOption: \b must count only ASCII letters, digits and
  // the underscore as word characters, so a key right after a Turkish letter still matches.
  // Case-insensitive matching in UTF mode folds non-ASCII letters too (ü/Ü) while keeping
  // I and ı apart.
  static const QList<Kural> _kurallar = [] {
    const std::pair<const char*, const char*> tablo[] = {
        {"egzel", "Excel"},
        {"eksel", "Excel"},
        {"pi di ef", "PDF"},
        {"vörd", "Word"},
        {"pauer point", "PowerPoint"},
        {"autlook", "Outlook"},
        {"vatsap", "WhatsApp"},
        {"u yap", "UYAP"},
        {"uyup", "UYAP"},
        {"masa üst", "masaüst"},
        {"masayı üst", "masaüst"},
    };
    QList<Kural> k;
    for (const auto& [anahtar, dogru] : tablo) {
      k.append({QRegularExpression(
                    QStringLiteral("\\b") + QRegularExpression::escape(QString::fromUtf8(anahtar)),
                    QRegularExpression::CaseInsensitiveOption),
                QString::fromUtf8(dogru)});
    }
    return k;
  }();
  return _kurallar;
}

bool buyukMu(const QString& harf) { return harf.toLower() != harf; }

}  // namespace

QString NirvelSozlugu::duzelt(const QString& metin) {
  QString s = metin;
  for (const Kural& kural : kurallar()) {
    const QString ilk = kural.dogru.left(1);
    const QString buyukBasli = ilk.toUpper() + kural.dogru.mid(1);
    QString sonuc;
    qsizetype onceki = 0;
    auto eslesmeler = kural.desen.globalMatch(s);
    if (!eslesmeler.hasNext()) continue;
    while (eslesmeler.hasNext()) {
      const auto e = eslesmeler.next();
      sonuc += QStringView(s).mid(onceki, e.capturedStart() - onceki);
      // A capital at the start of the match carries over to a lower-case replacement.
      const QString eslesenIlk = e.captured().left(1);
      sonuc += (buyukMu(eslesenIlk) && !buyukMu(ilk)) ? buyukBasli : kural.dogru;
      onceki = e.capturedEnd();
    }
    sonuc += QStringView(s).mid(onceki);
    s = sonuc;
  }
  return s;
}
