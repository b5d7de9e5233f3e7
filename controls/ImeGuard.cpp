#include "controls/ImeGuard.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPointer>

namespace {

// How long the late copy of a finished composition may take to come back.
constexpr qint64 kLateCopyMs = 3000;

class Guard : public QObject
{
public:
    explicit Guard(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::InputMethod:
            return inputMethod(o, static_cast<QInputMethodEvent *>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            // The press reaches the window before its widgets, and the focus moves before the
            // widget sees it: finish here, at the first receiver.
            finishComposition();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool inputMethod(QObject *o, QInputMethodEvent *e)
    {
        if (!m_lateCopy.isEmpty() && !m_finishing) {
            if (!e->commitString().isEmpty() || !e->preeditString().isEmpty()) {
                const bool copy = e->preeditString().isEmpty() && e->commitString() == m_lateCopy
                                  && m_since.elapsed() < kLateCopyMs;
                m_lateCopy.clear();
                if (copy)
                    return true;
            }
        }
        if (m_finishing && o == m_composer && e->commitString() == m_preedit)
            m_committed = true;
        m_composer = o;
        m_preedit = e->preeditString();
        return false;
    }

    void finishComposition()
    {
        if (m_finishing || !m_composer || m_preedit.isEmpty() || m_composer != QGuiApplication::focusObject())
            return;
        const QString text = m_preedit;
        m_finishing = true;
        m_committed = false;
        QGuiApplication::inputMethod()->commit();
        m_finishing = false;
        // Only an input method that gave the text to the box now can send it a second time.
        if (m_committed) {
            m_lateCopy = text;
            m_since.start();
        }
    }

    QPointer<QObject> m_composer;
    QString m_preedit;
    QString m_lateCopy;
    QElapsedTimer m_since;
    bool m_finishing = false;
    bool m_committed = false;
};

} // namespace

namespace ImeGuard {

void Install(QApplication &app)
{
    static QPointer<Guard> installed;
    if (installed && installed->parent() == &app)
        return;
    installed = new Guard(&app);
    app.installEventFilter(installed);
}

} // namespace ImeGuard
