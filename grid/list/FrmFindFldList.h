#pragma once
// The search-field chooser of a list window (its host): which fields one search word is matched
// against and how, remembered per host in the registry store ("<ParentName>_<i>",
// "<ParentName>_<i>_OP" under gAppTitle / "Config"). Only the column names the host adds with
// AddFItem ever reach a condition.
#include "core/db/modDBMS_comn.h"
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

class FrmFindFldList : public QDialog
{
    Q_OBJECT
public:
    explicit FrmFindFldList(QWidget *parent = nullptr);
    void SetParentName(const QString &name) { m_parentName = name; }
    void AddFItem(const QString &caption, const QString &FieldName, const QString &opsql);
    void SelDefFItem(int Index);
    void ReadSetting();
    int SelCount() const;
    // The rows' conditions joined by OR (no outer parentheses); empty when no row is ticked.
    SqlCond GetSQL(const QString &sFindWd) const;

    // Row i's column name(s) and search mode code.
    QString ModeAt(int i) const { return m_modes.value(i); }
    bool IsTicked(int i) const;

    QCheckBox *chkAll = nullptr;
    QPushButton *btnClose = nullptr;
    QListWidget *lstFindFld = nullptr;   // the visible tick list (index 0)
    QComboBox *cmbFindOP = nullptr;

protected:
    bool event(QEvent *e) override;

private:
    QString key(int i) const;
    void syncMode();
    QString m_parentName;
    QStringList m_fields, m_modes;  // the hidden lists (index 1 and 2)
    bool m_syncing = false;
};
