/*
 * Holds the program's single main window, an MDI area filling it, created on first show.
 */
#include "core/frmMain.h"
#include "core/modMain.h"
#include <QMdiArea>

static frmMain *gMain = nullptr;

frmMain::frmMain(QWidget *parent) : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(gAppTitle);
    setCentralWidget(m_mdi);
}

frmMain *MainWindow() { return gMain; }

void ShowMainWindow()
{
    if (!gMain) {
        gMain = new frmMain;
        gMain->setAttribute(Qt::WA_DeleteOnClose);
        // Closing deletes the window, so the pointer is cleared and the next show builds a new
        // one.
        QObject::connect(gMain, &QObject::destroyed, [] { gMain = nullptr; });
    }
    gMain->showMaximized();
}
