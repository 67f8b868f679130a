#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

// State of the four-page intro: the page shown and what the two buttons say and do.
// The screen never closes itself; it only asks its caller to finish (bitsin).
class TanitimEkraniDurumu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int gosterilen READ gosterilen WRITE gosterilenYaz NOTIFY degisti)
  Q_PROPERTY(bool sonSayfada READ sonSayfada NOTIFY degisti)
  Q_PROPERTY(QString anaDugmeMetni READ anaDugmeMetni NOTIFY degisti)
  Q_PROPERTY(int sayfaSayisi READ sayfaSayisi CONSTANT)
  // Each page: {ikon, baslik, metin}; ikon is empty for the first page (it shows the logo).
  Q_PROPERTY(QVariantList sayfalar READ sayfalar CONSTANT)

 public:
  using QObject::QObject;

  int gosterilen() const { return _gosterilen; }
  // A page change, by the main button or by swiping.
  void gosterilenYaz(int sayfa);
  bool sonSayfada() const { return _gosterilen == sayfaSayisi() - 1; }
  QString anaDugmeMetni() const;
  int sayfaSayisi() const;
  QVariantList sayfalar() const;

  // Main button: next page, or finish on the last one.
  Q_INVOKABLE void ileri();
  // The same action by the name it is known by.
  void _ileri() { ileri(); }
  // "Atla": finish at once; inactive on the last page.
  Q_INVOKABLE void atla();

 signals:
  void degisti();
  void bitsin();

 private:
  int _gosterilen = 0;
};
