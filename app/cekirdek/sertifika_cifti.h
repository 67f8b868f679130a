#pragma once

#include <QString>

// The client identity the server checks: a PEM private key and its PEM certificate.
struct SertifikaCifti {
  QString ozelAnahtar;
  QString sertifika;
};
