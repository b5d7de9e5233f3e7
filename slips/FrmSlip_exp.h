#pragma once
#include "slips/SlipEntry.h"

// 여비지출 등록: the travel-expense slip entry window.
class FrmSlip_exp : public SlipEntry
{
    Q_OBJECT
public:
    explicit FrmSlip_exp(QWidget *parent = nullptr);
};
