/*
 * Keeps a widget from taking composed input: a filter object parented to the widget answers the
 * input method's queries with "not enabled" and strips Hangul from committed text, each only while
 * the refuses callback says so. Attach installs it; Changed makes the input method ask again.
 */
#include "core/forms/NoComposition.h"
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QWidget>

namespace {

class Refusal : public QObject
{
public:
    Refusal(QWidget *w, std::function<bool()> refuses) : QObject(w), m_refuses(std::move(refuses)) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::InputMethodQuery)
            return query(static_cast<QWidget *>(o), static_cast<QInputMethodQueryEvent *>(e));
        if (e->type() == QEvent::InputMethod)
            return text(o, static_cast<QInputMethodEvent *>(e));
        return false;
    }

private:
    // With no callback given, the widget always refuses.
    bool refuses() const { return !m_refuses || m_refuses(); }

    // The widget answers every query but whether it takes the input method at all.
    bool query(QWidget *w, QInputMethodQueryEvent *q) const
    {
        if (!(q->queries() & Qt::ImEnabled) || !refuses())
            return false;
        // Visits each single bit of the query mask, ending once the shift leaves zero.
        for (uint bit = 1; bit; bit <<= 1) {
            const auto one = Qt::InputMethodQuery(bit);
            if (q->queries() & one)
                q->setValue(one, one == Qt::ImEnabled ? QVariant(false) : w->inputMethodQuery(one));
        }
        q->accept();
        return true;
    }

    // Nothing composed is shown; of a committed text only what is not Hangul goes on.
    bool text(QObject *o, QInputMethodEvent *e) const
    {
        if (!refuses())
            return false;
        QString kept;
        for (const char32_t c : e->commitString().toUcs4())
            if (QChar::script(c) != QChar::Script_Hangul)
                kept += QString::fromUcs4(&c, 1);
        // No preedit and no Hangul dropped: the original event goes on untouched.
        if (e->preeditString().isEmpty() && kept == e->commitString())
            return false;
        // The replacement has no preedit, so any composed text shown is cleared.
        QInputMethodEvent plain;
        plain.setCommitString(kept);
        QCoreApplication::sendEvent(o, &plain);
        return true;
    }

    std::function<bool()> m_refuses;
};

} // namespace

namespace NoComposition {

void Attach(QWidget *w, std::function<bool()> refuses)
{
    // Parented to the widget, the filter is destroyed with it.
    w->installEventFilter(new Refusal(w, std::move(refuses)));
}

void Changed(QWidget *w)
{
    if (w->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

} // namespace NoComposition
