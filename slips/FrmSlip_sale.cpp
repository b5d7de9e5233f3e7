/*
 * Builds the trip-slip entry window by giving SlipEntry a design: the sale kind for its store, its
 * selection list, thirteen grid columns, a per-row total formula, five sum pairs and the delete
 * prompt texts.
 */
#include "slips/FrmSlip_sale.h"
#include "core/util/modMain.h"

namespace {
SlipEntryDesign design()
{
    SlipEntryDesign d;
    d.kind = SlipStore::Sale;
    d.name = QStringLiteral("FrmSlip_sale");
    d.caption = QStringLiteral("운행전표");
    d.selName = QStringLiteral("FrmSlip_salesel");
    d.columns = {
        {QStringLiteral("차량코드"), 9.25},
        {QStringLiteral("매수"), 5, 0},
        {QStringLiteral("회수권금액"), 12, gDecPlace},
        {QStringLiteral("카드금액"), 12, gDecPlace},
        {QStringLiteral("현금금액"), 12, gDecPlace},
        {QStringLiteral("합계금액"), 12, gDecPlace},
        {QStringLiteral("비고"), 22.25},
        {QStringLiteral("seq"), 10, -1, true},
        {QStringLiteral("매수합"), 0, 0, true},
        {QStringLiteral("회수권합"), 0, gDecPlace, true},
        {QStringLiteral("카드합"), 0, gDecPlace, true},
        {QStringLiteral("현금합"), 0, gDecPlace, true},
        {QStringLiteral("총합"), 0, gDecPlace, true},
    };
    // Each row's total is columns 3, 4 and 5 added, so amounts of 1000, 2000 and 500 give 3500;
    // SlipEntry locks this column and never writes it from a stored line.
    d.formulaCol = 6;
    d.formula = QStringLiteral("RC3+RC4+RC5");
    // Columns 2 to 6 are totalled into columns 9 to 13, whose first-row cells the total bar shows
    // under columns 2 to 6.
    d.sums = {{2, 9}, {3, 10}, {4, 11}, {5, 12}, {6, 13}};
    d.deleteTitle = QStringLiteral("운행전표 삭제");
    d.deletePrompt = QStringLiteral("현재 운행전표를 삭제하시겠습니까?") + "\r\n"
                     + QStringLiteral("삭제시 모든 내역이 한꺼번에 삭제 됩니다.") + "\r\n\r\n"
                     + QStringLiteral("※한 줄만 삭제 할 경우는 삭제할 줄에 커서를 두고 [F4]키를 누르세요.");
    return d;
}
}

FrmSlip_sale::FrmSlip_sale(QWidget *parent) : SlipEntry(design(), parent) {}
