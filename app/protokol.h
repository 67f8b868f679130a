#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// A member of an incoming message had the wrong JSON type. Thrown only by the strict readers of
// a power approval; every other member of the wrong type is ignored with a log line.
class YanlisTurHatasi : public std::runtime_error {
 public:
  explicit YanlisTurHatasi(const QString& uye)
      : std::runtime_error(("yanlış türde üye: " + uye).toStdString()), uye(uye) {}
  QString uye;
};

// One outgoing message. QJsonObject sorts its keys, the server expects our member order, so
// the members are kept as an ordered list and written by hand.
class GidenMesaj {
 public:
  GidenMesaj& ekle(const QString& ad, const QJsonValue& deger) {
    _uyeler.append({ad, deger});
    return *this;
  }
  // Compact JSON text, members in insertion order.
  QByteArray json() const;
  QJsonObject nesne() const;
  QJsonValue deger(const QString& ad) const { return nesne().value(ad); }
  const QList<QPair<QString, QJsonValue>>& uyeler() const { return _uyeler; }

 private:
  QList<QPair<QString, QJsonValue>> _uyeler;
};

// Request ids: 8 bytes from the secure random source as 16 lowercase hex digits.
QString yeniIstekId();

// The term hints sent with every correction request.
QString duzeltmeSozlugu();

GidenMesaj merhaba(const QString& token, const QString& clientName, const QString& deviceId,
                   const QString& version);
GidenMesaj sohbet(const QString& requestId, const QString& text, const QString& sessionId,
                  bool fromVoice);
GidenMesaj iptal(const QString& requestId);
GidenMesaj duzelt(const QString& requestId, const QString& text);
GidenMesaj sifirla(const QString& sessionId);
GidenMesaj gucIstegi(const QString& action, const QString& requestId, bool onayli = false);
GidenMesaj izinAcMesaji(const QString& id);
GidenMesaj guncellemeSor();

// Member readers shared by the parsers and the connection manager. Absent or null gives the
// default; so does any other type than the expected one, with a warning naming the member: a
// server's mistake in one member must not cost the whole message.
QString metinUye(const QJsonObject& o, const QString& ad, const QString& varsayilan);
std::optional<QString> secimliMetinUye(const QJsonObject& o, const QString& ad);
bool mantikUye(const QJsonObject& o, const QString& ad, bool varsayilan);
std::optional<bool> secimliMantikUye(const QJsonObject& o, const QString& ad);

struct PcIzni {
  QString id;
  QString title;
  std::optional<QString> reason;
  std::optional<bool> granted;  // absent: unknown, not false
  bool required = false;
  bool openable = false;

  static PcIzni json(const QJsonObject& o);
  bool operator==(const PcIzni&) const = default;
};

// Not an array: empty; non-object elements skipped.
QList<PcIzni> pcIzinleriniCoz(const QJsonValue& deger);

struct GucAdimi {
  QString text;
  QString status = QStringLiteral("done");

  static GucAdimi json(const QJsonObject& o);
  bool operator==(const GucAdimi&) const = default;
};

struct GucOnayi {
  QString action;
  QString title;
  QString message;
  QStringList items;
  QString confirmLabel = QStringLiteral("Evet");

  // Strict: a member of the wrong type throws YanlisTurHatasi, so that the user is never asked
  // to approve a request that was only partly read.
  static GucOnayi json(const QJsonObject& o);
  bool operator==(const GucOnayi&) const = default;
};

struct GucDurumu {
  QString state = QStringLiteral("unknown");
  std::optional<QString> pcName;
  std::optional<QString> message;
  QList<GucAdimi> steps;
  bool canTurnOn = false;
  bool canTurnOff = false;
  bool canForceOff = false;
  std::optional<GucOnayi> confirm;
  std::optional<QString> requestId;

  // An approval that cannot be read completely, or whose requestId has the wrong type, gives
  // no approval; the rest of the state is kept.
  static GucDurumu json(const QJsonObject& o);
  bool operator==(const GucDurumu&) const = default;
};

struct Karsilama {
  bool pcConnected = true;
  std::optional<QString> pcName;
  QList<PcIzni> pcPermissions;
  std::optional<QString> update;

  static Karsilama json(const QJsonObject& o);
  bool operator==(const Karsilama&) const = default;
};

Q_DECLARE_METATYPE(GucDurumu)
Q_DECLARE_METATYPE(Karsilama)
