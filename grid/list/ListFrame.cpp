/*
 * Builds the shared frame for a business window from a setup looked up by name. Depending on the
 * layout it creates the bars, the grid spList (plus spTotal in the entry layout) and the buttons.
 * The first show runs the load sequence once and records the placement that results. Each resize
 * keeps the outer frame above the minimum size and stretches the bars and grids to fit. On close,
 * the subclass's unload work runs once, and the placement is saved only if it differs from the
 * recorded one. Inside an MDI sub-window, that sub-window is what gets moved, sized and closed.
 */
#include "grid/list/ListFrame.h"
#include "core/forms/DropListKeys.h"
#include "core/forms/modFormIni.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modMain.h"
#include "core/util/modTwips.h"
#include "grid/print/cFpPreview.h"
#include "grid/sheet/fpSpread.h"
#include "grid/excel/modExcel_sp.h"
#include "grid/sheet/modGridMenu.h"
#include "grid/sheet/modSpread60.h"
#include "platform/ChameleonButton.h"
#include "platform/SSPanel.h"
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

// The name is matched without regard to case. An unknown name still gets a frame: its name doubles
// as the caption, with the list layout at 10350 x 9075 twips, half-inch margins, and the Excel and
// Print buttons.
ListFrame::FrameSetup ListFrame::SetupFor(const QString &name)
{
    static const FrameSetup table[] = {
        {"FBOffice_admin", "사업장코드 관리", 10350, 9075, ListLayout, 0.5, 0.5, 0.5, 0.5, true},
        {"FBCar_admin", "차량코드 관리", 10350, 9075, ListLayout, 0.5, 0.5, 0.5, 0.5, true},
        {"FrmSlip_sale", "운행전표", 11175, 9195, EntryLayout, 0, 0, 0, 0, false},
        {"FrmSlip_exp", "여비지출 등록", 11175, 9195, EntryLayout, 0, 0, 0, 0, false},
        {"FrmSlip_salesel", "운행전표 검색", 8880, 8895, ListLayout, 0.4, 0.3, 0.5, 0.5, true},
        {"FrmSlip_expsel", "여비지출 검색", 8880, 8895, ListLayout, 0.4, 0.3, 0.5, 0.5, true},
        {"FrmRPT_car1", "차량별 수입지출 현황", 10905, 9195, ListLayout, 0.4, 0.3, 0.5, 0.5, true},
        {"FrmRPT_car2", "일자별 차량 운행일보", 10905, 9195, ListLayout, 0.4, 0.3, 0.5, 0.5, true},
        {"FrmRPT_car3", "차량별 기간집계", 10905, 9195, ListLayout, 0.4, 0.3, 0.5, 0.5, true},
        {"FrmRPT_car4", "월별 차량실적 현황", 10905, 9195, ListLayout, 0.4, 0.3, 0.5, 0.5, true},
        {"FrmRPT_car5", "일자별 여비지출 내역", 10905, 9195, ListLayout, 0.4, 0.3, 0.5, 0.5, true},
        {"FrmRPT_car6", "차량별 여비지출 내역", 10905, 9195, ListLayout, 0.4, 0.3, 0.5, 0.5, true},
        {"FrmRPT_car7", "일자별 총수입 현황", 10905, 9195, ListLayout, 0.4, 0.3, 0.5, 0.5, true},
    };
    for (const FrameSetup &s : table)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return {name, name, 10350, 9075, ListLayout, 0.5, 0.5, 0.5, 0.5, true};
}

// Converts a rectangle given in twips to a pixel QRect.
static QRect tw(double x, double y, double w, double h)
{
    return QRect(TwipsToPxX(x), TwipsToPxY(y), TwipsToPxX(w), TwipsToPxY(h));
}

static SSPanel *bar(QWidget *parent, const char *name)
{
    auto *p = new SSPanel(QString(), parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

ListFrame::ListFrame(const FrameSetup &frame, QWidget *parent) : QWidget(parent), m_frame(frame)
{
    setObjectName(frame.name);
    setWindowTitle(frame.caption);
    DropListKeys::Install(); // the office lists and search lists of the windows
    // Bars are stacked downward with 15-twip gaps. In the list layout, two 480-twip bars sit at 0
    // and 495, and pnlList runs from 990 to the bottom; at a height of 9075 that makes it 8085
    // twips tall.
    if (frame.layout == ListLayout) {
        pnlTop = bar(this, "pnlTop");
        pnlTop->setGeometry(tw(0, 0, frame.widthTw, 480));
        pnlBottom = bar(this, "pnlBottom");
        pnlBottom->setGeometry(tw(0, 495, frame.widthTw, 480));
        pnlList = bar(this, "pnlList");
        pnlList->setGeometry(tw(0, 990, frame.widthTw, frame.heightTw - 990));
    } else {
        pnlTop1 = bar(this, "pnlTop1");
        pnlTop1->setGeometry(tw(0, 0, frame.widthTw, 480));
        pnlTop = bar(this, "pnlTop");
        pnlTop->setGeometry(tw(0, 495, frame.widthTw, 525));
        pnlList = bar(this, "pnlList");
        // In the entry layout, pnlList starts at 1035 and leaves 435 twips at the bottom for
        // pnlBottom. At a height of 9195 it is 9195 - 1035 - 435 = 7725 twips tall.
        pnlList->setGeometry(tw(0, 1035, frame.widthTw, frame.heightTw - 1035 - 435));
        pnlBottom = bar(this, "pnlBottom");
        pnlBottom->setGeometry(tw(0, frame.heightTw - 435, frame.widthTw, 435));
        spTotal = new fpSpread(pnlBottom);
        spTotal->setObjectName(QStringLiteral("spTotal"));
        spTotal->move(TwipsToPxX(45), TwipsToPxY(45));
    }
    // The grid sits 45 twips in from its bar's corner. layoutBars keeps that same 45-twip margin
    // on every side when it sizes the grid.
    spList = new fpSpread(pnlList);
    spList->setObjectName(QStringLiteral("spList"));
    spList->move(TwipsToPxX(45), TwipsToPxY(45));

    // ButtonBar picks pnlTop1 or pnlTop by layout, so this call must come after the bars exist.
    SSPanel *buttons = ButtonBar();
    btnClose = new ChameleonButton(QStringLiteral("닫기 &C   "), buttons);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &ListFrame::btnClose_Click);
    if (frame.layout == EntryLayout)
        // Closing an entry window does not validate the box that had the focus.
        btnClose->setFocusPolicy(Qt::NoFocus);
    if (frame.hasExcelAndPrint) {
        btnExcel = new ChameleonButton(QStringLiteral("엑셀 F8  "), buttons);
        btnExcel->setObjectName(QStringLiteral("btnExcel"));
        connect(btnExcel, &QPushButton::clicked, this, &ListFrame::btnExcel_Click);
        btnPrint = new ChameleonButton(QStringLiteral("인쇄 F7  "), buttons);
        btnPrint->setObjectName(QStringLiteral("btnPrint"));
        connect(btnPrint, &QPushButton::clicked, this, &ListFrame::btnPrint_Click);
    }
    connect(spList, &fpSpread::ColWidthChange, this, &ListFrame::spList_ColWidthChange);
    connect(spList, &fpSpread::MouseDown, this, &ListFrame::spList_MouseDown);
    // The buttons stand at the right end of their bar as designed, whatever the window's
    // width; a window may place them otherwise.
    const int bw = TwipsToPxX(1155), bh = TwipsToPxY(375), by = TwipsToPxY(52);
    // Close's right edge is 120 twips in from the design width: at 10350 it ends at 10230 twips.
    // Each further button goes one button width plus 30 twips to the left. btnExcel exists
    // whenever btnPrint does, because both are made under hasExcelAndPrint.
    int x = TwipsToPxX(m_frame.widthTw - 120) - bw;
    btnClose->setGeometry(x, by, bw, bh);
    if (btnPrint) {
        x -= bw + TwipsToPxX(30);
        btnExcel->setGeometry(x, by, bw, bh);
        x -= bw + TwipsToPxX(30);
        btnPrint->setGeometry(x, by, bw, bh);
    }
    // Only a provisional size. runLoad sets the real geometry on the first show.
    resize(TwipsToPxX(frame.widthTw), TwipsToPxY(frame.heightTw));
    InitFormFocus(this);
}

ListFrame::~ListFrame() = default;

// Inside an MDI area the sub-window is the outer frame whose size and state count, so it is
// returned instead of this widget.
QWidget *ListFrame::frameWidget() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return const_cast<ListFrame *>(this);
}

// Returns null outside an MDI area. runLoad then centres within the frame's own width, which gives
// a left edge of 0.
QWidget *ListFrame::placementArea() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        if (sub->mdiArea())
            return sub->mdiArea()->viewport();
    return nullptr;
}

void ListFrame::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // m_loaded ensures the load sequence runs on the first show only, not each time a hidden
    // window is shown again.
    if (!m_loaded) {
        m_loaded = true;
        runLoad();
    }
}

void ListFrame::runLoad()
{
    // Centred at the top of the main window's client area, at the size of the table.
    QWidget *f = frameWidget();
    const QWidget *area = placementArea();
    // The area width is converted to twips. For example, a 1000-pixel viewport at 15 twips per
    // pixel is 15000 twips; with a width of 10350 the left edge is (15000 - 10350) / 2 = 2325
    // twips, or 155 pixels.
    const double scaleWidth = area ? area->width() * TwipsPerPixelX() : m_frame.widthTw;
    // extraW and extraH are the sub-window's border and title sizes, read before setGeometry.
    // Adding them makes the inner widget come out at the design size.
    const int extraW = f->width() - width(), extraH = f->height() - height();
    const double left = (scaleWidth - m_frame.widthTw) / 2;
    f->setGeometry(int(left / TwipsPerPixelX()), 0, TwipsToPxX(m_frame.widthTw) + (f == this ? 0 : extraW),
                   TwipsToPxY(m_frame.heightTw) + (f == this ? 0 : extraH));
    SetFormStyle(this, true);
    OnLoad();
    // Stored settings are applied after OnLoad, so they override the window's own set-up. The
    // geometry read right after this is what closeEvent compares against.
    LoadFormIni(this, false, QString());
    const FormGeometry g = CurrentFormGeometry(this);
    m_recorded = {g.left, g.top, g.width, g.height};
    AfterLoad();
    m_loadDone = true;
}

void ListFrame::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    QWidget *f = frameWidget();
    // A minimised frame is neither held to the minimum size nor laid out.
    if (f->isMinimized())
        return;
    if (!f->isMaximized()) {
        const int minW = TwipsToPxX(MinWidthTw), minH = TwipsToPxY(MinHeightTw);
        // The minimum applies to the outer frame. Growing it causes another resize event, so this
        // pass returns and the later pass lays out; width is fixed first and height on a following
        // pass.
        if (f->width() < minW) {
            f->resize(minW, f->height());
            return;
        }
        if (f->height() < minH) {
            f->resize(f->width(), minH);
            return;
        }
    }
    layoutBars();
}

// Bar heights stay fixed and only widths and the list's height follow the window. In the entry
// layout, pnlBottom is also moved to stay at the bottom. qMax(0, ...) keeps sizes non-negative
// when the window is shorter than the fixed bars.
void ListFrame::layoutBars()
{
    const int w = width(), h = height();
    const int gx = TwipsToPxX(45), gy = TwipsToPxY(45);
    if (m_frame.layout == ListLayout) {
        pnlTop->resize(w, pnlTop->height());
        pnlBottom->resize(w, pnlBottom->height());
        pnlList->resize(w, qMax(0, h - pnlList->y()));
    } else {
        pnlTop->resize(w, pnlTop->height());
        pnlTop1->resize(w, pnlTop1->height());
        pnlBottom->move(pnlBottom->x(), h - pnlBottom->height());
        pnlBottom->resize(w, pnlBottom->height());
        pnlList->resize(w, qMax(0, h - pnlList->y() - pnlBottom->height()));
        spTotal->resize(qMax(0, pnlBottom->width() - 2 * gx), qMax(0, pnlBottom->height() - 2 * gy));
    }
    spList->resize(qMax(0, pnlList->width() - 2 * gx), qMax(0, pnlList->height() - 2 * gy));
}

void ListFrame::closeEvent(QCloseEvent *e)
{
    // m_unloaded makes OnUnload and the save run once, even if close arrives again. The event is
    // always accepted, so the frame never refuses to close.
    if (!m_unloaded) {
        m_unloaded = true;
        OnUnload();
        if (m_loaded) {
            const FormGeometry g = CurrentFormGeometry(this);
            // The placement is written only if a field differs exactly from the one recorded at
            // load, so moving the window and then moving it back saves nothing.
            if (g.left != m_recorded.left || g.top != m_recorded.top || g.width != m_recorded.width
                || g.height != m_recorded.height)
                SaveFormIni(this, QString());
        }
    }
    e->accept();
}

// Inside MDI the sub-window is closed, so the whole frame goes rather than only the inner widget.
void ListFrame::btnClose_Click()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void ListFrame::btnExcel_Click()
{
    // Only spList is exported, into a sheet named Sheet1.
    ExportToExcelFile(spList, QStringLiteral("Sheet1"), true, false, false, true, true);
}

void ListFrame::btnPrint_Click()
{
    // The centre part of the header comes from the virtual PrintHeadCenter at the moment Print is
    // pressed. The key, title and margins come from the frame's setup.
    FpPreview()->SpreadPreview(spList, m_frame.name, m_frame.caption, gPrintHeadLeft, PrintHeadCenter(), 1,
                               m_frame.marginLeft, m_frame.marginRight, m_frame.marginTop, m_frame.marginBottom, true, 1,
                               QString());
}

void ListFrame::spList_ColWidthChange(int col1, int col2)
{
    // The range is inclusive: a change reported as columns 3 to 5 saves three widths.
    for (int c = col1; c <= col2; ++c)
        SaveSpreadColWidth(this, spList, c, QString());
}

void ListFrame::OpenGridMenu()
{
    ShowGridMenu(this, spList, false, QString(), false, true);
}

void ListFrame::spList_MouseDown(int button, int, double, double)
{
    // Only button 2 opens the grid menu; every other button is ignored.
    if (button == 2)
        OpenGridMenu();
}
