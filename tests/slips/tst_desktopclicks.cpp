// The clerk's clicks and keys on a real desktop: an X display with a window manager, the pointer
// and keys sent through the window system by xdotool, the program's own main window with its
// rules installed, the database read back. A click outside an open pop-up (each kind of
// drop-down list, the calendar with its month menu and year box, the period picker with its
// calendar) closes every pop-up it lands outside of and acts once on what it landed on; the
// click after it acts once too. After the program is minimised and restored, the keys are
// where the clerk left them.
#include "AppTest.h"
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

namespace {

const QString kToday = "2026-12-17";
const QString kSlipDay = "2026-12-16"; // of the stored slips: a new slip of today asks no question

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

bool shown(const QWidget *w) { return w && w->isVisible(); }

// A point of w, inside `area` (w's own coordinates), where w itself is what the screen shows.
QPoint visiblePoint(QWidget *w, QRect area = {})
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

bool clickVisible(QWidget *w, QRect area = {})
{
    const QPoint at = visiblePoint(w, area);
    return at.x() >= 0 && owndesktop::clickAt(w, at);
}

QRect cellRect(fpSpread *g, int col, int row) { return g->visualRect(g->model()->index(row - 1, col - 1)); }

bool editorOn(fpSpread *g, int col, int row)
{
    return g->IsEditing() && g->ActiveCol() == col && g->ActiveRow() == row && g->editor()->hasFocus();
}

// A pop-up window moved, as the clerk may drag it, to the bottom left of the screen, where
// neither the list nor the slip's grid is: what the test clicks outside it shows. The period
// picker's calendar goes beside the picker.
bool awayFromTargets(QWidget *popup, int slot = 0)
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

void notOpen(QStringList &left)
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
QString sizeHints(const QWidget *w)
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
} // namespace

class TstDesktopClicks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void outsideClickActsOnce_data();
    void outsideClickActsOnce();
    void newSlipAfterListClosed();
    void keysAfterRestore_data();
    void keysAfterRestore();
    void editSurvivesLeaving_data();
    void editSurvivesLeaving();
    void popupNotMinimisedAlone_data();
    void popupNotMinimisedAlone();
};

void TstDesktopClicks::initTestCase()
{
    const QString reason = owndesktop::unavailable();
    if (!reason.isEmpty())
        QFAIL(qPrintable("no desktop of the test's own: " + reason));
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    printkit::prepare();
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("PELMORA_QUIET", "1");
    DateRules::SetTodaySource([] { return QDate(2026, 12, 17); });
    // Esc turns the Hangul engine to Latin letters, as the desktop's engine is set by default;
    // on this desktop of the test's own it does not, so that every row types Hangul as it begins.
    QCOMPARE(QProcess::execute("gsettings", {"set", "org.freedesktop.ibus.engine.hangul", "off-keys", ""}), 0);
}

void TstDesktopClicks::outsideClickActsOnce_data()
{
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QString>("landing");
    // "none": what each click does with no pop-up open.
    for (const char *popup : {"none", "office list", "calendar", "month menu", "year box", "period picker", "picker calendar"})
        for (const char *landing : {"cell", "date box", "button", "title button", "other window"})
            QTest::newRow(qPrintable(QString("%1, click on %2").arg(popup, landing))) << QString(popup)
                                                                                      << QString(landing);
    // The click handed on opens a pop-up of its own, which a click outside closes in turn.
    for (const char *popup : {"none", "office list"})
        QTest::newRow(qPrintable(QString("%1, click on a calendar button").arg(popup))) << QString(popup)
                                                                                        << QString("calendar button");
}

// The slip list with its slips: a pop-up opened, a click outside it, then a click on 조회. Every
// pop-up has gone; what was clicked outside took the click once (a cell the keys, a button its
// press, a title button its window); 조회 acted once; the period is as it was.
void TstDesktopClicks::outsideClickActsOnce()
{
    QFETCH(QString, popup);
    QFETCH(QString, landing);
    Desk d;
    QVERIFY(d.open());
    SlipSelect *list = d.list;
    QSignalSpy finds(list->btnFind, &QPushButton::clicked);
    QMdiSubWindow *frame = MainDesk::frameOf(list);
    Steps s;

    // The pop-up.
    const bool calendar = popup == "calendar" || popup == "month menu" || popup == "year box";
    if (popup == "office list") {
        s.add("the office box", [] { return true; }, [&] { return clickVisible(list->cmbAreaPart); });
        s.add("its list open", [&] { return shown(list->cmbAreaPart->view()); });
    } else if (calendar) {
        s.add("the start date", [] { return true; }, [&] { return owndesktop::clickInto(d.startBox()); });
        s.add("its calendar", [&] { return d.startBox()->hasFocus(); }, [] { return owndesktop::keys({"alt+Down"}); });
        s.add("the calendar open", [] { return openModal<FrmCalendar>() && openModal<FrmCalendar>()->isActiveWindow(); },
              [] { return awayFromTargets(openModal<FrmCalendar>()); });
    } else if (popup != "none") {
        s.add("the period picker", [] { return true; },
              [&] { return owndesktop::clickInto(list->hmDate->findChild<QWidget *>("cmdAdvn")); });
        s.add("the picker open", [] { return openModal<FrmEasyDate>() && openModal<FrmEasyDate>()->isActiveWindow(); },
              [] { return awayFromTargets(openModal<FrmEasyDate>()); });
        if (popup == "picker calendar") {
            s.add("the picker's start date", [] { return true; },
                  [] { return owndesktop::clickInto(openModal<FrmEasyDate>()->meDate(0)->box()); });
            s.add("its calendar", [] { return openModal<FrmEasyDate>()->meDate(0)->box()->hasFocus(); },
                  [] { return owndesktop::keys({"alt+Down"}); });
            s.add("the calendar open", [] { return openModal<FrmCalendar>() && openModal<FrmCalendar>()->isActiveWindow(); },
                  [] { return awayFromTargets(openModal<FrmCalendar>(), 1); });
        }
    }
    if (popup == "month menu") {
        s.add("the month's menu", [] { return true; }, [] {
            return owndesktop::clickInto(openModal<FrmCalendar>()->findChild<QToolButton *>("qt_calendar_monthbutton"));
        });
        s.add("the menu open", [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); });
    } else if (popup == "year box") {
        s.add("the year's box", [] { return true; }, [] {
            return owndesktop::clickInto(openModal<FrmCalendar>()->findChild<QToolButton *>("qt_calendar_yearbutton"));
        });
        s.add("the year box open", [] {
            auto *y = openModal<FrmCalendar>()->findChild<QSpinBox *>("qt_calendar_yearedit");
            return shown(y) && y->hasFocus();
        });
    }

    // The click outside, and what it did.
    if (landing == "cell") {
        s.add("a click on a slip of the list", [] { return true; },
              [&] {
                  const QRect row = cellRect(list->spList, 2, 2);
                  return clickVisible(list->spList->viewport(), QRect(0, row.top(), list->spList->viewport()->width(), row.height()));
              });
    } else if (landing == "date box") {
        s.add("a click on the end date", [] { return true; }, [&] { return clickVisible(d.endBox()); });
    } else if (landing == "button") {
        s.add("a click on 조회", [] { return true; }, [&] { return clickVisible(list->btnFind); });
    } else if (landing == "calendar button") {
        s.add("a click on the start date's calendar button", [] { return true; },
              [&] { return clickVisible(list->hmDate->meDate(0)->calendarButton()); });
    } else if (landing == "title button") {
        s.add("a click on the window's maximise button", [] { return true; },
              [&] { return clickVisible(frame, titleBarPart(frame, QStyle::SC_TitleBarMaxButton)); });
    } else {
        s.add("a click on the slip window's grid", [] { return true; }, [&] {
            const QRect r = cellRect(d.entry->spList, 2, 1);
            return clickVisible(d.entry->spList->viewport(), r);
        });
    }
    if (landing == "calendar button") {
        s.add("the calendar it opened, then a click outside it on the end date", [&] {
            return openModal<FrmCalendar>() && openModal<FrmCalendar>()->isActiveWindow()
                   && !QApplication::activePopupWidget() && !shown(list->cmbAreaPart->view());
        }, [&] { return awayFromTargets(openModal<FrmCalendar>()) && clickVisible(d.endBox()); });
    }
    s.add("every pop-up closed and the click taken", [&] {
        QStringList left;
        notOpen(left);
        if (!left.isEmpty() || QApplication::activeModalWidget())
            return false;
        if (landing == "date box" || landing == "calendar button")
            return d.endBox()->hasFocus();
        if (landing == "cell")
            return MainDesk::focusIn(list->spList) && list->spList->ActiveRow() == 2;
        if (landing == "button")
            return finds.count() == 1;
        if (landing == "title button")
            return frame->isMaximized();
        return d.active() == d.entry && MainDesk::focusIn(d.entry->spList) && d.entry->spList->ActiveRow() == 1;
    });
    // The click after it.
    const int before = landing == "button" ? 1 : 0;
    s.add("a click on 조회", [] { return true; }, [&] { return clickVisible(list->btnFind); });
    s.add("조회 pressed once", [&] { return finds.count() == before + 1; });
    const QString failed = s.run();
    QVERIFY2(failed.isEmpty(), qPrintable(failed + "; keys in " + QString(QApplication::focusWidget()
                                                   ? QApplication::focusWidget()->metaObject()->className() : "nothing")));
    QCOMPARE(finds.count(), before + 1);
    QCOMPARE(list->hmDate->Text1(), QString("2026-11-28"));
    QCOMPARE(list->hmDate->Text2(), kToday);
}

// A new slip beside the slip list: the list's office list opened and closed by a click on the
// vehicle cell of the slip's line 1, the line typed (vehicle and tickets: the slip is stored), then 새전표: a new
// slip is begun, the stored one as typed.
void TstDesktopClicks::newSlipAfterListClosed()
{
    Desk d;
    QVERIFY(d.open());
    SlipEntry *w = d.entry;
    QComboBox *office = d.list->cmbAreaPart;
    fpSpread *g = w->spList;
    QCOMPARE(w->SlipNo(), 0LL);
    const long long before = gConn->scalar("SELECT COUNT(*) FROM sale_m").toLongLong();
    Steps s;
    s.add("the list's office box", [] { return true; }, [&] { return clickVisible(office); });
    s.add("a click on the vehicle of line 1", [&] { return shown(office->view()); },
          [&] { return clickVisible(g->viewport(), cellRect(g, 1, 1)); });
    s.add("0001", [&] { return !shown(office->view()) && d.active() == w && editorOn(g, 1, 1); },
          [] { return owndesktop::type("0001") && owndesktop::keys({"Right"}); });
    s.add("5 tickets", [&] { return editorOn(g, 2, 1); }, [] { return owndesktop::type("5") && owndesktop::keys({"Right"}); });
    s.add("새전표", [&] { return w->SlipNo() > 0 && !editorOn(g, 2, 1); }, [&] { return clickVisible(w->btnNew); });
    s.add("a new slip", [&] { return w->SlipNo() == 0; });
    const QString failed = s.run();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(gConn->scalar("SELECT COUNT(*) FROM sale_m").toLongLong(), before + 1);
    QCOMPARE(gConn->scalar("SELECT ccode FROM sale_d WHERE mno = (SELECT MAX(sno) FROM sale_m)").toString(),
             QString("0001"));
    QCOMPARE(gConn->scalar("SELECT qnt FROM sale_d WHERE mno = (SELECT MAX(sno) FROM sale_m)").toLongLong(), 5LL);
}

void TstDesktopClicks::keysAfterRestore_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("withList");
    for (bool maximised : {false, true})
        for (bool withList : {false, true})
            QTest::newRow(qPrintable(QString("%1, %2").arg(maximised ? "maximised" : "normal",
                                                          withList ? "the slip list open too" : "the slip alone")))
                << maximised << withList;
}

// A saved slip, a click on 매수 of line 1, the program minimised by the window manager and
// brought back: a typed 7 goes into 매수, and Enter stores it; the slip's date is as it was.
void TstDesktopClicks::keysAfterRestore()
{
    QFETCH(bool, maximised);
    QFETCH(bool, withList);
    Desk d;
    QVERIFY(d.open());
    SlipEntry *w = d.entry;
    if (!withList) {
        MainDesk::frameOf(d.list)->close();
        QTRY_VERIFY(!FindForm("FrmSlip_salesel"));
    }
    d.chooseWindow(w);
    QTRY_VERIFY(d.active() == w);
    if (maximised) {
        MainDesk::frameOf(w)->showMaximized();
        QTRY_VERIFY(MainDesk::frameOf(w)->isMaximized());
    }
    const long long sno = gConn->scalar("SELECT MIN(sno) FROM sale_m").toLongLong();
    w->DispData(sno);
    QTRY_VERIFY(w->SlipNo() == sno);
    fpSpread *g = w->spList;
    const QString mainId = QString::number(d.m->winId());
    Steps s;
    s.add("a click on 매수 of line 1", [] { return true; }, [&] { return clickVisible(g->viewport(), cellRect(g, 2, 1)); });
    s.add("the program minimised", [&] { return editorOn(g, 2, 1); },
          [&] { return owndesktop::xdotool({"windowminimize", mainId}); });
    s.add("the program back", [&] { return d.m->isMinimized(); },
          [&] { return owndesktop::xdotool({"windowactivate", mainId}); });
    s.add("7", [&] { return d.m->isActiveWindow() && !d.m->isMinimized(); }, [] { return owndesktop::keys({"7"}); });
    s.add("7 in 매수", [&] { return editorOn(g, 2, 1) && g->editor()->text() == "7"; },
          [] { return owndesktop::keys({"Return"}); });
    s.add("stored", [&] {
        return gConn->scalar("SELECT qnt FROM sale_d WHERE mno = ? AND seq = 1", {sno}).toLongLong() == 7;
    });
    const QString failed = s.run();
    QWidget *f = QApplication::focusWidget();
    QVERIFY2(failed.isEmpty(), qPrintable(failed + "; keys in " + (f ? f->objectName() + " " + f->metaObject()->className() : "nothing")));
    QCOMPARE(gConn->scalar("SELECT dealdate FROM sale_m WHERE sno = ?", {sno}).toString(), kSlipDay);
}

void TstDesktopClicks::editSurvivesLeaving_data()
{
    QTest::addColumn<bool>("expense");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed"); // keys, as xdotool types them (Hangul through ibus)
    QTest::addColumn<QString>("shows"); // the cell's text, with what is composing
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("then");  // "5", "툐키" (xyzl), "Esc", "Enter"
    QTest::addColumn<QString>("after"); // stored at the end
    QTest::addColumn<bool>("maximised");
    const auto row = [](const char *name, bool expense, int col, const char *typed, const char *shows,
                        const char *leave, const char *back, const char *then, const char *after, bool max = false) {
        QTest::newRow(name) << expense << col << QString(typed) << QString::fromUtf8(shows) << QString(leave)
                            << QString(back) << QString(then) << QString::fromUtf8(after) << max;
    };
    row("금액: minimised, restored, 5", true, 3, "1", "1", "minimise", "activate", "5", "15");
    row("금액: another program clicked, title, 5", true, 3, "1", "1", "other program", "title", "5", "15");
    row("금액: alt+tab, restored, Esc", true, 3, "1", "1", "alt+tab", "activate", "Esc", "50000");
    row("금액: another program clicked, the cell, Enter", true, 3, "1", "1", "other program", "cell", "Enter", "1");
    row("금액: minimised, restored by a click on another cell", true, 3, "1", "1", "minimise", "other cell", "", "1");
    row("금액 maximised: minimised, restored, 5", true, 3, "1", "1", "minimise", "activate", "5", "15", true);
    row("카드: minimised, restored, 5", false, 4, "1", "1", "minimise", "activate", "5", "15");
    row("카드: another program clicked, title, Esc", false, 4, "1", "1", "other program", "title", "Esc", "4200");
    row("카드 maximised: alt+tab, restored, 5", false, 4, "1", "1", "alt+tab", "activate", "5", "15", true);
    row("비고: minimised, restored, Hangul", false, 7, "djqk1", "어바1", "minimise", "activate", "툐키", "어바1툐키");
    row("비고: another program clicked, title, Hangul", false, 7, "djqk1", "어바1", "other program", "title", "툐키",
        "어바1툐키");
    row("비고 composing: minimised, restored, Hangul", false, 7, "djqk", "어바", "minimise", "activate", "툐키", "어바툐키");
    row("비고 composing: another program clicked, title, Hangul", false, 7, "djqk", "어바", "other program", "title",
        "툐키", "어바툐키");
    row("비고 composing: alt+tab, the cell, Esc", false, 7, "djqk", "어바", "alt+tab", "cell", "Esc", "");
    row("비고 composing maximised: minimised, restored, Hangul", false, 7, "djqk", "어바", "minimise", "activate", "툐키",
        "어바툐키", true);
    // Column 0: the slip's date box, a date half retyped; "after" is what the box shows at the end.
    row("전표일자: minimised, restored, 11", false, 0, "2025", "2025-12-16", "minimise", "activate", "11", "2025-11-16");
    row("전표일자: another program clicked, title, 11", false, 0, "2025", "2025-12-16", "other program", "title", "11",
        "2025-11-16");
}

// A slip loaded, a cell clicked and typed into, the program left and come back to: nothing is
// stored while it is away, the editor stays open with the text typed (a syllable composing
// included); the keys that follow go on from there, Esc gives back the stored value, and a
// click on another cell ends the edit as any click in the program does.
void TstDesktopClicks::editSurvivesLeaving()
{
    QFETCH(bool, expense);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, shows);
    QFETCH(QString, leave);
    QFETCH(QString, back);
    QFETCH(QString, then);
    QFETCH(QString, after);
    QFETCH(bool, maximised);
    EntryDesk d;
    QVERIFY(d.open(expense));
    OtherProgram other;
    QVERIFY(other.start(QPoint(d.m->frameGeometry().right() + 20, d.m->frameGeometry().top() + 40)));
    SlipEntry *w = d.entry;
    if (maximised) {
        MainDesk::frameOf(w)->showMaximized();
        QTRY_VERIFY(MainDesk::frameOf(w)->isMaximized());
    }
    fpSpread *g = w->spList;
    QLineEdit *box = w->hdField->dateBox()->box();
    const bool inBox = col == 0;
    const char *table = expense ? "expense_d" : "sale_d";
    const QString column = expense ? "total" : QString(col == 4 ? "card" : "bigo");
    const auto stored = [&] {
        if (inBox)
            return gConn->scalar("SELECT dealdate FROM sale_m WHERE sno = ?", {d.sno}).toString();
        return gConn->scalar(QString("SELECT %1 FROM %2 WHERE mno = ? AND seq = 1").arg(column, table), {d.sno}).toString();
    };
    const QString was = stored();
    Preedit preedit;
    QLineEdit *typedInto = inBox ? box : g->editor();
    typedInto->installEventFilter(&preedit);
    const auto showing = [&] { return typedInto->text() + preedit.text; };
    // The keys where the clerk typed: in the box, or in the cell with its editor open.
    const auto keysThere = [&] { return inBox ? box->hasFocus() : editorOn(g, col, 1); };
    const QString mainId = QString::number(d.m->winId());
    const int otherCol = 2;
    QString whileAway;
    bool editingAway = false;
    Steps s;
    const auto clickThere = [&] {
        return inBox ? owndesktop::clickInto(box) : clickVisible(g->viewport(), cellRect(g, col, 1));
    };
    s.add("a click on the cell", [] { return true; }, clickThere);
    s.add("typed", keysThere, [&] { return owndesktop::type(typed); });
    QString atLeave;
    s.add("the program left", [&] { return keysThere() && showing() == shows; }, [&] {
        atLeave = stored();
        if (leave == "minimise")
            return owndesktop::xdotool({"windowminimize", mainId});
        if (leave == "alt+tab")
            return owndesktop::keys({"alt+Tab"});
        return clickVisible(d.m) && owndesktop::clickAt(QPoint(0, 0)) // keeps the pointer off the program
               && owndesktop::xdotool({"mousemove", "--window", other.id, "20", "10", "click", "1"});
    });
    s.add("away", [&] {
        return !QApplication::activeWindow() && (leave != "minimise" || d.m->isMinimized());
    }, [&] {
        whileAway = stored();
        editingAway = (inBox || g->IsEditing()) && showing() == shows;
        return true;
    });
    s.add("back", [] { return true; }, [&] {
        if (back == "activate")
            return owndesktop::xdotool({"windowactivate", mainId});
        if (back == "title")
            return owndesktop::clickAt(QPoint(d.m->frameGeometry().center().x(), d.m->frameGeometry().top() + 8));
        if (back == "cell")
            return clickThere();
        return owndesktop::xdotool({"windowactivate", mainId});
    });
    if (back == "other cell")
        s.add("a click on another cell", [&] {
            // Back on the screen, not only active: the window system shows it under the pointer.
            const QPoint at = g->viewport()->mapToGlobal(cellRect(g, otherCol, 1).center());
            return d.m->isActiveWindow() && QApplication::topLevelAt(at) == d.m;
        }, [&] { return clickVisible(g->viewport(), cellRect(g, otherCol, 1)); });
    if (back == "other cell") {
        s.add("the edit ended once, on the cell clicked", [&] { return editorOn(g, otherCol, 1) && stored() == after; });
    } else {
        s.add("the cell as it was", [&] {
            return d.m->isActiveWindow() && !d.m->isMinimized() && keysThere() && showing() == shows;
        }, [&] {
            if (inBox)
                return owndesktop::type(then);
            if (then == "Esc")
                return owndesktop::keys({"Escape"});
            if (then == "Enter")
                return owndesktop::keys({"Return"});
            const QString keys = then == QString::fromUtf8("툐키") ? "xyzl" : then;
            return owndesktop::type(keys) && owndesktop::keys({"Return"});
        });
        if (inBox)
            s.add("the date as typed", [&] { return showing() == after; });
        else
            s.add("stored", [&] { return stored() == after && !g->editor()->isModified(); });
    }
    const QString failed = s.run();
    QWidget *f = QApplication::focusWidget();
    QVERIFY2(failed.isEmpty(),
             qPrintable(failed + "; stored " + stored() + ", the cell shows " + showing()
                        + QString(", editing %1 at %2,%3").arg(g->IsEditing()).arg(g->ActiveCol()).arg(g->ActiveRow())
                        + "; keys in " + (f ? f->objectName() + " " + f->metaObject()->className() : QString("nothing"))));
    // A cell stores nothing until its edit ends; the date box stores each whole date as it is
    // typed, and leaving adds nothing to that.
    QCOMPARE(whileAway, inBox ? atLeave : was);
    QVERIFY2(editingAway, "the editor was closed while the program was away");
    QCOMPARE(inBox ? showing() : stored(), after);
    if (then == "Esc")
        QCOMPARE(showing(), expense ? QString("50000") : was == "" ? QString("") : was);
    if (!inBox)
        QCOMPARE(gConn->scalar("SELECT dealdate FROM " + QString(expense ? "expense_m" : "sale_m") + " WHERE sno = ?",
                               {d.sno}).toString(),
                 kSlipDay);
}

void TstDesktopClicks::popupNotMinimisedAlone_data()
{
    QTest::addColumn<QString>("popup");
    QTest::newRow("period picker") << QString("period picker");
    QTest::newRow("calendar") << QString("calendar");
    QTest::newRow("picker calendar") << QString("picker calendar");
}

// The window manager's minimise of a pop-up window alone (a button it may draw on the frame all
// the same) leaves the pop-up where it was, in front with its keys: what is typed next goes
// into it, not into the period behind. Its size is fixed for the window manager too.
void TstDesktopClicks::popupNotMinimisedAlone()
{
    QFETCH(QString, popup);
    Desk d;
    QVERIFY(d.open());
    SlipSelect *list = d.list;
    Minimised minimised;
    QPointer<QWidget> shownPopup;
    Steps s;
    if (popup == "calendar") {
        s.add("the start date", [] { return true; }, [&] { return owndesktop::clickInto(d.startBox()); });
        s.add("its calendar", [&] { return d.startBox()->hasFocus(); }, [] { return owndesktop::keys({"alt+Down"}); });
    } else {
        s.add("the period picker", [] { return true; },
              [&] { return owndesktop::clickInto(list->hmDate->findChild<QWidget *>("cmdAdvn")); });
    }
    if (popup == "picker calendar") {
        s.add("the picker's start date", [] { return openModal<FrmEasyDate>() && openModal<FrmEasyDate>()->isActiveWindow(); },
              [] { return owndesktop::clickInto(openModal<FrmEasyDate>()->meDate(0)->box()); });
        s.add("its calendar", [] { return openModal<FrmEasyDate>()->meDate(0)->box()->hasFocus(); },
              [] { return owndesktop::keys({"alt+Down"}); });
    }
    const auto top = [&]() -> QWidget * {
        if (popup == "period picker")
            return openModal<FrmEasyDate>();
        return openModal<FrmCalendar>();
    };
    s.add("the pop-up minimised by the window manager", [&] { return top() && top()->isActiveWindow(); }, [&] {
        shownPopup = top();
        minimised.watch(shownPopup);
        return owndesktop::xdotool({"windowminimize", QString::number(shownPopup->winId())});
    });
    s.add("the pop-up in front again with its keys, then 0002", [&] {
        return minimised.times > 0 && shownPopup && shownPopup->isVisible() && !shownPopup->isMinimized()
               && shownPopup->isActiveWindow() && QApplication::focusWidget()
               && shownPopup->isAncestorOf(QApplication::focusWidget());
    }, [&] {
        const QString hints = sizeHints(shownPopup);
        const QString fixed = QString("%1 by %2").arg(shownPopup->width()).arg(shownPopup->height());
        if (hints != fixed + " / " + fixed) {
            qWarning() << "size hints" << hints;
            return false;
        }
        return owndesktop::type("0002");
    });
    s.add("still open; closed by Esc", [&] { return shownPopup && shownPopup->isVisible() && top() == shownPopup; },
          [] { return owndesktop::keys({"Escape"}); });
    s.add("closed", [&] { return !shownPopup || !shownPopup->isVisible(); }, [&] {
        // The picker under the picker's calendar closes by Esc too.
        return openModal<FrmEasyDate>() ? owndesktop::keys({"Escape"}) : true;
    });
    s.add("all closed", [&] { return !QApplication::activeModalWidget(); });
    const QString failed = s.run();
    QVERIFY2(failed.isEmpty(), qPrintable(failed + QString("; minimised %1 times").arg(minimised.times)));
    QCOMPARE(list->hmDate->Text1(), QString("2026-11-28"));
    QCOMPARE(list->hmDate->Text2(), kToday);
}

PELMORA_DESKTOP_TEST_MAIN(TstDesktopClicks)

#include "tst_desktopclicks.moc"
