/*
 * Builds a report window from an RptDesign and runs its one refresh. The constructor adds the
 * office combo, the slip-date period box and two vehicle-code boxes to the frame's bars, and
 * OnLoad fills the office list, sets the opening period and lays out the grid from the design.
 * Refresh_Sheet reads the controls into an RptFilter through Filter and calls the design's rows
 * function. It then writes the rows into the grid column by column and adds the total row and,
 * when the design names a key column, the subtotal rows. F3, F5, F7 and F8 are taken by an
 * application-wide event filter before any control sees them and handed to Form_KeyDown.
 */
#include "reports/RptWindow.h"
#include "core/util/modTwips.h"
#include "controls/VXCommon.h"
#include "controls/VXTerm.h"
#include "controls/VXText.h"
#include "core/util/modAreaPart.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modMain.h"
#include "core/launch/modMerulin.h"
#include "core/util/modMsgBox.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include "platform/ChameleonButton.h"
#include "platform/SSPanel.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>


RptWindow::RptWindow(const RptDesign &design, QWidget *parent)
    : ListFrame(ListFrame::SetupFor(design.name), parent), m_design(design)
{
    cmbAreaPart = PlaceTw(MakeAreaPartCombo(pnlTop, DesignFont("굴림", 12, true)), 945, 45, 1815, 360);
    btnClose->setText(QStringLiteral("닫기 &C   "));

    Label1[0] = PlaceTw(new QLabel(QStringLiteral("전표일자:"), pnlBottom), 90, 135);
    hmDate = PlaceTw(new VXTerm(pnlBottom), 945, 45, 3885, 390);
    hmDate->setObjectName("hmDate");
    hmDate->setFont(DesignFont("굴림체", 9.75));
    Label1[1] = PlaceTw(new QLabel(QStringLiteral("차호:"), pnlBottom), 5400, 135);
    for (int i = 0; i < 2; ++i) {
        htCarNo[i] = PlaceTw(new VXText(pnlBottom), i == 0 ? 5895 : 7020, 60, 825, 330);
        htCarNo[i]->setObjectName(QStringLiteral("htCarNo_%1").arg(i));
        htCarNo[i]->setFont(DesignFont("굴림", 9.75));
    }
    Label1[2] = PlaceTw(new QLabel(QStringLiteral("~"), pnlBottom), 6795, 135);
    for (QLabel *l : Label1)
        l->adjustSize();
    btnQuery = new ChameleonButton(QStringLiteral("조회 F5  "), pnlBottom);
    btnQuery->setObjectName("btnQuery");
    // Print stands in the second bar beside the query button; Excel and Close in the first.
    btnPrint->setParent(pnlBottom);
    btnExcel->setGeometry(RectTw(8415, 45, 1125, 375));
    btnClose->setGeometry(RectTw(9585, 45, 1125, 375));
    btnQuery->setGeometry(RectTw(8415, 45, 1125, 375));
    btnPrint->setGeometry(RectTw(9585, 45, 1125, 375));

    connect(btnQuery, &QPushButton::clicked, this, &RptWindow::Refresh_Sheet);
    connect(cmbAreaPart, QOverload<int>::of(&QComboBox::activated), this, &RptWindow::cmbAreaPart_Click);

    // The window sees its keys before its controls do.
    qApp->installEventFilter(this);
}

RptWindow::~RptWindow() { qApp->removeEventFilter(this); }

void RptWindow::OnLoad()
{
    FillAreaPartCombo(cmbAreaPart, 0);
    // Without an office there is nothing any query could ask for.
    btnQuery->setEnabled(cmbAreaPart->count() > 0);
    if (m_design.thisYear)
        hmDate->ThisYear();
    else
        hmDate->ThisMonth();
    InitSpread();
}

void RptWindow::InitSpread()
{
    fpSpread *s = spList;
    s->SetMaxCols(m_design.columns.size());
    CommonSpreadDesign(s, true, true, false, true, true);
    // Works on copies, so m_design keeps its columns as given; the net-income column gets the
    // decimal places of an amount too.
    QVector<long> numberCols = m_design.totalCols;
    if (m_design.netCol > 0)
        numberCols << m_design.netCol;
    QVector<GridColumn> columns = m_design.columns;
    for (long c : numberCols)
        columns[c - 1].decPlaces = gDecPlace;
    ApplyGridColumns(s, columns, false);
    // Every figure of a report is a sum of slip lines, beyond what one line's cell takes.
    for (long c : numberCols)
        SetSumRange(s, c, -1);
    s->SetColWidth(0, 3.5);
    s->SetRowHeight(-1, 12);
    s->SetRowHeight(0, 13.3);
    if (m_design.colMerge)
        s->SetColMerge(1, 1);
    if (m_design.netCol > 0) {
        s->SetCol(m_design.netCol);
        s->SetRow(-1);
        // With incomeCol 4 and expenseCol 5 the formula reads "RC4-RC5": each row's net is its own
        // column 4 minus its column 5. This is why the query rows carry no net value.
        s->SetFormula(QStringLiteral("RC%1-RC%2").arg(m_design.incomeCol).arg(m_design.expenseCol));
    }
}

RptFilter RptWindow::Filter() const
{
    RptFilter f;
    f.office = AreaPartCode(cmbAreaPart, 0);
    f.date1 = hmDate->Text1();
    f.date2 = hmDate->Text2();
    f.carFrom = htCarNo[0]->Text();
    f.carTo = htCarNo[1]->Text();
    return f;
}

void RptWindow::Refresh_Sheet()
{
    if (cmbAreaPart->currentIndex() < 0)
        return;
    if (!hmDate->CheckPeriod())
        return;
    const RptFilter f = Filter();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The old result goes first, so a failed or empty query leaves an empty grid; redraw is off
    // until the grid is filled, and it and the cursor are restored on every path below.
    spList->SetMaxRows(0);
    spList->SetReDraw(false);
    RptRows rows;
    const bool ok = m_design.rows(f, rows);
    if (rows.isEmpty()) {
        // A failed query has shown its own message; an empty result tells so briefly.
        if (ok && isVisible())
            ShowNotice(QStringLiteral("검색된 결과가 없습니다."), 500);
    } else {
        fillGrid(rows);
        addTotals();
        // MaxRows is read after addTotals, so the cursor goes to the grid's last row in the
        // design's chosen column.
        spList->SetActiveCell(m_design.activeCol, spList->MaxRows());
        if (spList->isVisible())
            spList->setFocus();
    }
    spList->SetReDraw(true);
    QApplication::restoreOverrideCursor();
}

void RptWindow::fillGrid(const RptRows &rows)
{
    // The grid is sized to the rows exactly; a null texts or numbers pointer means the column
    // holds none of that kind, and kNoNumber marks a cell without a number.
    spList->SetMaxRows(rows.size());
    // Column by column: a report holds up to a few hundred thousand rows.
    for (int c = 1; c <= rows.width(); ++c)
        spList->SetColumnValues(c, 1, rows.size(), rows.texts(c), rows.numbers(c), RptRows::kNoNumber);
}

void RptWindow::addTotals()
{
    AddTotalRow(spList, 1, true, QStringLiteral("[합 계]"));
    // The total row must exist before the subtotals are inserted, which sum the same columns in
    // the same order.
    for (long c : m_design.totalCols)
        SetColumnSumFormula(spList, c);
    if (m_design.subKeyCol > 0)
        InsertSubTotal(spList, m_design.subKeyCol, m_design.totalCols, m_design.totalCols.size() - 1,
                       m_design.subLabelCol, 0, 1, true, 0, false, 0, false, 0, true, 0, m_design.subLabel, 0);
}

QString RptWindow::PrintHeadCenter() const
{
    QString s = QStringLiteral("( 전표일자: ") + hmDate->Text1() + QStringLiteral(" ~ ") + hmDate->Text2();
    const QString a = htCarNo[0]->Text(), b = htCarNo[1]->Text();
    // The vehicle part appears only when at least one bound is typed: with "12" and an empty upper
    // bound it reads ", 차호: 12 ~ ".
    if (!a.isEmpty() || !b.isEmpty())
        s += QStringLiteral(", 차호: ") + a + QStringLiteral(" ~ ") + b;
    return s + QStringLiteral(" )");
}

void RptWindow::cmbAreaPart_Click()
{
    // The choice that filling the list makes at load queries nothing.
    if (LoadDone() && isVisible())
        Refresh_Sheet();
}

void RptWindow::Form_KeyDown(int KeyCode, int)
{
    switch (KeyCode) {
    // F3 puts the cursor in the period box, F7 prints and F8 exports, whatever control holds the
    // focus.
    case vbKeyF3:
        hmDate->SetFocus();
        break;
    case vbKeyF5:
        if (btnQuery->isEnabled())
            Refresh_Sheet();
        break;
    case vbKeyF7:
        btnPrint_Click();
        break;
    case vbKeyF8:
        btnExcel_Click();
        break;
    default:
        break;
    }
}

bool RptWindow::eventFilter(QObject *o, QEvent *e)
{
    // Only an event that WindowKeyPress turns into a key press is looked at; any other passes on
    // untouched.
    const QKeyEvent *k = WindowKeyPress(this, o, e);
    if (!k)
        return false;
    const int key = VbKeyCode(k);
    // Keys the window does not use go on to the control as usual.
    if (key != vbKeyF3 && key != vbKeyF5 && key != vbKeyF7 && key != vbKeyF8)
        return false;
    // Taken here, so that a key passed on from a control to its window does not act twice.
    Form_KeyDown(key, VbShiftState(k));
    return true;
}
