#pragma once

#include "ayarlar.h"
#include "tema.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>

// The desktop's light or dark preference, read through the XDG desktop portal's Settings
// interface ("org.freedesktop.appearance" "color-scheme") at start and followed through its
// SettingChanged signal. Without a portal, or with an answer of the wrong type, it stays at
// TercihYok.
class SistemGorunumu : public QObject {
  Q_OBJECT

 public:
  // The portal's values: 0 no preference, 1 prefers dark, 2 prefers light.
  enum class RenkSemasi { TercihYok, Koyu, Acik };
  Q_ENUM(RenkSemasi)

  // `hizmet` is the portal's bus name (tests give their stand-in's).
  explicit SistemGorunumu(QDBusConnection veriYolu = QDBusConnection::sessionBus(),
                          QString hizmet = QStringLiteral("org.freedesktop.portal.Desktop"),
                          QObject* ebeveyn = nullptr);

  RenkSemasi renkSemasi() const { return _sema; }

  // An answer of Read or ReadOne, or SettingChanged's value: a whole number, possibly inside one
  // or two variants (older portals wrap Read's answer twice). Other types: no answer. Unknown
  // numbers mean no preference, as the portal's documentation asks.
  static std::optional<RenkSemasi> coz(const QVariant& deger);

 signals:
  void degisti();

 private slots:
  void _ayarDegisti(const QString& ad, const QString& anahtar, const QDBusVariant& deger);

 private:
  void _oku(const QString& yontem);
  void _kur(const QVariant& deger, const char* kaynak);

  QDBusConnection _veriYolu;
  QString _hizmet;
  RenkSemasi _sema = RenkSemasi::TercihYok;
  // Changes that came in this turn of the loop, applied together at its end.
  std::optional<RenkSemasi> _bekleyen;
  bool _uygulanacak = false;
  int _yanlisTurler = 0;
};

// Gives its themes (one per window's engine) the palette that the stored choice and the
// desktop's preference make, now and whenever either changes. The window's own colour follows
// through the theme.
class TemaSecici : public QObject {
  Q_OBJECT

 public:
  TemaSecici(Ayarlar* ayarlar, SistemGorunumu* sistem, AsistanTemasi* tema,
             QObject* ebeveyn = nullptr);

  // A theme more, given the palette at once.
  void temaEkle(AsistanTemasi* tema);
  bool koyu() const { return _koyu; }

  static bool koyuMu(Ayarlar::GorunumTercihi tercih, SistemGorunumu::RenkSemasi sema);

 private:
  void _uygula();

  QPointer<Ayarlar> _ayarlar;
  QPointer<SistemGorunumu> _sistem;
  QList<QPointer<AsistanTemasi>> _temalar;
  bool _koyu = false;
};
