/*
 * Turns both colours into relative luminance and takes the lighter-to-darker ratio, each offset by
 * 0.05.
 */
#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

// WCAG 2 contrast ratio of two opaque colours, from 1 to 21.
inline double karsitlik(const QColor& a, const QColor& b) {
  auto parlaklik = [](const QColor& c) {
    auto kanal = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * kanal(c.redF()) + 0.7152 * kanal(c.greenF()) + 0.0722 * kanal(c.blueF());
  };
  const double l1 = parlaklik(a), l2 = parlaklik(b);
  // White against black gives (1 + 0.05) / (0 + 0.05) = 21; equal colours give 1.
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}
