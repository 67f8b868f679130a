#pragma once

#include "ayarlar.h"
#include "masaustu/genel_kisayol.h"
#include "sohbet/gecmis_temizligi.h"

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
  // deger}, Ipucu {metin}, Gorunum {ad, etiket, secenekler, secili}, Anahtar {ad, baslik,
  // aciklama, acik}; ad names the row's item. The room between rows is the view's.
  Q_PROPERTY(QVariantList satirlar READ satirlar NOTIFY degisti)
  // The history file whose archive "Geçmişi temizle" clears; empty: the session's own.
  Q_PROPERTY(QString gecmisYolu MEMBER _gecmisYolu NOTIFY degisti)
  // "Geçmişi temizle" while it runs and when it has ended.
  Q_PROPERTY(GecmisTemizligi* temizlik READ temizlik CONSTANT)

 public:
  // In QML `AyarlarEkraniDurumu.Baslik`.
  enum class SatirTuru { Baslik, Acilir, Bilgi, Ipucu, Gorunum, Anahtar };
  Q_ENUM(SatirTuru)
  // The screen an opening row opens; in QML `AyarlarEkraniDurumu.Telefon`.
  enum class Acilan { Kurulum, Telefon, Ses, Tanitim, GecmisiTemizle };
  Q_ENUM(Acilan)

  explicit AyarlarEkraniDurumu(QObject* ebeveyn = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  Ayarlar* ayarlar() const { return _ayarlar; }
  void ayarlarKur(Ayarlar* ayarlar);
  bool yuklendi() const { return _yuklendi; }
  QVariantList satirlar() const;
  // The global dictation shortcut the hub describes (the app's one when not set).
  void kisayolKur(GenelKisayol* kisayol);

  // "…" until the version information has arrived, then "VERSION (BUILD)".
  QString surum() const { return _surum; }

  // A switch row turned on or off: "arkaPlan" (closing keeps the program in the tray),
  // "oturumBaslangici" (the login start), "bildirimler" (desktop notifications). A failure is
  // said in a hint under the row.
  Q_INVOKABLE void anahtarDegistir(const QString& ad, bool acik);

  // A section header's text: plain upper case, the same in every language ("Bu bilgisayar"
  // reads "BU BILGISAYAR").
  static QString baslikMetni(const QString& metin);

  // Starts deleting every kept conversation but the one on the chat screen (temizlik()).
  Q_INVOKABLE void gecmisiTemizle();
  GecmisTemizligi* temizlik() { return &_temizlik; }

  // Reads the certificate pair, then the connection key; the values are not kept.
  // The appearance row's choice, by its place in `secenekler` (Ayarlar::GorunumTercihi).
  Q_INVOKABLE void gorunumSec(int secilen);

  QCoro::Task<> _durumuOku();
  QCoro::Task<> _surumuOku();

 signals:
  void degisti();

 private:
  QPointer<Ayarlar> _ayarlar;
  GecmisTemizligi _temizlik{this};
  QPointer<GenelKisayol> _kisayol;
  QMetaObject::Connection _ayarAboneligi;
  bool _yuklendi = false;
  bool _basladi = false;
  QString _surum = QStringLiteral("…");
  // The last switch that could not be changed, and why.
  QString _anahtarHatasiAdi;
  QString _anahtarHatasi;
  QString _gecmisYolu;
};
