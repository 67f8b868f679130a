#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The host's own log category, "nirvel.host".
Q_DECLARE_LOGGING_CATEGORY(lcHost)

// The native half of one platform service the app relies on. `kaydet` hands it to the app or
// checks that the platform can serve it, and throws std::exception when it cannot.
class PlatformServisi {
 public:
  virtual ~PlatformServisi() = default;
  virtual QString ad() const = 0;
  virtual void kaydet() = 0;
};

// The secure key store; the Secret Service must be running or be startable on the session bus.
class GizliDepoServisi : public PlatformServisi {
 public:
  explicit GizliDepoServisi(QString dbusAdi = QStringLiteral("org.freedesktop.secrets"));
  QString ad() const override { return QStringLiteral("güvenli anahtar deposu"); }
  void kaydet() override;

 private:
  QString _dbusAdi;
};

// The program's version name and build number, read by the app from the application object.
class SurumBilgisiServisi : public PlatformServisi {
 public:
  SurumBilgisiServisi(QString surum, QString yapiNumarasi);
  QString ad() const override { return QStringLiteral("sürüm bilgisi"); }
  void kaydet() override;

 private:
  QString _surum;
  QString _yapiNumarasi;
};

// The microphone recorder needs at least one audio input.
class MikrofonServisi : public PlatformServisi {
 public:
  QString ad() const override { return QStringLiteral("mikrofon"); }
  void kaydet() override;
};

// The preferences store: its file must be readable, and its folder must take the first write.
class TercihDeposuServisi : public PlatformServisi {
 public:
  QString ad() const override { return QStringLiteral("tercih deposu"); }
  void kaydet() override;
};

// The app's data folder (models, history, downloads) must exist and be writable.
class UygulamaKlasoruServisi : public PlatformServisi {
 public:
  QString ad() const override { return QStringLiteral("uygulama klasörü"); }
  void kaydet() override;
};

// Mesa maps its shader cache's index into memory; on a full disk the first touch of it kills
// the program with SIGBUS. With little room in the cache folder the cache is turned off (one log
// line). Called before the application object exists, which makes the first GL context.
void grafikOnbelleginiDenetle();

// This build's services in start-up order. The web view is not among them: what Qt requires for
// it is set before the application object exists, and the engine loads with the first wizard.
std::vector<std::unique_ptr<PlatformServisi>> masaustuPlatformServisleri();
// Those whose check waits on another process (the sound server) and only ever logs: registered
// after the window's first frame.
std::vector<std::unique_ptr<PlatformServisi>> ilkKaredenSonrakiServisler();

// Registers each in its own guard: a failure is one log line and start-up goes on.
// Returns the names of the services that failed.
QStringList platformServisleriniKaydet(const std::vector<std::unique_ptr<PlatformServisi>>& s);
