#pragma once
// The vehicle selection pop-up "차량 검색": the vehicles of one office, narrowed by a search
// word over the fields chosen in the search-field chooser; hands the chosen vehicle back.
#include "masterdata/FBCar_save.h"
#include <QDialog>

class ChameleonButton;
class FrmFindFldList;
class QLabel;
class QLineEdit;
class SSPanel;
class fpSpread;

class FBCar_sel : public QDialog, public CarSyncTarget
{
    Q_OBJECT
public:
    explicit FBCar_sel(QWidget *parent = nullptr);
    ~FBCar_sel() override;

    // Searches the office's vehicles for the word; with exactly one, Result is that vehicle.
    // Returns the number listed.
    long FindRecords(const QString &sFWord, int iAreaPart, const QString &sAreaName);
    void Refresh_Sheet();
    // The chosen vehicle: its code, a NUL character and its registration number.
    QString Result() const { return m_result; }
    void SyncUpdateCar(FBCar_save *Frm, int eUpdateMode) override;

    SSPanel *pnlTop = nullptr;
    SSPanel *pnlList = nullptr;
    QLabel *lblAreaName = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtinput = nullptr;
    ChameleonButton *btnShowFindFld = nullptr;
    ChameleonButton *btnSel = nullptr;
    ChameleonButton *btnAdd = nullptr;
    ChameleonButton *btnEdit = nullptr;
    ChameleonButton *btnClose = nullptr;
    fpSpread *spList = nullptr;
    FrmFindFldList *Chooser() const { return m_chooser; }

    void btnSel_Click();
    void btnAdd_Click();
    void btnEdit_Click();
    void btnShowFindFld_Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    bool event(QEvent *e) override;

private:
    void txtinput_Enter();
    void OpenDialog(int mode, const QString &code);
    FrmFindFldList *m_chooser = nullptr;
    QString m_result;
    int m_office = 0;
};
