// The grid's sheet: addressing, values, defaults, rows, spans, hidden rows, sort; formulas.
#include "AppTest.h"
#include "grid/sheet/SpreadSheet.h"
#include <QtTest>

using namespace Spread;

namespace {
// A grid of `rows` x `cols`, number cells in the given columns (0 decimals, separators).
void numberColumn(SpreadSheet &s, int col, int dec = 0)
{
    // Row -1 addresses every row of the column, so the number type, decimals, separators and the
    // ±999,999,999,999 limits become column settings. Later tests rely on these settings reaching
    // rows created after the call.
    s.SetCol(col);
    s.SetRow(-1);
    s.SetCellType(CellTypeNumber);
    s.SetTypeNumberDecPlaces(dec);
    s.SetTypeNumberShowSep(true);
    s.SetTypeNumberMax(999999999999.0);
    s.SetTypeNumberMin(-999999999999.0);
}

void setFormula(SpreadSheet &s, int col, int row, const QString &f)
{
    // Block mode is turned off first so the formula lands only on (col, row) and not on a block
    // left selected by an earlier test step. Row -1 makes it a column formula, and each row
    // evaluates it with its own R.
    s.SetBlockMode(false);
    s.SetCol(col);
    s.SetRow(row);
    s.SetFormula(f);
}
} // namespace

class TstSpreadSheet : public QObject
{
    Q_OBJECT
private slots:
    void addressingAndBounds();
    void numberCells_data();
    void numberCells();
    void columnDefaultsReachNewRows();
    void laterSettingWins();
    void headerCellsAndTags();
    void insertDeleteKeepMaxRows();
    void cellsChangingKindKeepTheirTexts();
    void columnFillAsCellByCell();
    void spansAndHiddenRowsMoveWithRows();
    void sortIsStable();
    void searchRowCol();
    void formulaTable_data();
    void formulaTable();
    void recomputeOnChange();
    void columnFormulaReachesRowsAddedLater();
    void cyclesGiveErrorNoHang();
    void clearingFormulaKeepsValue();
    void formulaCellRefusesText();
    void referencesFollowInsertAndDelete();
    void emptyTotalRowSumsZero();
    void dataRowCntIgnoresColumnFormulas();
};

// The sheet is 3 columns by 2 rows. Column 4, row 3 and column -3 are each outside it, so each of
// those writes is refused.
void TstSpreadSheet::addressingAndBounds()
{
    SpreadSheet s;
    s.SetMaxCols(3);
    s.SetMaxRows(2);
    QVERIFY(s.SetText(1, 1, QStringLiteral("a")));
    QCOMPARE(s.CellText(1, 1), QStringLiteral("a"));
    // Out of range: refused, reads give "" and false, nothing else changes.
    QVERIFY(!s.SetText(4, 1, QStringLiteral("x")));
    QVERIFY(!s.SetText(1, 3, QStringLiteral("x")));
    QVERIFY(!s.SetText(-3, 1, QStringLiteral("x")));
    QString t = QStringLiteral("junk");
    // A refused read clears the out text instead of leaving "junk", so callers get "" after a
    // false return.
    QVERIFY(!s.GetText(1, 3, t));
    QCOMPARE(t, QString());
    QCOMPARE(s.MaxRows(), 2);
    QCOMPARE(s.MaxCols(), 3);
    // Row 0 is the header and row 5 is past the last row, so both calls fail and MaxRows stays 2.
    QVERIFY(!s.InsertRows(0, 1));
    QVERIFY(!s.DeleteRows(5, 1));
    s.SetActiveCell(9, 9); // refused
    QCOMPARE(s.ActiveCol(), 1);
    // Row 0 / column 0 are the headers.
    QVERIFY(s.SetText(2, 0, QStringLiteral("금액")));
    QVERIFY(s.SetText(0, 2, QStringLiteral("*")));
    QCOMPARE(s.CellText(2, 0), QStringLiteral("금액"));
    QCOMPARE(s.DisplayText(0, 2), QStringLiteral("*"));
    // An empty header shows its position: row header 1 reads "1" and column header 3 reads "C".
    QCOMPARE(s.DisplayText(0, 1), QStringLiteral("1"));
    QCOMPARE(s.DisplayText(3, 0), QStringLiteral("C"));
    // -1 for all: every cell of column 2 locked.
    s.SetCol(2); s.SetRow(-1); s.SetLock(true);
    QVERIFY(s.IsLocked(2, 1) && s.IsLocked(2, 2) && !s.IsLocked(1, 1));
    // Both set to -1 addresses the whole sheet, and this unlock overrides the earlier column lock.
    s.SetCol(-1); s.SetRow(-1); s.SetLock(false);
    QVERIFY(!s.IsLocked(2, 1));
}

void TstSpreadSheet::numberCells_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Each row lists the typed input, whether SetText accepts it, the stored text and the shown
    // text. Refused inputs leave the seeded "5" in both.
    QTest::newRow("plain") << "1200" << true << "1200" << "1,200";
    // Typed separators are stripped from the stored text and added again only on display.
    QTest::newRow("separators typed") << "1,234,567" << true << "1234567" << "1,234,567";
    QTest::newRow("negative") << "-1200" << true << "-1200" << "-1,200";
    QTest::newRow("max") << "999999999999" << true << "999999999999" << "999,999,999,999";
    QTest::newRow("min") << "-999999999999" << true << "-999999999999" << "-999,999,999,999";
    // One above the maximum set by numberColumn is refused, just like letters.
    QTest::newRow("beyond max") << "1000000000000" << false << "5" << "5";
    QTest::newRow("beyond min") << "-1000000000000" << false << "5" << "5";
    QTest::newRow("letters") << "12a" << false << "5" << "5";
    QTest::newRow("only letters") << "abc" << false << "5" << "5";
    QTest::newRow("empty") << "" << true << "" << "";
    // With 0 decimals the stored text itself is rounded, so 12.6 becomes 13 and not only its
    // display.
    QTest::newRow("rounded to 0 decimals") << "12.6" << true << "13" << "13";
}

void TstSpreadSheet::numberCells()
{
    QFETCH(QString, input);
    QFETCH(bool, accepted);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    SpreadSheet s;
    s.SetMaxCols(1);
    s.SetMaxRows(1);
    numberColumn(s, 1);
    // Seeding "5" lets the refused rows prove that a failed SetText leaves the previous value
    // untouched.
    QVERIFY(s.SetText(1, 1, QStringLiteral("5")));
    QCOMPARE(s.SetText(1, 1, input), accepted);
    QCOMPARE(s.CellText(1, 1), text);
    QCOMPARE(s.DisplayText(1, 1), shown);
}

void TstSpreadSheet::columnDefaultsReachNewRows()
{
    SpreadSheet s;
    s.SetMaxCols(2);
    // These settings are made while MaxRows is still 0, so the number type, red negatives and
    // colour exist only as column settings.
    numberColumn(s, 2);
    s.SetTypeNegRed(true);
    s.SetCol(1); s.SetRow(-1); s.SetBackColor(QColor(1, 2, 3));
    // Rows 1 to 3 are created after the settings, yet row 3 must pick up column 2's type and
    // column 1's colour.
    s.SetMaxRows(3); // rows added after the setting
    QCOMPARE(s.CellTypeAt(2, 3), int(CellTypeNumber));
    QCOMPARE(s.DrawBackColor(1, 3), QColor(1, 2, 3));
    s.SetFloat(2, 3, -5);
    // With red negatives on, -5 draws red while +5 on row 2 stays black.
    QCOMPARE(s.DrawForeColor(2, 3), QColor(255, 0, 0));
    s.SetFloat(2, 2, 5);
    QCOMPARE(s.DrawForeColor(2, 2), QColor(0, 0, 0));
    // Dropping every row removes the cells but not the column settings, so row 1 recreated is
    // again a number cell.
    s.SetMaxRows(0);
    s.SetMaxRows(1);
    QCOMPARE(s.CellTypeAt(2, 1), int(CellTypeNumber)); // MaxRows 0 keeps column settings
    // Odd and even row colours where no colour is set.
    s.SetOddEvenRowColor(QColor(255, 255, 255), Qt::black, QColor(243, 249, 251), Qt::black);
    s.SetMaxRows(2);
    QCOMPARE(s.DrawBackColor(2, 1), QColor(255, 255, 255));
    QCOMPARE(s.DrawBackColor(2, 2), QColor(243, 249, 251));
}

void TstSpreadSheet::laterSettingWins()
{
    SpreadSheet s;
    s.SetMaxCols(3);
    s.SetMaxRows(3);
    // The last write wins whatever its scope. Cell red, then row green, gives green. Cell blue,
    // then all yellow, ends yellow for (2,2).
    s.SetCol(2); s.SetRow(2); s.SetBackColor(Qt::red);   // cell
    s.SetCol(-1); s.SetRow(2); s.SetBackColor(Qt::green); // row, later: wins on the cell
    QCOMPARE(s.DrawBackColor(2, 2), QColor(Qt::green));
    s.SetCol(2); s.SetRow(2); s.SetBackColor(Qt::blue);   // cell again
    QCOMPARE(s.DrawBackColor(2, 2), QColor(Qt::blue));
    QCOMPARE(s.DrawBackColor(3, 2), QColor(Qt::green));
    s.SetCol(-1); s.SetRow(-1); s.SetBackColor(Qt::yellow); // all
    QCOMPARE(s.DrawBackColor(2, 2), QColor(Qt::yellow));
    // Block mode: a block of cells.
    s.SetCol(1); s.SetRow(3); s.SetCol2(3); s.SetRow2(3); s.SetBlockMode(true);
    s.SetFontBold(true);
    s.SetBlockMode(false);
    QVERIFY(s.FormatAt(1, 3).font.bold() && s.FormatAt(3, 3).font.bold() && !s.FormatAt(1, 2).font.bold());
    // The cells of a block share their setting; changing one later leaves the others.
    s.SetCol(2); s.SetRow(3); s.SetFontBold(false);
    QVERIFY(s.FormatAt(1, 3).font.bold() && !s.FormatAt(2, 3).font.bold() && s.FormatAt(3, 3).font.bold());
    // A second block over columns 1–2 changes only the fore colour. The per-cell bold state
    // survives, and (3,3) keeps default black.
    s.SetCol(1); s.SetRow(3); s.SetCol2(2); s.SetRow2(3); s.SetBlockMode(true);
    s.SetForeColor(Qt::red);
    s.SetBlockMode(false);
    QCOMPARE(s.DrawForeColor(1, 3), QColor(Qt::red));
    QCOMPARE(s.DrawForeColor(2, 3), QColor(Qt::red));
    QCOMPARE(s.DrawForeColor(3, 3), QColor(Qt::black));
    QVERIFY(s.FormatAt(1, 3).font.bold() && !s.FormatAt(2, 3).font.bold());
}

void TstSpreadSheet::headerCellsAndTags()
{
    SpreadSheet s;
    s.SetMaxCols(2);
    s.SetMaxRows(3);
    // Column 0 is the row header. A tag there belongs to row 2 only, and row 1 stays untagged.
    s.SetCol(0); s.SetRow(2); s.SetCellTag(QStringLiteral("subtot"));
    QCOMPARE(s.CellTagAt(0, 2), QStringLiteral("subtot"));
    QCOMPARE(s.CellTagAt(0, 1), QString());
    // Row settings bold the row header; a header cell can be set back.
    s.SetCol(-1); s.SetRow(2); s.SetFontBold(true);
    QVERIFY(s.FormatAt(0, 2).font.bold());
    s.SetCol(0); s.SetRow(2); s.SetFontBold(false);
    QVERIFY(!s.FormatAt(0, 2).font.bold());
    QVERIFY(s.FormatAt(1, 2).font.bold());
    // All cells' font size, then the header row back to 10.
    s.SetCol(-1); s.SetRow(-1); s.SetFontSize(12);
    s.SetCol(-1); s.SetRow(0); s.SetFontSize(10);
    QCOMPARE(s.FormatAt(1, 1).font.pointSizeF(), 12.0);
    QCOMPARE(s.FormatAt(1, 0).font.pointSizeF(), 10.0);
    // Header colours: the shadow colours.
    s.SetShadowColor(QColor(185, 220, 185));
    QCOMPARE(s.DrawBackColor(1, 0), QColor(185, 220, 185));
    // Several header rows.
    s.SetColHeaderRows(2);
    QVERIFY(s.SetText(1, HeaderRow(2), QStringLiteral("second")));
    QCOMPARE(s.CellText(1, HeaderRow(2)), QStringLiteral("second"));
    QCOMPARE(s.CellText(1, HeaderRow(1)), s.CellText(1, 0));
}

void TstSpreadSheet::insertDeleteKeepMaxRows()
{
    SpreadSheet s;
    s.SetMaxCols(1);
    s.SetMaxRows(4);
    // Rows hold "1" to "4". Row 3 also gets tag t3 and height 20 so the test can see row settings
    // move with their row.
    for (int r = 1; r <= 4; ++r) s.SetText(1, r, QString::number(r));
    s.SetCol(0); s.SetRow(3); s.SetCellTag(QStringLiteral("t3"));
    s.SetRowHeight(3, 20);
    // InsertRows keeps MaxRows: the last row drops off.
    QVERIFY(s.InsertRows(2, 1));
    QCOMPARE(s.MaxRows(), 4);
    QStringList got;
    for (int r = 1; r <= 4; ++r) got << s.CellText(1, r);
    QCOMPARE(got, QStringList({"1", "", "2", "3"}));
    QCOMPARE(s.CellTagAt(0, 4), QStringLiteral("t3"));
    QCOMPARE(s.RowHeight(4), 20.0);
    // DeleteRows keeps MaxRows: rows below move up, an empty row at the end.
    QVERIFY(s.DeleteRows(1, 2));
    got.clear();
    for (int r = 1; r <= 4; ++r) got << s.CellText(1, r);
    QCOMPARE(got, QStringList({"2", "3", "", ""}));
    QCOMPARE(s.MaxRows(), 4);
    QCOMPARE(s.DataRowCnt(), 2);
    // The growing insert (MaxRows + 1, then InsertRows).
    QVERIFY(s.InsertRowsExpanding(1, 1));
    QCOMPARE(s.MaxRows(), 5);
    QCOMPARE(s.CellText(1, 2), QStringLiteral("2"));
    QVERIFY(s.InsertRowsExpanding(6, 1));
    QCOMPARE(s.MaxRows(), 6);
}

void TstSpreadSheet::cellsChangingKindKeepTheirTexts()
{
    // Texts, numbers and empty cells written over each other, rows dropped and added again:
    // every cell must read back what was last written to it.
    SpreadSheet s;
    s.SetMaxCols(3);
    s.SetMaxRows(40);
    // The model holds the expected text of each cell, indexed [row-1][col-1], and is updated
    // alongside every write.
    QVector<QStringList> model(40, QStringList({"", "", ""}));
    quint32 seed = 7;
    // A fixed-seed linear congruential generator makes the 3000 random writes the same on every
    // run. Only its upper bits are used.
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7fff; };
    for (int step = 0; step < 3000; ++step) {
        const int r = int(next() % 40) + 1, c = int(next() % 3) + 1;
        const int what = int(next() % 3);
        const QString t = what == 0 ? QStringLiteral("글%1").arg(step) : what == 1 ? QString() : QString();
        if (what == 2) {
            // A number write must read back as QString::number(step), plain digits, since these
            // columns are not number columns.
            QVERIFY(s.SetFloat(c, r, step));
            model[r - 1][c - 1] = QString::number(step);
        } else {
            QVERIFY(s.SetText(c, r, t));
            model[r - 1][c - 1] = t;
        }
        // At steps 499, 999 and so on, rows 31–40 are dropped and recreated. They must come back
        // empty, not with their old contents.
        if (step % 500 == 499) {
            // Drop the last ten rows and add them back empty.
            s.SetMaxRows(30);
            s.SetMaxRows(40);
            for (int k = 30; k < 40; ++k) model[k] = QStringList({"", "", ""});
        }
    }
    // Deleting rows 5–7 moves the rows below up by three while MaxRows stays 40. The model
    // therefore removes indices 4–6 and appends three empty rows.
    QVERIFY(s.DeleteRows(5, 3));
    model.remove(4, 3);
    for (int k = 0; k < 3; ++k) model.append(QStringList({"", "", ""}));
    for (int r = 1; r <= 40; ++r)
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(s.CellText(c, r), model[r - 1][c - 1]);
    // Going to 0 rows and back to 2 must leave empty cells that still take new text.
    s.SetMaxRows(0);
    s.SetMaxRows(2);
    QCOMPARE(s.CellText(1, 1), QString());
    QVERIFY(s.SetText(2, 2, QStringLiteral("다시")));
    QCOMPARE(s.CellText(2, 2), QStringLiteral("다시"));
}

void TstSpreadSheet::columnFillAsCellByCell()
{
    // A column filled in one go reads as the same values written one by one.
    const qint64 none = std::numeric_limits<qint64>::min();
    const QString texts[4] = {QStringLiteral("가"), QString(), QStringLiteral("12"), QStringLiteral("x")};
    const qint64 numbers[4] = {none, none, 1234567, -5};
    SpreadSheet s;
    s.SetMaxCols(4);
    s.SetMaxRows(3);
    numberColumn(s, 2);
    setFormula(s, 4, -1, QStringLiteral("RC2*2"));
    s.SetText(1, 1, QStringLiteral("old"));
    // The arguments are column, first row, count, texts, numbers and sentinel. In a text column an
    // entry with a number shows that number's text (row 3 "1234567"). Otherwise it takes the text,
    // which overwrites "old". The fourth entry is cut at row 3.
    s.SetColumnValues(1, 1, 4, texts, numbers, none);   // a text column: numbers as their text
    // In a number column a text that is not a number gives an empty cell, so rows 1–2 are "" and
    // row 3 is 1234567.
    s.SetColumnValues(2, 1, 4, texts, numbers, none);   // a number column: texts as numbers
    // Starting at row 2, only "가" and "" fit. Row 1 of column 3 is left empty.
    s.SetColumnValues(3, 2, 4, texts, nullptr, none);   // no numbers, from row 2, cut at the end
    // The values are ignored here. The formula RC2*2 still gives 0, 0 and 1234567 × 2 = 2469134.
    s.SetColumnValues(4, 1, 3, nullptr, numbers, none); // the formula column keeps its formula
    QStringList got;
    for (int r = 1; r <= 3; ++r)
        got << QStringList({s.CellText(1, r), s.CellText(2, r), s.CellText(3, r), s.CellText(4, r)}).join('|');
    QCOMPARE(got, QStringList({"가|||0", "||가|0", "1234567|1234567||2469134"}));
    QCOMPARE(s.DisplayText(2, 3), QStringLiteral("1,234,567"));
    QCOMPARE(s.MaxRows(), 3);
}

void TstSpreadSheet::spansAndHiddenRowsMoveWithRows()
{
    SpreadSheet s;
    s.SetMaxCols(3);
    s.SetMaxRows(4);
    // The span is anchored at column 1, row 2, and covers 3 columns by 1 row. GetCellSpan on any
    // covered cell returns the anchor and the size.
    s.AddCellSpan(1, 2, 3, 1);
    // SetRowHidden and SetColHidden act on the current row and column set just before.
    s.SetRow(3); s.SetRowHidden(true);
    s.SetCol(2); s.SetColHidden(true);
    QVERIFY(s.IsRowHidden(3) && s.IsColHidden(2) && !s.IsRowHidden(2));
    // A row inserted at 1 moves the hidden row from 3 to 4 and the span from row 2 to row 3. Old
    // (1,2) is then outside any span.
    QVERIFY(s.InsertRowsExpanding(1, 1));
    QVERIFY(s.IsRowHidden(4) && !s.IsRowHidden(3));
    int ac, ar, nc, nr;
    QVERIFY(s.GetCellSpan(3, 3, ac, ar, nc, nr));
    QCOMPARE(QList<int>({ac, ar, nc, nr}), QList<int>({1, 3, 3, 1}));
    QVERIFY(!s.GetCellSpan(1, 2, ac, ar, nc, nr));
    // Row -1 unhides every row.
    s.SetRow(-1); s.SetRowHidden(false);
    QVERIFY(!s.IsRowHidden(4));
}

void TstSpreadSheet::sortIsStable()
{
    SpreadSheet s;
    s.SetMaxCols(3);
    numberColumn(s, 2);
    // Column 3 and the row header tag both record each row's starting position, so the result
    // shows whole rows moving.
    const QStringList keys{"b", "a", "b", "a", "c", "a"};
    const QList<int> amounts{5, 3, 9, 3, 1, 7};
    s.SetMaxRows(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        s.SetText(1, i + 1, keys[i]);
        s.SetInteger(2, i + 1, amounts[i]);
        s.SetText(3, i + 1, QString::number(i + 1)); // original position
        s.SetCol(0); s.SetRow(i + 1); s.SetCellTag(QString::number(i + 1));
    }
    // Key columns {1, 2} are sorted ascending, then descending. Group a is rows 2(3), 4(3) and
    // 6(7): 7 comes first, then the tied 3s in their starting order 2, 4. Group b is 9 then 5
    // (rows 3, 1), and c is row 5.
    QVERIFY(s.Sort(-1, -1, -1, -1, 0, {1, 2}, {SortAscending, SortDescending}));
    QStringList order;
    for (int r = 1; r <= s.MaxRows(); ++r) order << s.CellText(3, r);
    // a: 7, then the two 3s in their first order (2, 4); b: 9, 5; c.
    QCOMPARE(order, QStringList({"6", "2", "4", "3", "1", "5"}));
    QCOMPARE(s.CellTagAt(0, 1), QStringLiteral("6")); // row settings travel with the row
    // Numbers compare as numbers, not text.
    s.SetSortKey(1, 2);
    s.SetSortKeyOrder(1, SortAscending);
    QVERIFY(s.Sort(-1, -1, -1, -1, 0));
    QCOMPARE(s.CellText(2, 1), QStringLiteral("1"));
    QCOMPARE(s.CellText(2, 6), QStringLiteral("9"));
    // Column 7 is beyond MaxCols 3, so Sort returns false.
    QVERIFY(!s.Sort(-1, -1, -1, -1, 0, {7}, {SortAscending})); // no such column
}

void TstSpreadSheet::searchRowCol()
{
    SpreadSheet s;
    s.SetMaxCols(3);
    s.SetMaxRows(3);
    s.SetText(1, 1, QStringLiteral("1234"));
    s.SetText(2, 1, QStringLiteral("512"));
    s.SetText(3, 1, QStringLiteral("12"));
    // The search runs along row 1 from the column after `from` up to `to`. Partial matching from 0
    // hits "1234" at column 1, and from 1 it hits "512" at column 2.
    QCOMPARE(s.SearchRow(1, 0, 3, QStringLiteral("12"), SearchPartial), 1);
    QCOMPARE(s.SearchRow(1, 1, 3, QStringLiteral("12"), SearchPartial), 2);
    // A whole match is only "12" in column 3, so capping the search at column 2 returns -1.
    QCOMPARE(s.SearchRow(1, 0, 3, QStringLiteral("12"), SearchWhole), 3);
    QCOMPARE(s.SearchRow(1, 0, 2, QStringLiteral("12"), SearchWhole), -1);
    s.SetText(2, 3, QStringLiteral("x12"));
    // Down column 2 the rows are "512", "", "x12". Starting after row 1 finds row 3, and starting
    // after row 3 finds nothing.
    QCOMPARE(s.SearchCol(2, 0, 3, QStringLiteral("12"), SearchPartial), 1);
    QCOMPARE(s.SearchCol(2, 1, 3, QStringLiteral("12"), SearchPartial), 3);
    QCOMPARE(s.SearchCol(2, 3, 3, QStringLiteral("12"), SearchPartial), -1);
}

void TstSpreadSheet::formulaTable_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("result");
    // Grid: column 1 = 10, 20, 30, "text", (empty); column 2 = 1, 2, 3, 4, 5. Formula in (3, 2).
    QTest::newRow("absolute") << "R1C1" << "10";
    QTest::newRow("same row") << "RC1" << "20";
    QTest::newRow("relative up") << "R[-1]C1" << "10";
    QTest::newRow("relative column") << "RC[-2]" << "20";
    // Multiplication binds first: 20 + 2 × 2 = 24. With parentheses, (20 + 2) × 2 = 44.
    QTest::newRow("arithmetic") << "RC1+RC2*2" << "24";
    QTest::newRow("precedence and parentheses") << "(RC1+RC2)*2" << "44";
    QTest::newRow("unary minus") << "-RC1+5" << "-15";
    // 30 / 2 = 15, taking R3C1 and R2C2.
    QTest::newRow("division") << "R3C1/R2C2" << "15";
    QTest::newRow("sum range") << "SUM(R1C1:R3C1)" << "60";
    QTest::newRow("sum with text and empty") << "SUM(R1C1:R5C1)" << "60";
    // The 2-D range adds 10 + 20 + 1 + 2 = 33.
    QTest::newRow("sum 2-d range") << "SUM(R1C1:R2C2)" << "33";
    QTest::newRow("sum of several") << "SUM(R1C1,R2C1,5)" << "35";
    QTest::newRow("text counts 0") << "R4C1+1" << "1";
    QTest::newRow("empty counts 0") << "R5C1+1" << "1";
    // A range whose end lies above its start adds nothing, so the result is 0, not an error.
    QTest::newRow("range ends above start") << "SUM(R3C1:R1C1)" << "0";
    // The end past row 5 is clipped: 4 + 5 = 9.
    QTest::newRow("range past the last row") << "SUM(R4C2:R99C2)" << "9";
    QTest::newRow("lower case") << "sum(r1c1:r2c1)" << "30";
    QTest::newRow("leading =") << "=R1C1" << "10";
    // R5C1 is empty and counts as 0, so the division gives #DIV/0!.
    QTest::newRow("division by 0") << "R1C1/R5C1" << "#DIV/0!";
    QTest::newRow("ref outside rows") << "R99C1" << "#REF!";
    QTest::newRow("ref row 0") << "R0C1" << "#REF!";
    QTest::newRow("ref outside columns") << "R1C9" << "#REF!";
    // From row 2, five rows up is row -3, which is outside the sheet.
    QTest::newRow("relative above row 1") << "R[-5]C1" << "#REF!";
    QTest::newRow("syntax") << "SUM(R1C1" << "#SYNTAX!";
    QTest::newRow("letters") << "abc" << "#SYNTAX!";
    QTest::newRow("unknown function") << "MAX(R1C1)" << "#SYNTAX!";
    // A range is valid only inside SUM. On its own it gives #VALUE!.
    QTest::newRow("range outside sum") << "R1C1:R2C1" << "#VALUE!";
    // Any error operand makes the whole formula take that error.
    QTest::newRow("error spreads") << "SUM(R1C1:R2C1)+R99C1" << "#REF!";
}

void TstSpreadSheet::formulaTable()
{
    QFETCH(QString, formula);
    QFETCH(QString, result);
    SpreadSheet s;
    s.SetMaxCols(3);
    s.SetMaxRows(5);
    const QStringList c1{"10", "20", "30", "text", ""};
    for (int r = 1; r <= 5; ++r) {
        // Column 2 holds 1 to 5. Column 1 holds the numbers 10, 20, 30, then plain "text" and "".
        s.SetFloat(2, r, r);
        if (r <= 3) s.SetFloat(1, r, c1[r - 1].toDouble());
        else s.SetText(1, r, c1[r - 1]);
    }
    setFormula(s, 3, 2, formula);
    QCOMPARE(s.CellText(3, 2), result);
}

void TstSpreadSheet::recomputeOnChange()
{
    // A slip: column 4 = RC1+RC2+RC3 on every row, row 1 of column 5 sums column 4.
    SpreadSheet s;
    s.SetMaxCols(5);
    // Every column is a number column before any row exists.
    for (int c = 1; c <= 5; ++c) numberColumn(s, c);
    // The column formula is set before MaxRows, so rows 1–3 get it as they are created.
    setFormula(s, 4, -1, QStringLiteral("RC1+RC2+RC3"));
    s.SetMaxRows(3);
    setFormula(s, 5, 1, QStringLiteral("SUM(R1C4:R3C4)"));
    s.SetInteger(1, 1, 100);
    s.SetInteger(2, 2, 20);
    // Row 1 is 100 + 0 + 0 = 100, row 2 is 0 + 20 + 0 = 20, and the sum over column 4 is 120.
    QCOMPARE(s.CellText(4, 1), QStringLiteral("100"));
    QCOMPARE(s.CellText(5, 1), QStringLiteral("120"));
    // Editing a source recomputes both dependents: 150 + 20 = 170.
    s.SetInteger(1, 1, 150);
    QCOMPARE(s.CellText(5, 1), QStringLiteral("170"));
    s.SetText(2, 2, QString()); // emptied: counts 0
    QCOMPARE(s.CellText(5, 1), QStringLiteral("150"));
    // A chain of formulas recomputes in order.
    s.SetMaxCols(6);
    // (6,1) = 150 × 2 = 300. (6,2) reads it, so (6,1) must be computed first: 300 + 150 = 450.
    setFormula(s, 6, 1, QStringLiteral("R1C5*2"));
    setFormula(s, 6, 2, QStringLiteral("R1C6+R1C4"));
    QCOMPARE(s.CellText(6, 2), QStringLiteral("450")); // 300 + 150
    // With ReDraw off the values are brought up to date when read.
    s.SetReDraw(false);
    s.SetInteger(3, 1, 10);
    QCOMPARE(s.CellText(5, 1), QStringLiteral("160"));
    s.SetReDraw(true);
    QCOMPARE(s.CellText(6, 2), QStringLiteral("480"));
    // A formula that closes a loop through the column formula and the sum.
    setFormula(s, 1, 3, QStringLiteral("R1C5*2"));
    QCOMPARE(s.CellText(1, 3), QStringLiteral("#CYCLE!"));
    QCOMPARE(s.CellText(5, 1), QStringLiteral("#CYCLE!"));
}

void TstSpreadSheet::columnFormulaReachesRowsAddedLater()
{
    SpreadSheet s;
    s.SetMaxCols(3);
    for (int c = 1; c <= 3; ++c) numberColumn(s, c);
    // The column formula is set before any row exists. Row 2, added later, gets it and shows 0 − 0
    // = 0.
    setFormula(s, 3, -1, QStringLiteral("RC1-RC2"));
    s.SetMaxRows(1);
    s.SetInteger(1, 1, 5);
    QCOMPARE(s.CellText(3, 1), QStringLiteral("5"));
    s.SetMaxRows(2);
    QCOMPARE(s.CellText(3, 2), QStringLiteral("0"));
    s.SetInteger(2, 2, 7);
    QCOMPARE(s.CellText(3, 2), QStringLiteral("-7"));
    // The new row 1 gets the column formula. Old row 2 moves to row 3 with its value -7, and its
    // relative formula text is unchanged.
    QVERIFY(s.InsertRowsExpanding(1, 1));
    s.SetInteger(1, 1, 9);
    QCOMPARE(s.CellText(3, 1), QStringLiteral("9"));
    QCOMPARE(s.CellText(3, 3), QStringLiteral("-7"));
    QCOMPARE(s.FormulaAt(3, 3), QStringLiteral("RC1-RC2"));
}

void TstSpreadSheet::cyclesGiveErrorNoHang()
{
    SpreadSheet s;
    s.SetMaxCols(3);
    s.SetMaxRows(3);
    // A formula that reads its own cell must give #CYCLE! and not loop.
    setFormula(s, 1, 1, QStringLiteral("R1C1+1")); // itself
    QCOMPARE(s.CellText(1, 1), QStringLiteral("#CYCLE!"));
    setFormula(s, 2, 1, QStringLiteral("R1C3"));
    setFormula(s, 3, 1, QStringLiteral("R1C2*2")); // a loop of two
    QCOMPARE(s.CellText(2, 1), QStringLiteral("#CYCLE!"));
    QCOMPARE(s.CellText(3, 1), QStringLiteral("#CYCLE!"));
    // A formula that depends on the loop is marked #CYCLE! too.
    setFormula(s, 2, 2, QStringLiteral("SUM(R1C2:R1C3)+1")); // depends on the loop
    QCOMPARE(s.CellText(2, 2), QStringLiteral("#CYCLE!"));
    // With (3,1) a constant, (2,1) = 5 and (2,2) = 5 + 5 + 1 = 11.
    setFormula(s, 3, 1, QStringLiteral("5")); // loop broken
    QCOMPARE(s.CellText(2, 1), QStringLiteral("5"));
    QCOMPARE(s.CellText(2, 2), QStringLiteral("11"));
    // A column formula referring to its own column's rows above: a chain, no cycle.
    SpreadSheet t;
    t.SetMaxCols(1);
    t.SetMaxRows(2000);
    // Row 1 reads row 0 and gives #REF!. After row 1 is set to "1", each row adds 1 to the one
    // above, so row 2000 reads 2000. A 2000-deep chain must not be taken for a cycle.
    setFormula(t, 1, -1, QStringLiteral("R[-1]C+1"));
    QCOMPARE(t.CellText(1, 1), QStringLiteral("#REF!"));
    setFormula(t, 1, 1, QStringLiteral("1"));
    QCOMPARE(t.CellText(1, 2000), QStringLiteral("2000"));
}

void TstSpreadSheet::clearingFormulaKeepsValue()
{
    SpreadSheet s;
    s.SetMaxCols(2);
    s.SetMaxRows(3);
    // Column 1 holds 100 and 200. (1,3) sums them to 300, and the column formula gives (2,3) = 300
    // × 2 = 600.
    for (int r = 1; r <= 2; ++r) s.SetFloat(1, r, r * 100);
    setFormula(s, 1, 3, QStringLiteral("SUM(R1C1:R2C1)"));
    setFormula(s, 2, -1, QStringLiteral("RC1*2"));
    QCOMPARE(s.CellText(1, 3), QStringLiteral("300"));
    // The whole row's formulas removed: the values stay, and no longer follow.
    s.SetCol(-1); s.SetRow(3); s.SetFormula(QString());
    s.SetFloat(1, 1, 1000);
    QCOMPARE(s.CellText(1, 3), QStringLiteral("300"));
    QCOMPARE(s.CellText(2, 3), QStringLiteral("600"));
    QCOMPARE(s.FormulaAt(1, 3), QString());
    // Row 1 still follows the column formula: 1000 × 2.
    QCOMPARE(s.CellText(2, 1), QStringLiteral("2000")); // the column formula still runs elsewhere
    // Formula cells refuse text, so acceptance here shows that (2,3) lost its formula.
    QVERIFY(s.SetText(2, 3, QStringLiteral("x")));    // a plain cell now
}

void TstSpreadSheet::formulaCellRefusesText()
{
    SpreadSheet s;
    s.SetMaxCols(2);
    s.SetMaxRows(1);
    setFormula(s, 2, 1, QStringLiteral("R1C1*2"));
    // Both text and number writes are refused. The cell keeps its computed 0, since empty (1,1) ×
    // 2 is 0.
    QVERIFY(!s.SetText(2, 1, QStringLiteral("5")));
    QVERIFY(!s.SetFloat(2, 1, 5));
    QCOMPARE(s.CellText(2, 1), QStringLiteral("0"));
}

void TstSpreadSheet::referencesFollowInsertAndDelete()
{
    SpreadSheet s;
    s.SetMaxCols(2);
    s.SetMaxRows(6);
    // Column 1 holds 1 to 5. Row 6 holds their sum, 15, and a reference to row 3.
    for (int r = 1; r <= 5; ++r) s.SetFloat(1, r, r);
    setFormula(s, 1, 6, QStringLiteral("SUM(R1C1:R5C1)"));
    setFormula(s, 2, 6, QStringLiteral("R3C1"));
    QCOMPARE(s.CellText(1, 6), QStringLiteral("15"));
    // Inserting at row 3 grows MaxRows to 7 and moves the formulas to row 7. The range containing
    // row 3 widens to R6, and R3C1 follows its row to R4C1. The new empty row keeps the sum at 15.
    QVERIFY(s.InsertRowsExpanding(3, 1)); // inside the range: it grows
    QCOMPARE(s.FormulaAt(1, 7), QStringLiteral("SUM(R1C1:R6C1)"));
    QCOMPARE(s.FormulaAt(2, 7), QStringLiteral("R4C1"));
    QCOMPARE(s.CellText(1, 7), QStringLiteral("15"));
    s.SetFloat(1, 3, 100);
    QCOMPARE(s.CellText(1, 7), QStringLiteral("115"));
    // Deleting row 4 (value 3) turns R4C1 into #REF!. The range shrinks back to R5C1, giving 1 + 2
    // + 100 + 4 + 5 = 112.
    QVERIFY(s.DeleteRows(4, 1)); // the row R4C1 pointed at
    QCOMPARE(s.CellText(2, 6), QStringLiteral("#REF!"));
    QCOMPARE(s.FormulaAt(1, 6), QStringLiteral("SUM(R1C1:R5C1)"));
    QCOMPARE(s.CellText(1, 6), QStringLiteral("112"));
}

void TstSpreadSheet::emptyTotalRowSumsZero()
{
    SpreadSheet s;
    s.SetMaxCols(3);
    s.SetMaxRows(1); // only the total row
    // The range ends above its start, so it is empty. It never takes in the formula's own cell and
    // gives 0, not #CYCLE!.
    setFormula(s, 3, 1, QStringLiteral("SUM(R1C3:R0C3)"));
    QCOMPARE(s.CellText(3, 1), QStringLiteral("0"));
}

void TstSpreadSheet::dataRowCntIgnoresColumnFormulas()
{
    SpreadSheet s;
    s.SetMaxCols(2);
    setFormula(s, 2, -1, QStringLiteral("RC1*2"));
    s.SetMaxRows(5);
    // Formulas filling column 2 on all five rows do not count as data.
    QCOMPARE(s.DataRowCnt(), 0);
    s.SetFloat(1, 2, 1);
    QCOMPARE(s.DataRowCnt(), 2);
    // A cell formula counts as data, unlike the column formula, so the count reaches row 4.
    setFormula(s, 1, 4, QStringLiteral("1"));
    QCOMPARE(s.DataRowCnt(), 4);
}

PELMORA_TEST_MAIN(TstSpreadSheet)
#include "tst_spreadsheet.moc"
