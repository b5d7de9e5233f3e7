#pragma once
#include <QMainWindow>

class QMdiArea;

class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    QMdiArea *mdi() const { return m_mdi; }

private:
    QMdiArea *m_mdi;
};

// The one main window of the run; nullptr before login.
frmMain *MainWindow();
// Creates (once) and shows the main window after a successful login.
void ShowMainWindow();
