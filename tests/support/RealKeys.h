#pragma once
// Keys as the keyboard delivers them: press and release to the widget with the focus, each
// event built at the same address as the one before, as the window system's event loop does
// (a widget that remembers an event by its address meets the next key there).
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QtTest>
#include <new>

namespace realkeys {

// Where keys go when no widget has the focus (a message box has just gone).
inline QPointer<QWidget> &fallback()
{
    static QPointer<QWidget> w;
    return w;
}

inline QWidget *target()
{
    if (QWidget *w = QApplication::focusWidget())
        return w;
    QWidget *f = fallback();
    return f && f->focusWidget() ? f->focusWidget() : f;
}

// After a pop-up list has closed, the window system makes its window the active one again; the
// offscreen platform may leave the hidden list active instead.
inline void windowBack()
{
    QWidget *f = fallback();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QWidget *a = QApplication::activeWindow();
        if (f && (!a || !a->isVisible()))
            QApplication::setActiveWindow(f->window());
    }
}

inline void send(Qt::Key k, Qt::KeyboardModifiers m, const QString &text)
{
    alignas(QKeyEvent) static unsigned char at[sizeof(QKeyEvent)];
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QWidget *w = target();
        QVERIFY(w);
        auto *e = new (at) QKeyEvent(t, k, m, text);
        QApplication::sendEvent(w, e);
        e->~QKeyEvent();
    }
}

inline void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QString text;
    if (k == Qt::Key_Return)
        text = QStringLiteral("\r");
    else if (k == Qt::Key_Tab)
        text = QStringLiteral("\t");
    send(k, m, text);
}

inline void keys(Qt::Key k, int times)
{
    for (int i = 0; i < times; ++i)
        key(k);
}

inline void type(const QString &text)
{
    for (const QChar c : text) {
        Qt::Key k = Qt::Key_unknown;
        if (c.isDigit() && c.unicode() < 128)
            k = Qt::Key(Qt::Key_0 + (c.unicode() - '0'));
        else if (c.isLetter() && c.unicode() < 128)
            k = Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'));
        else if (c == QLatin1Char(','))
            k = Qt::Key_Comma;
        else if (c == QLatin1Char('-'))
            k = Qt::Key_Minus;
        else if (c == QLatin1Char('.'))
            k = Qt::Key_Period;
        send(k, Qt::NoModifier, QString(c));
    }
}

} // namespace realkeys
