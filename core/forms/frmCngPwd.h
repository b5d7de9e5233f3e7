#pragma once
#include <QDialog>

class ChameleonButton;
class QLabel;
class QLineEdit;

// Changes the login password of the user rows with code "00".
class frmCngPwd : public QDialog
{
    Q_OBJECT
public:
    explicit frmCngPwd(QWidget *parent = nullptr);

    static bool CheckOldPwd(const QString &password);
    static bool SaveNewPwd(const QString &password);

    QLabel *Label1[3] = {};
    QLineEdit *txtPass[3] = {};
    ChameleonButton *btnOK = nullptr;
    ChameleonButton *btnClose = nullptr;

private:
    void onOK();
};
