// Every small window of the program as it opens: the control that has the keyboard, the walk
// of the Tab key through its controls, and the buttons of its title bar.
#include "AppTest.h"
#include "FocusWalk.h"
#include "TestEnv.h"
#include "tst_printkit.h"
#include "controls/FrmCalendar.h"
#include "controls/FrmEasyDate.h"
#include "core/forms/FrmLogin.h"
#include "core/network/FrmTool_NTSetup.h"
#include "core/forms/frmCngPwd.h"
#include "core/forms/frmMsgBackUp.h"
#include "core/forms/modFrmCtrl.h"
#include "grid/list/FrmFindFldList.h"
#include "grid/sheet/FrmFindInSpread.h"
#include "grid/print/FrmSPPrint_HeaderFooter.h"
#include "grid/print/FrmSPPrint_PageSetup.h"
#include "grid/print/FrmSPPrint_PrintDlg.h"
#include "grid/print/FrmSPPrint_Preview.h"
#include "grid/list/FrmSprRPTCol.h"
#include <QDialog>
#include <functional>
#include <memory>

using namespace focuswalk;

namespace {
using Factory = std::function<QDialog *()>;

// Wraps a dialog type in a factory, so each data row builds a fresh window only when that row
// runs. The caller owns the returned pointer, and opening holds it in a unique_ptr.
template <class T> Factory make()
{
    // static_cast only compiles when T derives from QDialog, so a row with a wrong type fails at
    // build time.
    return [] { return static_cast<QDialog *>(new T); };
}

// Reads only the window's flags, not what a window manager draws, and lists the hints in the fixed
// order min, max, close. For example, minimise and close hints give "min close", and no hints give
// an empty string, which is the titleButtons form the rows expect.
QString buttons(const QWidget *w)
{
    const Qt::WindowFlags f = w->windowFlags();
    QStringList out;
    if (f & Qt::WindowMinimizeButtonHint)
        out << "min";
    if (f & Qt::WindowMaximizeButtonHint)
        out << "max";
    if (f & Qt::WindowCloseButtonHint)
        out << "close";
    return out.join(' ');
}
} // namespace
// Lets QTest::addColumn and QFETCH carry the factory as row data.
Q_DECLARE_METATYPE(Factory)

class TstWindowFocus : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first row.
    void initTestCase() { printkit::prepare(); }
    void opening_data();
    void opening();
};

void TstWindowFocus::opening_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QString>("keys");        // typed as soon as the window is up
    QTest::addColumn<QString>("typed");       // the focused box's text afterwards
    QTest::addColumn<QStringList>("walk");    // the focus, then after each Tab
    QTest::addColumn<QString>("titleButtons");

    // A walk names the control focused on opening, then where focus lands after each Tab. Most
    // rows end on their first name, so the last Tab is checked to wrap round.
    QTest::newRow("login") << make<FrmLogin>() << "ab" << "ab" << QStringList{"txtPass", "chkSavePwd", "btnLogin", "txtPass"} << "close";
    QTest::newRow("password change") << make<frmCngPwd>() << "x" << "x"
                                     << QStringList{"txtPass_0", "txtPass_1", "txtPass_2", "btnOK", "btnClose", "txtPass_0"} << "close";
    QTest::newRow("backup message") << make<frmMsgBackUp>() << "" << ""
                                    << QStringList{"cmdResult_2", "cmdResult_3", "cmdResult_0", "cmdResult_1", "cmdResult_2"} << "close";
    QTest::newRow("network setup") << make<FrmTool_NTSetup>() << "ab" << "ab"
                                   << QStringList{"txtInput_0", "btnPath", "txtInput_1", "btnAutoNTDrv", "btnSave",
                                                  "btnClose", "chkAdven", "optCSType_0", "txtInput_0"} << "close";
    // A one-name walk means no Tab is pressed, so only the focus on opening is checked.
    QTest::newRow("calendar") << make<FrmCalendar>() << "" << "" << QStringList{"MonthView1"} << "close";
    // This walk ends on a different control from where it starts, so the wrap-round is not checked
    // for this window.
    QTest::newRow("period picker") << make<FrmEasyDate>() << "" << ""
                                   << QStringList{"meDate0", "meDate1", "QPushButton:확인(&O)", "QPushButton:닫기(&C)", "cmdTermCng0"}
                                   << "close";
    QTest::newRow("find in grid") << make<FrmFindInSpread>() << "ab" << "ab"
                                  << QStringList{"QLineEdit", "QComboBox", "QCheckBox:완전일치(&A)", "QPushButton:다음 찾기(&N)",
                                                 "QPushButton:닫기(&C)", "QLineEdit"} << "close";
    QTest::newRow("search fields") << make<FrmFindFldList>() << "" << ""
                                   << QStringList{"QCheckBox:전체(&A)", "QPushButton:닫기 &C", "QListWidget", "QComboBox", "QCheckBox:전체(&A)"}
                                   << "";
    QTest::newRow("report columns") << make<FrmSprRPTCol>() << "" << ""
                                    << QStringList{"QListWidget", "QCheckBox:전체(&A)", "QPushButton:저장(&S)", "QPushButton:닫기(&C)",
                                                   "QListWidget"} << "close";
    QTest::newRow("page setup") << make<FrmSPPrint_PageSetup>() << "" << ""
                                << QStringList{"QLineEdit", "QLineEdit", "QLineEdit", "QLineEdit", "QPushButton:머릿말/꼬릿말 변경",
                                               "QComboBox", "QPushButton:OK", "QPushButton:Cancel", "QRadioButton:세로", "QLineEdit"}
                                << "min close";
    // No box is open until "Pages" is chosen: the first option button.
    QTest::newRow("print") << make<FrmSPPrint_PrintDlg>() << "" << ""
                           << QStringList{"QRadioButton:전체", "QCheckBox:열 헤더", "QCheckBox:색상", "QCheckBox:행 헤더",
                                          "QCheckBox:그림자", "QCheckBox:그리드 라인", "QCheckBox:테두리", "QPushButton:인쇄",
                                          "QPushButton:프린터 설정", "QPushButton:세부설정", "QPushButton:닫기", "QRadioButton:전체"}
                           << "close";
    // Tab moves from cell to cell in the editor's table.
    QTest::newRow("header and footer") << make<FrmSPPrint_HeaderFooter>() << "" << ""
                                       << QStringList{"QTableWidget", "QPushButton:...", "QTableWidget"} << "min close";
    QTest::newRow("print preview") << make<FrmSPPrint_Preview>() << "" << ""
                                   << QStringList{"PrintPageView", "QToolButton:Next", "QToolButton:Zoom", "QToolButton:Print",
                                                  "QToolButton:Setup", "QToolButton:Close", "PrintPageView"} << "max close";
}

// Runs one row: title flags, focus on opening, typing, the Tab walk, then the minimise request.
void TstWindowFocus::opening()
{
    QFETCH(Factory, factory);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(QStringList, walk);
    QFETCH(QString, titleButtons);
    TestEnv env;
    // The unique_ptr deletes the dialog when the row ends, even when a failed QCOMPARE returns
    // early.
    std::unique_ptr<QDialog> d(factory());
    // Checked before show(), on the flags the constructor set.
    QCOMPARE(buttons(d.get()), titleButtons);
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    // Polled, because focus can arrive after the window is active. Requiring the focused widget to
    // lie inside d rejects focus left on another window.
    QTRY_VERIFY(QApplication::focusWidget() && d->isAncestorOf(QApplication::focusWidget()));
    // Rows with empty keys skip typing, and their typed value is empty too.
    if (!keys.isEmpty()) {
        typeKeys(keys);
        QCOMPARE(focusText(), typed);
    }
    // Asks the focused line edit to undo the typing above before the Tab walk starts. Other
    // focused controls are left as they are.
    if (auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        e->undo();
    // The first name is the focus before any Tab, so the walk needs one Tab fewer than its length.
    // For example, login's four names mean three Tabs, from txtPass back to txtPass.
    QCOMPARE(tabWalk(walk.size() - 1), walk);
    // A window manager that draws a minimise button anyway: the window comes back at once.
    if (!titleButtons.contains("min")) {
        // Only windows without a minimise hint get here. Login's "close" contains no "min", so its
        // minimise must be undone and the window must stay visible. Page setup's "min close" skips
        // this step.
        d->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!d->isMinimized());
        QVERIFY(d->isVisible());
    }
}

PELMORA_TEST_MAIN(TstWindowFocus)
#include "tst_windowfocus.moc"
