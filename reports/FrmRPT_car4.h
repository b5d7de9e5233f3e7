#pragma once
#include "reports/RptWindow.h"

// Monthly vehicle results: income against expense by month and vehicle, ranked within the month.
class FrmRPT_car4 : public RptWindow
{
    Q_OBJECT
public:
    explicit FrmRPT_car4(QWidget *parent = nullptr);
    static RptDesign Design();
};
