#pragma once

#include <QString>
#include <vector>

// One piece of a message as the view lays it out: a range of the message's text.
struct Bolum {
  enum Tur : unsigned char { Duz, Markdown, Kod };
  qsizetype bas = 0;
  qsizetype uzunluk = 0;
  Tur tur = Duz;
  // Kod: where the code block's content begins; every piece of one block shares it.
  qsizetype blokBas = -1;
  // Kod: the opening fence's info word ("cpp", "json", …).
  QString dil;

  bool operator==(const Bolum&) const = default;
};

// Cuts a message into pieces of bounded length, so that no single text item ever lays out a
// huge text and a growing answer changes only its last piece. Markdown is cut between blocks
// (at a blank line), and fenced code blocks become pieces of their own; a block that grows past
// the hard limit without a blank line is cut at a line start, and a line longer than that
// within the line (at a space when there is one near).
//
// The pieces only ever depend on the text before their end, so a text that only grows is
// scanned once: guncelle() continues from the last settled piece.
class Bolumleyici {
 public:
  // A piece is cut at the first blank line (Markdown) or line start (plain) after this length…
  static constexpr qsizetype kAdim = 2000;
  // …and at any line start, or inside a line, once it reaches this one.
  static constexpr qsizetype kSert = 4000;

  explicit Bolumleyici(bool markdown) : _markdown(markdown) {}

  // Brings the pieces up to date with `metin`, which has only grown since the last call.
  // `bitti`: nothing more follows (an unterminated last line counts as complete).
  void guncelle(const QString& metin, bool bitti);
  // Starts again from the beginning (the text was replaced).
  void sifirla();

  const std::vector<Bolum>& bolumler() const { return _bolumler; }
  // The first pieces that no later text can change.
  size_t yerlesikSayisi() const { return _yerlesik; }

 private:
  struct Durum {
    qsizetype konum = 0;      // the start of the open piece
    qsizetype satirBasi = 0;  // the start of the line it is on
    bool kodda = false;
    QChar cit;
    qsizetype citBoyu = 0;
    qsizetype blokBas = -1;
    QString dil;
  };
  void _tara(const QString& metin, bool bitti);

  bool _markdown;
  std::vector<Bolum> _bolumler;
  size_t _yerlesik = 0;  // pieces before this index never change again
  Durum _durum;          // state at the start of the first unsettled piece
};
