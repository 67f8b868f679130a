#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <coroutine>

class QJSEngine;
class QQmlEngine;

// The window's page stack as the controllers see it. Screens that open on top and return
// (settings, voice setup, permissions) are pushed here and awaited; the root view owns the
// StackView that shows them and answers the requests below.
class Sayfalar : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Pages open on top of the window's main content; 0 while only the main content shows.
  Q_PROPERTY(int derinlik READ derinlik NOTIFY derinlikDegisti)

 public:
  static Sayfalar& ornek();
  static Sayfalar* create(QQmlEngine*, QJSEngine*);

  // Pushes the page `sayfa` (a QML file of the Nirvel module, e.g. "SesKurulumEkrani.qml", or a
  // full URL) with `ozellikler` as its initial properties, and completes once that page has
  // been taken off the stack for any reason. Without a root view it completes at once.
  QCoro::Task<> ac(QString sayfa, QVariantMap ozellikler = {});
  // The same without waiting, for views.
  Q_INVOKABLE void git(const QString& sayfa, const QVariantMap& ozellikler = {});
  // Closes the top page, if any.
  Q_INVOKABLE void geri();

  int derinlik() const { return int(_acik.size()); }

  // Called by the root view (or a test standing in for it) when page `kimlik` has left the
  // stack. Its waiter resumes later on the event loop, never inside the caller.
  Q_INVOKABLE void kapandi(int kimlik);

 signals:
  // To the root view: push `sayfa` and remember `kimlik` for kapandi().
  void acilmasiIstendi(int kimlik, const QString& sayfa, const QVariantMap& ozellikler);
  // To the root view: pop the top page.
  void geriIstendi();
  void derinlikDegisti();

 private:
  struct Kapanis;

  explicit Sayfalar(QObject* ust = nullptr);
  int _iste(const QString& sayfa, const QVariantMap& ozellikler, bool beklenecek);

  int _sonKimlik = 0;
  QList<int> _acik;                                  // open pages, bottom first
  QSet<int> _kapananlar;                             // awaited pages closed before the wait
  QHash<int, std::coroutine_handle<>> _bekleyenler;  // awaited pages and who awaits them
};
