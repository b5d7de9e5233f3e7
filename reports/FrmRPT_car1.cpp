/*
 * Lays out the vehicle-by-day income and expense report for RptWindow; RptQuery::Car1 supplies its
 * rows, summed per vehicle code and date.
 */
#include "reports/FrmRPT_car1.h"

RptDesign FrmRPT_car1::Design()
{
    RptDesign d;
    d.name = QStringLiteral("FrmRPT_car1");
    d.caption = QStringLiteral("차량별 수입지출 현황");
    d.columns = {{QStringLiteral("차호"), 0},        {QStringLiteral("일자"), 11.5},
                 {QStringLiteral("회수권수입"), 11},   {QStringLiteral("카드수입"), 11},
                 {QStringLiteral("현금수입"), 11},     {QStringLiteral("총수입금액"), 11},
                 {QStringLiteral("여비지출금액"), 11}, {QStringLiteral("순수입금액"), 11}};
    d.colMerge = true;
    d.activeCol = 1;
    // Car1's rows hold only columns 1 to 7, so the net column lies past them; columns 6 and 7 are
    // total income and expense.
    d.netCol = 8;
    d.incomeCol = 6;
    d.expenseCol = 7;
    d.totalCols = {3, 4, 5, 6, 7};
    d.subKeyCol = 1;
    d.subLabelCol = 2;
    d.subLabel = QStringLiteral("[차량계]");
    d.rows = &RptQuery::Car1;
    return d;
}

FrmRPT_car1::FrmRPT_car1(QWidget *parent) : RptWindow(Design(), parent) {}
