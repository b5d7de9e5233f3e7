// Where the keyboard is when a report window opens, and the walk of the Tab key through its
// bars.
#include "FocusWalk.h"
#include "RptFixture.h"
#include "TestEnv.h"
#include "../grid/tst_printkit.h"
#include "controls/DateRules.h"
#include "core/modAreaPart.h"
#include "reports/FrmRPT_car1.h"
#include "reports/FrmRPT_car2.h"
#include "reports/FrmRPT_car3.h"
#include "reports/FrmRPT_car4.h"
#include "reports/FrmRPT_car5.h"
#include "reports/FrmRPT_car6.h"
#include "reports/FrmRPT_car7.h"
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

using namespace focuswalk;

class TstRptFocus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opening_data();
    void opening();
};

void TstRptFocus::initTestCase()
{
    printkit::prepare();
    DateRules::SetTodaySource([] { return QDate(2024, 3, 15); });
}

void TstRptFocus::opening_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QStringList>("walk"); // the focus, then after each Tab
    // The query at opening gives the grid the focus; Tab walks the two bars as they stand.
    const QStringList walk{"spList", "cmbAreaPart", "btnExcel", "btnClose", "hmDate", "hmDate",
                           "htCarNo_0", "htCarNo_1", "btnQuery", "btnPrint", "spList"};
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
    QMainWindow main;
    auto *mdi = new QMdiArea;
    main.setCentralWidget(mdi);
    main.resize(1400, 1000);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    RptWindow *w = RptFixture::newReport(report);
    QMdiSubWindow *sub = mdi->addSubWindow(w);
    sub->show();
    mdi->setActiveSubWindow(sub);
    // A control of the window, not the window itself.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != w
                && w->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(tabWalk(walk.size() - 1), walk);
}

QTEST_MAIN(TstRptFocus)
#include "tst_rptfocus.moc"
