/*
 * Generates the TLS test certificates once per process under a temporary folder and reads them
 * back by name. The constructor makes both CAs before the leaves they sign, and oku and cift only
 * read files there.
 */
#include "test_sertifikalari.h"

#include <gelistirme_ortak.h>

#include <QDir>
#include <QFile>

// Built on the first call only, so the openssl work runs once however many tests ask.
TestSertifikalari& TestSertifikalari::hepsi() {
  static TestSertifikalari t;
  return t;
}

TestSertifikalari::TestSertifikalari() {
  const QString ca = yol("ca"), yabanci = yol("yabanci");
  QDir().mkpath(ca);
  QDir().mkpath(yabanci);
  caOlustur(ca, "Nirvel Test CA");
  caOlustur(yabanci, "Yabanci CA");
  const QStringList yerel{"DNS:localhost", "IP:127.0.0.1"};
  sertifikaUret(ca, yol("sunucu"), "localhost", yerel, true);
  sertifikaUret(ca, yol("istemci"), "test-istemci", {}, false);
  sertifikaUret(ca, yol("yanlis_ad"), "baska.example", {"DNS:baska.example"}, true);
  sertifikaUret(yabanci, yol("yabanci_istemci"), "yabanci-istemci", {}, false);
  sertifikaUret(yabanci, yol("yabanci_sunucu"), "localhost", yerel, true);
}

QByteArray TestSertifikalari::oku(const QString& ad) const {
  QFile f(yol(ad));
  // A missing file ends the test process rather than returning empty bytes.
  if (!f.open(QIODevice::ReadOnly)) qFatal("test sertifikası okunamadı: %s", qPrintable(ad));
  return f.readAll();
}

SertifikaCifti TestSertifikalari::cift(const QString& ad) const {
  return {QString::fromUtf8(oku(ad + ".key")), QString::fromUtf8(oku(ad + ".crt"))};
}
