/*
 * Builds the travel-expense entry window by giving SlipEntry a design: the expense kind for its
 * store, the name of its selection list, five grid columns, one sum pair and the texts of the
 * whole-slip delete prompt.
 */
#include "slips/FrmSlip_exp.h"
#include "core/util/modMain.h"

namespace {
SlipEntryDesign design()
{
    SlipEntryDesign d;
    d.kind = SlipStore::Expense;
    d.name = QStringLiteral("FrmSlip_exp");
    d.caption = QStringLiteral("여비지출 등록");
    d.selName = QStringLiteral("FrmSlip_expsel");
    d.columns = {
        {QStringLiteral("차량코드"), 9.25},
        {QStringLiteral("적요"), 63.5},
        {QStringLiteral("금액"), 12, gDecPlace},
        {QStringLiteral("seq"), 10, -1, true},
        {QStringLiteral("총합계금액"), 0, gDecPlace, true},
    };
    // Column 3's amounts are totalled into column 5, whose first-row cell the total bar shows
    // under column 3.
    d.sums = {{3, 5}};
    d.deleteTitle = QStringLiteral("여비지출 삭제");
    d.deletePrompt = QStringLiteral("현재 여비지출을 삭제하시겠습니까?") + "\r\n"
                     + QStringLiteral("삭제시 모든 내역이 한꺼번에 삭제 됩니다.") + "\r\n\r\n"
                     + QStringLiteral("※한 줄만 삭제 할 경우는 삭제할 줄에 커서를 두고 [F4]키를 누르세요.");
    return d;
}
}

FrmSlip_exp::FrmSlip_exp(QWidget *parent) : SlipEntry(design(), parent) {}
