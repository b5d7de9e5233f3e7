#include "slips/SlipForms.h"
#include "core/FormRegistry.h"
#include "core/frmMain.h"
#include "core/modFrmCtrl.h"
#include "slips/FrmSlip_exp.h"
#include "slips/FrmSlip_expsel.h"
#include "slips/FrmSlip_sale.h"
#include "slips/FrmSlip_salesel.h"

QWidget *OpenSlipForm(const QString &name)
{
    if (QWidget *w = FindForm(name))
        return w;
    if (frmMain *m = MainWindow()) {
        if (FormRegistry::IsRegistered(name)) {
            m->OpenForm(name);
            return FindForm(name);
        }
    }
    QWidget *w = nullptr;
    if (name == QLatin1String("FrmSlip_sale"))
        w = new FrmSlip_sale;
    else if (name == QLatin1String("FrmSlip_exp"))
        w = new FrmSlip_exp;
    else if (name == QLatin1String("FrmSlip_salesel"))
        w = new FrmSlip_salesel;
    else if (name == QLatin1String("FrmSlip_expsel"))
        w = new FrmSlip_expsel;
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}
