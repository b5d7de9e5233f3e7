#pragma once
#include "reports/RptWindow.h"

// Sales of each vehicle over the period.
class FrmRPT_car3 : public RptWindow
{
    Q_OBJECT
public:
    explicit FrmRPT_car3(QWidget *parent = nullptr);
    static RptDesign Design();
};
