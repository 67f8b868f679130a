#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <chrono>
#include <optional>

class Sayac;
class Zaman;

// The XDG desktop portal's replies as plain values. D-Bus replies are outside input: every
// reader checks the types and answers "nothing" for a reply of another shape.
namespace portal {

// A D-Bus value as QtDBus delivers it (QDBusArgument, QDBusVariant) turned into plain
// QVariantMap (string keys only), QVariantList (arrays and structures) and basic values; a shape
// it cannot read, or nesting deeper than 32, becomes an invalid QVariant.
QVariant duzlestir(const QVariant& deger, int derinlik = 0);

// Request::Response(u response, a{sv} results).
struct Yanit {
  uint kod = 2;
  QVariantMap sonuclar;
};
std::optional<Yanit> yanitOku(const QVariantList& argumanlar);
// CreateSession's results: "session_handle", a string or an object path.
std::optional<QString> oturumOku(const QVariantMap& sonuclar);
// BindShortcuts' results: "shortcuts" a(sa{sv}); the "trigger_description" of `id` ("" when the
// portal gave none). Nothing when the list is malformed or lacks `id`.
std::optional<QString> tetikOku(const QVariantMap& sonuclar, const QString& id);
// Activated / Deactivated(o session_handle, s shortcut_id, t timestamp, a{sv} options).
struct Tetikleme {
  QString oturum;
  QString id;
  quint64 zaman = 0;
};
std::optional<Tetikleme> tetiklemeOku(const QVariantList& argumanlar);

// Follows Request::Response on the request path `yeni` instead of `mevcut` (empty: none),
// delivered to `yuva` of `hedef` (a SLOT taking a QDBusMessage); `mevcut` becomes `yeni`.
void istegiDinle(QObject* hedef, const char* yuva, QString& mevcut, const QString& yeni);

}  // namespace portal

// Dictation from anywhere: the shortcut "dikte" bound through the portal's GlobalShortcuts
// (version 1). Where no portal offers it, `durum` is Yok and the desktop's own keyboard settings
// must run `nirvel-asistan --dikte`.
class GenelKisayol : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Uygulama başına bir tanedir")
  Q_PROPERTY(Durum durum READ durum NOTIFY degisti)
  // The trigger as the portal describes it ("" while unknown).
  Q_PROPERTY(QString tetik READ tetik NOTIFY degisti)

 public:
  // Yanitsiz: the portal took a request and never answered it; tried again later.
  enum class Durum { Denetleniyor, Yok, Hazir, Yanitsiz };
  Q_ENUM(Durum)

  static constexpr const char* kKimlik = "dikte";
  // A request's Response may wait for the user's approval in the desktop's own dialog; after
  // this long without one the portal is taken as stuck.
  static constexpr std::chrono::milliseconds kYanitSuresi{60'000};
  // After a stuck portal, the session is asked for again this much later.
  static constexpr std::chrono::milliseconds kYenidenDeneme{120'000};

  explicit GenelKisayol(QObject* ebeveyn = nullptr, Zaman* zaman = nullptr);
  // The app's one instance, started on first use.
  static GenelKisayol& ornek();

  // Asks the portal for a session and binds the shortcut; again after a failure.
  void baslat();

  Durum durum() const { return _durum; }
  QString tetik() const { return _tetik; }

 signals:
  void degisti();
  // The shortcut went down and up; `zaman` is the portal's timestamp in milliseconds.
  void basildi(quint64 zaman);
  void birakildi(quint64 zaman);

 private slots:
  void _yanitGeldi(const QDBusMessage& mesaj);
  void _tetiklendi(const QDBusMessage& mesaj);

 private:
  enum class Adim { Yok, Oturum, Baglama };
  void _surumGeldi(const QDBusMessage& yanit);
  void _iste(Adim adim, const QString& yontem, const QVariantList& argumanlar,
             const QString& belirtec);
  void _istekYoluGeldi(const QDBusMessage& yanit);
  void _istekYolunuDinle(const QString& yol);
  void _yok(const QString& neden);
  void _yanitGelmedi();
  // The portal's bus owner changed: a restarted portal has forgotten our session.
  void _sahipDegisti(const QString& eski, const QString& yeni);
  void _sifirla();

  Durum _durum = Durum::Denetleniyor;
  QString _tetik;
  Adim _adim = Adim::Yok;
  QString _istekYolu;
  QString _oturum;
  int _sayac = 0;
  // Replies to requests made before the last reset are stale.
  int _nesil = 0;
  Sayac* _yanitSayaci = nullptr;
  Sayac* _yenidenSayaci = nullptr;
};
