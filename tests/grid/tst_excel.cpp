// Export of a grid to an Excel file, read back with xlrd.
#include "AppTest.h"
#include "EventOrder.h"
#include "StandIn.h"
#include "TestEnv.h"
#include "core/util/modMain.h"
#include "grid/excel/Biff8Writer.h"
#include "grid/sheet/fpSpread.h"
#include "grid/excel/modExcel_sp.h"
#include "grid/sheet/modSpread60.h"
#include "xls_read.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <sys/mount.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Spread;

namespace {

// The whole question text the export must show before it writes. It is compared word for word with
// what BoxAnswerer collected, so any change to the program's wording has to be made here as well.
const QString Question = QStringLiteral(
    "엑셀로 자료를 내보내기 하시겠습니까?\r\n\r\n※내보낸 자료가 엑셀에서 편집되지 않을 경우,\r\n"
    "엑셀의 메뉴중 [도구] - [보호] -[시트보호 해제]를 클릭하세요.");
// Shown with the info icon when the grid has rows but no values in them. When it is shown, no
// folder is created and no file is written.
const QString NoData = QStringLiteral("엑셀로 보낼 데이터가 없습니다.\r\n자료 검색후 엑셀로 보내세요.");
// The last message of every failure path in failuresLeaveNoFileAndTheGridAsItWas and
// readOnlyProgramFolderNamed. It is shown with the warn icon.
const QString Failed = QStringLiteral("엑셀로 내보내기에 실패했습니다.");
// Set in the program started again by killedExportLeavesNothingForGood.
const char *const kKilledExport = "PELMORA_EXCEL_KILLED_EXPORT";

// Everything of the grid that an export must leave alone.
struct GridState {
    // Row and column counts and the header row count. A failed or finished export that does not
    // restore them makes the comparison fail.
    int maxRows = 0, maxCols = 0, headerRows = 0;
    QStringList cells;  // text | formula | tag of every cell, header rows included
    // Field by field equality, used as QVERIFY(stateOf(g) == before) after an export or a refusal.
    bool operator==(const GridState &o) const
    {
        return maxRows == o.maxRows && maxCols == o.maxCols && headerRows == o.headerRows && cells == o.cells;
    }
};

// Snapshots the grid, column 0 included. Header rows are kept by text only. Data rows keep text,
// formula, tag and hidden flag joined with "|". Locks, widths and hidden columns are not part of
// it, so lockingAfterExport checks locks on its own.
GridState stateOf(const SpreadSheet &g)
{
    GridState s{g.MaxRows(), g.MaxCols(), g.ColHeaderRows(), {}};
    for (int k = 1; k <= g.ColHeaderRows(); ++k)
        for (int c = 0; c <= g.MaxCols(); ++c)
            s.cells << g.CellText(c, HeaderRow(k));
    // Row 0 is left out here because the header rows above already cover the captions.
    for (int r = 1; r <= g.MaxRows(); ++r)
        for (int c = 0; c <= g.MaxCols(); ++c)
            s.cells << g.CellText(c, r) + "|" + g.FormulaAt(c, r) + "|" + g.CellTagAt(c, r) + "|" +
                           QString::number(g.IsRowHidden(r));
    return s;
}

// A report as the report windows build it: two vehicles of two trips each, the total row
// "[합 계]" with its sum formulas and, with subtotals, a "[차량계]" row after each vehicle
// (which turns the total row's formulas into the values they showed).
//   1 code (text), 2 name, 3 income (separators), 4 expense (separators, red negatives),
//   5 balance (column formula), 6 hidden note
void fillReport(fpSpread &g, int headerRows, bool subtotals)
{
    CommonSpreadDesign(&g, true, true, false, true, true);
    g.SetMaxCols(6);
    g.SetColHeaderRows(headerRows);
    const QStringList captions{"차량", "기사명", "수입", "지출", "잔액", "비고"};
    for (int c = 1; c <= 6; ++c) {
        g.SetText(c, HeaderRow(headerRows), captions[c - 1]);
        if (headerRows > 1)
            g.SetText(c, HeaderRow(1), c <= 2 ? QStringLiteral("차량정보") : QStringLiteral("금액"));
    }
    // Column 3 gets the plain separator format and columns 4 and 5 the red negative one. The test
    // reads them back as "#,##0" and "#,##0;[Red]-#,##0".
    SetNumberCell(&g, 3, 0, true, -1, false);
    SetNumberCell(&g, 4, 0, true, -1, true);
    SetNumberCell(&g, 5, 0, true, -1, true);
    // Row -1 addresses the whole column, so the formula applies to every row of column 5. RC3+RC4
    // takes columns 3 and 4 of the same row, for example 120000 + -35000 = 85000 in row 1.
    g.SetCol(5);
    g.SetRow(-1);
    g.SetFormula(QStringLiteral("RC3+RC4"));
    // Widths 6 and 18 give the 1:3 ratio that exportsTheGridAsShown checks on exported columns 0
    // and 1.
    g.SetColWidth(1, 6);
    g.SetColWidth(2, 18);
    // Exported as colhidden [5], because the sheet's columns count from 0 and grid column 0 is not
    // written.
    g.SetCol(6);
    g.SetColHidden(true);

    // Ten rows leave room for the four data rows. The count is then cut back to DataRowCnt, 4, so
    // the total row lands at row 5.
    g.SetMaxRows(10);
    const QList<QStringList> rows{{"0001", "김철수", "120000", "-35000", "", "첫 운행"},
                                  {"0001", "김철수", "1500", "0", "", ""},
                                  {"1234", "이영희 Park", "98765432", "-1234567", "", "야간"},
                                  {"1234", "이영희 Park", "5", "-7", "", ""}};
    // Empty strings are skipped, so balance cells keep only the column formula and empty notes
    // stay unset.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 1; c <= 6; ++c)
            if (!rows[r][c - 1].isEmpty())
                QVERIFY(g.SetText(c, r + 1, rows[r][c - 1]));
    g.SetMaxRows(g.DataRowCnt());
    AddTotalRow(&g, 1, true, QStringLiteral("[합 계]"));
    // The sum formulas cover rows 1 to 4, as the check on the next line confirms before any
    // subtotal row is inserted.
    SetColumnSumFormula(&g, 3);
    SetColumnSumFormula(&g, 4);
    QCOMPARE(g.FormulaAt(3, 5), QStringLiteral("SUM(R1C3:R4C3)"));
    // With subtotals, "[차량계]" rows land at rows 3 and 6 and the total moves to row 7. This matches
    // the seven rows of reportNumbers(true).
    if (subtotals)
        InsertSubTotal(&g, 1, {3, 4}, 1, 2, 0, 1, true, 0, false, 0, false, 0, true, 0, QStringLiteral("[차량계]"), 0);
    // Spans columns 1 and 2 of the last row, the total row. It comes back merged as [h+rows-1,
    // h+rows, 0, 2]. For example, with one header row and no subtotals that is [5, 6, 0, 2].
    g.AddCellSpan(1, g.MaxRows(), 2, 1);
    // Data row 2 is hidden, and it appears as rowhidden h+1 in the sheet's zero-based rows.
    g.SetRow(2);
    g.SetRowHidden(true);
}

// Income, expense and balance of each row of fillReport.
QVector<QVector<double>> reportNumbers(bool subtotals)
{
    // Rows are data rows 1 to 4 and then the total. The total income is 120000 + 1500 + 98765432 +
    // 5 = 98886937. The total balance is 98886937 - 1269574 = 97617363.
    if (!subtotals)
        return {{120000, -35000, 85000}, {1500, 0, 1500}, {98765432, -1234567, 97530865}, {5, -7, -2},
                {98886937, -1269574, 97617363}};
    // The vehicle subtotals add each pair of rows, for example 98765432 + 5 = 98765437 and
    // 97530865 + -2 = 97530863. The grand total is unchanged.
    return {{120000, -35000, 85000},          {1500, 0, 1500}, {121500, -35000, 86500},
            {98765432, -1234567, 97530865},   {5, -7, -2},     {98765437, -1234574, 97530863},
            {98886937, -1269574, 97617363}};
}

// Reads only the first sheet. A row or column past the end gives an empty array, so a missing cell
// fails the comparison instead of reading out of range. Each cell holds type, value and xf index
// in that order.
QJsonArray cellOf(const QJsonObject &book, int row, int col)
{
    const QJsonArray rows = book["sheets"].toArray()[0].toObject()["cells"].toArray();
    if (row >= rows.size())
        return {};
    const QJsonArray r = rows[row].toArray();
    return col < r.size() ? r[col].toArray() : QJsonArray();
}

// Uses the cell's third entry as the index into the book's "xfs" list.
QJsonObject xfOf(const QJsonObject &book, const QJsonArray &cell)
{
    return book["xfs"].toArray()[cell[2].toInt()].toObject();
}

// Follows the xf's font index into "fonts".
bool boldAt(const QJsonObject &book, const QJsonArray &cell)
{
    return book["fonts"].toArray()[xfOf(book, cell)["font"].toInt()].toObject()["bold"].toBool();
}

// QDir::Hidden is needed so that dot-prefixed half files are listed too. Names are sorted, and a
// missing folder gives an empty list.
QStringList exportFiles(const QString &home) { return QDir(home + "/ExpExcel").entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// Drops ".XLS", 4 characters, and appends "LOG.TXT". For example, Exp123456_654321.XLS becomes
// Exp123456_654321LOG.TXT.
QString logOf(const QString &xls) { return xls.left(xls.size() - 4) + QStringLiteral("LOG.TXT"); }

}  // namespace

class TstExcel : public QObject
{
    Q_OBJECT
private slots:
    // The global is set once and holds for every test function of this class.
    void initTestCase() { gSubTotalMode = 1; }
    void init();
    // Clears the opener set in init so that nothing recorded here outlives the test.
    void cleanup() { SetExcelFileOpener({}); }
    void exportsTheGridAsShown_data();
    void exportsTheGridAsShown();
    void lockingAfterExport_data();
    void lockingAfterExport();
    void emptyGridAsksNothingAndWritesNothing();
    void answerNoWritesNothing();
    void namesNeverOverwrite();
    void sheetFullToTheLastRow();
    void failuresLeaveNoFileAndTheGridAsItWas_data();
    void failuresLeaveNoFileAndTheGridAsItWas();
    void readOnlyProgramFolderNamed_data();
    void readOnlyProgramFolderNamed();
    void nothingOpensTheFile_data();
    void nothingOpensTheFile();
    void killedExportLeavesNothingForGood();
    void killedExport();

private:
    QStringList m_opened;
};

void TstExcel::init()
{
    m_opened.clear();
    // Every path the export would open is recorded instead of being opened. nothingOpensTheFile
    // clears this again to reach the desktop's opener.
    SetExcelFileOpener([this](const QString &path) { m_opened << path; });
}

void TstExcel::exportsTheGridAsShown_data()
{
    QTest::addColumn<int>("headerRows");
    QTest::addColumn<bool>("headers");
    QTest::addColumn<bool>("subtotals");
    // When true, the sheet name argument "매출" is passed, yet the sheet must still be named
    // "Sheet1". The name is checked against the sheetName column.
    QTest::addColumn<bool>("book");
    QTest::addColumn<QString>("sheetName");
    QTest::newRow("one header row") << 1 << true << true << false << "Sheet1";
    QTest::newRow("total formulas") << 1 << true << false << false << "Sheet1";
    QTest::newRow("two header rows") << 2 << true << true << false << "차량별 수입지출";
    QTest::newRow("without headers") << 2 << false << true << false << "Sheet1";
    QTest::newRow("workbook export") << 1 << true << false << true << "Sheet1";
}

void TstExcel::exportsTheGridAsShown()
{
    QFETCH(int, headerRows);
    QFETCH(bool, headers);
    QFETCH(bool, subtotals);
    QFETCH(bool, book);
    QFETCH(QString, sheetName);
    TestEnv env;
    BoxAnswerer boxes;  // the question's default button is Yes
    fpSpread g;
    fillReport(g, headerRows, subtotals);
    const GridState before = stateOf(g);

    // The third argument is unlock. When the fourth is true no question is asked, and when the
    // sixth is true the file is opened, as the box and m_opened checks across these tests show.
    const QString path =
        ExportToExcelFile(&g, book ? QStringLiteral("매출") : sheetName, true, false, book, true, headers);

    QCOMPARE(boxes.texts(), QStringList{Question});
    QCOMPARE(boxes.boxes[0].icon, QStringLiteral("question"));
    QCOMPARE(boxes.boxes[0].title, gAppTitle);
    // The file goes to ExpExcel under the home folder and is named Exp, then yyMMdd_HHmmss, then
    // .XLS.
    QVERIFY(QRegularExpression("^" + QRegularExpression::escape(env.home()) + R"(/ExpExcel/Exp\d{6}_\d{6}\.XLS$)")
                .match(path).hasMatch());
    // The 13 characters after "/Exp" are the stamp. "20" is prefixed to get a four-digit year, and
    // the stamp must lie within 5 seconds of now.
    const QString stamp = path.mid(path.lastIndexOf("/Exp") + 4, 13);
    QVERIFY(qAbs(QDateTime::fromString("20" + stamp, "yyyyMMdd_HHmmss").secsTo(QDateTime::currentDateTime())) < 5);
    // Exactly the workbook and its log are in the folder. No temporary file is left.
    QCOMPARE(exportFiles(env.home()), (QStringList{"Exp" + stamp + ".XLS", "Exp" + stamp + "LOG.TXT"}));
    QCOMPARE(m_opened, QStringList{path});
    QVERIFY(stateOf(g) == before);

    READ_XLS(x, path);
    const QJsonObject sheet = x["sheets"].toArray()[0].toObject();
    QCOMPARE(x["sheets"].toArray().size(), 1);
    QCOMPARE(sheet["name"].toString(), sheetName);
    const int h = headers ? headerRows : 0;
    const int rows = g.MaxRows();
    // Header rows count only when they are exported. Column 0 of the grid is not written, so ncols
    // is 6 with the hidden column included.
    QCOMPARE(sheet["nrows"].toInt(), h + rows);
    QCOMPARE(sheet["ncols"].toInt(), 6);
    for (int k = 0; k < h; ++k)
        for (int c = 0; c < 6; ++c) {
            const QJsonArray cell = cellOf(x, k, c);
            // Sheet column c holds grid column c+1, and sheet row k holds header row k+1.
            QCOMPARE(cell[1].toString(), g.CellText(c + 1, HeaderRow(k + 1)));
            QVERIFY(boldAt(x, cell));
            QCOMPARE(xfOf(x, cell)["halign"].toInt(), 2);
            QCOMPARE(xfOf(x, cell)["valign"].toInt(), 1);
        }
    // With two header rows the captions are in the last one; the first holds the group labels.
    if (h)
        QCOMPARE(cellOf(x, h - 1, 1)[1].toString(), QStringLiteral("기사명"));

    // Text stays text (codes keep their zeros), numbers are numbers, formulas give their results.
    auto at = [&](int r, int c) { return cellOf(x, h + r - 1, c - 1); };
    const int b1 = subtotals ? 4 : 3;  // first row of the second vehicle
    // The cell's own xf is copied into the expected array, so only type 1 and the text "0001" with
    // its zeros are checked.
    QCOMPARE(at(1, 1), (QJsonArray{1, "0001", at(1, 1)[2]}));
    QCOMPARE(at(b1, 1), (QJsonArray{1, "1234", at(b1, 1)[2]}));
    QCOMPARE(at(b1, 2)[1].toString(), QStringLiteral("이영희 Park"));
    QCOMPARE(at(1, 6)[1].toString(), QStringLiteral("첫 운행"));
    const QVector<QVector<double>> numbers = reportNumbers(subtotals);
    // The grid has 5 rows without subtotals and 7 with them.
    QCOMPARE(rows, int(numbers.size()));
    // Type 2 marks a number. This holds for the balance column and the total row as well, which
    // carry formula results.
    for (int r = 1; r <= rows; ++r)
        for (int c = 3; c <= 5; ++c) {
            QCOMPARE(at(r, c)[0].toInt(), 2);
            QCOMPARE(at(r, c)[1].toDouble(), numbers[r - 1][c - 3]);
        }
    QCOMPARE(xfOf(x, at(1, 3))["format"].toString(), QStringLiteral("#,##0"));
    QCOMPARE(xfOf(x, at(1, 4))["format"].toString(), QStringLiteral("#,##0;[Red]-#,##0"));
    QCOMPARE(xfOf(x, at(1, 5))["format"].toString(), QStringLiteral("#,##0;[Red]-#,##0"));
    QCOMPARE(at(rows, 1)[1].toString(), QStringLiteral("[합 계]"));
    QVERIFY(boldAt(x, at(rows, 1)) && boldAt(x, at(rows, 3)));
    QVERIFY(!boldAt(x, at(1, 1)) && !boldAt(x, at(1, 3)));
    if (subtotals) {
        // Rows 3 and 6 are the vehicle subtotal rows, and their label sits in column 2.
        for (int r : {3, 6}) {
            QCOMPARE(at(r, 2)[1].toString(), QStringLiteral("[차량계]"));
            QVERIFY(boldAt(x, at(r, 3)));
        }
    }

    QCOMPARE(sheet["colhidden"].toArray(), QJsonArray{5});
    QCOMPARE(sheet["rowhidden"].toArray(), QJsonArray{h + 1});
    const QJsonObject widths = sheet["colwidth"].toObject();
    QCOMPARE(widths["1"].toInt() / double(widths["0"].toInt()), 3.0);
    QCOMPARE(sheet["merged"].toArray(), (QJsonArray{QJsonArray{h + rows - 1, h + rows, 0, 2}}));

    // The log sits next to the workbook and must report success.
    QFile log(logOf(path));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("성공")));
}

void TstExcel::lockingAfterExport_data()
{
    QTest::addColumn<bool>("unlock");
    QTest::newRow("unlock for the export") << true;
    QTest::newRow("locks left alone") << false;
}

void TstExcel::lockingAfterExport()
{
    QFETCH(bool, unlock);
    TestEnv env;
    BoxAnswerer boxes;
    fpSpread g;
    fillReport(g, 1, true);
    // Row -1 unlocks all of column 2.
    g.SetCol(2);
    g.SetRow(-1);
    g.SetLock(false);
    // A block from (3,4) to (4,5) is selected. The export must restore these address registers and
    // the block mode afterwards.
    g.SetCol(3);
    g.SetRow(4);
    g.SetBlockMode(true);
    g.SetCol2(4);
    g.SetRow2(5);  // the caller's address registers survive the export
    // No question is asked and nothing is opened, so no box appears and m_opened stays empty.
    QVERIFY(!ExportToExcelFile(&g, QStringLiteral("매출현황"), unlock, true, false, false, true).isEmpty());
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(m_opened.isEmpty());
    // With unlock, column 2 comes back locked although it was unlocked before. Without it, the
    // locks stay exactly as they were set.
    QCOMPARE(g.IsLocked(2, 1), unlock);
    QVERIFY(g.IsLocked(1, 1));
    QVERIFY(g.BlockMode());
    QCOMPARE((QVector<int>{g.Col(), g.Row(), g.Col2(), g.Row2()}), (QVector<int>{3, 4, 4, 5}));
}

void TstExcel::emptyGridAsksNothingAndWritesNothing()
{
    TestEnv env;
    BoxAnswerer boxes;
    fpSpread g;
    g.SetMaxCols(3);
    g.SetMaxRows(5);  // rows, but not one value in them
    // A header caption alone does not count as data.
    g.SetText(1, 0, QStringLiteral("차량"));
    QCOMPARE(ExportToExcelFile(&g, QStringLiteral("Sheet1"), true, false, false, true, true), QString());
    QCOMPARE(boxes.texts(), QStringList{NoData});
    QCOMPARE(boxes.boxes[0].icon, QStringLiteral("info"));
    QVERIFY(!QFileInfo::exists(env.home() + "/ExpExcel"));
    QVERIFY(m_opened.isEmpty());
    // The empty rows are not trimmed by the refused export.
    QCOMPARE(g.MaxRows(), 5);
}

void TstExcel::answerNoWritesNothing()
{
    TestEnv env;
    BoxAnswerer boxes;
    // The question is answered No.
    boxes.answer({"No"});
    fpSpread g;
    fillReport(g, 2, true);
    g.SetCol(2);
    g.SetRow(-1);
    g.SetLock(false);
    const GridState before = stateOf(g);
    QCOMPARE(ExportToExcelFile(&g, QStringLiteral("Sheet1"), true, false, false, true, true), QString());
    QCOMPARE(boxes.texts(), QStringList{Question});
    QVERIFY(!QFileInfo::exists(env.home() + "/ExpExcel"));
    QVERIFY(m_opened.isEmpty());
    QVERIFY(stateOf(g) == before);
    QVERIFY(!g.IsLocked(2, 1));  // nothing happens after the answer No
}

void TstExcel::namesNeverOverwrite()
{
    TestEnv env;
    BoxAnswerer boxes;
    fpSpread g;
    fillReport(g, 1, true);
    // Files of this second and the next are there already: they stay as they are.
    QVERIFY(QDir().mkpath(env.home() + "/ExpExcel"));
    // Files for this second and the next are created, so the export's first two candidate names
    // are already taken.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int s = 0; s < 2; ++s) {
        const QString name = env.home() + "/ExpExcel/Exp" + now.addSecs(s).toString("yyMMdd_HHmmss") + ".XLS";
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier export");
        taken << name;
    }
    QStringList paths;
    // Three exports run back to back, each with its own text in cell (2,1), so each file can be
    // matched to its export.
    for (int i = 0; i < 3; ++i) {
        g.SetText(2, 1, QStringLiteral("내보내기 %1").arg(i));
        paths << ExportToExcelFile(&g, QStringLiteral("Sheet1"), true, true, false, false, true);
    }
    QVERIFY(boxes.boxes.isEmpty());
    for (const QString &t : taken) {
        QVERIFY(!paths.contains(t));
        QFile f(t);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier export"));
    }
    for (int i = 0; i < 3; ++i) {
        QVERIFY(QRegularExpression(R"(/Exp\d{6}_\d{6}\.XLS$)").match(paths[i]).hasMatch());
        if (i > 0)
            QVERIFY(paths[i] > paths[i - 1]);
        QVERIFY(QFileInfo::exists(logOf(paths[i])));
        READ_XLS(x, paths[i]);
        // Sheet row 1 is the first data row after the one header row, and column 1 is grid column
        // 2.
        QCOMPARE(cellOf(x, 1, 1)[1].toString(), QStringLiteral("내보내기 %1").arg(i));
    }
    // The 2 files made beforehand stay, plus an xls and a log for each of the 3 exports.
    QCOMPARE(exportFiles(env.home()).size(), 2 + 3 * 2);
}

void TstExcel::sheetFullToTheLastRow()
{
    // 65,535 data rows and the header row fill a sheet exactly.
    TestEnv env;
    BoxAnswerer boxes;
    fpSpread g;
    g.SetMaxCols(9);
    SetNumberCell(&g, 3, 0, false, -1, true);
    // One header row plus these rows is exactly Biff8Sheet::MaxRows.
    g.SetMaxRows(Biff8Sheet::MaxRows - 1);
    for (int r = 1; r <= g.MaxRows(); ++r)
        g.SetRowValues(r, {QStringLiteral("%1").arg(r % 400, 4, 10, QChar('0')), QStringLiteral("거래처 %1").arg(r),
                           r * 10.0 - 7, QStringLiteral("메모"), r, QStringLiteral("경기도"), 1.5, QString(), QStringLiteral("비고")});
    const QString path = ExportToExcelFile(&g, QStringLiteral("Sheet1"), true, true, false, false, true);
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!path.isEmpty());
    READ_XLS(x, path, false);
    QCOMPARE(x["sheets"].toArray()[0].toObject()["nrows"].toInt(), Biff8Sheet::MaxRows);
}

void TstExcel::failuresLeaveNoFileAndTheGridAsItWas_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("folder is a file") << "folder";
    QTest::newRow("full disk") << "disk";
    QTest::newRow("rows over the limit") << "rows";
    QTest::newRow("columns over the limit") << "cols";
    QTest::newRow("sheet name refused") << "name";
}

void TstExcel::failuresLeaveNoFileAndTheGridAsItWas()
{
    QFETCH(QString, fault);
    TestEnv env;
    BoxAnswerer boxes;
    fpSpread g;
    fillReport(g, 1, true);
    QString sheetName = QStringLiteral("Sheet1");
    // A plain file named ExpExcel keeps the folder from being created.
    if (fault == "folder") {
        QFile f(env.home() + "/ExpExcel");
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (fault == "disk") {
        // The 20000 rows of text make the file outgrow the 64 KiB limit set below.
        g.SetMaxRows(20000);
        for (int r = 8; r <= 20000; ++r)
            g.SetText(2, r, QStringLiteral("운행 %1").arg(r));
    } else if (fault == "rows") {
        // Biff8Sheet::MaxRows data rows plus one header row is one row more than a sheet holds.
        // The text in the last row makes that row count as data.
        g.SetMaxRows(Biff8Sheet::MaxRows);  // one header row makes one too many
        g.SetText(2, Biff8Sheet::MaxRows, QStringLiteral("마지막 행"));
    } else if (fault == "cols") {
        g.SetMaxCols(Biff8Sheet::MaxCols + 1);
    } else {
        // Excel does not allow square brackets in sheet names.
        sheetName = QStringLiteral("매출[현황]");
    }
    const GridState before = stateOf(g);

    // The size limit is saved, and SIGXFSZ is ignored so that a write past the limit fails instead
    // of killing the test process.
    struct rlimit saved;
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (fault == "disk") {
        struct rlimit small = saved;
        // Only the soft limit is lowered, so restoring the saved limit afterwards is allowed.
        small.rlim_cur = 64 * 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    const QString path = ExportToExcelFile(&g, sheetName, true, true, false, true, true);
    // Both are restored right after the call, before any check can return early, so later tests
    // are not limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(path, QString());
    QStringList expected{Failed};
    // The folder failure has its own message naming the folder, shown before the general failure
    // message.
    if (fault == "folder")
        expected.prepend(QStringLiteral("엑셀 파일을 저장할 폴더를 만들 수 없습니다.\r\n%1/ExpExcel\r\n\r\n"
                                        "이 폴더를 만들 수 있는지(쓰기 권한, 같은 이름의 파일) 확인하십시오.")
                             .arg(env.home()));
    QCOMPARE(boxes.texts(), expected);
    QCOMPARE(boxes.boxes.last().icon, QStringLiteral("warn"));
    QVERIFY(m_opened.isEmpty());
    QVERIFY(stateOf(g) == before);
    // No folder exists here, so there is nothing to list.
    if (fault == "folder")
        return;
    // Only the log stays, and it tells why.
    const QStringList files = exportFiles(env.home());
    // The half-written or refused workbook is removed. Only the log is left, and it must report
    // failure.
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression(R"(^Exp\d{6}_\d{6}LOG\.TXT$)").match(files[0]).hasMatch(), qPrintable(files[0]));
    QFile log(env.home() + "/ExpExcel/" + files[0]);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("실패")));
}

void TstExcel::readOnlyProgramFolderNamed_data()
{
    QTest::addColumn<bool>("folderThere");
    QTest::addColumn<QString>("said");
    QTest::newRow("export folder missing") << false << QStringLiteral(
        "엑셀 파일을 저장할 폴더를 만들 수 없습니다.\r\n%1\r\n\r\n이 폴더를 만들 수 있는지(쓰기 권한, 같은 이름의 파일) 확인하십시오.");
    QTest::newRow("export folder there") << true << QStringLiteral(
        "엑셀 파일을 저장할 폴더에 쓸 수 없습니다.\r\n%1\r\n\r\n이 폴더의 쓰기 권한을 확인하십시오.");
}

// The program folder on a read-only mount of its own (root writes through file rights): the
// message names the export folder in Korean; nothing is written, the grid stays.
void TstExcel::readOnlyProgramFolderNamed()
{
    QFETCH(bool, folderThere);
    QFETCH(QString, said);
    // Mounting needs root, so the test is skipped without it.
    if (::geteuid() != 0)
        QSKIP("a read-only mount needs root");
    // Static, so the mount namespace is split off only once per process even though the test runs
    // for two data rows. Making / recursively private keeps the bind mounts below from reaching
    // the outer namespace.
    static const bool ownNamespace = ::unshare(CLONE_NEWNS) == 0
        && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!ownNamespace)
        QSKIP("no mount namespace of our own here");
    TestEnv env;
    if (folderThere)
        QVERIFY(QDir().mkpath(env.home() + "/ExpExcel"));
    const QByteArray home = QFile::encodeName(env.home());
    // The home folder is bound onto itself and then remounted read-only. A read-only mount stops
    // writes even for root, which file rights alone would not.
    QVERIFY(::mount(home.constData(), home.constData(), nullptr, MS_BIND, nullptr) == 0);
    QVERIFY(::mount(nullptr, home.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0);
    BoxAnswerer boxes;
    fpSpread g;
    fillReport(g, 1, false);
    const GridState before = stateOf(g);
    const QString path = ExportToExcelFile(&g, QStringLiteral("Sheet1"), true, false, false, true, true);
    ::umount2(home.constData(), MNT_DETACH);
    QCOMPARE(path, QString());
    // The question comes first, since the fourth argument is false. Then comes the folder message,
    // which depends on whether the folder exists, and then the general failure message.
    QCOMPARE(boxes.texts(), (QStringList{Question, said.arg(env.home() + "/ExpExcel"), Failed}));
    QCOMPARE(boxes.boxes[1].icon, QStringLiteral("warn"));
    QVERIFY(m_opened.isEmpty());
    QVERIFY(stateOf(g) == before);
    QCOMPARE(exportFiles(env.home()), QStringList());
}

void TstExcel::nothingOpensTheFile_data()
{
    QTest::addColumn<QString>("opener");  // what the desktop's xdg-open does; empty: none at all
    QTest::addColumn<QString>("said");    // the end of the message; empty: no message
    const QString noProgram = "이 파일을 열 프로그램을 찾지 못했습니다. 파일을 직접 열어 보십시오.";
    const QString failed = "이 파일을 열지 못했습니다. 파일을 직접 열어 보십시오.";
    QTest::newRow("no opener installed") << QString() << noProgram;
    QTest::newRow("no program for the file") << QStringLiteral("exit 3") << noProgram;
    QTest::newRow("opener fails") << QStringLiteral("exit 4") << failed;
    QTest::newRow("opener crashes") << QStringLiteral("kill -SEGV $$") << failed;
    QTest::newRow("a program opens it") << QStringLiteral("exit 0") << QString();
}

// The desktop's own way of opening the file: when nothing opens it, the user is told that
// the file was saved, and where, once the opener has said so.
void TstExcel::nothingOpensTheFile()
{
    QFETCH(QString, opener);
    QFETCH(QString, said);
    TestEnv env;
    const QString bin = env.root() + "/bin";
    QVERIFY(QDir().mkpath(bin));
    std::unique_ptr<StandIn> xdg;
    // Without an opener no xdg-open exists in bin. With one, it runs the given shell text.
    if (!opener.isEmpty())
        xdg = std::make_unique<StandIn>(bin + "/xdg-open", opener.toUtf8());
    // With no opener set, the export falls back to the desktop's own opener.
    SetExcelFileOpener({});
    BoxAnswerer boxes;
    fpSpread g;
    fillReport(g, 1, false);
    QString xls;
    {
        // The scope ends right after the export, so whatever OnlyOnPath sets up lasts only for
        // this call.
        const OnlyOnPath path(bin);
        xls = ExportToExcelFile(&g, QStringLiteral("Sheet1"), true, true, false, true, true);
    }
    QVERIFY(QFileInfo::exists(xls));
    READ_XLS(x, xls);
    QCOMPARE(cellOf(x, 1, 1)[1].toString(), QStringLiteral("김철수"));
    if (xdg) {
        // The opener is started without waiting, so the test polls for up to 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(xdg->started(), 60000);
        QCOMPARE(xdg->arguments(), QStringList{xls});
    }
    // The only row with no message does have an opener, so xdg is set here. Running the queued
    // events after it exits gives the finish handler its turn before the check that no box
    // appeared.
    if (said.isEmpty()) {
        // Its end is taken in by the time it has been collected.
        QTRY_VERIFY_WITH_TIMEOUT(!xdg->running(), 60000);
        QVERIFY(eventorder::runQueued());
        QCOMPARE(boxes.texts(), QStringList());
        return;
    }
    // The message arrives only after the opener ends. It holds the saved path, a blank line and
    // then the part that depends on how the opener ended.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 60000);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("엑셀 파일을 저장했습니다.\r\n%1\r\n\r\n").arg(xls) + said});
    QCOMPARE(boxes.boxes[0].icon, QStringLiteral("info"));
}

// An export ended by the system while it writes its file (a crash, kill -9) leaves nothing
// under an export's name, no empty log either, only its hidden half file; the next export into
// the folder, under a name of its own, removes that half file: the folder holds that export's
// file and log alone.
void TstExcel::killedExportLeavesNothingForGood()
{
    TestEnv env;
    // Runs this same test binary again, with only killedExport and the flag added to the
    // environment it inherits.
    QProcess killed;
    QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
    penv.insert(QLatin1String(kKilledExport), QStringLiteral("1"));
    killed.setProcessEnvironment(penv);
    // Output is merged so that it can be shown if the child does not crash.
    killed.setProcessChannelMode(QProcess::MergedChannels);
    killed.start(QCoreApplication::applicationFilePath(), {QStringLiteral("killedExport")});
    QVERIFY(killed.waitForFinished(300000));
    // A crash exit shows that the system ended the child while it was writing.
    QVERIFY2(killed.exitStatus() == QProcess::CrashExit, qPrintable(QString::fromUtf8(killed.readAll())));
    const QStringList left = exportFiles(env.home());
    // A dot-prefixed ".tmp" file is left behind, which only the listing with hidden files can see.
    QVERIFY2(std::any_of(left.begin(), left.end(),
                         [](const QString &f) { return f.startsWith('.') && f.endsWith(QLatin1String(".tmp")); }),
             qPrintable(left.join(' ')));
    // Without QDir::Hidden the listing leaves the half file out. An empty list therefore means
    // neither a workbook nor a log was left under an export's name.
    QCOMPARE(QDir(env.home() + "/ExpExcel").entryList(QDir::Files), QStringList());

    BoxAnswerer boxes;
    fpSpread g;
    fillReport(g, 1, false);
    const QString path = ExportToExcelFile(&g, QStringLiteral("Sheet1"), true, true, false, false, true);
    QVERIFY(!path.isEmpty());
    QVERIFY(boxes.boxes.isEmpty());
    // The next export leaves only its own two files, so the half file has been removed.
    QCOMPARE(exportFiles(env.home()), (QStringList{QFileInfo(path).fileName(), QFileInfo(logOf(path)).fileName()}));
    READ_XLS(x, path);
    QCOMPARE(cellOf(x, 1, 1)[1].toString(), QStringLiteral("김철수"));
}

// The program started again by killedExportLeavesNothingForGood, in its program folder: the
// system ends it once its file passes 64 kB, in the middle of the export's write.
void TstExcel::killedExport()
{
    // Skipped in a normal run. It only acts in the child started by
    // killedExportLeavesNothingForGood.
    if (!qEnvironmentVariableIsSet(kKilledExport))
        QSKIP("runs in the program started again by killedExportLeavesNothingForGood");
    fpSpread g;
    fillReport(g, 1, true);
    // The 20000 text rows make the file larger than the 64 KiB limit below.
    g.SetMaxRows(20000);
    for (int r = 8; r <= 20000; ++r)
        g.SetText(2, r, QStringLiteral("운행 %1").arg(r));
    // Core dumps are turned off and the file size is limited to 65536 bytes, soft and hard. The
    // hard limit means the export cannot raise it again.
    const rlimit noCore{0, 0}, small{65536, 65536};
    QVERIFY(::setrlimit(RLIMIT_CORE, &noCore) == 0);
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    // With the default action, SIGXFSZ ends the process when the limit is passed, which the parent
    // sees as a crash exit.
    std::signal(SIGXFSZ, SIG_DFL);
    // The export should never return. Reaching the next line means the limit was not hit.
    ExportToExcelFile(&g, QStringLiteral("Sheet1"), true, true, false, false, true);
    QFAIL("the export was not ended by the system");
}

PELMORA_TEST_MAIN(TstExcel)
#include "tst_excel.moc"
