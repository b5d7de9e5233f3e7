#pragma once
// The vehicle list "차량코드 관리": one office's vehicles by code, a search over one field,
// closed vehicles on request and in red; add, edit and delete.
#include "masterdata/FBCar_save.h"
#include "masterdata/modMasterData.h"

class QCheckBox;
class QComboBox;
class VXCombo;
class VXText;

class FBCar_admin : public MasterListWindow, public CarSyncTarget
{
    Q_OBJECT
public:
    explicit FBCar_admin(QWidget *parent = nullptr);

    void Refresh_Sheet() override;
    void DispRecCount() override;
    void SyncUpdateCar(FBCar_save *Frm, int eUpdateMode) override;
    // The listed office, -1 when there is none.
    int ChosenOffice() const;

    QComboBox *cmbAreaPart = nullptr;
    QCheckBox *chkShowHidden = nullptr;
    QLabel *Label1_0 = nullptr;
    VXCombo *cmbFindKey = nullptr;
    VXCombo *cmbFindOP = nullptr;
    VXText *htName = nullptr;

protected:
    void OnLoad() override;
    void AfterLoad() override;
    QString PrintHeadCenter() const override;
    void OpenDialog(int mode, const QString &code) override;
    QString TableName() const override { return QStringLiteral("car"); }
    QVariant CodeValue(const QString &code) const override { return code; }
    QVector<Reference> References() const override;
    bool Form_KeyDown(int keyCode, int shift) override;
    QList<QKeyCombination> OwnFunctionKeys() const override { return {Qt::CTRL | Qt::Key_F3}; }

private:
    void InitFindKey();
    void OfficeChosen();
};
