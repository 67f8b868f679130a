#pragma once

#include <gelistirme_ortak.h>

#include <QProcess>
#include <QStringList>
#include <QTest>

// The development folder in `klasor` (the CA and the server certificate made there on first use),
// its CA trusted by this process and by the children it starts.
inline void gelistirmeKlasoruKur(const QString& klasor) {
  qputenv("NIRVEL_GELISTIRME_KLASORU", klasor.toLocal8Bit());
  gelistirmeCasiniHazirla();
  qputenv("SSL_CERT_FILE", (klasor + QStringLiteral("/guven.pem")).toLocal8Bit());
}

// The development server as a child process on loopback: started with its arguments, read line
// by line, driven by control lines on its standard input.
class GelistirmeSureci {
 public:
  ~GelistirmeSureci() {
    _surec.closeWriteChannel();
    _surec.terminate();
    _surec.waitForFinished(2000);
  }

  // Starts the server on a free port; false when it did not report "HAZIR PORT".
  bool baslat(QStringList argumanlar = {}) {
    _surec.start(NIRVEL_IKILI_DIZINI "/tools/gelistirme_sunucusu/nirvel-gelistirme-sunucusu",
                 QStringList{"--port", "0"} + argumanlar);
    if (!_surec.waitForStarted() || !satirBekle("HAZIR ")) return false;
    port = _cikti.filter("HAZIR ").first().mid(6).toUShort();
    return port != 0;
  }
  QString adres() const { return QStringLiteral("wss://localhost:%1/ws").arg(port); }

  // Waits until an output line starting with `bas` has arrived since the last clear.
  bool satirBekle(const QString& bas) {
    return QTest::qWaitFor(
        [&] {
          while (_surec.canReadLine()) _cikti << QString::fromUtf8(_surec.readLine()).trimmed();
          for (const QString& s : _cikti)
            if (s.startsWith(bas)) return true;
          return false;
        },
        5000);
  }
  // Waits for an output line since the last clear that contains `parca`; "" when none came.
  QString icerenSatir(const QString& parca, int ms = 5000) {
    QString bulunan;
    (void)QTest::qWaitFor(
        [&] {
          while (_surec.canReadLine()) _cikti << QString::fromUtf8(_surec.readLine()).trimmed();
          for (const QString& s : _cikti)
            if (s.contains(parca)) bulunan = s;
          return !bulunan.isEmpty();
        },
        ms);
    return bulunan;
  }
  // Forgets the output read so far.
  void temizle() {
    while (_surec.canReadLine()) _surec.readLine();
    _cikti.clear();
  }
  // One control line; true once the server has applied it.
  bool komut(const QByteArray& satir) {
    _cikti.clear();
    _surec.write(satir + "\n");
    return satirBekle("TAMAM");
  }

  quint16 port = 0;

 private:
  QProcess _surec;
  QStringList _cikti;
};
