#pragma once
// The slip selection list shared by both slip kinds: the slips of one office in a period with
// the sums of their lines; a chosen slip is shown in the entry window of its kind.
#include "grid/list/ListFrame.h"
#include "slips/SlipEntry.h"
#include <QString>
#include <QVector>
#include <QWidget>

class ChameleonButton;
class QComboBox;
class QLabel;
class SSPanel;
class VXTerm;
class fpSpread;

struct SlipSelectDesign
{
    SlipStore::Kind kind = SlipStore::Sale;
    QString name, caption, entryName;
    QVector<GridColumn> columns;  // 1 date, 2 number, 3 writer, then the sums
    QString sums;                     // the SUM(...) AS ... part of the query
};

class SlipSelect : public ListFrame
{
    Q_OBJECT
public:
    explicit SlipSelect(const SlipSelectDesign &design, QWidget *parent = nullptr);
    ~SlipSelect() override;

    // Selects the office and queries the list once.
    void DoReport(long iAreaPart);
    void Refresh_Sheet();
    long long Result() const { return m_result; }
    void btnSel_Click();
    // The centre line of the print header, from the period as it stands.
    QString PrintHeadCenter() const override;
    const SlipSelectDesign &Design() const { return m_design; }

    // The frame's bars, grid and Close, Print and Excel buttons, and the window's own controls:
    QComboBox *cmbAreaPart = nullptr;
    ChameleonButton *btnSel = nullptr, *btnFind = nullptr;
    QLabel *Label1 = nullptr;
    VXTerm *hmDate = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void OnLoad() override;

private:
    // The list has become the active window: brought forward by F3 of its entry window, the
    // 창 menu, a click on it.
    void activated();
    void Form_Activate();
    void InitSpread();
    long long GetSelectedSno() const;
    void cmbAreaPart_Click();

    SlipSelectDesign m_design;
    long long m_result = 0;
    bool m_quiet = false;
    bool m_activationSeen = false;
    bool m_clickedFocus = false;  // the list's control with the focus got it by a click
};
