/*
 * Lets the caller pick one vehicle of a given office. FindRecords lists the office's vehicles
 * matching a word in the fields chosen in an FrmFindFldList, and a single hit is returned without
 * user choice. Otherwise the dialog is shown and the user picks a row. Either way the result is
 * the code and carno joined by a NUL character. Add and edit open FBCar_save locked to this office
 * and patch the grid through SyncUpdateCar. Keys are caught by an application-wide event filter.
 */
#include "masterdata/FBCar_sel.h"
#include "controls/VXText.h"
#include "core/forms/modFrmCtrl.h"
#include "core/db/modMDB_Func.h"
#include "core/launch/modMerulin.h"
#include "core/util/modMsgBox.h"
#include "core/util/modTwips.h"
#include "grid/list/FrmFindFldList.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include "masterdata/modMasterData.h"
#include "platform/ChameleonButton.h"
#include "platform/SSPanel.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace MasterData;

FBCar_sel::FBCar_sel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBCar_sel"));
    setWindowTitle(QStringLiteral("차량 검색"));
    SetTitleButtons(this, TitleClose, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    InitFormFocus(this);
    const int w = 10860, h = 7620;
    // Sizes are in twips and converted to pixels for the fixed dialog size.
    setFixedSize(TwipsToPxX(w), TwipsToPxY(h));

    pnlTop = new SSPanel(QString(), this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    PlaceTw(pnlTop, 0, 0, w, 480);
    lblAreaName = new QLabel(pnlTop);
    lblAreaName->setObjectName(QStringLiteral("lblAreaName"));
    QFont big(QStringLiteral("굴림"));
    big.setPointSizeF(14.25);
    big.setBold(true);
    lblAreaName->setFont(big);
    PlaceTw(lblAreaName, 90, 90);
    Label1 = new QLabel(QStringLiteral("검색(F3):"), pnlTop);
    PlaceTw(Label1, 2280, 150);
    txtinput = new QLineEdit(pnlTop);
    txtinput->setObjectName(QStringLiteral("txtinput"));
    SelectAllOnFocus(txtinput);
    QFont f(QStringLiteral("굴림"));
    f.setPointSizeF(9.75);
    txtinput->setFont(f);
    PlaceTw(txtinput, 3075, 90, 1545, 315);
    btnShowFindFld = new ChameleonButton(QStringLiteral("..."), pnlTop);
    btnShowFindFld->setObjectName(QStringLiteral("btnShowFindFld"));
    btnShowFindFld->setToolTip(QStringLiteral("단축키: Shift + F3"));
    btnShowFindFld->setAutoDefault(false);
    PlaceTw(btnShowFindFld, 4650, 90, 330, 315);
    btnSel = MakeButton(QStringLiteral("선택 &S   "), pnlTop, 5745, 45);
    btnSel->setObjectName(QStringLiteral("btnSel"));
    btnAdd = MakeButton(QStringLiteral("추가 F2  "), pnlTop, 6915, 45);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit = MakeButton(QStringLiteral("수정 &E   "), pnlTop, 8085, 45);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnClose = MakeButton(QStringLiteral("닫기 &C   "), pnlTop, 9255, 45);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    pnlList = new SSPanel(QString(), this);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    PlaceTw(pnlList, 0, 495, w, h - 495);
    spList = new fpSpread(pnlList);
    spList->setObjectName(QStringLiteral("spList"));
    PlaceTw(spList, 45, 45, w - 90, h - 495 - 90);

    // Load.
    SetFormStyle(this, true);
    // Three visible columns (code, carno, bigo); column 0 is made narrow.
    spList->SetMaxCols(3);
    CommonSpreadDesign(spList, true, true, true, true, true);
    spList->SetColWidth(0, 3);
    ApplyGridColumns(spList, {{QStringLiteral("차량코드"), 11.08}, {QStringLiteral("차량 등록번호"), 22}, {QStringLiteral("비고"), 53.5}},
                     false);
    spList->SetRowHeight(-1, 12);
    spList->SetRowHeight(0, 13.3);

    m_chooser = new FrmFindFldList(this);
    m_chooser->SetParentName(objectName());
    m_chooser->AddFItem(QStringLiteral("차량코드"), QStringLiteral("code"), QStringLiteral("="));
    m_chooser->AddFItem(QStringLiteral("등록번호"), QStringLiteral("carno"), QStringLiteral("*s*"));
    m_chooser->AddFItem(QStringLiteral("비고"), QStringLiteral("bigo"), QStringLiteral("*s*"));
    m_chooser->SelDefFItem(0);
    // ReadSetting is called after the items and the default exist.
    m_chooser->ReadSetting();

    connect(btnSel, &QPushButton::clicked, this, &FBCar_sel::btnSel_Click);
    connect(btnAdd, &QPushButton::clicked, this, &FBCar_sel::btnAdd_Click);
    connect(btnEdit, &QPushButton::clicked, this, &FBCar_sel::btnEdit_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnShowFindFld, &QPushButton::clicked, this, &FBCar_sel::btnShowFindFld_Click);
    MasterData::ConnectRowChoice(spList, this, [this] { btnSel_Click(); });
    txtinput->installEventFilter(this);
    // The filter is installed on the whole application, so the destructor must remove it.
    qApp->installEventFilter(this);
}

// Without this, the application would keep calling the filter of a deleted object.
FBCar_sel::~FBCar_sel() { qApp->removeEventFilter(this); }

long FBCar_sel::FindRecords(const QString &sFWord, int iAreaPart, const QString &sAreaName)
{
    // The office is stored first, because Refresh_Sheet binds it.
    m_office = iAreaPart;
    lblAreaName->setText(sAreaName);
    lblAreaName->adjustSize();
    txtinput->setText(sFWord);
    Refresh_Sheet();
    const int n = spList->MaxRows();
    if (n == 1)
        m_result = spList->CellText(1, 1) + QChar(0) + spList->CellText(2, 1);
    else if (n > 1)
        spList->setFocusPolicy(Qt::ClickFocus);
    return n;
}

void FBCar_sel::Refresh_Sheet()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    spList->SetReDraw(false);
    spList->SetMaxRows(0);
    QString sql = QStringLiteral("SELECT c.code, c.part, c.writer, c.carno, c.cartype, c.date1, c.date2, c.capacity, "
                                 "c.driver, c.bigo, c.hidden FROM car c WHERE c.part = ?");
    // The list is always limited to m_office; the search word adds a condition only when the
    // chooser has fields selected and returns non-empty SQL.
    QVariantList params{m_office};
    const QString word = txtinput->text();
    if (!word.isEmpty() && m_chooser->SelCount() > 0) {
        const SqlCond cond = m_chooser->GetSQL(word);
        if (!cond.text.isEmpty()) {
            sql += QStringLiteral(" AND (") + cond.text + QStringLiteral(")");
            params += cond.params;
        }
    }
    sql += QStringLiteral(" ORDER BY c.code");
    Recordset rs;
    const long n = OpenRecordset(rs, sql, params);
    spList->SetMaxRows(n > 0 ? int(n) : 0);
    // The n > 0 guard keeps the loop from reading a recordset that did not open.
    for (int r = 1; n > 0 && !rs.EOF_(); rs.MoveNext(), ++r) {
        spList->SetText(1, r, Str(rs.Fields(0)));
        spList->SetText(2, r, Str(rs.Fields(3)));
        spList->SetText(3, r, Str(rs.Fields(9)));
    }
    if (n > 0)
        spList->SetActiveCell(1, 1);
    else if (n == 0 && isVisible())
        ShowNotice(QStringLiteral("검색된 결과가 없습니다."), 500);
    CloseRs(rs);
    spList->SetReDraw(true);
    // Pairs with the override set at the top; each call leaves the cursor stack as it found it.
    QApplication::restoreOverrideCursor();
}

void FBCar_sel::btnSel_Click()
{
    const int row = spList->ActiveRow();
    // Row 0 is the header, so only rows 1 to MaxRows can be chosen.
    if (spList->MaxRows() <= 0 || row < 1 || row > spList->MaxRows()) {
        MsgInfo(QStringLiteral("리스트에서 자료를 선택하세요."));
        return;
    }
    // The NUL separates the code from the carno within one string.
    m_result = spList->CellText(1, row) + QChar(0) + spList->CellText(2, row);
    accept();
}

void FBCar_sel::OpenDialog(int mode, const QString &code)
{
    FBCar_save dlg(this);
    // The office of this list only.
    dlg.cmbAreaPart->setEnabled(false);
    dlg.SetFormMode(mode, this, mode == 1 ? QString::number(m_office) : code);
    if (mode == 1)
        dlg.chkContinueAdd->setVisible(true);
    MoveFormNearControl(&dlg, pnlTop, 2, 3, 0, 0);
    dlg.exec();
    // Focus goes back to the grid whatever the dialog's outcome.
    spList->setFocus();
}

void FBCar_sel::btnAdd_Click() { OpenDialog(1, QString()); }

void FBCar_sel::btnEdit_Click()
{
    // Row -2 is the active row. With no rows the code is empty and the user is told.
    const QString code = spList->MaxRows() > 0 ? GetCellText(spList, 1, -2) : QString();
    if (code.isEmpty()) {
        MsgInfo(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
        spList->setFocus();
        return;
    }
    OpenDialog(2, code);
}

void FBCar_sel::btnShowFindFld_Click()
{
    MoveFormNearControl(m_chooser, txtinput, 0, 3, 0, 0);
    m_chooser->exec();
    // Brings this dialog back to the front after the modal chooser closes.
    activateWindow();
}

void FBCar_sel::SyncUpdateCar(FBCar_save *Frm, int eUpdateMode)
{
    int row;
    if (eUpdateMode == 1) {
        // A new vehicle goes to the end, not into code order, and becomes the active row.
        spList->SetMaxRows(spList->MaxRows() + 1);
        row = spList->MaxRows();
    } else {
        // An edit overwrites the active row, which btnEdit_Click took the code from.
        row = spList->ActiveRow();
    }
    spList->SetText(1, row, Frm->htField(0)->Text());
    spList->SetText(2, row, Frm->htField(1)->Text());
    spList->SetText(3, row, Frm->htField(13)->Text());
    spList->SetActiveCell(spList->ActiveCol(), row);
}

void FBCar_sel::txtinput_Enter()
{
    Refresh_Sheet();
    if (spList->MaxRows() == 0) {
        MsgInfo(QStringLiteral("검색된 자료가 없습니다."));
        // The next word typed replaces the one not found.
        txtinput->selectAll();
    } else
        spList->setFocus();
}

bool FBCar_sel::eventFilter(QObject *o, QEvent *e)
{
    // Null for any event that is not a key press meant for this window.
    const QKeyEvent *k = WindowKeyPress(this, o, e);
    if (!k)
        return false;
    const int key = VbKeyCode(k);
    const int shift = VbShiftState(k);
    if (key == vbKeyF2) {
        btnAdd_Click();
        return true;
    }
    if (key == vbKeyF3) {
        if (shift == vbShiftMask)
            btnShowFindFld_Click();
        else
            txtinput->setFocus();
        return true;
    }
    if (o == txtinput) {
        if (key == vbKeyReturn) {
            txtinput_Enter();
            return true;
        }
        EnterToTab(key);
        // After EnterToTab, Down and Up are consumed in the search box; other keys reach it.
        return key == vbKeyDown || key == vbKeyUp;
    }
    return false;
}

bool FBCar_sel::event(QEvent *e)
{
    // Each time the window is activated with rows listed, including after a child dialog closes,
    // the grid gets the focus.
    if (e->type() == QEvent::WindowActivate && spList->MaxRows() > 0)
        spList->setFocus();
    return QDialog::event(e);
}
