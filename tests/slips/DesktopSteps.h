#pragma once
// The desktop tests' own steps: the clerk's clicks and keys on a real desktop (an X display with a
// window manager, tests/controls/ime-session.sh), sent through the window system by xdotool, the
// main window with its rules installed and the slip windows opened as the clerk opens them.
#include "MainDesk.h"
#include "OwnDesktop.h"
#include "TitleBar.h"
#include "controls/DateBox.h"
#include "controls/DateRules.h"
#include "controls/FrmCalendar.h"
#include "controls/FrmEasyDate.h"
#include "controls/VXDate.h"
#include "controls/VXTerm.h"
#include "grid/sheet/fpSpread.h"
#include "platform/ChameleonButton.h"
#include "slips/SlipEntry.h"
#include "slips/SlipSelect.h"
#include "slips/modSlipSave.h"
#include "../grid/tst_printkit.h"
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QInputMethodEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QWindow>

namespace desktop {

inline const QString kToday = "2026-12-17";
inline const QString kSlipDay = "2026-12-16"; // of the stored slips: a new slip of today asks no question

// Steps the clerk takes, each once the screen shows what it needs. They run from the event loop,
// so they go on while a pop-up runs a loop of its own (a calendar, a menu). A step that waits
// in vain fails the run, and whatever is open is closed, so that the test can go on to report.
class Steps : public QObject
{
public:
    void add(const QString &name, std::function<bool()> ready, std::function<bool()> act = {})
    {
        m_steps.push_back({name, std::move(ready), std::move(act)});
    }
    // Runs them all; the name of the step that failed, else "".
    QString run()
    {
        QTimer t;
        QElapsedTimer waited;
        waited.start();
        connect(&t, &QTimer::timeout, this, [&] {
            if (!m_failed.isEmpty()) {
                unwind();
                return;
            }
            if (m_next >= m_steps.size())
                return;
            const Step &s = m_steps[m_next];
            if (s.ready()) {
                if (s.act && !s.act())
                    m_failed = s.name + " (its action failed)";
                ++m_next;
                waited.restart();
            } else if (waited.elapsed() > 20000) {
                m_failed = "waited in vain: " + s.name;
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    m_failed += " (a message box says: " + box->text() + ")";
            }
        });
        t.start(10);
        const bool ended = QTest::qWaitFor([&] {
            return (m_next >= m_steps.size() || !m_failed.isEmpty()) && !QApplication::activeModalWidget()
                   && !QApplication::activePopupWidget();
        }, 120000);
        return ended ? m_failed : QString("the steps never ended");
    }

private:
    static void unwind()
    {
        if (QWidget *p = QApplication::activePopupWidget())
            p->close();
        else if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    }
    struct Step
    {
        QString name;
        std::function<bool()> ready;
        std::function<bool()> act;
    };
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QString m_failed;
};

inline bool shown(const QWidget *w) { return w && w->isVisible(); }

// A point of w, inside `area` (w's own coordinates), where w itself is what the screen shows.
inline QPoint visiblePoint(QWidget *w, QRect area = {})
{
    if (area.isNull())
        area = w->rect();
    for (int y = area.center().y(); y < area.bottom(); y += 4)
        for (int x = area.left() + 3; x < area.right(); x += 4) {
            const QWidget *at = QApplication::widgetAt(w->mapToGlobal(QPoint(x, y)));
            if (at && (at == w || w->isAncestorOf(at)))
                return QPoint(x, y);
        }
    return {-1, -1};
}

inline bool clickVisible(QWidget *w, QRect area = {})
{
    const QPoint at = visiblePoint(w, area);
    return at.x() >= 0 && owndesktop::clickAt(w, at);
}

inline QRect cellRect(fpSpread *g, int col, int row) { return g->visualRect(g->model()->index(row - 1, col - 1)); }

inline bool editorOn(fpSpread *g, int col, int row)
{
    return g->IsEditing() && g->ActiveCol() == col && g->ActiveRow() == row && g->editor()->hasFocus();
}

// A pop-up window moved, as the clerk may drag it, to the bottom left of the screen, where
// neither the list nor the slip's grid is: what the test clicks outside it shows. The period
// picker's calendar goes beside the picker.
inline bool awayFromTargets(QWidget *popup, int slot = 0)
{
    const QRect screen = popup->screen()->geometry();
    const QPoint to(screen.left() + 10 + slot * 410, screen.bottom() - popup->frameGeometry().height() - 20);
    popup->move(to);
    return QTest::qWaitFor([&] { return popup->frameGeometry().topLeft() == to; }, 5000);
}

template <class T> T *openModal()
{
    return qobject_cast<T *>(QApplication::activeModalWidget());
}

struct Desk : MainDesk
{
    SlipEntry *entry = nullptr;
    SlipSelect *list = nullptr;

    // The trip slip entry and its selection list, the list beside the slip so that both show.
    bool open()
    {
        if (!MainDesk::open())
            return false;
        const SlipStore st(SlipStore::Sale);
        for (const char *car : {"0001", "0002"})
            st.InsertLine(0, 1, kSlipDay, "00", {car, "1", "0", "4200", "0", "", ""});
        entry = qobject_cast<SlipEntry *>(MainDesk::show("FrmSlip_sale"));
        list = qobject_cast<SlipSelect *>(MainDesk::show("FrmSlip_salesel"));
        if (!entry || !list)
            return false;
        // The slip at the top left, the list at the bottom right, the pop-ups moved below the
        // slip (see awayFromTargets), so that all that is clicked shows.
        QMdiSubWindow *e = frameOf(entry), *l = frameOf(list);
        const QSize area = m->mdi()->viewport()->size();
        e->setGeometry(0, 0, std::min(e->width(), area.width() / 2), std::min(e->height(), area.height() / 2));
        l->move(std::max(0, area.width() - l->width()), std::max(0, area.height() - l->height()));
        list->hmDate->setText1("2026-11-28");
        list->hmDate->setText2(kToday);
        list->Refresh_Sheet();
        return QTest::qWaitFor([&] { return list->spList->MaxRows() >= 2 && focusIn(list); });
    }
    QLineEdit *startBox() const { return list->hmDate->meDate(0)->box(); }
    QLineEdit *endBox() const { return list->hmDate->meDate(1)->box(); }
};

inline void notOpen(QStringList &left)
{
    if (QApplication::activePopupWidget())
        left << "a pop-up window";
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<FrmCalendar *>(w) || qobject_cast<FrmEasyDate *>(w)))
            left << w->objectName();
}


// The text a box is composing, as the input method last told it.
struct Preedit : QObject
{
    QString text;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::InputMethod)
            text = static_cast<QInputMethodEvent *>(e)->preeditString();
        return false;
    }
};

// Another program of the desktop, a small window beside the main window: xmessage.
struct OtherProgram
{
    QProcess p;
    QString id;
    bool start(QPoint at)
    {
        p.start("xmessage", {"-geometry", QString("+%1+%2").arg(at.x()).arg(at.y()), "-name", "pelmora-other",
                             "another program"});
        if (!p.waitForStarted())
            return false;
        return QTest::qWaitFor([&] {
            QProcess s;
            s.start("xdotool", {"search", "--onlyvisible", "--classname", "pelmora-other"});
            s.waitForFinished();
            id = QString::fromLatin1(s.readAllStandardOutput()).split('\n').value(0).trimmed();
            return !id.isEmpty();
        }, 20000);
    }
    ~OtherProgram()
    {
        p.kill();
        p.waitForFinished();
    }
};

// The slip entry alone beside another program, a slip loaded: the trip slip with line 1 of
// vehicle 0001 (card 4200), or the expense slip with line 1 of 0001 (주유, 50,000).
struct EntryDesk : MainDesk
{
    SlipEntry *entry = nullptr;
    long long sno = 0;
    bool open(bool expense)
    {
        if (!MainDesk::open())
            return false;
        const SlipStore st(expense ? SlipStore::Expense : SlipStore::Sale);
        if (expense)
            st.InsertLine(0, 1, kSlipDay, "00", {"0001", "주유", "50000"});
        else
            st.InsertLine(0, 1, kSlipDay, "00", {"0001", "1", "0", "4200", "0", "", ""});
        // The main window beside the other program, so that both show.
        m->showNormal();
        if (!QTest::qWaitFor([&] { return !m->isMaximized(); }))
            return false;
        const QRect screen = m->screen()->availableGeometry();
        m->setGeometry(screen.left() + 10, screen.top() + 40, screen.width() * 2 / 3, screen.height() - 80);
        entry = qobject_cast<SlipEntry *>(MainDesk::show(expense ? "FrmSlip_exp" : "FrmSlip_sale"));
        if (!entry)
            return false;
        sno = gConn->scalar(expense ? "SELECT MAX(sno) FROM expense_m" : "SELECT MAX(sno) FROM sale_m").toLongLong();
        entry->DispData(sno);
        // Loaded: the keys in the new line below the slip's lines, as the slip gives them.
        fpSpread *g = entry->spList;
        return QTest::qWaitFor([&] {
            return entry->SlipNo() == sno && m->isActiveWindow() && g->IsEditing() && g->ActiveRow() == 2
                   && g->editor()->hasFocus();
        }) && eventorder::runQueued();
    }
};

// What the window system holds of a window's size: its least and largest size as the window
// manager reads them (WM_NORMAL_HINTS), "" when it has none.
inline QString sizeHints(const QWidget *w)
{
    QProcess p;
    p.start("xprop", {"-id", QString::number(w->winId()), "WM_NORMAL_HINTS"});
    p.waitForFinished();
    QString min, max;
    for (const QString &line : QString::fromLatin1(p.readAllStandardOutput()).split('\n')) {
        if (line.contains("minimum size:"))
            min = line.section(':', 1).trimmed();
        if (line.contains("maximum size:"))
            max = line.section(':', 1).trimmed();
    }
    return min + " / " + max;
}

// Counts the times the window system minimised a window.
struct Minimised
{
    int times = 0;
    void watch(QWidget *w)
    {
        QObject::connect(w->windowHandle(), &QWindow::windowStateChanged, w, [this](Qt::WindowState st) {
            if (st == Qt::WindowMinimized)
                ++times;
        });
    }
};
} // namespace desktop

namespace desktop {
// What every desktop test program does first: its own desktop, the program's printing set up,
// today fixed, and the Hangul engine not turned to Latin letters by Esc (as the desktop's engine
// is set by default), so that every row types Hangul as it begins.
inline void start()
{
    const QString reason = owndesktop::unavailable();
    if (!reason.isEmpty())
        QFAIL(qPrintable("no desktop of the test's own: " + reason));
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    printkit::prepare();
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("PELMORA_QUIET", "1");
    DateRules::SetTodaySource([] { return QDate(2026, 12, 17); });
    QCOMPARE(QProcess::execute("gsettings", {"set", "org.freedesktop.ibus.engine.hangul", "off-keys", ""}), 0);
}
} // namespace desktop
