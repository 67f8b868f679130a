#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

// What a later start may ask of the running program; the desktop shell implements it, tests
// put their own behind it.
class TekOrnekHedefi {
 public:
  virtual ~TekOrnekHedefi() = default;
  virtual void goster() = 0;
  // Starts dictation, or finishes it while it listens.
  virtual void dikte() = 0;
  virtual void yeniKonusma() = 0;
  // A later start's arguments, the program's name first.
  virtual void komutSatiri(const QStringList& argumanlar) = 0;
};

// One program per session: the first start owns the well-known name on the session bus and
// answers the interface below; a later start hands its command line to it and ends.
class TekOrnek : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "tr.com.nirvel.Asistan")

 public:
  static constexpr const char* kAd = "tr.com.nirvel.Asistan";
  static constexpr const char* kYol = "/tr/com/nirvel/Asistan";
  // How long a later start waits for the running one to answer.
  static constexpr int kCevapSuresiMs = 2000;

  enum class Sonuc {
    Sahip,        // this process owns the name and answers on it
    Iletildi,     // another process owns it and took the command line: end now
    VeriYoluYok,  // no session bus: runs alone, as before
    Basarisiz,    // the bus refused the name and nobody answered on it: runs alone
  };

  explicit TekOrnek(QDBusConnection veriYolu = QDBusConnection::sessionBus(),
                    QObject* ebeveyn = nullptr);
  ~TekOrnek() override;

  // Claims the name for `hedef`, or hands `argumanlar` to the process that has it. Each outcome
  // but the first two is one log line.
  Sonuc baslat(TekOrnekHedefi* hedef, const QStringList& argumanlar);

  // The interface on the bus.
 public slots:
  Q_SCRIPTABLE void Goster();
  Q_SCRIPTABLE void Dikte();
  Q_SCRIPTABLE void YeniKonusma();
  Q_SCRIPTABLE void KomutSatiri(const QStringList& argumanlar);

 private:
  bool _ilet(const QStringList& argumanlar);

  QDBusConnection _veriYolu;
  TekOrnekHedefi* _hedef = nullptr;
  bool _kayitli = false;
};
