#pragma once

#include <QString>

// A dictated text waiting for the server's spelling correction: what stood in the input box
// before it, and the dictated pieces that will be replaced by the corrected words.
class BekleyenDuzeltme {
 public:
  BekleyenDuzeltme(QString onceki, QString sesMetni, int parcaSayisi = 1)
      : onceki(std::move(onceki)), sesMetni(std::move(sesMetni)), parcaSayisi(parcaSayisi) {}

  // The box before the first piece, trailing white space removed.
  QString onceki;
  // The pieces joined with single spaces: what is sent for correction.
  QString sesMetni;
  int parcaSayisi = 1;

  // a and b with one space between them; an empty side adds nothing.
  static QString _birlestir(const QString& a, const QString& b);
  // Adds one more dictated piece; a blank piece changes nothing.
  void ekle(const QString& parca);
  // What the box shows while the correction is pending.
  QString kutuMetni() const;
  // The box once the corrected words are in.
  QString duzeltilmisKutu(const QString& duzeltilmis) const;
  // Only the letters and digits of a text, case kept: spaces and punctuation do not count as
  // an edit.
  static QString imza(const QString& metin);
  // The user changed letters or digits of the box by hand.
  bool elleDegisti(const QString& kutu) const;
};
