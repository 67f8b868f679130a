#include "pencere.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <algorithm>

AnaPencere::AnaPencere() {
  setResizeMode(QQuickView::SizeRootObjectToView);
  setColor(QColor(0xF2, 0xF5, 0xF9));
  setTitle(QStringLiteral("Nirvel Asistan"));
  setMinimumSize(kEnKucuk);
  _cerceveyiYukle();

  // Coalesce the stream of move/resize events into one write.
  _kayitGecikmesi.setSingleShot(true);
  _kayitGecikmesi.setInterval(250);
  connect(&_kayitGecikmesi, &QTimer::timeout, this, &AnaPencere::_cerceveyiKaydet);
  for (auto sinyal : {&QWindow::widthChanged, &QWindow::heightChanged})
    connect(this, sinyal, &_kayitGecikmesi, qOverload<>(&QTimer::start));
  if (konumBilinir())
    for (auto sinyal : {&QWindow::xChanged, &QWindow::yChanged})
      connect(this, sinyal, &_kayitGecikmesi, qOverload<>(&QTimer::start));
  connect(
      this, &QQuickWindow::frameSwapped, this, [this] { _kareCizildi = true; },
      Qt::QueuedConnection);
}

void AnaPencere::ilkKaredenSonra(std::function<void()> is) {
  if (_kareCizildi || !isVisible()) {
    QTimer::singleShot(0, this, std::move(is));
    return;
  }
  // The frame is swapped on the render thread: the work comes back to this one.
  connect(this, &QQuickWindow::frameSwapped, this, std::move(is),
          Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

bool AnaPencere::konumBilinir() {
  // Wayland tells a client neither where its window is nor lets it choose: the compositor
  // places it. Only the size is kept and restored there.
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect AnaPencere::cerceveyiSigdir(const QRect& cerceve, const QList<QRect>& ekranlar,
                                  QSize enKucuk) {
  // No screen to measure against: the first start's size.
  if (ekranlar.isEmpty()) return QRect(cerceve.topLeft(), QSize(480, 760).expandedTo(enKucuk));
  // The screen the frame overlaps most; none: the first, centred.
  QRect alan = ekranlar.first();
  qint64 enCok = 0;
  for (const QRect& e : ekranlar) {
    const QRect ortak = e.intersected(cerceve);
    const qint64 yuzey = qint64(ortak.width()) * ortak.height();
    if (yuzey > enCok) {
      enCok = yuzey;
      alan = e;
    }
  }
  const QSize boyut = cerceve.size().boundedTo(alan.size()).expandedTo(enKucuk);
  if (enCok == 0)
    return QRect(alan.topLeft() + QPoint((alan.width() - boyut.width()) / 2,
                                         (alan.height() - boyut.height()) / 2),
                 boyut);
  // A screen smaller than the minimum: the top left corner stays on it.
  const int x = std::max(alan.left(), std::min(cerceve.left(), alan.right() + 1 - boyut.width()));
  const int y = std::max(alan.top(), std::min(cerceve.top(), alan.bottom() + 1 - boyut.height()));
  return QRect(QPoint(x, y), boyut);
}

void AnaPencere::_cerceveyiYukle() {
  QList<QRect> ekranlar;
  if (auto* birinci = QGuiApplication::primaryScreen()) ekranlar << birinci->availableGeometry();
  for (auto* e : QGuiApplication::screens())
    if (e != QGuiApplication::primaryScreen()) ekranlar << e->availableGeometry();
  const QVariant kayitli = QSettings().value(QLatin1String(kCerceveAdi));
  QRect r;
  if (kayitli.typeId() == QMetaType::QRect && kayitli.toRect().isValid()) {
    r = kayitli.toRect();
    // A position from another session means nothing here: the size is fitted to the first screen.
    if (!konumBilinir() && !ekranlar.isEmpty()) r.moveTopLeft(ekranlar.first().topLeft());
    r = cerceveyiSigdir(r, ekranlar);
  } else {
    // First start: 480 × 760, centred (and still inside a screen smaller than that).
    r = QRect(QPoint(), QSize(480, 760));
    if (!ekranlar.isEmpty()) {
      const QRect alan = ekranlar.first();
      r.moveTopLeft(alan.topLeft() +
                    QPoint((alan.width() - r.width()) / 2, (alan.height() - r.height()) / 2));
    }
    r = cerceveyiSigdir(r, ekranlar);
  }
  resize(r.size());
  if (konumBilinir()) setPosition(r.topLeft());
}

void AnaPencere::_cerceveyiKaydet() {
  if (!isVisible() || windowState() != Qt::WindowNoState) return;
  QSettings s;
  // Without a position of its own (Wayland) the one saved under X11 stays for the next X11 start.
  QPoint konum = position();
  if (!konumBilinir()) {
    const QVariant kayitli = s.value(QLatin1String(kCerceveAdi));
    konum = kayitli.typeId() == QMetaType::QRect ? kayitli.toRect().topLeft() : QPoint();
  }
  s.setValue(QLatin1String(kCerceveAdi), QRect(konum, size()));
}

bool AnaPencere::event(QEvent* e) {
  if (e->type() == QEvent::Close) _cerceveyiKaydet();
  return QQuickView::event(e);
}
