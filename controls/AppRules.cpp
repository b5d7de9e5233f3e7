/*
 * Installs the application-wide rules in the order the header lays out, beginning with the
 * application's own preparation, so the watch of open pop-ups sees events first.
 */
#include "controls/AppRules.h"
#include "controls/ImeGuard.h"
#include "controls/ValidationGate.h"
#include "core/forms/ClickSelect.h"
#include "core/forms/DropListKeys.h"
#include "core/forms/OutsideClick.h"
#include "core/util/AppStart.h"
#include <QApplication>

void InstallAppRules(QApplication &app)
{
    PrepareApplication(app);
    ImeGuard::Install(app);
    DropListKeys::Install();
    ValidationGate::Install();
    ClickSelect::Install();
    OutsideClick::Install();
}
