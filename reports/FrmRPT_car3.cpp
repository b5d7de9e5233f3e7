/*
 * Lays out the per-vehicle sales report for the whole period, grouped by RptQuery::Car3.
 */
#include "reports/FrmRPT_car3.h"

RptDesign FrmRPT_car3::Design()
{
    RptDesign d;
    d.name = QStringLiteral("FrmRPT_car3");
    d.caption = QStringLiteral("차량별 기간집계");
    d.columns = {{QStringLiteral("차호"), 12},      {QStringLiteral("총수입금액"), 14},
                 {QStringLiteral("회수권수입"), 14}, {QStringLiteral("카드수입"), 14},
                 {QStringLiteral("현금수입"), 14},   {QStringLiteral("비고"), 17.62}};
    d.activeCol = 1;
    // Car3 puts total income in column 2, its parts in 3 to 5, and nothing in column 6.
    d.totalCols = {3, 4, 5, 2};
    d.rows = &RptQuery::Car3;
    return d;
}

FrmRPT_car3::FrmRPT_car3(QWidget *parent) : RptWindow(Design(), parent) {}
