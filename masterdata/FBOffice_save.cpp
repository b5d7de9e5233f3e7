/*
 * The modal dialog where a business office is created or edited, built on the shared edit base: a
 * one-character numeric code field, a name field and a remark field. The base save button runs
 * CheckBeforeSave, SaveRec, AfterSave and NotifyOpener in that order, and stops at the first check
 * or save that fails. Mode 1 inserts a new row after a duplicate check; any other mode updates the
 * row with the shown code, which is locked. The closed flag is read in DispRec and written back
 * unchanged, because no control shows it.
 */
#include "masterdata/FBOffice_save.h"
#include "controls/InputClasses.h"
#include "controls/VXText.h"
#include "core/util/modAreaPart.h"
#include "core/forms/modFrmCtrl.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "masterdata/FBOffice_admin.h"

using namespace MasterData;

FBOffice_save::FBOffice_save(QWidget *parent)
    : MasterEditDialog(QStringLiteral("FBOffice_save"), QStringLiteral("사업장 추가, 수정"), parent)
{
    AddLabel(0, QStringLiteral("*코    드"), 225, 135);
    // Field index 0 is the code: AddField hooks its Validate and KeyPress, and its length of 1
    // matches the single-digit rule in CheckBeforeSave.
    VXText *code = AddField(0, 1800, 135, 690, 1, 8);
    code->setAcceptType(AcceptNumber);
    code->setConvertCase(CaseUpper);
    code->setBackColor(0x0080FFFFu); // RGB(255,255,128)
    AddLabel(3, QStringLiteral("*사업장명"), 225, 540); // required: see CheckBeforeSave
    AddField(1, 1800, 540, 5235, 20, 10);
    AddLabel(14, QStringLiteral(" 비    고"), 225, 930);
    AddField(13, 1800, 945, 5235, 200, 10);
    // Shown by the base KeyPress hook when a key is typed into the locked code in edit mode.
    SetLockedCodeMessage(QStringLiteral("사무실코드는 수정할 수 없습니다."));

    // Load.
    SetFormStyle(this, true);
    // FocusFirstField does nothing while the dialog is hidden, so the first field gets its focus
    // later, in showEvent.
    Mode = 0;
    ClearForm();
}

void FBOffice_save::SetFormMode(int mode, FBOffice_admin *Frm, const QString &param)
{
    Mode = mode;
    m_frm = Frm;
    if (mode == 1) {
        setWindowTitle(QStringLiteral("사무실 - 『신규입력』"));
    } else {
        // Edit mode: the code is locked and skipped by Tab, then the stored row is loaded.
        setWindowTitle(QStringLiteral("사무실 - 『수정』"));
        htField(0)->setLocked(true);
        htField(0)->setTabStop(false);
        DispRec(param);
    }
}

void FBOffice_save::ClearForm()
{
    ClearFields();
    m_hidden = 0;
    FocusFirstField();
}

void FBOffice_save::DispRec(const QString &code)
{
    Recordset rs;
    try {
        if (OpenRecordset(rs, QStringLiteral("SELECT code, name, bigo, hidden FROM office WHERE code = ?"),
                          {LeadingNumber(code)}) <= 0) {
            CloseRs(rs);
            return;
        }
        htField(0)->setText(Str(rs.Fields(0)));
        htField(1)->setText(Str(rs.Fields(1)));
        htField(13)->setText(Str(rs.Fields(2)));
        // Any nonzero stored value becomes 1.
        m_hidden = rs.Fields(3).toInt() != 0 ? 1 : 0;
    } catch (const DbError &e) {
        ShowRunError(e.number(), e.description(), QStringLiteral("DispRec"), QStringLiteral("Form"), objectName());
    }
    CloseRs(rs);
}

QString FBOffice_save::DuplicateText() const
{
    return QStringLiteral("『") + htField(0)->Text() + QStringLiteral("』는 이미 존재하는 사무실코드입니다.");
}

bool FBOffice_save::CheckBeforeSave()
{
    // Only a new code is checked here; in edit mode the code cannot be changed.
    if (Mode == 1) {
        VXText *code = htField(0);
        if (IsEmptyRequired(code, QStringLiteral("코드"), true))
            return false;
        // One digit from 1 to 9: a bare "-" (its value 0) is as empty as "0".
        const QString t = code->Text().trimmed();
        // Examples: "5" passes; "0" or a bare "-" gets the required-field message; "12" gets the
        // one-digit message.
        if (t.size() != 1 || t[0] < QLatin1Char('1') || t[0] > QLatin1Char('9')) {
            if (LeadingNumber(t) == 0)
                MsgInfo(QStringLiteral("[코드]은(는) 필수 입력 사항입니다."), QStringLiteral("필수입력"));
            else
                MsgInfo(QStringLiteral("사무실코드는 1부터 9까지의 숫자 한 자리로 입력하세요."));
            if (code->isEnabled() && code->isVisible())
                code->setFocus();
            return false;
        }
    }
    // An office without a name is left out of every office drop-down: nothing could be entered for it.
    VXText *name = htField(1);
    const QString n = name->Text().trimmed(); // as the box leaves it; F2 saves without leaving
    // The box is written back only when trimming changed it.
    if (n != name->Text())
        name->setText(n);
    if (IsEmptyRequired(name, QStringLiteral("사업장명"), false))
        return false;
    // Length limits are checked only after the required fields are filled.
    return CheckLengths();
}

bool FBOffice_save::SaveRec()
{
    // One numeric value is used as the new key on insert and as the row key on update.
    const long long value = LeadingNumber(htField(0)->Text().trimmed());
    const QString name = Str(htField(1)->Text()), bigo = Str(htField(13)->Text());
    if (Mode == 1) {
        try {
            // A first check for a clear message; a code stored by another computer after it still
            // fails the insert, and RunSave then shows the same duplicate text.
            if (IsExistNum(QStringLiteral("office"), QStringLiteral("code"), value)) {
                MsgInfo(DuplicateText());
                return false;
            }
        } catch (const DbError &e) {
            ShowExecError(e);
            // The lookup failed, so nothing is inserted.
            MsgInfo(NothingSavedText());
            return false;
        }
        return RunSave(QStringLiteral("INSERT INTO office (code, name, bigo, hidden) VALUES (?, ?, ?, ?)"),
                       {value, name, bigo, m_hidden}, DuplicateText());
    }
    // An empty duplicate message: the key is not changed here, so any key violation is shown as a
    // general error.
    return RunSave(QStringLiteral("UPDATE office SET name = ?, bigo = ?, hidden = ? WHERE code = ?"),
                   {name, bigo, m_hidden, value}, QString());
}

void FBOffice_save::AfterSave()
{
    try {
        LoadAreaPartNames();
    } catch (const DbError &e) {
        // The office row is already saved when this reload fails.
        ShowRunError(e.number(), e.description(), QStringLiteral("btnSave_Click"), QStringLiteral("Form"), objectName());
    }
}

void FBOffice_save::NotifyOpener()
{
    // DropOpener clears m_frm when the dialog closes, so the list is told only while it is still
    // linked.
    if (m_frm)
        m_frm->SyncUpdateOffice(this, Mode);
}

void FBOffice_save::ValidateCode(bool &cancel)
{
    // Only a new code is checked for duplicates when the box is left.
    if (Mode != 1)
        return;
    try {
        if (IsExistNum(QStringLiteral("office"), QStringLiteral("code"), LeadingNumber(htField(0)->Text().trimmed()))) {
            MsgInfo(DuplicateText());
            cancel = true;
        }
    } catch (const DbError &e) {
        // A failed lookup leaves cancel unset, so the focus can still leave the box.
        ShowRunError(e.number(), e.description(), QStringLiteral("htField_Validate"), QStringLiteral("Form"), objectName());
    }
}
