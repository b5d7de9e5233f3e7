#pragma once
// Where the keyboard is in a window: the control that has the focus, and the controls that
// Tab walks through, by their names.
#include <QAbstractButton>
#include <QApplication>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <QtTest>

namespace focuswalk {

// The name of the control a widget belongs to: the box inside a composite control answers
// with the composite's name; a control without a name by its kind and caption.
inline QString controlName(const QWidget *w)
{
    const QWidget *win = w ? w->window() : nullptr;
    // A composite control hands its focus to its box: the control is the composite.
    while (w && w->parentWidget() && w->parentWidget()->focusProxy() == w)
        w = w->parentWidget();
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        const bool form = p == win || qobject_cast<const QMdiSubWindow *>(p) || p->inherits("ListFrame")
                          || p->inherits("QDialog");
        if (form && p != w)
            break;
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            return p->objectName();
    }
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return QString::fromLatin1(w->metaObject()->className()) + ":" + b->text().trimmed();
    return w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("?");
}

inline QString focusName()
{
    QWidget *f = QApplication::focusWidget();
    return f ? controlName(f) : QStringLiteral("(none)");
}

// The control with the focus, then the one after each of `tabs` presses of Tab.
inline QStringList tabWalk(int tabs)
{
    QStringList out{focusName()};
    for (int i = 0; i < tabs; ++i) {
        QWidget *f = QApplication::focusWidget();
        if (!f)
            break;
        QTest::keyClick(f, Qt::Key_Tab);
        QCoreApplication::processEvents();
        out << focusName();
    }
    return out;
}

// Keys typed as a user types them: to whatever has the focus.
inline void typeKeys(const QString &keys)
{
    for (const QChar c : keys) {
        QWidget *f = QApplication::focusWidget();
        if (!f)
            return;
        if (c.unicode() < 128) {
            QTest::keyClick(f, char(c.unicode()));
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f, &press);
            QApplication::sendEvent(f, &release);
        }
    }
}

// The text of the box that has the focus ("" for a control without text).
inline QString focusText()
{
    if (auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        return e->text();
    return QString();
}

} // namespace focuswalk
