#include "controls/ValidationGate.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QWidget>

static const char *const kClickFree = "pelmoraClickFree";

// The window a widget belongs to; a child window of the main window counts as a window.
static QWidget *hostOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (p->isWindow() || p->inherits("QMdiSubWindow"))
            return p;
    return nullptr;
}

// After a check's message box the window of the box is the active one again.
void ValidationGate::restoreWindow(QWidget *w)
{
    QWidget *top = w->window();
    if (top && top->isVisible() && !top->isActiveWindow()) {
        top->activateWindow();
        // Where no window manager answers at once, the window becomes the active one here.
        QApplication::setActiveWindow(top);
    }
}

void ValidationGate::returnFocus(QWidget *w)
{
    w->setFocus(Qt::OtherFocusReason);
    restoreWindow(w);
}

static bool inside(QWidget *scope, QWidget *w) { return w && (scope == w || scope->isAncestorOf(w)); }

ValidationGate::ValidationGate() = default;

ValidationGate &ValidationGate::instance()
{
    static ValidationGate *gate = new ValidationGate;
    return *gate;
}

void ValidationGate::Install()
{
    static bool installed = false;
    if (!installed)
        qApp->installEventFilter(&instance());
    installed = true;
}

void ValidationGate::watch(QWidget *scope, Hooks hooks)
{
    ValidationGate &g = instance();
    if (!g.m_hooks.contains(scope))
        QObject::connect(scope, &QObject::destroyed, &g, [scope] { instance().m_hooks.remove(scope); });
    g.m_hooks.insert(scope, std::move(hooks));
}


QWidget *ValidationGate::current(QWidget *anyInWindow)
{
    return instance().m_current.value(hostOf(anyInWindow)).data();
}

void ValidationGate::setClickFree(QWidget *w) { w->setProperty(kClickFree, true); }

bool ValidationGate::checkLeave(QWidget *from, QWidget *to, QWidget *host)
{
    if (!from || !from->isVisible() || !from->isEnabled())
        return true;
    QList<QWidget *> scopes;
    for (QWidget *p = from; p && p != host->parentWidget(); p = p->parentWidget())
        if (m_hooks.contains(p) && !inside(p, to))
            scopes << p;
    if (scopes.isEmpty())
        return true;
    QPointer<QWidget> previousBusy = m_busyHost;
    m_busyHost = host;
    bool ok = true;
    for (QWidget *s : scopes) {
        const auto it = m_hooks.constFind(s);
        if (it == m_hooks.constEnd() || !it->validate)
            continue;
        const auto check = it->validate; // the hooks may change while the check runs
        if (!check()) {
            ok = false;
            break;
        }
    }
    m_busyHost = previousBusy;
    return ok;
}

void ValidationGate::moveFocus(QWidget *from, QWidget *to)
{
    // Within the window only: the focus going into a control's pop-up list neither leaves nor
    // enters the control that owns the list.
    auto up = [](QWidget *p) { return p->isWindow() ? nullptr : p->parentWidget(); };
    QList<QPointer<QWidget>> leaving, entering;
    for (QWidget *p = from; p; p = up(p))
        if (m_hooks.contains(p) && !inside(p, to))
            leaving << p;
    for (QWidget *p = to; p; p = up(p))
        if (m_hooks.contains(p) && !inside(p, from))
            entering.prepend(p);
    for (const QPointer<QWidget> &p : leaving)
        if (p && m_hooks.contains(p))
            if (auto f = m_hooks.value(p).leave)
                f();
    for (const QPointer<QWidget> &p : entering)
        if (p && m_hooks.contains(p))
            if (auto f = m_hooks.value(p).enter)
                f();
}

bool ValidationGate::isClickTarget(QWidget *w) const
{
    if (!w->isEnabled() || w->property(kClickFree).toBool())
        return false;
    if (!qobject_cast<QAbstractButton *>(w))
        return false;
    // Tool bar and menu buttons take no focus.
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QToolBar *>(p) || qobject_cast<QMenuBar *>(p))
            return false;
    return true;
}

bool ValidationGate::onFocusIn(QWidget *w, int reason)
{
    QWidget *host = hostOf(w);
    if (!host)
        return false;
    if (m_busyHost) // the window comes back after the check's message box
        return m_busyHost == host;
    if (m_current.size() > 64) // forget closed windows
        for (auto it = m_current.begin(); it != m_current.end();)
            it = it.value().isNull() ? m_current.erase(it) : std::next(it);
    QPointer<QWidget> prev = m_current.value(host);
    if (prev == w)
        return false;
    const bool activation = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                            || reason == Qt::MenuBarFocusReason;
    if (prev && !activation && !checkLeave(prev, w, host)) {
        if (reason == Qt::MouseFocusReason)
            m_eatPressIn = w;
        // Back into the box first, then the window: the activation then finds the box.
        if (prev) {
            prev->setFocus(Qt::OtherFocusReason);
            restoreWindow(prev);
        }
        return true;
    }
    m_current[host] = w;
    moveFocus(prev, w);
    return false;
}

bool ValidationGate::onPress(QWidget *w, QEvent *e)
{
    // A new press: the release of a refused one, if it has not come (it went to the message
    // box that told why), is not awaited any longer.
    if (e->type() == QEvent::MouseButtonPress)
        m_eatRelease = false;
    if (m_eatPressIn) {
        const bool eat = inside(m_eatPressIn, w);
        m_eatPressIn = nullptr;
        if (eat) {
            m_eatRelease = true;
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonDblClick && m_eatRelease)
        return true;
    if (!isClickTarget(w))
        return false;
    QWidget *host = hostOf(w);
    QWidget *cur = m_current.value(host).data();
    if (!cur || cur != QApplication::focusWidget() || inside(cur, w))
        return false;
    if (!checkLeave(cur, w, host)) {
        restoreWindow(cur);
        m_eatRelease = true;
        return true;
    }
    return false;
}

bool ValidationGate::eventFilter(QObject *obj, QEvent *e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
        if (obj->isWidgetType())
            return onFocusIn(static_cast<QWidget *>(obj), static_cast<QFocusEvent *>(e)->reason());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (obj->isWidgetType())
            return onPress(static_cast<QWidget *>(obj), e);
        break;
    case QEvent::MouseButtonRelease:
        if (m_eatRelease && obj->isWidgetType()) {
            if (static_cast<QMouseEvent *>(e)->buttons() == Qt::NoButton)
                m_eatRelease = false;
            return true;
        }
        break;
    case QEvent::Shortcut:
        if (obj->isWidgetType()) {
            auto *w = static_cast<QWidget *>(obj);
            QWidget *host = hostOf(w);
            QWidget *cur = m_current.value(host).data();
            if (cur && cur == QApplication::focusWidget() && !inside(cur, w) && !checkLeave(cur, w, host)) {
                restoreWindow(cur);
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}
