#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The print dialog: what to print, the print options (stored the moment they are clicked),
// the system's printer dialog, and the print itself, after which the preview closes too.
class FrmSPPrint_PrintDlg : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSPPrint_PrintDlg(QWidget *parent = nullptr);

    // Sets the print range on the grid and prints; false (after a message) when nothing was printed.
    bool PrintSpread();

    QRadioButton *Option1(int i) const { return m_option[i]; }
    QLineEdit *Text1(int i) const { return m_text[i]; }
    QCheckBox *Check1(int i) const { return m_check[i]; }
    QPushButton *Command1() const { return m_setup; }   // "세부설정"
    QPushButton *Command2() const { return m_print; }   // "인쇄"
    QPushButton *Command3() const { return m_close; }   // "닫기"
    QPushButton *Command4() const { return m_printer; } // "프린터 설정"

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Check1_Click(int index);
    void Option1_Click(int index);
    void Command2_Click();
    void Command4_Click();
    QRadioButton *m_option[4];
    QLineEdit *m_text[2];
    QCheckBox *m_check[8];
    QPushButton *m_print, *m_printer, *m_setup, *m_close;
};
