#pragma once
#include "reports/RptWindow.h"

// Travel-expense lines by vehicle, with a subtotal per vehicle.
class FrmRPT_car6 : public RptWindow
{
    Q_OBJECT
public:
    explicit FrmRPT_car6(QWidget *parent = nullptr);
    static RptDesign Design();
};
