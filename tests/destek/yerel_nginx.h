#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real static file server (Debian's nginx, honouring "Range") on a free loopback port, with
// its configuration, pid, logs and temp folders in its own temporary folder. Ends with the object.
class YerelNginx {
 public:
  YerelNginx() = default;
  ~YerelNginx();
  YerelNginx(const YerelNginx&) = delete;
  YerelNginx& operator=(const YerelNginx&) = delete;

  // Serves `kok`; `ekAyar` goes inside the server block (extra locations). False with the
  // reason in hata() when nginx is missing or did not start. `port` 0: a free one; a port
  // given again restarts the server where clients found it before.
  bool baslat(const QString& kok, const QString& ekAyar = {}, quint16 port = 0);
  // Speaks https from the next baslat() on, with this certificate and key (PEM files).
  void tlsKullan(const QString& sertifika, const QString& anahtar) {
    _sertifika = sertifika;
    _anahtar = anahtar;
  }
  // Ends the server at once, cutting the transfers it is in.
  void durdur();
  quint16 port() const { return _port; }
  QString hata() const { return _hata; }
  // Access log lines so far: status, the request's Range header (or "-") and the URI.
  QStringList istekler() const;

 private:
  QTemporaryDir _klasor;
  QProcess _surec;
  quint16 _port = 0;
  QString _hata;
  QString _sertifika, _anahtar;
};
