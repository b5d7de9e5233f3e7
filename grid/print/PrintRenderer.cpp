#include "grid/print/PrintRenderer.h"
#include "grid/print/PrintQueue.h"
#include "grid/print/PrintSource.h"
#include "grid/print/PrintWaitBox.h"
#include "platform/SafeFile.h"
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPointer>
#include <QDir>
#include <QTemporaryFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <functional>

namespace {
const double kGap = 90;          // between the header, the grid and the footer
const double kCellPad = 30;      // text inset in a cell
const double kMinColumnRoom = 360;

QString noRoomMessage()
{
    return QStringLiteral("여백이 너무 커서 인쇄할 공간이 없습니다.\r\n페이지 설정에서 여백을 줄여 주십시오.");
}

// Fonts are sized in twips, the painter's unit, so printer and preview measure alike.
QFont twipsFont(const QString &family, double points, bool bold, bool italic, bool underline, bool strike)
{
    QFont f(family);
    f.setPixelSize(std::max(1, int(points * 20 + 0.5)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont hfFont(const HfFont &f)
{
    return twipsFont(f.name, f.size, f.bold, f.italic, f.underline, f.strike);
}

QFont cellFont(const QFont &src, double scale)
{
    double pt = src.pointSizeF();
    if (pt <= 0)
        pt = src.pixelSize() > 0 ? src.pixelSize() * 0.75 : 9;
    return twipsFont(src.family(), pt * scale, src.bold(), src.italic(), src.underline(), src.strikeOut());
}

// Draws a text without space glyphs: the PDF writer maps the space glyph of the Nanum fonts
// to a control character, so a text read back from the PDF would show no spaces. The gaps
// stay where the spaces were.
void drawWords(QPainter &p, const QPointF &baseline, const QString &s, const QFontMetricsF &fm)
{
    int i = 0;
    const int n = s.size();
    while (i < n) {
        while (i < n && s[i] == QLatin1Char(' '))
            ++i;
        int j = i;
        while (j < n && s[j] != QLatin1Char(' '))
            ++j;
        if (j > i)
            p.drawText(QPointF(baseline.x() + fm.horizontalAdvance(s.left(i)), baseline.y()), s.mid(i, j - i));
        i = j;
    }
}

// A number too wide for its cell is printed smaller, never cut: cut, it would read as another
// number.
void fitNumber(QPainter &p, const QString &text, double width)
{
    QFont f = p.font();
    double w = QFontMetricsF(f).horizontalAdvance(text);
    if (w <= width || width <= 0 || f.pixelSize() <= 1)
        return;
    int px = std::max(1, int(f.pixelSize() * width / w));
    for (;; --px) {
        f.setPixelSize(px);
        w = QFontMetricsF(f).horizontalAdvance(text);
        if (w <= width || px <= 1)
            break;
    }
    p.setFont(f);
}

// A cell's text, one or more lines, aligned in its rectangle.
void drawAligned(QPainter &p, const QRectF &r, Qt::Alignment align, const QString &text)
{
    const QFontMetricsF fm(p.font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    const double h = lines.size() * fm.lineSpacing() - fm.leading();
    double top = r.top();
    if (align & Qt::AlignBottom)
        top = r.bottom() - h;
    else if (!(align & Qt::AlignTop))
        top = r.top() + (r.height() - h) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const double w = fm.horizontalAdvance(lines[i]);
        double x = r.left();
        if (align & Qt::AlignRight)
            x = r.right() - w;
        else if (align & Qt::AlignHCenter)
            x = r.left() + (r.width() - w) / 2;
        drawWords(p, QPointF(x, top + fm.ascent() + i * fm.lineSpacing()), lines[i], fm);
    }
}

QString runText(const PrintRenderer::Run &r, int page, int pages)
{
    return r.kind == 1 ? QString::number(page) : r.kind == 2 ? QString::number(pages) : r.text;
}
}

QVector<PrintRenderer::Line> PrintRenderer::LayoutHeaderFooter(const QString &codes)
{
    QVector<Line> lines;
    HfState st;
    Line cur;
    int part = 0;
    bool open = false;
    auto finish = [&] {
        QFontMetricsF empty(hfFont(st.cur));
        bool any = false;
        for (const auto &runs : cur.parts)
            for (const Run &r : runs) {
                QFontMetricsF fm(hfFont(r.font));
                cur.height = std::max(cur.height, fm.height());
                cur.ascent = std::max(cur.ascent, fm.ascent());
                any = true;
            }
        if (!any) {
            cur.height = empty.height();
            cur.ascent = empty.ascent();
        }
        lines.push_back(cur);
        cur = Line();
        part = 0;
        open = false;
    };
    for (const HfToken &t : TokenizeHf(codes)) {
        switch (t.type) {
        case HfTok::NewLine: finish(); continue;
        case HfTok::Left: part = 0; break;
        case HfTok::Center: part = 1; break;
        case HfTok::Right: part = 2; break;
        case HfTok::Text: cur.parts[part].push_back({t.text, st.cur, 0}); break;
        case HfTok::Slash: cur.parts[part].push_back({QStringLiteral("/"), st.cur, 0}); break;
        case HfTok::PageNumber: cur.parts[part].push_back({QString(), st.cur, 1}); break;
        case HfTok::PageCount: cur.parts[part].push_back({QString(), st.cur, 2}); break;
        default: st.apply(t); break;
        }
        open = true;
    }
    if (open)
        finish();
    return lines;
}

PrintRenderer::PrintRenderer(const PrintSource &src, const PrintProps &props, const QSizeF &paper)
    : m_src(src), m_props(props), m_paper(props.PrintOrientation == 2 ? paper.transposed() : paper)
{
}

bool PrintRenderer::Layout(QString *error)
{
    m_pages.clear();
    m_colBands.clear();
    m_rowBands.clear();
    m_header = LayoutHeaderFooter(m_props.PrintHeader);
    m_footer = LayoutHeaderFooter(m_props.PrintFooter);
    m_headerH = m_footerH = 0;
    for (const Line &l : m_header)
        m_headerH += l.height;
    for (const Line &l : m_footer)
        m_footerH += l.height;

    const double left = m_props.PrintMarginLeft;
    const double top = m_props.PrintMarginTop + m_headerH + (m_header.isEmpty() ? 0 : kGap);
    const double right = m_paper.width() - m_props.PrintMarginRight;
    const double bottom = m_paper.height() - m_props.PrintMarginBottom - m_footerH - (m_footer.isEmpty() ? 0 : kGap);
    m_gridArea = QRectF(left, top, right - left, bottom - top);

    // What is printed: every row and column, or the cell range.
    int c1 = 1, c2 = m_src.ColCount(), r1 = 1, r2 = m_src.RowCount();
    if (m_props.PrintType == 1) {
        c1 = std::max(c1, std::min(m_props.Col, m_props.Col2));
        c2 = std::min(c2, std::max(m_props.Col, m_props.Col2));
        r1 = std::max(r1, std::min(m_props.Row, m_props.Row2));
        r2 = std::min(r2, std::max(m_props.Row, m_props.Row2));
    }
    QVector<int> cols, rows;
    for (int c = c1; c <= c2; ++c)
        if (!m_src.ColHidden(c) && m_src.ColWidth(c) > 0)
            cols << c;
    for (int r = r1; r <= r2; ++r)
        if (!m_src.RowHidden(r) && m_src.RowHeight(r) > 0)
            rows << r;
    m_headerRows.clear();
    if (m_props.PrintColHeaders)
        for (int r = 1 - m_src.HeaderRowCount(); r <= 0; ++r)
            if (!m_src.RowHidden(r) && m_src.RowHeight(r) > 0)
                m_headerRows << r;
    m_rowHeaderW = m_props.PrintRowHeaders && m_src.RowHeadersShown() ? m_src.ColWidth(0) : 0;

    double total = m_rowHeaderW;
    for (int c : cols)
        total += m_src.ColWidth(c);
    m_scale = 1.0;
    if (m_props.PrintScalingMethod != 0 && total > m_gridArea.width() && m_gridArea.width() > 0)
        m_scale = m_gridArea.width() / total;

    double headH = 0, tallest = 0;
    for (int r : m_headerRows)
        headH += m_src.RowHeight(r) * m_scale;
    for (int r : rows)
        tallest = std::max(tallest, m_src.RowHeight(r) * m_scale);
    const double roomW = m_gridArea.width() - m_rowHeaderW * m_scale;
    const double roomH = m_gridArea.height() - headH;
    if (m_gridArea.width() <= 0 || m_gridArea.height() <= 0 || roomH < tallest || roomH <= 0
        || (!cols.isEmpty() && roomW < std::min(kMinColumnRoom, m_src.ColWidth(cols.first()) * m_scale))) {
        if (error)
            *error = noRoomMessage();
        return false;
    }

    auto split = [](const QVector<int> &items, double room, const std::function<double(int)> &size) {
        QVector<Band> bands;
        Band b;
        double used = 0;
        for (int it : items) {
            const double s = size(it);
            if (!b.items.isEmpty() && used + s > room + 0.5) {
                bands.push_back(b);
                b = Band();
                used = 0;
            }
            b.items << it;
            used += s;
        }
        bands.push_back(b);
        return bands;
    };
    m_colBands = split(cols, roomW, [&](int c) { return m_src.ColWidth(c) * m_scale; });
    m_rowBands = split(rows, roomH, [&](int r) { return m_src.RowHeight(r) * m_scale; });
    for (int cb = 0; cb < m_colBands.size(); ++cb)
        for (int rb = 0; rb < m_rowBands.size(); ++rb)
            m_pages.push_back({cb, rb});
    return true;
}

bool PrintRenderer::PagesToPrint(int &first, int &last, QString *error) const
{
    const int n = PageCount();
    first = 1;
    last = n;
    if (m_props.PrintType == 2) {
        first = last = std::clamp(m_props.PageCurrent, 1, std::max(1, n));
    } else if (m_props.PrintType == 3) {
        first = m_props.PrintPageStart;
        last = m_props.PrintPageEnd;
        if (first < 1 || last < first) {
            if (error)
                *error = QStringLiteral("인쇄할 페이지 범위가 올바르지 않습니다.\r\n시작 페이지는 1 이상, 끝 페이지는 시작 페이지 이상이어야 합니다.");
            return false;
        }
        if (first > n) {
            if (error)
                *error = QStringLiteral("인쇄할 페이지가 없습니다. 마지막 페이지는 %1 페이지입니다.").arg(n);
            return false;
        }
        last = std::min(last, n);
    }
    return n > 0;
}

void PrintRenderer::paintLines(QPainter &p, const QVector<Line> &lines, double top, int page) const
{
    const double left = m_props.PrintMarginLeft;
    const double right = m_paper.width() - m_props.PrintMarginRight;
    double y = top;
    p.setPen(Qt::black);
    for (const Line &l : lines) {
        const double baseline = y + l.ascent;
        for (int k = 0; k < 3; ++k) {
            double width = 0;
            for (const Run &r : l.parts[k])
                width += QFontMetricsF(hfFont(r.font)).horizontalAdvance(runText(r, page, PageCount()));
            double x = k == 0 ? left : k == 1 ? left + (right - left - width) / 2 : right - width;
            for (const Run &r : l.parts[k]) {
                const QFont f = hfFont(r.font);
                const QString s = runText(r, page, PageCount());
                const QFontMetricsF fm(f);
                p.setFont(f);
                drawWords(p, QPointF(x, baseline), s, fm);
                x += fm.horizontalAdvance(s);
            }
        }
        y += l.height;
    }
}

void PrintRenderer::paintCells(QPainter &p, const Band &colBand, const Band &rowBand, double x0, double y0) const
{
    const double s = m_scale;
    QVector<int> cols, rows;
    if (m_rowHeaderW > 0)
        cols << 0;
    cols += colBand.items;
    rows = m_headerRows + rowBand.items;
    if (cols.isEmpty() || rows.isEmpty())
        return;
    QVector<double> xs{x0}, ys{y0};
    for (int c : cols)
        xs << xs.last() + (c == 0 ? m_rowHeaderW : m_src.ColWidth(c)) * s;
    for (int r : rows)
        ys << ys.last() + m_src.RowHeight(r) * s;

    QPen gridPen(m_props.PrintColor ? m_src.GridColor() : QColor(128, 128, 128));
    gridPen.setWidthF(8);
    const int firstData = m_headerRows.size();
    for (int ri = 0; ri < rows.size(); ++ri) {
        for (int ci = 0; ci < cols.size(); ++ci) {
            const int r = rows[ri], c = cols[ci];
            int ar = r, ac = c, nr = 1, nc = 1;
            QRectF rect(xs[ci], ys[ri], xs[ci + 1] - xs[ci], ys[ri + 1] - ys[ri]);
            // A merged column's run: its text once at the top of the run on this page, so a run
            // that crosses a page break shows it again on the next page; no lines inside the run.
            bool mergedUp = false, mergedDown = false;
            const bool spanned = m_src.Span(r, c, ar, ac, nr, nc) && (nr > 1 || nc > 1);
            if (!spanned && c >= 1 && ri >= firstData) {
                mergedUp = ri > firstData && m_src.MergedWithAbove(r, c);
                mergedDown = ri + 1 < rows.size() && m_src.MergedWithAbove(rows[ri + 1], c);
            }
            if (spanned) {
                // A span is drawn once, at its first cell on this page, over its cells here.
                auto firstIn = [](const QVector<int> &v, int from, int count) {
                    for (int i = 0; i < v.size(); ++i)
                        if (v[i] >= from && v[i] < from + count)
                            return i;
                    return -1;
                };
                const int fr = firstIn(rows, ar, nr), fc = firstIn(cols, ac, nc);
                if (fr != ri || fc != ci)
                    continue;
                int lr = ri, lc = ci;
                while (lr + 1 < rows.size() && rows[lr + 1] < ar + nr && rows[lr + 1] >= ar)
                    ++lr;
                while (lc + 1 < cols.size() && cols[lc + 1] < ac + nc && cols[lc + 1] >= ac)
                    ++lc;
                rect = QRectF(QPointF(xs[ci], ys[ri]), QPointF(xs[lc + 1], ys[lr + 1]));
            }
            const PrintCell cell = m_src.Cell(ar, ac);
            const bool header = ar <= 0 || ac == 0;
            QColor back = cell.back;
            if (header) {
                if (!m_props.PrintShadows)
                    back = QColor();
                else if (!m_props.PrintColor && back.isValid())
                    back = QColor(qGray(back.rgb()), qGray(back.rgb()), qGray(back.rgb()));
            } else if (!m_props.PrintColor) {
                back = QColor();
            }
            if (back.isValid() && back != QColor(Qt::white))
                p.fillRect(rect, back);
            if (!cell.text.isEmpty() && !mergedUp) {
                p.save();
                p.setClipRect(rect);
                const QRectF inner = rect.adjusted(kCellPad * s, 0, -kCellPad * s, 0);
                p.setFont(cellFont(cell.font, s));
                if (cell.number)
                    fitNumber(p, cell.text, inner.width());
                p.setPen(m_props.PrintColor && cell.fore.isValid() ? cell.fore : QColor(Qt::black));
                drawAligned(p, inner, cell.align, cell.text);
                p.restore();
            }
            if (m_props.PrintGrid) {
                p.setPen(gridPen);
                p.setBrush(Qt::NoBrush);
                if (!mergedUp && !mergedDown) {
                    p.drawRect(rect);
                } else {
                    p.drawLine(rect.topLeft(), rect.bottomLeft());
                    p.drawLine(rect.topRight(), rect.bottomRight());
                    if (!mergedUp)
                        p.drawLine(rect.topLeft(), rect.topRight());
                    if (!mergedDown)
                        p.drawLine(rect.bottomLeft(), rect.bottomRight());
                }
            }
        }
    }
    if (m_props.PrintBorder) {
        QPen pen(Qt::black);
        pen.setWidthF(20);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(QPointF(xs.first(), ys.first()), QPointF(xs.last(), ys.last())));
    }
}

void PrintRenderer::PaintPage(QPainter &p, int page) const
{
    if (page < 1 || page > m_pages.size())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    paintLines(p, m_header, m_props.PrintMarginTop, page);
    paintLines(p, m_footer, m_paper.height() - m_props.PrintMarginBottom - m_footerH, page);
    const Page &pg = m_pages[page - 1];
    paintCells(p, m_colBands[pg.colBand], m_rowBands[pg.rowBand], m_gridArea.left(), m_gridArea.top());
    p.restore();
}

QSizeF PaperTwips(const QPrinter &printer)
{
    const QSizeF pt = printer.pageLayout().pageSize().size(QPageSize::Point);
    return QSizeF(pt.width() * 20, pt.height() * 20);
}

namespace {
// The making of a long print's pages, shown after about a second with 취소; the windows keep
// drawing meanwhile, and the box takes the keys and clicks while it is up.
class PageMaking
{
public:
    PageMaking(const QString &what, int pages) : m_what(what), m_pages(pages) { m_since.start(); }
    ~PageMaking() { delete m_box.data(); }
    // After each page: false once 취소 was pressed.
    bool painted(int done)
    {
        const qint64 now = m_since.elapsed();
        if (now - m_looked < 50)
            return true;
        m_looked = now;
        if (!m_box && now >= 1000) {
            QWidget *over = QApplication::activeModalWidget();
            m_box = new PrintWaitBox(QString(), 0, over ? over : QApplication::activeWindow());
            m_box->show();
        }
        if (!m_box) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        }
        m_box->SetMaking(m_what, done, m_pages);
        QCoreApplication::processEvents();
        return !m_box->Cancelled();
    }

private:
    QString m_what;
    int m_pages;
    QElapsedTimer m_since;
    qint64 m_looked = 0;
    QPointer<PrintWaitBox> m_box;
};

// The pages first..last in the order the printer dialog asked for (last first or not), and for
// a document that is itself the output (a file, which no print service copies) as many times
// as the copies asked for, each copy whole or each page that many times (collated or not).
QVector<int> pageSequence(int first, int last, const QPrinter &printer, bool withCopies)
{
    QVector<int> once;
    for (int page = first; page <= last; ++page)
        once << page;
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(once.begin(), once.end());
    const int copies = withCopies ? std::max(1, printer.copyCount()) : 1;
    QVector<int> out;
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            out += once;
    } else {
        for (int page : once)
            out += QVector<int>(copies, page);
    }
    return out;
}

// Paints the pages onto a painter begun on a device of `resolution` dots per inch; false when
// `painted` (after each page) said to stop.
bool paintPages(QPainter &p, PrintRenderer &r, const QVector<int> &pages, int resolution,
                const std::function<void()> &newPage, const std::function<bool(int)> &painted = nullptr)
{
    const double k = resolution / 1440.0;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            newPage();
        p.save();
        p.scale(k, k);
        r.PaintPage(p, pages[i]);
        p.restore();
        if (painted && !painted(i + 1))
            return false;
    }
    return true;
}

// The pages as a PDF document for the printer's paper, written into `out` page by page as
// they are painted; `what` tells the box of a long one where it goes, and `cancelled` the
// message after its 취소.
bool makePdf(PrintRenderer &r, const QVector<int> &pages, const QPrinter &printer, QIODevice *out,
             const QString &what, const QString &cancelled, QString *error)
{
    QPdfWriter writer(out);
    writer.setResolution(printer.resolution());
    QPageLayout layout = printer.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    writer.setPageLayout(layout);
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    QPainter p;
    if (!p.begin(&writer)) {
        if (error)
            *error = QStringLiteral("인쇄할 내용을 만들지 못해 인쇄하지 않았습니다.");
        return false;
    }
    PageMaking making(what, pages.size());
    const bool whole = paintPages(p, r, pages, writer.resolution(), [&writer] { writer.newPage(); },
                                  [&making](int done) { return making.painted(done); });
    p.end();
    if (!whole && error)
        *error = cancelled;
    return whole;
}

// The PDF writer of the print library does not tell a failed write (a full disk, a folder
// gone since it was chosen) and truncates the file that was there first: the file is
// written only whole.
bool printToFile(PrintRenderer &r, const QVector<int> &pages, const QPrinter &printer, const QString &file,
                 QString *error)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    if (!makePdf(r, pages, printer, &buffer,
                 QStringLiteral("파일 '%1'에 인쇄할 내용을 만들고 있습니다.").arg(QDir::toNativeSeparators(file)),
                 QStringLiteral("인쇄를 취소하여 파일 '%1'에 쓰지 않았습니다.").arg(QDir::toNativeSeparators(file)), error))
        return false;
    SafeFile::Failure f;
    if (SafeFile::Write(file, pdf, &f))
        return true;
    if (error)
        *error = QStringLiteral("인쇄한 내용을 파일로 저장하지 못했습니다: %1\r\n"
                                "디스크를 확인하거나, 프린터 설정에서 다른 파일을 고르십시오.")
                     .arg(f.reason);
    return false;
}
}

bool PrintSheet(const PrintSource &src, const PrintProps &props, QPrinter &printer, QString *error)
{
    printer.setFullPage(true);
    printer.setPageOrientation(props.PrintOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    PrintRenderer r(src, props, PaperTwips(printer));
    if (!r.Layout(error))
        return false;
    int first = 1, last = 1;
    if (!r.PagesToPrint(first, last, error))
        return false;
    printer.setDocName(props.PrintJobName);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printToFile(r, pageSequence(first, last, printer, true), printer, printer.outputFileName(), error);
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        // Handed to the queue by us rather than by the print library, which waits on a service
        // that does not answer for as long as it does not, and keeps the answer to itself.
        // The document is written into the file that goes, not held in memory: a report of
        // years runs to thousands of pages.
        QTemporaryFile doc(QDir::tempPath() + QStringLiteral("/pelmora-print-XXXXXX.pdf"));
        if (!doc.open()) {
            if (error)
                *error = QStringLiteral("인쇄할 내용을 만들지 못해 인쇄하지 않았습니다.\r\n(%1)").arg(doc.errorString());
            return false;
        }
        const QString name = printer.printerName();
        // The service makes the copies, from the options of the job.
        if (!makePdf(r, pageSequence(first, last, printer, false), printer, &doc,
                     QStringLiteral("프린터 '%1'에 보낼 인쇄 내용을 만들고 있습니다.").arg(name),
                     PrintCancelledMessage(name), error))
            return false;
        // The PDF writer does not tell a write that failed (a full disk).
        if (!doc.flush() || doc.error() != QFileDevice::NoError) {
            if (error)
                *error = QStringLiteral("인쇄할 내용을 만들지 못해 인쇄하지 않았습니다.\r\n(%1)").arg(doc.errorString());
            return false;
        }
        return SendPrintJob(printer, doc, error);
    }
    QPainter p;
    if (!p.begin(&printer)) {
        if (error)
            *error = QStringLiteral("프린터 '%1'을(를) 열 수 없어 인쇄하지 않았습니다.").arg(printer.printerName());
        return false;
    }
    paintPages(p, r, pageSequence(first, last, printer, !printer.supportsMultipleCopies()), printer.resolution(),
               [&printer] { printer.newPage(); });
    if (!p.end() || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        if (error)
            *error = QStringLiteral("프린터 '%1'에 인쇄를 마치지 못했습니다. 프린터를 확인하십시오.").arg(printer.printerName());
        return false;
    }
    return true;
}
