#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

class Ayarlar;
class Sunucu;

// The link as the chat's header shows it: connecting, welcomed, the computer's name, refused.
class SohbetBaglantisi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet ekranına aittir")
  Q_PROPERTY(QString durumMetni READ durumMetni NOTIFY degisti)
  // A welcome has arrived on the current link; the two lines under the dot.
  Q_PROPERTY(bool karsilandi READ karsilandi NOTIFY degisti)
  Q_PROPERTY(QString baslikSatiri READ baslikSatiri NOTIFY degisti)
  Q_PROPERTY(QString altSatir READ altSatir NOTIFY degisti)
  Q_PROPERTY(bool kimlikReddedildi READ kimlikReddedildi NOTIFY degisti)

 public:
  using QObject::QObject;
  ~SohbetBaglantisi() override;

  // Follows `sunucu` from now on.
  void kur(Sunucu* sunucu, Ayarlar* ayarlar);
  void ayarlarKur(Ayarlar* ayarlar) { _ayarlar = ayarlar; }

  QString durumMetni() const { return _durumMetni; }
  bool karsilandi() const;
  // Welcomed with the computer connected.
  bool pcBagli() const;
  QString baslikSatiri() const;
  QString altSatir() const;
  bool kimlikReddedildi() const;

  // (Re)starts the link with the settings as they are now.
  Q_INVOKABLE void baglan();
  // The header's "Yeniden eşleştir" after a refused identity: removes the stored pair, so that
  // the desktop gate pairs this computer again.
  Q_INVOKABLE void yenidenEslestir();

 signals:
  void degisti();

 private:
  QCoro::Task<> _baglanGorevi();
  void _durumYaz(const QString& metin);

  QPointer<Sunucu> _sunucu;
  QPointer<Ayarlar> _ayarlar;
  QList<QMetaObject::Connection> _abonelikler;
  QString _durumMetni = QStringLiteral("Bağlanıyor…");
};
