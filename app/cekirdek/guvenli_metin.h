#pragma once

#include <QString>

// A text from a peer as it may be shown. Bidirectional controls (U+202A–U+202E, U+2066–U+2069,
// U+200E, U+200F, U+061C) and other control characters become visible as "⟨U+XXXX⟩", so that
// "fatura\u202Efdp.exe" cannot pose as "faturaexe.pdf"; newline and tab stay when `cokSatirli`.
// A text holding right-to-left letters is isolated (U+2068 … U+2069) so that it cannot reorder
// what stands around it.
QString gorunurMetin(const QString& metin, bool cokSatirli = false);

// One of the bidirectional controls above.
bool yonDenetimi(char32_t c);

// A piece of a chat bubble (Markdown source, plain text, code): the same controls made visible,
// but line breaks (\n, \r) and tabs stay and nothing is isolated, so Markdown keeps its
// structure and each paragraph takes its own direction (Arabic and Hebrew read as written).
QString balonMetni(const QString& metin);
