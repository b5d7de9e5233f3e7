// The seven report windows on a real database: the whole grid after F5 (rows, labels,
// numbers, subtotal and total rows), the filter, the notices, the keys and the print header.
#include "AppTest.h"
#include "InkProbe.h"
#include "RptFixture.h"
#include "../grid/tst_printkit.h"
#include "../grid/xls_read.h"
#include "EventOrder.h"
#include "MdiHost.h"
#include "StandIn.h"
#include "TestEnv.h"
#include "controls/DateRules.h"
#include "controls/VXTerm.h"
#include "controls/VXText.h"
#include "core/util/modAreaPart.h"
#include "core/util/modMain.h"
#include "core/launch/modMerulin.h"
#include "grid/print/FrmSPPrint_Preview.h"
#include "grid/print/FrmSPPrint_PrintDlg.h"
#include "grid/print/cFpPreview.h"
#include "grid/sheet/fpSpread.h"
#include "grid/excel/modExcel_sp.h"
#include "grid/sheet/modSpread60.h"
#include "platform/ChameleonButton.h"
#include "platform/SSPanel.h"
#include "reports/FrmRPT_car1.h"
#include "reports/FrmRPT_car2.h"
#include "reports/FrmRPT_car3.h"
#include "reports/FrmRPT_car4.h"
#include "reports/FrmRPT_car5.h"
#include "reports/FrmRPT_car6.h"
#include "reports/FrmRPT_car7.h"
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QPointer>
#include <QJsonArray>
#include <QFile>
#include <QLineEdit>
#include <QtTest>
#include <csignal>

using namespace RptFixture;

namespace {

// The main window whose client area holds the reports, for the whole test.
MdiHost *gHost = nullptr;

// A report opened as the main window opens it, in the program's frame; closed with this.
class Opened
{
public:
    // Opens the report in the main window's client area at once; the frame returned there is kept
    // so the destructor can delete it, and with it the report.
    explicit Opened(RptWindow *w) : m_w(w), m_frame(gHost->open(w)) {}
    // A QPointer turns null when its object is destroyed elsewhere, for example by the close
    // button, so this deletes only a frame that still exists; deleting a null pointer does
    // nothing.
    ~Opened() { delete m_frame.data(); }
    Opened(const Opened &) = delete;
    Opened &operator=(const Opened &) = delete;
    RptWindow *get() const { return m_w; }
    RptWindow *operator->() const { return m_w; }

private:
    // Guarded as well, so get() and -> give null rather than a dangling pointer once the frame has
    // taken the report down.
    QPointer<RptWindow> m_w;
    QPointer<MdiChild> m_frame;
};

// The copy constructor is deleted, but returning a prvalue needs no copy in C++17, so each call
// yields one Opened that owns one frame.
Opened open(int report) { return Opened(RptFixture::newReport(report)); }

// Every row of the grid as drawn: "S " before a subtotal row, cells joined by '|'.
QStringList gridText(const fpSpread *s)
{
    // Row 0 holds the captions and is left out; rows and columns both count from 1 to MaxRows and
    // MaxCols.
    QStringList out;
    for (int r = 1; r <= s->MaxRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= s->MaxCols(); ++c)
            cells << s->DisplayText(c, r);
        // A subtotal row whose first cell is empty comes out as "S |[차량계]|…", and one with its
        // label in the first cell comes out as "S [차량계]||500|".
        out << (IsSubTotalRow(s, r) ? "S " : "") + cells.join('|');
    }
    return out;
}

// F8 on the report's grid with the export question answered 예: the file written ("" when
// none) and how many boxes were shown.
QString exportByF8(RptWindow *w, int *boxesShown = nullptr)
{
    QString exported;
    // The opener is handed the path instead of opening the file; the lambda holds a reference to
    // the local string, so it must be removed before returning.
    SetExcelFileOpener([&](const QString &path) { exported = path; });
    BoxAnswerer boxes;
    // The single queued answer accepts the export question; every box shown is counted, including
    // any that were not expected.
    boxes.answer({"Yes"});
    QTest::keyClick(w->spList, Qt::Key_F8);
    // Clears the opener so that later key presses do not write through the dangling reference and
    // later tests get the program's own opener.
    SetExcelFileOpener({});
    if (boxesShown)
        *boxesShown = boxes.boxes.size();
    return exported;
}

} // namespace

// Each slot runs on a fresh database made in init(); gHost and the settings made in initTestCase()
// last for the whole run.
class TstReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { delete gHost; }
    void init();
    void cleanup();
    void opening_data();
    void opening();
    void grids_data();
    void grids();
    void netIncomeEverywhere_data();
    void netIncomeEverywhere();
    void reversedPeriod();
    void invalidPeriodRunsNothing();
    void failedQueryLeavesEmptyGrid();
    void noOffice();
    void officeChoiceQueries();
    void refreshReplacesRows();
    void keys();
    void printHeader_data();
    void printHeader();
    void inMdiArea();
    void storedWidthsReplaceDesign();
    void buttonsInTheirBars();
    void printsThroughPreview();
    void exportsToExcel();
    void sumsBeyondOneLine_data();
    void sumsBeyondOneLine();
    void officeNameReadable_data();
    void officeNameReadable();
    void exportOpenerRunsOnItsOwn_data();
    void exportOpenerRunsOnItsOwn();

private:
    // Reads the notice log as it stands, without first running queued events.
    QStringList notices();
    QStringList noticesSoFar();
    void runF5(RptWindow *w);
    // Owns the database and home folders of one test; it is reset in cleanup().
    std::unique_ptr<TestEnv> m_env;
    // The path of the notice log. reversedPeriod() deletes the file between rounds so that each
    // round reads only its own notices.
    QString m_noticeLog;
};

void TstReports::initTestCase()
{
    printkit::prepare();
    gHost = new MdiHost;
    // The rest of this setup is global and made once: today is fixed at 2024-03-15, which makes
    // the default period run from 2024-03-01 (2024-01-01 for car4) to 2024-03-15, as opening()
    // checks.
    FpPreview()->SetAppName("Pelmora");
    DateRules::SetTodaySource([] { return QDate(2024, 3, 15); });
    gSubTotalMode = 1;
    gSpreadShadow = true;
}

void TstReports::init()
{
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->createDatabase());
    QVERIFY(m_env->openDatabase());
    // The office names are loaded only after fill(), so the combo boxes list the offices of this
    // test's database.
    fill();
    LoadAreaPartNames();
    // Notices are recorded from here on, so anything fill() causes stays out of the log.
    m_noticeLog = m_env->recordNotices();
}

void TstReports::cleanup() { m_env.reset(); }

QStringList TstReports::notices()
{
    return TestEnv::noticeLines(m_noticeLog, 1, 50);
}

// Every notice asked for so far, once what the window queued has run too.
QStringList TstReports::noticesSoFar()
{
    // Returns a line no test expects, so a comparison with an expected list fails visibly and does
    // not pass on an empty read.
    if (!eventorder::runQueued())
        return {"(the event loop never came round)"};
    return TestEnv::noticeLines(m_noticeLog);
}

// The key goes to the grid; keys() shows that a vehicle box reaches the same query.
void TstReports::runF5(RptWindow *w) { QTest::keyClick(w->spList, Qt::Key_F5); }

void TstReports::opening_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("start");
    // Every report but car4 opens on the first of the current month; car4 opens on the first of
    // the year.
    QTest::newRow("car1") << 1 << "차량별 수입지출 현황" << "2024-03-01";
    QTest::newRow("car2") << 2 << "일자별 차량 운행일보" << "2024-03-01";
    QTest::newRow("car3") << 3 << "차량별 기간집계" << "2024-03-01";
    QTest::newRow("car4") << 4 << "월별 차량실적 현황" << "2024-01-01";
    QTest::newRow("car5") << 5 << "일자별 여비지출 내역" << "2024-03-01";
    QTest::newRow("car6") << 6 << "차량별 여비지출 내역" << "2024-03-01";
    QTest::newRow("car7") << 7 << "일자별 총수입 현황" << "2024-03-01";
}

void TstReports::opening()
{
    QFETCH(int, report);
    QFETCH(QString, caption);
    QFETCH(QString, start);
    auto w = open(report);
    QCOMPARE(w->objectName(), QString("FrmRPT_car%1").arg(report));
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->cmbAreaPart->currentText(), QString("1 본사"));
    // Two offices are listed, and the first one is chosen when the window opens.
    QCOMPARE(w->cmbAreaPart->count(), 2);
    QCOMPARE(w->hmDate->Text1(), start);
    QCOMPARE(w->hmDate->Text2(), QString("2024-03-15"));
    QCOMPARE(w->htCarNo[0]->Text(), QString());
    QCOMPARE(w->htCarNo[1]->Text(), QString());
    // Nothing queried: an empty grid and no notice.
    QCOMPARE(w->spList->MaxRows(), 0);
    // The designed columns are in place before any query, with their captions in header row 0.
    QCOMPARE(w->spList->MaxCols(), w->Design().columns.size());
    for (int c = 0; c < w->Design().columns.size(); ++c)
        QCOMPARE(w->spList->DisplayText(c + 1, 0), w->Design().columns[c].caption);
    QCOMPARE(noticesSoFar(), QStringList());
}

void TstReports::grids_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("rows");
    // For example, the car1 total of 1,210 is 1,110 + 0 + 100 + 0 from the four vehicle subtotals,
    // and its net of 5,520 is 6,810 − 1,290. A vehicle with no income shows blanks in its own row
    // but 0 in its subtotal.
    QTest::newRow("car1") << 1 << "" << ""
                          << QStringList{"0001|2024-03-01|1,100|2,200|3,300|6,600|500|6,100",
                                         "0001|2024-03-02|10|20|30|60||60",
                                         "S |[차량계]|1,110|2,220|3,330|6,660|500|6,160",
                                         "0002|2024-03-05|||||720|-720",
                                         "S |[차량계]|0|0|0|0|720|-720",
                                         "12|2024-03-01|100|0|0|100||100",
                                         "12|2024-03-02|||||40|-40",
                                         "S |[차량계]|100|0|0|100|40|60",
                                         "120|2024-03-01|0|50|0|50|30|20",
                                         "S |[차량계]|0|50|0|50|30|20",
                                         "[합 계]||1,210|2,270|3,330|6,810|1,290|5,520"};
    // When only one vehicle is in range, no subtotal row is added; the total row alone sums the
    // two lines.
    QTest::newRow("car1 single vehicle: no subtotal")
        << 1 << "0001" << "0001"
        << QStringList{"0001|2024-03-01|1,100|2,200|3,300|6,600|500|6,100", "0001|2024-03-02|10|20|30|60||60",
                       "[합 계]||1,110|2,220|3,330|6,660|500|6,160"};
    QTest::newRow("car1 from 12") << 1 << "12" << ""
                                  << QStringList{"12|2024-03-01|100|0|0|100||100",
                                                 "12|2024-03-02|||||40|-40",
                                                 "S |[차량계]|100|0|0|100|40|60",
                                                 "120|2024-03-01|0|50|0|50|30|20",
                                                 "S |[차량계]|0|50|0|50|30|20",
                                                 "[합 계]||100|50|0|150|70|80"};
    // car2 groups by day, so 2024-03-01 gets a day subtotal of 1,200 = 1,100 + 100 + 0 across
    // three vehicles.
    QTest::newRow("car2") << 2 << "" << ""
                          << QStringList{"2024-03-01|0001|1,100|2,200|3,300|6,600",
                                         "2024-03-01|12|100|0|0|100",
                                         "2024-03-01|120|0|50|0|50",
                                         "S |[일 계]|1,200|2,250|3,300|6,750",
                                         "2024-03-02|0001|10|20|30|60",
                                         "S |[일 계]|10|20|30|60",
                                         "[합 계]||1,210|2,270|3,330|6,810"};
    // Both vehicles have lines only on 2024-03-01, so there is a single day and no day subtotal.
    QTest::newRow("car2 one day: no subtotal") << 2 << "12" << "120"
                                               << QStringList{"2024-03-01|12|100|0|0|100",
                                                              "2024-03-01|120|0|50|0|50",
                                                              "[합 계]||100|50|0|150"};
    // car3 has one line per vehicle with no subtotals, and its last column stays empty, even in
    // the total row.
    QTest::newRow("car3") << 3 << "" << ""
                          << QStringList{"0001|6,660|1,110|2,220|3,330|", "12|100|100|0|0|", "120|50|0|50|0|",
                                         "[합 계]|6,810|1,210|2,270|3,330|"};
    QTest::newRow("car3 one vehicle") << 3 << "12" << "12"
                                      << QStringList{"12|100|100|0|0|", "[합 계]|100|100|0|0|"};
    // Month rows carry a running number that starts again each month; the April row 2024-04|2|0001
    // has only the 9 expense, so its net is −9.
    QTest::newRow("car4") << 4 << "" << ""
                          << QStringList{"2024-02|1|0001|5|5|5|15||15",
                                         "S |[월계]||5|5|5|15|0|15",
                                         "2024-03|1|0001|1,110|2,220|3,330|6,660|500|6,160",
                                         "2024-03|2|12|100|0|0|100|40|60",
                                         "2024-03|3|120|0|50|0|50|30|20",
                                         "2024-03|4|0002|||||720|-720",
                                         "S |[월계]||1,210|2,270|3,330|6,810|1,290|5,520",
                                         "2024-04|1|12|1|1|1|3||3",
                                         "2024-04|2|0001|||||9|-9",
                                         "S |[월계]||1|1|1|3|9|-6",
                                         "[합 계]|||1,216|2,276|3,336|6,828|1,299|5,529"};
    // 2024-03-05 has two lines for 0002, 700 and 20, which add up to the day subtotal of 720.
    QTest::newRow("car5") << 5 << "" << ""
                          << QStringList{"2024-03-01|0001|500|주유", "2024-03-01|120|30|식대", "S |[일 계]|530|",
                                         "2024-03-02|12|40|통행료", "S |[일 계]|40|", "2024-03-05|0002|700|",
                                         "2024-03-05|0002|20|세차", "S |[일 계]|720|", "[합 계]||1,290|"};
    QTest::newRow("car5 one day: no subtotal")
        << 5 << "0002" << "0002" << QStringList{"2024-03-05|0002|700|", "2024-03-05|0002|20|세차", "[합 계]||720|"};
    QTest::newRow("car6") << 6 << "" << ""
                          << QStringList{"0001|2024-03-01|500|주유", "S [차량계]||500|", "0002|2024-03-05|700|",
                                         "0002|2024-03-05|20|세차", "S [차량계]||720|", "12|2024-03-02|40|통행료",
                                         "S [차량계]||40|", "120|2024-03-01|30|식대", "S [차량계]||30|",
                                         "[합 계]||1,290|"};
    // car7 has one row per day with no subtotals; 2024-03-05 has only expenses, so its net is 0 −
    // 720 = −720.
    QTest::newRow("car7") << 7 << "" << ""
                          << QStringList{"2024-03-01|1,200|2,250|3,300|6,750|530|6,220",
                                         "2024-03-02|10|20|30|60|40|20", "2024-03-05|||||720|-720",
                                         "[합 계]|1,210|2,270|3,330|6,810|1,290|5,520"};
}

void TstReports::grids()
{
    QFETCH(int, report);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, rows);
    auto w = open(report);
    // car4's data reaches into February and April, so its period has to run to the end of the
    // year; the other reports end with March.
    if (report != 4)
        w->hmDate->setText2("2024-03-31");
    else
        w->hmDate->setText2("2024-12-31");
    w->htCarNo[0]->setText(from);
    w->htCarNo[1]->setText(to);
    runF5(w.get());
    QCOMPARE(gridText(w->spList), rows);
    const int last = w->spList->MaxRows();
    // After the query the cursor sits on the last row, the total, in the column the design names.
    QCOMPARE(w->spList->ActiveRow(), last);
    QCOMPARE(w->spList->ActiveCol(), int(w->Design().activeCol));
    for (int c = 1; c <= w->spList->MaxCols(); ++c)
        QVERIFY(w->spList->IsLocked(c, last));
    QVERIFY(w->spList->FormatAt(1, last).font.bold());
}

void TstReports::netIncomeEverywhere_data()
{
    QTest::addColumn<int>("report");
    QTest::newRow("car1") << 1;
    QTest::newRow("car4") << 4;
    QTest::newRow("car7") << 7;
}

// In every row, subtotal and total alike, the net income is the income minus the expense;
// negative amounts draw in red.
void TstReports::netIncomeEverywhere()
{
    QFETCH(int, report);
    auto w = open(report);
    // The whole year is used, so car4 also gets its February and April rows.
    w->hmDate->setText1("2024-01-01");
    w->hmDate->setText2("2024-12-31");
    runF5(w.get());
    const RptDesign &d = w->Design();
    const fpSpread *s = w->spList;
    QVERIFY(s->MaxRows() > 3);
    bool sawNegative = false;
    for (int r = 1; r <= s->MaxRows(); ++r) {
        const double net = s->NumberAt(d.netCol, r);
        QCOMPARE(net, s->NumberAt(d.incomeCol, r) - s->NumberAt(d.expenseCol, r));
        // Checked both ways: a negative net must be red, and a net of zero or more must not be.
        QCOMPARE(s->DrawForeColor(d.netCol, r) == QColor(Qt::red), net < 0);
        sawNegative = sawNegative || net < 0;
    }
    // Makes sure at least one red row was really seen, for example car1's 0002 row at −720.
    QVERIFY(sawNegative);
}

void TstReports::reversedPeriod()
{
    for (int report : {1, 2, 5}) {
        // The log is deleted before each round, so notices() reads only the notice from this
        // round's reversed query.
        QFile::remove(m_noticeLog);
        auto w = open(report);
        runF5(w.get());
        // The first query fills the grid, which shows that the reversed query below empties it
        // rather than finding it already empty.
        QVERIFY(w->spList->MaxRows() > 0);
        w->hmDate->setText1("2024-03-31");
        w->hmDate->setText2("2024-03-01");
        runF5(w.get());
        QCOMPARE(w->spList->MaxRows(), 0);
        QCOMPARE(notices(), QStringList{"검색된 결과가 없습니다./T500"});
    }
    // Not shown: nothing found, and no notice either.
    QFile::remove(m_noticeLog);
    auto w = open(7);
    // With the window hidden, the query is run through Refresh_Sheet() because no key can reach
    // the grid.
    w->hide();
    w->hmDate->setText1("2024-03-31");
    w->hmDate->setText2("2024-03-01");
    w->Refresh_Sheet();
    QCOMPARE(w->spList->MaxRows(), 0);
    QCOMPARE(noticesSoFar(), QStringList());
}

void TstReports::invalidPeriodRunsNothing()
{
    auto w = open(1);
    // An empty start date fails the date check before any query runs.
    w->hmDate->setText1("");
    BoxAnswerer boxes;
    runF5(w.get());
    // Exactly one box, the date check, is shown, and the grid and the notice log stay empty.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("날짜입력 확인"));
    QCOMPARE(w->spList->MaxRows(), 0);
    QCOMPARE(noticesSoFar(), QStringList());
}

void TstReports::failedQueryLeavesEmptyGrid()
{
    for (int report : {1, 2, 6}) {
        auto w = open(report);
        runF5(w.get());
        QVERIFY(w->spList->MaxRows() > 0);
        // Both detail tables are renamed, so the query fails; the names are put back afterwards so
        // that the next report's first query finds rows again.
        gConn->exec("ALTER TABLE expense_d RENAME TO expense_x");
        gConn->exec("ALTER TABLE sale_d RENAME TO sale_x");
        BoxAnswerer boxes;
        runF5(w.get());
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(w->spList->MaxRows(), 0);
        gConn->exec("ALTER TABLE expense_x RENAME TO expense_d");
        gConn->exec("ALTER TABLE sale_x RENAME TO sale_d");
    }
    QCOMPARE(noticesSoFar(), QStringList());
}

void TstReports::noOffice()
{
    // Every office is hidden, and the names are reloaded so the combo box sees the change.
    gConn->exec("UPDATE office SET hidden = 1");
    LoadAreaPartNames();
    auto w = open(1);
    QCOMPARE(w->cmbAreaPart->count(), 0);
    QVERIFY(!w->btnQuery->isEnabled());
    BoxAnswerer boxes;
    // With no office and the query button disabled, F5 does nothing at all: no rows and no box.
    runF5(w.get());
    QCOMPARE(w->spList->MaxRows(), 0);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(noticesSoFar(), QStringList());
}

void TstReports::officeChoiceQueries()
{
    auto w = open(5);
    // Typing a period queries nothing.
    w->hmDate->setText2("2024-03-31");
    QCOMPARE(w->spList->MaxRows(), 0);
    // Choosing the other office with the arrow key queries it at once.
    w->cmbAreaPart->setFocus();
    // The down arrow moves to office 2, and that choice runs the query at once.
    QTest::keyClick(w->cmbAreaPart, Qt::Key_Down);
    QCOMPARE(w->cmbAreaPart->currentData().toInt(), 2);
    QCOMPARE(gridText(w->spList), (QStringList{"2024-03-01|0001|1,234|x", "[합 계]||1,234|"}));
    QTest::keyClick(w->cmbAreaPart, Qt::Key_Up);
    // Going back up queries office 1 again, which gives the nine rows of car5's grid.
    QCOMPARE(w->spList->MaxRows(), 9);
}

void TstReports::refreshReplacesRows()
{
    auto w = open(1);
    runF5(w.get());
    const QStringList first = gridText(w->spList);
    QVERIFY(first.size() > 3);
    w->htCarNo[0]->setText("120");
    runF5(w.get());
    // The second query replaces the earlier rows rather than adding to them, and a single vehicle
    // means no subtotal.
    QCOMPARE(gridText(w->spList), (QStringList{"120|2024-03-01|0|50|0|50|30|20", "[합 계]||0|50|0|50|30|20"}));
    w->htCarNo[0]->setText("");
    // The query button runs the same query as F5; with the box cleared again the first grid comes
    // back row for row.
    QTest::mouseClick(w->btnQuery, Qt::LeftButton);
    QCOMPARE(gridText(w->spList), first);
}

void TstReports::keys()
{
    auto w = open(7);
    w->activateWindow();
    // The window has to be active so that keys sent to the focused box are handled as typed keys.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // F5 typed into a vehicle box queries once.
    QLineEdit *box = w->htCarNo[0]->findChild<QLineEdit *>();
    QVERIFY(box);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F5);
    // Four rows are three days plus the total, and a single query leaves no notice.
    QCOMPARE(w->spList->MaxRows(), 4);
    QCOMPARE(noticesSoFar(), QStringList());
    // F3 puts the focus into the period.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F3);
    QVERIFY(w->hmDate->isAncestorOf(QApplication::focusWidget()));
}

void TstReports::printHeader_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("header");
    QTest::newRow("no vehicles") << "" << "" << "( 전표일자: 2024-03-01 ~ 2024-03-15 )";
    QTest::newRow("both") << "0001" << "0200" << "( 전표일자: 2024-03-01 ~ 2024-03-15, 차호: 0001 ~ 0200 )";
    // A missing bound leaves its side blank, so "5 ~ " ends with two spaces before the closing
    // bracket.
    QTest::newRow("lowest only") << "5" << "" << "( 전표일자: 2024-03-01 ~ 2024-03-15, 차호: 5 ~  )";
    QTest::newRow("highest only") << "" << "5" << "( 전표일자: 2024-03-01 ~ 2024-03-15, 차호:  ~ 5 )";
}

void TstReports::printHeader()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, header);
    auto w = open(2);
    w->htCarNo[0]->setText(from);
    w->htCarNo[1]->setText(to);
    // The header is built from the boxes as they stand when it is asked for, with no query needed.
    QCOMPARE(w->PrintHeadCenter(), header);
}

// As the main window holds it: a child window of its client area, centred at the top.
void TstReports::inMdiArea()
{
    QMdiArea *area = gHost->mdi;
    // Built directly instead of through RptFixture::newReport, as the main window would create it.
    Opened w(new FrmRPT_car4);
    // The report's parent is the frame inside the client area, and the frame's position is what is
    // checked.
    QWidget *sub = w->parentWidget();
    QVERIFY(QTest::qWaitForWindowExposed(sub));
    QCOMPARE(sub->y(), 0);
    // One pixel of slack allows for rounding when the free width is odd.
    QVERIFY(qAbs(sub->x() - (area->viewport()->width() - w->width()) / 2) <= 1);
    QCOMPARE(w->hmDate->Text1(), QString("2024-01-01"));
    QCOMPARE(w->spList->MaxRows(), 0);
    w->hmDate->setText2("2024-12-31");
    QTest::keyClick(w->spList, Qt::Key_F5);
    // Eleven rows, the same as car4's grid in grids_data.
    QCOMPARE(w->spList->MaxRows(), 11);
    QTest::mouseClick(w->btnClose, Qt::LeftButton);
    // Polls until the close button's frame has left the area.
    QTRY_VERIFY(area->subWindowList().isEmpty());
}

// A column width the user set comes back at the next opening over the designed one.
void TstReports::storedWidthsReplaceDesign()
{
    {
        // The inner scope ends this Opened at its closing brace, so the second open() below makes
        // a new window.
        auto w = open(2);
        QCOMPARE(w->spList->ColWidth(4), 14.0);
        w->spList->SetColWidth(4, 20);
        // Setting the width from code is followed by emitting the change signal by hand, as a
        // user's drag of the column edge would do, so the new width is stored.
        emit w->spList->ColWidthChange(4, 4);
        w->close();
    }
    auto w = open(2);
    QCOMPARE(w->spList->ColWidth(4), 20.0);
    // Only the changed column comes back changed; column 3 keeps its designed 14.
    QCOMPARE(w->spList->ColWidth(3), 14.0);
    // Other reports keep their own.
    auto other = open(3);
    QCOMPARE(other->spList->ColWidth(4), 14.0);
}

void TstReports::buttonsInTheirBars()
{
    auto w = open(1);
    QCOMPARE(w->btnExcel->parentWidget(), static_cast<QWidget *>(w->pnlTop));
    QCOMPARE(w->btnClose->parentWidget(), static_cast<QWidget *>(w->pnlTop));
    QCOMPARE(w->btnQuery->parentWidget(), static_cast<QWidget *>(w->pnlBottom));
    QCOMPARE(w->btnPrint->parentWidget(), static_cast<QWidget *>(w->pnlBottom));
    // The trailing spaces are part of the button texts and are compared exactly.
    QCOMPARE(w->btnClose->text(), QString("닫기 &C   "));
    QCOMPARE(w->btnPrint->text(), QString("인쇄 F7  "));
    QCOMPARE(w->btnQuery->x(), w->btnExcel->x());
    QCOMPARE(w->btnPrint->x(), w->btnClose->x());
    // After a 50-pixel widening the print button still lines up with the close button.
    w->resize(w->width() + 50, w->height());
    QCOMPARE(w->btnPrint->x(), w->btnClose->x());
    // The print button lies wholly to the right of the second vehicle box.
    QVERIFY(w->btnPrint->x() > w->htCarNo[1]->x() + w->htCarNo[1]->width());
}

// F7: the preview of the grid as it stands, printed from there to a PDF file, with the
// caption as title and the filter of the moment in the header.
void TstReports::printsThroughPreview()
{
    auto w = open(1);
    w->hmDate->setText2("2024-03-31");
    runF5(w.get());
    // Changed after the query: the header shows the boxes as they stand.
    w->htCarNo[1]->setText("12");
    bool previewed = false;
    const QString text = printkit::printThroughPreview(
        m_env->root() + "/report.pdf", [&] { QTest::keyClick(w->spList, Qt::Key_F7); }, &previewed);
    QVERIFY(previewed);
    QVERIFY2(text.contains("차량별 수입지출 현황"), qPrintable(text));
    QVERIFY2(text.contains("( 전표일자: 2024-03-01 ~ 2024-03-31, 차호: ~ 12 )"), qPrintable(text));
    QVERIFY(text.contains("[차량계]"));
    // The printed total row shows its cells separated by spaces, with the empty second cell
    // dropped.
    QVERIFY(text.contains("[합 계] 1,210 2,270 3,330 6,810 1,290 5,520"));
    // Printing leaves the grid as it was.
    QCOMPARE(w->spList->MaxRows(), 11);
}

// F8: the grid's rows, subtotal and total rows included, in an Excel file read back by xlrd.
void TstReports::exportsToExcel()
{
    auto w = open(7);
    w->hmDate->setText2("2024-03-31");
    runF5(w.get());
    int boxes = 0;
    const QString exported = exportByF8(w.get(), &boxes);
    // Only the export question is shown; nothing is said about the file.
    QCOMPARE(boxes, 1);
    QVERIFY(!exported.isEmpty());
    QString why;
    const QJsonObject x = readXls(exported, qEnvironmentVariable("PELMORA_SOURCE_DIR") + "/tests/grid/xls_read.py", &why);
    QVERIFY2(!x.isEmpty(), qPrintable(why));
    const QJsonObject sheet = x["sheets"].toArray()[0].toObject();
    // Five sheet rows: the caption row, three days and the total.
    QCOMPARE(sheet["nrows"].toInt(), 5);
    // Each cell is read as a pair, and element 1 of it is taken.
    auto cell = [&](int r, int c) { return sheet["cells"].toArray()[r].toArray()[c].toArray()[1].toVariant(); };
    QCOMPARE(cell(0, 6).toString(), QString("순수입금액"));
    QCOMPARE(cell(1, 0).toString(), QString("2024-03-01"));
    // Sheet row 3 is 2024-03-05, where the net of −720 is kept as a number.
    QCOMPARE(cell(3, 6).toDouble(), -720.0);
    QCOMPARE(cell(4, 0).toString(), QString("[합 계]"));
    QCOMPARE(cell(4, 6).toDouble(), 5520.0);
    // The grid is as it was.
    QCOMPARE(w->spList->MaxRows(), 4);
}

void TstReports::sumsBeyondOneLine_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QStringList>("rows");
    // big is the largest line amount; sum = big + 1,000 for vehicle 0009, all = sum + 5 for the
    // income total, and spent = sum + 7 for the expense total, for example 999,999,999,999 + 1,000
    // + 7 = 1,000,000,001,006.
    const QString big = "999,999,999,999", sum = "1,000,000,000,999", all = "1,000,000,001,004",
                  spent = "1,000,000,001,006";
    QTest::newRow("car1") << 1
                          << QStringList{"0009|2024-06-03|" + big + "|0|0|" + big + "|" + big + "|0",
                                         "0009|2024-06-04|1,000|0|0|1,000|1,000|0",
                                         "S |[차량계]|" + sum + "|0|0|" + sum + "|" + sum + "|0",
                                         "0010|2024-06-03|5|0|0|5|7|-2", "S |[차량계]|5|0|0|5|7|-2",
                                         "[합 계]||" + all + "|0|0|" + all + "|" + spent + "|-2"};
    // The 2024-06-03 day subtotal is big + 5 = 1,000,000,000,004, since both vehicles sold on that
    // day.
    QTest::newRow("car2") << 2
                          << QStringList{"2024-06-03|0009|" + big + "|0|0|" + big, "2024-06-03|0010|5|0|0|5",
                                         "S |[일 계]|1,000,000,000,004|0|0|1,000,000,000,004",
                                         "2024-06-04|0009|1,000|0|0|1,000", "S |[일 계]|1,000|0|0|1,000",
                                         "[합 계]||" + all + "|0|0|" + all};
    QTest::newRow("car3") << 3
                          << QStringList{"0009|" + sum + "|" + sum + "|0|0|", "0010|5|5|0|0|",
                                         "[합 계]|" + all + "|" + all + "|0|0|"};
    // All of June is one month, so car4 shows no month subtotal and only the total row.
    QTest::newRow("car4") << 4
                          << QStringList{"2024-06|1|0009|" + sum + "|0|0|" + sum + "|" + sum + "|0",
                                         "2024-06|2|0010|5|0|0|5|7|-2",
                                         "[합 계]|||" + all + "|0|0|" + all + "|" + spent + "|-2"};
    // The 2024-06-03 expense day subtotal is big + 7 = 1,000,000,000,006.
    QTest::newRow("car5") << 5
                          << QStringList{"2024-06-03|0009|" + big + "|주유", "2024-06-03|0010|7|세차",
                                         "S |[일 계]|1,000,000,000,006|", "2024-06-04|0009|1,000|식대",
                                         "S |[일 계]|1,000|", "[합 계]||" + spent + "|"};
    QTest::newRow("car6") << 6
                          << QStringList{"0009|2024-06-03|" + big + "|주유", "0009|2024-06-04|1,000|식대",
                                         "S [차량계]||" + sum + "|", "0010|2024-06-03|7|세차", "S [차량계]||7|",
                                         "[합 계]||" + spent + "|"};
    QTest::newRow("car7") << 7
                          << QStringList{"2024-06-03|1,000,000,000,004|0|0|1,000,000,000,004|1,000,000,000,006|-2",
                                         "2024-06-04|1,000|0|0|1,000|1,000|0",
                                         "[합 계]|" + all + "|0|0|" + all + "|" + spent + "|-2"};
}

// Lines of the largest amount a slip line takes: every cell, subtotal and total holds its whole
// sum; one too wide for its cell is drawn as '#' signs with the sum as tip; the Excel file and
// the printed page hold the same sums.
void TstReports::sumsBeyondOneLine()
{
    QFETCH(int, report);
    QFETCH(QStringList, rows);
    const qint64 big = 999999999999LL;
    // The lines are added to office 1, the office each window opens with, in a month with no other
    // data, so each grid holds only these lines.
    addSale(1, "2024-06-03", {{"0009", big, 0, 0, big}, {"0010", 5, 0, 0, 5}});
    addSale(1, "2024-06-04", {{"0009", 1000, 0, 0, 1000}});
    addExpense(1, "2024-06-03", {{"0009", "주유", big}, {"0010", "세차", 7}});
    addExpense(1, "2024-06-04", {{"0009", "식대", 1000}});
    auto w = open(report);
    w->hmDate->setText1("2024-06-01");
    w->hmDate->setText2("2024-06-30");
    runF5(w.get());
    const fpSpread *s = w->spList;
    QCOMPARE(gridText(s), rows);

    // The cells must really be drawn at their widths before the shown text can differ from the
    // full text.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    int hashes = 0;
    for (int r = 1; r <= s->MaxRows(); ++r)
        for (int c = 1; c <= s->MaxCols(); ++c) {
            const QString t = s->DisplayText(c, r);
            // Only non-empty number cells are checked; text cells and blanks are skipped.
            if (t.isEmpty() || s->CellTypeAt(c, r) != Spread::CellTypeNumber)
                continue;
            const QString shown = s->ShownText(c, r);
            if (shown == t)
                continue;
            // A number too wide for its cell has to show nothing but '#' signs, never a cut-off
            // number, and its tip has to carry the whole sum.
            QVERIFY2(!shown.isEmpty() && shown == QString(shown.size(), '#'), qPrintable(shown + " for " + t));
            QCOMPARE(s->CellTip(c, r), t);
            ++hashes;
        }
    // Every report but car3 must have at least one cell too narrow for its sum.
    QVERIFY(hashes > 0 || report == 3);

    const QString exported = exportByF8(w.get());
    QVERIFY(!exported.isEmpty());
    QString why;
    const QJsonObject x = readXls(exported, qEnvironmentVariable("PELMORA_SOURCE_DIR") + "/tests/grid/xls_read.py", &why);
    QVERIFY2(!x.isEmpty(), qPrintable(why));
    const QJsonArray cells = x["sheets"].toArray()[0].toObject()["cells"].toArray();
    // One sheet row per grid row plus the caption row, so grid row r is sheet row r, and grid
    // column c is sheet column c − 1.
    QCOMPARE(cells.size(), s->MaxRows() + 1);
    for (int r = 1; r <= s->MaxRows(); ++r)
        for (int c = 1; c <= s->MaxCols(); ++c)
            if (s->CellTypeAt(c, r) == Spread::CellTypeNumber && !s->DisplayText(c, r).isEmpty())
                QCOMPARE(cells[r].toArray()[c - 1].toArray()[1].toDouble(), s->NumberAt(c, r));

    const QString text = printkit::printThroughPreview(m_env->root() + "/report.pdf",
                                                       [&] { QTest::keyClick(w->spList, Qt::Key_F7); });
    QString total = rows.last();
    // Turning '|' into spaces and simplifying both sides lets the runs left by empty cells match
    // the single spaces of the printed text.
    total.replace('|', ' ');
    QVERIFY2(text.simplified().contains(total.simplified()), qPrintable(text));
}

void TstReports::officeNameReadable_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("office");
    QTest::addColumn<bool>("dots");
    for (int r = 1; r <= 7; ++r)
        QTest::newRow(qPrintable(QString("car%1: ten syllables").arg(r))) << r << 5 << true;
    QTest::newRow("car1: short name") << 1 << 1 << false;
}

// The report's office box with an office name of ten syllables: never cut at its edge nor drawn
// too small to read; put in dots at the readable size with the whole name as the box's tip. A
// short name keeps the box's font.
void TstReports::officeNameReadable()
{
    QFETCH(int, report);
    QFETCH(int, office);
    QFETCH(bool, dots);
    // Office 5 is added with a long name, and the names are reloaded so the box lists it.
    gConn->exec("INSERT INTO office (code, name) VALUES (5, '광주광역시서구지사장')");
    LoadAreaPartNames();
    auto w = open(report);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QComboBox *c = w->cmbAreaPart;
    c->setCurrentIndex(c->findData(office));
    const QString caption = c->currentText();
    // The box shows the office code, a space, then the name.
    QVERIFY(caption.startsWith(QString::number(office) + " "));
    // Lets the window finish any queued work on the caption before the box is probed.
    QVERIFY(eventorder::runQueued());
    const ClosedCombo seen = closedCombo(c);
    // The drawn ink must stop short of the field's right edge; touching it means the name was cut.
    QVERIFY2(!seen.ink.touches(seen.field.right()),
             qPrintable(QString("cut: ink up to %1 of %2").arg(seen.ink.right).arg(seen.field.right())));
    bool elided = false;
    QString why;
    QVERIFY2(readableCaption(seen.ink, seen.tip, caption, c->font(), &elided, &why), qPrintable(why));
    QCOMPARE(elided, dots);
    if (!dots)
        QVERIFY2(qAbs(seen.ink.width() - referenceInk(caption, c->font()).width()) <= 2, qPrintable(why));
}

void TstReports::exportOpenerRunsOnItsOwn_data()
{
    // The desktop's opener, xdg-open, as a stand-in that does what the row says; `hold` waits
    // until the test lets it go. Empty: no opener installed at all.
    QTest::addColumn<QString>("opener");
    // Only rows with a non-empty opener have an empty message, so the test's last check never runs
    // without an opener.
    QTest::addColumn<QString>("said");  // the last line of the message; empty: no message
    const QString noProgram = "이 파일을 열 프로그램을 찾지 못했습니다. 파일을 직접 열어 보십시오.";
    const QString failed = "이 파일을 열지 못했습니다. 파일을 직접 열어 보십시오.";
    QTest::newRow("opens the file") << "exit 0" << "";
    QTest::newRow("fails") << "exit 1" << failed;
    QTest::newRow("fails after a while") << "hold; exit 4" << failed;
    QTest::newRow("opens the file after a while") << "hold; exit 0" << "";
    QTest::newRow("hangs, then is stopped") << "hold" << failed;
    QTest::newRow("no program for the file") << "exit 3" << noProgram;
    QTest::newRow("no opener installed") << "" << noProgram;
}

// F8 hands the written file to the desktop's opener and returns at once: the window is never
// blocked by it, and the user hears of the file only when nothing opened it, whenever the
// opener tells so.
void TstReports::exportOpenerRunsOnItsOwn()
{
    QFETCH(QString, opener);
    QFETCH(QString, said);
    // The opener is placed in this bin folder, which becomes the only folder on the path while F8
    // runs.
    const QString bin = m_env->root() + "/bin";
    QVERIFY(QDir().mkpath(bin));
    std::unique_ptr<StandIn> xdg;
    if (!opener.isEmpty())
        xdg = std::make_unique<StandIn>(bin + "/xdg-open", opener.toUtf8());
    // A row starting with "hold" keeps the opener waiting until the test lets it go or stops it.
    const bool held = opener.startsWith("hold");
    const QByteArray noOpen = qgetenv("PELMORA_NO_OPEN");
    // The variable is cleared so the export hands the file to the opener; its old value, if there
    // was one, is put back after F8.
    qunsetenv("PELMORA_NO_OPEN");
    auto w = open(7);
    w->hmDate->setText2("2024-03-31");
    runF5(w.get());
    const int rows = w->spList->MaxRows();
    QVERIFY(rows > 1);

    BoxAnswerer boxes;
    boxes.answer({"Yes"});
    QElapsedTimer t;
    t.start();
    {
        // Only while this object lives is the path limited to bin, so with no opener written there
        // is nothing to find.
        const OnlyOnPath path(bin);
        QTest::keyClick(w->spList, Qt::Key_F8);
    }
    const qint64 f8 = t.elapsed();
    if (!noOpen.isNull())
        qputenv("PELMORA_NO_OPEN", noOpen);
    // A held opener cannot have ended: F8 came back without waiting for it. A wait that gives
    // up takes Qt's thirty seconds; the margin holds on a loaded two-core machine.
    if (held)
        QVERIFY(xdg->running() || !xdg->started());
    // 20 seconds sits well below the 30-second give-up of a blocking wait, so a blocked F8 would
    // fail here.
    QVERIFY2(f8 < 20000, qPrintable(QString::number(f8)));
    // No busy cursor may be left behind after F8 returns.
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(boxes.boxes.size(), 1);  // the question

    // Exactly one XLS file must be written in the ExpExcel folder of the home; its name is not
    // fixed, so it is listed.
    const QStringList files = QDir(m_env->home() + "/ExpExcel").entryList({"*.XLS"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString xls = m_env->home() + "/ExpExcel/" + files[0];
    QString why;
    const QJsonObject x = readXls(xls, qEnvironmentVariable("PELMORA_SOURCE_DIR") + "/tests/grid/xls_read.py", &why);
    QVERIFY2(!x.isEmpty(), qPrintable(why));
    const QJsonArray cells = x["sheets"].toArray()[0].toObject()["cells"].toArray();
    QCOMPARE(cells.size(), rows + 1);
    // Sheet row `rows` is the last grid row because sheet row 0 holds the captions.
    QCOMPARE(cells[rows].toArray()[0].toArray()[1].toString(), QString("[합 계]"));

    if (xdg) {
        // The opener may start later than F8 returns; it then has to be given the written file as
        // its only argument.
        QTRY_VERIFY_WITH_TIMEOUT(xdg->started(), 60000);
        QCOMPARE(xdg->arguments(), QStringList{xls});
    }
    if (held) {
        // While the opener runs the window goes on, and nothing is said before it ends.
        QVERIFY(xdg->running());
        // The grid is emptied and queried again while the opener runs, which proves the window
        // still answers.
        w->spList->SetMaxRows(0);
        QTest::keyClick(w->spList, Qt::Key_F5);
        QCOMPARE(w->spList->MaxRows(), rows);
        QVERIFY(eventorder::runQueued());
        // Still only the question box: nothing is said before the opener ends.
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(xdg->running());
        if (opener == "hold")
            QVERIFY(::kill(pid_t(xdg->pid()), SIGTERM) == 0);
        else
            xdg->release();
    }
    if (said.isEmpty()) {
        // Its end is taken in by the time it has been collected.
        QTRY_VERIFY_WITH_TIMEOUT(!xdg->running(), 60000);
        QVERIFY(eventorder::runQueued());
        // When the file opened, the question is the only box ever shown.
        QCOMPARE(boxes.texts(), QStringList{boxes.boxes[0].text});
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 2, 60000);
    // The message gives the saved path on its own line, then a blank line, then the row's text.
    QCOMPARE(boxes.boxes[1].text, "엑셀 파일을 저장했습니다.\r\n" + xls + "\r\n\r\n" + said);
    QCOMPARE(boxes.boxes[1].icon, QString("info"));
}

PELMORA_TEST_MAIN(TstReports)
#include "tst_reports.moc"
