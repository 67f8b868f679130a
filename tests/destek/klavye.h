#pragma once

#include <QString>
#include <QTest>
#include <QWindow>

// Types `metin` into the window's focused item one character at a time, as a keyboard does
// (QTest::keyClicks takes only widgets).
inline void tuslariYaz(QWindow* pencere, const QString& metin) {
  for (const QChar c : metin)
    QTest::sendKeyEvent(QTest::Click, pencere, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
