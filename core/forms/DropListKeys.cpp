#include "core/forms/DropListKeys.h"
#include "core/forms/OutsideClick.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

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

// The combo box that w is, or whose text field it is.
QComboBox *closedListOwner(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo;
    auto *combo = qobject_cast<QComboBox *>(w->parentWidget());
    return combo && static_cast<QWidget *>(combo->lineEdit()) == w ? combo : nullptr;
}

// Closes the open list, the row the keys moved to in it becoming the user's choice, picked as
// Enter picks it.
void closeKeepingRow(QComboBox *combo)
{
    const QModelIndex row = combo->view()->currentIndex();
    if (row.isValid() && row.row() != combo->currentIndex()) {
        QKeyEvent pick(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(combo->view(), &pick);
    }
    combo->hidePopup();
}

class Rule : public QObject
{
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && o->isWidgetType())
            watchClicks(static_cast<QWidget *>(o), e->type() == QEvent::Show);
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) || !o->isWidgetType())
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        auto *w = static_cast<QWidget *>(o);
        if (e->type() == QEvent::ShortcutOverride) {
            if (!DropListKeys::TogglesList(k) || !openListOwner(w))
                return false;
            // Wanted as a key: an open list would close on it here, dropping the row chosen in
            // it, and hand the key itself on to the box behind.
            e->accept();
            return true;
        }
        if (dynamic_cast<PassedKey *>(k)) {
            // The windows had their turn: F4 would open the list it has just closed.
            return k->key() == Qt::Key_F4 && qobject_cast<QComboBox *>(o);
        }
        if (DropListKeys::TogglesList(k))
            return toggle(w);
        if (!DropListKeys::PassesOn(k))
            return false;
        QComboBox *combo = openListOwner(w);
        if (!combo)
            return false;
        closeKeepingRow(combo);
        // Taken after the list has gone, by the box with the focus back in it.
        QApplication::postEvent(combo, new PassedKey(k));
        return true;
    }

private:
    // A click outside an open list closes it, the choice as it was, and goes on to what it
    // clicked; a click on the box itself is the list's own (it closes it).
    static void watchClicks(QWidget *w, bool shown)
    {
        if (w->windowType() != Qt::Popup)
            return;
        auto *combo = qobject_cast<QComboBox *>(w->parentWidget());
        if (!combo || !combo->view() || combo->view()->window() != w)
            return;
        if (!shown) {
            OutsideClick::End(w);
            return;
        }
        QPointer<QComboBox> box(combo);
        OutsideClick::Begin(w, [box, w] {
            // The click is handed on here, not by Qt's own replay of it.
            w->setAttribute(Qt::WA_NoMouseReplay);
            if (box)
                box->hidePopup();
        }, combo);
    }

    // Taken before the box sees the key: a box's own Up and Down would move its choice.
    static bool toggle(QWidget *w)
    {
        if (QComboBox *open = openListOwner(w)) {
            closeKeepingRow(open);
            return true;
        }
        QComboBox *combo = closedListOwner(w);
        if (!combo)
            return false;
        if (combo->isEnabled())
            combo->showPopup();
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

bool DropListKeys::TogglesList(const QKeyEvent *e)
{
    if (e->key() != Qt::Key_Down && e->key() != Qt::Key_Up)
        return false;
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    return m == Qt::AltModifier;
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
