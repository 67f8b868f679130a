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

// None when the host set no version.
QCoro::Task<std::optional<SurumBilgisi>> surumBilgisiOku();

// Tests answer in their own time; an empty source restores the host's.
using SurumKaynagi = std::function<QCoro::Task<std::optional<SurumBilgisi>>()>;
void surumKaynagiKur(SurumKaynagi kaynak);
