#include "eslestirme.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

EslestirmeBilgisi EslestirmeBilgisi::qrdan(const QString& metin) {
  QJsonParseError hata{};
  const QJsonDocument belge = QJsonDocument::fromJson(metin.trimmed().toUtf8(), &hata);
  if (hata.error != QJsonParseError::NoError || !belge.isObject())
    throw EslestirmeHatasi(QStringLiteral(
        "Bu bilgisayardaki asistan programının verdiği eşleştirme bilgisi Nirvel Asistan'a ait "
        "değil. Nirvel Asistan'ı yeniden kurup «Tekrar dene» düğmesine basın."));
  const QJsonObject nesne = belge.object();

  const QJsonValue isaret = nesne.value(QLatin1String("nirvelAsistan"));
  // A string "1" or any other number fails too, and the check comes before any other field is
  // read.
  if (!isaret.isDouble() || isaret.toDouble() != 1.0)
    throw EslestirmeHatasi(QStringLiteral(
        "Eşleştirme bilgisi, bu bilgisayardaki asistan programının daha yeni bir sürümünden "
        "geliyor. Nirvel Asistan'ı güncelleyip «Tekrar dene» düğmesine basın."));

  EslestirmeBilgisi b;
  b.sunucu = alan(nesne, QStringLiteral("sunucu"));
  // Checked before the other fields, so an insecure address is reported even when more fields are
  // missing.
  if (!b.sunucu.startsWith(QLatin1String("wss://")))
    throw EslestirmeHatasi(QStringLiteral(
        "Bu bilgisayardaki asistan sunucuya güvenli olmayan bir adresle bağlı; bu pencere o "
        "adrese bağlanamaz. Asistanın kurulumunda wss:// ile başlayan sunucu adresini girip "
        "«Tekrar dene» düğmesine basın."));
  b.cihazId = alan(nesne, QStringLiteral("cihazId"));
  b.anahtar = alan(nesne, QStringLiteral("anahtar"));
  b.sertifika =
      _pem(QStringLiteral("CERTIFICATE"),
           _base64(alan(nesne, QStringLiteral("sertifika")), QStringLiteral("sertifika")));
  b.ozelAnahtar =
      _pem(QStringLiteral("PRIVATE KEY"),
           _base64(alan(nesne, QStringLiteral("ozelAnahtar")), QStringLiteral("ozelAnahtar")));
  return b;
}

QString EslestirmeBilgisi::alan(const QJsonObject& nesne, const QString& ad) {
  const QJsonValue deger = nesne.value(ad);
  // A field that is not a string counts as missing, as does one of spaces only.
  const QString metin = deger.isString() ? deger.toString().trimmed() : QString();
  if (metin.isEmpty())
    throw EslestirmeHatasi(QStringLiteral("Eşleştirme bilgisi eksik (\"") + ad +
                           QStringLiteral("\" yok). «Tekrar dene» düğmesine basın."));
  return metin;
}

QByteArray EslestirmeBilgisi::_base64(const QString& metin, const QString& ad) {
  // Both alphabets are accepted, padding may be left off; a length of 4n+1 cannot be base64.
  const QByteArray girdi = metin.toLatin1();
  // A '-' or '_' can appear only in the URL-safe alphabet, so either one selects it; otherwise the
  // standard alphabet is tried.
  const bool url = girdi.contains('-') || girdi.contains('_');
  auto secenek = (url ? QByteArray::Base64UrlEncoding : QByteArray::Base64Encoding) |
                 QByteArray::AbortOnBase64DecodingErrors;
  const auto sonuc = QByteArray::fromBase64Encoding(girdi, secenek);
  // Counts characters other than '='. A count like 5 (4·1+1) leaves a lone sextet, which cannot
  // end a base64 text.
  const qsizetype anlamli = girdi.size() - girdi.count('=');
  // Fewer than 32 decoded bytes are rejected along with undecodable text.
  if (!sonuc || anlamli % 4 == 1 || sonuc.decoded.size() < 32)
    throw EslestirmeHatasi(QStringLiteral("Eşleştirme bilgisi bozuk (\"") + ad +
                           QStringLiteral("\" okunamadı). «Tekrar dene» düğmesine basın."));
  return sonuc.decoded;
}

QString EslestirmeBilgisi::_pem(const QString& etiket, const QByteArray& bayt) {
  const QString govde = QString::fromLatin1(bayt.toBase64());
  QString pem = QStringLiteral("-----BEGIN ") + etiket + QStringLiteral("-----\n");
  // Standard PEM body lines of 64 characters: a 100-character body gives lines of 64 and 36.
  for (qsizetype i = 0; i < govde.size(); i += 64) pem += govde.mid(i, 64) + QLatin1Char('\n');
  pem += QStringLiteral("-----END ") + etiket + QStringLiteral("-----\n");
  return pem;
}
