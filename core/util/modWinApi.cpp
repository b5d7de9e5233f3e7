/*
 * Builds a context menu from coded strings, shows it at the cursor and returns the chosen command
 * number. A chooser set through SetPopupMenuChooser is queued to run once the menu's event loop
 * has started.
 */
#include "core/util/modWinApi.h"
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>

static std::function<void(QMenu *)> &chooser()
{
    static std::function<void(QMenu *)> c;
    return c;
}

void SetPopupMenuChooser(std::function<void(QMenu *)> c) { chooser() = std::move(c); }

long ShowPopupMenu(QWidget *owner, const QStringList &items)
{
    const QPoint at = QCursor::pos();
    QMenu menu(owner);
    bool greyNext = false;
    for (const QString &item : items) {
        if (item == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        if (item == QLatin1String("X")) {
            greyNext = true;
            continue;
        }
        bool ok = false;
        // The first two characters are the number and the rest is the caption: "05Delete" gives 5
        // and "Delete". A prefix that is not a number stores 0, which reads the same as no choice.
        const int cmd = item.left(2).toInt(&ok);
        QAction *a = menu.addAction(item.mid(2));
        a->setData(ok ? cmd : 0);
        if (greyNext) {
            a->setEnabled(false);
            greyNext = false;
        }
    }
    if (chooser()) {
        auto c = chooser();
        // A zero-delay timer fires only after exec has started its loop, so the chooser sees the
        // open menu. The timer belongs to the menu and goes away with it.
        QTimer::singleShot(0, &menu, [c, &menu] { c(&menu); });
    }
    QAction *chosen = menu.exec(at);
    // Escape or a click outside the menu gives no action, and so 0.
    return chosen ? chosen->data().toInt() : 0;
}
