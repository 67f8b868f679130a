// The floor of the start-up benchmarks: a bare Qt Quick Material window with one line of text,
// linked only to Qt. Prints "cizildi" after its first frame, then stays until it is ended.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication uygulama(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Material"));
  QQmlEngine motor;
  QQmlComponent bilesen(&motor);
  bilesen.setData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                    "ApplicationWindow { width: 480; height: 760; visible: true\n"
                                    "  Label { anchors.centerIn: parent; text: \"Merhaba\" } }"),
                  QUrl());
  auto* pencere = qobject_cast<QQuickWindow*>(bilesen.create());
  if (!pencere) {
    std::fprintf(stderr, "%s\n", qPrintable(bilesen.errorString()));
    return 1;
  }
  QObject::connect(
      pencere, &QQuickWindow::frameSwapped, &uygulama,
      [] {
        std::printf("cizildi\n");
        std::fflush(stdout);
      },
      Qt::SingleShotConnection);
  return uygulama.exec();
}
