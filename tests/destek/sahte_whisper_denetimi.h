#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

// Controls of the scripted speech library (tests/ses/sahte_whisper.cpp), all in one folder: the
// answer it gives, how long it takes, and the log of the requests it received.
class SahteWhisperDenetimi {
 public:
  explicit SahteWhisperDenetimi(QString dizin) : _dizin(std::move(dizin)) {
    qputenv("NIRVEL_SAHTE_WHISPER", QFile::encodeName(_dizin));
  }

  void cevap(const QByteArray& metin) const { _yaz(QStringLiteral("cevap"), metin); }
  void gecikme(int ms) const { _yaz(QStringLiteral("gecikme"), QByteArray::number(ms)); }
  void sifirla() const {
    for (const char* ad : {"cevap", "gecikme", "gunluk"})
      QFile::remove(QDir(_dizin).filePath(QLatin1String(ad)));
  }
  // "giris <request> <size of the audio file>" and "cikis" lines, in order.
  QStringList gunluk() const {
    QFile f(QDir(_dizin).filePath(QStringLiteral("gunluk")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

 private:
  void _yaz(const QString& ad, const QByteArray& icerik) const {
    QFile f(QDir(_dizin).filePath(ad));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(icerik);
  }

  QString _dizin;
};
