#pragma once

#include <QString>

// Rewrites office and product names that the speech model mishears in Turkish speech.
// The rules are compiled once per process; the class keeps no other state.
class NirvelSozlugu {
 public:
  static QString duzelt(const QString& metin);
};
