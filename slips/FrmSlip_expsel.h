#pragma once
#include "slips/SlipSelect.h"

// 여비지출 검색: the travel-expense slip selection list.
class FrmSlip_expsel : public SlipSelect
{
    Q_OBJECT
public:
    explicit FrmSlip_expsel(QWidget *parent = nullptr);
};
