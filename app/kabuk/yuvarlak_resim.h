#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>

// An image drawn with rounded corners (antialiased edges), filling the item.
class YuvarlakResim : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // A file or "qrc:" address.
  Q_PROPERTY(QUrl kaynak READ kaynak WRITE kaynakYaz NOTIFY kaynakDegisti)
  Q_PROPERTY(qreal yaricap READ yaricap WRITE yaricapYaz NOTIFY yaricapDegisti)

 public:
  explicit YuvarlakResim(QQuickItem* ebeveyn = nullptr);

  QUrl kaynak() const { return _kaynak; }
  void kaynakYaz(const QUrl& kaynak);
  qreal yaricap() const { return _yaricap; }
  void yaricapYaz(qreal yaricap);

  void paint(QPainter* ressam) override;

 signals:
  void kaynakDegisti();
  void yaricapDegisti();

 private:
  QUrl _kaynak;
  QImage _resim;
  qreal _yaricap = 0;
};
