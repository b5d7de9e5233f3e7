/*
 * Adapts the fpSpread grid to PrintSource by forwarding each query to the grid, mapping printed
 * header rows (counted up to 0) onto the grid's own header rows, and converting widths and heights
 * to twips. Span lookups use a table built once in the constructor, so spans added to the grid
 * later are not seen. Only a reference to the grid is held, so the grid must outlive this object.
 */
#include "grid/print/PrintSource.h"
#include "grid/sheet/fpSpread.h"
#include <algorithm>

// Row goes in the high 32 bits and column in the low 32; the quint32 casts keep negative numbers
// from spilling into the other half.
static quint64 cellKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

GridPrintSource::GridPrintSource(const fpSpread &grid) : m_grid(grid)
{
    // Every covered cell gets its own entry, so Span needs one lookup; a cell in two spans keeps
    // the later span.
    for (const SpreadSpan &sp : grid.CellSpans())
        for (int r = sp.row; r < sp.row + sp.numRows; ++r)
            for (int c = sp.col; c < sp.col + sp.numCols; ++c)
                m_spans.insert(cellKey(r, c), QRect(sp.col, sp.row, sp.numCols, sp.numRows));
}

int GridPrintSource::RowCount() const { return m_grid.MaxRows(); }

int GridPrintSource::ColCount() const { return m_grid.MaxCols(); }

int GridPrintSource::HeaderRowCount() const
{
    return m_grid.ColHeadersShow() ? std::max(1, m_grid.ColHeaderRows()) : 0;
}

bool GridPrintSource::RowHeadersShown() const { return m_grid.RowHeadersShow(); }

int GridPrintSource::gridRow(int row) const
{
    if (row >= 1)
        return row;
    // With 2 header rows, printed row -1 gives k 1 and maps to grid row 0, while printed row 0
    // gives k 2 and goes through Spread::HeaderRow.
    const int k = row + HeaderRowCount(); // header row k of 1..n, 1 at the top
    return k <= 1 ? 0 : Spread::HeaderRow(k);
}

PrintCell GridPrintSource::Cell(int row, int col) const
{
    const int r = gridRow(row);
    const SpreadCellFormat f = m_grid.FormatAt(col, r);
    PrintCell c;
    c.text = m_grid.DisplayText(col, r);
    c.align = f.qtAlignment();
    c.font = f.font;
    c.back = m_grid.DrawBackColor(col, r);
    c.fore = m_grid.DrawForeColor(col, r);
    // Header cells, with row or column below 1, never count as numbers.
    c.number = f.cellType == Spread::CellTypeNumber && col >= 1 && r >= 1;
    return c;
}

int GridPrintSource::ColWidth(int col) const
{
    // Adding 0.5 before truncating rounds a non-negative width to the nearest twip.
    return int(m_grid.ColWidth(col) * Spread::TwipsPerWidthUnit + 0.5);
}

int GridPrintSource::RowHeight(int row) const
{
    return int(m_grid.RowHeight(gridRow(row)) * Spread::TwipsPerHeightUnit + 0.5);
}

bool GridPrintSource::RowHidden(int row) const { return row >= 1 && m_grid.IsRowHidden(row); }

bool GridPrintSource::ColHidden(int col) const { return col >= 1 && m_grid.IsColHidden(col); }

bool GridPrintSource::Span(int row, int col, int &anchorRow, int &anchorCol, int &rows, int &cols) const
{
    const auto it = m_spans.constFind(cellKey(row, col));
    if (it == m_spans.constEnd())
        return false;
    anchorCol = it->x();
    anchorRow = it->y();
    cols = it->width();
    rows = it->height();
    return true;
}

bool GridPrintSource::MergedWithAbove(int row, int col) const
{
    return row >= 1 && col >= 1 && m_grid.IsMergedWithAbove(col, row);
}

QColor GridPrintSource::GridColor() const
{
    const QColor c = m_grid.GridColor();
    return c.isValid() ? c : PrintSource::GridColor();
}

QRect GridPrintSource::SelectedBlock() const
{
    int c1 = m_grid.SelBlockCol(), c2 = m_grid.SelBlockCol2();
    int r1 = m_grid.SelBlockRow(), r2 = m_grid.SelBlockRow2();
    // A bound below 1 widens the block to every data column; rows are handled the same way below.
    if (c1 < 1 || c2 < 1) { c1 = 1; c2 = ColCount(); }
    if (r1 < 1 || r2 < 1) { r1 = 1; r2 = RowCount(); }
    // An empty grid gives a count of 0, so c2 < c1 and the result is an empty rect.
    if (c2 < c1 || r2 < r1)
        return QRect();
    return QRect(QPoint(std::min(c1, c2), std::min(r1, r2)), QPoint(std::max(c1, c2), std::max(r1, r2)));
}
