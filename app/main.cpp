/*
 * Program entry: creates the Qt application, then installs rules, registers windows and print
 * entry, sets up the network drive, and hands control to Main.
 */
#include "controls/AppRules.h"
#include "core/util/AppStart.h"
#include "core/util/modMain.h"
#include "core/network/modNTDrv.h"
#include "grid/print/cFpPreview.h"
#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallAppRules(app);
    RegisterBusinessWindows();
    RegisterPrintEntry();
    InstallLinuxNetDrive();
    return Main();
}
