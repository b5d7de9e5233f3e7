#include "core/forms/MdiChild.h"
#include "core/forms/modFrmCtrl.h"
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeySequence>
#include <QMdiArea>

namespace {
// Holds alive (NoteHold). While a child window is maximised, restored or minimised, Qt hides it
// for a moment and moves the keys on its own: to the next control of the window it hides, back
// to one it stored, to the frame of a minimised window. Those moves are nobody's choice and are
// not noted.
int gStateChanges = 0;
} // namespace

MdiChild::NoteHold::NoteHold() { ++gStateChanges; }
MdiChild::NoteHold::~NoteHold() { --gStateChanges; }

MdiChild::MdiChild(QWidget *form)
{
    setWidget(form);
    // The frame's own menu may carry Ctrl+F4 as well, depending on the desktop: the main
    // window's key is the one, through the same close.
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    for (QAction *a : actions())
        if (a->shortcuts().contains(ctrlF4)) {
            QList<QKeySequence> keys = a->shortcuts();
            keys.removeAll(ctrlF4);
            a->setShortcuts(keys);
        }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates now) {
        if (!(was & Qt::WindowActive) && (now & Qt::WindowActive) && !isMinimized())
            activated();
    });
}

QWidget *MdiChild::control() const
{
    QWidget *form = widget();
    if (!form)
        return nullptr;
    for (QWidget *w = m_control ? m_control.data() : m_controlParent.data(); w && w != form; w = w->parentWidget())
        if (CanTakeFocus(w, form))
            return w;
    return FirstControl(form);
}

void MdiChild::bringForward()
{
    show();
    if (isMinimized())
        showNormal();
    if (QMdiArea *area = mdiArea())
        area->setActiveSubWindow(this);
    if (!isMinimized())
        giveControl();
}

void MdiChild::noteFocus()
{
    QWidget *fw = QApplication::focusWidget();
    if (fw && widget() && widget()->isAncestorOf(fw))
        note(fw);
}

// Qt maximises a window as it activates it when the one in front is maximised. A window is
// activated as soon as a control of it takes the keys, which it does while it is being shown,
// before it has put itself at its place (its stored one): that place would be lost as the one
// to go back to, and the window would keep it while maximised. So the one in front is restored
// first, as Qt would restore it, and the window is maximised once it has shown at its place.
void MdiChild::setVisible(bool visible)
{
    QMdiSubWindow *front = nullptr;
    if (visible && !isVisible() && mdiArea())
        for (QMdiSubWindow *s : mdiArea()->subWindowList())
            if (s != this && s->isVisible() && s->isMaximized())
                front = s;
    if (front)
        front->showNormal();
    QMdiSubWindow::setVisible(visible);
    if (front && !isMaximized() && !isMinimized())
        showMaximized();
}

bool MdiChild::inFront() const { return windowState() & Qt::WindowActive; }

// A control that holds the keys already keeps them, also in one of its parts (a grid's open cell
// editor): taking them again would close that cell. While the main window waits to be active
// (a message box has just gone), a control the window gave them to meanwhile is its choice and
// is kept, unless Qt put them there as it hid the window for a change of its state (its own or
// the main window's); otherwise
// the control gets them for then.
void MdiChild::giveControl(bool keepChosen)
{
    QWidget *form = widget();
    QWidget *fw = window()->focusWidget();
    if (keepChosen && !gStateChanges && form && fw && form->isAncestorOf(fw) && CanTakeFocus(fw, form)
        && !window()->isActiveWindow()) {
        note(fw);
        return;
    }
    QWidget *c = control();
    if (c && fw != c && !(c->isAncestorOf(fw) && CanTakeFocus(fw, form)))
        c->setFocus(Qt::ActiveWindowFocusReason);
}

// A window activated by a move of the keys into it (a click on a control, a control given the
// keys by the program) keeps that control; one activated otherwise gets the control it had.
void MdiChild::activated()
{
    QWidget *fw = QApplication::focusWidget();
    if (fw && widget() && widget()->isAncestorOf(fw) && !m_titleFocus && !gStateChanges)
        note(fw);
    else
        giveControl();
}

void MdiChild::note(QWidget *control)
{
    m_control = control;
    m_controlParent = control->parentWidget();
}

void MdiChild::focusMoved(QWidget *now)
{
    if (now == this) {
        // The end of a click on the title or the frame (see focusInEvent).
        if (m_titleFocus && inFront() && !isMinimized())
            giveControl();
        m_titleFocus = false;
        return;
    }
    if (now && widget() && widget()->isAncestorOf(now) && !m_titleFocus && !gStateChanges)
        note(now);
}

// A click on the title, the border or a spot of the window that takes no keys gives them to the
// frame, and Qt then picks a control of its own: the one of the window it remembers, or, when
// the window was left or that control has gone, the first in tab order. The pick is not noted;
// the control the window had takes the keys once the click's move is done.
void MdiChild::focusInEvent(QFocusEvent *e)
{
    m_titleFocus = e->reason() == Qt::MouseFocusReason;
    QMdiSubWindow::focusInEvent(e);
}

void MdiChild::changeEvent(QEvent *e)
{
    if (e->type() != QEvent::WindowStateChange || static_cast<QWindowStateChangeEvent *>(e)->isOverride()) {
        QMdiSubWindow::changeEvent(e);
        return;
    }
    const bool minimising = !(static_cast<QWindowStateChangeEvent *>(e)->oldState() & Qt::WindowMinimized);
    {
        NoteHold busy;
        QMdiSubWindow::changeEvent(e);
    }
    if (gStateChanges || !inFront())
        return;
    if (!isMinimized())
        giveControl(false);
    else if (minimising)
        emit minimisedInFront();
}

bool MdiChild::event(QEvent *e)
{
    // The main window is active again: a message box or dialog over it has closed, or the user
    // comes back from another program. Qt gives the keys to the control the main window had, or,
    // when that has gone meanwhile (a grid's cell editor closed as the keys left), to the first
    // control of any child window, which would bring that one forward. The window in front gets
    // them back: the control of its own that it gave them to meanwhile, else the one it had.
    if (e->type() == QEvent::WindowActivate && inFront() && !isMinimized() && widget()) {
        QWidget *fw = window()->focusWidget();
        if (!fw || !widget()->isAncestorOf(fw) || !CanTakeFocus(fw, widget()))
            giveControl();
    }
    return QMdiSubWindow::event(e);
}
