#pragma once
// The common grid services: one look and behaviour for every grid, the cell helpers, total
// rows and the total bar, subtotal rows. All take the grid (an fpSpread, or a bare
// SpreadSheet) first. Column and row numbers as the grid's: 1-based, -1 all, -2 the active
// column/row where a helper says so.
#include "core/forms/PreviewEntry.h" // gSpreadShadow, gSubTotalMode
#include "grid/sheet/SpreadSheet.h"
#include <QColor>
#include <QString>
#include <QVariant>
#include <QVector>

extern double gDefRowHeight;  // 0: ApplyDefaultGridLook changes nothing
extern int gDefFontSize;

// Colours of the grids.
QColor GetLockedBackColor();   // RGB(225,225,225)
QColor GetOddRowBackColor();   // RGB(255,255,255)
QColor GetEvenRowBackColor();  // RGB(243,249,251)
QColor TotalBackColor();       // RGB(224,240,224): total bar and total rows
QColor SubTotalBackColor();    // RGB(224,255,224)

// Text of a cell (-2: the active column / row), "" when the grid has no such cell.
QString GetCellText(const SpreadSheet *spr, long col, long row);
void CommonSpreadDesign(SpreadSheet *spr, bool bLock, bool bInit, bool bSort, bool bSingleSel, bool bOddEven);
// Number cells in column col (row -1: the whole column, rows added later too).
void SetNumberCell(SpreadSheet *spr, long col, long decPlaces, bool bVCenter, long row = -1, bool bNegRed = false);

// One column of a window's grid design.
struct GridColumn
{
    QString caption;
    double width = 0;    // 0: the grid's default
    int decPlaces = -1;  // >= 0: a number cell with these decimals (negatives red)
    bool hidden = false;
};
// Header texts, widths, number cells and hidden columns from column 1 on.
void ApplyGridColumns(SpreadSheet *s, const QVector<GridColumn> &columns, bool numbersVCenter);
void SetIntegerColumn(SpreadSheet *spr, long col, bool bVCenter);
// Removes one row (-2: the active row); bShrink ends the grid at its last data row.
void DeleteGridRow(SpreadSheet *spr, long row, bool bMsg, bool bShrink);
void SetColumnLock(SpreadSheet *spr, long col, bool bSetColor, bool bLock);
void SetRowLock(SpreadSheet *spr, long row, bool bSetColor, bool bLock);
void ApplyDefaultGridLook(SpreadSheet *spr);

// Number cells that hold sums (col, row as the address registers take them: -1 all): a sum of
// many lines goes beyond what one line's cell takes, so they refuse no value. A sum wider than
// its cell is drawn as '#' signs with the value as tip.
void SetSumRange(SpreadSheet *spr, long col, long row);

// Total bar under a slip grid, total row of a report, their formulas.
void SetupTotalSheet(SpreadSheet *sprTotal, const SpreadSheet *sprMain, long labelCol);
void AddTotalRow(SpreadSheet *spr, long labelCol, bool bBold, const QVariant &vText);
void SetColumnSumFormula(SpreadSheet *spr, long col);
void SetColumnTotalFormula(SpreadSheet *spr, long srcCol, long dstCol);

// Subtotal rows under each group of equal keys (tag "subtot" in the row-header cell).
// sumCols[0..nSum] are the summed columns (entries of 0 or less are skipped).
void InsertSubTotal(SpreadSheet *spr, long keyCol, const QVector<long> &sumCols, int nSum, long labelCol,
                    long copyCol1, long startRow, bool bTotalRow, long endRow, bool bTwoColKey, long copyCol2,
                    bool bKeyText, long firstCopy, bool bBold, long lastCopy, const QVariant &label, int bSpacer);
void InsertSubTotalRow(SpreadSheet *spr, long row, bool bBold, bool bNoInsert, bool bColor);
// Is row r a subtotal row (its row-header cell carries the tag "subtot")?
bool IsSubTotalRow(const SpreadSheet *spr, long row);
