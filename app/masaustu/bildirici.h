#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <optional>
#include <utility>

class QDBusMessage;

// Desktop notifications. One per kind: a new one of the same kind replaces the one shown.
class Bildirici : public QObject {
  Q_OBJECT
 public:
  enum class Tur { Cevap, GucOnayi, Izin, Baglanti };
  Q_ENUM(Tur)

  using QObject::QObject;

  // `baslik` and `govde` are plain text; the implementation escapes what it must.
  virtual void goster(Tur tur, const QString& baslik, const QString& govde) = 0;
  // The user dealt with it in the window: the notification goes.
  virtual void kapat(Tur tur) = 0;

 signals:
  // The notification of `tur` (or its "default" action) was clicked.
  void tiklandi(Bildirici::Tur tur);
};

// org.freedesktop.Notifications on the session bus. The body is escaped for the server's body
// markup, so nothing in it can become a link or an image to fetch.
class DBusBildirici : public Bildirici {
  Q_OBJECT
 public:
  explicit DBusBildirici(QObject* ebeveyn = nullptr);

  void goster(Tur tur, const QString& baslik, const QString& govde) override;
  void kapat(Tur tur) override;

  // Forgets every id: the daemon that gave them is gone. Done on its bus owner's change.
  void unut();

  // The body as sent: markup characters escaped.
  static QString govdeMetni(const QString& govde);

 private slots:
  void _eylem(uint id, const QString& anahtar);
  void _kapandi(uint id, uint neden);

 private:
  void _idGeldi(Tur tur, int nesil, int sunucuNesli, const QDBusMessage& yanit);

  struct Kayit {
    uint id = 0;
    int nesil = 0;
    // A Notify is on its way: until its id is known, a newer one waits here to replace it.
    bool yolda = false;
    std::optional<std::pair<QString, QString>> bekleyen;
    // Closed while its Notify was still on its way.
    bool kapatilacak = false;
  };
  QHash<Tur, Kayit> _kayitlar;
  // Counts the daemon's owners: an id from an earlier owner is not kept.
  int _sunucuNesli = 0;
};
