/*
 * Maps the four slip window names to factories and opens a window by name. An already open window
 * is returned as it is; a registered name is opened through the main window. Otherwise the
 * matching factory's window is shown on its own and is freed when closed.
 */
#include "slips/SlipForms.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/frmMain.h"
#include "core/forms/modFrmCtrl.h"
#include "slips/FrmSlip_exp.h"
#include "slips/FrmSlip_expsel.h"
#include "slips/FrmSlip_sale.h"
#include "slips/FrmSlip_salesel.h"

namespace {
struct SlipWindow
{
    const char *name;
    QWidget *(*make)();
};
const SlipWindow kSlipWindows[] = {
    {"FrmSlip_sale", [] { return static_cast<QWidget *>(new FrmSlip_sale); }},
    {"FrmSlip_exp", [] { return static_cast<QWidget *>(new FrmSlip_exp); }},
    {"FrmSlip_salesel", [] { return static_cast<QWidget *>(new FrmSlip_salesel); }},
    {"FrmSlip_expsel", [] { return static_cast<QWidget *>(new FrmSlip_expsel); }},
};
} // namespace

void RegisterSlipWindows()
{
    for (const SlipWindow &s : kSlipWindows)
        FormRegistry::Register(QString::fromLatin1(s.name), s.make);
}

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
    for (const SlipWindow &s : kSlipWindows)
        if (name == QLatin1String(s.name))
            w = s.make();
    if (!w)
        return nullptr;
    // The window has no parent here, so closing it is what frees it.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}
