#pragma once
// Shared pieces of the control tests: a host window with a box before and after the control,
// a fixed day, and short helpers for keys and events.
#include "controls/DateRules.h"
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

struct Host {
    QWidget window;
    QLineEdit *before;
    QLineEdit *after;
    QVBoxLayout *lay;
    Host()
    {
        lay = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        before->setObjectName("before");
        lay->addWidget(before);
    }
    // Adds the control under test, then the box after it, and shows the window with the focus
    // in the box before.
    template <typename T>
    T *add(T *control)
    {
        lay->addWidget(control);
        after = new QLineEdit(&window);
        after->setObjectName("after");
        lay->addWidget(after);
        window.resize(400, 200);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        before->setFocus();
        QApplication::processEvents();
        return control;
    }
};

// Waits until a window just shown has the keys: a pop-up gets them once the window system has
// made it active, later on a busy machine.
inline bool keysIn(QWidget *w)
{
    return QTest::qWaitFor([w] {
        QWidget *f = QApplication::focusWidget();
        return f && f->window() == w;
    });
}

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

inline void fixToday(const char *iso)
{
    const QDate d = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
    DateRules::SetTodaySource([d] { return d; });
}

inline void commitText(QWidget *w, const QString &text, const QString &preedit = QString())
{
    QInputMethodEvent e(preedit, {});
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

inline void preeditText(QWidget *w, const QString &preedit)
{
    QInputMethodEvent e(preedit, {});
    QApplication::sendEvent(w, &e);
}
