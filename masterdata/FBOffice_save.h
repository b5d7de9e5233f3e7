#pragma once
// The modal dialog in which one business office is created or changed.
#include "masterdata/modMasterData.h"

class FBOffice_admin;

class FBOffice_save : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit FBOffice_save(QWidget *parent = nullptr);

    // Mode 1 new, 2 edit (param: the office code as decimal text). Frm is told after each save.
    void SetFormMode(int mode, FBOffice_admin *Frm, const QString &param);
    void ClearForm() override;
    void DispRec(const QString &code);
    // The closed flag of the shown office, kept without being shown.
    int Hidden() const { return m_hidden; }

protected:
    bool CheckBeforeSave() override;
    bool SaveRec() override;
    void AfterSave() override;
    void NotifyOpener() override;
    void DropOpener() override { m_frm = nullptr; }
    void ValidateCode(bool &cancel) override;

private:
    QString DuplicateText() const;
    FBOffice_admin *m_frm = nullptr;
    int m_hidden = 0;
};
