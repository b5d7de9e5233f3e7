#include "controls/AppRules.h"
#include "controls/ImeGuard.h"
#include "core/forms/DropListKeys.h"
#include "core/util/AppStart.h"
#include <QApplication>

void InstallAppRules(QApplication &app)
{
    PrepareApplication(app);
    ImeGuard::Install(app);
    DropListKeys::Install();
}
