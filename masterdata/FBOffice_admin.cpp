/*
 * Lists the open offices (hidden = 0) by code in a three-column grid and fills in the hooks of the
 * shared list window, which drives loading, counting, selection and deletion through these
 * overrides. Codes are treated as numbers: grid text goes through LeadingNumber before it is
 * passed on or bound. Add and edit open the office dialog, which reports each save back through
 * SyncUpdateOffice. A delete is refused while a vehicle, driver, expense or sale record still
 * names the office in its part field.
 */
#include "masterdata/FBOffice_admin.h"
#include "controls/VXText.h"
#include "core/util/modAreaPart.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "core/launch/modMerulin.h"
#include "core/util/modMsgBox.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include "masterdata/FBOffice_save.h"
#include <QCheckBox>

using namespace MasterData;

FBOffice_admin::FBOffice_admin(QWidget *parent)
    : MasterListWindow(QStringLiteral("FBOffice_admin"),
                       {{QStringLiteral("코드"), 11.5}, {QStringLiteral("사업장명"), 18.37}, {QStringLiteral("비고"), 48.35}},
                       parent)
{
}

void FBOffice_admin::OnLoad()
{
    InitSpread();
    // The code column holds whole numbers only.
    SetIntegerColumn(spList, 1, false);
}

void FBOffice_admin::AfterLoad()
{
    DispRecCount();
    // The shown flag is set before the refresh, so an empty first load already shows the "no
    // results" notice.
    SetShown();
    Refresh_Sheet();
    // Runs after the refresh, so an empty office table opens the add dialog on its own.
    AddWhenEmpty();
}

void FBOffice_admin::Refresh_Sheet()
{
    spList->SetReDraw(false);
    spList->SetMaxRows(0);
    Recordset rs;
    // n is the row count; a negative n means the query failed.
    const long n = OpenRecordset(rs, QStringLiteral("SELECT o.code, o.name, o.bigo, o.hidden FROM office o "
                                                    "WHERE o.hidden = 0 ORDER BY o.code"));
    // A failed query has shown its message; the grid stays empty.
    spList->SetMaxRows(n > 0 ? int(n) : 0);
    if (n > 0) {
        // The grid row r moves forward together with the recordset, starting at row 1.
        for (int r = 1; !rs.EOF_(); rs.MoveNext(), ++r)
            WriteRow(r, {Str(rs.Fields(0)), Str(rs.Fields(1)), Str(rs.Fields(2))}, false);
        spList->SetActiveCell(1, 1);
    } else if (n == 0 && IsShown()) {
        ShowNotice(QStringLiteral("검색된 결과가 없습니다."), 500);
    }
    CloseRs(rs);
    spList->SetReDraw(true);
}

void FBOffice_admin::DispRecCount() { ShowCount(QStringLiteral("office"), QStringLiteral("hidden = 0"), {}); }

QString FBOffice_admin::GetSelCode(int row) const
{
    if (spList->MaxRows() <= 0)
        return QString();
    // Passing the cell text through LeadingNumber and back to decimal gives the dialog and the
    // delete plain number text.
    return QString::number(LeadingNumber(GetCellText(spList, 1, row)));
}

// An empty code or one whose value is 0 counts as no selection, so btnDel_Click refuses it.
bool FBOffice_admin::IsSelected(const QString &code) const { return !code.isEmpty() && LeadingNumber(code) != 0; }

// A numeric key, so btnDel_Click binds it unquoted in both the reference checks and the DELETE.
QVariant FBOffice_admin::CodeValue(const QString &code) const { return LeadingNumber(code); }

QVector<MasterListWindow::Reference> FBOffice_admin::References() const
{
    // Each entry names the table, its column holding the office code, and the label shown when a
    // delete is refused; they are checked in this order and the first one in use is reported.
    return {{QStringLiteral("car"), QStringLiteral("part"), QStringLiteral("차량")},
            {QStringLiteral("driver"), QStringLiteral("part"), QStringLiteral("운전자")},
            {QStringLiteral("expense_m"), QStringLiteral("part"), QStringLiteral("여비지출")},
            {QStringLiteral("sale_m"), QStringLiteral("part"), QStringLiteral("운행전표")}};
}

void FBOffice_admin::AfterDelete()
{
    try {
        LoadAreaPartNames();
    } catch (const DbError &e) {
        // The delete has already been committed by now; only the reload can fail here, and it is
        // reported under the delete action.
        ShowRunError(e.number(), e.description(), QStringLiteral("btnDel_Click"), QStringLiteral("Form"), objectName());
    }
}

void FBOffice_admin::OpenDialog(int mode, const QString &code)
{
    FBOffice_save dlg(this);
    dlg.SetFormMode(mode, this, code);
    // Continuing to add is offered only for new offices.
    if (mode == 1)
        dlg.chkContinueAdd->setVisible(true);
    RunDialog(&dlg, mode);
}

void FBOffice_admin::SyncUpdateOffice(FBOffice_save *Frm, int eUpdateMode)
{
    // Fields 0, 1 and 13 fill the code, name and remark columns; mode 1 appends a row, any other
    // mode rewrites the active row.
    SyncRow(eUpdateMode, {Frm->htField(0)->Text(), Frm->htField(1)->Text(), Frm->htField(13)->Text()}, false);
}
