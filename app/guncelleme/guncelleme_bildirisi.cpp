/*
 * Reads an update notice from JSON text into a GuncellemePaketi and rejects it at the first field
 * that fails, writing the reason to the optional out-parameter. Numbers pass only as exact whole
 * values. The URL must be absolute http or https with a host and must end in a plain file name.
 * The digest must be 64 hexadecimal digits.
 */
#include "guncelleme/guncelleme_bildirisi.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>

namespace {

// A whole JSON number that a double holds exactly, or none.
std::optional<qint64> tamSayi(const QJsonValue& deger) {
  if (!deger.isDouble()) return std::nullopt;
  const double d = deger.toDouble();
  // 2^53 bounds the range in which every whole double is exact and fits a qint64: 1037.0 gives
  // 1037, while 1037.5 or the string "1037" give none.
  if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9007199254740992.0)
    return std::nullopt;
  return static_cast<qint64>(d);
}

bool onaltilikMi(const QString& metin) {
  // Either letter case passes, and an empty text passes too, so the caller checks the length
  // first.
  for (QChar c : metin)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
      return false;
  return true;
}

}  // namespace

QString GuncellemePaketi::dosyaAdi() const { return url.fileName(); }

std::optional<GuncellemePaketi> GuncellemePaketi::coz(const QString& metin, QString* neden) {
  auto red = [neden](const QString& n) -> std::optional<GuncellemePaketi> {
    if (neden) *neden = n;
    return std::nullopt;
  };
  QJsonParseError hata;
  const QJsonDocument belge = QJsonDocument::fromJson(metin.trimmed().toUtf8(), &hata);
  if (hata.error != QJsonParseError::NoError) return red(hata.errorString());
  if (!belge.isObject()) return red(QStringLiteral("JSON nesnesi değil"));
  const QJsonObject o = belge.object();

  GuncellemePaketi p;
  p.surum = o.value(QLatin1String("surum")).toString().trimmed();
  if (p.surum.isEmpty()) return red(QStringLiteral("surum yok"));

  const auto derleme = tamSayi(o.value(QLatin1String("derleme")));
  if (!derleme || *derleme < 0) return red(QStringLiteral("derleme geçersiz"));
  p.derleme = *derleme;

  // StrictMode makes a URL with characters it would otherwise correct invalid instead.
  p.url = QUrl(o.value(QLatin1String("url")).toString().trimmed(), QUrl::StrictMode);
  const QString sema = p.url.scheme();
  if (!p.url.isValid() || p.url.host().isEmpty() ||
      (sema != QLatin1String("http") && sema != QLatin1String("https")))
    return red(QStringLiteral("url geçersiz"));
  // The name becomes a file in the download folder: it may not lead out of it.
  const QString ad = p.dosyaAdi();
  if (ad.isEmpty() || ad == QLatin1String(".") || ad == QLatin1String("..") ||
      ad.contains(QLatin1Char('/')) || ad.contains(QLatin1Char('\\')))
    return red(QStringLiteral("url bir dosya adıyla bitmiyor"));

  const auto boyut = tamSayi(o.value(QLatin1String("boyut")));
  if (!boyut || *boyut <= 0) return red(QStringLiteral("boyut geçersiz"));
  p.boyut = *boyut;

  p.sha256 = o.value(QLatin1String("sha256")).toString().trimmed();
  if (p.sha256.size() != 64 || !onaltilikMi(p.sha256))
    return red(QStringLiteral("sha256 geçersiz"));
  return p;
}
