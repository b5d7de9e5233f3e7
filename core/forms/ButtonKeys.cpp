#include "core/forms/ButtonKeys.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace {

bool spaceWithModifier(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return e->key() == Qt::Key_Space && (e->modifiers() & held);
}

// The controls that Space ticks, presses or opens: buttons of every kind, a drop-down list
// without a text field, and a list whose current row has a tick box.
bool spaceActs(QObject *o)
{
    if (qobject_cast<QAbstractButton *>(o))
        return true;
    if (auto *combo = qobject_cast<QComboBox *>(o))
        return !combo->isEditable();
    auto *view = qobject_cast<QAbstractItemView *>(o);
    if (!view)
        return false;
    const QModelIndex row = view->currentIndex();
    return (row.flags() & Qt::ItemIsUserCheckable) && row.data(Qt::CheckStateRole).isValid();
}

class Rule : public QObject
{
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || !spaceWithModifier(static_cast<QKeyEvent *>(e))
            || !spaceActs(o))
            return false;
        // Not the control's key: it goes on to the window, as a key the control does not take.
        e->ignore();
        return true;
    }
};

} // namespace

void ButtonKeys::Install()
{
    static Rule *rule = nullptr;
    if (rule || !qApp)
        return;
    rule = new Rule;
    rule->setParent(qApp);
    qApp->installEventFilter(rule);
}
