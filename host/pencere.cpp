#include "pencere.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

AnaPencere::AnaPencere() {
  setResizeMode(QQuickView::SizeRootObjectToView);
  setColor(QColor(0xF2, 0xF5, 0xF9));
  setTitle(QStringLiteral("Nirvel Asistan"));
  resize(480, 760);
  setMinimumSize(QSize(400, 560));
  if (auto* ekran = screen()) {
    const QRect alan = ekran->availableGeometry();
    setPosition(alan.topLeft() +
                QPoint((alan.width() - width()) / 2, (alan.height() - height()) / 2));
  }
  _cerceveyiYukle();

  // Coalesce the stream of move/resize events into one write.
  _kayitGecikmesi.setSingleShot(true);
  _kayitGecikmesi.setInterval(250);
  connect(&_kayitGecikmesi, &QTimer::timeout, this, &AnaPencere::_cerceveyiKaydet);
  for (auto sinyal :
       {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
    connect(this, sinyal, &_kayitGecikmesi, qOverload<>(&QTimer::start));
}

void AnaPencere::_cerceveyiYukle() {
  QSettings s;
  const QRect r = s.value(QLatin1String(kCerceveAdi)).toRect();
  if (!r.isValid()) return;
  resize(r.size().expandedTo(minimumSize()));
  setPosition(r.topLeft());
}

void AnaPencere::_cerceveyiKaydet() {
  if (!isVisible() || windowState() != Qt::WindowNoState) return;
  QSettings s;
  s.setValue(QLatin1String(kCerceveAdi), QRect(position(), size()));
}

bool AnaPencere::event(QEvent* e) {
  if (e->type() == QEvent::Close) _cerceveyiKaydet();
  return QQuickView::event(e);
}
