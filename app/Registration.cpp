/*
 * Builds a name-to-factory table for the business windows, so each window can later be created
 * from its name alone. Each entry here builds a new instance of its class, and the slip subsystem
 * adds its own entries through RegisterSlipWindows.
 */
#include "core/util/AppStart.h"
#include "core/forms/FormRegistry.h"
#include "masterdata/FBCar_admin.h"
#include "masterdata/FBOffice_admin.h"
#include "reports/FrmRPT_car1.h"
#include "reports/FrmRPT_car2.h"
#include "reports/FrmRPT_car3.h"
#include "reports/FrmRPT_car4.h"
#include "reports/FrmRPT_car5.h"
#include "reports/FrmRPT_car6.h"
#include "reports/FrmRPT_car7.h"
#include "slips/SlipForms.h"

// Each business subsystem adds its windows here as it is built.
void RegisterBusinessWindows()
{
    // Each lambda allocates a new window every time it is called; no instance is shared between
    // calls.
    FormRegistry::Register("FBOffice_admin", [] { return new FBOffice_admin; });
    FormRegistry::Register("FBCar_admin", [] { return new FBCar_admin; });
    FormRegistry::Register("FrmRPT_car1", [] { return new FrmRPT_car1; });
    FormRegistry::Register("FrmRPT_car2", [] { return new FrmRPT_car2; });
    FormRegistry::Register("FrmRPT_car3", [] { return new FrmRPT_car3; });
    FormRegistry::Register("FrmRPT_car4", [] { return new FrmRPT_car4; });
    FormRegistry::Register("FrmRPT_car5", [] { return new FrmRPT_car5; });
    FormRegistry::Register("FrmRPT_car6", [] { return new FrmRPT_car6; });
    FormRegistry::Register("FrmRPT_car7", [] { return new FrmRPT_car7; });
    // The slip windows come from their own subsystem's registration function, which is called
    // after all the entries above.
    RegisterSlipWindows();
}
