#pragma once
// The grid control of every list, entry window and report: a QTableView over our own sheet.
// The sheet's members (grid/sheet/SpreadSheet.h: addressing, values, formats, formulas, rows,
// sort, search, read access for printing and export) are called on the control itself.
//
// EVENTS (Qt signals, argument names as the windows know them):
//   Change(Col, Row)             a cell's value changed: the user's edit was stored, or a
//                                formula result changed (not raised by SetText itself)
//   EditChange(Col, Row)         each keystroke in the cell editor
//   EditMode(Col, Row, Mode, ChangeMade)  Mode 1: editing of the cell begins (in an editable
//                                grid with EditModePermanent: on entering the cell); Mode 0:
//                                it ends, after the typed text was stored (ChangeMade true)
//   LeaveCell(Col, Row, NewCol, NewRow, Cancel)  the active cell is about to move; Cancel
//                                keeps it. Calling SetActiveCell inside EditMode(0) or
//                                Change also stops the move (the cell is set back).
//   Click / DblClick(Col, Row)   on a cell (row 0: a column header)
//   ButtonClicked(Col, Row, ButtonDown)   a button cell (CellTypeButton) was pressed
//   MouseDown / MouseUp(Button, Shift, X, Y)   Button 1 left, 2 right, 4 middle; X, Y twips
//                                from the control's top left. MouseDown comes from anywhere
//                                on the grid: cells, the cell being edited, headers, corner
//                                (there the right button does nothing else)
//   KeyDown(KeyCode, Shift)      before the grid acts; set KeyCode to 0 to drop the key
//   KeyPress(KeyAscii)           for character keys (13 for Enter); 0 drops it
//   ColWidthChange(Col1, Col2)   the user changed column widths: once per drag of a border,
//                                when the button is let go, first and last column changed
//   TextRefused(Col, Row, Text)  a typed text the cell cannot hold (a number cell: not a
//                                number, more decimals than it has, beyond its limits); the
//                                cell keeps its value; raised before EditMode(0)
//   TextTipFetch(Col, Row, MultiLine, TipWidth, TipText, ShowTip)   when TextTip is not 0;
//                                comes with the whole text of a cut cell as TipText, ShowTip
//                                true. A number too wide for its cell is drawn as '#' signs
//                                and gets its value as tip whatever TextTip says
//   TopLeftChange(OldLeft, OldTop, NewLeft, NewTop)
// KEYS: the grid binds none of the window's keys. F1-F12 and Esc are passed on to the window
// (the event is ignored, so it reaches the parent); Enter, Up, Down, Left, Right, Tab, Home,
// End, PageUp, PageDown move the active cell after KeyDown was raised (Enter moves as
// EditEnterAction says; EnterNone by default). The arrows walk every visible cell, locked ones
// too (a locked cell is active without an editor). Tab moves cell to cell only with ProcessTab;
// otherwise it ends the editing and goes on to the next control of the window. Key codes are
// the Windows virtual-key codes (VbKeyCode).
// EDITING: only an unlocked Edit or Number cell of a grid that is not locked, protected and in
// OperationMode 0. With EditModePermanent the cell is in edit mode as soon as it is active and
// with EditModeReplace the first typed key replaces its text, also after a click on the cell
// the editor already stands on (a further click there places the caret); Enter/F2... do not
// start editing; a double click edits with the caret at the end. A number cell's keys are digits,
// "-", "+", "." (with decimals) and ",", whatever mode an input method is in (it composes nothing
// there); a pasted text goes in as it is and is checked when the
// cell is left: a refused text keeps the old value (with a beep unless NoBeep) and raises
// TextRefused. A NUL never goes into a cell.
#include "core/forms/modFormIni.h"
#include "grid/sheet/SpreadSheet.h"
#include <QPointer>
#include <QTableView>

class QLineEdit;
class SpreadItemModel;
class SpreadHeader;

class fpSpread : public QTableView, public SpreadSheet, public ISpreadSettings
{
    Q_OBJECT
public:
    explicit fpSpread(QWidget *parent = nullptr);
    ~fpSpread() override;

    // Windows virtual-key code of a key event (F2 = 113, Enter = 13, Down = 40, "A" = 65 ...).
    static int VbKeyCode(const QKeyEvent *e);
    static int VbShift(Qt::KeyboardModifiers m); // 1 Shift, 2 Ctrl, 4 Alt

    using QTableView::edit;
    void SetActiveCell(int col, int row) override;
    void SetTopRow(int row) override;
    void SetLeftCol(int col) override;
    void SetScrollBars(int s) override;
    void Refresh() override;
    void SetFocus() { setFocus(); }
    QString Name() const { return objectName(); }
    bool Visible() const { return !isHidden(); }
    // The EditMode property: false ends the editing of the active cell (its text is stored),
    // true starts editing it. IsEditing tells whether a cell is being edited.
    bool IsEditing() const;
    void SetEditMode(bool on);
    // The selected block (the active cell when nothing is selected).
    int SelBlockCol() const;
    int SelBlockRow() const;
    int SelBlockCol2() const;
    int SelBlockRow2() const;
    // The cell under a point of the viewport; false outside the cells.
    bool CellAt(const QPoint &viewportPos, int &col, int &row) const;
    QLineEdit *editor() const { return m_editor; }
    // The text as drawn in the cell now: DisplayText, or '#' signs for a number wider than
    // its column. CellTip is the tip the cell gets ("" none).
    QString ShownText(int col, int row) const;
    QString CellTip(int col, int row) const;

    // ISpreadSettings (per-window settings files).
    QString SpreadName() const override { return objectName(); }
    int SpreadMaxCols() const override { return MaxCols(); }
    double SpreadColWidth(int col) const override { return ColWidth(col); }
    void SetSpreadColWidth(int col, double width) override { SetColWidth(col, width); }
    void SetSpreadFontSize(int row, double points) override;
    void SetSpreadRowHeight(int row, double height) override { SetRowHeight(row, height); }
    bool SpreadVisible() const override { return !isHidden(); }

    // A total bar under a grid keeps its row header as wide as that grid's, so the columns stay
    // aligned however many rows the grid has.
    void FollowRowHeaderOf(const fpSpread *lead);

signals:
    void Change(int Col, int Row);
    void EditChange(int Col, int Row);
    void EditMode(int Col, int Row, int Mode, bool ChangeMade);
    void LeaveCell(int Col, int Row, int NewCol, int NewRow, bool &Cancel);
    void Click(int Col, int Row);
    void DblClick(int Col, int Row);
    void ButtonClicked(int Col, int Row, int ButtonDown);
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void KeyDown(int &KeyCode, int Shift);
    void KeyPress(int &KeyAscii);
    void ColWidthChange(int Col1, int Col2);
    void TextRefused(int Col, int Row, const QString &Text);
    void TextTipFetch(int Col, int Row, int &MultiLine, int &TipWidth, QString &TipText, bool &ShowTip);
    void TopLeftChange(int OldLeft, int OldTop, int NewLeft, int NewTop);
    void RowHeaderWidthChanged();

protected:
    void sheetCellsChanged(int col1, int row1, int col2, int row2) override;
    void sheetLayoutChanged() override;
    void sheetRowsInserted(int row, int count) override;
    void sheetRowsRemoved(int row, int count) override;
    void sheetFormulaValueChanged(int col, int row) override;
    void sheetActiveCellChanged() override;
    void sheetTopRowChanged() override;

    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *e) override;
    QModelIndex moveCursor(CursorAction, Qt::KeyboardModifiers) override { return currentIndex(); }
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    friend class SpreadItemModel;
    friend class SpreadDelegate;
    friend class SpreadHeader;
    void applyLayout();
    void syncCurrent();
    bool handleKey(QKeyEvent *e, bool fromEditor);
    bool moveActive(int col, int row);
    bool commitBeforeLeaving();
    void navigate(int dc, int dr, bool page = false);
    bool canEdit(int col, int row) const;
    void openEditor(const QString *replaceWith);
    bool commitEditor();
    void closeEditor();
    void placeEditor();
    void headerClicked(int col);
    void leaveByTab(bool forward);
    bool refusedKey(const QKeyEvent *e, int col, int row) const;
    // Whether a cell takes an input method's composition (a number cell does not).
    bool takesComposition(int col, int row) const;
    void gridMouseDown(QWidget *from, QMouseEvent *e);
    void endWidthDrag();
    bool showsNumber(int c, int r) const;
    int cellTextWidth(int c, int r) const;
    QString shownText(int c, int r, const QFont &font, int width) const;
    int rowHeaderWidthPx() const;
    double toTwipsX(int px) const;
    double toTwipsY(int px) const;

    SpreadItemModel *m_model = nullptr;
    SpreadHeader *m_hHeader = nullptr, *m_vHeader = nullptr;
    QPointer<const fpSpread> m_headerLead;
    int m_rowHeaderWidth = -1;
    QLineEdit *m_editor = nullptr;
    int m_editCol = 0, m_editRow = 0;
    QString m_editOriginal;
    bool m_syncing = false, m_applying = false, m_inCommit = false, m_activeSetDuringCommit = false;
    int m_sortCol = 0;
    bool m_sortDesc = false;
    int m_pressCol = 0, m_pressRow = 0;
    QKeyEvent *m_passedEvent = nullptr;
    bool m_suppressOpen = false;
    bool m_widthDrag = false;
    int m_dragFirst = 0, m_dragLast = 0;
};
