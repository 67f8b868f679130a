#pragma once

#include "ayarlar.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>

// State of the settings hub: the start-up read of the stored identity, the app's version and the
// list of rows. It changes no setting itself; its opening rows lead to the other set-up screens.
class AyarlarEkraniDurumu : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(Ayarlar* ayarlar READ ayarlar WRITE ayarlarKur NOTIFY degisti)
  // The stored identity has been read: the list may show.
  Q_PROPERTY(bool yuklendi READ yuklendi NOTIFY degisti)
  // The list top to bottom, built anew on every read. Each row is a map with "tur", a
  // SatirTuru: Baslik {metin}, Acilir {ad, acilan, baslik, aciklama}, Bilgi {ad, etiket,
  // deger}, Ipucu {metin}, Anahtar {ad, baslik, aciklama, acik}; ad names the row's item. The room
  // between rows is the view's.
  Q_PROPERTY(QVariantList satirlar READ satirlar NOTIFY degisti)

 public:
  // In QML `AyarlarEkraniDurumu.Baslik`.
  enum class SatirTuru { Baslik, Acilir, Bilgi, Ipucu, Anahtar };
  Q_ENUM(SatirTuru)
  // The screen an opening row opens; in QML `AyarlarEkraniDurumu.Telefon`.
  enum class Acilan { Kurulum, Telefon, Ses, Tanitim };
  Q_ENUM(Acilan)

  explicit AyarlarEkraniDurumu(QObject* ebeveyn = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  Ayarlar* ayarlar() const { return _ayarlar; }
  void ayarlarKur(Ayarlar* ayarlar);
  bool yuklendi() const { return _yuklendi; }
  QVariantList satirlar() const;
  // "…" until the version information has arrived, then "VERSION (BUILD)".
  QString surum() const { return _surum; }

  // A section header's text: plain upper case, the same in every language ("Bu bilgisayar"
  // reads "BU BILGISAYAR").
  static QString baslikMetni(const QString& metin);

  // A switch row was turned: writes its preference ("enter": Enter ile gönder).
  Q_INVOKABLE void anahtarDegistir(const QString& ad, bool acik);

  // Reads the certificate pair, then the connection key; the values are not kept.
  QCoro::Task<> _durumuOku();
  QCoro::Task<> _surumuOku();

 signals:
  void degisti();

 private:
  QPointer<Ayarlar> _ayarlar;
  QMetaObject::Connection _ayarAboneligi;
  bool _yuklendi = false;
  bool _basladi = false;
  QString _surum = QStringLiteral("…");
};
