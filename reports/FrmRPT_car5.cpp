/*
 * Lays out the daily travel-expense listing; RptQuery::Car5 gives one row per expense line,
 * ordered by date, vehicle, m.sno and d.seq.
 */
#include "reports/FrmRPT_car5.h"

RptDesign FrmRPT_car5::Design()
{
    RptDesign d;
    d.name = QStringLiteral("FrmRPT_car5");
    d.caption = QStringLiteral("일자별 여비지출 내역");
    d.columns = {{QStringLiteral("일자"), 12.58}, {QStringLiteral("차호"), 15.08},
                 {QStringLiteral("금액"), 14},    {QStringLiteral("적요"), 44.35}};
    d.colMerge = true;
    d.activeCol = 2;
    d.totalCols = {3};
    // Rows arrive in date order, so column 1 gives one subtotal per day.
    d.subKeyCol = 1;
    d.subLabelCol = 2;
    d.subLabel = QStringLiteral("[일 계]");
    d.rows = &RptQuery::Car5;
    return d;
}

FrmRPT_car5::FrmRPT_car5(QWidget *parent) : RptWindow(Design(), parent) {}
