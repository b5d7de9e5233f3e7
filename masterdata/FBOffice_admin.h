#pragma once
// The office list "사업장코드 관리": the open offices by code, add, edit and delete.
#include "masterdata/modMasterData.h"

class FBOffice_save;

class FBOffice_admin : public MasterListWindow
{
    Q_OBJECT
public:
    explicit FBOffice_admin(QWidget *parent = nullptr);

    void Refresh_Sheet() override;
    void DispRecCount() override;
    QString GetSelCode(int row) const override;
    // Called by the office dialog after each save: 1 a new office, 2 the shown one changed.
    void SyncUpdateOffice(FBOffice_save *Frm, int eUpdateMode);

protected:
    void OnLoad() override;
    void AfterLoad() override;
    void OpenDialog(int mode, const QString &code) override;
    bool IsSelected(const QString &code) const override;
    QString TableName() const override { return QStringLiteral("office"); }
    QVariant CodeValue(const QString &code) const override;
    QVector<Reference> References() const override;
    void AfterDelete() override;
};
