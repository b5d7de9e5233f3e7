#pragma once
#include <functional>
// What the office and vehicle windows have in common: the list window with its record count,
// query, add, edit and delete commands and keys, and the modal edit dialog with its boxes,
// save steps and key handling.
#include "grid/list/ListFrame.h"
#include "grid/sheet/modSpread60.h"
#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class ChameleonButton;
class DbError;
class QCheckBox;
class QFrame;
class QLabel;
class SSPanel;
class fpSpread;
class QObject;
class VXText;

namespace MasterData {
// A double click on a data row, or Enter in the grid, chooses that row.
void ConnectRowChoice(fpSpread *grid, QObject *context, const std::function<void()> &choose);
// The button of the business windows: 1125 x 375 twips, 굴림 9, face RGB(212,208,200).
ChameleonButton *MakeButton(const QString &caption, QWidget *parent, int left, int top);
// A refused insert on a key or unique index.
bool IsKeyViolation(const DbError &e);
// The text a nullable value reads as, never a null string.
QString Str(const QVariant &v);
}

// A list of master records: one office or vehicle per grid row, code in column 1.
class MasterListWindow : public ListFrame
{
    Q_OBJECT
public:
    MasterListWindow(const QString &name, const QVector<GridColumn> &columns, QWidget *parent = nullptr);
    ~MasterListWindow() override;

    QLabel *lblRC = nullptr;
    QLabel *lblRecCount = nullptr;
    ChameleonButton *btnQuery = nullptr;
    ChameleonButton *btnAdd = nullptr;
    ChameleonButton *btnEdit = nullptr;
    ChameleonButton *btnDel = nullptr;

    virtual void Refresh_Sheet() = 0;
    virtual void DispRecCount() = 0;
    // Code in column 1 of a row (-2: the active row); "" for an empty grid.
    virtual QString GetSelCode(int row) const;

    void btnQuery_Click();
    void btnAdd_Click();
    void btnEdit_Click();
    void btnDel_Click();

protected:
    // Tables whose rows still refer to a record, in the order they are checked.
    struct Reference
    {
        QString table, field, label;
    };

    void InitSpread();
    // Loaded and on the screen: only then do empty results tell so.
    bool IsShown() const { return m_shown && isVisible(); }
    void SetShown() { m_shown = true; }
    // The new-record dialog opens over a list that came out empty.
    void AddWhenEmpty();
    // Texts of columns 1..3 of a row and its text colour (red for a closed record).
    void WriteRow(int row, const QStringList &texts, bool red);
    // The row a dialog saved: a new last row (mode 1) or the active row, made active.
    void SyncRow(int eUpdateMode, const QStringList &texts, bool red);
    // The record count of the table under a condition, into lblRecCount.
    void ShowCount(const QString &table, const QString &cond, const QVariantList &params);
    // Runs an edit dialog placed under the lower bar (new) or the upper bar (edit).
    void RunDialog(QDialog *dlg, int mode);

    virtual void OpenDialog(int mode, const QString &code) = 0;
    virtual bool IsSelected(const QString &code) const { return !code.isEmpty(); }
    virtual QString TableName() const = 0;
    // The code as the key column takes it (a number or a text).
    virtual QVariant CodeValue(const QString &code) const = 0;
    virtual QVector<Reference> References() const = 0;
    virtual void AfterDelete() {}
    // The window's keys, seen before its controls; true when taken.
    virtual bool Form_KeyDown(int keyCode, int shift);
    // The function keys with Ctrl that the window takes as its own.
    virtual QList<QKeyCombination> OwnFunctionKeys() const { return {}; }

    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QVector<GridColumn> m_columns;
    bool m_shown = false;
};

// The modal dialog that creates or changes one master record. The boxes are the control array
// htField (0 = code, then the other fields); the label panels are pnlLabel.
class MasterEditDialog : public QDialog
{
    Q_OBJECT
public:
    MasterEditDialog(const QString &name, const QString &caption, QWidget *parent = nullptr);
    ~MasterEditDialog() override;

    int Mode = 0; // 0 loaded, 1 new, 2 edit
    VXText *htField(int index) const { return m_fields.value(index); }
    SSPanel *pnlLabel(int index) const { return m_labels.value(index); }

    SSPanel *pnlMain = nullptr;
    QCheckBox *chkContinueAdd = nullptr;
    QLabel *Label1_0 = nullptr;
    ChameleonButton *btnSave = nullptr;
    ChameleonButton *btnClose = nullptr;
    QFrame *Line1[2] = {nullptr, nullptr};

    // Save (btnSave, F2): checks, writes, tells the opener; stays open for the next record
    // when "계속 등록하기" is checked.
    void btnSave_Click();
    virtual void ClearForm() = 0;

protected:
    SSPanel *AddLabel(int index, const QString &caption, int left, int top);
    VXText *AddField(int index, int left, int top, int width, int maxLength, int imeMode);
    // Step 1 of ClearForm: "0" in a number box, "" elsewhere.
    void ClearFields();
    // The code box takes the focus, or the next box when the code box is locked.
    void FocusFirstField();
    // Every box within its byte limit (a save by F2 leaves no box, so the box has not cut it).
    bool CheckLengths();
    // Runs one INSERT or UPDATE: true when a row was written. A refused key gives
    // duplicateMsg; anything else the failure and "nothing saved" messages.
    bool RunSave(const QString &sql, const QVariantList &params, const QString &duplicateMsg);
    static QString NothingSavedText();
    // The message of a key typed into the locked code box in edit mode.
    void SetLockedCodeMessage(const QString &text) { m_lockedCodeMsg = text; }

    virtual bool CheckBeforeSave() = 0;
    virtual bool SaveRec() = 0;
    virtual void AfterSave() {}
    virtual void NotifyOpener() = 0;
    virtual void DropOpener() = 0;
    // Validate of the code box; cancel keeps the focus there.
    virtual void ValidateCode(bool &cancel) = 0;

    bool eventFilter(QObject *o, QEvent *e) override;
    void done(int r) override;
    void showEvent(QShowEvent *e) override;

private:
    QMap<int, VXText *> m_fields;
    QMap<int, SSPanel *> m_labels;
    QString m_lockedCodeMsg;
};
