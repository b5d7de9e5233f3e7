/*
 * Keeps the vehicle list of one office and lets the user add, edit and delete its vehicles. The
 * office combo and the closed-vehicle box pick which rows of the car table are listed, and the
 * search word below the grid narrows them further. Each change of office or of the box re-queries
 * the grid and recounts. Add and edit go through a modal FBCar_save, which reports each save back
 * through SyncUpdateCar, so the grid is patched without a full re-query.
 */
#include "masterdata/FBCar_admin.h"
#include "core/util/modTwips.h"
#include "controls/VXCombo.h"
#include "controls/VXText.h"
#include "core/util/modAreaPart.h"
#include "core/db/modDBMS_comn.h"
#include "core/forms/modFrmCtrl.h"
#include "core/db/modMDB_Func.h"
#include "core/launch/modMerulin.h"
#include "core/util/modMsgBox.h"
#include "core/util/modTemplate.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include "platform/SSPanel.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace MasterData;

namespace {
// Columns the search may run over; MakeSearchWhere gets them along with the field chosen in
// cmbFindKey.
const QStringList kSearchFields{QStringLiteral("code"), QStringLiteral("carno"), QStringLiteral("bigo")};
}

FBCar_admin::FBCar_admin(QWidget *parent)
    : MasterListWindow(QStringLiteral("FBCar_admin"),
                       {{QStringLiteral("차량코드"), 11.5}, {QStringLiteral("차량등록번호"), 18.37}, {QStringLiteral("비고"), 48.35}},
                       parent)
{
    cmbAreaPart = PlaceTw(MakeAreaPartCombo(pnlTop, DesignFont("굴림", 12, true)), 1170, 60, 1590, 360);
    chkShowHidden = new QCheckBox(QStringLiteral("종결자료 보기"), pnlTop);
    chkShowHidden->setObjectName(QStringLiteral("chkShowHidden"));
    PlaceTw(chkShowHidden, 2925, 135, 1455, 225);

    Label1_0 = new QLabel(QStringLiteral("검색(F3):"), pnlBottom);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    PlaceTw(Label1_0, 90, 150, 780, 195);
    cmbFindKey = new VXCombo(pnlBottom);
    cmbFindKey->setObjectName(QStringLiteral("cmbFindKey"));
    cmbFindKey->setToolTip(QStringLiteral("검색구분(Shift+F3)"));
    PlaceTw(cmbFindKey, 945, 90, 1095, 300);
    cmbFindOP = new VXCombo(pnlBottom);
    cmbFindOP->setObjectName(QStringLiteral("cmbFindOP"));
    cmbFindOP->setToolTip(QStringLiteral("검색연산(Ctrl+F3)"));
    PlaceTw(cmbFindOP, 2070, 90, 690, 300);
    htName = new VXText(pnlBottom);
    htName->setObjectName(QStringLiteral("htName"));
    htName->setIMEMode(10);
    htName->setAutoTab(false);
    htName->setToolTip(QStringLiteral("검색어(F3)"));
    PlaceTw(htName, 2790, 90, 2400, 315);

    // The combo and the check box share one handler, because both the list and its count depend on
    // the office and on whether closed vehicles are shown.
    connect(cmbAreaPart, QOverload<int>::of(&QComboBox::activated), this, &FBCar_admin::OfficeChosen);
    connect(chkShowHidden, &QCheckBox::clicked, this, &FBCar_admin::OfficeChosen);
    // Enter in the search box runs the query.
    connect(htName, &VXText::KeyPress, this, [this](int &ascii) {
        if (ascii == 13)
            btnQuery_Click();
    });
}

void FBCar_admin::OnLoad() { InitSpread(); }

void FBCar_admin::AfterLoad()
{
    // The combos must be filled before Refresh_Sheet, because the query reads the chosen office,
    // search field and search operator from them.
    FillAreaPartCombo(cmbAreaPart, 0);
    InitFindKey();
    FillSearchModeCombo(cmbFindOP, 0);
    DispRecCount();
    SetShown();
    Refresh_Sheet();
    // Without any office there is nothing a new vehicle could belong to.
    if (ChosenOffice() >= 0)
        AddWhenEmpty();
}

void FBCar_admin::InitFindKey()
{
    cmbFindKey->Clear();
    // The third argument of each item is the column name, which Refresh_Sheet reads back through
    // Text2 to build the search condition.
    cmbFindKey->AddItem(QStringLiteral("차량코드"), QVariant(), QStringLiteral("code"));
    cmbFindKey->AddItem(QStringLiteral("등록번호"), QVariant(), QStringLiteral("carno"));
    cmbFindKey->AddItem(QStringLiteral("비고"), QVariant(), QStringLiteral("bigo"));
    cmbFindKey->setListIndex(0);
    cmbFindKey->SetListSize(1900, 5000);
}

int FBCar_admin::ChosenOffice() const
{
    return AreaPartCode(cmbAreaPart, -1);
}

void FBCar_admin::OfficeChosen()
{
    // Both calls are needed: Refresh_Sheet honours the search word, while DispRecCount counts
    // without it.
    btnQuery_Click();
    DispRecCount();
}

void FBCar_admin::Refresh_Sheet()
{
    // Redraw stays off while rows are written; every return below must turn it back on, or the
    // grid stays frozen.
    spList->SetReDraw(false);
    // Read before SetMaxRows(0) clears the grid, so the selection can be restored afterwards.
    const int remembered = spList->ActiveRow();
    spList->SetMaxRows(0);
    const int office = ChosenOffice();
    // With no office the grid is left empty.
    if (office < 0) {
        spList->SetReDraw(true);
        return;
    }
    QString sql = QStringLiteral("SELECT c.code, c.part, c.writer, c.carno, c.cartype, c.date1, c.date2, c.capacity, "
                                 "c.driver, c.bigo, c.hidden FROM car c WHERE c.part = ?");
    QVariantList params{office};
    if (!chkShowHidden->isChecked())
        sql += QStringLiteral(" AND c.hidden = 0");
    const QString word = htName->Text();
    Recordset rs;
    long n = -1;
    try {
        // An empty search word adds no condition; a non-empty one is bound as parameters.
        if (!word.isEmpty()) {
            const SqlCond cond = MakeSearchWhere(cmbFindKey->Text2(), word, cmbFindOP->Text(), kSearchFields);
            sql += QStringLiteral(" AND (") + cond.text + QStringLiteral(")");
            params += cond.params;
        }
        sql += QStringLiteral(" ORDER BY c.code");
        n = OpenRecordset(rs, sql, params);
    } catch (const DbError &e) {
        // After an error n stays -1, so the grid ends empty and no notice is shown.
        ShowRunError(e.number(), e.description(), QStringLiteral("Refresh_Sheet"), QStringLiteral("Form"), objectName());
    }
    spList->SetMaxRows(n > 0 ? int(n) : 0);
    if (n > 0) {
        // Only columns 0, 3 and 9 (code, carno, bigo) are shown; the last argument marks closed
        // vehicles. For example, hidden = 1 gives true.
        for (int r = 1; !rs.EOF_(); rs.MoveNext(), ++r)
            WriteRow(r, {Str(rs.Fields(0)), Str(rs.Fields(3)), Str(rs.Fields(9))}, rs.Fields(10).toInt() == 1);
        // A re-query keeps the selection on the same row number.
        spList->SetActiveCell(1, remembered >= 1 && remembered <= spList->MaxRows() ? remembered : 1);
    } else if (n == 0 && IsShown()) {
        // The notice appears only once the window counts as shown.
        ShowNotice(QStringLiteral("검색된 결과가 없습니다."), 500);
    }
    CloseRs(rs);
    spList->SetReDraw(true);
}

void FBCar_admin::DispRecCount()
{
    const int office = ChosenOffice();
    if (office < 0) {
        lblRecCount->setText(QStringLiteral("0"));
        return;
    }
    // Uses the same office and hidden filter as Refresh_Sheet but no search word, so the count can
    // exceed the rows shown.
    ShowCount(QStringLiteral("car"),
              chkShowHidden->isChecked() ? QStringLiteral("part = ?") : QStringLiteral("part = ? AND hidden = 0"),
              {office});
}

// Drops the first two characters of the shown office text.
QString FBCar_admin::PrintHeadCenter() const { return cmbAreaPart->currentText().mid(2); }

QVector<MasterListWindow::Reference> FBCar_admin::References() const
{
    return {{QStringLiteral("sale_d"), QStringLiteral("ccode"), QStringLiteral("운행전표")},
            {QStringLiteral("expense_d"), QStringLiteral("ccode"), QStringLiteral("여비지출")}};
}

void FBCar_admin::OpenDialog(int mode, const QString &code)
{
    const int office = ChosenOffice();
    // A new vehicle needs an office; an edit does not check for one.
    if (mode == 1 && office < 0) {
        MsgInfo(QStringLiteral("등록된 사업장이 없습니다. 사업장을 먼저 등록하세요."));
        return;
    }
    FBCar_save dlg(this);
    if (mode == 1) {
        // The office number is passed as text; in new mode FBCar_save reads its leading number.
        // Adding several in a row is offered and on by default.
        dlg.SetFormMode(1, this, QString::number(office));
        dlg.chkContinueAdd->setVisible(true);
        dlg.chkContinueAdd->setChecked(true);
    } else {
        dlg.SetFormMode(2, this, code);
    }
    RunDialog(&dlg, mode);
}

void FBCar_admin::SyncUpdateCar(FBCar_save *Frm, int eUpdateMode)
{
    // A save into the listed office patches the grid row with the code, carno and bigo fields and
    // the hidden flag.
    if (Frm->ChosenOffice() == ChosenOffice()) {
        SyncRow(eUpdateMode, {Frm->htField(0)->Text(), Frm->htField(1)->Text(), Frm->htField(13)->Text()},
                Frm->chkHidden->isChecked());
    } else if (eUpdateMode == 2) {
        // Moved to another office: no longer a vehicle of this list.
        DeleteGridRow(spList, -2, false, true);
        DispRecCount();
    }
}

bool FBCar_admin::Form_KeyDown(int keyCode, int shift)
{
    // Each F3 variant is consumed by returning true; every other key goes to the base window.
    if (keyCode == vbKeyF3) {
        if (shift == vbShiftMask)
            cmbFindKey->setFocus();
        else if (shift == vbCtrlMask)
            cmbFindOP->setFocus();
        else
            htName->setFocus();
        return true;
    }
    return MasterListWindow::Form_KeyDown(keyCode, shift);
}
