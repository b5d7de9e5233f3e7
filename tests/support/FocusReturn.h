#pragma once
// Gives the main window its activation back once a message box has gone, as a desktop does:
// later, when the program is back in its event loop, not while the box's caller still runs.
// The offscreen platform gives it back to nobody.
#include "EventOrder.h"
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

class FocusReturn : public QObject
{
public:
    explicit FocusReturn(QWidget *w) : m_w(w) { qApp->installEventFilter(this); }
    ~FocusReturn() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Hide && qobject_cast<QMessageBox *>(o) && m_w) {
            QApplication::setActiveWindow(nullptr);
            eventorder::afterQueued(m_w, [w = m_w] { QApplication::setActiveWindow(w); });
        }
        return false;
    }

private:
    QPointer<QWidget> m_w;
};
