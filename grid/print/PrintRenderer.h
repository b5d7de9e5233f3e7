#pragma once
#include "grid/print/PrintHeaderCodes.h"
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QVector>

class PrintSource;
class QPainter;
class QPrinter;

// The print properties of the grid being printed.
struct PrintProps
{
    int PrintMarginTop = 720;      // twips
    int PrintMarginBottom = 720;
    int PrintMarginLeft = 720;
    int PrintMarginRight = 720;
    int PrintOrientation = 1;      // 1 portrait, 2 landscape
    QString PrintHeader;           // header/footer codes
    QString PrintFooter;
    QString PrintJobName;          // the job's name in the print queue and the PDF's title
    bool PrintColHeaders = true;
    bool PrintRowHeaders = true;
    bool PrintGrid = true;
    bool PrintBorder = true;
    bool PrintColor = true;
    bool PrintShadows = true;
    // 0: printed at the grid's size. Otherwise fit to page: the columns are scaled down (never
    // up) to the width between the margins, so that no page goes across; rows run on to further
    // pages at the same scale. Margins, orientation, header and footer apply as set.
    int PrintScalingMethod = 0;
    int PrintType = 0;             // 0 all, 1 the cell range, 2 the current page, 3 a page range
    int Col = 1, Row = 1, Col2 = 1, Row2 = 1; // the cell range (PrintType 1)
    int PrintPageStart = 1;        // the page range (PrintType 3)
    int PrintPageEnd = 1;
    int PageCurrent = 1;           // the current page (PrintType 2): the one the preview shows
};

// Lays a grid out on pages and paints them: pages go down first, then across; column
// headers repeat on every page, row headers on every page across. The painter works in
// twips from the paper's corner, so the printer and the preview share this code.
class PrintRenderer
{
public:
    // paper: the paper's size in twips as it stands in portrait.
    PrintRenderer(const PrintSource &src, const PrintProps &props, const QSizeF &paper);
    // False with a message when the margins leave no room for a row.
    bool Layout(QString *error = nullptr);
    int PageCount() const { return m_pages.size(); }
    QSizeF PageSize() const { return m_paper; }  // as oriented
    void PaintPage(QPainter &p, int page) const; // page from 1
    // The pages PrintType asks for; false with a message for a range that cannot be printed.
    // A range's end past the last page is taken as the last page.
    bool PagesToPrint(int &first, int &last, QString *error = nullptr) const;

    struct Run { QString text; HfFont font; int kind = 0; }; // kind 1 page number, 2 page count
    struct Line { QVector<Run> parts[3]; double height = 0; double ascent = 0; };
    static QVector<Line> LayoutHeaderFooter(const QString &codes);

private:
    struct Band { QVector<int> items; };
    void paintLines(QPainter &p, const QVector<Line> &lines, double top, int page) const;
    void paintCells(QPainter &p, const Band &cols, const Band &rows, double x0, double y0) const;

    const PrintSource &m_src;
    PrintProps m_props;
    QSizeF m_paper;
    double m_scale = 1.0;
    QVector<Line> m_header, m_footer;
    double m_headerH = 0, m_footerH = 0;
    QVector<int> m_headerRows;     // printed header rows (source rows)
    int m_rowHeaderW = 0;          // twips before scaling; 0 when not printed
    QVector<Band> m_colBands, m_rowBands;
    struct Page { int colBand; int rowBand; };
    QVector<Page> m_pages;
    QRectF m_gridArea;
};

// Prints by the properties' PrintType onto the printer; false with a message when nothing
// could be printed.
bool PrintSheet(const PrintSource &src, const PrintProps &props, QPrinter &printer, QString *error = nullptr);
// The paper of a printer in twips, portrait.
QSizeF PaperTwips(const QPrinter &printer);
