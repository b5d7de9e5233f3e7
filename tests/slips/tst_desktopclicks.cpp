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
#include <QSignalSpy>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>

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
    } else if (landing == "title button") {
        s.add("a click on the window's maximise button", [] { return true; },
              [&] { return clickVisible(frame, titleBarPart(frame, QStyle::SC_TitleBarMaxButton)); });
    } else {
        s.add("a click on the slip window's grid", [] { return true; }, [&] {
            const QRect r = cellRect(d.entry->spList, 2, 1);
            return clickVisible(d.entry->spList->viewport(), r);
        });
    }
    s.add("every pop-up closed and the click taken", [&] {
        QStringList left;
        notOpen(left);
        if (!left.isEmpty() || QApplication::activeModalWidget())
            return false;
        if (landing == "cell")
            return MainDesk::focusIn(list->spList) && list->spList->ActiveRow() == 2;
        if (landing == "date box")
            return d.endBox()->hasFocus();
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

PELMORA_DESKTOP_TEST_MAIN(TstDesktopClicks)

#include "tst_desktopclicks.moc"
