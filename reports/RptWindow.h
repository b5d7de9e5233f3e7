#pragma once
// The shell shared by the seven vehicle reports: office, slip-date period, optional range of
// vehicle codes, query, print, Excel and close, and the one refresh procedure that fills the
// grid from a report's rows, adds the total row and the subtotal rows. A report gives its
// grid design and its rows (reports/RptQuery.h) in an RptDesign.
#include "grid/list/ListFrame.h"
#include "grid/sheet/modSpread60.h"
#include "reports/RptQuery.h"
#include <QString>
#include <QVector>

class ChameleonButton;
class QComboBox;
class QLabel;
class SSPanel;
class VXTerm;
class VXText;
class fpSpread;

struct RptDesign
{
    QString name;                 // window name: settings file and print settings key
    QString caption;              // window caption and printed title
    bool thisYear = false;        // period at opening: this year, otherwise this month
    QVector<GridColumn> columns;  // the amount columns are made number cells
    bool colMerge = false;        // equal neighbours in column 1 show as one cell
    long activeCol = 1;           // column of the total row made active after a query
    long netCol = 0, incomeCol = 0, expenseCol = 0; // net income = income - expense (0: none)
    // The amount columns, summed in the total row and the subtotal rows in this order; with
    // the net-income column they are the number columns.
    QVector<long> totalCols;
    long subKeyCol = 0;           // 0: no subtotals
    long subLabelCol = 0;
    QString subLabel;
    bool (*rows)(const RptFilter &, RptRows &) = nullptr;
};

class RptWindow : public ListFrame
{
    Q_OBJECT
public:
    explicit RptWindow(const RptDesign &design, QWidget *parent = nullptr);
    ~RptWindow() override;

    // Reads the filter, queries afresh and refills the grid. Runs only with an office and a
    // valid period.
    void Refresh_Sheet();
    // The filter as the controls hold it now.
    RptFilter Filter() const;
    // The centre line of the print header, from the controls as they stand.
    QString PrintHeadCenter() const override;
    const RptDesign &Design() const { return m_design; }

    // The frame's bars, grid and buttons (pnlTop, pnlBottom, pnlList, spList, btnClose,
    // btnExcel, btnPrint) and the report's own controls:
    QComboBox *cmbAreaPart = nullptr;
    ChameleonButton *btnQuery = nullptr;
    QLabel *Label1[3] = {nullptr, nullptr, nullptr};
    VXTerm *hmDate = nullptr;
    VXText *htCarNo[2] = {nullptr, nullptr};

protected:
    void OnLoad() override;
    void InitSpread();
    void Form_KeyDown(int KeyCode, int Shift);
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void cmbAreaPart_Click();
    void fillGrid(const RptRows &rows);
    void addTotals();

    RptDesign m_design;
};
