#pragma once

#include <qcorotask.h>
#include <QString>
#include <functional>
#include <optional>

// The app's version information: version name and build number, as the host program set them.
struct SurumBilgisi {
  QString surum;
  QString derleme;
};

// The client version that the hello message carries; set once at start-up.
QString istemciSurumu();
void istemciSurumuKur(QString surum);
// "linux" on this build, "macos" on macOS.
QString platformAdi();
// platform + "-" + version + "+" + build number; empty when the version is unknown.
QString surumMetniYap(const QString& platform, const QString& surum, const QString& yapi);

// The version the host registered; none when it set none.
QCoro::Task<std::optional<SurumBilgisi>> surumBilgisiOku();

// Where a part reads the version from; given through its context, so that tests answer in
// their own time. surumBilgisiOku is the real one.
using SurumKaynagi = std::function<QCoro::Task<std::optional<SurumBilgisi>>()>;
// Reads from `kaynak`, the host's when empty. The source is kept until it has answered: a
// coroutine lambda's captures live in the lambda, which a caller's copy may not outlive.
QCoro::Task<std::optional<SurumBilgisi>> surumOku(SurumKaynagi kaynak);
