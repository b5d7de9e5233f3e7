#pragma once
// Find in a grid: the next cell whose text matches, along rows or down columns, wrapping
// around. The word, direction and exact-match choice are remembered while the program runs.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class fpSpread;

class FrmFindInSpread : public QDialog
{
    Q_OBJECT
public:
    explicit FrmFindInSpread(QWidget *parent = nullptr);
    ~FrmFindInSpread() override;
    // MinCol -1: from column 1; MaxCol -1: to the grid's last column.
    void SetFormInit(fpSpread *sp, long MinCol, long MaxCol);
    // "다음 찾기(&N)": true when a cell was found and made active.
    bool FindNext();

    QLineEdit *txtFindWd = nullptr;
    QComboBox *cboFindDir = nullptr;
    QCheckBox *chkSameAll = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    void done(int r) override;

private:
    int searchRowVisible(int row, int after) const;
    void remember();
    QPointer<fpSpread> m_sp;
    int m_startCol = 0, m_endCol = 0;
};
