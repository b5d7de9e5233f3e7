#pragma once
// The modal dialog in which one vehicle is created or changed.
#include "masterdata/modMasterData.h"

class FBCar_save;
class QComboBox;

// A window that lists vehicles and is told of each save of the dialog it opened.
class CarSyncTarget
{
public:
    // eUpdateMode 1: a new vehicle was inserted; 2: the shown vehicle was updated.
    virtual void SyncUpdateCar(FBCar_save *Frm, int eUpdateMode) = 0;

protected:
    ~CarSyncTarget() = default;
};

class FBCar_save : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit FBCar_save(QWidget *parent = nullptr);

    // Mode 1 new (param: the office to propose, "" for the first one), 2 edit (param: the
    // vehicle code). A caller that disabled cmbAreaPart gets exactly the office it named.
    void SetFormMode(int mode, CarSyncTarget *Frm, const QString &param);
    void ClearForm() override;
    void DispRec(const QString &code);
    // The office chosen in cmbAreaPart, -1 for none.
    int ChosenOffice() const;

    QComboBox *cmbAreaPart = nullptr;
    QCheckBox *chkAutoCode = nullptr;
    QCheckBox *chkHidden = nullptr;

    // The stored value of "자동(&A)".
    static QString AutoCodeKey() { return QStringLiteral("FBCar_save_AutoCode"); }

protected:
    bool CheckBeforeSave() override;
    bool SaveRec() override;
    void NotifyOpener() override;
    void DropOpener() override { m_frm = nullptr; }
    void ValidateCode(bool &cancel) override;

private:
    void chkAutoCode_Click();
    // Chooses the office; an office missing from the list (closed or unnamed) is added to it
    // when addMissing, so that a save never moves a vehicle to another office.
    void SelectOffice(long part, bool addMissing);
    QString DuplicateText() const;
    bool InsertWithAutoCode(const QVariantList &rest);
    CarSyncTarget *m_frm = nullptr;
};
