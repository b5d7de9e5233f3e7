#pragma once
#include "slips/SlipEntry.h"

// 운행전표: the trip-slip entry window.
class FrmSlip_sale : public SlipEntry
{
    Q_OBJECT
public:
    explicit FrmSlip_sale(QWidget *parent = nullptr);
};
