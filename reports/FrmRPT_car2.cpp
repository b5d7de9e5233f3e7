/*
 * Lays out the daily vehicle sales report for RptWindow; RptQuery::Car2 supplies six columns per
 * date and vehicle, summing sales lines only.
 */
#include "reports/FrmRPT_car2.h"

RptDesign FrmRPT_car2::Design()
{
    RptDesign d;
    d.name = QStringLiteral("FrmRPT_car2");
    d.caption = QStringLiteral("일자별 차량 운행일보");
    d.columns = {{QStringLiteral("일자"), 12.58},   {QStringLiteral("차호"), 15.08},
                 {QStringLiteral("회수권수입"), 14}, {QStringLiteral("카드수입"), 14},
                 {QStringLiteral("현금수입"), 14},   {QStringLiteral("총수입금액"), 15.75}};
    d.colMerge = true;
    d.activeCol = 2;
    d.totalCols = {3, 4, 5, 6};
    // Column 1 holds the date, so each day's vehicles get one subtotal.
    d.subKeyCol = 1;
    d.subLabelCol = 2;
    d.subLabel = QStringLiteral("[일 계]");
    d.rows = &RptQuery::Car2;
    return d;
}

FrmRPT_car2::FrmRPT_car2(QWidget *parent) : RptWindow(Design(), parent) {}
