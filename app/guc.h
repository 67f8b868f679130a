#pragma once

#include "protokol.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <QStringList>

class Sunucu;

// One power approval as the dialog shows it. The view answers it exactly once; the first
// answer counts and any later one is ignored.
class GucSorusu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sohbet ekranı açar")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString message READ message CONSTANT)
  Q_PROPERTY(QStringList items READ items CONSTANT)
  Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)

 public:
  explicit GucSorusu(GucOnayi onayi, QObject* ebeveyn = nullptr);

  // As shown: hidden controls made visible (gorunurMetin), so the user approves what is there.
  QString title() const;
  QString message() const;
  QStringList items() const;
  QString confirmLabel() const;
  bool yanitlandi() const { return _yanitlandi; }
  // The action a confirmation sends.
  QString action() const { return _onayi.action; }

  // true: the confirm button; false: "Vazgeç", Esc, or the dialog went away.
  Q_INVOKABLE void yanitla(bool onayli);

 signals:
  // Delivered on the event loop, never inside the view's handler.
  void kapandi(bool onayli);

 private:
  GucOnayi _onayi;
  bool _yanitlandi = false;
};

// The text that tells approvals apart: the power state's requestId (a fixed text when absent),
// "|", the title, "|", the items joined with ",". None without an approval.
std::optional<QString> gucImzasi(const GucDurumu& durum);

// Awaits the view's answer to `soru` and sends it: the approval's action with confirmed true
// when confirmed, else "dismiss" with confirmed false. Completes once the dialog has closed and
// the answer has been sent; if the link went first, it completes without sending.
QCoro::Task<> gucYanitiniGonder(GucSorusu& soru, Sunucu* sunucu);
