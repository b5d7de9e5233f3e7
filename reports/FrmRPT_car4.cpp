/*
 * Lays out the monthly vehicle results report; RptQuery::Car4 sums sales and expense per month and
 * vehicle, then ranks each month's vehicles.
 */
#include "reports/FrmRPT_car4.h"

RptDesign FrmRPT_car4::Design()
{
    RptDesign d;
    d.name = QStringLiteral("FrmRPT_car4");
    d.caption = QStringLiteral("월별 차량실적 현황");
    d.thisYear = true;
    d.columns = {{QStringLiteral("년월"), 7},          {QStringLiteral("순위"), 5.62},
                 {QStringLiteral("차호"), 6.75},       {QStringLiteral("회수권수입"), 11},
                 {QStringLiteral("카드수입"), 11},     {QStringLiteral("현금수입"), 11},
                 {QStringLiteral("총수입금액"), 11},   {QStringLiteral("여비지출금액"), 11},
                 {QStringLiteral("순수입금액"), 11}};
    d.colMerge = true;
    d.activeCol = 3;
    d.netCol = 9;
    // Columns 7 and 8 are the same total income and expense that Car4 ranks by; column 9 lies past
    // its eight columns of rows.
    d.incomeCol = 7;
    d.expenseCol = 8;
    d.totalCols = {4, 5, 6, 7, 8};
    d.subKeyCol = 1;
    d.subLabelCol = 2;
    d.subLabel = QStringLiteral("[월계]");
    // Sorted by month and falling net income, and ranked, before the grid is filled.
    d.rows = &RptQuery::Car4;
    return d;
}

FrmRPT_car4::FrmRPT_car4(QWidget *parent) : RptWindow(Design(), parent) {}
