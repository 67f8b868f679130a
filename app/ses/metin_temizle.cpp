#include "ses/metin_temizle.h"

#include <QRegularExpression>
#include <QtEndian>
#include <cmath>

namespace {
constexpr qsizetype pencereOrnekSayisi = 1600;  // 0.1 s at 16 kHz
constexpr double konusmaEsigi = 0.005;
}  // namespace

double enYuksekPencereGucu(QByteArrayView pcm) {
  const qsizetype n = pcm.size() / 2;
  const auto* bayt = reinterpret_cast<const uchar*>(pcm.data());
  double enYuksek = 0;
  for (qsizetype bas = 0; bas < n; bas += pencereOrnekSayisi) {
    const qsizetype son = std::min(n, bas + pencereOrnekSayisi);
    // Integer sum of squares: exact, and at most 1600 × 2^30 fits easily.
    qint64 kareler = 0;
    for (qsizetype i = bas; i < son; ++i) {
      const qint64 o = qFromLittleEndian<qint16>(bayt + 2 * i);
      kareler += o * o;
    }
    const double guc = std::sqrt(double(kareler) / double(son - bas)) / 32768.0;
    enYuksek = std::max(enYuksek, guc);
  }
  return enYuksek;
}

bool konusmaVarMi(QByteArrayView pcm) { return enYuksekPencereGucu(pcm) >= konusmaEsigi; }

QString whisperMetniniTemizle(const QString& metin) {
  // QRegularExpression always matches in UTF mode, so \p{..} classes and case folding of
  // non-ASCII letters work without UseUnicodePropertiesOption; that option is set only where
  // \s must also take Unicode spaces (no-break space and the like), as trimmed() does.
  using O = QRegularExpression;
  static const QRegularExpression koseli(QStringLiteral(R"(\[[^\]]*\])"));
  static const QRegularExpression yildizli(QStringLiteral(R"(\*[^*]{1,40}\*)"));
  static const QRegularExpression parantezli(
      QStringLiteral(R"(\((?:\s*(?:sessizlik|müzik|muzik|alkış|alkışlar|gülüşme|gülüşmeler|)"
                     R"(kahkaha|gürültü|anlaşılmıyor|anlaşılmayan|blank_audio|music|silence|)"
                     R"(applause|laughter|noise)[^)]*)\))"),
      O::CaseInsensitiveOption | O::UseUnicodePropertiesOption);
  static const QRegularExpression bosluklar(QStringLiteral(R"(\s+)"),
                                            O::UseUnicodePropertiesOption);
  static const QRegularExpression harfVeyaRakam(QStringLiteral(R"([\p{L}\p{N}])"));

  QString s = metin;
  const QString bosluk(QLatin1Char(' '));
  s.replace(koseli, bosluk);
  s.replace(yildizli, bosluk);
  s.replace(parantezli, bosluk);
  s.replace(bosluklar, bosluk);
  s = s.trimmed();
  if (!harfVeyaRakam.match(s).hasMatch()) return {};
  return s;
}
