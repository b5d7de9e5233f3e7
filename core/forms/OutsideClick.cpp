#include "core/forms/OutsideClick.h"
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace {

struct Click
{
    QPoint at; // global
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers mods;
    int level = 0; // the pop-ups below this many stay open
};

// The focus a press gives, as the window system's press gives it: the first widget under it,
// from the one clicked outwards, that takes the focus by a click; none when the one that has
// the focus already is passed.
void giveFocus(QWidget *w, QPoint local)
{
    for (QWidget *f = w; f; f = f->parentWidget()) {
        QWidget *proxy = f;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        const auto clickable = [](const QWidget *x) { return (x->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus; };
        if (f->isEnabled() && f->rect().contains(local) && clickable(f) && clickable(proxy)) {
            f->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (f->isWindow() || proxy->hasFocus())
            return;
        local += f->pos();
    }
}

// The pop-ups open, the last opened on top (a calendar of the period picker's date box over the
// picker), with every window one of them opened (the calendar's month menu). A press outside
// the top one is held back, the pop-ups it lands outside of are closed, and once their owners
// have finished, the press goes on to what is under it as the window system's press would; its
// own release, wherever the window system sends it, goes to the widget that took the press.
class Watch : public QObject
{
public:
    static Watch &instance()
    {
        static Watch *w = [] {
            auto *x = new Watch;
            x->setParent(qApp);
            return x;
        }();
        return *w;
    }
    void install()
    {
        if (!m_installed)
            qApp->installEventFilter(this);
        m_installed = true;
    }

    void begin(QWidget *popup, std::function<void()> close, QWidget *own)
    {
        remove(popup);
        m_open.append(Open{popup, popup, std::move(close), own});
    }
    void end(QWidget *popup)
    {
        remove(popup);
        handOnWhenClosed();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (ownEvent(e))
                return false;
            if (e->spontaneous()) {
                // A new press of the user's: whatever was awaited of the one before is over.
                m_heldRelease = false;
                m_releaseTo.clear();
            }
            return o->isWidgetType() && press(static_cast<QWidget *>(o), static_cast<QMouseEvent *>(e));
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return !ownEvent(e) && e->spontaneous() && (m_heldRelease || m_releaseTo)
                   && ofHeldPress(o, static_cast<QMouseEvent *>(e));
        case QEvent::Wheel:
            return wheel(o, static_cast<QWheelEvent *>(e));
        case QEvent::WindowStateChange:
            // A pop-up is not minimised on its own (the window manager may offer it a button
            // for that all the same): it stays at its place, in front, with its keys.
            if (o->isWidgetType() && isOwnWindow(static_cast<QWidget *>(o))
                && static_cast<QWidget *>(o)->isMinimized())
                keepShown(static_cast<QWidget *>(o));
            return false;
        case QEvent::WindowActivate:
            if (o->isWidgetType())
                m_unminimising.removeAll(static_cast<QWidget *>(o));
            return false;
        case QEvent::WindowDeactivate:
            // A pop-up that is a window of its own has lost the activation; only that one tells
            // (the window below a pop-up that is coming up loses it too, before the pop-up has it).
            if (o->isWidgetType() && isOwnWindow(static_cast<QWidget *>(o))) {
                QTimer::singleShot(0, this, [this, left = QPointer<QWidget>(static_cast<QWidget *>(o))] {
                    closeIfLeft(left);
                });
            }
            return false;
        default:
            return false;
        }
    }

private:
    struct Open
    {
        QPointer<QWidget> popup;
        QWidget *raw; // the pop-up as Begin named it, also while it is being destroyed
        std::function<void()> close;
        QPointer<QWidget> own;
    };

    void remove(QWidget *popup)
    {
        for (int i = int(m_open.size()) - 1; i >= 0; --i)
            if (m_open[i].raw == popup || !m_open[i].popup)
                m_open.removeAt(i);
    }
    int openCount()
    {
        remove(nullptr); // one gone without its owner saying so
        return int(m_open.size());
    }

    // The pop-up of the stack that w belongs to (itself, a part of it, a window it opened, a
    // message box of its own), the highest one; -1 for none.
    int levelOf(const QWidget *w) const
    {
        for (int i = int(m_open.size()) - 1; i >= 0; --i)
            for (const QWidget *p = w; p; p = p->parentWidget())
                if (p == m_open[i].popup)
                    return i;
        return -1;
    }
    // The stack's pop-up at a point of the screen, with what is shown there (a window of the
    // program over another, a pop-up menu over its calendar).
    int levelAt(QPoint global) const
    {
        const QWidget *w = QApplication::widgetAt(global);
        return w && w->window()->isVisible() ? levelOf(w) : -1;
    }

    bool press(QWidget *w, QMouseEvent *e)
    {
        const int open = openCount();
        if (!open)
            return false;
        const QPoint g = e->globalPosition().toPoint();
        // The window system gives a press to what is under the pointer, unless a list or menu
        // has the pointer: then it goes to that one wherever it was, and what was clicked is
        // what the screen shows there.
        const QWidget *win = w->window();
        const bool grabbed = win->windowType() == Qt::Popup && !win->rect().contains(win->mapFromGlobal(g));
        const int level = grabbed ? levelAt(g) : levelOf(w);
        if (level == open - 1)
            return false;
        const Open &top = m_open.last();
        if (top.own && top.own->isVisible() && top.own->rect().contains(top.own->mapFromGlobal(g)))
            return false;
        // A message box of the owner, or a dialog the pop-up's box stands in, has its clicks.
        QWidget *modal = QApplication::activeModalWidget();
        const QWidget *ownerWindow = top.popup->parentWidget() ? top.popup->parentWidget()->window() : nullptr;
        if (modal && levelOf(modal) < 0 && modal != ownerWindow)
            return false;
        m_kept = Click{g, e->button(), e->modifiers(), level + 1};
        m_heldRelease = true;
        m_releaseTo.clear();
        closeAbove(level + 1);
        return true;
    }

    // Closes the pop-ups from the top down to `level` (0: all), the windows they opened first
    // (a menu open over a calendar runs a loop of its own, which must end before the calendar's).
    void closeAbove(int level)
    {
        while (QWidget *p = QApplication::activePopupWidget()) {
            const int l = levelOf(p);
            if (l < level || m_open[l].raw == p)
                break;
            p->close();
        }
        for (int i = int(m_open.size()) - 1; i >= level && i >= 0; --i) {
            if (i >= m_open.size())
                continue; // closing one ended others
            const Open o = m_open[i];
            if (o.popup && o.popup->isVisible() && o.close)
                o.close();
        }
        handOnWhenClosed();
    }

    void handOnWhenClosed()
    {
        if (!m_kept || openCount() > m_kept->level || m_deliverQueued)
            return;
        // After the events queued so far: the owner's own finishing (the date box taking the
        // focus back) comes first.
        m_deliverQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_deliverQueued = false;
            if (!m_kept || openCount() > m_kept->level)
                return;
            const Click c = *m_kept;
            m_kept.reset();
            deliver(c);
        });
    }

    // The release (and the moves) of a press held back or handed on: held back, it takes it
    // along; handed on, they go to the widget that took the press, wherever the window system
    // sent them (the closed list's window, which had the pointer).
    bool ofHeldPress(QObject *o, QMouseEvent *e)
    {
        const bool release = e->type() == QEvent::MouseButtonRelease;
        if (m_heldRelease) {
            if (release)
                m_heldRelease = false;
            return true;
        }
        QWidget *to = m_releaseTo;
        QWindow *win = to ? to->window()->windowHandle() : nullptr;
        if (!win || (!release && e->buttons() == Qt::NoButton)) {
            m_releaseTo.clear(); // its release went where the watch does not see it
            return false;
        }
        // Only events that reach another window are moved; the ones on the widget's own window
        // find it by themselves.
        if (!o->isWindowType() || o == win) {
            if (release && o == win)
                m_releaseTo.clear();
            return false;
        }
        if (release)
            m_releaseTo.clear();
        const QPointF g = e->globalPosition();
        QMouseEvent moved(e->type(), win->mapFromGlobal(g), win->mapFromGlobal(g), g, e->button(), e->buttons(),
                          e->modifiers(), e->pointingDevice());
        moved.setTimestamp(e->timestamp());
        pass(win, &moved);
        return true;
    }

    // An event the watch sends is its own on the way to the widget it reaches through its
    // window, and no longer: what the receiver does meanwhile (a calendar opened by the
    // handed-on click, running a loop of its own) meets the user's presses as any other.
    void pass(QObject *to, QInputEvent *e)
    {
        m_passing.append(e->timestamp());
        QApplication::sendEvent(to, e);
        m_passing.removeLast();
    }
    // The watch's own, also as the window hands it on to the widget under the point (a copy, as
    // spontaneous as the window system's events): an event of a pass on its way, by its time.
    bool ownEvent(const QEvent *e) const
    {
        return m_passing.contains(static_cast<const QInputEvent *>(e)->timestamp());
    }

    void deliver(const Click &c)
    {
        // A click handed on while another pop-up is open outside it is a click outside that one.
        const int open = openCount();
        if (open && levelAt(c.at) != open - 1) {
            m_kept = c;
            m_kept->level = levelAt(c.at) + 1;
            closeAbove(m_kept->level);
            return;
        }
        QWidget *w = QApplication::widgetAt(c.at);
        if (!w)
            return;
        // A window that has come up meanwhile keeps the program's clicks to itself.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != w->window() && !modal->isAncestorOf(w))
            return;
        QPointer<QWidget> target(w);
        giveFocus(w, w->mapFromGlobal(c.at));
        if (!target || !target->window()->windowHandle())
            return;
        // Through its window, as the window system's press goes: the widget under the point
        // takes it, and the release and moves that follow go to that widget.
        QWindow *win = target->window()->windowHandle();
        const QPointF local = win->mapFromGlobal(QPointF(c.at));
        const bool stillDown = m_heldRelease && (QGuiApplication::mouseButtons() & c.button);
        m_heldRelease = false;
        // The pointer came there while the pop-up had it: what shows the part under the pointer
        // (a title button) learns of it first, as from the window system's own move.
        QMouseEvent move(QEvent::MouseMove, local, local, QPointF(c.at), Qt::NoButton, Qt::NoButton, c.mods);
        pass(win, &move);
        if (!target)
            return;
        QMouseEvent press(QEvent::MouseButtonPress, local, local, QPointF(c.at), c.button, c.button, c.mods);
        pass(win, &press);
        if (!target)
            return;
        if (stillDown) {
            m_releaseTo = target;
            return;
        }
        // Its release came while it was held back: it goes now.
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, QPointF(c.at), c.button, Qt::NoButton, c.mods);
        pass(target->window()->windowHandle(), &release);
    }

    bool wheel(QObject *o, QWheelEvent *e)
    {
        // The wheel outside an open pop-up turns nothing behind it.
        const int open = openCount();
        return open && o->isWidgetType() && m_open.last().popup->isVisible()
               && levelAt(e->globalPosition().toPoint()) != open - 1;
    }

    // A pop-up of the stack that is a window of its own (not a list or menu).
    bool isOwnWindow(const QWidget *w) const
    {
        return w->isWindow() && w->windowType() != Qt::Popup && levelOf(w) >= 0;
    }

    // Shown again as it was, unless the window it belongs with is minimised too (the whole
    // program goes, and comes back with it).
    void keepShown(QWidget *popup)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != popup && w->isVisible() && levelOf(w) < 0 && w->isMinimized() && !w->parentWidget())
                return;
        m_unminimising.append(popup);
        popup->setWindowState(popup->windowState() & ~Qt::WindowMinimized);
        popup->show();
        popup->raise();
        popup->activateWindow();
    }

    // Another window came forward, another program's or one of the program's that no pop-up
    // opened: the pop-ups close, as a click outside them does. (A drop-down list the toolkit
    // closes itself.) Only while the pop-up that lost the activation is still open, and not
    // for a pop-up that was minimised and is being shown again.
    void closeIfLeft(const QWidget *left)
    {
        if (!left || !left->isVisible() || levelOf(left) < 0)
            return;
        m_unminimising.removeAll(nullptr);
        if (left->isMinimized() || m_unminimising.contains(left))
            return;
        const QWidget *active = QApplication::activeWindow();
        if (!active || levelOf(active) < 0)
            closeAbove(0);
    }

    QList<Open> m_open;
    std::optional<Click> m_kept;     // the press held back, until the pop-ups it closes have gone
    bool m_heldRelease = false;      // its release is still to come
    QPointer<QWidget> m_releaseTo;   // the widget that took the handed-on press, its release to come
    QList<QPointer<QWidget>> m_unminimising; // pop-ups shown again after a minimise, till active
    QList<quint64> m_passing;        // the times of the watch's own events on their way
    bool m_deliverQueued = false;
    bool m_installed = false;
};

} // namespace

void OutsideClick::Install() { Watch::instance().install(); }

void OutsideClick::Begin(QWidget *popup, std::function<void()> close, QWidget *own)
{
    Watch::instance().begin(popup, std::move(close), own);
}

void OutsideClick::End(QWidget *popup) { Watch::instance().end(popup); }
