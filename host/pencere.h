#pragma once

#include <QQuickView>
#include <QTimer>

// The one window: content 480 × 760, at least 400 × 560, centred on first start; its frame is
// saved under "NirvelAsistanPenceresi" whenever it changes and restored at the next start.
class AnaPencere : public QQuickView {
  Q_OBJECT
 public:
  AnaPencere();

  static constexpr const char* kCerceveAdi = "NirvelAsistanPenceresi";

 protected:
  bool event(QEvent* e) override;

 private:
  void _cerceveyiYukle();
  void _cerceveyiKaydet();

  QTimer _kayitGecikmesi;
};
