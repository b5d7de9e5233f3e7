/*
 * Shows the print preview: a toolbar of page, zoom, print, setup and close buttons over
 * PrintPageView, a scroll area whose inner PrintPagesWidget paints pages from a PrintRenderer. The
 * dialog owns the renderer and hands the view only a pointer. Rebind rebuilds the renderer from
 * gPrintProps at construction, on every show and after the print or setup dialog closes. Page
 * moves go through SetPageCurrent, which emits PageChange; the dialog then copies the page into
 * gPrintProps.PageCurrent and refreshes the "Page x of y" counter. The Next and Previous buttons
 * are enabled or greyed as the current page nears either end.
 */
#include "grid/print/FrmSPPrint_Preview.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modMsgBox.h"
#include "grid/print/FrmSPPrint_PageSetup.h"
#include "grid/print/FrmSPPrint_PrintDlg.h"
#include "grid/print/PrintSource.h"
#include "grid/print/modSpreadPrint.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

// ---- page view ------------------------------------------------------------------------------

namespace {
const int kPageGap = 12; // pixels around and between pages
}

class PrintPagesWidget : public QWidget
{
public:
    explicit PrintPagesWidget(PrintPageView *view) : QWidget(view), m_view(view) {}

protected:
    // Each page is drawn in twips: the painter is moved to the page's box and scaled by
    // pixels-per-twip, and its clip keeps drawing inside the box.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const PrintRenderer *r = m_view->m_renderer;
        if (!r || r->PageCount() == 0)
            return;
        const double k = m_view->PixelsPerTwip();
        const QSizeF page = r->PageSize() * k;
        const int across = m_view->viewType() == 5 ? m_view->m_across : 1;
        const int shown = m_view->PagesPerScreen();
        // Rows needed, rounded up; e.g. 2 across and 4 shown gives 2 rows.
        const int down = (shown + across - 1) / across;
        const double usedW = across * page.width() + (across - 1) * kPageGap;
        const double usedH = down * page.height() + (down - 1) * kPageGap;
        // Centres the block of pages, never closer than one gap to the left or top edge.
        const double left = std::max<double>(kPageGap, (width() - usedW) / 2);
        const double top = std::max<double>(kPageGap, (height() - usedH) / 2);
        for (int i = 0; i < shown; ++i) {
            const int no = m_view->m_page + i;
            // Page numbers start at 1, so the last screen can hold fewer pages than its slots.
            if (no > r->PageCount())
                break;
            const QRectF box(left + (i % across) * (page.width() + kPageGap),
                             top + (i / across) * (page.height() + kPageGap), page.width(), page.height());
            // A dark rectangle offset by 3 pixels gives each page a drop shadow.
            p.fillRect(box.translated(3, 3), QColor(64, 64, 64));
            p.fillRect(box, Qt::white);
            p.save();
            p.setClipRect(box);
            p.translate(box.topLeft());
            p.scale(k, k);
            r->PaintPage(p, no);
            p.restore();
        }
    }

private:
    PrintPageView *m_view;
};

PrintPageView::PrintPageView(QWidget *parent) : QScrollArea(parent)
{
    m_pages = new PrintPagesWidget(this);
    setWidget(m_pages);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

void PrintPageView::SetRenderer(const PrintRenderer *renderer)
{
    m_renderer = renderer;
    // Keeps the current page within 1..PageCount when the count shrinks; with no renderer or no
    // pages it becomes 1.
    m_page = std::clamp(m_page, 1, std::max(1, PageCount()));
    relayout();
}

void PrintPageView::SetZoom(const PreviewZoom &zoom)
{
    m_viewType = zoom.viewType;
    m_percent = zoom.percent;
    // At least 1 across and down, so the row count in paintEvent and the fit scale never divide by
    // zero.
    m_across = std::max(1, zoom.across);
    m_down = std::max(1, zoom.down);
    relayout();
}

// With zoom off this is the stored type. With zoom on, a percent view at 100% or more shows as
// fit-page (0); every other view shows as percent (2), and PixelsPerTwip then uses 100%.
int PrintPageView::viewType() const
{
    if (!m_zoomed)
        return m_viewType;
    return m_viewType == 2 && m_percent >= 100 ? 0 : 2;
}

int PrintPageView::PagesPerScreen() const { return viewType() == 5 ? m_across * m_down : 1; }

int PrintPageView::PageCount() const { return m_renderer ? m_renderer->PageCount() : 0; }

void PrintPageView::SetPageCurrent(int page)
{
    page = std::clamp(page, 1, std::max(1, PageCount()));
    if (page == m_page)
        return;
    m_page = page;
    m_pages->update();
    emit PageChange(m_page);
}

void PrintPageView::ToggleZoomState()
{
    m_zoomed = !m_zoomed;
    relayout();
}

double PrintPageView::PixelsPerTwip() const
{
    // Without a renderer a fixed page size of 11906 x 16838 twips is used for the scale.
    const QSizeF page = m_renderer ? m_renderer->PageSize() : QSizeF(11906, 16838);
    const double vw = std::max(1, viewport()->width()), vh = std::max(1, viewport()->height());
    const int type = viewType();
    // 100% is the screen's logical resolution; at 96 dpi that is 96 / 1440 ≈ 0.0667 pixels per
    // twip.
    const double perTwip = logicalDpiX() / 1440.0;
    switch (type) {
    case 2: return (m_zoomed ? 100 : m_percent) / 100.0 * perTwip;
    // Type 3 fits the page width, e.g. a 800-pixel viewport and an 11906-twip page give (800 - 24)
    // / 11906 ≈ 0.065.
    case 3: return std::max(0.001, (vw - 2 * kPageGap) / page.width());
    case 4: return std::max(0.001, (vh - 2 * kPageGap) / page.height());
    // Type 5 fits a grid of across x down pages, taking the smaller of the width and height
    // scales.
    case 5:
        // The 0.001 floor keeps the scale positive when the viewport is smaller than its gaps.
        return std::max(0.001, std::min((vw - (m_across + 1) * kPageGap) / (m_across * page.width()),
                                        (vh - (m_down + 1) * kPageGap) / (m_down * page.height())));
    default:
        return std::max(0.001, std::min((vw - 2 * kPageGap) / page.width(), (vh - 2 * kPageGap) / page.height()));
    }
}

void PrintPageView::relayout()
{
    const QSizeF page = m_renderer ? m_renderer->PageSize() : QSizeF(11906, 16838);
    const double k = PixelsPerTwip();
    const int across = viewType() == 5 ? m_across : 1;
    const int down = viewType() == 5 ? m_down : 1;
    const int w = int(across * page.width() * k + (across + 1) * kPageGap);
    const int h = int(down * page.height() * k + (down + 1) * kPageGap);
    // The inner widget is never smaller than the viewport, so paintEvent can centre the pages in
    // it.
    m_pages->resize(std::max(w, viewport()->width()), std::max(h, viewport()->height()));
    m_pages->update();
}

void PrintPageView::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    relayout();
}

void PrintPageView::wheelEvent(QWheelEvent *e)
{
    // Scrolling past the end of the pages shown turns to the next ones.
    QScrollBar *bar = verticalScrollBar();
    const int dy = e->angleDelta().y();
    // Only when the bar is already at its bottom and a further screen of pages exists; the bar
    // then jumps to the top of the new screen.
    if (dy < 0 && bar->value() >= bar->maximum() && m_page + PagesPerScreen() <= PageCount()) {
        SetPageCurrent(m_page + PagesPerScreen());
        bar->setValue(bar->minimum());
        e->accept();
        return;
    }
    if (dy > 0 && bar->value() <= bar->minimum() && m_page > 1) {
        // Going back may fall below 1 (e.g. page 2 with 4 per screen); SetPageCurrent clamps it to
        // 1.
        SetPageCurrent(m_page - PagesPerScreen());
        bar->setValue(bar->maximum());
        e->accept();
        return;
    }
    QScrollArea::wheelEvent(e);
}

// ---- preview window ---------------------------------------------------------------------------

namespace {
// Toolbar column, caption and Picture number of each button; 3 and 7 are the enabled arrows, and 4
// and 8 are their grey forms.
struct ToolButtonDef { int col; const char *caption; int picture; };
const ToolButtonDef kButtons[] = {
    {FrmSPPrint_Preview::ColNext, "Next", 7},     {FrmSPPrint_Preview::ColPrevious, "Previous", 3},
    {FrmSPPrint_Preview::ColZoom, "Zoom", 1},     {FrmSPPrint_Preview::ColPrint, "Print", 6},
    {FrmSPPrint_Preview::ColSetup, "Setup", 9},   {FrmSPPrint_Preview::ColClose, "Close", 10},
};
}

QIcon FrmSPPrint_Preview::Picture(int number)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Pictures 4 and 8 draw the arrows in grey for disabled buttons; numbers with no case give a
    // blank icon.
    const bool grey = number == 4 || number == 8;
    const QColor ink = grey ? QColor(160, 160, 160) : QColor(0, 0, 128);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(ink);
    switch (number) {
    case 1: // magnifier
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        break;
    case 3: case 4: { // left arrow
        QPainterPath a;
        a.moveTo(3, 8); a.lineTo(10, 2); a.lineTo(10, 14); a.closeSubpath();
        p.drawPath(a);
        break;
    }
    case 7: case 8: { // right arrow
        QPainterPath a;
        a.moveTo(13, 8); a.lineTo(6, 2); a.lineTo(6, 14); a.closeSubpath();
        p.drawPath(a);
        break;
    }
    case 6: // printer
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        p.setBrush(ink);
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 10.5, 8, 4));
        break;
    case 9: // page with a ruler
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 1.5, 10, 13));
        p.drawLine(QPointF(5, 5), QPointF(11, 5));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        p.drawLine(QPointF(5, 11), QPointF(9, 11));
        break;
    case 10: // door / close
        p.setPen(QPen(QColor(128, 0, 0), 2));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    default:
        break;
    }
    p.end();
    return QIcon(pm);
}

FrmSPPrint_Preview::FrmSPPrint_Preview(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("스프레드 인쇄 미리보기"));
    SetTitleButtons(this, TitleClose | TitleMaximise, Qt::Window);
    InitFormFocus(this);
    // The sizes are divided by 15: 606 x 501 pixels, before the window is maximised.
    resize(9090 / 15, 7515 / 15);
    TrackPrintWindow(PrintWindow::Preview, this);

    m_toolbar = new QWidget(this);
    m_counter = new QLabel(m_toolbar);
    m_view = new PrintPageView(this);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_toolbar);
    lay->addWidget(m_view, 1);
    connect(m_view, &PrintPageView::PageChange, this, &FrmSPPrint_Preview::onPageChange);

    SetupToolbar();
    // The toolbar must exist first, since these calls look buttons up by column.
    DisableButton(ColPrevious, 4);
    // The first layout reports no error; the showEvent rebind that follows does.
    Rebind(false);
    m_shownPages = PrintPageCount();
    SetPreviewZoom(gPrintZoomType);
    if (PrintPageCount() == 1)
        DisableButton(ColNext, 8);
    setWindowState(Qt::WindowMaximized);
}

FrmSPPrint_Preview::~FrmSPPrint_Preview()
{
    // The view is a child widget, freed only in the base destructor after m_renderer, so its
    // pointer is cleared before the renderer goes.
    m_view->SetRenderer(nullptr);
}

void FrmSPPrint_Preview::SetupToolbar()
{
    QPalette pal = m_toolbar->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    m_toolbar->setPalette(pal);
    m_toolbar->setAutoFillBackground(true);
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setBold(false);
    m_toolbar->setFont(f);
    auto *lay = new QHBoxLayout(m_toolbar);
    lay->setContentsMargins(3, 3, 3, 3);
    lay->setSpacing(0);
    const int spacer = 6;
    // Odd columns 1..17 are 6-pixel spacers. Even columns hold the counter, a button from
    // kButtons, or a 64-pixel gap if no button is defined there.
    for (int col = 1; col <= 17; ++col) {
        if (col % 2 == 1) {
            lay->addSpacing(spacer);
            continue;
        }
        if (col == ColCounter) {
            m_counter->setMinimumWidth(120);
            m_counter->setAlignment(Qt::AlignCenter);
            lay->addWidget(m_counter);
            continue;
        }
        const ToolButtonDef *def = nullptr;
        for (const ToolButtonDef &d : kButtons)
            if (d.col == col)
                def = &d;
        if (!def) {
            lay->addSpacing(64);
            continue;
        }
        auto *b = new QToolButton(m_toolbar);
        b->setText(QLatin1String(def->caption));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(false);
        b->setMinimumWidth(64);
        if (col == ColNext)
            b->setLayoutDirection(Qt::RightToLeft); // its picture stands right of the caption
        connect(b, &QToolButton::clicked, this, [this, col] { ButtonClicked(col); });
        m_buttons[col] = b;
        lay->addWidget(b);
        EnableButton(col, def->picture);
    }
    lay->addStretch(1);
}

QToolButton *FrmSPPrint_Preview::Button(int col) const
{
    // Columns outside 0..16 and columns without a button give null, so the enable and disable
    // calls do nothing for them.
    return col >= 0 && col < 17 ? m_buttons[col] : nullptr;
}

void FrmSPPrint_Preview::DisableButton(int col, int picture)
{
    if (QToolButton *b = Button(col)) {
        b->setEnabled(false);
        b->setIcon(Picture(picture));
        // The picture number is kept as a property of the button.
        b->setProperty("picture", picture);
        b->setToolTip(QString()); // a disabled button shows no tip
    }
}

void FrmSPPrint_Preview::EnableButton(int col, int picture)
{
    if (QToolButton *b = Button(col)) {
        b->setEnabled(true);
        b->setIcon(Picture(picture));
        b->setProperty("picture", picture);
        b->setToolTip(b->text());
    }
}

int FrmSPPrint_Preview::PrintPageCount() const { return m_renderer ? m_renderer->PageCount() : 0; }

void FrmSPPrint_Preview::UpdatePageCount()
{
    const int pages = PrintPageCount();
    // The page is capped at the count; with no pages the counter reads "Page 0 of 0".
    const QString s = QStringLiteral("Page %1 of %2").arg(std::min(m_view->PageCurrent(), pages)).arg(pages);
    m_counter->setText(s);
    m_counter->setToolTip(s);
}

void FrmSPPrint_Preview::onPageChange(int page)
{
    gPrintProps.PageCurrent = page;
    UpdatePageCount();
}

void FrmSPPrint_Preview::SetZoom(const PreviewZoom &zoom) { m_view->SetZoom(zoom); }

// Leaves the view and the counter following a fresh layout of gPrintProps; report says whether a
// layout error is shown.
void FrmSPPrint_Preview::Rebind(bool report)
{
    const int before = m_shownPages;
    if (gPrintSpread) {
        m_shownProps = gPrintProps;
        m_shownProps.PrintType = 0;
        auto r = std::make_unique<PrintRenderer>(*gPrintSpread, m_shownProps, PaperTwips(PrintPrinter()));
        QString err;
        const bool ok = r->Layout(&err);
        // The view is pointed at the new renderer before the move frees the old one, so it never
        // holds a freed pointer.
        m_view->SetRenderer(r.get());
        m_renderer = std::move(r);
        // A failed layout still replaces the renderer; the warning appears only when report is
        // set.
        if (!ok && report)
            MsgWarn(err);
    } else {
        m_view->SetRenderer(nullptr);
        m_renderer.reset();
    }
    gPrintProps.PageCurrent = m_view->PageCurrent();
    m_shownPages = PrintPageCount();
    // A page count changed in the page setup: the buttons follow it.
    if (before >= 0 && before != m_shownPages) {
        const int page = m_view->PageCurrent();
        if (page > 1)
            EnableButton(ColPrevious, 3);
        else
            DisableButton(ColPrevious, 4);
        // Next greys once the screen holding the current page reaches the last page; e.g. 10
        // pages, 4 per screen, page 7: 7 >= 10 - 4 + 1.
        if (page >= m_shownPages - m_view->PagesPerScreen() + 1)
            DisableButton(ColNext, 8);
        else
            EnableButton(ColNext, 7);
    }
    UpdatePageCount();
}

void FrmSPPrint_Preview::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Every show lays out again, so changes made while hidden take effect.
    Rebind(true);
}

void FrmSPPrint_Preview::ButtonClicked(int col)
{
    QToolButton *b = Button(col);
    // Disabled buttons are ignored, so a stale click cannot move past either end.
    if (!b || !b->isEnabled())
        return;
    PrintPageView *v = m_view;
    switch (col) {
    case ColNext:
        if (v->PageCurrent() < PrintPageCount()) {
            v->SetPageCurrent(v->PageCurrent() + v->PagesPerScreen());
            EnableButton(ColNext, 7);
            EnableButton(ColPrevious, 3);
        }
        // The same end test as in Rebind, run after the move.
        if (v->PageCurrent() >= PrintPageCount() - v->PagesPerScreen() + 1)
            DisableButton(ColNext, 8);
        break;
    case ColPrevious:
        if (v->PageCurrent() > 1) {
            v->SetPageCurrent(v->PageCurrent() - v->PagesPerScreen());
            EnableButton(ColPrevious, 3);
            EnableButton(ColNext, 7);
        }
        if (v->PageCurrent() == 1)
            DisableButton(ColPrevious, 4);
        break;
    case ColZoom:
        v->ToggleZoomState();
        break;
    case ColPrint: {
        FrmSPPrint_PrintDlg dlg(this);
        dlg.exec();
        // The dialog may have been closed while the modal one ran; only a visible preview is
        // rebuilt.
        if (isVisible())
            Rebind(true);
        break;
    }
    case ColSetup: {
        FrmSPPrint_PageSetup dlg(this);
        dlg.exec();
        if (isVisible())
            Rebind(true);
        break;
    }
    case ColClose:
        // Close ends the preview as rejected.
        done(QDialog::Rejected);
        break;
    default:
        break;
    }
}
