#pragma once
// The main window after login, on a real database with two offices and their vehicles, every
// business window
// registered as the program registers them, and its windows opened as the
// user opens them. For the tests built as the whole program (tests/CMakeLists.txt).
#include "../slips/SlipFixture.h"
#include "BusinessWindows.h"
#include "EventOrder.h"
#include "RealKeys.h"
#include "core/util/AppStart.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/frmMain.h"
#include "core/forms/modFrmCtrl.h"
#include "grid/list/ListFrame.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QWindow>
#include <QtTest>

struct MainDesk
{
    SlipFixture f;
    QPointer<frmMain> m;

    // The main window shown and active; false when the database, a registered window or the
    // main window itself did not come.
    [[nodiscard]] bool open()
    {
        if (!f.ready)
            return false;
        gDBPath = f.env.home() + "/DBS";
        gDBFile = f.env.dbFile();
        gCSType = 0;
        RegisterBusinessWindows();
        for (const QString &name : BusinessWindows())
            if (!FormRegistry::IsRegistered(name))
                return false;
        ShowMainWindow();
        m = MainWindow();
        if (!m || !QTest::qWaitForWindowActive(m))
            return false;
        realkeys::fallback() = m.data();
        return true;
    }
    ~MainDesk()
    {
        if (!m)
            return;
        // A window closed with a cell still being typed in may tell what is wrong with it; the
        // desk going away answers such a box as Escape would.
        struct Dismiss : QObject
        {
            bool eventFilter(QObject *o, QEvent *e) override
            {
                auto *box = qobject_cast<QDialog *>(o);
                if (e->type() == QEvent::Show && box && box->isWindow() && box->isModal())
                    QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
                return false;
            }
        } dismiss;
        qApp->installEventFilter(&dismiss);
        m->mdi()->closeAllSubWindows();
        delete m.data();
    }

    static bool focusIn(const QWidget *w)
    {
        const QWidget *f = QApplication::focusWidget();
        return f && w && (f == w || w->isAncestorOf(f));
    }
    // The form of the active child window.
    QWidget *active() const
    {
        QMdiSubWindow *s = m ? m->mdi()->activeSubWindow() : nullptr;
        return s ? s->widget() : nullptr;
    }
    static QMdiSubWindow *frameOf(const QWidget *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }

    // A key as the desktop delivers it: to the window that has the keyboard, through the window
    // system's event handling (shortcuts first, then the focused widget).
    static void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *modal = QApplication::activeModalWidget();
        QWindow *w = modal ? modal->windowHandle() : QGuiApplication::focusWindow();
        if (!w && MainWindow())
            w = MainWindow()->windowHandle();
        QVERIFY(w);
        QTest::keyClick(w, k, mods);
    }

    // The window by the main window's menu; a slip list ("…sel") from its entry window, by F3.
    // It is loaded and active, the keyboard in it and no list open; nullptr when it did not come.
    ListFrame *show(const QString &name)
    {
        const bool list = name.endsWith("sel");
        const QString opener = list ? name.left(name.size() - 3) : name;
        if (list && !FindForm(opener) && !show(opener))
            return nullptr;
        if (list) {
            FormFocus(FindForm(opener));
            press(Qt::Key_F3);
        } else {
            m->OpenForm(name);
        }
        auto *w = qobject_cast<ListFrame *>(FindForm(name));
        if (!w || !QTest::qWaitFor([&] {
                return w->IsLoaded() && active() == w && focusIn(w) && !QApplication::activePopupWidget();
            }))
            return nullptr;
        desktopCloseKeys(frameOf(w));
        return eventorder::runQueued() ? w : nullptr;
    }

    // Which keys close a child window by its own menu depends on the desktop's key scheme:
    // Ctrl+W alone on this one (the test platform's scheme would add Ctrl+F4).
    static void desktopCloseKeys(QMdiSubWindow *sub)
    {
        for (QAction *a : sub->actions())
            if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
                a->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W)});
    }

    // The 창 menu's item of a window, chosen.
    void chooseWindow(const QWidget *form) const
    {
        m->RebuildWindowMenu();
        for (QAction *a : m->mnuWindow->actions())
            if (a->objectName() == "mnuWindowList" && a->text().endsWith(form->windowTitle())) {
                a->trigger();
                return;
            }
        QFAIL("no window menu item");
    }
};
