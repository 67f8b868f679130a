#pragma once

#include "sohbet_ekrani.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QWindow>

// Brings `pencere` to the front: shown, raised and asked to take the keyboard.
void pencereyiOneGetir(QWindow* pencere);

// What the shell attaches to the chat from QML (notifications, the dictation shortcut): the
// session it follows and the window it brings to the front. Each starts following once it is
// complete; its subscriptions are dropped together when it follows another session.
class SohbetEklentisi : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ANONYMOUS
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(SohbetEkraniDurumu* durum READ durum WRITE durumKur NOTIFY degisti)
  Q_PROPERTY(QWindow* pencere READ pencere WRITE pencereKur NOTIFY degisti)

 public:
  using QObject::QObject;

  void classBegin() override {}

  SohbetEkraniDurumu* durum() const { return _durum; }
  void durumKur(SohbetEkraniDurumu* durum);
  QWindow* pencere() const { return _pencere; }
  void pencereKur(QWindow* pencere);

 signals:
  void degisti();
  // The window was replaced (it may be null).
  void pencereDegisti(QWindow* pencere);

 protected:
  // Drops every subscription in _abonelikler.
  void _aboneliklerBitir();

  QPointer<SohbetEkraniDurumu> _durum;
  QPointer<QWindow> _pencere;
  QList<QMetaObject::Connection> _abonelikler;
};
