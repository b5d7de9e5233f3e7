#pragma once
#include <QDialog>

class QPushButton;

// The exit-backup dialog: server backup, disk backup, exit, cancel.
class frmMsgBackUp : public QDialog
{
    Q_OBJECT
public:
    explicit frmMsgBackUp(QWidget *parent = nullptr);
    // The pressed button; 3 (cancel) when the dialog closed any other way.
    int Result() const { return m_result; }
    QPushButton *cmdResult[4] = {};

    // Labels of the four buttons, as their pictures show them.
    static QString ButtonLabel(int index);

protected:
    void showEvent(QShowEvent *e) override;

private:
    int m_result = 3;
};
