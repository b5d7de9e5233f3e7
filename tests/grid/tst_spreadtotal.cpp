// Grid design, cell helpers, total rows, the total bar and subtotal rows.
#include "AppTest.h"
#include "grid/sheet/fpSpread.h"
#include <QHeaderView>
#include "grid/sheet/modSpread60.h"
#include <QtTest>

using namespace Spread;

namespace {
// A report grid: column 1 key, 2 label, 3 amount (number cell), filled with the keys and
// amounts 100, 200, ... ; total row over column 3 unless noTotal.
void buildReport(SpreadSheet &s, const QStringList &keys, bool total = true, const QList<int> &amounts = {})
{
    // CommonSpreadDesign runs before rows are added. With its second argument true it resets
    // MaxRows to 0, as commonDesign shows.
    s.SetMaxCols(3);
    CommonSpreadDesign(&s, true, true, false, true, true);
    // Column 3 becomes a number column, which is why its sums display with separators.
    SetNumberCell(&s, 3, 0, false, -1, true);
    s.SetMaxRows(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        s.SetText(1, i + 1, keys[i]);
        s.SetInteger(3, i + 1, amounts.isEmpty() ? (i + 1) * 100 : amounts[i]);
    }
    // The total row is appended after the data rows. SetColumnSumFormula then gives its column 3 a
    // SUM over those data rows.
    if (total) {
        AddTotalRow(&s, 1, true, QStringLiteral("[합 계]"));
        SetColumnSumFormula(&s, 3);
    }
}

// One text per row: "key=amount" for data, "S:label=sum" for subtotal rows.
QStringList layout(const SpreadSheet &s)
{
    QStringList out;
    // Subtotal rows carry their label in column 2, so they are printed with that label. Data rows
    // and the total row print column 1 instead.
    for (int r = 1; r <= s.MaxRows(); ++r) {
        if (IsSubTotalRow(&s, r)) out << QStringLiteral("S:%1=%2").arg(s.CellText(2, r), s.CellText(3, r));
        else out << QStringLiteral("%1=%2").arg(s.CellText(1, r), s.CellText(3, r));
    }
    return out;
}

void subtotal(SpreadSheet &s, bool totalRow = true, long labelCol = 2)
{
    // Only the key column 1, the summed column 3, the label column, the total-row flag and the
    // label vary across tests. The other arguments stay fixed.
    InsertSubTotal(&s, 1, {3}, 0, labelCol, 0, 1, totalRow, 0, false, 0, false, 0, true, 0, QStringLiteral("[일 계]"), 0);
}
} // namespace

class TstSpreadTotal : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function. It restores the globals that tests change, so one test's
    // subtotal mode, shadow or default look cannot leak into the next.
    void init() { gSubTotalMode = 1; gSpreadShadow = true; gDefRowHeight = 0; gDefFontSize = 0; }
    void subtotalLayouts_data();
    void subtotalLayouts();
    void subtotalRowLook();
    void subtotalWithoutTotalRow();
    void subtotalLabelInKeyColumn();
    void subtotalRowInsideGroupAddsNothing();
    void subtotalKeepsNetIncomeColumnFormula();
    void sumsBeyondOneLinesLimit();
    void totalRow();
    void totalRowOnEmptyGrid();
    void columnTotalFormula();
    void totalBar();
    void totalBarFollowsSlipEdits();
    void totalBarRowHeaderFollowsGrid();
    void commonDesign();
    void cellHelpers();
    void deleteGridRow();
    void defaultGridLook();
    void helpersRefuseBadIndices();
};

void TstSpreadTotal::subtotalLayouts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");
    const QString T = QStringLiteral("[합 계]");
    // With no data rows the result is just the total row, with a sum of 0.
    QTest::newRow("no data row") << 1 << QStringList() << QStringList({T + "=0"});
    // A single group, of one row or several, gets no subtotal row when a total row follows.
    QTest::newRow("one data row") << 1 << QStringList({"A"}) << QStringList({"A=100", T + "=100"});
    QTest::newRow("one group of two") << 1 << QStringList({"A", "A"}) << QStringList({"A=100", "A=200", T + "=300"});
    QTest::newRow("one group of four") << 1 << QStringList({"A", "A", "A", "A"})
                                      << QStringList({"A=100", "A=200", "A=300", "A=400", T + "=1000"});
    // In mode 1, once there are two or more groups, every group gets a subtotal, even a single-row
    // group.
    QTest::newRow("A and B") << 1 << QStringList({"A", "B"})
                             << QStringList({"A=100", "S:[일 계]=100", "B=200", "S:[일 계]=200", T + "=300"});
    QTest::newRow("groups 2, 1, 3") << 1 << QStringList({"A", "A", "B", "C", "C", "C"})
                                    << QStringList({"A=100", "A=200", "S:[일 계]=300", "B=300", "S:[일 계]=300",
                                                    "C=400", "C=500", "C=600", "S:[일 계]=1500", T + "=2100"});
    // In mode 0, single-row groups get no subtotal, whether in the middle (B) or at the end.
    QTest::newRow("mode 0: groups 2, 1, 3") << 0 << QStringList({"A", "A", "B", "C", "C", "C"})
                                            << QStringList({"A=100", "A=200", "S:[일 계]=300", "B=300", "C=400",
                                                            "C=500", "C=600", "S:[일 계]=1500", T + "=2100"});
    QTest::newRow("mode 0: single last group") << 0 << QStringList({"A", "A", "B"})
                                               << QStringList({"A=100", "A=200", "S:[일 계]=300", "B=300", T + "=600"});
    // The carry-over row forms its own group and gets no subtotal. A, the one other group, still
    // gets one.
    QTest::newRow("carry-over gets none, single last group gets one")
        << 1 << QStringList({"[전기이월]", "A"}) << QStringList({"[전기이월]=100", "A=200", "S:[일 계]=200", T + "=300"});
    // A key that merely contains the carry-over marker is treated the same way and gets no
    // subtotal.
    QTest::newRow("carry-over inside a longer key") << 1 << QStringList({"0001[전기이월]", "0001[전기이월]", "B", "B"})
                                                    << QStringList({"0001[전기이월]=100", "0001[전기이월]=200", "B=300",
                                                                    "B=400", "S:[일 계]=700", T + "=1000"});
    // Keys compare case-sensitively, so "a" and "A" are two groups.
    QTest::newRow("keys compare exactly") << 1 << QStringList({"a", "A"})
                                          << QStringList({"a=100", "S:[일 계]=100", "A=200", "S:[일 계]=200", T + "=300"});
}

void TstSpreadTotal::subtotalLayouts()
{
    QFETCH(int, mode);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    // The mode is set before building the grid. init() puts it back to 1 afterwards.
    gSubTotalMode = mode;
    SpreadSheet s;
    buildReport(s, keys);
    subtotal(s);
    QCOMPARE(layout(s), expected);
    // The total row lost its formulas and shows the data rows' sum.
    QCOMPARE(s.FormulaAt(3, s.MaxRows()), QString());
}

void TstSpreadTotal::subtotalRowLook()
{
    fpSpread g;
    buildReport(g, {"A", "A", "B"}, true, {1200, 800, 5});
    // Row 3 is B, where the subtotal row is inserted. Both the new row 3 and B, moved to row 4,
    // must keep height 17.
    g.SetRowHeight(3, 17); // the row at the insertion point
    subtotal(g);
    // 1200 + 800 = 2000. The row is tagged "subtot" in its header cell, locked and coloured, and
    // bold everywhere except the header cell.
    QCOMPARE(layout(g).value(2), QStringLiteral("S:[일 계]=2000"));
    QCOMPARE(g.DisplayText(3, 3), QStringLiteral("2,000"));
    QCOMPARE(g.CellTagAt(0, 3), QStringLiteral("subtot"));
    QVERIFY(g.IsLocked(1, 3));
    QCOMPARE(g.DrawBackColor(2, 3), SubTotalBackColor());
    QVERIFY(g.FormatAt(2, 3).font.bold());
    QVERIFY(!g.FormatAt(0, 3).font.bold());
    QCOMPARE(g.RowHeight(3), 17.0);
    QCOMPARE(g.RowHeight(4), 17.0);
    // The total row stays last and keeps the sums of the data rows.
    QCOMPARE(g.CellText(1, g.MaxRows()), QStringLiteral("[합 계]"));
    // 1200 + 800 + 5 = 2005. The subtotal row is not counted twice.
    QCOMPARE(g.CellText(3, g.MaxRows()), QStringLiteral("2005"));
}

void TstSpreadTotal::subtotalWithoutTotalRow()
{
    SpreadSheet s;
    buildReport(s, {"A", "A", "A"}, false);
    // Without a total row, even a single group gets its subtotal row at the end.
    subtotal(s, false);
    QCOMPARE(layout(s), QStringList({"A=100", "A=200", "A=300", "S:[일 계]=600"}));
    SpreadSheet t;
    buildReport(t, {"A", "B", "B"}, false);
    subtotal(t, false);
    QCOMPARE(layout(t), QStringList({"A=100", "S:[일 계]=100", "B=200", "B=300", "S:[일 계]=500"}));
}

void TstSpreadTotal::subtotalLabelInKeyColumn()
{
    SpreadSheet s;
    buildReport(s, {"A", "B"});
    // With label column 1 the label overwrites the key column. A subtotal follows A at row 2 and B
    // at row 4.
    subtotal(s, true, 1);
    QCOMPARE(s.CellText(1, 2), QStringLiteral("[일 계]"));
    QCOMPARE(s.CellText(1, 4), QStringLiteral("[일 계]"));
}

void TstSpreadTotal::subtotalRowInsideGroupAddsNothing()
{
    SpreadSheet s;
    buildReport(s, {"A", "A", "A", "B"});
    // Row 2 already carries the subtotal tag. No row is inserted inside group A, and row 2's 200
    // is left out of the sum.
    s.SetCol(0); s.SetRow(2); s.SetCellTag(QStringLiteral("subtot"));
    subtotal(s);
    // Row 2 counted as a row of group A but not summed: 100 + 300.
    QCOMPARE(s.CellText(3, 4), QStringLiteral("400"));
    QVERIFY(IsSubTotalRow(&s, 4));
}

void TstSpreadTotal::subtotalKeepsNetIncomeColumnFormula()
{
    // Columns 3 income, 4 expense, 5 = RC3-RC4 on every row (subtotal and total rows too).
    SpreadSheet s;
    s.SetMaxCols(5);
    CommonSpreadDesign(&s, true, true, false, true, true);
    for (int c = 3; c <= 5; ++c) SetNumberCell(&s, c, 0, false, -1, true);
    // The net column's formula is a column formula. Subtotal and total rows inserted later take it
    // as well.
    s.SetCol(5); s.SetRow(-1); s.SetFormula(QStringLiteral("RC3-RC4"));
    s.SetReDraw(false);
    s.SetMaxRows(3);
    const QStringList keys{"A", "A", "B"};
    for (int r = 1; r <= 3; ++r) {
        s.SetText(1, r, keys[r - 1]);
        s.SetInteger(3, r, r * 100);
        s.SetInteger(4, r, r * 10);
    }
    AddTotalRow(&s, 1, true, QStringLiteral("[합 계]"));
    SetColumnSumFormula(&s, 3);
    SetColumnSumFormula(&s, 4);
    // Columns 3 and 4 are both summed. The result is 6 rows: A, A, subtotal, B, subtotal, total.
    InsertSubTotal(&s, 1, {3, 4}, 1, 2, 0, 1, true, 0, false, 0, false, 0, true, 0, QStringLiteral("[차량계]"), 0);
    s.SetReDraw(true);
    QCOMPARE(s.MaxRows(), 6);
    // A: (100 + 200) − (10 + 20) = 270, via the column formula on the subtotal row.
    QCOMPARE(s.CellText(5, 3), QStringLiteral("270"));  // A: 300 - 30
    QCOMPARE(s.CellText(5, 5), QStringLiteral("270"));  // B: 300 - 30
    QCOMPARE(s.CellText(5, 6), QStringLiteral("540"));  // total: 600 - 60
    QCOMPARE(s.CellText(3, 6), QStringLiteral("600"));
}

void TstSpreadTotal::totalRow()
{
    // CommonSpreadDesign's first argument false gives an editable grid (commonDesign checks this).
    fpSpread g;
    g.SetMaxCols(3);
    CommonSpreadDesign(&g, false, true, false, true, true); // an editable grid
    SetNumberCell(&g, 3, 0, false);
    g.SetMaxRows(1);
    // The new total row copies the height of the last data row.
    g.SetRowHeight(1, 15);
    g.SetInteger(3, 1, 7);
    AddTotalRow(&g, 1, true, QStringLiteral("[합 계]"));
    SetColumnSumFormula(&g, 3);
    QCOMPARE(g.FormulaAt(3, 2), QStringLiteral("SUM(R1C3:R1C3)"));
    QCOMPARE(g.CellText(3, 2), QStringLiteral("7"));
    // The total row is locked and coloured, and bold except its header cell. The data row stays
    // unlocked.
    QVERIFY(g.IsLocked(2, 2) && !g.IsLocked(2, 1));
    QCOMPARE(g.DrawBackColor(3, 2), TotalBackColor());
    QCOMPARE(g.RowHeight(2), 15.0);
    QVERIFY(g.FormatAt(1, 2).font.bold() && !g.FormatAt(0, 2).font.bold());
    // Ten rows: column 3 of the total row sums rows 1 to 9.
    g.SetMaxRows(9);
    AddTotalRow(&g, 1, false, QStringLiteral("[합 계]"));
    SetColumnSumFormula(&g, 3);
    QCOMPARE(g.FormulaAt(3, 10), QStringLiteral("SUM(R1C3:R9C3)"));
}

void TstSpreadTotal::totalRowOnEmptyGrid()
{
    SpreadSheet s;
    s.SetMaxCols(3);
    // Row -1 sets the height for all rows, and the total row created later takes 12.
    s.SetRowHeight(-1, 12);
    AddTotalRow(&s, 1, true, QStringLiteral("[합 계]"));
    SetColumnSumFormula(&s, 3);
    QCOMPARE(s.MaxRows(), 1);
    QCOMPARE(s.CellText(1, 1), QStringLiteral("[합 계]"));
    // With no data rows the sum has nothing to add and shows 0.
    QCOMPARE(s.CellText(3, 1), QStringLiteral("0"));
    QCOMPARE(s.RowHeight(1), 12.0);
}

void TstSpreadTotal::columnTotalFormula()
{
    SpreadSheet s;
    s.SetMaxCols(5);
    s.SetMaxRows(5);
    for (int r = 1; r <= 5; ++r) {
        s.SetFloat(3, r, r);
        s.SetText(5, r, QStringLiteral("old"));
    }
    // An existing formula and the "old" texts in column 5 must both be cleared by the helper.
    s.SetCol(5); s.SetRow(3); s.SetFormula(QStringLiteral("R1C3"));
    // Column 5 row 1 gets the SUM of all of column 3, 1 + … + 5 = 15. Rows 2–5 of column 5 lose
    // both text and formula.
    SetColumnTotalFormula(&s, 3, 5);
    QCOMPARE(s.FormulaAt(5, 1), QStringLiteral("SUM(R1C3:R5C3)"));
    QCOMPARE(s.CellText(5, 1), QStringLiteral("15"));
    for (int r = 2; r <= 5; ++r) {
        QCOMPARE(s.CellText(5, r), QString());
        QCOMPARE(s.FormulaAt(5, r), QString());
    }
}

void TstSpreadTotal::totalBar()
{
    fpSpread main, bar;
    main.SetMaxCols(4);
    main.SetColWidth(1, 9.25);
    main.SetColWidth(2, 12);
    main.SetColWidth(0, 3.25);
    main.SetCol(3); main.SetColHidden(true);
    bar.SetMaxRows(1);
    // The bar copies the main grid's column count, widths, header width and hidden columns at this
    // call only. Later width changes are not mirrored.
    SetupTotalSheet(&bar, &main, 1);
    QCOMPARE(bar.MaxCols(), 4);
    QVERIFY(bar.IsColHidden(3) && !bar.IsColHidden(2));
    QCOMPARE(bar.ColWidth(2), 12.0);
    QCOMPARE(bar.ColWidth(0), 3.25);
    // The bar's row 1 shows the total label in column 1 and a blank row header. It is locked, uses
    // the total colours, runs in normal mode and has active column 0.
    QCOMPARE(bar.CellText(1, 1), QStringLiteral("[합 계]"));
    QCOMPARE(bar.DisplayText(0, 1), QStringLiteral(" "));
    QCOMPARE(bar.DrawBackColor(2, 1), TotalBackColor());
    QCOMPARE(bar.GrayAreaBackColor(), TotalBackColor());
    QVERIFY(bar.IsLocked(2, 1));
    QCOMPARE(bar.OperationMode(), int(OpModeNormal));
    QCOMPARE(bar.ActiveCol(), 0);
    main.SetColWidth(2, 30); // not mirrored later
    QCOMPARE(bar.ColWidth(2), 12.0);
    // Without row headers in the main grid the bar shows none either.
    fpSpread main2, bar2;
    // Whether row headers are shown is copied from the main grid too.
    main2.SetMaxCols(2);
    main2.SetRowHeadersShow(false);
    bar2.SetMaxRows(1);
    SetupTotalSheet(&bar2, &main2, 1);
    QVERIFY(!bar2.RowHeadersShow());
}

void TstSpreadTotal::totalBarFollowsSlipEdits()
{
    // Slip grid: column 1 code, 3 amount, 5 hidden total of column 3; the bar copies row 1 of
    // column 5 on every Change of it.
    fpSpread slip, bar;
    slip.SetMaxCols(5);
    CommonSpreadDesign(&slip, false, true, false, true, true);
    SetNumberCell(&slip, 3, 0, true, -1, true);
    SetNumberCell(&slip, 5, 0, true, -1, true);
    slip.SetCol(5); slip.SetColHidden(true);
    bar.SetMaxRows(1);
    SetupTotalSheet(&bar, &slip, 1);
    SetNumberCell(&bar, 3, 0, true, -1, true);
    // The bar is fed only through this Change handler. The recomputed total at (5,1) must emit
    // Change for the bar to follow.
    QObject::connect(&slip, &fpSpread::Change, &bar, [&](int col, int row) {
        if (row == 1 && col == 5) bar.SetText(3, 1, GetCellText(&slip, col, row));
    });
    slip.SetMaxRows(3);
    slip.SetInteger(3, 1, 1200);
    slip.SetInteger(3, 2, 800);
    // SetColumnTotalFormula places SUM over column 3 in (5,1): 1200 + 800 = 2000, shown with
    // separators in the bar.
    SetColumnTotalFormula(&slip, 3, 5);
    QCOMPARE(bar.DisplayText(3, 1), QStringLiteral("2,000"));
    slip.SetInteger(3, 3, 5);
    QCOMPARE(bar.CellText(3, 1), QStringLiteral("2005"));
    // A line deleted (F4): rows move up, MaxRows - 1; the sum follows.
    DeleteGridRow(&slip, 2, false, false);
    slip.SetMaxRows(slip.MaxRows() - 1);
    QCOMPARE(bar.CellText(3, 1), QStringLiteral("1205"));
}

void TstSpreadTotal::totalBarRowHeaderFollowsGrid()
{
    // A slip of thousands of lines widens its row header; the bar's columns must stay under the grid's.
    fpSpread slip, bar;
    slip.SetMaxCols(3);
    CommonSpreadDesign(&slip, false, true, false, true, true);
    bar.SetMaxRows(1);
    SetupTotalSheet(&bar, &slip, 1);
    slip.SetMaxRows(3);
    // Unlike column widths, the bar's row header width keeps following the grid: wider at 12000
    // rows, back to narrow at 3.
    const int narrow = slip.verticalHeader()->minimumWidth();
    QCOMPARE(bar.verticalHeader()->minimumWidth(), narrow);
    slip.SetMaxRows(12000);
    QVERIFY(slip.verticalHeader()->minimumWidth() > narrow);
    QCOMPARE(bar.verticalHeader()->minimumWidth(), slip.verticalHeader()->minimumWidth());
    slip.SetMaxRows(3);
    QCOMPARE(bar.verticalHeader()->minimumWidth(), narrow);
}

// A line's cell takes up to 999,999,999,999; the subtotal and total rows over such lines
// hold their whole sums.
void TstSpreadTotal::sumsBeyondOneLinesLimit()
{
    SpreadSheet s;
    buildReport(s, {"A", "A", "B"}, false, {0, 1000, 5});
    // 999,999,999,999 is the cell limit and is accepted. 10^12 is refused, so row 2 keeps 1000.
    QVERIFY(s.SetInteger(3, 1, 999999999999LL));
    QVERIFY(!s.SetInteger(3, 2, 1000000000000LL));
    AddTotalRow(&s, 1, true, QStringLiteral("[합 계]"));
    SetColumnSumFormula(&s, 3);
    // 999999999999 + 1000 + 5 = 1000000001004. The total row holds a sum over the cell limit.
    QCOMPARE(s.CellText(3, 4), QStringLiteral("1000000001004"));
    subtotal(s);
    QCOMPARE(layout(s), (QStringList{"A=999999999999", "A=1000", "S:[일 계]=1000000000999", "B=5", "S:[일 계]=5",
                                     "[합 계]=1000000001004"}));
    // A's subtotal, 999999999999 + 1000, is also over the limit and still shows whole.
    QCOMPARE(s.DisplayText(3, 3), QStringLiteral("1,000,000,000,999"));
    // Without its formula the total row keeps its sum, and takes a larger one.
    QVERIFY(s.SetInteger(3, s.MaxRows(), 5000000000000LL));
}

void TstSpreadTotal::commonDesign()
{
    fpSpread g;
    g.SetMaxCols(2);
    g.SetMaxRows(3);
    // The second argument false keeps the 3 rows. The first true gives single selection, locked
    // cells, the shadow header colours and the even-row colour.
    CommonSpreadDesign(&g, true, false, true, true, true);
    QCOMPARE(g.MaxRows(), 3); // bInit false keeps the rows
    QCOMPARE(g.OperationMode(), int(OpModeSingle));
    QVERIFY(g.IsLocked(1, 1));
    QCOMPARE(g.UserColAction(), 1);
    QCOMPARE(g.DrawBackColor(1, 0), QColor(185, 220, 185));
    QCOMPARE(g.DrawForeColor(1, 0), QColor(3, 55, 6));
    QCOMPARE(g.DrawBackColor(1, 2), GetEvenRowBackColor());
    // The second argument true clears the rows. The corner header then reads "No".
    CommonSpreadDesign(&g, true, true, false, true, true);
    QCOMPARE(g.MaxRows(), 0);
    QCOMPARE(g.DisplayText(0, 0), QStringLiteral("No"));
    // Editable grid: never single selection, permanent edit mode.
    fpSpread e;
    // Editable grid: normal operation mode with permanent edit and replace.
    CommonSpreadDesign(&e, false, true, false, true, true);
    QCOMPARE(e.OperationMode(), int(OpModeNormal));
    QVERIFY(e.EditModePermanent() && e.EditModeReplace());
    // Without the shadow switch the header keeps the grid's colours.
    gSpreadShadow = false;
    fpSpread plain;
    plain.SetMaxCols(1);
    const QColor before = plain.DrawBackColor(1, 0);
    CommonSpreadDesign(&plain, true, true, false, true, true);
    QCOMPARE(plain.DrawBackColor(1, 0), before);
}

void TstSpreadTotal::cellHelpers()
{
    SpreadSheet s;
    s.SetMaxCols(3);
    s.SetMaxRows(3);
    s.SetText(2, 3, QStringLiteral("x"));
    s.SetActiveCell(2, 3);
    // Column and row -2 read the active cell (2,3). An out-of-range cell or a null sheet gives "".
    QCOMPARE(GetCellText(&s, -2, -2), QStringLiteral("x"));
    QCOMPARE(GetCellText(&s, 9, 9), QString());
    QCOMPARE(GetCellText(nullptr, 1, 1), QString());
    // Row lock with colour off-switch when unlocking; column lock paints white.
    SetRowLock(&s, 1, true, true);
    QVERIFY(s.IsLocked(1, 1));
    QCOMPARE(s.DrawBackColor(1, 1), GetLockedBackColor());
    SetRowLock(&s, 1, true, false);
    QVERIFY(!s.IsLocked(1, 1));
    QCOMPARE(s.DrawBackColor(1, 1), GetLockedBackColor());
    SetColumnLock(&s, 2, true, true);
    QCOMPARE(s.DrawBackColor(2, 2), GetLockedBackColor());
    SetColumnLock(&s, 2, true, false);
    QCOMPARE(s.DrawBackColor(2, 2), QColor(255, 255, 255));
    QVERIFY(!s.IsLocked(2, 2));
    // Number cells: limits and red negatives only where asked.
    SetNumberCell(&s, 1, 0, true, -1, false);
    SetNumberCell(&s, 3, 0, true, -1, true);
    QVERIFY(s.SetText(1, 2, QStringLiteral("-999999999999")));
    QVERIFY(!s.SetText(1, 2, QStringLiteral("-1000000000000")));
    s.SetInteger(3, 2, -5);
    QCOMPARE(s.DrawForeColor(1, 2), QColor(0, 0, 0));
    QCOMPARE(s.DrawForeColor(3, 2), QColor(255, 0, 0));
    // SetIntegerColumn shows numbers without separators.
    SetIntegerColumn(&s, 2, true);
    QVERIFY(s.SetText(2, 1, QStringLiteral("1234567")));
    QCOMPARE(s.DisplayText(2, 1), QStringLiteral("1234567")); // no separators
}

void TstSpreadTotal::deleteGridRow()
{
    SpreadSheet s;
    s.SetMaxCols(1);
    s.SetMaxRows(4);
    for (int r = 1; r <= 3; ++r) s.SetText(1, r, QString::number(r));
    s.SetActiveCell(1, 2);
    // Row -2 means the active row 2. Rows below move up and MaxRows stays 4.
    DeleteGridRow(&s, -2, false, false);
    QCOMPARE(s.MaxRows(), 4);
    QCOMPARE(s.CellText(1, 2), QStringLiteral("3"));
    QCOMPARE(s.CellText(1, 4), QString());
    // With the last argument true the row count shrinks too. Only one row is left, holding "3".
    DeleteGridRow(&s, 1, false, true);
    QCOMPARE(s.MaxRows(), 1);
    QCOMPARE(s.CellText(1, 1), QStringLiteral("3"));
}

void TstSpreadTotal::defaultGridLook()
{
    SpreadSheet s;
    s.SetMaxCols(1);
    s.SetMaxRows(1);
    const double h = s.RowHeight(1), f = s.FormatAt(1, 1).font.pointSizeF();
    // A default row height of 0 makes ApplyDefaultGridLook change nothing, even with a font size
    // set.
    gDefRowHeight = 0;
    gDefFontSize = 11;
    ApplyDefaultGridLook(&s);
    QCOMPARE(s.RowHeight(1), h);
    QCOMPARE(s.FormatAt(1, 1).font.pointSizeF(), f);
    // Height 17 gives data rows 17 and the header row 19. Data cells get font size 11 and the
    // header keeps 10.
    gDefRowHeight = 17;
    ApplyDefaultGridLook(&s);
    QCOMPARE(s.RowHeight(1), 17.0);
    QCOMPARE(s.RowHeight(0), 19.0);
    QCOMPARE(s.FormatAt(1, 1).font.pointSizeF(), 11.0);
    QCOMPARE(s.FormatAt(1, 0).font.pointSizeF(), 10.0);
}

void TstSpreadTotal::helpersRefuseBadIndices()
{
    SpreadSheet s;
    buildReport(s, {"A", "B"});
    const QStringList before = layout(s);
    // Each helper gets a column or row outside the 3 × 3 grid, or 0. The checks below show no
    // sizes, texts, colours or cell types changed.
    SetNumberCell(&s, 99, 0, false);
    SetIntegerColumn(&s, -7, false);
    SetColumnLock(&s, 50, true, true);
    SetRowLock(&s, 77, true, true);
    DeleteGridRow(&s, 0, false, false);
    DeleteGridRow(&s, 99, false, false);
    SetColumnSumFormula(&s, 42);
    SetColumnTotalFormula(&s, 9, 8);
    InsertSubTotalRow(&s, 0, true, false, true);
    InsertSubTotal(&s, 99, {77, -1}, 5, 88, 0, 1, true, 0, false, 0, false, 0, true, 0, QStringLiteral("x"), 0);
    QCOMPARE(GetCellText(&s, 99, 1), QString());
    // Two data rows plus the total row from buildReport.
    QCOMPARE(s.MaxRows(), 3);
    QCOMPARE(s.MaxCols(), 3);
    // The subtotal walk with a key column that does not exist sees one group: only the total
    // row's formula is gone, its value stays.
    QCOMPARE(layout(s), before);
    QCOMPARE(s.DrawBackColor(1, 1), GetOddRowBackColor());
    QCOMPARE(s.DrawBackColor(1, 2), GetEvenRowBackColor());
    QCOMPARE(s.CellTypeAt(2, 1), int(Spread::CellTypeEdit));
}

PELMORA_TEST_MAIN(TstSpreadTotal)
#include "tst_spreadtotal.moc"
