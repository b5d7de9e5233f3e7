#include "controls/ImeGuard.h"
#include "core/AppStart.h"
#include "core/modMain.h"
#include "core/modNTDrv.h"
#include "grid/cFpPreview.h"
#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PrepareApplication(app);
    ImeGuard::Install(app);
    RegisterBusinessWindows();
    RegisterPrintEntry();
    InstallLinuxNetDrive();
    return Main();
}
