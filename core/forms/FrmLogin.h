#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;
class QCheckBox;
class QPushButton;

// The login window: three attempts against the user table, the last id and (on request)
// the password remembered for this user.
class FrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit FrmLogin(QWidget *parent = nullptr);
    // The load steps, then shows the window, modeless.
    void Load();
    void DoLogin();
    bool CheckLogin(const QString &id, const QString &password);
    bool IsEmptyPassword(const QString &id);

    int TryCount = 0;
    bool LoginOK = false;
    bool IdChanged = false;
    bool PwdTyped = false;

    QLineEdit *txtUser = nullptr;
    QLineEdit *txtPass = nullptr;
    QCheckBox *chkSavePwd = nullptr;
    QPushButton *btnLogin = nullptr;

    static const QString HintText; // "엔터를 치세요"

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void reject() override;

private:
    void savePasswordChoice();
    void setHint(bool on);
    QString m_idReference;
    bool m_hint = false;
    bool m_closing = false;
};

// The remembered password as kept in the settings: sealed, then Base64; "" when it cannot be
// protected here.
QString ProtectLoginPassword(const QString &password);
// Empty when the value does not decode or cannot be opened for this user.
QString UnprotectLoginPassword(const QString &stored);

// How the program ends after a failed login; tests put a recorder in place.
void SetProgramEndHandler(std::function<void()> f);
void EndProgram();
