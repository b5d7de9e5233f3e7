#pragma once
#include <QColor>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>

// What the page renderer reads of a grid: a read-only view, so that the renderer needs
// nothing else of the grid.
//
// Rows 1..RowCount() are the data rows; the column-header rows are the rows 1-HeaderRowCount()
// to 0 from top to bottom (with one header row that is row 0). Column 0 is the row-header
// column, columns 1..ColCount() the data columns. Sizes are in twips.
struct PrintCell
{
    QString text;                                    // as drawn
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font;                                      // point size
    QColor back;                                     // invalid: none
    QColor fore;                                     // invalid: black
    bool number = false;                             // printed smaller rather than cut
};

class PrintSource
{
public:
    virtual ~PrintSource() = default;
    virtual int RowCount() const = 0;
    virtual int ColCount() const = 0;
    virtual int HeaderRowCount() const = 0;          // 0 when the grid shows no column headers
    virtual bool RowHeadersShown() const = 0;
    virtual PrintCell Cell(int row, int col) const = 0;
    virtual int ColWidth(int col) const = 0;         // twips; column 0 the row headers
    virtual int RowHeight(int row) const = 0;        // twips
    virtual bool RowHidden(int row) const { Q_UNUSED(row) return false; }
    virtual bool ColHidden(int col) const { Q_UNUSED(col) return false; }
    // The span that covers (row, col): false when the cell stands alone.
    virtual bool Span(int row, int col, int &anchorRow, int &anchorCol, int &rows, int &cols) const
    {
        Q_UNUSED(row) Q_UNUSED(col) Q_UNUSED(anchorRow) Q_UNUSED(anchorCol) Q_UNUSED(rows) Q_UNUSED(cols)
        return false;
    }
    // A data cell that the grid shows as one with the cell above it (a merged column): the run
    // shows its text once, at its top, with no lines inside.
    virtual bool MergedWithAbove(int row, int col) const
    {
        Q_UNUSED(row) Q_UNUSED(col)
        return false;
    }
    virtual QColor GridColor() const { return QColor(192, 192, 192); }
    // The selected block: x/width columns, y/height rows; empty when nothing is selected.
    virtual QRect SelectedBlock() const { return QRect(); }
};

class fpSpread;

// The grid control as a print source: the cells as the grid draws them (display text, the
// odd/even and header colours, red negatives), its spans and merged columns, hidden rows and
// columns, sizes and selected block.
class GridPrintSource : public PrintSource
{
public:
    explicit GridPrintSource(const fpSpread &grid);
    int RowCount() const override;
    int ColCount() const override;
    int HeaderRowCount() const override;
    bool RowHeadersShown() const override;
    PrintCell Cell(int row, int col) const override;
    int ColWidth(int col) const override;
    int RowHeight(int row) const override;
    bool RowHidden(int row) const override;
    bool ColHidden(int col) const override;
    bool Span(int row, int col, int &anchorRow, int &anchorCol, int &rows, int &cols) const override;
    bool MergedWithAbove(int row, int col) const override;
    QColor GridColor() const override;
    QRect SelectedBlock() const override;

private:
    int gridRow(int row) const; // the grid's own number of a printed row
    const fpSpread &m_grid;
    QHash<quint64, QRect> m_spans; // every cell of a span → the span (x col, y row)
};
