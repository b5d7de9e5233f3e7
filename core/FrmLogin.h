/*
 * Declares the login dialog: public state counters and flags for the login attempt, and the four
 * input widgets that the constructor creates as children.
 */
#pragma once
#include <QDialog>

class QLineEdit;
class QCheckBox;
class QPushButton;

class FrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit FrmLogin(QWidget *parent = nullptr);
    // Runs the load steps and shows the window, modeless.
    void Load();
    void DoLogin();

    int TryCount = 0;
    bool LoginOK = false;
    bool IdChanged = false;
    bool PwdTyped = false;

    QLineEdit *txtUser = nullptr;
    QLineEdit *txtPass = nullptr;
    QCheckBox *chkSavePwd = nullptr;
    QPushButton *btnLogin = nullptr;
};
