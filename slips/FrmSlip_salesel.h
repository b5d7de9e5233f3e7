#pragma once
#include "slips/SlipSelect.h"

// 운행전표 검색: the trip-slip selection list.
class FrmSlip_salesel : public SlipSelect
{
    Q_OBJECT
public:
    explicit FrmSlip_salesel(QWidget *parent = nullptr);
};
