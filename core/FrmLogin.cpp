/*
 * Builds the login dialog's user, password, save-password and login widgets as the dialog's
 * children.
 */
#include "core/FrmLogin.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

FrmLogin::FrmLogin(QWidget *parent) : QDialog(parent)
{
    txtUser = new QLineEdit(this);
    txtPass = new QLineEdit(this);
    chkSavePwd = new QCheckBox(this);
    btnLogin = new QPushButton(this);
}

void FrmLogin::Load() { show(); }
void FrmLogin::DoLogin() {}
