/*
 * Lays out the daily income and expense report; RptQuery::Car7 sums sales and expense lines per
 * date.
 */
#include "reports/FrmRPT_car7.h"

RptDesign FrmRPT_car7::Design()
{
    RptDesign d;
    d.name = QStringLiteral("FrmRPT_car7");
    d.caption = QStringLiteral("일자별 총수입 현황");
    d.columns = {{QStringLiteral("일자"), 13.58},      {QStringLiteral("회수권수입"), 12},
                 {QStringLiteral("카드수입"), 12},     {QStringLiteral("현금수입"), 12},
                 {QStringLiteral("총수입금액"), 12},   {QStringLiteral("여비지출금액"), 12},
                 {QStringLiteral("순수입금액"), 12}};
    d.activeCol = 1;
    // Car7 fills columns 1 to 6, with total income and expense in 5 and 6; column 7 lies past
    // them.
    d.netCol = 7;
    d.incomeCol = 5;
    d.expenseCol = 6;
    d.totalCols = {2, 3, 4, 5, 6};
    d.rows = &RptQuery::Car7;
    return d;
}

FrmRPT_car7::FrmRPT_car7(QWidget *parent) : RptWindow(Design(), parent) {}
