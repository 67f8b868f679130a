// The floor of the start-up benchmarks: a bare Qt Quick Material window with one line of text,
// linked only to Qt. Prints "cizildi" after its first frame, then stays until it is ended.
#include "yalin_pencere.h"

#include <QGuiApplication>
#include <QQuickStyle>

int main(int argc, char** argv) {
  QGuiApplication uygulama(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Material"));
  QQmlEngine motor;
  auto* pencere = yalinPencereAc(motor);
  if (!pencere) return 1;
  QObject::connect(
      pencere, &QQuickWindow::frameSwapped, &uygulama,
      [] {
        std::printf("cizildi\n");
        std::fflush(stdout);
      },
      Qt::SingleShotConnection);
  return uygulama.exec();
}
