#pragma once
// A click of the left button as the window system delivers it: to the widget on top at that
// point, once the window has been drawn (a box places its caret by what it has drawn), with
// the hand moving a little while the button is down.
#include <QApplication>
#include <QtTest>

namespace userclick {

inline void click(QWidget *w, QPoint at)
{
    QCoreApplication::processEvents();
    QWidget *top = w->window();
    const QPoint inTop = w->mapTo(top, at);
    QWidget *target = top->childAt(inTop);
    QVERIFY(target);
    const QPoint p = target->mapFrom(top, inTop);
    QTest::mousePress(target, Qt::LeftButton, {}, p);
    QTest::mouseMove(target, p + QPoint(2, 1));
    QTest::mouseRelease(target, Qt::LeftButton, {}, p + QPoint(2, 1));
}

inline void click(QWidget *w) { click(w, w->rect().center()); }

} // namespace userclick
