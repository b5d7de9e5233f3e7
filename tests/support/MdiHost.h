#pragma once
// A main window whose client area holds the windows under test in the program's own child-window
// frame, opened as the main window opens them.
#include "core/forms/MdiChild.h"
#include "core/forms/modFrmCtrl.h"
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QtTest>

// Puts a window into the program's child-window frame in an MDI area and brings it forward with
// its first control, as the main window does with a business window.
inline MdiChild *OpenInFrame(QMdiArea *area, QWidget *w)
{
    w->setAttribute(Qt::WA_DeleteOnClose);
    const bool sized = w->testAttribute(Qt::WA_Resized);
    const QSize size = w->size();
    auto *sub = new MdiChild(w);
    area->addSubWindow(sub);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window that set its own size keeps it inside the frame.
    if (sized) {
        const QMargins f = sub->contentsMargins();
        sub->resize(size.width() + f.left() + f.right(), size.height() + f.top() + f.bottom());
    }
    FormFocus(w);
    return sub;
}

struct MdiHost
{
    QMainWindow main;
    QMdiArea *mdi = new QMdiArea;
    explicit MdiHost(QSize size = QSize(1400, 900))
    {
        main.setCentralWidget(mdi);
        main.resize(size);
        main.show();
        if (!QTest::qWaitForWindowExposed(&main))
            QTest::qFail("the window was never shown", __FILE__, __LINE__);
    }
    MdiChild *open(QWidget *w) { return OpenInFrame(mdi, w); }
};
