// Where the keyboard is when a report window opens, and the walk of the Tab key through its
// bars.
#include "AppTest.h"
#include "EventOrder.h"
#include "FocusWalk.h"
#include "MdiHost.h"
#include "RealKeys.h"
#include "RptFixture.h"
#include "TestEnv.h"
#include "../grid/tst_printkit.h"
#include "controls/DateBox.h"
#include "controls/DateRules.h"
#include "controls/VXTerm.h"
#include "core/util/modAreaPart.h"
#include "reports/FrmRPT_car1.h"
#include "reports/FrmRPT_car2.h"
#include "reports/FrmRPT_car3.h"
#include "reports/FrmRPT_car4.h"
#include "reports/FrmRPT_car5.h"
#include "reports/FrmRPT_car6.h"
#include "reports/FrmRPT_car7.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <memory>

using namespace focuswalk;

class TstRptFocus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opening_data();
    void opening();
    void f3RetypesPeriod_data();
    void f3RetypesPeriod();
    void openOfficeListKeys_data();
    void openOfficeListKeys();
};

namespace {
// A report in the client area of a main window, the focus in it.
struct OpenReport
{
    TestEnv env;
    MdiHost host{QSize(1400, 1000)};
    RptWindow *w = nullptr;
    explicit OpenReport(int report)
    {
        if (!env.createDatabase() || !env.openDatabase())
            return;
        RptFixture::fill();
        LoadAreaPartNames();
        if (!QTest::qWaitForWindowActive(&host.main))
            return;
        realkeys::fallback() = &host.main;
        RptWindow *r = RptFixture::newReport(report);
        host.open(r);
        if (QTest::qWaitFor([r] { return r->isAncestorOf(QApplication::focusWidget()); }))
            w = r;
    }
};
} // namespace

void TstRptFocus::initTestCase()
{
    printkit::prepare();
    DateRules::SetTodaySource([] { return QDate(2024, 3, 15); });
}

void TstRptFocus::opening_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QStringList>("walk"); // the focus, then after each Tab
    // Nothing is queried at opening: the window's first control, the office list at its top left,
    // has the focus; Tab walks the two bars as they stand, then the grid.
    const QStringList walk{"cmbAreaPart", "btnExcel", "btnClose", "hmDate", "hmDate", "htCarNo_0",
                           "htCarNo_1", "btnQuery", "btnPrint", "spList", "cmbAreaPart"};
    for (int r = 1; r <= 7; ++r)
        QTest::addRow("FrmRPT_car%d", r) << r << walk;
}

void TstRptFocus::opening()
{
    QFETCH(int, report);
    QFETCH(QStringList, walk);
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    RptFixture::fill();
    LoadAreaPartNames();
    MdiHost host(QSize(1400, 1000));
    QVERIFY(QTest::qWaitForWindowActive(&host.main));
    RptWindow *w = RptFixture::newReport(report);
    host.open(w);
    // A control of the window, not the window itself.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != w
                && w->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(tabWalk(walk.size() - 1), walk);
}

void TstRptFocus::f3RetypesPeriod_data()
{
    QTest::addColumn<int>("report");
    for (int r = 1; r <= 7; ++r)
        QTest::addRow("FrmRPT_car%d", r) << r;
}

// F3 puts the caret at the start of the first date each time, from the grid and from the
// date box itself: the eight digits typed are the date the query takes.
void TstRptFocus::f3RetypesPeriod()
{
    QFETCH(int, report);
    OpenReport o(report);
    QVERIFY(o.w);
    QLineEdit *start = o.w->hmDate->meDate(0)->box();
    for (const char *typed : {"20240302", "20240301"}) {
        realkeys::key(Qt::Key_F3);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(start));
        QCOMPARE(start->cursorPosition(), 0);
        realkeys::type(typed);
    }
    QCOMPARE(o.w->hmDate->Text1(), QString("2024-03-01"));
    o.w->spList->SetMaxRows(0);
    realkeys::key(Qt::Key_F5);
    QTRY_VERIFY(o.w->spList->MaxRows() > 0);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(o.w->spList));
    realkeys::key(Qt::Key_F3);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(start));
    QCOMPARE(start->cursorPosition(), 0);
    realkeys::type("20240305");
    QCOMPARE(o.w->hmDate->Text1(), QString("2024-03-05"));
}

void TstRptFocus::openOfficeListKeys_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("key");
    for (int r : {1, 5, 7}) {
        QTest::addRow("FrmRPT_car%d Tab", r) << r << int(Qt::Key_Tab);
        QTest::addRow("FrmRPT_car%d Shift+Tab", r) << r << int(Qt::Key_Backtab);
        QTest::addRow("FrmRPT_car%d F5", r) << r << int(Qt::Key_F5);
    }
}

// With the office list open, Tab and Shift+Tab close it and move on as from the closed box;
// F5 closes it and queries.
void TstRptFocus::openOfficeListKeys()
{
    QFETCH(int, report);
    QFETCH(int, key);
    OpenReport o(report);
    QVERIFY(o.w);
    QComboBox *office = o.w->cmbAreaPart;
    const Qt::KeyboardModifiers mods = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    QWidget *expected = o.w->spList;
    if (key != Qt::Key_F5) {
        office->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(office));
        realkeys::key(Qt::Key(key), mods);
        QTRY_VERIFY(QApplication::focusWidget() != office);
        expected = QApplication::focusWidget();
    }
    office->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(office));
    o.w->spList->SetMaxRows(0);
    realkeys::key(Qt::Key_F4);
    QTRY_VERIFY(office->view()->isVisible());
    realkeys::key(Qt::Key(key), mods);
    QTRY_VERIFY(!office->view()->isVisible());
    realkeys::windowBack();
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    QCOMPARE(office->currentData().toInt(), 1);
    QTRY_COMPARE(o.w->spList->MaxRows() > 0, key == Qt::Key_F5);
    // F4 opens the closed list and closes the open one.
    office->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(office));
    realkeys::key(Qt::Key_F4);
    QTRY_VERIFY(office->view()->isVisible());
    realkeys::key(Qt::Key_F4);
    QTRY_VERIFY(!office->view()->isVisible());
    QVERIFY(eventorder::runQueued());
    QVERIFY(!office->view()->isVisible());
}

PELMORA_TEST_MAIN(TstRptFocus)
#include "tst_rptfocus.moc"
