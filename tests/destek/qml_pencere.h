#pragma once

#include <tema.h>

#include <QColor>
#include <QImage>
#include <QPair>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <memory>

// A real window that shows one screen of the Nirvel module as the app does: a Material page in
// the theme's colours with Turkish locale and labels kept as written. `ic` is the QML of the
// screen; it reaches the test's object as `girdi`.
class QmlPencere {
 public:
  // `motorKur` prepares the engine before the screen is made (e.g. a chat session's context).
  QmlPencere(const QString& ic, QObject* girdi = nullptr, QSize boyut = {480, 760},
             const std::function<void(QQmlEngine&)>& motorKur = {}) {
    _motor.addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (motorKur) motorKur(_motor);
    const QString qml = QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Nirvel
Window {
  property QtObject girdi
  width: %1; height: %2; visible: true
  color: AsistanTemasi.arkaPlan
  Page {
    anchors.fill: parent
    Material.theme: AsistanTemasi.koyu ? Material.Dark : Material.Light
    Material.primary: AsistanTemasi.tohum
    Material.accent: AsistanTemasi.vurgu
    Material.foreground: AsistanTemasi.metin
    Material.background: AsistanTemasi.arkaPlan
    font.capitalization: Font.MixedCase
    locale: Qt.locale("tr_TR")
    Accessible.name: "Nirvel Asistan"
    background: Rectangle { color: AsistanTemasi.arkaPlan }
    %3
  }
})")
                            .arg(boyut.width())
                            .arg(boyut.height())
                            .arg(ic);
    QQmlComponent bilesen(&_motor);
    bilesen.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/test/Pencere.qml")));
    if (bilesen.isError()) {
      qWarning().noquote() << bilesen.errorString();
      return;
    }
    _pencere.reset(qobject_cast<QQuickWindow*>(bilesen.createWithInitialProperties(
        {{QStringLiteral("girdi"), QVariant::fromValue(girdi)}})));
    if (!_pencere) qWarning() << bilesen.errorString();
  }

  QQuickWindow* pencere() const { return _pencere.get(); }
  // The theme this window's views read; it goes with the window.
  AsistanTemasi* tema() { return AsistanTemasi::motorunki(_motor); }
  bool acildi() { return _pencere && QTest::qWaitForWindowExposed(_pencere.get()); }

  template <typename T = QQuickItem>
  T* bul(const QString& ad) const {
    return _pencere ? _pencere->findChild<T*>(ad) : nullptr;
  }

  // Every item named `ad` in the visual tree (list delegates have no QObject parent).
  QList<QQuickItem*> hepsi(const QString& ad) const {
    QList<QQuickItem*> bulunan;
    std::function<void(QQuickItem*)> gez = [&](QQuickItem* o) {
      if (o->objectName() == ad) bulunan << o;
      for (auto* c : o->childItems()) gez(c);
    };
    if (_pencere) gez(_pencere->contentItem());
    return bulunan;
  }

  // The window as drawn, also written to the build tree as ekran-<ad>.png for a look by eye.
  QImage resim(const QString& ad) {
    const QImage r = _pencere->grabWindow();
    r.save(QStringLiteral(NIRVEL_IKILI_DIZINI "/ekran-%1.png").arg(ad));
    return r;
  }

  // Pixels of `oge`'s rectangle in the picture within `tolerans` (per channel) of `renk`, and
  // all pixels of that rectangle.
  static QPair<int, int> renkliNoktalar(const QImage& resim, const QQuickItem* oge,
                                        const QColor& renk, int tolerans = 48) {
    if (!oge) return {0, 0};
    const qreal oran = resim.devicePixelRatio();
    const QRectF sahne = oge->mapRectToScene(QRectF(0, 0, oge->width(), oge->height()));
    const QRect alan =
        QRect((sahne.topLeft() * oran).toPoint(), (sahne.bottomRight() * oran).toPoint())
            .intersected(resim.rect());
    int uyan = 0;
    for (int y = alan.top(); y <= alan.bottom(); ++y)
      for (int x = alan.left(); x <= alan.right(); ++x) {
        const QColor c = resim.pixelColor(x, y);
        if (qAbs(c.red() - renk.red()) <= tolerans && qAbs(c.green() - renk.green()) <= tolerans &&
            qAbs(c.blue() - renk.blue()) <= tolerans)
          ++uyan;
      }
    return {uyan, alan.width() * alan.height()};
  }

  // A text item (anything with a `color`) is drawn where it stands: some of its pixels carry its
  // colour, and not all of them (then it would be a filled box, not text).
  static bool metinCizili(const QImage& resim, const QQuickItem* metin) {
    if (!metin) return false;
    const auto [uyan, hepsi] =
        renkliNoktalar(resim, metin, metin->property("color").value<QColor>());
    return uyan >= 15 && uyan < hepsi * 9 / 10;
  }

  // The colour drawn at a point of an item (item coordinates).
  static QColor renk(const QImage& resim, const QQuickItem* oge, QPointF nokta) {
    return resim.pixelColor((oge->mapToScene(nokta) * resim.devicePixelRatio()).toPoint());
  }

  // Clicks the middle of an item.
  void tikla(QQuickItem* oge) {
    const QPointF orta = oge->mapToScene(QPointF(oge->width() / 2, oge->height() / 2));
    QTest::mouseClick(_pencere.get(), Qt::LeftButton, {}, orta.toPoint());
  }

  // A horizontal finger drag across the window, at human speed.
  void surukle(int x0, int x1, int y) {
    QTest::mousePress(_pencere.get(), Qt::LeftButton, {}, QPoint(x0, y));
    const int adim = 12;
    for (int i = 1; i <= adim; ++i)
      QTest::mouseMove(_pencere.get(), QPoint(x0 + (x1 - x0) * i / adim, y), 10);
    QTest::mouseRelease(_pencere.get(), Qt::LeftButton, {}, QPoint(x1, y), 10);
  }

 private:
  QQmlEngine _motor;
  std::unique_ptr<QQuickWindow> _pencere;
};
