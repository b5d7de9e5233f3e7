#include "core/forms/ClickSelect.h"
#include "core/forms/modFrmCtrl.h"
#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Counts the questions and message boxes that came up, and notes the count at each press, so
// that a click during which one came up is told from a click into the text the clerk saw.
class ModalCount : public QObject
{
public:
    static ModalCount &instance()
    {
        static ModalCount *count = [] {
            auto *c = new ModalCount;
            c->setParent(qApp);
            return c;
        }();
        return *count;
    }
    void install()
    {
        if (!m_installed)
            qApp->installEventFilter(this);
        m_installed = true;
    }
    bool cameDuringClick() const { return m_shown != m_atPress; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->isWindow() && w->isModal())
                ++m_shown;
        } else if (e->type() == QEvent::MouseButtonPress) {
            m_atPress = m_shown;
        }
        return false;
    }

private:
    quint64 m_shown = 0;
    quint64 m_atPress = 0;
    bool m_installed = false;
};

class Rule;
QHash<QLineEdit *, Rule *> &rules()
{
    static QHash<QLineEdit *, Rule *> r;
    return r;
}

class Rule : public QObject
{
public:
    Rule(QLineEdit *box, ClickSelect::Visits visits) : QObject(box), m_box(box), m_visits(visits)
    {
        rules().insert(box, this);
        ModalCount::instance();
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, &Rule::edited);
    }
    ~Rule() override { rules().remove(m_box); }
    void visit(bool programText)
    {
        m_typed = !programText;
        m_armed = programText;
        m_pressArmed = false;
    }
    void clicked()
    {
        if (ModalCount::instance().cameDuringClick())
            return;
        if (m_armed)
            m_box->selectAll();
        m_armed = false;
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn: {
            // The window, a menu or a pop-up giving the focus back is no new visit; a window
            // opening with the focus in the box is.
            const bool back = (isReturn(static_cast<QFocusEvent *>(e)->reason()) || m_programLeft) && m_inVisit;
            m_inVisit = true;
            m_programLeft = false;
            if (m_visits == ClickSelect::ByFocus && !back) {
                m_typed = false;
                m_box->selectAll();
            } else if (m_visits == ClickSelect::ByOwner && !m_typed) {
                // The editor back after a question shows the program's text: typing replaces it.
                m_box->selectAll();
            }
            m_armed = !m_typed;
            m_pressArmed = false;
            break;
        }
        case QEvent::FocusOut:
            m_pressArmed = false;
            // The program left (minimised, another program used) comes back to the box as it was.
            m_programLeft = FocusLeavesProgram();
            if (!isReturn(static_cast<QFocusEvent *>(e)->reason()) && !m_programLeft)
                m_inVisit = false;
            break;
        case QEvent::MouseButtonPress: {
            auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() != Qt::LeftButton)
                break;
            // The press places the caret as always; its release decides.
            m_pressArmed = m_armed && !(m->modifiers() & Qt::ShiftModifier);
            m_armed = false;
            m_pressAt = m->position().toPoint();
            break;
        }
        case QEvent::MouseMove:
            if (m_pressArmed
                && (static_cast<QMouseEvent *>(e)->position().toPoint() - m_pressAt).manhattanLength()
                       >= QApplication::startDragDistance())
                m_pressArmed = false; // a drag selects what it covers
            break;
        case QEvent::MouseButtonRelease:
            if (m_pressArmed && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
                m_pressArmed = false;
                m_box->selectAll();
            }
            break;
        case QEvent::MouseButtonDblClick:
            m_pressArmed = m_armed = false;
            break;
        case QEvent::InputMethod: {
            // A character being composed is typing.
            auto *im = static_cast<QInputMethodEvent *>(e);
            if (!im->preeditString().isEmpty() || !im->commitString().isEmpty())
                typing();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    static bool isReturn(Qt::FocusReason r)
    {
        return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason;
    }
    // An edit by the clerk; one that undoes the last of the clerk's edits (Ctrl+Z) shows the
    // program's text again, as Esc does. The program's own setText leaves nothing to undo.
    void edited()
    {
        if (m_box->isUndoAvailable()) {
            typing();
            return;
        }
        m_typed = false;
        m_armed = true;
        m_pressArmed = false;
    }
    void typing()
    {
        m_typed = true;
        m_armed = m_pressArmed = false;
    }

    QLineEdit *m_box;
    ClickSelect::Visits m_visits;
    bool m_inVisit = false;    // the focus is in the box, or will come back to it with its window
    bool m_programLeft = false; // the focus went as the program was left
    bool m_typed = false;      // the clerk has typed into the text on this visit
    bool m_armed = false;      // the next plain click selects the whole text
    bool m_pressArmed = false; // the button of such a click is down and has not dragged
    QPoint m_pressAt;
};

Rule *ruleOf(QLineEdit *box) { return rules().value(box); }

} // namespace

void ClickSelect::Install() { ModalCount::instance().install(); }

void ClickSelect::Attach(QLineEdit *box, Visits visits)
{
    if (box && !ruleOf(box))
        new Rule(box, visits);
}

void ClickSelect::Visit(QLineEdit *box, bool programText)
{
    if (Rule *r = ruleOf(box))
        r->visit(programText);
}

void ClickSelect::Clicked(QLineEdit *box)
{
    if (Rule *r = ruleOf(box))
        r->clicked();
}
