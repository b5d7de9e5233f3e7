#pragma once
#include "reports/RptWindow.h"

// Daily vehicle operation report: sales by day and vehicle, with a subtotal per day.
class FrmRPT_car2 : public RptWindow
{
    Q_OBJECT
public:
    explicit FrmRPT_car2(QWidget *parent = nullptr);
    static RptDesign Design();
};
