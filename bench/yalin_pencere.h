#pragma once

// The floor of the start-up benchmarks: a window with one Material page and a line of text,
// what every Qt Quick program pays. Null (and the reason on stderr) when it cannot be made.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cstdio>

inline QQuickWindow* yalinPencereAc(QQmlEngine& motor) {
  QQmlComponent bilesen(&motor);
  bilesen.setData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                    "ApplicationWindow { width: 480; height: 760; visible: true\n"
                                    "  Label { anchors.centerIn: parent; text: \"Merhaba\" } }"),
                  QUrl());
  auto* pencere = qobject_cast<QQuickWindow*>(bilesen.create());
  if (!pencere) std::fprintf(stderr, "%s\n", qPrintable(bilesen.errorString()));
  return pencere;
}
