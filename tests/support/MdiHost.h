#pragma once
// A main window whose client area holds the windows under test, as the program's main window does.
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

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
    QMdiSubWindow *open(QWidget *w)
    {
        w->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *sub = mdi->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        return sub;
    }
};
