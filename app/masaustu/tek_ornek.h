#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>

class Zaman;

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

// A later start's patience: the owner may be busy (a long database task, a swapped-out
// desktop); after `uyari` without an answer it says it waits, after `son` it gives up.
struct TekOrnekSureleri {
  std::chrono::milliseconds uyari{1500};
  std::chrono::milliseconds son{30000};
};

// One program per session: the first start owns the well-known name on the session bus and
// answers the interface below; a later start hands its command line to it and ends. While
// another process owns the name this one never runs as a second instance.
class TekOrnek : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "tr.com.nirvel.Asistan")

 public:
  static constexpr const char* kAd = "tr.com.nirvel.Asistan";
  static constexpr const char* kYol = "/tr/com/nirvel/Asistan";

  using Sureler = TekOrnekSureleri;
  // Dictation asked again this soon after the last accepted request is one request: a flood of
  // calls on the bus toggles the microphone once.
  static constexpr std::chrono::milliseconds kDikteAraligi{150};

  enum class Sonuc {
    Sahip,        // this process owns the name and answers on it
    Iletildi,     // another process owns it and took the command line: end now
    VeriYoluYok,  // no session bus: runs alone, as before
    Basarisiz,    // the bus itself failed (the object or the name could not be asked): runs alone
    YanitYok,     // another process owns the name and never answered: end, unsuccessfully
  };

  explicit TekOrnek(QDBusConnection veriYolu = QDBusConnection::sessionBus(),
                    QObject* ebeveyn = nullptr, Zaman* zaman = nullptr,
                    Sureler sureler = Sureler());
  ~TekOrnek() override;

  // Claims the name for `hedef`, or hands `argumanlar` to the process that has it. Each outcome
  // but the first two is one log line.
  Sonuc baslat(TekOrnekHedefi* hedef, const QStringList& argumanlar);
  // The Turkish sentence for a start that ended with YanitYok.
  QString yanitYokMetni() const;

  // The interface on the bus.
 public slots:
  Q_SCRIPTABLE void Goster();
  Q_SCRIPTABLE void Dikte();
  Q_SCRIPTABLE void YeniKonusma();
  Q_SCRIPTABLE void KomutSatiri(const QStringList& argumanlar);

 private:
  enum class Iletim { Alindi, YanitYok, SahipYok };
  Iletim _ilet(const QStringList& argumanlar);
  bool _dikteKabul();
  void _sahipPidOku();

  QDBusConnection _veriYolu;
  Zaman& _zaman;
  Sureler _sureler;
  TekOrnekHedefi* _hedef = nullptr;
  bool _kayitli = false;
  bool _dikteOldu = false;
  std::chrono::milliseconds _sonDikte{0};
  uint _sahipPid = 0;
};
