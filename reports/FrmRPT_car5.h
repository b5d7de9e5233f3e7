#pragma once
#include "reports/RptWindow.h"

// Travel-expense lines by day, with a subtotal per day.
class FrmRPT_car5 : public RptWindow
{
    Q_OBJECT
public:
    explicit FrmRPT_car5(QWidget *parent = nullptr);
    static RptDesign Design();
};
