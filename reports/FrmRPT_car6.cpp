#include "reports/FrmRPT_car6.h"

RptDesign FrmRPT_car6::Design()
{
    RptDesign d;
    d.name = QStringLiteral("FrmRPT_car6");
    d.caption = QStringLiteral("차량별 여비지출 내역");
    d.columns = {{QStringLiteral("차호"), 13.75}, {QStringLiteral("일자"), 13.75},
                 {QStringLiteral("금액"), 14},    {QStringLiteral("적요"), 44.35}};
    d.colMerge = true;
    d.activeCol = 1;
    d.totalCols = {3};
    // Lines come by vehicle, then date: a vehicle total after each vehicle's lines.
    d.subKeyCol = 1;
    d.subLabelCol = 1;
    d.subLabel = QStringLiteral("[차량계]");
    d.rows = &RptQuery::Car6;
    return d;
}

FrmRPT_car6::FrmRPT_car6(QWidget *parent) : RptWindow(Design(), parent) {}
