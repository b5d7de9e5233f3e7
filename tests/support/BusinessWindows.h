#pragma once
// The thirteen business windows by name, in the order of the main window's menus; made as the
// program makes them once RegisterBusinessWindows() has run (the whole-program tests).
#include <QString>
#include <QStringList>

inline const QStringList &BusinessWindows()
{
    static const QStringList names{"FBOffice_admin", "FBCar_admin", "FrmSlip_sale", "FrmSlip_exp", "FrmSlip_salesel",
                                   "FrmSlip_expsel", "FrmRPT_car1", "FrmRPT_car2", "FrmRPT_car3", "FrmRPT_car4",
                                   "FrmRPT_car5", "FrmRPT_car6", "FrmRPT_car7"};
    return names;
}
