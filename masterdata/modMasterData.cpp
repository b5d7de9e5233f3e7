/*
 * Shared helpers and two base classes for the master-data screens. MasterListWindow holds a grid
 * with query, add, edit and delete buttons and function keys, and runs a delete that is checked
 * against references inside a transaction; subclasses supply the SQL, the code handling and the
 * edit dialog. MasterEditDialog places labelled fields by index on one panel and runs the save
 * sequence CheckBeforeSave, SaveRec, AfterSave, NotifyOpener, with F2 as a save key. Both install
 * an application-wide key filter and remove it in their destructors, and each dialog unlinks its
 * opener in done before it closes.
 */
#include "masterdata/modMasterData.h"
#include "controls/InputClasses.h"
#include "controls/VXText.h"
#include "core/db/DbConnection.h"
#include "core/db/modDBMS_comn.h"
#include "core/forms/modFrmCtrl.h"
#include "core/db/modMDB_Func.h"
#include "core/launch/modMerulin.h"
#include "core/util/modMsgBox.h"
#include "core/util/modTwips.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include "platform/ChameleonButton.h"
#include "platform/SSPanel.h"
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

namespace MasterData {

void ConnectRowChoice(fpSpread *grid, QObject *context, const std::function<void()> &choose)
{
    // Only data rows count: row 0 (the header) and rows past the end are ignored, and a click in
    // column 0 (the row header) makes column 1 active.
    QObject::connect(grid, &fpSpread::DblClick, context, [grid, choose](int col, int row) {
        if (row > 0 && row <= grid->MaxRows()) {
            grid->SetActiveCell(col > 0 ? col : 1, row);
            choose();
        }
    });
    QObject::connect(grid, &fpSpread::KeyPress, context, [choose](int &ascii) {
        // 13 is the Enter key.
        if (ascii == 13)
            choose();
    });
}

ChameleonButton *MakeButton(const QString &caption, QWidget *parent, int left, int top)
{
    auto *b = new ChameleonButton(caption, parent);
    QFont f(QStringLiteral("굴림"));
    f.setPointSizeF(9);
    b->setFont(f);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, QColor(212, 208, 200));
    b->setPalette(pal);
    b->setAutoDefault(false);
    // All buttons share one size in twips, 1125 by 375.
    PlaceTw(b, left, top, 1125, 375);
    return b;
}

bool IsKeyViolation(const DbError &e)
{
    // Only unique or primary-key failures count; other constraint errors are not key violations.
    return e.number() == DbErr::Constraint
           && (e.description().contains(QLatin1String("UNIQUE")) || e.description().contains(QLatin1String("PRIMARY KEY")));
}

QString Str(const QVariant &v)
{
    const QString s = v.toString();
    // A null value becomes an empty string that is not null.
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace MasterData

using namespace MasterData;

// ---- list window ---------------------------------------------------------------------------

MasterListWindow::MasterListWindow(const QString &name, const QVector<GridColumn> &columns, QWidget *parent)
    : ListFrame(SetupFor(name), parent), m_columns(columns)
{
    lblRC = new QLabel(QStringLiteral("자료수:"), pnlTop);
    lblRC->setObjectName(QStringLiteral("lblRC"));
    PlaceTw(lblRC, 90, 135);
    lblRecCount = new QLabel(QStringLiteral("0"), pnlTop);
    lblRecCount->setObjectName(QStringLiteral("lblRecCount"));
    PlaceTw(lblRecCount, 765, 135, 400, 240);

    // The buttons sit on the bottom panel at intervals of 1170 twips.
    btnQuery = MakeButton(QStringLiteral("조회 F5  "), pnlBottom, 5535, 45);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnAdd = MakeButton(QStringLiteral("추가 F2  "), pnlBottom, 6705, 45);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit = MakeButton(QStringLiteral("수정 &E   "), pnlBottom, 7875, 45);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDel = MakeButton(QStringLiteral("삭제 F4  "), pnlBottom, 9045, 45);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    QPalette red = btnDel->palette();
    red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    btnDel->setPalette(red);

    connect(btnQuery, &QPushButton::clicked, this, &MasterListWindow::btnQuery_Click);
    connect(btnAdd, &QPushButton::clicked, this, &MasterListWindow::btnAdd_Click);
    connect(btnEdit, &QPushButton::clicked, this, &MasterListWindow::btnEdit_Click);
    connect(btnDel, &QPushButton::clicked, this, &MasterListWindow::btnDel_Click);
    // A double-click or Enter on a row edits it.
    MasterData::ConnectRowChoice(spList, this, [this] { btnEdit_Click(); });
    qApp->installEventFilter(this);
}

MasterListWindow::~MasterListWindow() { qApp->removeEventFilter(this); }

void MasterListWindow::InitSpread()
{
    fpSpread *s = spList;
    // The column count comes from the list given to the constructor; column 0 is the narrow row
    // header.
    s->SetMaxCols(m_columns.size());
    CommonSpreadDesign(s, true, true, true, true, true);
    s->SetColWidth(0, 3);
    ApplyGridColumns(s, m_columns, false);
    s->SetRowHeight(-1, 12);
    s->SetRowHeight(0, 13.3);
}

QString MasterListWindow::GetSelCode(int row) const
{
    if (spList->MaxRows() <= 0)
        return QString();
    // Used unless a subclass reads the code differently: column 1 holds the code as text.
    return GetCellText(spList, 1, row);
}

void MasterListWindow::AddWhenEmpty()
{
    if (spList->MaxRows() > 0)
        return;
    // After the window is on the screen, not inside its show.
    QTimer::singleShot(0, this, [this] {
        // If the window has closed before the timer fires, no dialog opens.
        if (isVisible())
            btnAdd_Click();
    });
}

void MasterListWindow::WriteRow(int row, const QStringList &texts, bool red)
{
    for (int c = 0; c < texts.size(); ++c)
        spList->SetText(c + 1, row, texts[c]);
    // Column -1 with the row selects the whole row, so the text colour applies to every cell in
    // it.
    spList->SetCol(-1);
    spList->SetRow(row);
    spList->SetForeColor(red ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

void MasterListWindow::SyncRow(int eUpdateMode, const QStringList &texts, bool red)
{
    int row;
    // Mode 1 appends a row and updates the count; any other mode overwrites the active row, which
    // is still the edited one because the dialog was modal.
    if (eUpdateMode == 1) {
        spList->SetMaxRows(spList->MaxRows() + 1);
        row = spList->MaxRows();
        DispRecCount();
    } else {
        row = spList->ActiveRow();
    }
    WriteRow(row, texts, red);
    // The active column is kept; only the row moves to the written one.
    spList->SetActiveCell(spList->ActiveCol(), row);
}

void MasterListWindow::ShowCount(const QString &table, const QString &cond, const QVariantList &params)
{
    try {
        lblRecCount->setText(QString::number(GetCount(table, cond, params)));
    } catch (const DbError &e) {
        // On a failed count the label keeps its previous number.
        ShowRunError(e.number(), e.description(), QStringLiteral("DispRecCount"), QStringLiteral("Form"), objectName());
    }
}

void MasterListWindow::RunDialog(QDialog *dlg, int mode)
{
    // New-record dialogs are placed by the bottom panel and edit dialogs by the top panel.
    MoveFormNearControl(dlg, mode == 1 ? pnlBottom : pnlTop, 2, 3, 0, 0);
    dlg->exec();
    spList->setFocus();
}

void MasterListWindow::btnQuery_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Refresh_Sheet();
    QApplication::restoreOverrideCursor();
    if (spList->MaxRows() > 0 && isVisible())
        spList->setFocus();
}

void MasterListWindow::btnAdd_Click() { OpenDialog(1, QString()); }

void MasterListWindow::btnEdit_Click()
{
    // An empty code means no row to edit, for example when the grid is empty.
    const QString code = GetSelCode(-2);
    if (code.isEmpty()) {
        MsgInfo(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
        spList->setFocus();
        return;
    }
    OpenDialog(2, code);
}

void MasterListWindow::btnDel_Click()
{
    const QString code = GetSelCode(-2);
    if (!IsSelected(code)) {
        MsgInfo(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
        spList->setFocus();
        return;
    }
    if (MsgYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), QString(), true) != vbYes) {
        spList->setFocus();
        return;
    }
    const QVariant key = CodeValue(code);
    // String keys are quoted in the reference checks; numeric keys are not.
    const bool quoted = key.typeId() == QMetaType::QString;
    QString usedIn;
    int deleted = 0;
    try {
        // The checks and the delete hold the write lock together: no reference can come in
        // from another computer between them.
        DbTransaction tx(MainConn());
        for (const Reference &r : References()) {
            // The first table that still refers to the key stops the checks and blocks the delete.
            if (IsUsedIn(r.table, r.field, key, quoted, r.label, false)) {
                usedIn = r.label;
                break;
            }
        }
        if (usedIn.isEmpty()) {
            // The table name cannot be bound as a parameter, so it is checked before it is joined
            // into the SQL.
            CheckIdentifier(TableName());
            deleted = gConn->exec(QStringLiteral("DELETE FROM ") + TableName() + QStringLiteral(" WHERE code = ?"), {key});
            // Committed only in the branch where nothing refers to the key.
            tx.commit();
        }
    } catch (const DbError &e) {
        ShowExecError(e);
        // After a database error the delete counts as not done, and the warning below is shown.
        deleted = 0;
    }
    if (!usedIn.isEmpty()) {
        MsgInfo(QStringLiteral("해당 데이터가 「") + usedIn + QStringLiteral("」에서 사용중이기 때문에 삭제할 수 없습니다."));
        return;
    }
    // Zero deleted rows, for example a row already removed on another computer, leaves the grid
    // row in place and shows the warning.
    if (deleted > 0) {
        DeleteGridRow(spList, -2, true, true);
        DispRecCount();
        AfterDelete();
    } else {
        MsgWarn(QStringLiteral("자료를 삭제 할 수 없습니다.") + "\r\n\r\n"
                + QStringLiteral("이미 삭제되었거나, 삭제할 수 없는 경우가 발생했습니다."));
    }
    spList->setFocus();
}

bool MasterListWindow::Form_KeyDown(int keyCode, int)
{
    switch (keyCode) {
    // Each handled key returns true, so it goes no further.
    case vbKeyF2: btnAdd_Click(); return true;
    case vbKeyF4: btnDel_Click(); return true;
    case vbKeyF5: Refresh_Sheet(); return true;
    case vbKeyF7: btnPrint_Click(); return true;
    case vbKeyF8: btnExcel_Click(); return true;
    default: return false;
    }
}

bool MasterListWindow::eventFilter(QObject *o, QEvent *e)
{
    // OwnFunctionKeys lets a subclass decide which function keys this window takes for itself.
    const QKeyEvent *k = WindowKeyPress(this, o, e, OwnFunctionKeys());
    if (!k)
        return false;
    // Taken at the first receiver, so that a key passed on to the window does not act twice.
    return Form_KeyDown(VbKeyCode(k), VbShiftState(k));
}

// ---- edit dialog ---------------------------------------------------------------------------

MasterEditDialog::MasterEditDialog(const QString &name, const QString &caption, QWidget *parent) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    SetTitleButtons(this, TitleClose, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // A fixed dialog size, converted from twips.
    setFixedSize(TwipsToPxX(7335), TwipsToPxY(2025));
    pnlMain = new SSPanel(QString(), this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    PlaceTw(pnlMain, 30, 45, 7260, 1950);

    chkContinueAdd = new QCheckBox(QStringLiteral("계속 등록하기(&N)"), pnlMain);
    chkContinueAdd->setObjectName(QStringLiteral("chkContinueAdd"));
    PlaceTw(chkContinueAdd, 270, 1560, 1725, 225);
    chkContinueAdd->setVisible(false);
    Label1_0 = new QLabel(QStringLiteral("『 *는 필수입력』"), pnlMain);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    PlaceTw(Label1_0, 2895, 1575, 1545, 195);
    btnSave = MakeButton(QStringLiteral("저장 F2  "), pnlMain, 4725, 1485);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = MakeButton(QStringLiteral("닫기 &C   "), pnlMain, 5895, 1485);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (int i = 0; i < 2; ++i) {
        Line1[i] = new QFrame(pnlMain);
        Line1[i]->setFrameShape(QFrame::HLine);
        Line1[i]->setFrameShadow(QFrame::Plain);
        QPalette pal = Line1[i]->palette();
        pal.setColor(QPalette::WindowText, i == 0 ? QColor(255, 255, 255) : QColor(128, 128, 128));
        Line1[i]->setPalette(pal);
        PlaceTw(Line1[i], 150, i == 0 ? 1410 : 1395, 7115 - 150, 15);
    }
    connect(btnSave, &QPushButton::clicked, this, &MasterEditDialog::btnSave_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    qApp->installEventFilter(this);
    InitFormFocus(this);
}

MasterEditDialog::~MasterEditDialog() { qApp->removeEventFilter(this); }

SSPanel *MasterEditDialog::AddLabel(int index, const QString &caption, int left, int top)
{
    auto *p = new SSPanel(caption, pnlMain);
    // Labels and fields are named after their index, matching the htField and pnlLabel lookups.
    p->setObjectName(QStringLiteral("pnlLabel_%1").arg(index));
    p->setBackColor(QColor(0x00, 0x80, 0x80)); // the design colour that SetFormStyle recolours
    p->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PlaceTw(p, left, top, 1515, 330);
    m_labels.insert(index, p);
    return p;
}

VXText *MasterEditDialog::AddField(int index, int left, int top, int width, int maxLength, int imeMode)
{
    auto *t = new VXText(pnlMain);
    t->setObjectName(QStringLiteral("htField_%1").arg(index));
    PlaceTw(t, left, top, width, 330);
    t->setMaxLength(maxLength);
    t->setIMEMode(imeMode);
    m_fields.insert(index, t);
    // Only the code field, index 0, gets the duplicate check and the message for a locked code.
    if (index == 0) {
        connect(t, &VXText::Validate, this, [this](bool &cancel) { ValidateCode(cancel); });
        connect(t, &VXText::KeyPress, this, [this](int &ascii) {
            // In edit mode, any printable key in the code shows the message set by
            // SetLockedCodeMessage; control keys do not.
            if (Mode == 2 && ascii >= 32 && !m_lockedCodeMsg.isEmpty())
                MsgInfo(m_lockedCodeMsg);
        });
    }
    return t;
}

void MasterEditDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Opened, not brought back from the title bar: there the focus stays where it was.
    if (!e->spontaneous())
        FocusFirstField();
}

void MasterEditDialog::ClearFields()
{
    for (VXText *t : std::as_const(m_fields))
        t->setText(t->AcceptType() == AcceptNumber ? QStringLiteral("0") : QString());
}

void MasterEditDialog::FocusFirstField()
{
    // While hidden it does nothing; showEvent calls it again once the dialog is shown.
    if (!isVisible())
        return;
    VXText *code = htField(0);
    // The code gets the focus when it can be edited; otherwise the field after it in m_fields
    // does.
    if (code && !code->Locked())
        code->setFocus();
    else if (m_fields.size() > 1)
        std::next(m_fields.begin()).value()->setFocus();
}

bool MasterEditDialog::CheckLengths()
{
    for (VXText *t : std::as_const(m_fields)) {
        const qint64 len = InputClass::ByteLength(t->Text());
        // Lengths are counted in bytes, not characters; the first field that is too long stops the
        // save.
        if (t->MaxLength() > 0 && len > t->MaxLength()) {
            // As the box does when it is left with too long a text: cut, and let the user see it.
            MsgInfo(InputClass::OverLengthMessage(len, t->MaxLength()), InputClass::OverLengthTitle());
            t->setText(InputClass::CutToBytes(t->Text(), t->MaxLength()));
            if (t->isEnabled() && t->isVisible())
                t->setFocus();
            return false;
        }
    }
    return true;
}

QString MasterEditDialog::NothingSavedText() { return QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."); }

bool MasterEditDialog::RunSave(const QString &sql, const QVariantList &params, const QString &duplicateMsg)
{
    int n = 0;
    try {
        // n is the number of rows the statement changed.
        n = ExecSQL(sql, params, true, true);
    } catch (const DbError &e) {
        // Another computer stored the same code between the check and the insert.
        if (!duplicateMsg.isEmpty() && IsKeyViolation(e)) {
            MsgInfo(duplicateMsg);
            return false;
        }
        ShowExecError(e);
        n = 0;
    }
    // Zero rows, for example an update whose code was deleted elsewhere, counts as nothing saved.
    if (n <= 0) {
        MsgInfo(NothingSavedText());
        return false;
    }
    return true;
}

void MasterEditDialog::btnSave_Click()
{
    // A failed check or save stops the sequence: nothing after it runs and the dialog stays open.
    if (!CheckBeforeSave())
        return;
    if (!SaveRec())
        return;
    AfterSave();
    NotifyOpener();
    ShowNotice(QStringLiteral("자료가 저장되었습니다."), 500);
    // With continue-add checked, the form is cleared for the next record and the dialog stays
    // open.
    if (chkContinueAdd->isChecked())
        ClearForm();
    else
        accept();
}

bool MasterEditDialog::eventFilter(QObject *o, QEvent *e)
{
    const QKeyEvent *k = WindowKeyPress(this, o, e);
    if (!k)
        return false;
    const int key = VbKeyCode(k);
    if (key == vbKeyF2) {
        // Saves where the focus is: no box is left, no Validate runs.
        btnSave_Click();
        return true;
    }
    // The dialog has no cancel button: Esc closes nothing.
    return key == vbKeyEscape;
}

void MasterEditDialog::done(int r)
{
    // The opener is unlinked before the dialog closes, so no later save can reach a list that has
    // gone.
    DropOpener();
    QDialog::done(r);
}
