#pragma once

#include "cekirdek/ses_modeli.h"

#include <QString>
#include <optional>

// The header of a whisper model file (whisper.cpp's ggml format), read to tell a real model of
// the chosen size from any other file of about the right size: the magic 0x67676d6c, the
// hyper-parameters of tiny, base or small, the mel filters, the vocabulary, and a tensor table
// whose every tensor lies inside the file and which ends where the file ends.
//
// Nothing when the file is that model; otherwise why not, for the log (English-free, short).
std::optional<QString> whisperModeliSorunu(const QString& yol, SesModeli model);
