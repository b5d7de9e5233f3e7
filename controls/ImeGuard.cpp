#include "controls/ImeGuard.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QPointer>

namespace {

// The input method answers a finished composition with a copy of its text, sent to whatever has
// the focus when the copy arrives. It arrives after every event that was queued before it, so
// however long the work started by the click takes (a save waiting for another computer), the
// copy is the first text the input method sends after the finish without a key typed before it.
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
        case QEvent::Show:
            // The cell editor being opened for a composition takes the focus as a popup takes
            // it, before its view gives it the focus in the way that finishes the composition.
            if (m_opening && o->isWidgetType() && m_opening->isAncestorOf(static_cast<QWidget *>(o)))
                static_cast<QWidget *>(o)->setFocus(Qt::PopupFocusReason);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            // The press reaches the window before its widgets, and the focus moves before the
            // widget sees it: finish here, at the first receiver.
            m_finished.clear();
            finishComposition();
            break;
        case QEvent::FocusAboutToChange:
            // A focus move that no press started (the wheel over a list, the program itself)
            // has just finished the composition in the box it leaves.
            if (o == m_composer && !m_finished.isEmpty())
                m_lateCopy = m_finished;
            m_finished.clear();
            break;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            // A key typed: the input method's own answer to it may hold the same text.
            if (e->spontaneous()) {
                m_lateCopy.clear();
                m_finished.clear();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A grid, table, list or tree whose cells open an editor on a typed key gets the first key
    // of a composition itself, as the input method's text: the input method composes on the
    // view. Qt's view then opens the cell editor and moves the focus into it in the way that
    // finishes and resets the composition, so the first letter is lost; with widgets in cells
    // the finished text even comes back to the view, which opens the editor again, endlessly.
    // Here the view opens the editor, the editor takes the focus with the composition still
    // open and gets the text, and the composition goes on in the editor. The text goes only
    // down, to a widget inside the view, never back to the view: a cell that opened no editor
    // (or whose widget took no focus) leaves it with the view, and it cannot go round.
    bool toCellEditor(QObject *o, QInputMethodEvent *e)
    {
        auto *view = qobject_cast<QAbstractItemView *>(o);
        if (!view || m_opening || !view->hasFocus() || (e->commitString().isEmpty() && e->preeditString().isEmpty()))
            return false;
        const QModelIndex cell = view->currentIndex();
        if (!cell.isValid() || !takesInputMethod(view))
            return false;
        if (QWidget *w = view->indexWidget(cell)) {
            if (!w->testAttribute(Qt::WA_InputMethodEnabled))
                return false; // a widget in the cell that takes no text, such as a button
            w->setFocus(Qt::PopupFocusReason);
        } else {
            const Qt::ItemFlags editable = Qt::ItemIsEditable | Qt::ItemIsEnabled;
            if (!(view->editTriggers() & QAbstractItemView::AnyKeyPressed) || (cell.flags() & editable) != editable)
                return false;
            m_opening = view;
            view->edit(cell);
            m_opening = nullptr;
        }
        QWidget *editor = QApplication::focusWidget();
        if (!editor || editor == view || !view->isAncestorOf(editor))
            return false;
        QCoreApplication::sendEvent(editor, e);
        return true;
    }

    // A view on a cell that takes no composition (a number cell) keeps the text it is sent.
    static bool takesInputMethod(QAbstractItemView *view)
    {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(view, &query);
        return query.value(Qt::ImEnabled).toBool();
    }

    bool inputMethod(QObject *o, QInputMethodEvent *e)
    {
        const bool empty = e->commitString().isEmpty() && e->preeditString().isEmpty();
        if (!m_lateCopy.isEmpty() && !m_finishing && !empty) {
            const bool copy = e->preeditString().isEmpty() && e->commitString() == m_lateCopy;
            m_lateCopy.clear();
            if (copy)
                return true;
        }
        if (toCellEditor(o, e))
            return true;
        if (m_finishing && o == m_composer && e->commitString() == m_preedit)
            m_committed = true;
        if (!empty) {
            // The composition given to its box whole: the focus may be about to move.
            const bool finished = o == m_composer && !m_preedit.isEmpty() && e->preeditString().isEmpty()
                                  && e->commitString() == m_preedit;
            m_finished = finished && !m_finishing ? m_preedit : QString();
        }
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
        if (m_committed)
            m_lateCopy = text;
    }

    QPointer<QAbstractItemView> m_opening; // the view opening a cell editor for a composition
    QPointer<QObject> m_composer;
    QString m_preedit;
    QString m_finished; // the composition just committed whole, until the next key, press or text
    QString m_lateCopy; // the text whose copy is still to come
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
