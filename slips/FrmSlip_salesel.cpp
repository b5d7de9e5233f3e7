/*
 * Builds the trip-slip selection list by giving SlipSelect a design: the sale kind, the entry
 * window it opens, seven list columns, and SQL sums of the lines' hesu, card, cash and total
 * amounts.
 */
#include "slips/FrmSlip_salesel.h"
#include "core/util/modMain.h"

namespace {
SlipSelectDesign design()
{
    SlipSelectDesign d;
    d.kind = SlipStore::Sale;
    d.name = QStringLiteral("FrmSlip_salesel");
    d.caption = QStringLiteral("운행전표 검색");
    d.entryName = QStringLiteral("FrmSlip_sale");
    d.columns = {
        {QStringLiteral("전표일자"), 11.5},
        {QStringLiteral("전표번호"), 8.83, 0},
        {QStringLiteral("입력자"), 7.37, -1, true},
        {QStringLiteral("회수권금액"), 12, gDecPlace},
        {QStringLiteral("카드금액"), 12, gDecPlace},
        {QStringLiteral("현금금액"), 12, gDecPlace},
        {QStringLiteral("합계금액"), 12, gDecPlace},
    };
    // Four sums for the four amount columns of the list, taken over the slip lines d.
    d.sums = QStringLiteral("SUM(d.hesu) AS sumhesu, SUM(d.card) AS sumcard, SUM(d.cash) AS sumcash, SUM(d.total) AS sumtot");
    return d;
}
}

FrmSlip_salesel::FrmSlip_salesel(QWidget *parent) : SlipSelect(design(), parent) {}
