#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// The one place where a control refuses to give up the focus. An application event filter
// watches every focus move inside a window: before the focus leaves a watched widget (a box,
// or a whole control with its children) for another control of the same window — by Tab or
// Shift+Tab, typed or queued, a click, an access key or a call of setFocus — its check runs;
// a refused check keeps the focus where it is, and the click or key goes no further.
// Focus changes that are no move inside the window (activating another window, a pop-up, a
// message box) are not moves: they neither check nor re-enter a box.
// It also tells a watched widget when the focus comes into it and when it goes out, in that
// same sense.
class ValidationGate : public QObject
{
public:
    struct Hooks {
        std::function<bool()> validate; // false keeps the focus in the widget
        std::function<void()> enter;
        std::function<void()> leave;
    };
    // Installs the gate on the application (the program's application-wide rules do, in their
    // order); installing it again does nothing.
    static void Install();
    // Watches scope and everything inside it; a later call replaces the hooks.
    static void watch(QWidget *scope, Hooks hooks);
    // The widget of that window that the focus is in, as the gate saw the moves.
    static QWidget *current(QWidget *anyInWindow);
    // After a modal window of a control: its window is active again and the widget has the focus.
    static void returnFocus(QWidget *w);
    // A control's window is the active one again after a message box of the control.
    static void restoreWindow(QWidget *w);
    // A widget that does not take part in the checks when it is clicked (a spinner's arrows).
    static void setClickFree(QWidget *w);

private:
    ValidationGate();
    static ValidationGate &instance();
    bool eventFilter(QObject *obj, QEvent *e) override;
    bool checkLeave(QWidget *from, QWidget *to, QWidget *host);
    void moveFocus(QWidget *from, QWidget *to);
    bool isClickTarget(QWidget *w) const;
    bool onFocusIn(QWidget *w, int reason);
    bool onPress(QWidget *w, QEvent *e);

    QHash<QWidget *, Hooks> m_hooks;
    QHash<QWidget *, QPointer<QWidget>> m_current; // per window: the widget holding the focus
    QPointer<QWidget> m_busyHost;                   // a check of this window is running
    QPointer<QWidget> m_eatPressIn;                 // a refused click's press still to come
    bool m_eatRelease = false;
};
