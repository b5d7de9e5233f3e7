#include "core/DropListKeys.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace {

// A key an open list handed on to its box.
class PassedKey : public QKeyEvent
{
public:
    explicit PassedKey(const QKeyEvent *k) : QKeyEvent(QEvent::KeyPress, k->key(), k->modifiers(), k->text()) {}
};

// The combo box whose open list w is part of; nullptr when w is in no open list.
QComboBox *openListOwner(QWidget *w)
{
    QWidget *popup = w->window();
    if (!popup || popup->windowType() != Qt::Popup || !popup->isVisible())
        return nullptr;
    auto *combo = qobject_cast<QComboBox *>(popup->parentWidget());
    return combo && combo->view() && combo->view()->window() == popup ? combo : nullptr;
}

class Rule : public QObject
{
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (dynamic_cast<PassedKey *>(k)) {
            // The windows had their turn: F4 would open the list it has just closed.
            return k->key() == Qt::Key_F4 && qobject_cast<QComboBox *>(o);
        }
        if (!DropListKeys::PassesOn(k))
            return false;
        QComboBox *combo = openListOwner(static_cast<QWidget *>(o));
        if (!combo)
            return false;
        // The row the keys moved to in the list is the user's choice, picked as Enter picks it.
        const QModelIndex row = combo->view()->currentIndex();
        if (row.isValid() && row.row() != combo->currentIndex()) {
            QKeyEvent pick(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(combo->view(), &pick);
        }
        combo->hidePopup();
        // Taken after the list has gone, by the box with the focus back in it.
        QApplication::postEvent(combo, new PassedKey(k));
        return true;
    }
};

} // namespace

bool DropListKeys::PassesOn(const QKeyEvent *e)
{
    const int k = e->key();
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab)
        return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    return k >= Qt::Key_F1 && k <= Qt::Key_F24;
}

void DropListKeys::Install()
{
    static Rule *rule = nullptr;
    if (rule || !qApp)
        return;
    rule = new Rule;
    rule->setParent(qApp);
    qApp->installEventFilter(rule);
}
