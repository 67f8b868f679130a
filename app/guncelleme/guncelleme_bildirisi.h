#pragma once

#include "cekirdek/hata.h"

#include <QString>
#include <QUrl>
#include <optional>

// One package of the app offered by an update notice.
//
// A notice is one JSON object:
//   {"surum": "2.1.0", "derleme": 1037, "url": "https://…/nirvel-asistan.apk",
//    "boyut": 48213344, "sha256": "<64 hexadecimal digits>"}
// `derleme` and `boyut` are whole JSON numbers; the digest is kept as written, so one written in
// upper case never verifies. A notice offers a newer package when `derleme` modulo 1000 is greater
// than the installed build number modulo 1000.
struct GuncellemePaketi {
  QString surum;
  qint64 derleme = 0;
  QUrl url;
  qint64 boyut = 0;
  QString sha256;

  // The last path segment of `url`: the downloaded file's name.
  QString dosyaAdi() const;

  bool operator==(const GuncellemePaketi&) const = default;

  // Reads a notice; none (with the reason in `neden`) when it is not one.
  static std::optional<GuncellemePaketi> coz(const QString& metin, QString* neden = nullptr);
};

// The downloaded file does not match its notice; mesaj is shown as it stands.
class GuncellemeBildirisiHatasi : public NirvelHatasi {
 public:
  using NirvelHatasi::NirvelHatasi;
};
