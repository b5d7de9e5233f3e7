#pragma once
// The grid's sheet: cells, formats, formulas and layout, without any widget. The grid control
// fpSpread (grid/sheet/fpSpread.h) is a QTableView that IS a SpreadSheet, so every member below is
// called on the control itself: spList->SetText(1, 2, "A"), spList->SetMaxRows(0) ...
//
// ADDRESSING. Columns and rows count from 1. Row 0 is the column-header row, column 0 the
// row-header column, (0, 0) the corner cell. -1 as column or row means all columns / all rows
// (whole-column settings also reach rows added later). Header row k of several
// (ColHeaderRows > 1) is row HeaderRow(k) = k - 1001; row 0 is header row 1. -2 is taken for
// the active column/row only by the cell helpers of modSpread60 (GetCellText, DeleteGridRow).
// An index out of range (row > MaxRows, col > MaxCols, below -1) makes a call do nothing and
// return false (reads give "" / 0).
//
// TWO WAYS TO ADDRESS, as the windows are written:
//  - Direct methods with (col, row): SetText, GetText, SetFloat, SetInteger, GetFloat,
//    InsertRows, AddCellSpan, SearchRow ...
//  - Properties on the current address registers Col/Row (and Col2/Row2 with BlockMode):
//      SetCol(3); SetRow(-1); SetCellType(CellTypeNumber); SetLock(true); SetFormula("RC3+RC4");
//    Col = -1 and Row = -1 address every cell; Col = c, Row = -1 the column (a column default:
//    rows added later inherit it); Col = -1, Row = r the row's data cells; BlockMode the block
//    Col..Col2 x Row..Row2. A later setting wins over an earlier one on the cells it covers,
//    whatever its level (cell, row, column, sheet).
//
// VALUES. A cell holds nothing, a number or a text. A number cell (CellTypeNumber) stores the
// number; its text (GetText / Text) is the plain value "1200" or "-12.5", the view draws
// "1,200" (TypeNumberShowSep) and in red when negative (TypeNegRed). A number cell refuses a
// text that is not a number ("12a") and a number outside TypeNumberMin..TypeNumberMax: the
// call returns false and the cell keeps its value. Numbers are rounded to
// TypeNumberDecPlaces. Other cell types store the text as given.
//
// FORMULAS (R1C1 style): numbers, R1C3 (absolute), RC5 / R[-1]C / RC[2] (relative), ranges
// R1C3:R9C3, SUM(a, b, ...), + - * /, unary minus, parentheses. Empty and text cells count
// 0. A formula set with Row = -1 is a column formula that every row has, rows added later
// too; a formula on a cell wins over its column's. Results recompute on every change, in
// dependency order; a cycle gives "#CYCLE!", a bad text "#SYNTAX!", a reference outside the
// grid "#REF!", a division by 0 "#DIV/0!" (ErrorText). A range that ends above its start is
// empty (0); a range reaching past the last row stops there. Inserting and deleting rows
// moves the references of cell formulas and the absolute ones of column formulas (a range
// grows or shrinks). Setting Formula to "" removes the formula and the cell keeps the value it
// shows. A formula cell refuses SetText. Each changed formula result raises the Change event.
// While ReDraw is false, results are brought up to date when read, and at ReDraw true.
//
// LOOK. Text cells align left, number cells right, header cells centre; every cell is
// centred vertically unless TypeVAlign says otherwise. Colours as drawn: an explicit BackColor,
// else the odd/even row colours (SetOddEvenRowColor), else white; header cells ShadowColor /
// ShadowText. Default font "굴림" 9 (the program maps it to an installed font).
//
// REDRAW. With ReDraw false the view is not told of any change (one relayout at ReDraw true):
// fill big grids, add total and subtotal rows between SetReDraw(false) and SetReDraw(true).
//
// READ ACCESS for printing and export (cheap; no copies of the sheet):
//   MaxRows, MaxCols, ColHeaderRows, DisplayText(c, r) = the text as drawn ("1,200", header
//   defaults "A"/"1"), GetText, GetFloat, CellTypeAt, FormatAt(c, r) (type, number format,
//   alignment, lock, font, colours, button caption), DrawBackColor / DrawForeColor (the colours
//   as drawn, odd/even and header shadow included, selection not), IsRowHidden, IsColHidden,
//   ColWidth (grid units) / ColWidthPx, RowHeight (grid units) / RowHeightPx, CellSpanAt,
//   IsMergedWithAbove (ColMerge), CellBorderAt, RowHeadersShow, ColHeadersShow, GridShowHoriz/Vert,
//   GridColor. Units: a column-width unit is 8 pixels at 96 dpi (120 twips); a row-height unit is
//   a point (20 twips). Column 0's width is the row-header width, row 0's height the header's.
#include "grid/sheet/SpreadFormula.h"
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace Spread {
enum CellTypes { CellTypeEdit = 1, CellTypeStaticText = 5, CellTypeButton = 7, CellTypeNumber = 13 };
enum HAligns { HAlignLeft = 0, HAlignRight = 1, HAlignCenter = 2 };
enum VAligns { VAlignTop = 0, VAlignBottom = 1, VAlignCenter = 2 };
enum OperationModes { OpModeNormal = 0, OpModeReadOnly = 1, OpModeRowMode = 2, OpModeSingle = 3 };
enum SortOrders { SortNone = 0, SortAscending = 1, SortDescending = 2 };
enum SearchFlags { SearchWhole = 0, SearchPartial = 2 };
enum HeaderDisplay { HeaderBlank = 0, HeaderNumbers = 1, HeaderLetters = 2 };
enum EnterActions { EnterNone = 0, EnterUp = 1, EnterDown = 2, EnterLeft = 3, EnterRight = 4, EnterNext = 5 };
constexpr int AllCells = -1;
inline constexpr int HeaderRow(int k) { return k - 1001; }

constexpr double PixelsPerWidthUnit = 8.0;   // at 96 dpi
constexpr double TwipsPerWidthUnit = 120.0;
constexpr double TwipsPerHeightUnit = 20.0;  // a point
inline int WidthToPixels(double w) { return w <= 0 ? 0 : int(w * PixelsPerWidthUnit + 0.5); }
inline double PixelsToWidth(int px) { return px / PixelsPerWidthUnit; }
inline int HeightToPixels(double h) { return h <= 0 ? 0 : int(h * 96.0 / 72.0 + 0.5); }
inline double PixelsToHeight(int px) { return px * 72.0 / 96.0; }

// The number a text begins with ("12.5ab" 12.5, "abc" 0, "" 0), as the windows read amounts.
double LeadingValue(const QString &text);
QColor RGB(int r, int g, int b);
} // namespace Spread

// Everything that decides how one cell looks and behaves, as resolved from cell, row, column
// and sheet settings.
struct SpreadCellFormat
{
    int cellType = Spread::CellTypeEdit;
    int decPlaces = 2;
    bool showSep = false;
    double numMin = -1e15, numMax = 1e15;
    bool negRed = false;
    int hAlign = -1;          // -1: by type (numbers right, text left)
    int vAlign = Spread::VAlignCenter;
    bool locked = false;
    QColor backColor;         // invalid: not set (odd/even colours or white apply)
    QColor foreColor;         // invalid: not set (black)
    QFont font;
    QString buttonText;
    QColor buttonTextColor;
    int buttonAlign = 0;
    QPixmap buttonPicture;
    int effectiveHAlign() const
    {
        return hAlign >= 0 ? hAlign : (cellType == Spread::CellTypeNumber ? Spread::HAlignRight : Spread::HAlignLeft);
    }
    // The alignment as drawn, on screen and on paper.
    Qt::Alignment qtAlignment() const
    {
        Qt::Alignment a;
        switch (effectiveHAlign()) {
        case Spread::HAlignRight: a = Qt::AlignRight; break;
        case Spread::HAlignCenter: a = Qt::AlignHCenter; break;
        default: a = Qt::AlignLeft; break;
        }
        switch (vAlign) {
        case Spread::VAlignTop: a |= Qt::AlignTop; break;
        case Spread::VAlignBottom: a |= Qt::AlignBottom; break;
        default: a |= Qt::AlignVCenter; break;
        }
        return a;
    }
};

struct SpreadSpan
{
    int col = 0, row = 0, numCols = 1, numRows = 1;
};

namespace SpreadDetail { struct Impl; struct Style; }

struct SpreadBorder
{
    int type = 0;     // which sides (the index given to SetCellBorder)
    QColor color;
    int style = 0;    // 0: none
};

class SpreadSheet
{
public:
    SpreadSheet();
    virtual ~SpreadSheet();
    SpreadSheet(const SpreadSheet &) = delete;
    SpreadSheet &operator=(const SpreadSheet &) = delete;

    // ---- size ---------------------------------------------------------------------------
    int MaxRows() const;
    void SetMaxRows(int n);            // 0 empties the grid; formats of columns stay
    int MaxCols() const;
    void SetMaxCols(int n);
    int DataRowCnt() const;            // last row holding a value or a cell formula, 0 if none
    int DataColCnt() const;
    int ColHeaderRows() const { return m_headerRows; }
    void SetColHeaderRows(int n);

    // ---- address registers and properties on them ---------------------------------------
    int Col() const { return m_col; }
    void SetCol(int c) { m_col = c; }
    int Row() const { return m_row; }
    void SetRow(int r) { m_row = r; }
    int Col2() const { return m_col2; }
    void SetCol2(int c) { m_col2 = c; }
    int Row2() const { return m_row2; }
    void SetRow2(int r) { m_row2 = r; }
    bool BlockMode() const { return m_blockMode; }
    void SetBlockMode(bool b) { m_blockMode = b; }

    QString Text() const;              // of (Col, Row)
    bool SetText(const QString &text); // on the addressed cells
    double Value() const;
    QString Formula() const;
    void SetFormula(const QString &formula);
    int CellType() const;
    void SetCellType(int type);
    int TypeNumberDecPlaces() const;
    void SetTypeNumberDecPlaces(int n);
    void SetTypeNumberShowSep(bool b);
    void SetTypeNumberMax(double v);
    void SetTypeNumberMin(double v);
    void SetTypeNegRed(bool b);
    void SetTypeHAlign(int a);
    void SetTypeVAlign(int a);
    bool Lock() const;
    void SetLock(bool b);
    QColor BackColor() const;
    void SetBackColor(const QColor &c);
    QColor ForeColor() const;
    void SetForeColor(const QColor &c);
    bool FontBold() const;
    void SetFontBold(bool b);
    double FontSize() const;
    void SetFontSize(double size);
    QString FontName() const;
    void SetFontName(const QString &name);
    bool FontItalic() const;
    void SetFontItalic(bool b);
    bool FontUnderline() const;
    void SetFontUnderline(bool b);
    bool FontStrikethru() const;
    void SetFontStrikethru(bool b);
    QFont Font() const;
    void SetFont(const QFont &f);      // name, size, bold, italic, underline, strike at once
    QString CellTag() const;
    void SetCellTag(const QString &tag);
    QString TypeButtonText() const;
    void SetTypeButtonText(const QString &t);
    void SetTypeButtonTextColor(const QColor &c);
    void SetTypeButtonAlign(int a);
    void SetTypeButtonPicture(const QPixmap &p);
    bool RowHidden() const;            // of Row
    void SetRowHidden(bool b);         // Row (-1: every row)
    bool ColHidden() const;            // of Col
    void SetColHidden(bool b);         // Col (-1: every column)

    // ---- direct cell access -------------------------------------------------------------
    bool GetText(int col, int row, QString &text) const;   // false: no such cell
    QString CellText(int col, int row) const;              // "" when none
    bool SetText(int col, int row, const QString &text);
    bool SetText(int col, int row, const QVariant &value); // numbers stay numbers
    bool SetText(int col, int row, const char *text) { return SetText(col, row, QString::fromUtf8(text)); }
    bool GetFloat(int col, int row, double &v) const;      // false: no number there
    bool SetFloat(int col, int row, double v);
    bool GetInteger(int col, int row, long long &v) const;
    bool SetInteger(int col, int row, long long v);
    double NumberAt(int col, int row) const;               // formula value: number, text/empty 0
    double LeadingValueAt(int col, int row) const;         // Spread::LeadingValue(GetText), cheaply
    bool IsErrorAt(int col, int row) const;
    bool IsNumberAt(int col, int row) const;                // holds a number (not a text)
    QString FormulaAt(int col, int row) const;             // cell or column formula, "" none
    bool HasFormulaAt(int col, int row) const;             // without writing the formula out
    QString CellTagAt(int col, int row) const;
    int CellTypeAt(int col, int row) const;
    bool IsLocked(int col, int row) const;
    SpreadCellFormat FormatAt(int col, int row) const;
    QString DisplayText(int col, int row) const;           // as drawn
    QColor DrawBackColor(int col, int row) const;
    QColor DrawForeColor(int col, int row) const;
    bool IsRowHidden(int row) const;
    bool IsColHidden(int col) const;
    // The whole row's data cells at once, one value per column from column 1 (bulk fill).
    void SetRowValues(int row, const QVector<QVariant> &values, int firstCol = 1);
    // One column's cells from row down, count of them (bulk fill): a cell takes numbers[i]
    // unless that is noNumber (or numbers is null), otherwise texts[i] (or empty when texts is
    // null), as SetText would take the value.
    void SetColumnValues(int col, int row, int count, const QString *texts, const qint64 *numbers,
                         qint64 noNumber);
    void ClearRange(int col, int row, int col2, int row2, bool dataOnly);

    // ---- rows and columns ---------------------------------------------------------------
    // As the grid the windows were written for: InsertRows and DeleteRows keep MaxRows.
    // InsertRows(r, n) moves rows r.. down by n (the last n rows drop off the end), so callers
    // first grow MaxRows; DeleteRows(r, n) moves the rows below up and leaves n empty rows at
    // the end. Row settings, tags, heights and cell formulas move with their rows; formula
    // references to moved rows follow them.
    bool InsertRows(int row, int count);
    bool DeleteRows(int row, int count);
    // MaxRows + count and InsertRows(row, count) in one cheap step (row may be MaxRows + 1).
    bool InsertRowsExpanding(int row, int count);
    double ColWidth(int col) const;       // grid units; col 0: row-header width
    void SetColWidth(int col, double w);  // col -1: every column
    int ColWidthPx(int col) const { return Spread::WidthToPixels(ColWidth(col)); }
    double RowHeight(int row) const;      // grid units; row 0: header row; -1: default
    void SetRowHeight(int row, double h); // row -1: every row (and the default)
    int RowHeightPx(int row) const { return Spread::HeightToPixels(RowHeight(row)); }
    void AddCellSpan(int col, int row, int numCols, int numRows);
    void RemoveCellSpan(int col, int row);
    bool GetCellSpan(int col, int row, int &anchorCol, int &anchorRow, int &numCols, int &numRows) const;
    QVector<SpreadSpan> CellSpans() const;
    int ColMerge(int col) const;
    void SetColMerge(int col, int mode);   // 0 none, 1 equal neighbours shown as one cell
    bool IsMergedWithAbove(int col, int row) const;
    void SetCellBorder(int col, int row, int col2, int row2, int type, const QColor &color, int style);
    SpreadBorder CellBorderAt(int col, int row) const;

    // Sort rows row..row2 by the keys (columns) and orders (SortAscending/SortDescending);
    // equal keys keep their order. sortBy 0 (rows) is the only kind offered.
    bool Sort(int col, int row, int col2, int row2, int sortBy, const QVector<int> &keys,
              const QVector<int> &orders);
    bool Sort(int col, int row, int col2, int row2, int sortBy); // with SortKey/SortKeyOrder
    int SortKey(int i) const { return m_sortKeys.value(i, 0); }
    void SetSortKey(int i, int col);
    int SortKeyOrder(int i) const { return m_sortOrders.value(i, 0); }
    void SetSortKeyOrder(int i, int order);

    // Column of the first match in `row` after startCol up to endCol, -1 none (flags: Spread::SearchWhole
    // or SearchPartial); SearchCol alike for rows of a column. Hidden cells are searched too.
    int SearchRow(int row, int startCol, int endCol, const QString &text, int flags) const;
    int SearchCol(int col, int startRow, int endRow, const QString &text, int flags) const;

    virtual void Refresh() {}

    // ---- active cell, scrolling ---------------------------------------------------------
    int ActiveCol() const { return m_activeCol; }
    int ActiveRow() const { return m_activeRow; }
    virtual void SetActiveCell(int col, int row);
    int TopRow() const { return m_topRow; }
    virtual void SetTopRow(int row);
    int LeftCol() const { return m_leftCol; }
    virtual void SetLeftCol(int col);

    // ---- sheet settings -----------------------------------------------------------------
    bool ReDraw() const { return m_redraw; }
    void SetReDraw(bool b);
    int OperationMode() const { return m_opMode; }
    void SetOperationMode(int m);
    bool EditModePermanent() const { return m_editPermanent; }
    void SetEditModePermanent(bool b) { m_editPermanent = b; }
    bool EditModeReplace() const { return m_editReplace; }
    void SetEditModeReplace(bool b) { m_editReplace = b; }
    int EditEnterAction() const { return m_enterAction; }
    void SetEditEnterAction(int a) { m_enterAction = a; }
    bool NoBeep() const { return m_noBeep; }
    void SetNoBeep(bool b) { m_noBeep = b; }
    int UserColAction() const { return m_userColAction; }
    void SetUserColAction(int a) { m_userColAction = a; }
    QColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(const QColor &c);
    QColor ShadowText() const { return m_shadowText; }
    void SetShadowText(const QColor &c);
    QColor SelBackColor() const { return m_selBack; }
    void SetSelBackColor(const QColor &c);
    QColor GrayAreaBackColor() const { return m_grayArea; }
    void SetGrayAreaBackColor(const QColor &c);
    void SetOddEvenRowColor(const QColor &oddBack, const QColor &oddFore, const QColor &evenBack,
                            const QColor &evenFore);
    bool RowHeadersShow() const { return m_rowHeadersShow; }
    void SetRowHeadersShow(bool b);
    bool ColHeadersShow() const { return m_colHeadersShow; }
    void SetColHeadersShow(bool b);
    int ColHeaderDisplay() const { return m_colHeaderDisplay; }
    void SetColHeaderDisplay(int d);
    int RowHeaderDisplay() const { return m_rowHeaderDisplay; }
    void SetRowHeaderDisplay(int d);
    bool GridShowHoriz() const { return m_gridHoriz; }
    void SetGridShowHoriz(bool b);
    bool GridShowVert() const { return m_gridVert; }
    void SetGridShowVert(bool b);
    bool GridSolid() const { return m_gridSolid; }
    void SetGridSolid(bool b);
    QColor GridColor() const { return m_gridColor; }
    void SetGridColor(const QColor &c);
    int ScrollBars() const { return m_scrollBars; }  // 0 none, 1 horizontal, 2 vertical, 3 both
    virtual void SetScrollBars(int s) { m_scrollBars = s; }
    bool ProcessTab() const { return m_processTab; }
    void SetProcessTab(bool b) { m_processTab = b; }
    int SelectBlockOptions() const { return m_selBlockOptions; }
    void SetSelectBlockOptions(int o) { m_selBlockOptions = o; }
    bool Protect() const { return m_protect; }
    void SetProtect(bool b) { m_protect = b; }
    int TextTip() const { return m_textTip; }
    void SetTextTip(int t) { m_textTip = t; }
    // Accepted and kept; this grid has no such behaviour of its own.
    void SetCursorType(int t) { m_cursorType = t; }
    void SetCursorStyle(int s) { m_cursorStyle = s; }
    void SetDAutoCellTypes(bool b) { m_dAutoCellTypes = b; }
    void SetBackColorStyle(int s) { m_backColorStyle = s; }
    void SetButtonDrawMode(int m) { m_buttonDrawMode = m; }
    void SetRefStyle(int s) { m_refStyle = s; }     // formulas are always R1C1
    int RefStyle() const { return m_refStyle; }
    // Key actions 0..2 bound to keys: the grid binds none (key 0), so all keys reach the window.
    void SetActionKey(int action, bool shift, bool ctrl, int key);


protected:
    // Notifications to the view; with ReDraw false they are gathered into one layoutChanged.
    virtual void sheetCellsChanged(int col1, int row1, int col2, int row2) { Q_UNUSED(col1) Q_UNUSED(row1) Q_UNUSED(col2) Q_UNUSED(row2) }
    virtual void sheetLayoutChanged() {}
    virtual void sheetRowsInserted(int row, int count) { Q_UNUSED(row) Q_UNUSED(count) sheetLayoutChanged(); }
    virtual void sheetRowsRemoved(int row, int count) { Q_UNUSED(row) Q_UNUSED(count) sheetLayoutChanged(); }
    // A cell's value changed through a formula (the Change event).
    virtual void sheetFormulaValueChanged(int col, int row) { Q_UNUSED(col) Q_UNUSED(row) }
    virtual void sheetActiveCellChanged() {}
    virtual void sheetTopRowChanged() {}

    void setActiveState(int c, int r) { m_activeCol = c; m_activeRow = r; }
    void setScrollState(int top, int left) { m_topRow = top; m_leftCol = left; }
    // Stores a text typed by the user into (col, row): false when the cell refuses it.
    bool storeTypedText(int col, int row, const QString &text);

    // Bounds of a data cell / of any cell with headers.
    bool validCell(int col, int row) const;
    bool validAny(int col, int row) const;
    // Gathers view notifications while ReDraw is false.
    void cellsChanged(int c1, int r1, int c2, int r2);
    void layoutChanged();

private:
    friend struct SpreadDetail::Impl;
    void insertRowsRaw(int row, int count);
    void deleteRowsRaw(int row, int count);
    void appendRowsRaw(int count);
    bool storeValue(int col, int row, int kind, double num, const QString &text, bool notify);
    template <typename F> void applyStyle(int a, F set, bool cellsOnlyData = false);
    const SpreadDetail::Style &styleAt(int a, int col, int row) const;
    bool addressValid() const;
    std::unique_ptr<SpreadDetail::Impl> d;
    int m_headerRows = 1;
    int m_col = 0, m_row = 0, m_col2 = 0, m_row2 = 0;
    bool m_blockMode = false;
    int m_activeCol = 1, m_activeRow = 1, m_topRow = 1, m_leftCol = 1;
    bool m_redraw = true;
    int m_opMode = 0;
    bool m_editPermanent = false, m_editReplace = false;
    int m_enterAction = 0;
    bool m_noBeep = false;
    int m_userColAction = 0;
    QColor m_shadowColor, m_shadowText, m_selBack, m_grayArea, m_gridColor;
    bool m_rowHeadersShow = true, m_colHeadersShow = true;
    int m_colHeaderDisplay = Spread::HeaderLetters, m_rowHeaderDisplay = Spread::HeaderNumbers;
    bool m_gridHoriz = true, m_gridVert = true, m_gridSolid = true;
    int m_scrollBars = 3;
    bool m_processTab = false;
    int m_selBlockOptions = 15;
    bool m_protect = true;
    int m_textTip = 0;
    int m_cursorType = 0, m_cursorStyle = 0, m_backColorStyle = 0, m_buttonDrawMode = 0, m_refStyle = 2;
    bool m_dAutoCellTypes = false;
    QVector<int> m_sortKeys, m_sortOrders;
};
