// The slip entry windows and their selection lists, driven by key events on a real database:
// every cell left is in the database at once, refused input leaves the cell and the database
// as they were, lines and slips are deleted, a slip is found again in its list, printed to PDF
// and exported to Excel.
#include "AppTest.h"
#include "BusyWaits.h"
#include "EventOrder.h"
#include "MainDesk.h"
#include "MdiHost.h"
#include "SlipFixture.h"
#include "../grid/tst_printkit.h"
#include "../grid/xls_read.h"
#include "controls/DateBox.h"
#include "controls/DateRules.h"
#include "controls/VXDate.h"
#include "controls/VXTerm.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/frmMain.h"
#include "core/util/modComboBox.h"
#include "core/forms/modFrmCtrl.h"
#include "core/launch/modMerulin.h"
#include "grid/print/FrmSPPrint_Preview.h"
#include "grid/print/FrmSPPrint_PrintDlg.h"
#include "grid/print/cFpPreview.h"
#include "grid/sheet/fpSpread.h"
#include "grid/excel/modExcel_sp.h"
#include "grid/print/modSpreadPrint.h"
#include "platform/ChameleonButton.h"
#include "slips/FrmSlip_exp.h"
#include "slips/FrmSlip_expsel.h"
#include "slips/FrmSlip_sale.h"
#include "slips/FrmSlip_salesel.h"
#include "slips/SlipForms.h"
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>

namespace {

// Types text into a cell of the grid and leaves it with Enter or another key (an empty text
// empties it).
void edit(fpSpread *g, int col, int row, const QString &text, Qt::Key leave = Qt::Key_Return)
{
    g->setFocus();
    g->SetActiveCell(col, row);
    if (!g->IsEditing())
        g->SetEditMode(true);
    QLineEdit *ed = g->editor();
    QVERIFY(ed && g->IsEditing());
    ed->selectAll();
    if (text.isEmpty())
        QTest::keyClick(ed, Qt::Key_Delete);
    else
        printkit::typeText(ed, text);
    QTest::keyClick(ed, leave);
}

// Types into a cell and leaves the editor open.
void typeOnly(fpSpread *g, int col, int row, const QString &text)
{
    g->setFocus();
    g->SetActiveCell(col, row);
    if (!g->IsEditing())
        g->SetEditMode(true);
    g->editor()->selectAll();
    printkit::typeText(g->editor(), text);
}

// Gives the window its activation back as soon as a message box goes, as a desktop does:
// the grid then gets the focus again while the cell is still being saved.
class FocusReturn : public QObject
{
public:
    explicit FocusReturn(QWidget *w) : m_w(w) { qApp->installEventFilter(this); }
    ~FocusReturn() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Hide && qobject_cast<QMessageBox *>(o) && m_w)
            QApplication::setActiveWindow(m_w);
        return false;
    }

private:
    QPointer<QWidget> m_w;
};

// The main window whose child-window frame holds the windows of one test, made as the test
// opens its first window.
std::unique_ptr<MdiHost> host;

// Opens a window in the main window's frame as the menu does, the main window active.
template <class W> W *openShown()
{
    if (!host)
        host = std::make_unique<MdiHost>();
    auto *w = new W;
    host->open(w);
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowExposed(w))
        QTest::qFail("the window was never shown", __FILE__, __LINE__);
    return w;
}

QStringList row(const fpSpread *g, int r, int cols)
{
    QStringList out;
    for (int c = 1; c <= cols; ++c)
        out << g->DisplayText(c, r);
    return out;
}

Recordset lines(const QString &table, long long sno)
{
    return gConn->query(table == "sale_d" ? "SELECT seq, ccode, qnt, hesu, card, cash, total, bigo FROM sale_d WHERE mno = ? ORDER BY seq"
                                          : "SELECT seq, ccode, remarks, total FROM expense_d WHERE mno = ? ORDER BY seq",
                        {sno});
}

} // namespace

class TstSlipWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opening_data();
    void opening();
    void tripSlipLineByLine();
    void expenseSlipLineByLine();
    void blankLineProposesEveryVehicle_data();
    void blankLineProposesEveryVehicle();
    void refusedVehicle_data();
    void refusedVehicle();
    void amountsPastedOrBeyond();
    void sameDateQuestion();
    void deleteLineAndSlip();
    void lastLineTakesSlip_data();
    void lastLineTakesSlip();
    void blankLineVehicleChecked_data();
    void blankLineVehicleChecked();
    void showSavedSlip();
    void changedOnAnotherComputer();
    void busyDatabase();
    void busyNewSlipWaitsOnce_data();
    void busyNewSlipWaitsOnce();
    void openEditCommittedFirst();
    void headerChanges();
    void selectionList_data();
    void selectionList();
    void printAndExport_data();
    void printAndExport();
    void openedFromMainWindow();

private:
    std::unique_ptr<SlipFixture> f;
    QString m_noticeLog;
    QStringList notices() const;
};

void TstSlipWindows::initTestCase()
{
    printkit::prepare();
    FpPreview()->SetAppName("Pelmora");
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    DateRules::SetTodaySource([] { return QDate(2024, 5, 7); });
}

void TstSlipWindows::init()
{
    f = std::make_unique<SlipFixture>();
    QVERIFY(f->ready);
    gConn->exec("INSERT INTO office (code, name, hidden) VALUES (4, '폐쇄', 1)");
    gConn->exec("INSERT INTO car (code, part) VALUES ('0401', 4)");
    m_noticeLog = f->env.recordNotices();
}

void TstSlipWindows::cleanup()
{
    for (const char *n : {"FrmSlip_sale", "FrmSlip_exp", "FrmSlip_salesel", "FrmSlip_expsel"})
        while (QWidget *w = FindForm(n)) {
            w->close();
            delete w;
        }
    host.reset();
    f.reset();
}

QStringList TstSlipWindows::notices() const
{
    QStringList out;
    if (!eventorder::runQueued())
        return {"(the event loop never came round)"};
    for (const QString &line : TestEnv::noticeLines(m_noticeLog))
        out << line.left(line.lastIndexOf("/T")); // the text, without its "/T<ms>"
    return out;
}

void TstSlipWindows::opening_data()
{
    QTest::addColumn<bool>("sale");
    QTest::newRow("trip") << true;
    QTest::newRow("expense") << false;
}

// A new slip for the first office, today with its weekday, one blank line with the office's
// first open vehicle, the total bar at 0.
void TstSlipWindows::opening()
{
    QFETCH(bool, sale);
    SlipEntry *w = sale ? static_cast<SlipEntry *>(openShown<FrmSlip_sale>()) : openShown<FrmSlip_exp>();
    QCOMPARE(w->windowTitle(), QString(sale ? "운행전표" : "여비지출 등록"));
    QCOMPARE(w->cmbAreaPart->count(), 3);
    QCOMPARE(w->cmbAreaPart->currentText(), QString("1 본사"));
    QVERIFY(w->cmbAreaPart->isEnabled());
    QCOMPARE(w->lblCode->text(), QString());
    QCOMPARE(w->hdField->Text(), QString("2024-05-07"));
    QCOMPARE(w->lblWeek->text(), QString("화요일"));
    QVERIFY(!w->btnNew->isEnabled());
    QVERIFY(!w->btnRecDel->isEnabled());
    QCOMPARE(w->spList->MaxRows(), 1);
    QCOMPARE(w->spList->CellText(1, 1), QString("0001"));
    QCOMPARE(w->spList->MaxCols(), sale ? 13 : 5);
    QCOMPARE(w->spTotal->CellText(1, 1), QString("[합 계]"));
    for (const auto &p : w->Design().sums)
        QCOMPARE(w->spTotal->DisplayText(p.first, 1), QString("0"));
    // An office without open vehicles proposes nothing; choosing back proposes again.
    CmbFindItemData(w->cmbAreaPart, 3, true);
    QCOMPARE(w->spList->CellText(1, 1), QString());
    CmbFindItemData(w->cmbAreaPart, 2, true);
    QCOMPARE(w->spList->CellText(1, 1), QString("0101"));
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + w->Store().masterTable()), 0LL);
}

// A new trip slip typed line by line: every value is in the database as soon as its cell is
// left, the total follows every edit.
void TstSlipWindows::tripSlipLineByLine()
{
    auto *w = openShown<FrmSlip_sale>();
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    edit(g, 3, 1, "1000");
    QCOMPARE(boxes.boxes.size(), 0);
    const long long sno = w->SlipNo();
    QVERIFY(sno > 0);
    QCOMPARE(w->lblCode->text(), QString::number(sno));
    QVERIFY(w->btnNew->isEnabled() && w->btnRecDel->isEnabled());
    QVERIFY(!w->cmbAreaPart->isEnabled());
    Recordset rs = gConn->query("SELECT part, writer, dealdate, bigo FROM sale_m WHERE sno = ?", {sno});
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.value(0, 0).toInt(), 1);
    QCOMPARE(rs.value(0, 1).toString(), QString("00"));
    QCOMPARE(rs.value(0, 2).toString(), QString("2024-05-07"));
    rs = lines("sale_d", sno);
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.value(0, 1).toString(), QString("0001"));
    QCOMPARE(rs.value(0, 3).toLongLong(), 1000LL);
    QCOMPARE(rs.value(0, 6).toLongLong(), 1000LL);
    QCOMPARE(g->MaxRows(), 2);
    QCOMPARE(g->CellText(8, 1), QString("1"));
    QCOMPARE(g->CellText(1, 2), QString("0002"));
    QCOMPARE(w->spTotal->DisplayText(3, 1), QString("1,000"));

    edit(g, 4, 1, "2,000");
    edit(g, 5, 1, "300");
    edit(g, 2, 1, "4");
    edit(g, 7, 1, "첫 운행");
    rs = lines("sale_d", sno);
    QCOMPARE(rs.value(0, 2).toLongLong(), 4LL);
    QCOMPARE(rs.value(0, 4).toLongLong(), 2000LL);
    QCOMPARE(rs.value(0, 5).toLongLong(), 300LL);
    QCOMPARE(rs.value(0, 6).toLongLong(), 3300LL);
    QCOMPARE(rs.value(0, 7).toString(), QString("첫 운행"));
    QCOMPARE(g->DisplayText(6, 1), QString("3,300"));

    // The second line: a vehicle typed in lower case is stored as the vehicle table has it.
    edit(g, 1, 2, "ab12");
    QCOMPARE(g->CellText(1, 2), QString("AB12"));
    edit(g, 5, 2, "-500");
    // No open vehicle after AB12: the next blank line proposes nothing.
    QCOMPARE(g->MaxRows(), 3);
    QCOMPARE(g->CellText(1, 3), QString());
    rs = lines("sale_d", sno);
    QCOMPARE(rs.RecordCount(), 2);
    QCOMPARE(rs.value(1, 0).toLongLong(), 2LL);
    QCOMPARE(rs.value(1, 1).toString(), QString("AB12"));
    QCOMPARE(rs.value(1, 5).toLongLong(), -500LL);
    QCOMPARE(rs.value(1, 6).toLongLong(), -500LL);
    // Bar: ticket counts and the amounts of both lines.
    QCOMPARE(row(w->spTotal, 1, 6), (QStringList{"[합 계]", "4", "1,000", "2,000", "-200", "2,800"}));
    // Emptying an amount stores 0.
    edit(g, 4, 1, "");
    rs = lines("sale_d", sno);
    QCOMPARE(rs.value(0, 4).toLongLong(), 0LL);
    QCOMPARE(rs.value(0, 6).toLongLong(), 1300LL);
    QCOMPARE(w->spTotal->DisplayText(6, 1), QString("800"));
    // A cell left unchanged writes nothing.
    const int before = sqlite3_total_changes(gConn->handle());
    g->SetActiveCell(3, 1);
    g->SetActiveCell(5, 1);
    g->SetActiveCell(3, 2);
    QCOMPARE(sqlite3_total_changes(gConn->handle()), before);
    QCOMPARE(boxes.boxes.size(), 0);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_m"), 1LL);
}

void TstSlipWindows::blankLineProposesEveryVehicle_data()
{
    QTest::addColumn<bool>("sale");
    QTest::newRow("trip") << true;
    QTest::newRow("expense") << false;
}

// Codes beginning with symbols, digits, letters and Hangul: line after line, the blank line
// proposes every open vehicle of the office once, in the order of the vehicle list, then none.
void TstSlipWindows::blankLineProposesEveryVehicle()
{
    QFETCH(bool, sale);
    const QStringList codes{"#", "%", "-", "0100", "0102", "0201", "03", "1234", "6789", "[", "_", "_Z",
                            "A-1", "AB", "N1", QString::fromUtf8("가1"), QString::fromUtf8("가AB"), QString::fromUtf8("가나")};
    for (const QString &c : codes)
        gConn->exec("INSERT INTO car (code, part) VALUES (?, 3)", {c});
    QStringList listed;
    Recordset rs = gConn->query("SELECT code FROM car WHERE part = 3 AND hidden = 0 ORDER BY code");
    for (int r = 0; r < rs.RecordCount(); ++r)
        listed << rs.value(r, 0).toString();
    QCOMPARE(listed, codes);
    SlipEntry *w = sale ? static_cast<SlipEntry *>(openShown<FrmSlip_sale>()) : openShown<FrmSlip_exp>();
    CmbFindItemData(w->cmbAreaPart, 3, true);
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    QStringList proposed;
    while (proposed.size() <= codes.size()) {
        const int n = g->MaxRows();
        const QString code = g->CellText(1, n);
        if (code.isEmpty())
            break;
        proposed << code;
        edit(g, 3, n, "1");
        QCOMPARE(g->MaxRows(), n + 1);
    }
    QCOMPARE(proposed, codes);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + w->Store().lineTable()), qlonglong(codes.size()));
}

void TstSlipWindows::expenseSlipLineByLine()
{
    auto *w = openShown<FrmSlip_exp>();
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    edit(g, 2, 1, "고속도로 통행료");
    const long long sno = w->SlipNo();
    QVERIFY(sno > 0);
    edit(g, 3, 1, "12,500");
    edit(g, 1, 2, "0002");
    edit(g, 3, 2, "8000");
    Recordset rs = lines("expense_d", sno);
    QCOMPARE(rs.RecordCount(), 2);
    QCOMPARE(rs.value(0, 1).toString(), QString("0001"));
    QCOMPARE(rs.value(0, 2).toString(), QString("고속도로 통행료"));
    QCOMPARE(rs.value(0, 3).toLongLong(), 12500LL);
    QCOMPARE(rs.value(1, 1).toString(), QString("0002"));
    QCOMPARE(rs.value(1, 3).toLongLong(), 8000LL);
    QCOMPARE(g->CellText(1, 3), QString("AB12"));
    QCOMPARE(w->spTotal->DisplayText(3, 1), QString("20,500"));
    edit(g, 3, 1, "");
    QCOMPARE(lines("expense_d", sno).value(0, 3).toLongLong(), 0LL);
    QCOMPARE(w->spTotal->DisplayText(3, 1), QString("8,000"));
    QCOMPARE(boxes.boxes.size(), 0);
    // Travel-expense slips never ask about the date.
    gConn->exec("DELETE FROM expense_m");
    auto *w2 = w;
    w2->btnNew_Click();
    edit(w2->spList, 3, 1, "1");
    QCOMPARE(boxes.boxes.size(), 0);
    QCOMPARE(f->count("SELECT COUNT(*) FROM expense_m"), 1LL);
}

void TstSlipWindows::refusedVehicle_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<QString>("code");
    QTest::newRow("trip, another office's") << true << "0101";
    QTest::newRow("trip, no such vehicle") << true << "zz99";
    QTest::newRow("trip, emptied") << true << "";
    QTest::newRow("expense, another office's") << false << "0101";
    QTest::newRow("expense, hidden office's vehicle") << false << "0401";
}

// The message once, the cell's text back, the cursor on the cell, nothing stored; on the blank
// line and on a saved line.
void TstSlipWindows::refusedVehicle()
{
    QFETCH(bool, sale);
    QFETCH(QString, code);
    SlipEntry *w = sale ? static_cast<SlipEntry *>(openShown<FrmSlip_sale>()) : openShown<FrmSlip_exp>();
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    FocusReturn focusBack(w);
    edit(g, 1, 1, code);
    QCOMPARE(boxes.texts(), QStringList{"해당 사업장에 존재하지 않는 차량코드입니다."});
    QCOMPARE(g->CellText(1, 1), QString("0001"));
    QCOMPARE(g->ActiveCol(), 1);
    QCOMPARE(g->ActiveRow(), 1);
    QCOMPARE(w->SlipNo(), 0LL);
    QCOMPARE(g->MaxRows(), 1);
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + w->Store().masterTable()), 0LL);
    // The hidden vehicle of the office is taken.
    edit(g, 1, 1, "0003");
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(w->SlipNo() > 0);
    boxes.clear();
    edit(g, 1, 1, code);
    QCOMPARE(boxes.texts(), QStringList{"해당 사업장에 존재하지 않는 차량코드입니다."});
    QCOMPARE(g->CellText(1, 1), QString("0003"));
    QCOMPARE(gConn->scalar("SELECT ccode FROM " + w->Store().lineTable()).toString(), QString("0003"));
    // The editor shows the text that is stored, for the next try.
    QVERIFY(g->IsEditing());
    QCOMPARE(g->editor()->text(), QString("0003"));
    // Leaving by moving: the cursor stays on the refused cell, its editor on it, one message.
    boxes.clear();
    edit(g, 1, 2, code, Qt::Key_Right);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(g->ActiveCol(), 1);
    QCOMPARE(g->ActiveRow(), 2);
    // (The test platform gives the window no activation back after a message box.)
    QApplication::setActiveWindow(w);
    QTRY_VERIFY(g->IsEditing());
    QCOMPARE(g->editor()->text(), g->CellText(1, 2));
    QCOMPARE(g->MaxRows(), 2);
    // A stored cell left by moving: the editor follows to the next cell and starts from its text.
    edit(g, 2, 2, "77", Qt::Key_Right);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(g->MaxRows(), 3);
    QCOMPARE(g->ActiveCol(), 3);
    QVERIFY(g->IsEditing());
    QCOMPARE(g->editor()->text(), g->CellText(3, 2));
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + w->Store().lineTable()), 2LL);
}

void TstSlipWindows::amountsPastedOrBeyond()
{
    auto *w = openShown<FrmSlip_sale>();
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    edit(g, 3, 1, "10");
    const long long sno = w->SlipNo();
    // Pasted with separators.
    g->setFocus();
    g->SetActiveCell(4, 1);
    QApplication::clipboard()->setText("1,234,567");
    g->editor()->selectAll();
    QTest::keyClick(g->editor(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(g->editor(), Qt::Key_Return);
    QCOMPARE(lines("sale_d", sno).value(0, 4).toLongLong(), 1234567LL);
    // Beyond the limit and letters: the grid refuses them with the reason, nothing changes.
    edit(g, 4, 1, "1000000000000");
    edit(g, 5, 1, "abc");
    Recordset rs = lines("sale_d", sno);
    QCOMPARE(rs.value(0, 4).toLongLong(), 1234567LL);
    QCOMPARE(rs.value(0, 5).toLongLong(), 0LL);
    QCOMPARE(g->CellText(4, 1), QString("1234567"));
    QCOMPARE(boxes.texts(), (QStringList{"「카드금액」은(는) -999,999,999,999 에서 999,999,999,999 사이로 입력하세요."}));
    boxes.clear();
    edit(g, 4, 1, "999,999,999,999");
    QCOMPARE(lines("sale_d", sno).value(0, 4).toLongLong(), 999999999999LL);
    QCOMPARE(boxes.boxes.size(), 0);
    // An incomplete date on a new slip stores nothing.
    w->btnNew_Click();
    w->hdField->dateBox()->setBoxText("2024-05-__");
    QCOMPARE(w->hdField->Text(), QString("2024-05-__"));
    edit(g, 3, 1, "5");
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith("전표일자를 바르게 입력하세요."));
    QCOMPARE(g->CellText(3, 1), QString());
    QCOMPARE(w->SlipNo(), 0LL);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_m"), 1LL);
}

// A trip slip of a date that has one: No stores nothing and brings the list, Yes stores; the
// question comes once per save and never for the second line.
void TstSlipWindows::sameDateQuestion()
{
    const SlipStore st(SlipStore::Sale);
    QVERIFY(st.InsertLine(0, 2, "2024-05-07", "00", {"0101", "", "9", "", "", "", ""}).ok());
    auto *w = openShown<FrmSlip_sale>();
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    FocusReturn focusBack(w);
    boxes.answer({"No"});
    edit(g, 3, 1, "700");
    QCOMPARE(boxes.texts(), QStringList{"해당일자에 입력한 운행전표가 이미 존재합니다. 그래도, 입력하시겠습니까?"});
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_m"), 1LL);
    QCOMPARE(g->CellText(3, 1), QString());
    QCOMPARE(w->SlipNo(), 0LL);
    auto *list = qobject_cast<FrmSlip_salesel *>(FindForm("FrmSlip_salesel"));
    QVERIFY(list);
    QCOMPARE(list->cmbAreaPart->currentData().toInt(), 1);
    boxes.clear();
    boxes.answer({"Yes"});
    edit(g, 3, 1, "700");
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_m"), 2LL);
    edit(g, 3, 2, "800");
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_d WHERE mno = ?", {w->SlipNo()}), 2LL);
}

void TstSlipWindows::deleteLineAndSlip()
{
    auto *w = openShown<FrmSlip_sale>();
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    // F4 on a new slip or on the blank line.
    g->setFocus();
    QTest::keyClick(g->editor() ? static_cast<QWidget *>(g->editor()) : g, Qt::Key_F4);
    QCOMPARE(boxes.texts(), QStringList{"삭제할 행을 먼저 선택하세요."});
    edit(g, 3, 1, "100");
    edit(g, 3, 2, "200");
    edit(g, 3, 3, "300");
    const long long sno = w->SlipNo();
    QCOMPARE(w->spTotal->DisplayText(3, 1), QString("600"));
    boxes.clear();
    // No keeps the line.
    boxes.answer({"No"});
    g->SetActiveCell(3, 2);
    QTest::keyClick(g->editor(), Qt::Key_F4);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("전표내역 삭제"));
    QCOMPARE(boxes.boxes[0].text, QString("선택된 내역을 삭제하시겠습니까?"));
    QCOMPARE(g->OperationMode(), 0);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_d"), 3LL);
    // Yes deletes it; the others keep their numbers; the bar follows.
    boxes.answer({"Yes"});
    QTest::keyClick(g->editor(), Qt::Key_F4);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_d"), 2LL);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_d WHERE seq = 2"), 0LL);
    QCOMPARE(g->MaxRows(), 3);
    QCOMPARE(g->CellText(8, 2), QString("3"));
    QCOMPARE(w->spTotal->DisplayText(3, 1), QString("400"));
    QVERIFY(notices().contains("자료를 삭제하였습니다."));
    // The first line too: the bar keeps its sums.
    boxes.answer({"Yes"});
    g->SetActiveCell(3, 1);
    QTest::keyClick(g->editor(), Qt::Key_F4);
    QCOMPARE(w->spTotal->DisplayText(3, 1), QString("300"));
    QVERIFY(!w->cmbAreaPart->isEnabled());
    boxes.answer({"Yes"});
    g->SetActiveCell(3, 1);
    QTest::keyClick(g->editor(), Qt::Key_F4);
    QCOMPARE(g->MaxRows(), 1);
    QVERIFY(w->cmbAreaPart->isEnabled());
    QCOMPARE(w->spTotal->DisplayText(3, 1), QString("0"));
    // The last line took the slip with it; the next line starts a new one. Then the whole slip goes.
    QCOMPARE(w->SlipNo(), 0LL);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_m"), 0LL);
    edit(g, 3, 1, "50");
    QVERIFY(w->SlipNo() > sno);
    QCOMPARE(f->count("SELECT seq FROM sale_d WHERE mno = ?", {w->SlipNo()}), 1LL);
    boxes.clear();
    boxes.answer({"No"});
    QTest::mouseClick(w->btnRecDel, Qt::LeftButton);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("운행전표 삭제"));
    QCOMPARE(boxes.boxes[0].text, QString("현재 운행전표를 삭제하시겠습니까?\r\n삭제시 모든 내역이 한꺼번에 삭제 됩니다.\r\n\r\n"
                                          "※한 줄만 삭제 할 경우는 삭제할 줄에 커서를 두고 [F4]키를 누르세요."));
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_m"), 1LL);
    w->hdField->setText("2024-05-20");
    boxes.answer({"Yes"});
    QTest::mouseClick(w->btnRecDel, Qt::LeftButton);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_m"), 0LL);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_d"), 0LL);
    // A new slip of the same office, dated today.
    QCOMPARE(w->SlipNo(), 0LL);
    QCOMPARE(w->hdField->Text(), QString("2024-05-07"));
    QCOMPARE(g->MaxRows(), 1);
    QCOMPARE(w->cmbAreaPart->currentData().toInt(), 1);
    QVERIFY(!w->btnRecDel->isEnabled());
}

void TstSlipWindows::lastLineTakesSlip_data()
{
    QTest::addColumn<bool>("sale");
    QTest::newRow("trip") << true;
    QTest::newRow("expense") << false;
}

// F4 on a slip's only line: the question and the notice as for any line, and the slip is gone
// with it; the window keeps office and date for a new slip, which asks nothing about the date.
void TstSlipWindows::lastLineTakesSlip()
{
    QFETCH(bool, sale);
    SlipEntry *w = sale ? static_cast<SlipEntry *>(openShown<FrmSlip_sale>()) : openShown<FrmSlip_exp>();
    fpSpread *g = w->spList;
    const QString m = w->Store().masterTable(), d = w->Store().lineTable();
    BoxAnswerer boxes;
    CmbFindItemData(w->cmbAreaPart, 2, true);
    w->hdField->setText("2024-05-03");
    edit(g, 3, 1, "100");
    const long long sno = w->SlipNo();
    QVERIFY(sno > 0);
    boxes.answer({"Yes"});
    g->SetActiveCell(3, 1);
    QTest::keyClick(g->editor(), Qt::Key_F4);
    QCOMPARE(boxes.texts(), QStringList{"선택된 내역을 삭제하시겠습니까?"});
    QVERIFY(notices().contains("자료를 삭제하였습니다."));
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + m), 0LL);
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + d), 0LL);
    // Nothing refers to the office any more.
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + m + " WHERE part = 2"), 0LL);
    QCOMPARE(w->lblCode->text(), QString());
    QVERIFY(!w->btnNew->isEnabled() && !w->btnRecDel->isEnabled());
    QVERIFY(w->cmbAreaPart->isEnabled());
    QCOMPARE(w->cmbAreaPart->currentData().toInt(), 2);
    QCOMPARE(w->hdField->Text(), QString("2024-05-03"));
    QCOMPARE(g->MaxRows(), 1);
    QCOMPARE(g->CellText(1, 1), QString("0101"));
    // A date change now stores nothing; the next line is a new slip without the date question.
    w->hdField->setText("2024-05-04");
    boxes.clear();
    edit(g, 3, 1, "200");
    QCOMPARE(boxes.boxes.size(), 0);
    QVERIFY(w->SlipNo() > sno);
    QCOMPARE(gConn->scalar("SELECT part || ' ' || dealdate FROM " + m).toString(), QString("2 2024-05-04"));
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + d + " WHERE mno = ?", {w->SlipNo()}), 1LL);

    // A slip of an office that is closed: a new slip goes to an open office, with its vehicle.
    const QStringList cells = sale ? QStringList{"0401", "", "5", "", "", "", ""} : QStringList{"0401", "", "5"};
    const SlipResult closed = w->Store().InsertLine(0, 4, "2024-05-02", "00", cells);
    QVERIFY(closed.ok());
    w->DispData(closed.sno);
    QCOMPARE(w->cmbAreaPart->currentData().toInt(), 4);
    boxes.answer({"Yes"});
    g->SetActiveCell(3, 1);
    QTest::keyClick(g->editor(), Qt::Key_F4);
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + m + " WHERE part = 4"), 0LL);
    QCOMPARE(w->cmbAreaPart->count(), 3);
    QCOMPARE(w->cmbAreaPart->currentData().toInt(), 1);
    QCOMPARE(g->CellText(1, 1), QString("0001"));
}

void TstSlipWindows::blankLineVehicleChecked_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<bool>("moved"); // the proposed vehicle moved to another office meanwhile
    QTest::newRow("trip, none left to propose") << true << false;
    QTest::newRow("trip, vehicle moved away") << true << true;
    QTest::newRow("expense, none left to propose") << false << false;
    QTest::newRow("expense, vehicle moved away") << false << true;
}

// An amount typed on the blank line stores the line only when its vehicle code is one of the
// office's vehicles: otherwise the vehicle message, the amount back, the cursor on the code.
void TstSlipWindows::blankLineVehicleChecked()
{
    QFETCH(bool, sale);
    QFETCH(bool, moved);
    SlipEntry *w = sale ? static_cast<SlipEntry *>(openShown<FrmSlip_sale>()) : openShown<FrmSlip_exp>();
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    FocusReturn focusBack(w);
    int row = 1;
    QString proposed = "0001";
    if (moved) {
        f->other()->exec("UPDATE car SET part = 2 WHERE code = '0001'");
    } else {
        edit(g, 1, 1, "AB12");
        row = 2;
        proposed = QString();
    }
    QCOMPARE(g->CellText(1, row), proposed);
    const long long lines = f->count("SELECT COUNT(*) FROM " + w->Store().lineTable());
    boxes.clear();
    edit(g, 3, row, "500");
    QCOMPARE(boxes.texts(), QStringList{"해당 사업장에 존재하지 않는 차량코드입니다."});
    QCOMPARE(g->CellText(3, row), QString());
    QCOMPARE(g->CellText(1, row), proposed);
    QCOMPARE(g->ActiveCol(), 1);
    QCOMPARE(g->ActiveRow(), row);
    QCOMPARE(g->MaxRows(), row);
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + w->Store().lineTable()), lines);
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + w->Store().masterTable()), moved ? 0LL : 1LL);
    // A vehicle of the office typed in, then the amount: both stored.
    edit(g, 1, row, "0002");
    edit(g, 3, row, "500");
    QCOMPARE(gConn->scalar("SELECT ccode || '/' || " + QString(sale ? "hesu" : "total") + " FROM "
                           + w->Store().lineTable() + " ORDER BY mno DESC, seq DESC").toString(),
             QString("0002/500"));
}

// Showing a slip writes nothing; a slip that is gone starts a new one; a slip of a hidden office
// shows that office.
void TstSlipWindows::showSavedSlip()
{
    const SlipStore st(SlipStore::Sale);
    const SlipResult a = st.InsertLine(0, 2, "2024-04-30", "00", {"0101", "2", "10", "20", "30", "", "x"});
    QVERIFY(st.InsertLine(a.sno, 2, "", "00", {"0101", "", "1", "", "", "", ""}).ok());
    const SlipResult hidden = st.InsertLine(0, 4, "2024-04-29", "00", {"0401", "", "5", "", "", "", ""});
    // A slip without lines, as an older database may hold one.
    gConn->exec("INSERT INTO sale_m (part, writer, dealdate, bigo) VALUES (1, '00', '2024-04-28', '')");
    SlipResult empty;
    empty.sno = gConn->lastInsertId();
    auto *w = openShown<FrmSlip_sale>();
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    const int before = sqlite3_total_changes(gConn->handle());
    w->DispData(a.sno);
    QCOMPARE(sqlite3_total_changes(gConn->handle()), before);
    QCOMPARE(boxes.boxes.size(), 0);
    QCOMPARE(w->lblCode->text(), QString::number(a.sno));
    QCOMPARE(w->cmbAreaPart->currentText(), QString("2 지점"));
    QVERIFY(!w->cmbAreaPart->isEnabled());
    QCOMPARE(w->hdField->Text(), QString("2024-04-30"));
    QCOMPARE(w->lblWeek->text(), QString("화요일"));
    QCOMPARE(g->MaxRows(), 3);
    QCOMPARE(row(g, 1, 8), (QStringList{"0101", "2", "10", "20", "30", "60", "x", "1"}));
    QCOMPARE(g->CellText(1, 3), QString());
    QCOMPARE(w->spTotal->DisplayText(6, 1), QString("61"));
    QCOMPARE(g->ActiveRow(), 3);

    // Gone: the message, then a new slip with its blank line.
    w->DispData(a.sno + 1000);
    QCOMPARE(boxes.texts(), QStringList{QString("운행전표 자료를 찾을 수 없습니다.(코드:%1)").arg(a.sno + 1000)});
    QCOMPARE(w->SlipNo(), 0LL);
    QCOMPARE(g->MaxRows(), 1);
    QVERIFY(w->cmbAreaPart->isEnabled());
    QCOMPARE(sqlite3_total_changes(gConn->handle()), before);

    // The office of a slip that is hidden in the lists.
    w->DispData(hidden.sno);
    QCOMPARE(w->cmbAreaPart->currentText(), QString("4 폐쇄"));
    QCOMPARE(w->cmbAreaPart->currentData().toInt(), 4);
    // A new slip does not go to it.
    w->btnNew_Click();
    QCOMPARE(w->cmbAreaPart->count(), 3);
    QCOMPARE(w->cmbAreaPart->currentData().toInt(), 1);

    // A slip without lines: the notice, the header, the office's first vehicle.
    w->DispData(empty.sno);
    QCOMPARE(w->SlipNo(), empty.sno);
    QCOMPARE(g->MaxRows(), 1);
    QCOMPARE(g->CellText(1, 1), QString("0001"));
    QVERIFY(notices().contains("검색된 결과가 없습니다."));
    QCOMPARE(sqlite3_total_changes(gConn->handle()), before);
}

void TstSlipWindows::changedOnAnotherComputer()
{
    auto *w = openShown<FrmSlip_sale>();
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    edit(g, 3, 1, "100");
    edit(g, 3, 2, "200");
    const long long sno = w->SlipNo();
    auto other = f->other();
    const SlipStore there(SlipStore::Sale, other.get());
    // Another amount of the same line changed there: this screen shows the stored line after its own save.
    QVERIFY(there.UpdateCell(sno, 1, 5, "5", 1).ok());
    edit(g, 4, 1, "10");
    QCOMPARE(row(g, 1, 6), (QStringList{"0001", "0", "100", "10", "5", "115"}));
    QCOMPARE(f->count("SELECT total FROM sale_d WHERE mno = ? AND seq = 1", {sno}), 115LL);
    // A line deleted there: the update tells so and the slip is shown again.
    QVERIFY(there.DeleteLine(sno, 2).ok());
    edit(g, 3, 2, "999");
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.contains("다른 컴퓨터에서 이미 삭제된 내역입니다"));
    QTRY_COMPARE(g->MaxRows(), 2);
    QCOMPARE(g->CellText(3, 1), QString("100"));
    QCOMPARE(g->CellText(3, 2), QString());
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_d WHERE mno = ?", {sno}), 1LL);
    // The slip deleted there: a new line is not stored; a new slip starts.
    QVERIFY(there.DeleteSlip(sno).ok());
    boxes.clear();
    edit(g, 3, 2, "5");
    QCOMPARE(boxes.texts(), QStringList{QString("운행전표 자료를 찾을 수 없습니다.(코드:%1)").arg(sno)});
    QCOMPARE(w->SlipNo(), 0LL);
    QCOMPARE(g->MaxRows(), 1);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_d"), 0LL);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_m"), 0LL);
}

// Another computer holds the database: the message, the cell's text back, nothing stored.
void TstSlipWindows::busyDatabase()
{
    auto *w = openShown<FrmSlip_exp>();
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    FocusReturn focusBack(w);
    edit(g, 3, 1, "100");
    const long long sno = w->SlipNo();
    auto other = f->other();
    other->exec("BEGIN IMMEDIATE");
    other->exec("UPDATE office SET bigo = 'x'");
    f->setBusyWait(200);
    edit(g, 3, 1, "555");
    edit(g, 3, 2, "777");
    other->exec("ROLLBACK");
    f->setBusyWait(30000);
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY(boxes.boxes[0].text.startsWith("자료를 수정하는 중 오류가 발생했습니다."));
    QVERIFY(boxes.boxes[1].text.startsWith("자료 저장중 Detail에서 오류가 발생했습니다."));
    for (const auto &b : boxes.boxes)
        QVERIFY(b.text.contains("다른 컴퓨터에서 자료를 저장하는 중"));
    QCOMPARE(g->CellText(3, 1), QString("100"));
    QCOMPARE(g->CellText(3, 2), QString());
    QCOMPARE(g->MaxRows(), 2);
    QCOMPARE(f->count("SELECT total FROM expense_d WHERE mno = ?", {sno}), 100LL);
    QCOMPARE(f->count("SELECT COUNT(*) FROM expense_d"), 1LL);
    // Free again: the same cells are saved.
    edit(g, 3, 2, "777");
    QCOMPARE(f->count("SELECT COUNT(*) FROM expense_d"), 2LL);
}

void TstSlipWindows::busyNewSlipWaitsOnce_data()
{
    QTest::addColumn<bool>("sale");
    QTest::newRow("trip") << true;
    QTest::newRow("expense") << false;
}

// Another computer holds the database so that not even a read gets through: a new slip's
// first amount waits once, then the busy message; no date question, nothing stored.
void TstSlipWindows::busyNewSlipWaitsOnce()
{
    QFETCH(bool, sale);
    const QStringList cells = sale ? QStringList{"0002", "", "1", "", "", "", ""} : QStringList{"0002", "", "1"};
    SlipEntry *w = sale ? static_cast<SlipEntry *>(openShown<FrmSlip_sale>()) : openShown<FrmSlip_exp>();
    QVERIFY(w->Store().InsertLine(0, 1, "2024-05-07", "00", cells).ok()); // same date
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    FocusReturn focusBack(w);
    auto other = f->other();
    other->exec("BEGIN EXCLUSIVE");
    {
        const BusyWaits waits(gConn->handle(), 30000);
        edit(g, 3, 1, "700");
        QCOMPARE(waits.count(), 1);
    }
    other->exec("ROLLBACK");
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY2(boxes.boxes[0].text.startsWith("자료를 저장하는 중 오류가 발생했습니다."), qPrintable(boxes.boxes[0].text));
    QVERIFY(boxes.boxes[0].text.contains("다른 컴퓨터에서 자료를 저장하는 중"));
    QCOMPARE(g->CellText(3, 1), QString());
    QCOMPARE(w->SlipNo(), 0LL);
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + w->Store().masterTable()), 1LL);
    // Free again: the same amount is stored (the trip slip asks about the date first).
    boxes.clear();
    boxes.answer({"Yes"});
    edit(g, 3, 1, "700");
    QCOMPARE(boxes.boxes.size(), sale ? 1 : 0);
    QVERIFY(w->SlipNo() > 0);
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + w->Store().masterTable()), 2LL);
}

// A cell still being edited is saved before the window closes, F4 acts, another slip is shown
// or the office changes.
void TstSlipWindows::openEditCommittedFirst()
{
    BoxAnswerer boxes;
    {
        auto *w = openShown<FrmSlip_sale>();
        typeOnly(w->spList, 3, 1, "321");
        QVERIFY(w->spList->IsEditing());
        w->close();
        QCOMPARE(f->count("SELECT hesu FROM sale_d"), 321LL);
    }
    const long long first = gConn->scalar("SELECT sno FROM sale_m").toLongLong();
    auto *w = openShown<FrmSlip_sale>();
    fpSpread *g = w->spList;
    boxes.answer({"Yes"}); // the same-date question
    edit(g, 3, 1, "1");
    const long long sno = w->SlipNo();
    // F4 on a line whose new amount is still in the editor: saved, then deleted.
    typeOnly(g, 4, 1, "44");
    boxes.answer({"Yes"});
    QTest::keyClick(g->editor(), Qt::Key_F4);
    QCOMPARE(f->count("SELECT COUNT(*) FROM sale_d WHERE mno = ?", {sno}), 0LL);
    QCOMPARE(w->SlipNo(), 0LL);
    // Showing another slip saves the open cell first.
    boxes.answer({"Yes"}); // the same-date question
    typeOnly(g, 3, 1, "55");
    w->DispData(first);
    QCOMPARE(f->count("SELECT hesu FROM sale_d WHERE mno = (SELECT MAX(sno) FROM sale_m)"), 55LL);
    QCOMPARE(w->SlipNo(), first);
    // Office change on a new slip with an open edit: the line is stored first, then the office
    // of a slip with lines stays.
    w->btnNew_Click();
    boxes.clear();
    boxes.answer({"Yes"});
    typeOnly(g, 3, 1, "66");
    QTest::mouseClick(w->cmbAreaPart, Qt::LeftButton);
    QVERIFY(w->SlipNo() > 0);
    QCOMPARE(f->count("SELECT hesu FROM sale_d WHERE mno = ?", {w->SlipNo()}), 66LL);
    QCOMPARE(f->count("SELECT part FROM sale_m WHERE sno = ?", {w->SlipNo()}), 1LL);
    // With a line stored the office can no longer be chosen.
    QVERIFY(!w->cmbAreaPart->isEnabled());
}

void TstSlipWindows::headerChanges()
{
    auto *w = openShown<FrmSlip_exp>();
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    edit(g, 3, 1, "10");
    const long long sno = w->SlipNo();
    // A valid date is stored at once; one being typed is not.
    w->hdField->setText("2024-05-10");
    QCOMPARE(gConn->scalar("SELECT dealdate FROM expense_m").toString(), QString("2024-05-10"));
    QCOMPARE(w->lblWeek->text(), QString("금요일"));
    w->hdField->dateBox()->setBoxText("2024-05-1_");
    QCOMPARE(gConn->scalar("SELECT dealdate FROM expense_m").toString(), QString("2024-05-10"));
    // Its last line gone, the slip is gone: another office may be chosen, its blank line follows.
    boxes.answer({"Yes"});
    g->SetActiveCell(3, 1);
    QTest::keyClick(g->editor(), Qt::Key_F4);
    QVERIFY(w->cmbAreaPart->isEnabled());
    CmbFindItemData(w->cmbAreaPart, 2, true);
    QCOMPARE(f->count("SELECT COUNT(*) FROM expense_m"), 0LL);
    QCOMPARE(g->CellText(1, 1), QString("0101"));
    w->hdField->setText("2024-05-10");
    // The first office's vehicle, in lower case, is another office's now.
    boxes.clear();
    edit(g, 1, 1, "ab12");
    QCOMPARE(boxes.texts(), QStringList{"해당 사업장에 존재하지 않는 차량코드입니다."});
    QCOMPARE(g->CellText(1, 1), QString("0101"));
    QCOMPARE(f->count("SELECT COUNT(*) FROM expense_d"), 0LL);
    edit(g, 3, 1, "20");
    const long long again = w->SlipNo();
    QVERIFY(again > sno);
    QCOMPARE(gConn->scalar("SELECT ccode FROM expense_d WHERE mno = ?", {again}).toString(), QString("0101"));
    QCOMPARE(gConn->scalar("SELECT part || ' ' || dealdate FROM expense_m").toString(), QString("2 2024-05-10"));
    // Once it has lines the office stays, and the combo shows the stored one.
    w->cmbAreaPart->setEnabled(true);
    CmbFindItemData(w->cmbAreaPart, 1, true);
    QVERIFY(boxes.texts().contains("자료가 입력된 경우 사업장은 변경할 수 없습니다."));
    QCOMPARE(w->cmbAreaPart->currentData().toInt(), 2);
    QCOMPARE(f->count("SELECT part FROM expense_m WHERE sno = ?", {again}), 2LL);
}

void TstSlipWindows::selectionList_data()
{
    QTest::addColumn<bool>("sale");
    QTest::newRow("trip") << true;
    QTest::newRow("expense") << false;
}

// F3 opens the list for the entry window's office, yesterday to today, on the latest slip;
// dates merge; choosing hands the slip to the entry window, opening it when needed.
void TstSlipWindows::selectionList()
{
    QFETCH(bool, sale);
    const SlipStore st(sale ? SlipStore::Sale : SlipStore::Expense);
    auto cells = [&](const QString &amount) {
        return sale ? QStringList{"0001", "1", amount, "1", "1", "", ""} : QStringList{"0001", "", amount};
    };
    const long long s1 = st.InsertLine(0, 1, "2024-05-06", "00", cells("100")).sno;
    QVERIFY(st.InsertLine(s1, 1, "", "00", cells("50")).ok());
    const long long s2 = st.InsertLine(0, 1, "2024-05-07", "00", cells("200")).sno;
    const long long s3 = st.InsertLine(0, 1, "2024-05-07", "00", cells("300")).sno;
    QVERIFY(st.InsertLine(0, 2, "2024-05-07", "00", sale ? QStringList{"0101", "", "1", "", "", "", ""}
                                                         : QStringList{"0101", "", "1"}).ok()); // another office
    st.InsertLine(0, 1, "2024-05-05", "00", cells("1"));          // before the period
    const long long gone = st.InsertLine(0, 1, "2024-05-07", "00", cells("1")).sno;
    st.DeleteLine(gone, 1);                                           // no lines: not listed
    // A writer who is no longer a user: listed, the writer empty.
    gConn->exec("INSERT INTO " + st.masterTable() + " (part, writer, dealdate) VALUES (1, 'zz', '2024-05-07')");
    const long long nowriter = GetIdentity();
    gConn->exec("INSERT INTO " + st.lineTable() + " (mno, seq, ccode, total) VALUES (?, 1, '0001', 9)", {nowriter});
    // Two logins of one user code count each line once.
    gConn->exec("INSERT INTO local_user (code, name, loginid) VALUES ('00', '관리자', 'ADMIN2')");

    SlipEntry *w = sale ? static_cast<SlipEntry *>(openShown<FrmSlip_sale>()) : openShown<FrmSlip_exp>();
    const QString listName = sale ? "FrmSlip_salesel" : "FrmSlip_expsel";
    QTest::keyClick(w->spList->editor(), Qt::Key_F3);
    auto *list = qobject_cast<SlipSelect *>(FindForm(listName));
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString(sale ? "운행전표 검색" : "여비지출 검색"));
    QCOMPARE(list->cmbAreaPart->currentData().toInt(), 1);
    QCOMPARE(list->hmDate->Text1(), QString("2024-05-06"));
    QCOMPARE(list->hmDate->Text2(), QString("2024-05-07"));
    fpSpread *g = list->spList;
    QCOMPARE(g->MaxRows(), 4);
    QCOMPARE(g->ActiveRow(), 4);
    QCOMPARE(g->CellText(2, 1), QString::number(s1));
    QCOMPARE(g->CellText(2, 2), QString::number(s2));
    QCOMPARE(g->CellText(2, 3), QString::number(s3));
    QCOMPARE(g->CellText(2, 4), QString::number(nowriter));
    QCOMPARE(g->CellText(3, 1), QString("관리자"));
    QCOMPARE(g->CellText(3, 4), QString());
    QCOMPARE(g->DisplayText(sale ? 7 : 4, 4), QString("9"));
    QVERIFY(g->IsColHidden(3));
    QCOMPARE(g->DisplayText(sale ? 7 : 4, 1), QString(sale ? "154" : "150"));
    if (sale)
        QCOMPARE(g->DisplayText(4, 1), QString("150"));
    QVERIFY(!g->IsMergedWithAbove(1, 2));
    QVERIFY(g->IsMergedWithAbove(1, 3));
    // F3 again only brings it forward.
    QTest::keyClick(w->spList->editor(), Qt::Key_F3);
    QCOMPARE(FindForm(listName), static_cast<QWidget *>(list));

    BoxAnswerer boxes;
    // The slip of the writer who is gone opens like any other.
    g->SetActiveCell(1, 4);
    QTest::mouseClick(list->btnSel, Qt::LeftButton);
    QCOMPARE(w->SlipNo(), nowriter);
    g->SetActiveCell(1, 2);
    QTest::mouseClick(list->btnSel, Qt::LeftButton);
    QCOMPARE(list->Result(), s2);
    QCOMPARE(w->SlipNo(), s2);
    QCOMPARE(w->spList->MaxRows(), 2);
    // The entry window closed: choosing opens it with the slip.
    w->close();
    QTRY_VERIFY(!FindForm(sale ? "FrmSlip_sale" : "FrmSlip_exp"));
    g->SetActiveCell(1, 1);
    QTest::keyClick(g, Qt::Key_Return);
    auto *again = qobject_cast<SlipEntry *>(FindForm(sale ? "FrmSlip_sale" : "FrmSlip_exp"));
    QVERIFY(again);
    QCOMPARE(again->SlipNo(), s1);
    QCOMPARE(again->spList->MaxRows(), 3);
    // A period that finds nothing: the notice, and choosing asks for a row.
    list->hmDate->setText1("2024-05-08");
    QTest::keyClick(g, Qt::Key_F5);
    QCOMPARE(g->MaxRows(), 0);
    QVERIFY(notices().contains("검색된 결과가 없습니다."));
    QTest::mouseClick(list->btnSel, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{"리스트에서 자료를 선택하세요.(소계, 합계라인 제외)"});
    // The office combo queries at once.
    list->hmDate->setText1("2024-05-01");
    CmbFindItemData(list->cmbAreaPart, 2, true);
    QCOMPARE(g->MaxRows(), 1);
    // A double click on the header row opens nothing.
    boxes.clear();
    emit g->DblClick(1, 0);
    QCOMPARE(boxes.boxes.size(), 0);
    QCOMPARE(again->SlipNo(), s1);
}

void TstSlipWindows::printAndExport_data()
{
    QTest::addColumn<bool>("sale");
    QTest::newRow("trip") << true;
    QTest::newRow("expense") << false;
}

// A slip typed in the entry window is found in its list, printed to PDF through the preview
// and exported to an Excel file read back by xlrd.
void TstSlipWindows::printAndExport()
{
    QFETCH(bool, sale);
    SlipEntry *w = sale ? static_cast<SlipEntry *>(openShown<FrmSlip_sale>()) : openShown<FrmSlip_exp>();
    BoxAnswerer boxes;
    edit(w->spList, 3, 1, "12345");
    edit(w->spList, 3, 2, "55");
    const long long sno = w->SlipNo();
    w->btnFind_Click();
    auto *list = qobject_cast<SlipSelect *>(FindForm(sale ? "FrmSlip_salesel" : "FrmSlip_expsel"));
    QVERIFY(list);
    QCOMPARE(list->spList->MaxRows(), 1);
    QCOMPARE(list->spList->CellText(2, 1), QString::number(sno));

    bool previewed = false;
    const QString text = printkit::printThroughPreview(
        f->env.root() + "/list.pdf", [&] { QTest::keyClick(list->spList, Qt::Key_F7); }, &previewed);
    QVERIFY(previewed);
    QVERIFY2(text.contains(sale ? "운행전표 검색" : "여비지출 검색"), qPrintable(text));
    QVERIFY2(text.contains("( 전표일자: 2024-05-06 ~ 2024-05-07 )"), qPrintable(text));
    QVERIFY2(text.contains("2024-05-07 " + QString::number(sno)), qPrintable(text));
    QVERIFY2(text.contains("12,400"), qPrintable(text));

    QString exported;
    SetExcelFileOpener([&](const QString &path) { exported = path; });
    boxes.answer({"Yes"});
    QTest::keyClick(list->spList, Qt::Key_F8);
    SetExcelFileOpener({});
    QVERIFY(!exported.isEmpty());
    QString why;
    const QJsonObject x = readXls(exported, qEnvironmentVariable("PELMORA_SOURCE_DIR") + "/tests/grid/xls_read.py", &why);
    QVERIFY2(!x.isEmpty(), qPrintable(why));
    const QJsonObject sheet = x["sheets"].toArray()[0].toObject();
    QCOMPARE(sheet["name"].toString(), QString("Sheet1"));
    QCOMPARE(sheet["nrows"].toInt(), 2);
    auto cell = [&](int r, int c) { return sheet["cells"].toArray()[r].toArray()[c].toArray()[1].toVariant(); };
    QCOMPARE(cell(0, 0).toString(), QString("전표일자"));
    QCOMPARE(cell(1, 0).toString(), QString("2024-05-07"));
    QCOMPARE(cell(1, 1).toDouble(), double(sno));
    QCOMPARE(cell(1, sale ? 6 : 3).toDouble(), sale ? 12400.0 : 12400.0);
}

// The main window's menu and toolbar open the registered slip windows as child windows; the
// list opens beside them and hands its slip over.
void TstSlipWindows::openedFromMainWindow()
{
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("PELMORA_QUIET", "1");
    MainDesk d;
    QVERIFY(d.open());
    frmMain *m = d.m;
    // The toolbar opens the trip slip, the menu the travel-expense slip.
    for (const char *name : {"tb_운행전표", "tb_여비지출", "mnu2_1_0", "mnu2_1_1"}) {
        QAction *a = m->findChild<QAction *>(QString::fromUtf8(name));
        QVERIFY2(a, name);
        QVERIFY(a->isEnabled());
    }
    m->findChild<QAction *>(QString::fromUtf8("tb_운행전표"))->trigger();
    QVERIFY(FindForm("FrmSlip_sale"));
    m->findChild<QAction *>("mnu2_1_1")->trigger();
    auto *sale = qobject_cast<FrmSlip_sale *>(FindForm("FrmSlip_sale"));
    auto *exp = qobject_cast<FrmSlip_exp *>(FindForm("FrmSlip_exp"));
    QVERIFY(sale && exp);
    QVERIFY(qobject_cast<QMdiSubWindow *>(sale->parentWidget()));
    QVERIFY(qobject_cast<QMdiSubWindow *>(exp->parentWidget()));
    BoxAnswerer boxes;
    edit(exp->spList, 3, 1, "4,000");
    QCOMPARE(SlipFixture::count("SELECT total FROM expense_d"), 4000LL);
    const long long sno = exp->SlipNo();
    exp->btnNew_Click();
    QCOMPARE(exp->SlipNo(), 0LL);
    exp->btnFind_Click();
    auto *list = qobject_cast<FrmSlip_expsel *>(FindForm("FrmSlip_expsel"));
    QVERIFY(list);
    QVERIFY(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QCOMPARE(list->spList->MaxRows(), 1);
    QTest::mouseClick(list->btnSel, Qt::LeftButton);
    QCOMPARE(exp->SlipNo(), sno);
    QCOMPARE(m->mdi()->activeSubWindow(), qobject_cast<QMdiSubWindow *>(exp->parentWidget()));
    QCOMPARE(boxes.boxes.size(), 0);
}

PELMORA_TEST_MAIN(TstSlipWindows)
#include "tst_slipwindows.moc"
