#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A complete WAV file (44-byte header, then the samples unchanged) for 16 kHz mono s16le PCM:
// the only audio the speech library reads.
QByteArray wavYap(QByteArrayView pcm);
