#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QString>

// "Geçmişi temizle" as it runs: every kept conversation but the one on the chat screen deleted
// on a worker thread (a large archive takes seconds), with its progress and the sentence to show
// when it ends. The window and the chat go on meanwhile.
class GecmisTemizligi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Ayarlar ekranına aittir")
  Q_PROPERTY(bool calisiyor READ calisiyor NOTIFY degisti)
  // 0..1 while it runs.
  Q_PROPERTY(double ilerleme READ ilerleme NOTIFY degisti)
  // What happened, once it has ended; empty before.
  Q_PROPERTY(QString sonuc READ sonuc NOTIFY degisti)

 public:
  using QObject::QObject;

  bool calisiyor() const { return _calisiyor; }
  double ilerleme() const { return _ilerleme; }
  QString sonuc() const { return _sonuc; }

  // Starts clearing the file at `yol` but `haric`; nothing when one already runs.
  void baslat(const QString& yol, const QString& haric);
  QCoro::Task<> _temizle(QString yol, QString haric);

 signals:
  void degisti();
  void bitti();

 private:
  bool _calisiyor = false;
  double _ilerleme = 0;
  QString _sonuc;
};
