#pragma once
// The slip entry window shared by the trip slip and the travel-expense slip: header (office,
// slip number, date with weekday), the lines grid that saves every cell as soon as it is left,
// the total bar, line and slip delete, and the hand-over from the selection list. Each kind
// gives only its design (columns, sums, texts); the saving itself is SlipStore's.
#include "grid/list/ListFrame.h"
#include "grid/sheet/modSpread60.h"
#include "slips/modSlipSave.h"
#include <QPair>
#include <QString>
#include <QVector>
#include <QWidget>

class ChameleonButton;
class QComboBox;
class QLabel;
class SSPanel;
class VXDate;
class fpSpread;


struct SlipEntryDesign
{
    SlipStore::Kind kind = SlipStore::Sale;
    QString name;        // window name: settings file
    QString caption;
    QString selName;     // the selection list of this kind
    QVector<GridColumn> columns;
    QString formula;     // column formula of formulaCol ("" none)
    int formulaCol = 0;
    QVector<QPair<int, int>> sums;  // (summed column, hidden column); the bar shows it under the first
    QString deleteTitle, deletePrompt;
};

class SlipEntry : public ListFrame
{
    Q_OBJECT
public:
    explicit SlipEntry(const SlipEntryDesign &design, QWidget *parent = nullptr);
    ~SlipEntry() override;

    // Shows slip nCode (0: a new slip). Open edits are committed first; nothing is written.
    void DispData(long long nCode);
    void btnNew_Click();
    void btnFind_Click();
    void btnRecDel_Click();
    void AddNewRow();
    void SetTotalFormula();
    // The shown slip's number, 0 for a new slip.
    long long SlipNo() const;
    // The office chosen in the combo, 0 for none.
    int Office() const;
    // The line number of a row (-2: the active row), 0 on the blank line.
    long long GetRowSeq(long row) const;
    // Ends the editing of the active cell, which saves it when it was changed.
    void CommitOpenEdit();
    const SlipStore &Store() const { return m_store; }
    const SlipEntryDesign &Design() const { return m_design; }

    // The frame's bars, grids and Close button, and the window's own controls:
    SSPanel *pnlLabel[3] = {nullptr, nullptr, nullptr};
    ChameleonButton *btnFind = nullptr, *btnNew = nullptr, *btnRecDel = nullptr;
    QComboBox *cmbAreaPart = nullptr;
    QLabel *lblCode = nullptr, *lblWeek = nullptr;
    VXDate *hdField = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void OnLoad() override;
    void AfterLoad() override;
    void OnUnload() override;

private:
    void InitSpread();
    // The office's next open vehicle after `above`; "" without an office or on a failure (shown).
    QString nextCarCode(int office, const QString &above, const QString &procedure);
    void ClearMaster();
    bool DispMaster(long long n, SlipData *data);
    void DispDetail(const SlipData &data);
    void setSlipNo(long long sno);
    void lblCode_Change();
    void hdField_Change();
    void cmbAreaPart_Click();
    void spList_EditMode(int col, int row, int mode, bool changeMade);
    void spList_Change(int col, int row);
    void spList_TextRefused(int col, int row, const QString &text);
    void spList_KeyDown(int &keyCode, int shift);
    void commitCell(int col, int row, const QString &oldText);
    void showLine(int row, const SlipLine &line);
    void refreshTotalBar();
    void showFailure(const SlipResult &r);
    // A change made meanwhile on another computer: the slip shown again as stored.
    void reloadLater();
    // F4 took the slip's last line and the slip with it.
    void slipDeletedWithLastLine();
    void selectOffice(int office);
    void dropExtraOffice();

    SlipEntryDesign m_design;
    SlipStore m_store;
    QString m_oldValue;       // the text of the cell whose editing began last
    bool m_committing = false;
    bool m_showingSlip = false;
    bool m_settingDate = false;
    int m_storedOffice = 0;   // the shown slip's office as stored
    QString m_storedDate;     // the shown slip's date as stored
    int m_extraOffice = -1;   // combo item added for a slip of a hidden office
};
