/*
 * Presents a SpreadSheet as a Qt table view and turns Qt input into the sheet's events.
 * SpreadItemModel maps the sheet's 1-based cells to 0-based model indices from a snapshot of the
 * row and column counts. SpreadDelegate and SpreadHeader paint cells and headers from the sheet's
 * formats. fpSpread keeps one QLineEdit over the active cell as its editor and sends keys from
 * both the grid and the editor through handleKey. Every move of the active cell first commits the
 * open edit (commitEditor, commitBeforeLeaving), and m_inCommit and m_activeSetDuringCommit record
 * any move a handler makes during that commit. The sheet* callbacks either repaint a range or
 * rebuild the whole view through applyLayout.
 */
#include "grid/sheet/fpSpread.h"
#include "core/forms/ClickSelect.h"
#include "core/forms/modFrmCtrl.h"
#include "core/forms/NoComposition.h"
#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

// Maps a Qt button to the 1/2/4 code carried by MouseDown and MouseUp; any other button gives 0.
static int vbButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------- model adapter

class SpreadItemModel : public QAbstractTableModel
{
public:
    // m_rows and m_cols are a snapshot taken by reset(); model row i is sheet row i + 1, and
    // column likewise.
    explicit SpreadItemModel(fpSpread *g) : QAbstractTableModel(g), g(g) {}
    // A flat table: any valid parent has no children.
    int rowCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() ? 0 : m_cols; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid()) return QVariant();
        // Display shows the formatted text, while an editor would get the cell's raw text.
        if (role == Qt::DisplayRole) return g->DisplayText(i.column() + 1, i.row() + 1);
        if (role == Qt::EditRole) return g->CellText(i.column() + 1, i.row() + 1);
        return QVariant();
    }
    // A cell that takes typed text says so: while no editor is open the grid then takes an
    // input method's text for it, which opens the editor (ImeGuard, edit() below).
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        if (i.isValid() && g->canEdit(i.column() + 1, i.row() + 1)) f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole) return QVariant();
        // Section n is sheet column n + 1 at row 0 for the top header, or sheet row n + 1 at
        // column 0 for the side header.
        return o == Qt::Horizontal ? g->DisplayText(section + 1, 0) : g->DisplayText(0, section + 1);
    }
    // Takes a fresh snapshot of the sheet's size; current() compares against it to tell whether
    // the indices still fit the sheet.
    void reset()
    {
        beginResetModel();
        m_rows = g->MaxRows();
        m_cols = g->MaxCols();
        endResetModel();
    }
    // Clamps the range to the snapshot, so row or column 0 becomes 1. For example, rows 0..5 on a
    // 3-row model emit rows 1..3 (indices 0..2). An empty model emits nothing.
    void cells(int c1, int r1, int c2, int r2)
    {
        if (m_rows == 0 || m_cols == 0) return;
        r1 = std::clamp(r1, 1, m_rows); r2 = std::clamp(r2, 1, m_rows);
        c1 = std::clamp(c1, 1, m_cols); c2 = std::clamp(c2, 1, m_cols);
        emit dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
    }
    // Callers build model indices only while this holds, because indices past a stale snapshot
    // don't fit the sheet.
    bool current() const { return m_rows == g->MaxRows() && m_cols == g->MaxCols(); }

private:
    fpSpread *g;
    int m_rows = 0, m_cols = 0;
};

// ---------------------------------------------------------------------------- painting

static void drawGridLines(QPainter *p, const QRect &r, const fpSpread *g, bool right, bool bottom)
{
    // Draws only the right and bottom edges, so each shared line between two cells is drawn once,
    // by the cell left of it or above it.
    QPen pen(g->GridColor());
    pen.setStyle(g->GridSolid() ? Qt::SolidLine : Qt::DotLine);
    p->setPen(pen);
    if (right && g->GridShowVert()) p->drawLine(r.topRight(), r.bottomRight());
    if (bottom && g->GridShowHoriz()) p->drawLine(r.bottomLeft(), r.bottomRight());
}

static void drawBorder(QPainter *p, const QRect &r, const SpreadBorder &b)
{
    // Style 0 or below, or type 0, means no border. Style 2 is dashed, 3 is dotted and any other
    // style is solid. Type bits 1/2/4/8 pick the left, right, top and bottom edges, and bit 16
    // picks all four.
    if (b.style <= 0 || b.type == 0) return;
    QPen pen(b.color.isValid() ? b.color : QColor(0, 0, 0));
    pen.setStyle(b.style == 2 ? Qt::DashLine : b.style == 3 ? Qt::DotLine : Qt::SolidLine);
    p->setPen(pen);
    const bool all = b.type & 16;
    if (all || (b.type & 1)) p->drawLine(r.topLeft(), r.bottomLeft());
    if (all || (b.type & 2)) p->drawLine(r.topRight(), r.bottomRight());
    if (all || (b.type & 4)) p->drawLine(r.topLeft(), r.topRight());
    if (all || (b.type & 8)) p->drawLine(r.bottomLeft(), r.bottomRight());
}

class SpreadDelegate : public QStyledItemDelegate
{
public:
    explicit SpreadDelegate(fpSpread *g) : QStyledItemDelegate(g), g(g) {}
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &idx) const override
    {
        const int c = idx.column() + 1, r = idx.row() + 1;
        // Indices from a snapshot larger than the sheet paint nothing.
        if (c > g->MaxCols() || r > g->MaxRows()) return;
        const QRect rect = opt.rect;
        const SpreadCellFormat f = g->FormatAt(c, r);
        QColor back = g->DrawBackColor(c, r);
        // Row and single modes highlight the whole active row. Cell mode highlights the selection
        // but not the active cell, which gets the focus frame instead.
        const bool rowMode = g->OperationMode() == Spread::OpModeRowMode || g->OperationMode() == Spread::OpModeSingle;
        const bool active = c == g->ActiveCol() && r == g->ActiveRow();
        const bool highlighted = rowMode ? r == g->ActiveRow() : (opt.state & QStyle::State_Selected) && !active;
        p->save();
        p->fillRect(rect, back);
        if (highlighted) p->fillRect(rect, g->SelBackColor());
        // While the editor is open over the active cell, the cell's text is not drawn beneath it.
        const bool editing = g->editor() && g->editor()->isVisible() && active;
        // Button cells get a raised look: light top and left edges, dark bottom and right edges.
        if (f.cellType == Spread::CellTypeButton) {
            QRect br = rect.adjusted(1, 1, -1, -1);
            p->fillRect(br, QColor(212, 208, 200));
            p->setPen(QColor(255, 255, 255));
            p->drawLine(br.topLeft(), br.topRight());
            p->drawLine(br.topLeft(), br.bottomLeft());
            p->setPen(QColor(128, 128, 128));
            p->drawLine(br.bottomLeft(), br.bottomRight());
            p->drawLine(br.topRight(), br.bottomRight());
            QRect content = br.adjusted(2, 1, -2, -1);
            if (!f.buttonPicture.isNull()) {
                QPixmap pm = f.buttonPicture;
                // The picture is scaled down to fit the content area with its aspect ratio kept,
                // and it is never enlarged past its own size. With text present, it moves to the
                // left and the text starts 3 px to its right.
                QRect pr(QPoint(0, 0), pm.size().scaled(content.size(), Qt::KeepAspectRatio).boundedTo(pm.size()));
                pr.moveCenter(content.center());
                if (!f.buttonText.isEmpty()) pr.moveLeft(content.left());
                p->drawPixmap(pr, pm);
                content.setLeft(pr.right() + 3);
            }
            p->setFont(f.font);
            p->setPen(f.buttonTextColor.isValid() ? f.buttonTextColor : QColor(0, 0, 0));
            p->drawText(content, Qt::AlignCenter, f.buttonText);
        } else if (!editing && !g->IsMergedWithAbove(c, r)) {
            p->setFont(f.font);
            p->setPen(g->DrawForeColor(c, r));
            const QRect tr = rect.adjusted(2, 0, -2, 0);
            p->drawText(tr, f.qtAlignment(), g->shownText(c, r, f.font, tr.width()));
        }
        // The bottom grid line is left out when the cell below is merged with this one, so the
        // merged block reads as one cell.
        drawGridLines(p, rect, g, true, !g->IsMergedWithAbove(c, r + 1));
        drawBorder(p, rect, g->CellBorderAt(c, r));
        // The 2 px frame marks the active cell only in cell mode and only while the grid has
        // keyboard focus.
        if (active && !rowMode && g->hasFocus()) {
            QPen pen(QColor(0, 0, 0));
            pen.setWidth(2);
            p->setPen(pen);
            p->drawRect(rect.adjusted(1, 1, -1, -1));
        }
        p->restore();
    }

private:
    fpSpread *g;
};

class SpreadHeader : public QHeaderView
{
public:
    SpreadHeader(Qt::Orientation o, fpSpread *g) : QHeaderView(o, g), g(g)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setMinimumSectionSize(0);
    }

protected:
    void paintSection(QPainter *p, const QRect &rect, int logical) const override
    {
        p->save();
        if (orientation() == Qt::Horizontal) {
            // The top header stacks ColHeaderRows bands: band 1 is row 0 and band k is
            // Spread::HeaderRow(k). The last band takes the leftover pixels, so a height of 37
            // with 3 rows gives bands of 12, 12 and 13.
            const int c = logical + 1, n = std::max(1, g->ColHeaderRows());
            const int h = rect.height() / n;
            for (int k = 1; k <= n; ++k) {
                const int row = k == 1 ? 0 : Spread::HeaderRow(k);
                QRect rr(rect.left(), rect.top() + (k - 1) * h, rect.width(), k == n ? rect.height() - (k - 1) * h : h);
                paintCell(p, rr, c, row);
            }
        } else {
            // A side header section is column 0 of its row.
            paintCell(p, rect, 0, logical + 1);
        }
        p->restore();
    }
    void paintCell(QPainter *p, const QRect &rr, int c, int r) const
    {
        // Header cells always get the fixed gray right and bottom separators, whatever the
        // grid-line settings are.
        const SpreadCellFormat f = g->FormatAt(c, r);
        p->fillRect(rr, g->DrawBackColor(c, r));
        p->setPen(QColor(160, 160, 160));
        p->drawLine(rr.topRight(), rr.bottomRight());
        p->drawLine(rr.bottomLeft(), rr.bottomRight());
        p->setFont(f.font);
        p->setPen(g->DrawForeColor(c, r));
        p->drawText(rr.adjusted(2, 0, -2, 0), f.qtAlignment(), g->DisplayText(c, r));
    }
    // Section sizes are set by applyLayout, so the content-based size is a fixed small value.
    QSize sectionSizeFromContents(int logical) const override
    {
        Q_UNUSED(logical)
        return QSize(10, 10);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // MouseDown is raised for every button before the header does its own handling.
        g->gridMouseDown(viewport(), e);
        // The right button belongs to the grid's menu, not to the header.
        if (e->button() == Qt::RightButton) return;
        // A left press on the top header starts a width drag, so sectionResized collects the
        // columns instead of reporting each step.
        if (orientation() == Qt::Horizontal && e->button() == Qt::LeftButton) g->m_widthDrag = true;
        QHeaderView::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QHeaderView::mouseReleaseEvent(e);
        // The release ends the drag and reports the collected columns once.
        if (orientation() == Qt::Horizontal && e->button() == Qt::LeftButton) g->endWidthDrag();
    }
    // The event is accepted and dropped, so the header shows no menu of its own.
    void contextMenuEvent(QContextMenuEvent *e) override { e->accept(); }

private:
    fpSpread *g;
};

// ---------------------------------------------------------------------------- fpSpread

fpSpread::fpSpread(QWidget *parent) : QTableView(parent)
{
    m_model = new SpreadItemModel(this);
    setModel(m_model);
    setItemDelegate(new SpreadDelegate(this));
    m_hHeader = new SpreadHeader(Qt::Horizontal, this);
    m_vHeader = new SpreadHeader(Qt::Vertical, this);
    setHorizontalHeader(m_hHeader);
    setVerticalHeader(m_vHeader);
    // Users can drag column widths; row heights change only from the sheet.
    m_vHeader->setSectionResizeMode(QHeaderView::Fixed);
    m_hHeader->setSectionResizeMode(QHeaderView::Interactive);
    // Grid lines are drawn by SpreadDelegate, under the sheet's own settings.
    setShowGrid(false);
    // Typing opens the cell editor; the grid's own key handling does it, not Qt's.
    setEditTriggers(QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    // With this off, Tab reaches handleKey through event() rather than Qt's cell-to-cell
    // navigation.
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    SetGrayAreaBackColor(QColor(171, 171, 171));
    // Resizes made by applyLayout come from the sheet itself and are ignored. A user's resize is
    // stored into the sheet in its own width units.
    connect(m_hHeader, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (m_applying) return;
        const int c = logical + 1;
        SpreadSheet::SetColWidth(c, Spread::PixelsToWidth(newSize));
        if (!m_widthDrag) {
            emit ColWidthChange(c, c);
            return;
        }
        // A border being dragged: told once, when the button is let go.
        m_dragFirst = m_dragLast ? std::min(m_dragFirst, c) : c;
        m_dragLast = std::max(m_dragLast, c);
    });
    connect(m_hHeader, &QHeaderView::sectionClicked, this, [this](int logical) { headerClicked(logical + 1); });
    // The first QAbstractButton child of the view is its corner button.
    if (auto *corner = findChild<QAbstractButton *>()) {
        // Enabled only so that it hears the mouse; its presses go to MouseDown, not to a
        // select-all.
        corner->setEnabled(true);
        corner->setFocusPolicy(Qt::NoFocus);
        corner->installEventFilter(this);
    }
    viewport()->setMouseTracking(false);
    // The grid on a number cell, and the editor of one, take no Hangul: its keys are digits.
    NoComposition::Attach(this, [this] { return !takesComposition(ActiveCol(), ActiveRow()); });
    // The first layout gives the model its size; until then the snapshot is empty.
    applyLayout();
}

fpSpread::~fpSpread() = default;

int fpSpread::VbKeyCode(const QKeyEvent *e) { return ::VbKeyCode(e); }

int fpSpread::VbShift(Qt::KeyboardModifiers m)
{
    // Shift adds 1, Ctrl adds 2 and Alt adds 4, so Ctrl+Shift gives 3.
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

// 1440 twips per inch: at 96 dpi, 48 px becomes 720. A dpi of 0 counts as 1.
double fpSpread::toTwipsX(int px) const { return px * 1440.0 / std::max(1, logicalDpiX()); }
double fpSpread::toTwipsY(int px) const { return px * 1440.0 / std::max(1, logicalDpiY()); }

void fpSpread::applyLayout()
{
    // m_applying makes the sectionResized handler skip these resizes. The editor is hidden while
    // the model resets and shown again only if its cell is still the active one.
    m_applying = true;
    const bool editing = IsEditing();
    if (editing) m_editor->hide();
    m_model->reset();
    const int mc = MaxCols(), mr = MaxRows();
    for (int c = 1; c <= mc; ++c) {
        m_hHeader->resizeSection(c - 1, ColWidthPx(c));
        setColumnHidden(c - 1, IsColHidden(c));
    }
    // Only rows whose height differs from the default get their own section size.
    const int defH = Spread::HeightToPixels(RowHeight(-1));
    m_vHeader->setDefaultSectionSize(std::max(1, defH));
    for (int r = 1; r <= mr; ++r) {
        const int h = RowHeightPx(r);
        if (h != defH) m_vHeader->resizeSection(r - 1, h);
        if (IsRowHidden(r)) setRowHidden(r - 1, true);
    }
    // The width may come from a lead grid (FollowRowHeaderOf). A change is signalled so that grids
    // following this one lay out again.
    const int headerWidth = rowHeaderWidthPx();
    m_vHeader->setFixedWidth(headerWidth);
    m_vHeader->setVisible(RowHeadersShow() && !IsColHidden(0));
    // The top header is ColHeaderRows bands, each as tall as row 0, and at least one band.
    m_hHeader->setFixedHeight(std::max(1, ColHeaderRows()) * Spread::HeightToPixels(RowHeight(0)));
    m_hHeader->setVisible(ColHeadersShow() && ColHeaderRows() > 0);
    // The cells begin where the headers end now: a header that grew would cover the first
    // column (the view places its cells anew only on its own occasions).
    updateGeometries();
    if (headerWidth != m_rowHeaderWidth) {
        m_rowHeaderWidth = headerWidth;
        emit RowHeaderWidthChanged();
    }
    clearSpans();
    // Only spans larger than one cell become view spans.
    for (const SpreadSpan &sp : CellSpans())
        if (sp.numCols > 1 || sp.numRows > 1) setSpan(sp.row - 1, sp.col - 1, sp.numRows, sp.numCols);
    const bool rowMode = OperationMode() == Spread::OpModeRowMode || OperationMode() == Spread::OpModeSingle;
    setSelectionBehavior(rowMode ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Block selection is offered only in cell mode and only when SelectBlockOptions is nonzero.
    setSelectionMode(rowMode || SelectBlockOptions() == 0 ? QAbstractItemView::SingleSelection
                                                           : QAbstractItemView::ContiguousSelection);
    QPalette pal = viewport()->palette();
    // The viewport's Base colour fills the area past the last row and column with the gray-area
    // colour.
    pal.setColor(QPalette::Base, GrayAreaBackColor());
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    syncCurrent();
    m_applying = false;
    if (editing) {
        if (validCell(m_editCol, m_editRow) && m_editCol == ActiveCol() && m_editRow == ActiveRow()) {
            placeEditor();
            m_editor->show();
        } else {
            m_editor->hide();
        }
    }
    viewport()->update();
    m_hHeader->viewport()->update();
    m_vHeader->viewport()->update();
}

void fpSpread::syncCurrent()
{
    // m_syncing is raised while the selection model is driven from the sheet's active cell. An
    // active cell outside the grid, or a stale model, clears the selection.
    m_syncing = true;
    if (validCell(ActiveCol(), ActiveRow()) && m_model->current()) {
        const QModelIndex i = m_model->index(ActiveRow() - 1, ActiveCol() - 1);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
    }
    m_syncing = false;
    // The active cell may have changed between a number cell and a text cell, so the input-method
    // rule is checked again.
    NoComposition::Changed(this);
}

void fpSpread::sheetCellsChanged(int c1, int r1, int c2, int r2)
{
    // With a stale model, a range repaint would use wrong indices, so the whole layout is rebuilt
    // instead. A range touching row or column 0 also repaints the headers.
    if (!m_model->current()) { applyLayout(); return; }
    m_model->cells(c1, r1, c2, r2);
    if (c1 <= 0 || r1 <= 0) {
        m_hHeader->viewport()->update();
        m_vHeader->viewport()->update();
    }
}

void fpSpread::sheetLayoutChanged() { applyLayout(); }
// Any insertion or removal of rows rebuilds the whole view.
void fpSpread::sheetRowsInserted(int, int) { applyLayout(); }
void fpSpread::sheetRowsRemoved(int, int) { applyLayout(); }

void fpSpread::sheetFormulaValueChanged(int col, int row) { emit Change(col, row); }

void fpSpread::sheetActiveCellChanged()
{
    syncCurrent();
    if (validCell(ActiveCol(), ActiveRow()) && m_model->current())
        scrollTo(m_model->index(ActiveRow() - 1, ActiveCol() - 1));
    viewport()->update();
}

void fpSpread::sheetTopRowChanged()
{
    if (!m_model->current() || MaxRows() == 0) return;
    // Keeps LeftCol's column in view while scrolling TopRow to the top. LeftCol is clamped to the
    // columns, so 0 gives index 0 and 20 on 5 columns gives index 4.
    const int col = std::max(0, std::min(LeftCol(), std::max(1, MaxCols())) - 1);
    scrollTo(m_model->index(TopRow() - 1, col), QAbstractItemView::PositionAtTop);
}

void fpSpread::SetActiveCell(int col, int row)
{
    // A handler running inside a commit moved the cell. The move is only recorded, and
    // commitBeforeLeaving then treats the cell as kept by the program.
    if (m_inCommit) {
        m_activeSetDuringCommit = true;
        SpreadSheet::SetActiveCell(col, row);
        return;
    }
    // Focus is read before the commit because closing the editor hands the focus back.
    const bool focused = hasFocus() || (IsEditing() && m_editor->hasFocus());
    if (IsEditing() && (col != m_editCol || row != m_editRow)) commitEditor();
    SpreadSheet::SetActiveCell(col, row);
    // In permanent edit mode, a grid that had focus opens the editor again on the new cell.
    if (focused && EditModePermanent() && canEdit(ActiveCol(), ActiveRow()) && !IsEditing()) openEditor(nullptr);
}

void fpSpread::SetTopRow(int row) { SpreadSheet::SetTopRow(row); }
void fpSpread::SetLeftCol(int col) { SpreadSheet::SetLeftCol(col); }

void fpSpread::SetScrollBars(int s)
{
    SpreadSheet::SetScrollBars(s);
    // Bit 1 enables the horizontal bar and bit 2 the vertical bar.
    setHorizontalScrollBarPolicy((s & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((s & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void fpSpread::Refresh()
{
    // A stale model gets a full layout; otherwise a repaint is enough.
    if (!m_model->current()) applyLayout();
    viewport()->update();
    m_hHeader->viewport()->update();
    m_vHeader->viewport()->update();
}

void fpSpread::SetSpreadFontSize(int row, double points)
{
    // Sets the size through the sheet's Col/Row cursor with Col at -1. The cursor is then
    // restored, so the caller's Col and Row are unchanged.
    const int oc = Col(), orow = Row();
    SetCol(-1);
    SetRow(row);
    SetFontSize(points);
    SetCol(oc);
    SetRow(orow);
}

int fpSpread::SelBlockCol() const
{
    const auto sel = selectionModel()->selectedIndexes();
    // With one selected index or none, the block is the active cell. Otherwise this is the
    // smallest selected column, 1-based; the three methods below take the largest column, smallest
    // row and largest row the same way.
    if (sel.size() <= 1) return ActiveCol();
    int m = INT_MAX;
    for (const auto &i : sel) m = std::min(m, i.column() + 1);
    return m;
}
int fpSpread::SelBlockCol2() const
{
    const auto sel = selectionModel()->selectedIndexes();
    if (sel.size() <= 1) return ActiveCol();
    int m = 0;
    for (const auto &i : sel) m = std::max(m, i.column() + 1);
    return m;
}
int fpSpread::SelBlockRow() const
{
    const auto sel = selectionModel()->selectedIndexes();
    if (sel.size() <= 1) return ActiveRow();
    int m = INT_MAX;
    for (const auto &i : sel) m = std::min(m, i.row() + 1);
    return m;
}
int fpSpread::SelBlockRow2() const
{
    const auto sel = selectionModel()->selectedIndexes();
    if (sel.size() <= 1) return ActiveRow();
    int m = 0;
    for (const auto &i : sel) m = std::max(m, i.row() + 1);
    return m;
}

bool fpSpread::CellAt(const QPoint &pos, int &col, int &row) const
{
    // False for a point outside any cell, such as the gray area past the last row.
    const QModelIndex i = indexAt(pos);
    if (!i.isValid()) return false;
    col = i.column() + 1;
    row = i.row() + 1;
    return true;
}

// ---------------------------------------------------------------------------- editing

bool fpSpread::IsEditing() const { return m_editor && m_editor->isVisible(); }

void fpSpread::SetEditMode(bool on)
{
    if (!on) {
        // Turning edit mode off commits the text rather than discarding it.
        if (IsEditing()) commitEditor();
    } else if (!IsEditing()) {
        openEditor(nullptr);
    }
}

// Every cell type except number takes input-method composition.
bool fpSpread::takesComposition(int col, int row) const { return CellTypeAt(col, row) != Spread::CellTypeNumber; }

bool fpSpread::canEdit(int col, int row) const
{
    // Editable only when the cell is valid and visible, the mode is normal, the type is edit or
    // number, the cell is not locked under protection and it holds no formula.
    if (!validCell(col, row) || IsRowHidden(row) || IsColHidden(col)) return false;
    if (OperationMode() != Spread::OpModeNormal) return false;
    const int t = CellTypeAt(col, row);
    if (t != Spread::CellTypeEdit && t != Spread::CellTypeNumber) return false;
    if (IsLocked(col, row) && Protect()) return false;
    return !HasFormulaAt(col, row);
}

// Qt's own cell editors never open. Editing the active cell for a typed key (the first letter
// of an input method's composition, see ImeGuard) opens the grid's editor, empty, as a typed
// character opens it.
bool fpSpread::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Other triggers go to Qt. Returning false for a key on any cell but the active one keeps Qt's
    // own editor shut.
    if (trigger != AllEditTriggers && trigger != AnyKeyPressed) return QTableView::edit(index, trigger, event);
    if (IsEditing() || index.column() + 1 != ActiveCol() || index.row() + 1 != ActiveRow()) return false;
    // An empty replacement opens the editor blank, so the input method's text goes into it.
    const QString empty;
    openEditor(&empty);
    return IsEditing();
}

void fpSpread::openEditor(const QString *replaceWith)
{
    // A null replaceWith edits the existing text with the caret at the end; a non-null one
    // replaces the text with that string.
    const int c = ActiveCol(), r = ActiveRow();
    if (!canEdit(c, r)) return;
    // The editor is made once, as a child of the viewport, and reused for every cell.
    if (!m_editor) {
        m_editor = new QLineEdit(viewport());
        m_editor->setFrame(false);
        m_editor->hide();
        m_editor->installEventFilter(this);
        ClickSelect::Attach(m_editor, ClickSelect::ByOwner);
        NoComposition::Attach(m_editor, [this] { return !takesComposition(m_editCol, m_editRow); });
        // textEdited fires only for the user's edits, not for setText calls made here.
        connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &t) {
            if (t.contains(QChar(0))) {
                // A NUL (pasted or from an input method) never goes into a cell.
                QString clean = t;
                clean.remove(QChar(0));
                // The caret keeps its place, clamped to the shortened text.
                const int caret = m_editor->cursorPosition();
                m_editor->setText(clean);
                m_editor->setCursorPosition(std::min(caret, int(clean.size())));
            }
            emit EditChange(m_editCol, m_editRow);
        });
    }
    m_editCol = c;
    m_editRow = r;
    // The original text serves both to detect a change on commit and to restore the text on
    // Escape.
    m_editOriginal = CellText(c, r);
    const SpreadCellFormat f = FormatAt(c, r);
    m_editor->setFont(f.font);
    m_editor->setAlignment(f.qtAlignment());
    if (replaceWith) {
        m_editor->setText(QString());
        m_editor->insert(*replaceWith);
    } else {
        m_editor->setText(m_editOriginal);
        m_editor->end(false);
    }
    // Replace mode: the cell's own text is the program's, and typing replaces it.
    const bool selects = !replaceWith && EditModeReplace();
    ClickSelect::Visit(m_editor, selects);
    placeEditor();
    m_editor->show();
    // The editor takes focus only if the grid or one of its children had it, or nothing did, so an
    // editor opened from code does not take focus from another control.
    if (hasFocus() || QApplication::focusWidget() == nullptr || isAncestorOf(QApplication::focusWidget()))
        m_editor->setFocus();
    if (selects) m_editor->selectAll();
    NoComposition::Changed(m_editor);
    viewport()->update();
    // 1 marks the start of editing; commitEditor reports 0 together with whether the text changed.
    emit EditMode(c, r, 1, false);
    // Replacing the text already counts as an edit.
    if (replaceWith) emit EditChange(c, r);
}

void fpSpread::placeEditor()
{
    if (!m_editor || !validCell(m_editCol, m_editRow) || !m_model->current()) return;
    QRect rect = visualRect(m_model->index(m_editRow - 1, m_editCol - 1));
    // Inset by 1 px so the grid lines and borders stay visible, and coloured like the cell it
    // covers.
    m_editor->setGeometry(rect.adjusted(1, 1, -1, -1));
    QPalette pal = m_editor->palette();
    pal.setColor(QPalette::Base, DrawBackColor(m_editCol, m_editRow));
    pal.setColor(QPalette::Text, DrawForeColor(m_editCol, m_editRow));
    m_editor->setPalette(pal);
}

void fpSpread::closeEditor()
{
    if (!m_editor) return;
    const bool hadFocus = m_editor->hasFocus();
    // Cleared so that a later key event at the same address is not taken for one the editor let
    // go.
    m_passedEvent = nullptr;
    m_editor->hide();
    // Focus returns to the grid only if the editor held it.
    if (hadFocus) setFocus();
}

bool fpSpread::commitEditor()
{
    if (!IsEditing()) return false;
    const int c = m_editCol, r = m_editRow;
    const QString t = m_editor->text();
    bool changed = t != m_editOriginal;
    // Without this, the setFocus in closeEditor would run focusInEvent, which reopens the editor
    // in permanent mode.
    m_suppressOpen = true; // the focus going back to the grid opens no editor here
    closeEditor();
    m_suppressOpen = false;
    // A Change or EditMode handler may commit again. Only the outermost commit resets and later
    // clears m_inCommit.
    const bool outer = !m_inCommit;
    m_inCommit = true;
    if (outer) m_activeSetDuringCommit = false;
    // Unchanged text is not stored again. Text the sheet refuses gives a beep unless NoBeep is
    // set, is reported through TextRefused and then counts as unchanged.
    if (changed && !storeTypedText(c, r, t)) {
        if (!NoBeep()) QApplication::beep();
        changed = false;
        emit TextRefused(c, r, t);
    }
    emit EditMode(c, r, 0, changed);
    if (changed) emit Change(c, r);
    if (outer) m_inCommit = false;
    viewport()->update();
    return changed;
}

// ---------------------------------------------------------------------------- moving

// Commits the open edit before the active cell moves; false when the window kept the cell
// (a refused value), which then stays active and in edit mode.
bool fpSpread::commitBeforeLeaving()
{
    if (!IsEditing()) return true;
    // While m_inCommit is set, any SetActiveCell from a handler is only recorded (see
    // SetActiveCell).
    m_inCommit = true;
    m_activeSetDuringCommit = false;
    commitEditor();
    m_inCommit = false;
    if (!m_activeSetDuringCommit) return true;
    m_activeSetDuringCommit = false;
    // The program kept the cell, so permanent mode reopens the editor on it.
    if (EditModePermanent() && hasFocus()) openEditor(nullptr);
    return false;
}

bool fpSpread::moveActive(int col, int row)
{
    if (!validCell(col, row)) return false;
    const int oc = ActiveCol(), orow = ActiveRow();
    // Staying on the same cell raises no LeaveCell; in permanent mode it only reopens the editor.
    if (col == oc && row == orow) {
        if (EditModePermanent() && !IsEditing()) openEditor(nullptr);
        return true;
    }
    if (!commitBeforeLeaving()) return false;
    bool cancel = false;
    emit LeaveCell(oc, orow, col, row, cancel);
    if (cancel) {
        if (EditModePermanent() && !IsEditing()) openEditor(nullptr);
        return false;
    }
    // Calls the base SetActiveCell because the edit is already committed and LeaveCell has already
    // been raised.
    SpreadSheet::SetActiveCell(col, row);
    if (EditModePermanent() && !IsEditing()) openEditor(nullptr);
    return true;
}

void fpSpread::navigate(int dc, int dr, bool page)
{
    if (MaxRows() == 0 || MaxCols() == 0) return;
    int c = std::clamp(ActiveCol(), 1, MaxCols()), r = std::clamp(ActiveRow(), 1, MaxRows());
    int steps = 1;
    // A page is the number of rows of the current height that fit in the viewport, minus one: 300
    // px of 20 px rows gives 14 steps.
    if (page) steps = std::max(1, viewport()->height() / std::max(1, RowHeightPx(r)) - 1);
    for (int i = 0; i < steps; ++i) {
        int nr = r + dr;
        while (nr >= 1 && nr <= MaxRows() && IsRowHidden(nr)) nr += dr;
        if (nr >= 1 && nr <= MaxRows()) r = nr;
        int nc = c + dc;
        while (nc >= 1 && nc <= MaxCols() && IsColHidden(nc)) nc += dc;
        if (nc >= 1 && nc <= MaxCols()) c = nc;
    }
    moveActive(c, r);
}

void fpSpread::headerClicked(int col)
{
    emit Click(col, 0);
    // Click is raised for every header click. A sort happens only when UserColAction is 1 and
    // there are at least 2 rows. Clicking the same column again flips the direction; a new column
    // sorts ascending.
    if (UserColAction() != 1 || MaxRows() < 2) return;
    m_sortDesc = (m_sortCol == col) ? !m_sortDesc : false;
    m_sortCol = col;
    Sort(-1, -1, -1, -1, 0, {col}, {m_sortDesc ? Spread::SortDescending : Spread::SortAscending});
}

bool fpSpread::handleKey(QKeyEvent *e, bool fromEditor)
{
    // Returns true when the key was consumed. With fromEditor, arrows, Home and End are left to
    // the editor where it still has room to move.
    int kc = VbKeyCode(e);
    const int sh = VbShift(e->modifiers());
    if (kc) {
        emit KeyDown(kc, sh);
        // A code of 0 after KeyDown means a handler has consumed the key.
        if (kc == 0) return true;
    }
    QString text = e->text();
    const bool isChar = !text.isEmpty() && (text[0].isPrint() || text[0] == QLatin1Char('\r'));
    if (isChar) {
        int ka = text[0] == QLatin1Char('\r') ? 13 : text[0].unicode();
        const int orig = ka;
        emit KeyPress(ka);
        if (ka == 0) return true;
        // A code changed in KeyPress replaces the typed text, unless it was changed to 13.
        if (ka != orig && ka != 13) text = QString(QChar(ka));
    }
    const int key = e->key();
    // F-keys and Escape are left to the window. In the editor, Escape first restores the original
    // text, and the editor stays open.
    if ((key >= Qt::Key_F1 && key <= Qt::Key_F24) || key == Qt::Key_Escape) {
        if (key == Qt::Key_Escape && fromEditor && IsEditing()) {
            m_editor->setText(m_editOriginal);
            m_editor->selectAll();
            // The old text is the program's again: the next click selects it too.
            ClickSelect::Visit(m_editor, true);
        }
        return false;
    }
    const bool editing = IsEditing();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (editing) commitEditor();
        // Enter commits first, then moves as EditEnterAction says. EnterNext wraps from the last
        // column to column 1 of the next row.
        switch (EditEnterAction()) {
        case Spread::EnterUp: navigate(0, -1); break;
        case Spread::EnterDown: navigate(0, 1); break;
        case Spread::EnterLeft: navigate(-1, 0); break;
        case Spread::EnterRight: navigate(1, 0); break;
        case Spread::EnterNext:
            if (ActiveCol() < MaxCols()) navigate(1, 0);
            else if (ActiveRow() < MaxRows()) moveActive(1, ActiveRow() + 1);
            break;
        default:
            if (EditModePermanent() && !IsEditing()) openEditor(nullptr);
            break;
        }
        return true;
    case Qt::Key_Up: navigate(0, -1); return true;
    case Qt::Key_Down: navigate(0, 1); return true;
    case Qt::Key_PageUp: navigate(0, -1, true); return true;
    case Qt::Key_PageDown: navigate(0, 1, true); return true;
    case Qt::Key_Left:
        // Inside the editor, Left moves the caret unless the caret is at the start or text is
        // selected; Right below mirrors this at the end.
        if (fromEditor && (m_editor->cursorPosition() > 0 && !m_editor->hasSelectedText())) return false;
        navigate(-1, 0);
        return true;
    case Qt::Key_Right:
        if (fromEditor && (m_editor->cursorPosition() < m_editor->text().size() && !m_editor->hasSelectedText()))
            return false;
        navigate(1, 0);
        return true;
    case Qt::Key_Home:
        // Inside the editor, Home and End move the caret instead of the cell.
        if (fromEditor) return false;
        moveActive(1, ActiveRow());
        return true;
    case Qt::Key_End:
        if (fromEditor) return false;
        moveActive(MaxCols(), ActiveRow());
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // When ProcessTab is off, Tab leaves the grid for the next or previous control. When it is
        // on, Tab moves between cells, wrapping like EnterNext, and Shift+Tab wraps to the last
        // column of the row above.
        if (!ProcessTab()) {
            leaveByTab(!(key == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier)));
            return true;
        }
        if (key == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier)) {
            if (ActiveCol() > 1) navigate(-1, 0);
            else if (ActiveRow() > 1) moveActive(MaxCols(), ActiveRow() - 1);
        } else {
            if (ActiveCol() < MaxCols()) navigate(1, 0);
            else if (ActiveRow() < MaxRows()) moveActive(1, ActiveRow() + 1);
        }
        return true;
    default:
        break;
    }
    // Any other key in the editor is the editor's own.
    if (fromEditor) return false;
    // Delete or Backspace opens the editor blank; committing then stores the emptied text.
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && canEdit(ActiveCol(), ActiveRow())) {
        const QString empty;
        openEditor(&empty);
        return true;
    }
    // A printable character opens the editor with that character as its text.
    if (isChar && text[0] != QLatin1Char('\r') && canEdit(ActiveCol(), ActiveRow())) {
        // A key the cell would refuse opens no editor either.
        if (!refusedKey(e, ActiveCol(), ActiveRow())) openEditor(&text);
        return true;
    }
    return false;
}

bool fpSpread::event(QEvent *e)
{
    // Tab on the grid itself (a locked cell is active) is the grid's, as in the editor.
    if (e->type() == QEvent::KeyPress) {
        // Plain Tab would otherwise go to Qt's focus chain before keyPressEvent sees it. Ctrl+Tab
        // and Alt+Tab still go to Qt.
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(k);
            return true;
        }
    }
    return QTableView::event(e);
}

void fpSpread::keyPressEvent(QKeyEvent *e)
{
    // A key the editor had and let go comes up here on its way to the window. Key events
    // live at one address one after the other, so only while that editor is open.
    if (e == m_passedEvent && IsEditing()) {
        e->ignore();
        return;
    }
    // Any other key event ends the hold on the remembered editor event.
    m_passedEvent = nullptr;
    if (handleKey(e, false)) e->accept();
    else e->ignore();
}

bool fpSpread::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_editor) {
        if (e->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(e);
            m_passedEvent = nullptr;
            // The grid's keys come first and refused keys are dropped. Any other key goes to the
            // editor, and the event is remembered so keyPressEvent ignores it when it propagates
            // up.
            if (handleKey(ke, true)) return true;
            if (refusedKey(ke, m_editCol, m_editRow)) return true;
            m_passedEvent = ke;
            return false;
        }
        if (e->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(e);
            gridMouseDown(m_editor, me);
            // The editor stands on the cell unseen: a click into it selects as the rule of
            // every box says (ClickSelect). The right button opens the grid's menu, never the
            // editor's own.
            return me->button() == Qt::RightButton;
        }
        // The editor's own context menu never shows.
        if (e->type() == QEvent::ContextMenu) return true;
        if (e->type() == QEvent::FocusOut) {
            // Leaving the grid for another control of the program ends the editing of the cell.
            // Leaving the program (minimised, another program used) is no edit: the editor
            // stays open with its text and caret, to go on with when the clerk comes back.
            QWidget *to = QApplication::focusWidget();
            if (IsEditing() && !FocusLeavesProgram() && to != this && to != m_editor && !isAncestorOf(to)) {
                // Focus may still move after FocusOut, so the check is queued and made again once
                // the focus has settled.
                QMetaObject::invokeMethod(this, [this]() {
                    QWidget *now = QApplication::focusWidget();
                    if (IsEditing() && !FocusLeavesProgram() && now != m_editor && now != this) commitEditor();
                }, Qt::QueuedConnection);
            }
        }
        return false;
    }
    // The corner button passes presses to MouseDown and swallows all its mouse events, so it never
    // selects all.
    if (qobject_cast<QAbstractButton *>(o) && o->parent() == this
        && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease
            || e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::ContextMenu)) {
        if (e->type() == QEvent::MouseButtonPress)
            gridMouseDown(static_cast<QWidget *>(o), static_cast<QMouseEvent *>(e));
        return true;
    }
    // The corner is painted like header cell (0, 0).
    if (e->type() == QEvent::Paint && qobject_cast<QAbstractButton *>(o)) {
        auto *w = static_cast<QWidget *>(o);
        QPainter p(w);
        const QRect r = w->rect();
        p.fillRect(r, DrawBackColor(0, 0));
        p.setPen(QColor(160, 160, 160));
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        const SpreadCellFormat f = FormatAt(0, 0);
        p.setFont(f.font);
        p.setPen(DrawForeColor(0, 0));
        p.drawText(r, Qt::AlignCenter, DisplayText(0, 0));
        return true;
    }
    return QTableView::eventFilter(o, e);
}

void fpSpread::focusInEvent(QFocusEvent *e)
{
    QTableView::focusInEvent(e);
    // No editor opens while a commit is handing focus back.
    if (m_suppressOpen) return;
    if (EditModePermanent() && !IsEditing() && canEdit(ActiveCol(), ActiveRow())) openEditor(nullptr);
    else if (IsEditing()) m_editor->setFocus();
    viewport()->update();
}

// ---------------------------------------------------------------------------- mouse

void fpSpread::gridMouseDown(QWidget *from, QMouseEvent *e)
{
    // Presses on headers, the editor or the corner are mapped to the grid's own coordinates, so
    // all of them report twips from one origin.
    const QPoint pos = from->mapTo(this, e->position().toPoint());
    emit MouseDown(vbButton(e->button()), VbShift(e->modifiers()), toTwipsX(pos.x()), toTwipsY(pos.y()));
}

void fpSpread::endWidthDrag()
{
    m_widthDrag = false;
    // A drag that resized nothing reports nothing.
    if (!m_dragLast) return;
    const int first = m_dragFirst, last = m_dragLast;
    m_dragFirst = m_dragLast = 0;
    emit ColWidthChange(first, last);
}

void fpSpread::mousePressEvent(QMouseEvent *e)
{
    // QTableView's own press handling is not called; the active cell and the selection are managed
    // here.
    const QPoint pos = e->position().toPoint();
    gridMouseDown(viewport(), e);
    setFocus();
    int c, r;
    if (!CellAt(pos, c, r)) return;
    // The drag anchor is cleared for any press on a cell and set again only for a plain left
    // press.
    m_pressCol = m_pressRow = 0;
    if (e->button() != Qt::LeftButton) return;
    // Shift+click in block mode selects from the active cell to the clicked cell without moving
    // the active cell.
    if ((e->modifiers() & Qt::ShiftModifier) && selectionMode() == QAbstractItemView::ContiguousSelection
        && validCell(ActiveCol(), ActiveRow())) {
        selectionModel()->select(QItemSelection(m_model->index(ActiveRow() - 1, ActiveCol() - 1), m_model->index(r - 1, c - 1)),
                                 QItemSelectionModel::ClearAndSelect);
        return;
    }
    m_pressCol = c;
    m_pressRow = r;
    // The move may be refused by a commit or by LeaveCell, and Click is still raised afterwards.
    moveActive(c, r);
    if (IsEditing() && m_editCol == c && m_editRow == r) {
        // This click went into the cell (also onto the edge of the cell being typed in): it
        // is the editor's click.
        ClickSelect::Clicked(m_editor);
    }
    emit Click(c, r);
}

void fpSpread::mouseMoveEvent(QMouseEvent *e)
{
    // Dragging selects the rectangle from the press anchor to the cell under the mouse, only in
    // block mode and only after a left press on a cell.
    if (!(e->buttons() & Qt::LeftButton) || selectionMode() != QAbstractItemView::ContiguousSelection || !m_pressCol)
        return;
    int c, r;
    if (!CellAt(e->position().toPoint(), c, r)) return;
    selectionModel()->select(QItemSelection(m_model->index(m_pressRow - 1, m_pressCol - 1), m_model->index(r - 1, c - 1)),
                             QItemSelectionModel::ClearAndSelect);
}

void fpSpread::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    emit MouseUp(vbButton(e->button()), VbShift(e->modifiers()), toTwipsX(pos.x()), toTwipsY(pos.y()));
    int c, r;
    // ButtonClicked fires only when the left button is released on the same button cell it was
    // pressed on.
    if (e->button() == Qt::LeftButton && CellAt(pos, c, r) && c == m_pressCol && r == m_pressRow
        && CellTypeAt(c, r) == Spread::CellTypeButton)
        emit ButtonClicked(c, r, 0);
}

void fpSpread::mouseDoubleClickEvent(QMouseEvent *e)
{
    int c, r;
    if (!CellAt(e->position().toPoint(), c, r)) return;
    if (e->button() == Qt::LeftButton) {
        emit DblClick(c, r);
        // Double-clicking the active editable cell opens its editor with the caret at the end.
        if (!IsEditing() && c == ActiveCol() && r == ActiveRow() && canEdit(c, r)) {
            openEditor(nullptr);
            m_editor->end(false);
        }
    }
}

bool fpSpread::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *he = static_cast<QHelpEvent *>(e);
        int c, r;
        if (CellAt(he->pos(), c, r)) {
            // The tip is tied to the cell's rectangle, so it hides once the mouse leaves that
            // cell.
            const QRect rect = visualRect(m_model->index(r - 1, c - 1));
            QString tip = CellTip(c, r);
            bool show = !tip.isEmpty();
            // When TextTip is nonzero, TextTipFetch gets the tip and a show flag, so a handler can
            // change or suppress the tip.
            if (TextTip() != 0) {
                int multi = 0, width = 0;
                emit TextTipFetch(c, r, multi, width, tip, show);
            }
            if (show && !tip.isEmpty()) QToolTip::showText(he->globalPos(), tip, viewport(), rect);
            else QToolTip::hideText();
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QTableView::viewportEvent(e);
}

bool fpSpread::showsNumber(int c, int r) const
{
    // A cell counts as a number by its type or by the value it holds.
    return CellTypeAt(c, r) == Spread::CellTypeNumber || IsNumberAt(c, r);
}

int fpSpread::cellTextWidth(int c, int r) const
{
    if (!m_model->current() || !validCell(c, r)) return 0;
    // Width inside the 2 px text margins on each side.
    return visualRect(m_model->index(r - 1, c - 1)).width() - 4;
}

QString fpSpread::shownText(int c, int r, const QFont &font, int width) const
{
    const QString t = DisplayText(c, r);
    if (t.isEmpty() || !showsNumber(c, r)) return t;
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(t) <= width) return t;
    // A number is never shown cut, which would show other digits: as many '#' as fit.
    int n = std::max(0, width / std::max(1, fm.horizontalAdvance(QLatin1Char('#'))));
    while (n > 0 && fm.horizontalAdvance(QString(n, QLatin1Char('#'))) > width) --n;
    return QString(n, QLatin1Char('#'));
}

QString fpSpread::ShownText(int col, int row) const
{
    if (!validCell(col, row)) return DisplayText(col, row);
    return shownText(col, row, FormatAt(col, row).font, cellTextWidth(col, row));
}

QString fpSpread::CellTip(int col, int row) const
{
    // Merged-below cells and button cells never get a tip.
    if (!validCell(col, row) || IsMergedWithAbove(col, row) || CellTypeAt(col, row) == Spread::CellTypeButton)
        return QString();
    const QString t = DisplayText(col, row);
    if (t.isEmpty()) return QString();
    const bool number = showsNumber(col, row);
    // A number that doesn't fit always gets a tip; text gets one only when TextTip is nonzero.
    if (!number && TextTip() == 0) return QString();
    const QFontMetrics fm(FormatAt(col, row).font);
    // The tip is the full text, shown only when it is wider than the cell.
    return fm.horizontalAdvance(t) > cellTextWidth(col, row) ? t : QString();
}

void fpSpread::FollowRowHeaderOf(const fpSpread *lead)
{
    // Drops the link to any earlier lead, then lays out again whenever the new lead's width
    // changes.
    if (m_headerLead) disconnect(m_headerLead, &fpSpread::RowHeaderWidthChanged, this, nullptr);
    m_headerLead = lead;
    if (lead) connect(lead, &fpSpread::RowHeaderWidthChanged, this, [this] { applyLayout(); });
    applyLayout();
}

int fpSpread::rowHeaderWidthPx() const
{
    // Uses the lead's stored width if it has one (0 or more), otherwise computes the lead's width.
    if (m_headerLead) return m_headerLead->m_rowHeaderWidth >= 0 ? m_headerLead->m_rowHeaderWidth : m_headerLead->rowHeaderWidthPx();
    const int design = ColWidthPx(0), n = MaxRows();
    if (n < 1) return design;
    // Wide enough for the last row's number, however many rows a report has.
    const QFontMetrics fm(FormatAt(0, n).font);
    // At least the designed width, and wide enough for the last row's label plus 8 px.
    return std::max(design, fm.horizontalAdvance(DisplayText(0, n)) + 8);
}

bool fpSpread::refusedKey(const QKeyEvent *e, int col, int row) const
{
    const QString t = e->text();
    // Only plain printable typing is checked; empty text, control characters and Ctrl, Alt or Meta
    // chords pass.
    if (t.isEmpty() || !t[0].isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const SpreadCellFormat f = FormatAt(col, row);
    if (f.cellType != Spread::CellTypeNumber) return false;
    // A number cell takes digits, signs and separators as typed; a pasted text is checked when
    // the cell is left.
    for (const QChar ch : t)
        if (!(ch.isDigit() || ch == QLatin1Char('-') || ch == QLatin1Char('+') || ch == QLatin1Char(',')
              || (ch == QLatin1Char('.') && f.decPlaces > 0)))
            return true;
    return false;
}

void fpSpread::leaveByTab(bool forward)
{
    if (!commitBeforeLeaving()) return; // the focus stays on the kept cell
    QWidget *before = QApplication::focusWidget();
    if (before && before != this && !isAncestorOf(before)) return; // a box took the focus
    // The grid takes focus first so that focusNextPrevChild starts from it and not from the
    // editor.
    setFocus(Qt::TabFocusReason);
    focusNextPrevChild(forward);
}

void fpSpread::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    const int oldTop = TopRow(), oldLeft = LeftCol();
    // Scrolled to its end, the view shows the last row whole at the bottom and the row above the
    // scroll bar's cut at the top. The top row is the one the scroll bar stands at, the first
    // shown whole, so that TopRow + 1 scrolls one row on, also from there.
    int top = rowAt(0) + 1;
    // In per-item mode the scroll bar's value is a section position, so it names the top row
    // directly.
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        const int at = m_vHeader->logicalIndex(verticalScrollBar()->value());
        if (at >= 0) top = at + 1;
    }
    const int left = columnAt(0) + 1;
    // Stored into the sheet as its top row and left column, never below 1. TopLeftChange fires
    // only when either one changed.
    setScrollState(std::max(1, top), std::max(1, left));
    if (IsEditing()) placeEditor();
    if (oldTop != TopRow() || oldLeft != LeftCol()) emit TopLeftChange(oldLeft, oldTop, LeftCol(), TopRow());
}

void fpSpread::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    // The editor follows its cell when the view is resized.
    if (IsEditing()) placeEditor();
}
