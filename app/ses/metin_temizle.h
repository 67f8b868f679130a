#pragma once

#include <QByteArrayView>
#include <QString>

// Loudest 0.1-second window of 16 kHz mono s16le PCM, as RMS of full scale (0 to about 1).
double enYuksekPencereGucu(QByteArrayView pcm);

// True when the loudest window reaches the speech threshold, so silence never reaches the model.
bool konusmaVarMi(QByteArrayView pcm);

// Removes the non-speech markers speech models write ([BLANK_AUDIO], (müzik), *alkış*) and
// collapses white space; a text left without any letter or digit becomes empty.
QString whisperMetniniTemizle(const QString& metin);
