/*
 * Creates or changes one row of the car table in a modal dialog. The constructor builds the fields
 * (0 code, 1 carno, 13 bigo) and restores the stored auto-code choice. SetFormMode must then set
 * new (1) or edit (2) mode and the opener. The base dialog's hooks run CheckBeforeSave, SaveRec
 * and NotifyOpener. In new mode the code is either typed and checked against the table, or, with
 * the auto box on, taken inside a transaction at insert time.
 */
#include "masterdata/FBCar_save.h"
#include "core/util/modTwips.h"
#include "controls/InputClasses.h"
#include "controls/VXText.h"
#include "core/util/modAreaPart.h"
#include "core/util/modComboBox.h"
#include "core/forms/modFrmCtrl.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "platform/RegistryStore.h"
#include "platform/SSPanel.h"
#include <QCheckBox>
#include <QComboBox>

using namespace MasterData;

namespace {
// Eleven placeholders in this column order. SaveRec puts the code first and ten more values after
// it: part, writer, carno, five empty strings for cartype through driver, bigo and hidden.
const QString kInsert = QStringLiteral("INSERT INTO car (code, part, writer, carno, cartype, date1, date2, capacity, "
                                       "driver, bigo, hidden) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Any text but blanks: a blank in a code cannot be seen on any list, and the boxes trim the
// ends of what is typed, so such a code could hardly be typed again.
bool IsValidCarCode(const QString &code)
{
    // Any whitespace counts, inner blanks and tabs included.
    for (const QChar c : code)
        if (c.isSpace())
            return false;
    return !code.isEmpty();
}
} // namespace

FBCar_save::FBCar_save(QWidget *parent)
    : MasterEditDialog(QStringLiteral("FBCar_save"), QStringLiteral("차량 추가, 수정"), parent)
{
    AddLabel(1, QStringLiteral("*구    분"), 225, 135);
    cmbAreaPart = PlaceTw(MakeAreaPartCombo(pnlMain, DesignFont("굴림", 9.75)), 1800, 135, 1590, 315);
    AddLabel(0, QStringLiteral("*차량코드"), 3600, 135);
    VXText *code = AddField(0, 5175, 135, 690, 4, 8);
    code->setConvertCase(CaseUpper);
    code->setBackColor(0x0080FFFFu); // RGB(255,255,128)
    chkAutoCode = new QCheckBox(QStringLiteral("자동(&A)"), pnlMain);
    chkAutoCode->setObjectName(QStringLiteral("chkAutoCode"));
    PlaceTw(chkAutoCode, 5940, 195, 960, 225);
    AddLabel(3, QStringLiteral(" 등록번호"), 225, 540);
    AddField(1, 1800, 540, 3300, 50, 10);
    chkHidden = new QCheckBox(QStringLiteral("자료종결(숨김)"), pnlMain);
    chkHidden->setObjectName(QStringLiteral("chkHidden"));
    QFont bold = chkHidden->font();
    bold.setBold(true);
    chkHidden->setFont(bold);
    QPalette red = chkHidden->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    chkHidden->setPalette(red);
    PlaceTw(chkHidden, 5220, 593, 1680, 225);
    AddLabel(14, QStringLiteral(" 비    고"), 225, 930);
    AddField(13, 1800, 945, 5235, 50, 10);
    SetLockedCodeMessage(QStringLiteral("차량코드는 수정할 수 없습니다."));
    QWidget::setTabOrder(cmbAreaPart, code);
    QWidget::setTabOrder(code, chkAutoCode);
    QWidget::setTabOrder(chkAutoCode, htField(1));
    QWidget::setTabOrder(htField(1), chkHidden);
    QWidget::setTabOrder(chkHidden, htField(13));

    // Load.
    SetFormStyle(this, true);
    // Stays 0 until SetFormMode sets 1 or 2.
    Mode = 0;
    connect(chkAutoCode, &QCheckBox::toggled, this, &FBCar_save::chkAutoCode_Click);
    // With nothing stored the default is "1", so auto-code starts on.
    const bool autoCode = RegistryStore::GetSetting(gAppTitle, QStringLiteral("Config"), AutoCodeKey(),
                                                    QStringLiteral("1")) == QLatin1String("1");
    {
        // The blocker stops toggled from firing here; the explicit call below then locks or
        // unlocks the code box, while the setting is not written back because the dialog is not
        // yet visible.
        const QSignalBlocker block(chkAutoCode);
        chkAutoCode->setChecked(autoCode);
    }
    chkAutoCode_Click();
    FillAreaPartCombo(cmbAreaPart, 0);
    ClearForm();
}

void FBCar_save::chkAutoCode_Click()
{
    // Saving only while visible keeps the load-time call from rewriting the stored choice.
    if (isVisible())
        RegistryStore::SaveSetting(gAppTitle, QStringLiteral("Config"), AutoCodeKey(),
                                   chkAutoCode->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // In edit mode the box is disabled, so the code field stays locked whatever the box shows.
    if (!chkAutoCode->isEnabled())
        return;
    VXText *code = htField(0);
    if (chkAutoCode->isChecked()) {
        code->setLocked(true);
        code->setTabStop(false);
        // With auto on the code is generated at insert time, so any typed code is dropped.
        code->setText(QString());
    } else {
        code->setLocked(false);
        code->setTabStop(true);
        if (isVisible())
            code->setFocus();
    }
}

void FBCar_save::SelectOffice(long part, bool addMissing)
{
    // Stops when the office is found in the list, or when it is missing and must not be added.
    if (CmbFindItemData(cmbAreaPart, part, true) >= 0 || !addMissing)
        return;
    QString name;
    try {
        // A database error leaves the name empty.
        name = GetSqlValue(QStringLiteral("SELECT name FROM office WHERE code = ?"), {qlonglong(part)}).toString();
    } catch (const DbError &) {
        // Without its name the office is shown by its code.
    }
    // The item data is the office number, so ChosenOffice reads it back. For example, part 7 named
    // X gives the text "7 X", and with no name just "7".
    cmbAreaPart->addItem(name.isEmpty() ? QString::number(part) : QString::number(part) + " " + name, int(part));
    cmbAreaPart->setCurrentIndex(cmbAreaPart->count() - 1);
}

int FBCar_save::ChosenOffice() const
{
    return AreaPartCode(cmbAreaPart, -1);
}

void FBCar_save::SetFormMode(int mode, CarSyncTarget *Frm, const QString &param)
{
    Mode = mode;
    m_frm = Frm;
    if (mode == 1) {
        setWindowTitle(QStringLiteral("차량 - 『신규입력』"));
        if (!param.isEmpty())
            SelectOffice(long(LeadingNumber(param)), !cmbAreaPart->isEnabled());
    } else {
        setWindowTitle(QStringLiteral("차량 - 『수정』"));
        // The code is the key of the UPDATE, so in edit mode it cannot change and auto-code does
        // not apply.
        htField(0)->setLocked(true);
        htField(0)->setTabStop(false);
        chkAutoCode->setEnabled(false);
        DispRec(param);
    }
}

void FBCar_save::ClearForm()
{
    ClearFields();
    chkHidden->setChecked(false);
    FocusFirstField();
}

void FBCar_save::DispRec(const QString &code)
{
    Recordset rs;
    try {
        if (OpenRecordset(rs, QStringLiteral("SELECT code, part, writer, carno, cartype, date1, date2, capacity, "
                                             "driver, bigo, hidden FROM car WHERE code = ?"),
                          {code}) <= 0) {
            CloseRs(rs);
            return;
        }
        htField(0)->setText(Str(rs.Fields(QStringLiteral("code"))));
        htField(1)->setText(Str(rs.Fields(QStringLiteral("carno"))));
        htField(13)->setText(Str(rs.Fields(QStringLiteral("bigo"))));
        // addMissing is true, so a vehicle of a closed or unnamed office keeps that office on
        // save.
        SelectOffice(long(rs.Fields(QStringLiteral("part")).toLongLong()), true);
        chkHidden->setChecked(rs.Fields(QStringLiteral("hidden")).toInt() == 1);
    } catch (const DbError &e) {
        // An error part-way leaves any fields already set as they are.
        ShowRunError(e.number(), e.description(), QStringLiteral("DispRec"), QStringLiteral("Form"), objectName());
    }
    CloseRs(rs);
}

QString FBCar_save::DuplicateText() const
{
    return QStringLiteral("『") + htField(0)->Text() + QStringLiteral("』는 이미 존재하는 차량코드입니다.");
}

bool FBCar_save::CheckBeforeSave()
{
    // Runs in both modes: the office is written on insert and on update.
    if (ChosenOffice() < 0) {
        MsgInfo(QStringLiteral("[구분]은(는) 필수 입력 사항입니다."), QStringLiteral("필수입력"));
        if (cmbAreaPart->isEnabled())
            cmbAreaPart->setFocus();
        return false;
    }
    if (Mode == 1 && !chkAutoCode->isChecked()) {
        VXText *code = htField(0);
        // As the box leaves it: no blanks at the ends, letters in capitals.
        const QString t = code->Text().trimmed().toUpper();
        if (t != code->Text())
            code->setText(t);
        if (IsEmptyRequired(code, QStringLiteral("코드"), false))
            return false;
        if (!IsValidCarCode(t)) {
            MsgInfo(QStringLiteral("차량코드에는 빈칸을 쓸 수 없습니다."));
            code->setFocus();
            return false;
        }
    }
    // CheckLengths is reached only after the office and code checks pass.
    return CheckLengths();
}

bool FBCar_save::InsertWithAutoCode(const QVariantList &rest)
{
    QString code;
    try {
        // The next code and the insert under one write lock: two computers never take the same code.
        DbTransaction tx(MainConn());
        code = GetNextCode(QStringLiteral("car"), QStringLiteral("code"), 4);
        gConn->exec(kInsert, QVariantList{code} + rest);
        tx.commit();
    } catch (const DbError &e) {
        // A code already drawn is shown even though the save failed.
        if (!code.isEmpty())
            htField(0)->setText(code);
        if (e.number() == DbErr::Overflow) {
            MsgInfo(QStringLiteral("자동으로 붙일 수 있는 차량코드(0001~9999)를 모두 사용하였습니다.") + "\r\n"
                    + QStringLiteral("'자동'을 끄고 차량코드를 직접 입력하세요."));
        } else {
            ShowExecError(e);
            MsgInfo(NothingSavedText());
        }
        return false;
    }
    // Writing the final code into the field lets NotifyOpener pass it to the list.
    htField(0)->setText(code);
    return true;
}

bool FBCar_save::SaveRec()
{
    const QString code = htField(0)->Text();
    const int part = ChosenOffice();
    // Str is applied to the typed texts before they are bound.
    const QString carno = Str(htField(1)->Text()), bigo = Str(htField(13)->Text());
    const int hidden = chkHidden->isChecked() ? 1 : 0;
    if (Mode == 1) {
        const QString e = QStringLiteral("");
        const QVariantList rest{part, Str(LoginUserCode), carno, e, e, e, e, e, bigo, hidden};
        if (chkAutoCode->isChecked())
            return InsertWithAutoCode(rest);
        // The duplicate check comes first so a taken code gets its own message. RunSave also gets
        // DuplicateText.
        try {
            if (IsDuplicate(QStringLiteral("car"), QStringLiteral("code"), code)) {
                MsgInfo(DuplicateText());
                return false;
            }
        } catch (const DbError &err) {
            ShowExecError(err);
            MsgInfo(NothingSavedText());
            return false;
        }
        return RunSave(kInsert, QVariantList{code} + rest, DuplicateText());
    }
    // Only part, carno, bigo and hidden change; writer and the other columns keep their stored
    // values.
    return RunSave(QStringLiteral("UPDATE car SET part = ?, carno = ?, bigo = ?, hidden = ? WHERE code = ?"),
                   {part, carno, bigo, hidden, code}, QString());
}

void FBCar_save::NotifyOpener()
{
    // The opener may already be gone, in which case DropOpener has set m_frm to null. Mode 1 or 2
    // is passed on as the update mode.
    if (m_frm)
        m_frm->SyncUpdateCar(this, Mode);
}

void FBCar_save::ValidateCode(bool &cancel)
{
    // Only a typed code in new mode is checked; auto codes and locked edit codes are not.
    if (Mode != 1 || chkAutoCode->isChecked())
        return;
    const QString t = htField(0)->Text().trimmed();
    // An empty code is left for CheckBeforeSave to report.
    if (t.isEmpty())
        return;
    try {
        if (IsDuplicate(QStringLiteral("car"), QStringLiteral("code"), t)) {
            MsgInfo(QStringLiteral("『") + t + QStringLiteral("』는 이미 존재하는 차량코드입니다."));
            cancel = true;
        }
    } catch (const DbError &e) {
        // A database error is reported but does not set cancel.
        ShowRunError(e.number(), e.description(), QStringLiteral("htField_Validate"), QStringLiteral("Form"), objectName());
    }
}
