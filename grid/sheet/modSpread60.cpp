/*
 * Sets up and styles the business windows' sheets through SpreadSheet's address registers. Each
 * property setter acts on the cell, column, row or block last chosen by SetCol/SetRow, or by
 * SetCol2/SetRow2 with block mode, so each helper first picks its target with at() or block(). -1
 * addresses all columns or all rows. Besides colours, number cells, locks and the default look,
 * the helpers build total bars and total rows filled by SUM formulas. They also insert subtotal
 * rows, tagged in their row header, after each group of equal keys.
 */
#include "grid/sheet/modSpread60.h"
#include "grid/sheet/fpSpread.h"
#include "core/launch/modMerulin.h"
#include <cmath>
#include <limits>

// These are the defaults ApplyDefaultGridLook applies; while either one is 0 it does nothing.
double gDefRowHeight = 0;
int gDefFontSize = 0;

namespace {
// This row-header tag marks a subtotal row for IsSubTotalRow, InsertSubTotalRow and the menu's
// subtotal toggles.
const QString kSubTot = QStringLiteral("subtot");
// A group whose key contains this text gets no subtotal row in InsertSubTotal.
const QString kCarryOver = QStringLiteral("[전기이월]");

// Sets the address registers for one property setting.
void at(SpreadSheet *spr, long col, long row)
{
    // Block mode goes off first, so the next setter hits the single address rather than a block
    // left from an earlier call.
    spr->SetBlockMode(false);
    spr->SetCol(int(col));
    spr->SetRow(int(row));
}

// The four corners are set before block mode is turned on. Callers turn block mode off again after
// their setters.
void block(SpreadSheet *spr, long col, long row, long col2, long row2)
{
    spr->SetCol(int(col));
    spr->SetRow(int(row));
    spr->SetCol2(int(col2));
    spr->SetRow2(int(row2));
    spr->SetBlockMode(true);
}

// A total or subtotal row in bold; its row header keeps the plain font.
void boldRow(SpreadSheet *spr, long row)
{
    // Setting (-1,row) bolds the whole row, so when row headers show, cell (0,row) is set back to
    // plain.
    at(spr, -1, row);
    spr->SetFontBold(true);
    if (spr->RowHeadersShow()) {
        at(spr, 0, row);
        spr->SetFontBold(false);
    }
}
} // namespace

void ApplyGridColumns(SpreadSheet *s, const QVector<GridColumn> &columns, bool numbersVCenter)
{
    // Grid column c takes columns[c-1], and its caption goes into header row 0. A width of 0 or
    // less keeps the current width. A negative decPlaces leaves the column's cell type alone.
    for (int c = 1; c <= columns.size(); ++c) {
        const GridColumn &col = columns[c - 1];
        s->SetText(c, 0, col.caption);
        if (col.width > 0)
            s->SetColWidth(c, col.width);
        if (col.decPlaces >= 0)
            SetNumberCell(s, c, col.decPlaces, numbersVCenter, -1, true);
        if (col.hidden) {
            // SetColHidden acts on the Col register.
            s->SetCol(c);
            s->SetColHidden(true);
        }
    }
}

QColor GetLockedBackColor() { return QColor(225, 225, 225); }
QColor GetOddRowBackColor() { return QColor(255, 255, 255); }
QColor GetEvenRowBackColor() { return QColor(243, 249, 251); }
QColor TotalBackColor() { return QColor(224, 240, 224); }
QColor SubTotalBackColor() { return QColor(224, 255, 224); }

// A col or row of -2 stands for the active cell's column or row. A null sheet or a GetText that
// returns false gives an empty string.
QString GetCellText(const SpreadSheet *spr, long col, long row)
{
    if (!spr) return QString();
    if (col == -2) col = spr->ActiveCol();
    if (row == -2) row = spr->ActiveRow();
    QString text;
    if (!spr->GetText(int(col), int(row), text)) return QString();
    return text;
}

// bLock makes a read-only list: every cell is locked, with single selection when bSingleSel.
// Otherwise the grid is an entry grid where the active cell is in edit mode at once and the first
// key replaces its text.
void CommonSpreadDesign(SpreadSheet *spr, bool bLock, bool bInit, bool bSort, bool bSingleSel, bool bOddEven)
{
    if (!spr) return;
    if (bLock) {
        if (bSingleSel) spr->SetOperationMode(Spread::OpModeSingle);
        spr->SetCursorType(0);
        spr->SetCursorStyle(2);
        spr->SetSelectBlockOptions(0);
        at(spr, -1, -1);
        spr->SetLock(true);
    } else {
        spr->SetEditModePermanent(true);
        spr->SetEditModeReplace(true);
    }
    spr->SetNoBeep(true);
    if (bSort) spr->SetUserColAction(1);
    if (gSpreadShadow) {
        spr->SetShadowColor(QColor(185, 220, 185));
        spr->SetShadowText(QColor(3, 55, 6));
    }
    ApplyDefaultGridLook(spr);
    spr->SetDAutoCellTypes(true);
    spr->SetBackColorStyle(1);
    spr->SetSelBackColor(QColor(254, 254, 186));
    spr->SetTextTip(1);
    // bInit empties the grid. When row headers show, it also writes the corner caption.
    if (bInit) spr->SetMaxRows(0);
    spr->SetRefStyle(2);
    if (bOddEven)
        spr->SetOddEvenRowColor(GetOddRowBackColor(), QColor(0, 0, 0), GetEvenRowBackColor(), QColor(0, 0, 0));
    for (int action = 0; action < 3; ++action) spr->SetActionKey(action, false, false, 0);
    if (bInit && spr->RowHeadersShow()) spr->SetText(0, 0, QStringLiteral("No"));
}

void SetNumberCell(SpreadSheet *spr, long col, long decPlaces, bool bVCenter, long row, bool bNegRed)
{
    if (!spr) return;
    at(spr, col, row);
    spr->SetCellType(Spread::CellTypeNumber);
    spr->SetTypeNumberDecPlaces(int(decPlaces));
    spr->SetTypeNumberShowSep(true);
    // These limits keep entries to 12 integer digits, so a typed value beyond them is refused.
    spr->SetTypeNumberMax(999999999999.0);
    spr->SetTypeNumberMin(-999999999999.0);
    if (bVCenter) spr->SetTypeVAlign(Spread::VAlignCenter);
    if (bNegRed) spr->SetTypeNegRed(true);
}

// Widens an already formatted number cell to the full double range, so a sum row can hold totals
// past SetNumberCell's limits. The cell type is not changed.
void SetSumRange(SpreadSheet *spr, long col, long row)
{
    if (!spr) return;
    at(spr, col, row);
    spr->SetTypeNumberMax(std::numeric_limits<double>::max());
    spr->SetTypeNumberMin(-std::numeric_limits<double>::max());
}

void SetIntegerColumn(SpreadSheet *spr, long col, bool bVCenter)
{
    if (!spr) return;
    at(spr, col, -1);
    spr->SetCellType(Spread::CellTypeNumber);
    spr->SetTypeNumberDecPlaces(0);
    if (bVCenter) spr->SetTypeVAlign(Spread::VAlignCenter);
}

void DeleteGridRow(SpreadSheet *spr, long row, bool bMsg, bool bShrink)
{
    if (!spr) return;
    // A row of -2 deletes the active row. bShrink then sets MaxRows to DataRowCnt.
    if (row == -2) row = spr->ActiveRow();
    spr->DeleteRows(int(row), 1);
    if (bShrink) spr->SetMaxRows(spr->DataRowCnt());
    spr->Refresh();
    if (bMsg) ShowNotice(QStringLiteral("자료를 삭제하였습니다."), 500);
}

void SetColumnLock(SpreadSheet *spr, long col, bool bSetColor, bool bLock)
{
    if (!spr) return;
    at(spr, col, -1);
    spr->SetLock(bLock);
    // A locked column is painted gray and an unlocked one white.
    if (bSetColor) spr->SetBackColor(bLock ? GetLockedBackColor() : QColor(255, 255, 255));
}

void SetRowLock(SpreadSheet *spr, long row, bool bSetColor, bool bLock)
{
    if (!spr) return;
    at(spr, -1, row);
    spr->SetLock(bLock);
    // Unlocking a row leaves its colour as it was, unlike SetColumnLock.
    if (bSetColor && bLock) spr->SetBackColor(GetLockedBackColor());
}

void ApplyDefaultGridLook(SpreadSheet *spr)
{
    // Data cells take gDefFontSize and gDefRowHeight. The header row takes font 10 and a height 2
    // above the default, capped at 20: 16 gives 18, and 18 gives 20.
    if (!spr || gDefRowHeight == 0 || gDefFontSize == 0) return;
    at(spr, -1, -1);
    spr->SetFontSize(gDefFontSize);
    spr->SetRowHeight(-1, gDefRowHeight);
    at(spr, -1, 0);
    spr->SetFontSize(10);
    spr->SetRowHeight(0, gDefRowHeight >= 18 ? 20 : gDefRowHeight + 2);
}

// ---------------------------------------------------------------------------- totals

void SetupTotalSheet(SpreadSheet *sprTotal, const SpreadSheet *sprMain, long labelCol)
{
    // Gives sprTotal the main grid's column count, hidden columns and widths, plus the locked list
    // design. It then writes the label at (labelCol, 1) and colours the last row and gray area in
    // the total colour.
    if (!sprTotal || !sprMain) return;
    const int n = sprMain->MaxCols();
    sprTotal->SetMaxCols(n);
    for (int k = 1; k <= n; ++k) {
        sprTotal->SetCol(k);
        // A hidden column's width is not copied.
        if (sprMain->IsColHidden(k)) {
            sprTotal->SetColHidden(true);
        } else {
            sprTotal->SetColHidden(false);
            sprTotal->SetColWidth(k, sprMain->ColWidth(k));
        }
    }
    CommonSpreadDesign(sprTotal, true, false, true, true, true);
    // CommonSpreadDesign set single selection; this sets the operation mode back to normal while
    // the cells stay locked.
    sprTotal->SetOperationMode(Spread::OpModeNormal);
    sprTotal->SetSelectBlockOptions(0);
    sprTotal->SetText(int(labelCol), 1, QStringLiteral("[합 계]"));
    sprTotal->SetActiveCell(0, 0);
    at(sprTotal, -1, sprTotal->MaxRows());
    sprTotal->SetBackColor(TotalBackColor());
    sprTotal->SetGrayAreaBackColor(TotalBackColor());
    sprTotal->SetRowHeadersShow(sprMain->RowHeadersShow());
    if (sprMain->RowHeadersShow()) {
        sprTotal->SetColWidth(0, sprMain->ColWidth(0));
        // When sprTotal is not an fpSpread, the cast gives null and only the width copied above
        // keeps the row headers aligned.
        auto *total = dynamic_cast<fpSpread *>(sprTotal);
        if (total) total->FollowRowHeaderOf(dynamic_cast<const fpSpread *>(sprMain));
        at(sprTotal, 0, 1);
        sprTotal->SetCellType(Spread::CellTypeStaticText);
        sprTotal->SetText(0, 1, QStringLiteral(" "));
    }
}

void AddTotalRow(SpreadSheet *spr, long labelCol, bool bBold, const QVariant &vText)
{
    if (!spr) return;
    // The new row goes after the last one. Its columns 1..MaxCols are coloured and locked, and the
    // whole row's number limits are widened so large totals fit.
    spr->SetMaxRows(spr->MaxRows() + 1);
    const int last = spr->MaxRows();
    spr->SetText(int(labelCol), last, vText.toString());
    block(spr, 1, last, spr->MaxCols(), last);
    spr->SetBackColor(TotalBackColor());
    spr->SetLock(true);
    spr->SetBlockMode(false);
    SetSumRange(spr, -1, last);
    // The row copies the height of the row above; on a sheet that had no rows it keeps the
    // default.
    if (last > 1) spr->SetRowHeight(last, spr->RowHeight(last - 1));
    if (bBold) boldRow(spr, last);
}

void SetColumnSumFormula(SpreadSheet *spr, long col)
{
    if (!spr) return;
    at(spr, col, spr->MaxRows());
    // This sums rows 1..MaxRows-1 of the column into the last row: col 5 with MaxRows 21 gives
    // SUM(R1C5:R20C5).
    spr->SetFormula(QStringLiteral("SUM(R1C%1:R%2C%1)").arg(col).arg(spr->MaxRows() - 1));
}

void SetColumnTotalFormula(SpreadSheet *spr, long srcCol, long dstCol)
{
    if (!spr) return;
    // Formula and text are cleared in the whole column dstCol. Row 1 then sums column srcCol of
    // this same sheet over rows 1..MaxRows: srcCol 3 with 40 rows gives SUM(R1C3:R40C3).
    at(spr, dstCol, -1);
    spr->SetFormula(QString());
    spr->SetText(QString());
    at(spr, dstCol, 1);
    spr->SetFormula(QStringLiteral("SUM(R1C%1:R%2C%1)").arg(srcCol).arg(spr->MaxRows()));
}

// ---------------------------------------------------------------------------- subtotals

bool IsSubTotalRow(const SpreadSheet *spr, long row)
{
    // A null sheet gives false.
    return spr && spr->CellTagAt(0, int(row)) == kSubTot;
}

void InsertSubTotalRow(SpreadSheet *spr, long row, bool bBold, bool bNoInsert, bool bColor)
{
    if (!spr || row < 1) return;
    if (!bNoInsert) {
        // MaxRows + 1, then the row inserted at `row` with the height `row` had.
        const double h = row <= spr->MaxRows() ? spr->RowHeight(int(row)) : spr->RowHeight(-1);
        if (!spr->InsertRowsExpanding(int(row), 1)) return;
        spr->SetRowHeight(int(row), h);
    }
    at(spr, 0, row);
    spr->SetCellTag(kSubTot);
    SetRowLock(spr, row, true, true);
    SetSumRange(spr, -1, row);
    if (bBold) boldRow(spr, row);
    // This paints columns 1..MaxCols in the subtotal colour over the gray that SetRowLock gave;
    // without bColor the row stays gray.
    if (bColor) {
        block(spr, 1, row, spr->MaxCols(), row);
        spr->SetBackColor(SubTotalBackColor());
        spr->SetBlockMode(false);
    }
}

// Sums the sumCols values of each run of consecutive rows with the same key, then inserts a
// subtotal row after the run when the key changes. The key is keyCol, or keyCol-1 and keyCol
// joined when bTwoColKey. Each row is compared only with the previous key, so the data must
// already be sorted by key.
void InsertSubTotal(SpreadSheet *spr, long keyCol, const QVector<long> &sumCols, int nSum, long labelCol,
                    long copyCol1, long startRow, bool bTotalRow, long endRow, bool bTwoColKey, long copyCol2,
                    bool bKeyText, long firstCopy, bool bBold, long lastCopy, const QVariant &label, int bSpacer)
{
    if (!spr) return;
    // One layout of the view at the end, however many rows go in.
    const bool redraw = spr->ReDraw();
    spr->SetReDraw(false);
    auto keyOf = [&](long r) {
        return bTwoColKey ? GetCellText(spr, keyCol - 1, r) + GetCellText(spr, keyCol, r) : GetCellText(spr, keyCol, r);
    };
    // Only the first nSum+1 entries of sumCols are used, never more than it holds: nSum 2 with
    // five entries uses three. Entries of 0 or less are skipped.
    const int sumCount = std::max(0, std::min(nSum + 1, int(sumCols.size())));

    // Preparation
    if (bTotalRow) {
        // With bTotalRow the last row holds the total and stays outside the walk; its formula is
        // cleared here.
        at(spr, -1, spr->MaxRows());
        spr->SetFormula(QString());
    }
    const int dataRows = spr->DataRowCnt();
    // Fewer than 2 data rows, or 3 with a total row, need no subtotals, and redraw is restored
    // before returning.
    if (dataRows < 2 || (bTotalRow && dataRows < 3)) {
        spr->SetReDraw(redraw);
        return;
    }
    std::vector<double> sums(size_t(sumCount), 0.0);
    // A group gets a subtotal only when it has more than m rows. With gSubTotalMode 1 that means
    // any group; otherwise only groups of two or more.
    const int m = gSubTotalMode == 1 ? 0 : 1;
    long r = startRow;
    QString prevKey = keyOf(r);
    int groupsClosed = 0;
    // endRow 0 means the last row. Without a total row endRow becomes one past the last row, so
    // the walk covers the last row; with a total row, the total row at endRow is left out.
    if (endRow == 0) endRow = spr->MaxRows();
    if (!bTotalRow) ++endRow;
    if (firstCopy != 0 && lastCopy == 0) lastCopy = firstCopy;
    int groupRows = 0;
    const QString labelText = label.toString();

    // Walk
    for (;;) {
        QString curKey;
        // Past the end, a made-up key (prevKey plus a space) closes the final group. The walk
        // stops instead when that group is too small, or with a total row when no key change was
        // seen, so a one-key list gets no subtotal.
        if (r < endRow) {
            curKey = keyOf(r);
        } else {
            if ((bTotalRow && groupsClosed == 0) || groupRows <= m) break;
            curKey = prevKey + QLatin1Char(' ');
        }
        if (curKey != prevKey) {
            if (groupRows > m && !prevKey.contains(kCarryOver)) {
                // Example with keys A, A, B in rows 1-3, m 1 and no total row: at row 3 the key
                // changes, the sum of rows 1-2 goes in at row 3, and B moves to row 4. At the end,
                // B's one-row group is too small, so the walk stops. endRow grows with each
                // inserted row.
                ++endRow;
                InsertSubTotalRow(spr, r, bBold, false, false);
                const double h = spr->RowHeight(int(r));
                // The key written into keyCol is the joined text when bTwoColKey. The copy columns
                // come from the group's last row, r-1.
                if (bKeyText) {
                    spr->SetText(int(keyCol), int(r), prevKey);
                    if (firstCopy != 0)
                        for (long c = firstCopy; c <= lastCopy; ++c)
                            spr->SetText(int(c), int(r), GetCellText(spr, c, r - 1));
                }
                spr->SetText(int(labelCol), int(r), labelText);
                // The spacer row is 1.5 times the subtotal row's height and spans all columns.
                // bSpacer also takes part in the end test below.
                if (bSpacer == 1) {
                    spr->InsertRowsExpanding(int(r + 1), 1);
                    spr->SetRowHeight(int(r + 1), h * 1.5);
                    spr->AddCellSpan(1, int(r + 1), spr->MaxCols(), 1);
                    ++endRow;
                }
                block(spr, 1, r, spr->MaxCols(), r);
                spr->SetBackColor(SubTotalBackColor());
                spr->SetBlockMode(false);
                // The sums go in as values, not formulas, so later edits above them do not change
                // them.
                for (int i = 0; i < sumCount; ++i)
                    if (sumCols[i] > 0) spr->SetFloat(int(sumCols[i]), int(r), sums[size_t(i)]);
                if (copyCol1 > 0) spr->SetText(int(copyCol1), int(r), GetCellText(spr, copyCol1, r - 1));
                if (copyCol2 > 0) spr->SetText(int(copyCol2), int(r), GetCellText(spr, copyCol2, r - 1));
                // r steps over the subtotal row. The row now at r is the first row of the next
                // group and is summed in this same pass.
                ++r;
            }
            std::fill(sums.begin(), sums.end(), 0.0);
            ++groupsClosed;
            prevKey = curKey;
            groupRows = 0;
        }
        if (r + bSpacer >= endRow) break;
        // Rows already tagged as subtotals are left out of the sums.
        if (!IsSubTotalRow(spr, r))
            for (int i = 0; i < sumCount; ++i)
                if (sumCols[i] > 0) sums[size_t(i)] += spr->LeadingValueAt(int(sumCols[i]), int(r));
        ++groupRows;
        ++r;
    }
    spr->SetReDraw(redraw);
}
