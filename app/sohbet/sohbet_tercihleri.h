#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

class Ayarlar;

// The chat's own preferences as the view uses them: which key sends, and the conversation's
// text size. Both are kept in the settings store.
class SohbetTercihleri : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet ekranına aittir")
  // Enter sends and Shift+Enter starts a new line; otherwise Enter starts a new line.
  Q_PROPERTY(bool enterIleGonder READ enterIleGonder NOTIFY degisti)
  // The key that sends, as the tooltip and the hint name it: "Enter" or "Ctrl+Enter".
  Q_PROPERTY(QString gonderTusu READ gonderTusu NOTIFY degisti)
  // The conversation's text size in percent of the theme's, and as a factor.
  Q_PROPERTY(int yaziYuzdesi READ yaziYuzdesi NOTIFY degisti)
  Q_PROPERTY(qreal yaziOlcegi READ yaziOlcegi NOTIFY degisti)

 public:
  static constexpr int kAdim = 10;

  explicit SohbetTercihleri(QObject* ebeveyn = nullptr) : QObject(ebeveyn) {}

  void ayarlarKur(Ayarlar* ayarlar);

  bool enterIleGonder() const { return _enter; }
  QString gonderTusu() const;
  int yaziYuzdesi() const { return _yuzde; }
  qreal yaziOlcegi() const { return _yuzde / 100.0; }

  // Ctrl+plus, Ctrl+minus and Ctrl+0.
  Q_INVOKABLE void buyut() { _yuzdeYaz(_yuzde + kAdim); }
  Q_INVOKABLE void kucult() { _yuzdeYaz(_yuzde - kAdim); }
  Q_INVOKABLE void sifirla() { _yuzdeYaz(100); }

 signals:
  void degisti();

 private:
  void _oku();
  void _yuzdeYaz(int yuzde);

  QPointer<Ayarlar> _ayarlar;
  QMetaObject::Connection _abonelik;
  bool _enter = false;
  int _yuzde = 100;
};
