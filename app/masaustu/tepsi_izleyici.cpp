/*
 * Tracks whether a tray is available by combining the StatusNotifierWatcher on the session bus
 * with the host's own finding at start. The constructor follows the watcher's appearance and
 * departure and its host signals. An appearance starts an asynchronous property read in _oku.
 * Every change passes through _yaz, which logs and emits degisti only when var() actually flips.
 */
#include "masaustu/tepsi_izleyici.h"

#include "cekirdek/gunluk.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {
const QString kServis = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kYol = QStringLiteral("/StatusNotifierWatcher");
const QString kArayuz = QStringLiteral("org.kde.StatusNotifierWatcher");
}  // namespace

TepsiIzleyici::TepsiIzleyici(QDBusConnection veriYolu, QObject* ebeveyn)
    : QObject(ebeveyn), _veriYolu(std::move(veriYolu)) {
  // Without a bus nothing is followed, and var() stays whatever baslangictaKur sets.
  if (!_veriYolu.isConnected()) return;
  _bekci.setConnection(_veriYolu);
  _bekci.addWatchedService(kServis);
  connect(&_bekci, &QDBusServiceWatcher::serviceRegistered, this, [this] { _oku(); });
  // A departing watcher is recorded as present with no host, so var() turns false instead of
  // falling back to the start-time finding.
  connect(&_bekci, &QDBusServiceWatcher::serviceUnregistered, this,
          [this] { _yaz(true, false); });
  _veriYolu.connect(kServis, kYol, kArayuz, QStringLiteral("StatusNotifierHostRegistered"), this,
                    SLOT(_hostGeldi()));
  _veriYolu.connect(kServis, kYol, kArayuz, QStringLiteral("StatusNotifierHostUnregistered"),
                    this, SLOT(_hostGitti()));
  // A watcher that is already on the bus is read at once; a failed query yields false and leaves
  // the start-time value in force.
  if (_veriYolu.interface() && _veriYolu.interface()->isServiceRegistered(kServis).value()) {
    _izleyiciVar = true;
    _oku();
  }
}

TepsiIzleyici& TepsiIzleyici::ornek() {
  static TepsiIzleyici izleyici;
  return izleyici;
}

void TepsiIzleyici::baslangictaKur(bool var) {
  const bool onceki = this->var();
  _baslangicta = var;
  if (onceki != this->var()) emit degisti();
}

void TepsiIzleyici::_hostGeldi() { _yaz(true, true); }

void TepsiIzleyici::_hostGitti() { _yaz(true, false); }

void TepsiIzleyici::_oku() {
  auto m = QDBusMessage::createMethodCall(kServis, kYol,
                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                          QStringLiteral("Get"));
  m << kArayuz << QStringLiteral("IsStatusNotifierHostRegistered");
  auto* w = new QDBusPendingCallWatcher(_veriYolu.asyncCall(m, 5000), this);
  connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusMessage y = w->reply();
    const QVariant v = y.arguments().value(0).value<QDBusVariant>().variant();
    // A failed call, or a value that is not a boolean, counts as no host.
    if (y.type() != QDBusMessage::ReplyMessage || v.userType() != QMetaType::Bool) {
      qCInfo(lcMasaustu).noquote() << "Sistem tepsisi sorulamadı: " + y.errorMessage();
      _yaz(true, false);
      return;
    }
    _yaz(true, v.toBool());
  });
}

void TepsiIzleyici::_yaz(bool izleyici, std::optional<bool> host) {
  const bool onceki = var();
  _izleyiciVar = izleyici;
  _hostVar = host;
  if (onceki == var()) return;
  qCInfo(lcMasaustu).noquote() << (var() ? QStringLiteral("Sistem tepsisi var")
                                         : QStringLiteral("Sistem tepsisi yok"));
  emit degisti();
}
