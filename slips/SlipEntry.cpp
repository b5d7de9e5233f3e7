/*
 * Runs a slip entry window whose grid edits are written to the database one cell at a time, with
 * no separate save step. The design gives the columns, the formula column and the sum pairs.
 * m_store, made for the design's kind, loads, inserts, updates and deletes, and returns a
 * SlipResult whose status chooses the message and the recovery. The grid ends with a blank line:
 * storing it inserts a line, creating the slip when none is shown, and adds the next blank line.
 * m_showingSlip, m_settingDate and m_committing are raised while the code itself changes controls,
 * so the handlers this sets off store nothing; m_storedOffice and m_storedDate hold what the
 * database has, so a refused change can be put back.
 */
#include "slips/SlipEntry.h"
#include "controls/DateRules.h"
#include "controls/VXCommon.h"
#include "controls/VXDate.h"
#include "core/db/DbConnection.h"
#include "core/util/modAreaPart.h"
#include "core/util/modComboBox.h"
#include "core/util/modDate2.h"
#include "core/forms/modFormIni.h"
#include "core/forms/modFrmCtrl.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "core/launch/modMerulin.h"
#include "core/util/modMsgBox.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include "platform/ChameleonButton.h"
#include "platform/SSPanel.h"
#include "slips/SlipForms.h"
#include "slips/SlipSelect.h"
#include "core/util/modTwips.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>


SlipEntry::SlipEntry(const SlipEntryDesign &design, QWidget *parent)
    : ListFrame(ListFrame::SetupFor(design.name), parent), m_design(design), m_store(design.kind)
{
    btnFind = PlaceTw(new ChameleonButton(QStringLiteral("검색 F3  "), pnlTop1), 45, 45, 1215, 375);
    btnFind->setObjectName("btnFind");
    btnNew = PlaceTw(new ChameleonButton(QStringLiteral("새전표(&N)    "), pnlTop1), 6975, 45, 1215, 375);
    btnNew->setObjectName("btnNew");
    // New and delete start off; lblCode_Change turns both on once a slip number is shown.
    btnNew->setEnabled(false);
    btnRecDel = PlaceTw(new ChameleonButton(QStringLiteral("전표삭제    "), pnlTop1), 8235, 45, 1215, 375);
    btnRecDel->setObjectName("btnRecDel");
    btnRecDel->setStyleSheet(QStringLiteral("QPushButton { color: red; }"));
    btnRecDel->setEnabled(false);
    cmbAreaPart = PlaceTw(MakeAreaPartCombo(pnlTop, DesignFont("굴림", 12, true)), 90, 90, 1590, 360);
    pnlLabel[0] = PlaceTw(new SSPanel(QStringLiteral("전표번호"), pnlTop), 2790, 90, 1110, 330);
    pnlLabel[2] = PlaceTw(new SSPanel(QStringLiteral("전표일자"), pnlTop), 7020, 90, 1110, 330);
    // Only entries 0 and 2 are made here, so the loop skips the null entry.
    for (SSPanel *p : pnlLabel)
        if (p)
            p->setAlignment(Qt::AlignCenter);
    lblCode = PlaceTw(new QLabel(QStringLiteral("0"), pnlTop), 3960, 90, 1635, 330);
    lblCode->setObjectName("lblCode");
    lblCode->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblCode->setAlignment(Qt::AlignCenter);
    lblCode->setFont(DesignFont("굴림", 11.25));
    hdField = PlaceTw(new VXDate(pnlTop), 8190, 90, 1545, 330);
    hdField->setObjectName("hdField_0");
    hdField->setFont(DesignFont("굴림체", 9.75));
    lblWeek = PlaceTw(new QLabel(QStringLiteral("x요일"), pnlTop), 9855, 180);
    lblWeek->setObjectName("lblWeek");
    lblWeek->adjustSize();

    // The total bar only mirrors the grid's totals, so the keyboard is kept off it.
    spTotal->setFocusPolicy(Qt::NoFocus);

    connect(btnFind, &QPushButton::clicked, this, &SlipEntry::btnFind_Click);
    // The open cell is stored into the slip it was typed for before the window is cleared.
    connect(btnNew, &QPushButton::clicked, this, [this] { CommitOpenEdit(); btnNew_Click(); });
    connect(btnRecDel, &QPushButton::clicked, this, &SlipEntry::btnRecDel_Click);
    connect(cmbAreaPart, QOverload<int>::of(&QComboBox::activated), this, &SlipEntry::cmbAreaPart_Click);
    connect(hdField, &VXDate::Change, this, &SlipEntry::hdField_Change);
    connect(spList, &fpSpread::EditMode, this, &SlipEntry::spList_EditMode);
    connect(spList, &fpSpread::Change, this, &SlipEntry::spList_Change);
    connect(spList, &fpSpread::TextRefused, this, &SlipEntry::spList_TextRefused);

    // The window sees its keys before its controls do.
    qApp->installEventFilter(this);
}

SlipEntry::~SlipEntry() { qApp->removeEventFilter(this); }

// The frame's load steps: placement and style, then this, then the stored settings.
void SlipEntry::OnLoad()
{
    // The grid is laid out before the office list is filled.
    InitSpread();
    FillAreaPartCombo(cmbAreaPart, 0);
}

void SlipEntry::AfterLoad()
{
    // The window opens on a new slip with its blank line.
    btnNew_Click();
}

void SlipEntry::OnUnload()
{
    // A cell still being edited is saved (or refused) before the window goes.
    CommitOpenEdit();
}

void SlipEntry::InitSpread()
{
    fpSpread *s = spList;
    const int n = m_design.columns.size();
    s->SetMaxCols(n);
    CommonSpreadDesign(s, false, true, false, true, true);
    s->SetColWidth(0, 3.25);
    s->SetRowHeight(-1, 12);
    s->SetRowHeight(0, 14);
    ApplyGridColumns(s, m_design.columns, true);
    // The formula column is computed per row and locked, so it is never typed into.
    if (m_design.formulaCol > 0) {
        s->SetCol(m_design.formulaCol);
        s->SetRow(-1);
        s->SetFormula(m_design.formula);
        SetColumnLock(s, m_design.formulaCol, true, true);
    }
    spTotal->SetMaxRows(1);
    spTotal->SetColHeadersShow(false);
    SetupTotalSheet(spTotal, spList, 1);
    // For each pair (summed column, total column) the bar's column of the first number becomes a
    // number cell holding the total column's first-row value; the expense pair {3, 5} shows column
    // 5's value under column 3.
    for (const auto &p : m_design.sums) {
        SetNumberCell(spTotal, p.first, m_design.columns[p.first - 1].decPlaces, true, -1, true);
        SetSumRange(spTotal, p.first, -1);
    }
}

// ---------------------------------------------------------------------------- header state

long long SlipEntry::SlipNo() const { return LeadingNumber(lblCode->text()); }

int SlipEntry::Office() const
{
    return AreaPartCode(cmbAreaPart, 0);
}

void SlipEntry::setSlipNo(long long sno)
{
    const QString t = sno == 0 ? QString() : QString::number(sno);
    // Same text: lblCode_Change runs only when the number really changes.
    if (lblCode->text() == t)
        return;
    lblCode->setText(t);
    lblCode_Change();
}

void SlipEntry::lblCode_Change()
{
    // New and whole-slip delete make sense only for a slip that exists in the database.
    const bool saved = SlipNo() != 0;
    btnNew->setEnabled(saved);
    btnRecDel->setEnabled(saved);
}

void SlipEntry::selectOffice(int office)
{
    // Raised for the whole call, so a combo handler run meanwhile stores nothing.
    const QScopedValueRollback<bool> quiet(m_showingSlip, true);
    if (CmbFindItemData(cmbAreaPart, office, true) >= 0)
        return;
    // A slip of an office that is no longer listed still shows its own office.
    QString name;
    try {
        name = GetSqlValue(QStringLiteral("SELECT name FROM office WHERE code = ?"), {office}).toString();
    } catch (const DbError &) {
    }
    cmbAreaPart->addItem(QString::number(office) + " " + name, office);
    m_extraOffice = office;
    cmbAreaPart->setCurrentIndex(cmbAreaPart->count() - 1);
}

void SlipEntry::dropExtraOffice()
{
    // -1 means no extra item was added.
    if (m_extraOffice < 0)
        return;
    const int i = CmbFindItemData(cmbAreaPart, m_extraOffice, false);
    m_extraOffice = -1;
    if (i < 0)
        return;
    const bool wasCurrent = cmbAreaPart->currentIndex() == i;
    cmbAreaPart->removeItem(i);
    // New slips go to an office that is open.
    if (wasCurrent)
        cmbAreaPart->setCurrentIndex(cmbAreaPart->count() > 0 ? 0 : -1);
}

void SlipEntry::ClearMaster()
{
    // Resets the header to that of a new slip: no number, nothing stored, the extra office
    // dropped, today's date and a free office choice.
    setSlipNo(0);
    m_storedOffice = 0;
    m_storedDate.clear();
    dropExtraOffice();
    hdField->ToDay();
    cmbAreaPart->setEnabled(true);
}

void SlipEntry::btnNew_Click()
{
    ClearMaster();
    // The grid is emptied, then gets its one blank line, with the cursor on its vehicle code.
    spList->SetMaxRows(0);
    AddNewRow();
    spList->SetActiveCell(1, 1);
    if (isVisible())
        cmbAreaPart->setFocus();
}

void SlipEntry::AddNewRow()
{
    const int n = spList->MaxRows() + 1;
    spList->SetMaxRows(n);
    // Once a line stands above the blank one the office is locked, because an office change is
    // refused for a slip with lines.
    if (n > 1)
        cmbAreaPart->setEnabled(false);
    const QString above = n > 1 ? GetCellText(spList, 1, n - 1) : QString();
    // The vehicle code is proposed from the office and the code just above: for the second row,
    // row 1's code.
    spList->SetText(1, n, nextCarCode(Office(), above, QStringLiteral("AddNewRow")));
    SetTotalFormula();
}

QString SlipEntry::nextCarCode(int office, const QString &above, const QString &procedure)
{
    // Without an office there is nothing to propose and no query runs.
    if (office <= 0)
        return QString();
    try {
        return GetNextCarCode(office, above);
    } catch (const DbError &e) {
        // A database error is shown with the calling procedure's name, and the cell gets an empty
        // code.
        ShowRunError(e.number(), e.description(), procedure, QStringLiteral("Form"), objectName());
        return QString();
    }
}

void SlipEntry::SetTotalFormula()
{
    // Without rows there is no cell to hold a total.
    if (spList->MaxRows() == 0)
        return;
    for (const auto &p : m_design.sums)
        SetColumnTotalFormula(spList, p.first, p.second);
    refreshTotalBar();
}

void SlipEntry::refreshTotalBar()
{
    for (const auto &p : m_design.sums)
        spTotal->SetText(p.first, 1, spList->MaxRows() > 0 ? GetCellText(spList, p.second, 1) : QStringLiteral("0"));
}

void SlipEntry::spList_Change(int col, int row)
{
    // Only first-row cells feed the bar, so changes elsewhere leave it alone.
    if (row != 1)
        return;
    for (const auto &p : m_design.sums)
        if (p.second == col)
            spTotal->SetText(p.first, 1, GetCellText(spList, col, 1));
}

long long SlipEntry::GetRowSeq(long row) const
{
    // -2 stands for the active row; a row without a stored line yields 0, which spList_KeyDown
    // takes as nothing to delete.
    if (row == -2)
        row = spList->ActiveRow();
    return LeadingNumber(GetCellText(spList, m_store.seqCol(), row));
}

// ---------------------------------------------------------------------------- showing a slip

void SlipEntry::CommitOpenEdit()
{
    // Ending the editor lets its edit-end event store the cell; during a store the editor is left
    // alone, so the store is never entered twice.
    if (spList->IsEditing() && !m_committing)
        spList->SetEditMode(false);
}

void SlipEntry::DispData(long long nCode)
{
    // The open cell is stored into the slip it belongs to before another slip replaces it.
    CommitOpenEdit();
    SlipData data;
    if (!DispMaster(nCode, &data)) {
        // Nothing to show: a new slip with its blank line.
        btnNew_Click();
        return;
    }
    DispDetail(data);
}

bool SlipEntry::DispMaster(long long n, SlipData *data)
{
    // Cleared first, so any failure below leaves the header of a new slip.
    ClearMaster();
    if (n == 0)
        return false;
    try {
        *data = m_store.LoadSlip(n);
    } catch (const DbError &e) {
        ShowRunError(e.number(), e.description(), QStringLiteral("DispMaster"), QStringLiteral("Form"), objectName());
        return false;
    }
    // A number with no slip behind it is reported as a slip gone, naming that number.
    if (!data->found) {
        SlipResult gone;
        gone.status = SlipStatus::SlipGone;
        gone.sno = n;
        MsgInfo(m_store.Message(gone));
        return false;
    }
    // Office and date first, while the slip still counts as new: their handlers store nothing.
    selectOffice(data->part);
    {
        const QScopedValueRollback<bool> quiet(m_showingSlip, true);
        hdField->setText(data->dealdate);
    }
    setSlipNo(n);
    m_storedOffice = data->part;
    m_storedDate = data->dealdate;
    // Runs once more with the stored date in place: the text equals m_storedDate, so only the
    // weekday is refreshed and nothing is stored.
    hdField_Change();
    // A shown slip's office changes through cmbAreaPart_Click only, which checks it against the
    // stored lines.
    cmbAreaPart->setEnabled(false);
    return true;
}

void SlipEntry::DispDetail(const SlipData &data)
{
    spList->SetMaxRows(0);
    // A failed load leaves the grid empty.
    if (SlipNo() == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    spList->SetReDraw(false);
    // The grid is sized once, then filled, so redraw happens once after the blank line is added.
    spList->SetMaxRows(data.lines.size());
    for (int i = 0; i < data.lines.size(); ++i)
        showLine(i + 1, data.lines[i]);
    if (data.lines.isEmpty() && isVisible())
        ShowNotice(QStringLiteral("검색된 결과가 없습니다."), 500);
    AddNewRow();
    spList->SetReDraw(true);
    // The cursor lands on the blank line at the end.
    spList->SetActiveCell(1, spList->MaxRows());
    SetTotalFormula();
    if (isVisible())
        spList->setFocus();
    QApplication::restoreOverrideCursor();
}

void SlipEntry::showLine(int row, const SlipLine &line)
{
    for (int c = 1; c <= m_store.seqCol(); ++c) {
        // The formula column computes itself and is locked, so it is skipped.
        if (c == m_design.formulaCol)
            continue;
        spList->SetText(c, row, m_store.cellText(line, c));
    }
}

// ---------------------------------------------------------------------------- header changes

void SlipEntry::hdField_Change()
{
    // Raised while a refused date is put back: that change must not be stored again.
    if (m_settingDate)
        return;
    const QString t = hdField->Text();
    if (!DateRules::IsValidBoxText(t)) {
        // A date being typed, an impossible one or none: no weekday to show.
        lblWeek->clear();
        return;
    }
    lblWeek->setText(GetWeekdayName(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), false));
    lblWeek->adjustSize();
    // A new slip stores its date with its first line; a slip being shown or an unchanged date
    // needs no update.
    if (SlipNo() == 0 || m_showingSlip || t == m_storedDate)
        return;
    const SlipResult r = m_store.UpdateDate(SlipNo(), t);
    if (r.ok()) {
        m_storedDate = t;
        return;
    }
    showFailure(r);
    // A slip deleted meanwhile leaves nothing to update, so the window starts a new slip.
    if (r.status == SlipStatus::SlipGone) {
        btnNew_Click();
        return;
    }
    // The box shows the date as stored.
    const QScopedValueRollback<bool> quiet(m_settingDate, true);
    hdField->setText(m_storedDate);
}

void SlipEntry::cmbAreaPart_Click()
{
    // No store before load ends, while a slip is being shown, or while the window is hidden.
    if (!LoadDone() || m_showingSlip || !isVisible())
        return;
    // The office is read before the open cell is stored, which may show a message box.
    const int office = Office();
    CommitOpenEdit();
    if (SlipNo() != 0) {
        if (office == m_storedOffice)
            return;
        SlipResult r;
        // More than the blank line in the grid: refused without asking the database.
        if (spList->MaxRows() > 1) {
            r.status = SlipStatus::HasLines;
        } else {
            r = m_store.UpdateOffice(SlipNo(), office);
            if (r.ok())
                m_storedOffice = office;
        }
        // A refusal shows its message, then either starts a new slip, reloads the slip, or puts
        // the stored office back in the combo.
        if (!r.ok()) {
            showFailure(r);
            if (r.status == SlipStatus::SlipGone) {
                btnNew_Click();
                return;
            }
            if (r.status == SlipStatus::HasLines && spList->MaxRows() == 1) {
                // Lines were added on another computer.
                DispData(SlipNo());
                return;
            }
            // The combo shows the office as stored.
            selectOffice(m_storedOffice);
            return;
        }
    }
    // The blank line proposes the chosen office's first open vehicle.
    if (spList->MaxRows() == 1)
        spList->SetText(1, 1, nextCarCode(office, QString(), QStringLiteral("cmbAreaPart_Click")));
}

// ---------------------------------------------------------------------------- saving cells

void SlipEntry::spList_EditMode(int col, int row, int mode, bool changeMade)
{
    // Events of the grid while a cell is being saved (a message box takes and gives back the
    // focus) belong to that save.
    if (m_committing)
        return;
    // Mode 1 is the editor opening: its text is kept to be put back if the store refuses the edit.
    if (mode == 1) {
        m_oldValue = GetCellText(spList, col, row);
        return;
    }
    // An editor closed without change stores nothing.
    if (!changeMade)
        return;
    commitCell(col, row, m_oldValue);
}

void SlipEntry::commitCell(int col, int row, const QString &oldText)
{
    // Permanent edit mode is turned off during the store and given back at the end, on every path.
    const bool permanent = spList->EditModePermanent();
    {
        const QScopedValueRollback<bool> busy(m_committing, true);
        // No editor opens while a message box hands the focus back.
        spList->SetEditModePermanent(false);
        const QString text = GetCellText(spList, col, row);
        SlipResult r;
        bool restore = false;
        // The last row is the blank line: storing it inserts a line, and the store creates the
        // slip when SlipNo is 0.
        if (row == spList->MaxRows()) {
            QStringList cells;
            for (int c = 1; c <= m_store.lastCol(); ++c)
                cells << GetCellText(spList, c, row);
            bool declined = false;
            // The store calls ask when a slip of that date already exists; declined marks the No,
            // so a refusal is not shown as a failure.
            auto ask = [&] {
                const bool yes = MsgYesNo(QStringLiteral("해당일자에 입력한 운행전표가 이미 존재합니다. 그래도, 입력하시겠습니까?"))
                                 == vbYes;
                declined = !yes;
                return yes;
            };
            r = m_store.InsertLine(SlipNo(), Office(), hdField->Text(), LoginUserCode, cells, ask);
            if (r.ok()) {
                // The first line of a new slip makes its number, office and date the stored
                // header.
                if (r.newSlip) {
                    setSlipNo(r.sno);
                    m_storedOffice = Office();
                    m_storedDate = hdField->Text();
                }
                // The stored line is shown as the store returned it, then the next blank line is
                // added and the view scrolls one row down.
                showLine(row, r.line);
                AddNewRow();
                spList->SetTopRow(spList->TopRow() + 1);
            } else if (declined) {
                // No: nothing stored, the selection list comes forward and keeps the keyboard.
                // The cursor stays on the cell, so the grid opens no editor of the next one,
                // which would take the focus back to this window.
                spList->SetText(col, row, oldText);
                spList->SetActiveCell(col, row);
                // The selection list is brought forward instead of storing a second slip of that
                // date.
                btnFind_Click();
            } else {
                restore = true;
                showFailure(r);
                if (r.status == SlipStatus::SlipGone) {
                    btnNew_Click();
                    // btnNew_Click has cleared the grid, so there is no cell to put back.
                    restore = false;
                }
            }
        } else {
            // Any other row updates one cell of its stored line, found by the row's seq.
            r = m_store.UpdateCell(SlipNo(), GetRowSeq(row), col, text, Office());
            if (r.ok()) {
                // A returned line is shown whole; otherwise a vehicle-code edit shows the text the
                // store gives back.
                if (r.line.seq > 0)
                    showLine(row, r.line);
                else if (col == 1)
                    spList->SetText(col, row, r.value);
            } else {
                restore = true;
                showFailure(r);
                if (r.status == SlipStatus::LineGone) {
                    // The line was deleted meanwhile: the slip is reloaded once this handler has
                    // ended.
                    reloadLater();
                } else if (r.status == SlipStatus::SlipGone) {
                    btnNew_Click();
                    restore = false;
                }
            }
        }
        // The old text comes back and the cursor goes where the refusal points.
        if (restore) {
            spList->SetText(col, row, oldText);
            spList->setFocus();
            // A refused vehicle puts the cursor on the vehicle code, whichever cell was typed.
            if (r.status == SlipStatus::BadVehicle)
                spList->SetActiveCell(r.col, row);
            else if (r.status == SlipStatus::BadNumber || r.status == SlipStatus::OutOfRange)
                spList->SetActiveCell(col, row);
        }
        spList->SetEditModePermanent(permanent);
    }
}

// An amount the cell would not take: the store's reason, the cell kept, nothing written.
void SlipEntry::spList_TextRefused(int col, int row, const QString &text)
{
    // Only amount columns, and not while a cell is being stored.
    if (m_committing || !m_store.isNumberCol(col))
        return;
    SlipResult r;
    long long value = 0;
    r.status = SlipStore::ParseAmount(text, &value);
    r.col = col;
    // A text that parses yet was refused by the cell is reported as a bad number.
    if (r.ok())
        r.status = SlipStatus::BadNumber;
    const QScopedValueRollback<bool> busy(m_committing, true);
    const bool permanent = spList->EditModePermanent();
    spList->SetEditModePermanent(false);
    showFailure(r);
    spList->setFocus();
    spList->SetActiveCell(col, row);
    // Permanent mode is turned off only while the message box is up, as in commitCell.
    spList->SetEditModePermanent(permanent);
}

void SlipEntry::showFailure(const SlipResult &r)
{
    const QString text = m_store.Message(r);
    // A status with an empty message shows nothing.
    if (text.isEmpty())
        return;
    // These states are notices; any other failure is a warning.
    switch (r.status) {
    case SlipStatus::BadVehicle:
    case SlipStatus::HasLines:
    case SlipStatus::SlipGone:
    case SlipStatus::LineGone:
    case SlipStatus::NoOffice:
        MsgInfo(text);
        break;
    default:
        MsgWarn(text);
    }
}

void SlipEntry::reloadLater()
{
    const long long sno = SlipNo();
    // Queued, so the reload runs after the current handler and its grid events end; the number
    // check skips it when the window has moved on, say from slip 15 to 16.
    QMetaObject::invokeMethod(this, [this, sno] {
        if (SlipNo() == sno)
            DispData(sno);
    }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------- deleting

void SlipEntry::spList_KeyDown(int &keyCode, int)
{
    if (keyCode != vbKeyF4)
        return;
    // Zeroed to mark the key as handled; eventFilter then consumes it.
    keyCode = 0;
    CommitOpenEdit();
    const int row = spList->ActiveRow();
    const long long seq = GetRowSeq(row);
    // A new slip or the blank line has no stored line to delete.
    if (SlipNo() == 0 || seq == 0) {
        MsgInfo(QStringLiteral("삭제할 행을 먼저 선택하세요."));
        spList->setFocus();
        return;
    }
    // Row mode marks the whole row while the question is asked.
    spList->SetOperationMode(Spread::OpModeRowMode);
    const int answer = MsgYesNo(QStringLiteral("선택된 내역을 삭제하시겠습니까?"), QStringLiteral("전표내역 삭제"));
    spList->SetOperationMode(Spread::OpModeNormal);
    if (answer == vbYes) {
        const SlipResult r = m_store.DeleteLine(SlipNo(), seq);
        if (r.ok()) {
            DeleteGridRow(spList, row, true, false);
            spList->SetMaxRows(spList->MaxRows() - 1);
            // Only the blank line left: the office may be changed again.
            if (spList->MaxRows() == 1)
                cmbAreaPart->setEnabled(true);
            // The store deleted the slip along with its last line.
            if (r.slipDeleted)
                slipDeletedWithLastLine();
            SetTotalFormula();
        } else {
            showFailure(r);
            if (r.status == SlipStatus::LineGone)
                reloadLater();
        }
    }
    spList->setFocus();
}

// The header stays as it was; the next stored line starts a new slip of this office and date,
// its blank line proposing the office's first vehicle as a new slip does.
void SlipEntry::slipDeletedWithLastLine()
{
    // Clears only the slip number and the stored header; the office and date shown stay.
    setSlipNo(0);
    m_storedOffice = 0;
    m_storedDate.clear();
    dropExtraOffice();
    // A grid reduced to its blank line gets the office's first proposed vehicle.
    if (spList->MaxRows() == 1)
        spList->SetText(1, 1, nextCarCode(Office(), QString(), QStringLiteral("spList_KeyDown")));
}

void SlipEntry::btnRecDel_Click()
{
    CommitOpenEdit();
    if (SlipNo() == 0) {
        MsgInfo(QStringLiteral("삭제할 자료를 먼저 검색하세요."));
        return;
    }
    if (MsgYesNo(m_design.deletePrompt, m_design.deleteTitle) != vbYes) {
        spList->setFocus();
        return;
    }
    // On success, or when the slip was already gone, the window starts a new slip.
    const SlipResult r = m_store.DeleteSlip(SlipNo());
    if (r.ok()) {
        btnNew_Click();
        return;
    }
    showFailure(r);
    if (r.status == SlipStatus::SlipGone)
        btnNew_Click();
}

// ---------------------------------------------------------------------------- selection list

void SlipEntry::btnFind_Click()
{
    // The cell just typed is stored first, so that the list's sums include it.
    CommitOpenEdit();
    // A list already open is only brought forward, with its own query left as it is.
    if (QWidget *w = FindForm(m_design.selName)) {
        FormFocus(w);
        return;
    }
    auto *list = qobject_cast<SlipSelect *>(OpenSlipForm(m_design.selName));
    if (!list)
        return;
    // A new list is queried for the office shown here.
    list->DoReport(Office());
    FormFocus(list);
}

// ---------------------------------------------------------------------------- window

bool SlipEntry::eventFilter(QObject *o, QEvent *e)
{
    // Going to the office combo saves the open cell while the combo still shows its office.
    if (o == cmbAreaPart && (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress)) {
        // False: the combo still gets its focus or click.
        CommitOpenEdit();
        return false;
    }
    const QKeyEvent *k = WindowKeyPress(this, o, e);
    if (!k)
        return false;
    const int key = VbKeyCode(k);
    // F3 opens the selection list from any control of the window.
    if (key == vbKeyF3) {
        btnFind_Click();
        return true;
    }
    // The lines grid's F4, seen here first like every key of the window: the cell editor is
    // part of the grid.
    if (key == vbKeyF4 && (o == spList || spList->isAncestorOf(static_cast<QWidget *>(o)))) {
        int code = key;
        spList_KeyDown(code, VbShiftState(k));
        return code == 0;
    }
    // Enter in the office combo moves on as Tab does.
    if (o == cmbAreaPart && key == vbKeyReturn) {
        // The event is consumed, so the combo itself does not act on Enter.
        focusNextChild();
        return true;
    }
    return false;
}
