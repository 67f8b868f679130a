#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

// Capitals by the Turkish rules (i → İ, ı → I), whatever the system's locale: the machines the
// app runs on often have no Turkish locale, and Unicode's default mapping gives "BILGISAYAR".
QString turkceBuyukHarf(const QString& metin);

// The same for the views: every section heading goes through it.
class TurkceHarf : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString buyuk(const QString& metin) { return turkceBuyukHarf(metin); }
};
