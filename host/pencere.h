#pragma once

#include <QList>
#include <QQuickView>
#include <QRect>
#include <QTimer>
#include <functional>

// The one window: content 480 × 760, at least 400 × 560, centred on first start; its frame is
// saved under "NirvelAsistanPenceresi" whenever it changes and restored at the next start
// (on Wayland the size only).
class AnaPencere : public QQuickView {
  Q_OBJECT
 public:
  AnaPencere();

  static constexpr const char* kCerceveAdi = "NirvelAsistanPenceresi";
  static constexpr QSize kEnKucuk{400, 560};

  // A frame brought onto the available screens (`ekranlar`, the primary first): at most as
  // large as the screen it lands on, at least `enKucuk`, wholly inside that screen; a frame
  // that meets no screen is centred on the first. A saved frame may come from a monitor that
  // is gone or from a damaged preferences file; an enormous one crashed the start.
  // Whether the window system reports and honours the window's position (not on Wayland).
  static bool konumBilinir();

  static QRect cerceveyiSigdir(const QRect& cerceve, const QList<QRect>& ekranlar,
                               QSize enKucuk = kEnKucuk);

  // Runs `is` on the event loop once the window has drawn its first frame; when the window is
  // not shown, on the next turn of the loop. For start-up work that waits on another process.
  void ilkKaredenSonra(std::function<void()> is);

 protected:
  bool event(QEvent* e) override;

 private:
  void _cerceveyiYukle();
  void _cerceveyiKaydet();

  QTimer _kayitGecikmesi;
  bool _kareCizildi = false;
};
