/*
 * Builds the travel-expense selection list by giving SlipSelect a design: the expense kind, the
 * entry window it opens, four list columns and the SQL sum over the lines' total amount.
 */
#include "slips/FrmSlip_expsel.h"
#include "core/util/modMain.h"

namespace {
SlipSelectDesign design()
{
    SlipSelectDesign d;
    d.kind = SlipStore::Expense;
    d.name = QStringLiteral("FrmSlip_expsel");
    d.caption = QStringLiteral("여비지출 검색");
    d.entryName = QStringLiteral("FrmSlip_exp");
    d.columns = {
        {QStringLiteral("전표일자"), 16.62},
        {QStringLiteral("전표번호"), 18.12, 0},
        {QStringLiteral("입력자"), 7.37, -1, true},
        {QStringLiteral("합계금액"), 18.37, gDecPlace},
    };
    d.sums = QStringLiteral("SUM(d.total) AS sumtot");
    return d;
}
}

FrmSlip_expsel::FrmSlip_expsel(QWidget *parent) : SlipSelect(design(), parent) {}
