#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Every key of the app, in one table: the views make their bindings from it and the shortcuts
// page lists it, so the two cannot drift apart.
class Kisayollar : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  enum class Eylem {
    Gonder,
    EnterIleGonder,
    YeniSatir,
    SonIstek,
    Sekme,
    Yapistir,
    Durdur,
    YeniKonusma,
    Dikte,
    DikteIptal,
    GenelDikte,
    Konusmalar,
    Bul,
    SonrakiBul,
    OncekiBul,
    BulKapat,
    YaziBuyut,
    YaziKucult,
    YaziSifirla,
    Kopyala,
    OgeMenusu,
    YenidenAdlandir,
    KonusmayiSil,
    Geri,
    KisayolListesi,
    Kapat,
  };
  Q_ENUM(Eylem)

  struct Kisayol {
    Eylem eylem;
    QString grup;
    QString ad;
    // Portable key sequences, as QKeySequence reads them.
    QStringList tuslar;
    // Bound by a Shortcut in the views; otherwise a key of one control (the input box, a
    // text) or of the desktop, described here and handled where it belongs.
    bool kisayol;
  };

  using QObject::QObject;

  static const QList<Kisayol>& tablo();
  static const Kisayol& bul(Eylem eylem);
  // A sequence as the user reads it on the page: "Ctrl+Enter", "Yukarı ok", "Menü".
  static QString okunur(const QString& tus);

  // The sequences of `eylem` (an Eylem), for a Shortcut's `sequences`.
  Q_INVOKABLE static QStringList tuslar(int eylem);
  // Whether a key press (a KeyEvent's key and modifiers) is one of `eylem`'s keys, for the
  // controls that handle their keys themselves.
  Q_INVOKABLE static bool eslesir(int eylem, int tus, int degistirici);
  // The page's rows: {grup, ad, tuslar (readable, joined with " veya ")}, grouped.
  Q_INVOKABLE static QVariantList liste();
};
