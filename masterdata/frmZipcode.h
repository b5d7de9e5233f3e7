#pragma once
// The zip-code lookup "우편번호 검색": zip codes and addresses from the zip-code database, by
// zip code or by the beginning of a town name; hands the chosen code and address back.
#include "core/db/DbConnection.h"
#include <QDialog>

class ChameleonButton;
class QLabel;
class QLineEdit;
class QPushButton;
class SSPanel;
class fpSpread;

class frmZipcode : public QDialog
{
    Q_OBJECT
public:
    // Opens the zip-code database; without it, says so and closes itself when shown.
    explicit frmZipcode(QWidget *parent = nullptr);
    ~frmZipcode() override;

    // 2: no search text, or several rows (show the dialog); 1: one row taken as the result;
    // 0: nothing found.
    int InitForm(const QString &sData);
    void RefreshSheet();
    QString Post() const { return m_post; }
    QString Addr() const { return m_addr; }
    bool IsConnected() const { return m_conn.isOpen(); }

    // The database file and the download address of a newer one.
    static QString DatabasePath();
    static QString DownloadAddress();

    SSPanel *pnlLabel2 = nullptr;
    QLineEdit *txtInput = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *btnSel = nullptr;
    QPushButton *btnClose = nullptr;
    fpSpread *spList = nullptr;
    QPushButton *btnDBUpdate = nullptr;
    QLabel *Label2 = nullptr;

    void btnSel_Click();
    void btnDBUpdate_Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void txtInput_Enter();
    // Takes row r as the result; false when it holds no zip code.
    bool TakeRow(int r);
    DbConnection m_conn;
    Recordset m_rs;
    QString m_post, m_addr;
    bool m_noDatabase = false;
};
