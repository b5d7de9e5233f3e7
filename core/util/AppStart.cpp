/*
 * Names and versions the application, then applies the shared look and the button key rule, in
 * that order.
 */
#include "core/util/AppStart.h"
#include "core/forms/ButtonKeys.h"
#include "platform/AppLook.h"
#include <QApplication>

void PrepareApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Pelmora"));
    app.setApplicationVersion(QStringLiteral(PELMORA_VERSION));
    AppLook::Prepare(app);
    ButtonKeys::Install();
}
