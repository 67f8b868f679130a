/*
 * Reads and formats the app's version information. The version comes from the application object
 * and the build number from its "yapiNumarasi" property; surumOku lets a caller supply a different
 * source. surumMetniYap combines platform, version and build number into one text.
 */
#include "cekirdek/surum_bilgisi.h"

#include <QCoreApplication>
#include <QVariant>

QCoro::Task<std::optional<SurumBilgisi>> surumBilgisiOku() {
  SurumBilgisi b{QCoreApplication::applicationVersion(),
                 qApp ? qApp->property("yapiNumarasi").toString() : QString()};
  if (b.surum.isEmpty() && b.derleme.isEmpty()) co_return std::nullopt;
  co_return b;
}

QCoro::Task<std::optional<SurumBilgisi>> surumOku(SurumKaynagi kaynak) {
  // `kaynak` is a parameter of this coroutine and lives in its frame until the read it started has
  // answered.
  auto okuma = kaynak ? kaynak() : surumBilgisiOku();
  co_return co_await std::move(okuma);
}

namespace {

QString& istemciSurumuDegeri() {
  static QString s = QStringLiteral("linux-bilinmiyor");
  return s;
}

}  // namespace

QString istemciSurumu() { return istemciSurumuDegeri(); }

void istemciSurumuKur(QString surum) { istemciSurumuDegeri() = std::move(surum); }

QString platformAdi() {
#ifdef Q_OS_MACOS
  return QStringLiteral("macos");
#else
  return QStringLiteral("linux");
#endif
}

QString surumMetniYap(const QString& platform, const QString& surum, const QString& yapi) {
  if (surum.isEmpty() || yapi.isEmpty()) return {};
  // "linux", "1.2", "45" give "linux-1.2+45".
  return platform + QLatin1Char('-') + surum + QLatin1Char('+') + yapi;
}
