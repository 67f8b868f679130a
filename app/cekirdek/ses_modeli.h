#pragma once

#include <QString>
#include <optional>

// The choice of speech model; its name text is also what the settings store keeps.
enum class SesModeli { tiny, base, small };

inline QString sesModeliAdi(SesModeli m) {
  switch (m) {
    case SesModeli::tiny:
      return QStringLiteral("tiny");
    case SesModeli::base:
      return QStringLiteral("base");
    case SesModeli::small:
      return QStringLiteral("small");
  }
  return {};
}

inline std::optional<SesModeli> sesModeliAdindan(const QString& ad) {
  if (ad == QLatin1String("tiny")) return SesModeli::tiny;
  if (ad == QLatin1String("base")) return SesModeli::base;
  if (ad == QLatin1String("small")) return SesModeli::small;
  return std::nullopt;
}
