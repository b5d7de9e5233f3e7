// Where the keyboard is when a slip window opens from the main window, and the walk of the
// Tab key through its header.
#include "FocusWalk.h"
#include "SlipFixture.h"
#include "core/frmMain.h"
#include "core/modFrmCtrl.h"
#include "slips/FrmSlip_exp.h"
#include "slips/FrmSlip_expsel.h"
#include "slips/FrmSlip_sale.h"
#include "slips/FrmSlip_salesel.h"
#include "slips/SlipForms.h"
#include "../grid/tst_printkit.h"
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace focuswalk;

class TstSlipFocus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opening_data();
    void opening();
};

void TstSlipFocus::initTestCase()
{
    printkit::prepare();
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("PELMORA_QUIET", "1");
}

void TstSlipFocus::opening_data()
{
    QTest::addColumn<QString>("action");   // the main window's menu item or toolbar button
    QTest::addColumn<bool>("list");        // then the slip list, by F3
    QTest::addColumn<QStringList>("walk"); // the focus, then after each Tab
    // The office first; the grid takes Tab on to the find button.
    const QStringList entry{"cmbAreaPart", "hdField_0", "spList", "btnFind", "cmbAreaPart"};
    // The list's query gives its grid the focus; Tab then walks the upper bar, the lower bar.
    const QStringList list{"spList", "cmbAreaPart", "btnSel", "btnClose", "hmDate", "hmDate",
                           "btnFind", "btnPrint", "btnExcel", "spList"};
    QTest::newRow("trip slip") << "tb_운행전표" << false << entry;
    QTest::newRow("travel-expense slip") << "mnu2_1_1" << false << entry;
    QTest::newRow("trip slip list") << "tb_운행전표" << true << list;
    QTest::newRow("travel-expense slip list") << "mnu2_1_1" << true << list;
}

void TstSlipFocus::opening()
{
    QFETCH(QString, action);
    QFETCH(bool, list);
    QFETCH(QStringList, walk);
    SlipFixture f;
    QVERIFY(f.ready);
    gDBPath = f.env.home() + "/DBS";
    gDBFile = f.env.dbFile();
    gCSType = 0;
    RegisterSlipWindows();
    ShowMainWindow();
    QPointer<frmMain> m = MainWindow();
    QVERIFY(m);
    QVERIFY(QTest::qWaitForWindowActive(m));
    QAction *a = m->findChild<QAction *>(action);
    QVERIFY(a);
    a->trigger();
    QWidget *w = m->mdi()->activeSubWindow() ? m->mdi()->activeSubWindow()->widget() : nullptr;
    QVERIFY(w);
    if (list) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F3);
        QTRY_VERIFY(m->mdi()->activeSubWindow() && m->mdi()->activeSubWindow()->widget() != w);
        w = m->mdi()->activeSubWindow()->widget();
    }
    // A control of the window, not the window itself.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != w
                && w->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(tabWalk(walk.size() - 1), walk);
    delete m.data();
}

QTEST_MAIN(TstSlipFocus)
#include "tst_slipfocus.moc"
