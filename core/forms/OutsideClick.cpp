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

void deliver(const Click &c)
{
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
        m_popup = popup;
        m_raw = popup;
        m_close = std::move(close);
        m_own = own;
        m_kept.reset();
    }
    void end(QWidget *popup)
    {
        if (popup != m_raw)
            return;
        m_raw = nullptr;
        m_popup = nullptr;
        m_own = nullptr;
        m_close = nullptr;
        if (!m_kept)
            return;
        const Click c = *m_kept;
        m_kept.reset();
        QTimer::singleShot(0, qApp, [c] { deliver(c); });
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
        case QEvent::Wheel:
            // The wheel outside an open pop-up turns nothing behind it.
            return watching() && m_popup->isVisible() && o->isWidgetType()
                   && !inPopup(static_cast<QWidget *>(o),
                               static_cast<QWheelEvent *>(e)->globalPosition().toPoint());
        default:
            return false;
        }
    }

private:
    bool watching()
    {
        if (m_raw && !m_popup) // gone without its owner saying so
            m_raw = nullptr;
        return m_raw != nullptr;
    }
    // The pop-up or a window it opened (the calendar's month list), at a point inside it.
    bool inPopup(QWidget *w, QPoint global) const
    {
        for (QWidget *p = w; p; p = p->parentWidget()) {
            if (p != m_popup)
                continue;
            const QWidget *win = w->window();
            return win->isVisible() && QRect(win->mapToGlobal(QPoint(0, 0)), win->size()).contains(global);
        }
        return false;
    }
    bool press(QWidget *w, QMouseEvent *e)
    {
        if (!watching())
            return false;
        const QPoint g = e->globalPosition().toPoint();
        if (inPopup(w, g))
            return false;
        if (m_own && m_own->isVisible() && m_own->rect().contains(m_own->mapFromGlobal(g)))
            return false;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != m_popup && !m_popup->isAncestorOf(modal))
            return false;
        if (!m_kept)
            m_kept = Click{g, e->button(), e->modifiers()};
        m_eatRelease = true;
        if (m_popup->isVisible() && m_close) {
            const auto close = m_close; // closing may end the watch
            close();
        }
        return true;
    }

    QPointer<QWidget> m_popup;
    QWidget *m_raw = nullptr; // the pop-up as Begin named it, also while it is being destroyed
    std::function<void()> m_close;
    QPointer<QWidget> m_own;
    std::optional<Click> m_kept;
    bool m_eatRelease = false;
};

} // namespace

void OutsideClick::Begin(QWidget *popup, std::function<void()> close, QWidget *own)
{
    Watch::instance().begin(popup, std::move(close), own);
}

void OutsideClick::End(QWidget *popup) { Watch::instance().end(popup); }
