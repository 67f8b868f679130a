/*
 * Turns termination signals into an event on the Qt loop by the self-pipe pattern. The constructor
 * opens a non-blocking, close-on-exec pipe, watches its read end with a QSocketNotifier, and
 * installs `sinyalGeldi` for the three signals; the handler writes the signal's number as one
 * byte. `_oku` then runs on the loop, drains the pipe, logs, and either emits `alindi` or quits.
 * The pipe is a file-scope global because a handler receives nothing but the signal number.
 */
#include "sinyaller.h"

#include <QLoggingCategory>

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QMetaMethod>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <cstring>
#include <csignal>

// The folder's one category, defined in platform_servisleri.cpp.
Q_DECLARE_LOGGING_CATEGORY(lcHost)

namespace {

// The pipe's ends; the handler may touch nothing else.
int gBoru[2] = {-1, -1};
// Each of these numbers fits in the one byte the handler writes.
constexpr std::array kSinyaller{SIGTERM, SIGINT, SIGHUP};

// Only write(2) is used because it is async-signal-safe. errno is restored because the interrupted
// code may be about to read it. On a full pipe the non-blocking write fails rather than blocking;
// a byte already pending is enough to trigger shutdown.
extern "C" void sinyalGeldi(int sinyal) {
  const int eskiHata = errno;
  const unsigned char bayt = static_cast<unsigned char>(sinyal);
  [[maybe_unused]] const ssize_t n = ::write(gBoru[1], &bayt, 1);
  errno = eskiHata;
}

const char* sinyalAdi(int sinyal) {
  switch (sinyal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
  }
  return "sinyal";
}

}  // namespace

SonlanmaSinyalleri::SonlanmaSinyalleri(QObject* ebeveyn) : QObject(ebeveyn) {
  // On failure no handler is installed, so the signals keep their default action and end the
  // program directly.
  if (::pipe2(gBoru, O_CLOEXEC | O_NONBLOCK) != 0) {
    qCWarning(lcHost).noquote() << QStringLiteral(
                                         "Kapanma sinyalleri dinlenemiyor: boru açılamadı: ") +
                                         QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  _bildirici = new QSocketNotifier(gBoru[0], QSocketNotifier::Read, this);
  connect(_bildirici, &QSocketNotifier::activated, this, &SonlanmaSinyalleri::_oku);
  struct sigaction eylem {};
  eylem.sa_handler = sinyalGeldi;
  sigemptyset(&eylem.sa_mask);
  // Once taken, the signal's default comes back: a second one ends a stuck close.
  eylem.sa_flags = SA_RESTART | SA_RESETHAND;
  // SA_RESTART lets system calls interrupted in the loop resume instead of failing with EINTR.
  for (const int s : kSinyaller) ::sigaction(s, &eylem, nullptr);
}

SonlanmaSinyalleri::~SonlanmaSinyalleri() {
  // The pipe never opened, so no handlers were installed either.
  if (gBoru[0] < 0) return;
  struct sigaction varsayilan {};
  varsayilan.sa_handler = SIG_DFL;
  // Defaults come back before the pipe closes, so no handler can write to a closed descriptor.
  for (const int s : kSinyaller) ::sigaction(s, &varsayilan, nullptr);
  delete _bildirici;
  ::close(gBoru[0]);
  ::close(gBoru[1]);
  gBoru[0] = gBoru[1] = -1;
}

void SonlanmaSinyalleri::_oku() {
  unsigned char bayt = 0;
  bool geldi = false;
  while (::read(gBoru[0], &bayt, 1) == 1) geldi = true;
  // The notifier fired but the pipe held nothing.
  if (!geldi) return;
  qCInfo(lcHost).noquote() << QStringLiteral("%1 alındı: uygulama kapatılıyor")
                                    .arg(QLatin1String(sinyalAdi(bayt)));
  // The desktop shell closes what it holds and quits; without one, the loop ends here.
  if (isSignalConnected(QMetaMethod::fromSignal(&SonlanmaSinyalleri::alindi)))
    emit alindi(bayt);
  else
    QCoreApplication::quit();
}
