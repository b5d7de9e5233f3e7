#pragma once
#include "reports/RptWindow.h"

// Income against expense by vehicle and day, with a subtotal per vehicle.
class FrmRPT_car1 : public RptWindow
{
    Q_OBJECT
public:
    explicit FrmRPT_car1(QWidget *parent = nullptr);
    static RptDesign Design();
};
