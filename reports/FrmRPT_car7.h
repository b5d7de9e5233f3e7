#pragma once
#include "reports/RptWindow.h"

// Income against expense by day.
class FrmRPT_car7 : public RptWindow
{
    Q_OBJECT
public:
    explicit FrmRPT_car7(QWidget *parent = nullptr);
    static RptDesign Design();
};
