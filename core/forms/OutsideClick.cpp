#include "core/forms/OutsideClick.h"
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace {

struct Click
{
    QPoint at; // global
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers mods;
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

// The click handed on, which goes past the watch.
class HandedOn : public QMouseEvent
{
public:
    using QMouseEvent::QMouseEvent;
};

void deliver(const Click &c);

// The pop-ups open, the last opened on top (a calendar of the period picker's date box over
// the picker): the one on top watches the mouse.
class Watch : public QObject
{
public:
    static Watch &instance()
    {
        static Watch *w = [] {
            auto *x = new Watch;
            x->setParent(qApp);
            qApp->installEventFilter(x);
            return x;
        }();
        return *w;
    }

    void begin(QWidget *popup, std::function<void()> close, QWidget *own)
    {
        end(popup, false);
        m_open.append(Open{popup, popup, std::move(close), own, {}});
    }
    void end(QWidget *popup, bool handOn = true)
    {
        for (int i = 0; i < m_open.size(); ++i) {
            if (m_open[i].raw != popup)
                continue;
            const std::optional<Click> kept = m_open[i].kept;
            m_open.removeAt(i);
            if (kept && handOn)
                QTimer::singleShot(0, qApp, [c = *kept] { deliver(c); });
            return;
        }
    }
    // A click handed on while another pop-up is open outside it is a click outside that one.
    bool keepForTop(const Click &c)
    {
        Open *top = watched();
        if (!top || inPopup(*top, QApplication::widgetAt(c.at), c.at))
            return false;
        keep(*top, c);
        return true;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (dynamic_cast<HandedOn *>(e))
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return o->isWidgetType() && press(static_cast<QWidget *>(o), static_cast<QMouseEvent *>(e));
        case QEvent::MouseButtonRelease:
            if (!m_eatRelease || !o->isWidgetType())
                return false;
            if (static_cast<QMouseEvent *>(e)->buttons() == Qt::NoButton)
                m_eatRelease = false;
            return true;
        case QEvent::Wheel: {
            // The wheel outside an open pop-up turns nothing behind it.
            Open *top = watched();
            return top && top->popup->isVisible() && o->isWidgetType()
                   && !inPopup(*top, static_cast<QWidget *>(o),
                               static_cast<QWheelEvent *>(e)->globalPosition().toPoint());
        }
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
        std::optional<Click> kept;
    };

    Open *watched()
    {
        // One gone without its owner saying so watches nothing.
        for (int i = int(m_open.size()) - 1; i >= 0; --i)
            if (!m_open[i].popup)
                m_open.removeAt(i);
        return m_open.isEmpty() ? nullptr : &m_open.last();
    }
    // The pop-up or a window it opened (the calendar's month list), at a point inside it.
    static bool inPopup(const Open &open, QWidget *w, QPoint global)
    {
        for (QWidget *p = w; p; p = p->parentWidget()) {
            if (p != open.popup)
                continue;
            const QWidget *win = w->window();
            return win->isVisible() && QRect(win->mapToGlobal(QPoint(0, 0)), win->size()).contains(global);
        }
        return false;
    }
    void keep(Open &open, const Click &c)
    {
        if (!open.kept)
            open.kept = c;
        if (open.popup && open.popup->isVisible() && open.close) {
            const auto close = open.close; // closing may end the watch
            close();
        }
    }
    bool press(QWidget *w, QMouseEvent *e)
    {
        Open *top = watched();
        if (!top)
            return false;
        const QPoint g = e->globalPosition().toPoint();
        if (inPopup(*top, w, g))
            return false;
        if (top->own && top->own->isVisible() && top->own->rect().contains(top->own->mapFromGlobal(g)))
            return false;
        // A message box of the owner, or a dialog the pop-up's box stands in, has its clicks.
        QWidget *modal = QApplication::activeModalWidget();
        QWidget *popup = top->popup;
        const QWidget *ownerWindow = popup->parentWidget() ? popup->parentWidget()->window() : nullptr;
        if (modal && modal != popup && !popup->isAncestorOf(modal) && modal != ownerWindow)
            return false;
        m_eatRelease = true;
        keep(*top, Click{g, e->button(), e->modifiers()});
        return true;
    }

    QList<Open> m_open;
    bool m_eatRelease = false;
};

void deliver(const Click &c)
{
    if (Watch::instance().keepForTop(c))
        return;
    QWidget *w = QApplication::widgetAt(c.at);
    if (!w)
        return;
    // A window that has come up meanwhile keeps the program's clicks to itself.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != w->window() && !modal->isAncestorOf(w))
        return;
    const QPoint local = w->mapFromGlobal(c.at);
    QPointer<QWidget> target(w);
    giveFocus(w, local);
    if (!target)
        return;
    HandedOn press(QEvent::MouseButtonPress, local, w->window()->mapFromGlobal(c.at), c.at, c.button, c.button,
                      c.mods);
    QApplication::sendEvent(w, &press);
    if (!target)
        return;
    HandedOn release(QEvent::MouseButtonRelease, target->mapFromGlobal(c.at),
                        target->window()->mapFromGlobal(c.at), c.at, c.button, Qt::NoButton, c.mods);
    QApplication::sendEvent(target, &release);
}

} // namespace

void OutsideClick::Begin(QWidget *popup, std::function<void()> close, QWidget *own)
{
    Watch::instance().begin(popup, std::move(close), own);
}

void OutsideClick::End(QWidget *popup) { Watch::instance().end(popup); }
