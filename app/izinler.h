#pragma once

#include "protokol.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class Sunucu;

// What is kept of one report: the first permission of each id, since the page's and the
// warning's state is kept by id (id-less ones all stay: they carry no state and get no button).
// At most kIzinSiniri rows: a computer reporting 100,000 permissions hung the page.
struct IzinListesi {
  static constexpr int kIzinSiniri = 1000;
  QList<PcIzni> izinler;
  int tekrar = 0;  // left out as repeats of an earlier id
  int fazla = 0;   // left out beyond the limit
};
IzinListesi izinListesi(const QList<PcIzni>& hepsi);

// Required and explicitly not granted; an unknown `granted` is never missing.
bool izinEksik(const PcIzni& izin);
// The missing permissions, in list order.
QList<PcIzni> eksikIzinler(const QList<PcIzni>& izinler);
// Their ids sorted by character codes, joined with ","; "" when none is missing.
QString izinImzasi(const QList<PcIzni>& eksikler);
// The warning's text for one or several missing permissions.
QString izinUyarisiMetni(const QList<PcIzni>& eksikler);

// The warning about missing permissions, as its dialog shows it.
class IzinUyarisi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet ekranı açar")
  Q_PROPERTY(QString metin READ metin CONSTANT)

 public:
  explicit IzinUyarisi(QString metin, QObject* ebeveyn = nullptr);

  QString metin() const { return _metin; }
  // "İzinlere bak": the dialog has closed; the permissions page is asked for.
  Q_INVOKABLE void izinlereBak();
  // The dialog is gone; so is this object, on the event loop.
  Q_INVOKABLE void kapat();

 signals:
  void izinlereBakildi();

 private:
  QString _metin;
  bool _kapandi = false;
};

// The permissions page: one row per permission of the computer, following the link's reports
// for as long as it is open. The ids whose setting the user asked the computer to open are
// remembered until the page closes.
class IzinlerSayfasiDurumu : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("izinleriGoster açar")
  Q_PROPERTY(bool bos READ bos NOTIFY degisti)
  // A line under the rows when the report held more than the page keeps; "" otherwise.
  Q_PROPERTY(QString fazlaMetni READ fazlaMetni NOTIFY degisti)

 public:
  enum Rol { IdRol = Qt::UserRole + 1, BaslikRol, AltyaziRol, SimgeRol, AcilabilirRol };
  // A row's leading icon: granted, not granted, or not reported by the computer.
  enum class Simge { Acik, Kapali, Bilinmiyor };
  Q_ENUM(Simge)
  Q_ENUM(Rol)

  explicit IzinlerSayfasiDurumu(Sunucu* sunucu, QObject* ebeveyn = nullptr);
  ~IzinlerSayfasiDurumu() override;

  int rowCount(const QModelIndex& ust = {}) const override;
  QVariant data(const QModelIndex& indeks, int rol) const override;
  QHash<int, QByteArray> roleNames() const override;

  // No permission to show: the computer is not connected, or no welcome yet.
  bool bos() const { return _izinler.isEmpty(); }
  QString fazlaMetni() const;
  // The subtitle of a row ("" for none) and its leading icon: "onay", "carpi" or "soru".
  QString altyazi(const PcIzni& izin) const;
  static Simge simge(const PcIzni& izin);
  // "Bilgisayarda aç" stands on the row; never for a permission without an id.
  bool acilabilir(const PcIzni& izin) const;

  // "Bilgisayarda aç" on the row with this id.
  Q_INVOKABLE void bilgisayardaAc(const QString& id);
  // The page has closed: no more redraws; the object goes on the event loop.
  Q_INVOKABLE void kapat();

 signals:
  void degisti();

 private:
  void _yenile();

  QPointer<Sunucu> _sunucu;
  QMetaObject::Connection _abonelik;
  QSet<QString> _acilanlar;
  QList<PcIzni> _izinler;
  int _fazla = 0;
  bool _kapandi = false;
};
