#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>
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
  // The pages the app opens; the root view decides which view shows each.
  enum class Sayfa {
    SesKurulum,
    Ayarlar,
    Sihirbaz,
    Tanitim,
    Konusmalar,
    KonusmaKaydi,
    KisayolListesi
  };
  Q_ENUM(Sayfa)

  static Sayfalar& ornek();
  static Sayfalar* create(QQmlEngine*, QJSEngine*);

  // Pushes the page `sayfa` with `ozellikler` as its initial properties, and completes once that
  // page has been taken off the stack for any reason. Without a root view it completes at once.
  QCoro::Task<> ac(Sayfa sayfa, QVariantMap ozellikler = {});
  // A page by its full address (pages outside the app, such as a test's).
  QCoro::Task<> ac(QUrl adres, QVariantMap ozellikler = {});
  // The same without waiting, for views: `sayfa` is a Sayfa or an address.
  Q_INVOKABLE void git(const QVariant& sayfa, const QVariantMap& ozellikler = {});
  // Closes the top page, if any.
  Q_INVOKABLE void geri();

  int derinlik() const { return int(_acik.size()); }

  // Called by the root view (or a test standing in for it) when page `kimlik` has left the
  // stack. Its waiter resumes later on the event loop, never inside the caller.
  Q_INVOKABLE void kapandi(int kimlik);

 signals:
  // To the root view: push `sayfa` (a Sayfa as a number, or an address) and remember `kimlik` for
  // kapandi().
  void acilmasiIstendi(int kimlik, const QVariant& sayfa, const QVariantMap& ozellikler);
  // To the root view: pop the top page.
  void geriIstendi();
  void derinlikDegisti();

 private:
  struct Kapanis;

  explicit Sayfalar(QObject* ust = nullptr);
  int _iste(const QVariant& sayfa, const QVariantMap& ozellikler, bool beklenecek);
  QCoro::Task<> _ac(QVariant sayfa, QVariantMap ozellikler);

  int _sonKimlik = 0;
  QList<int> _acik;                                  // open pages, bottom first
  QSet<int> _kapananlar;                             // awaited pages closed before the wait
  QHash<int, std::coroutine_handle<>> _bekleyenler;  // awaited pages and who awaits them
};
