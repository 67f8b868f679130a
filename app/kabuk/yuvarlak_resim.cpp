/*
 * Loads one image from a local file or a Qt resource and paints it stretched over the whole item
 * inside a rounded rectangle. The setters store the value, notify and schedule a repaint. paint
 * scales the loaded image to device pixels and fills the rounded shape with it as a brush.
 */
#include "kabuk/yuvarlak_resim.h"

#include "cekirdek/gunluk.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

YuvarlakResim::YuvarlakResim(QQuickItem* ebeveyn) : QQuickPaintedItem(ebeveyn) {
  setAntialiasing(true);
}

void YuvarlakResim::kaynakYaz(const QUrl& kaynak) {
  if (kaynak == _kaynak) return;
  _kaynak = kaynak;
  // QImage::load takes a path, not a URL, so a resource URL becomes a ":" path (qrc:/a/b.png gives
  // ":/a/b.png"); any other URL goes through toLocalFile.
  const QString yol = kaynak.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + kaynak.path()
                                                              : kaynak.toLocalFile();
  if (!_resim.load(yol)) qCWarning(lcKabuk).noquote().nospace() << "Resim okunamadı: " << kaynak;
  emit kaynakDegisti();
  update();
}

void YuvarlakResim::yaricapYaz(qreal yaricap) {
  if (qFuzzyCompare(yaricap, _yaricap)) return;
  _yaricap = yaricap;
  emit yaricapDegisti();
  update();
}

void YuvarlakResim::paint(QPainter* ressam) {
  if (_resim.isNull() || width() <= 0 || height() <= 0) return;
  // Filling the rounded shape with the image keeps its edge antialiased; a clip would not.
  const qreal oran = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  // The image is scaled to device pixels, not item units, so it stays sharp at a ratio of 2, and
  // its aspect is ignored so it covers the item.
  QImage olcekli =
      _resim.scaled((size() * oran).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  olcekli.setDevicePixelRatio(oran);
  ressam->setRenderHint(QPainter::Antialiasing);
  ressam->setPen(Qt::NoPen);
  ressam->setBrush(QBrush(olcekli));
  ressam->drawRoundedRect(QRectF(QPointF(0, 0), size()), _yaricap, _yaricap);
}
