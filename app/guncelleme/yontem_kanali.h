#pragma once

#include "cekirdek/hata.h"

#include <qcorotask.h>
#include <QString>
#include <QVariant>
#include <exception>

// The host's own error report for a channel call that failed; mesaj is its message text.
class PlatformHatasi : public NirvelHatasi {
 public:
  PlatformHatasi(QString kod_, QString mesaj_)
      : NirvelHatasi(std::move(mesaj_)), kod(std::move(kod_)) {}
  QString kod;
};

// The host registered no handler for the channel (the desktop host registers none).
class KanalIsleyicisiYok : public std::exception {
 public:
  const char* what() const noexcept override { return "kanalın işleyicisi yok"; }
};

// Named method calls to the host's native side. The desktop has no handler: every call fails
// with KanalIsleyicisiYok.
class YontemKanali {
 public:
  explicit YontemKanali(QString ad) : _ad(std::move(ad)) {}
  virtual ~YontemKanali() = default;
  QString ad() const { return _ad; }
  // The handler's answer; PlatformHatasi when the host reports a failure.
  virtual QCoro::Task<QVariant> cagir(QString yontem, QVariantMap arguman);

 private:
  QString _ad;
};
