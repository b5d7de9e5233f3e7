#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The page setup: orientation, margins in inches, the preview zoom, and the header and
// footer editor. OK applies and stores; Cancel changes nothing.
class FrmSPPrint_PageSetup : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSPPrint_PageSetup(QWidget *parent = nullptr);

    QRadioButton *porientation(int i) const { return m_orient[i]; }
    QLineEdit *pagemargin(int i) const { return m_margin[i]; } // 0 left, 1 right, 2 top, 3 bottom
    QComboBox *Combo1() const { return m_zoom; }
    QPushButton *Command1() const { return m_headerFooter; }
    QPushButton *Command2(int i) const { return m_ok[i]; }     // 0 OK, 1 Cancel
    // A margin box's value in inches, prompt characters counting as 0.
    double MarginValue(int i) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ValidateMargin(int i);
    void OkClick();
    QRadioButton *m_orient[2];
    QLineEdit *m_margin[4];
    QComboBox *m_zoom;
    QPushButton *m_headerFooter;
    QPushButton *m_ok[2];
};
