/*
 * Lists the slips of one office within a period, one row per slip with the sums of its lines, and
 * hands a chosen slip to the entry window of its kind. The constructor builds the controls and
 * wires the selection to the button, a double click and Enter. OnLoad fills the office combo and
 * the default period, then lays out the grid. An application-wide event filter maps F3, F5, F7 and
 * F8 and records whether focus came by a mouse click. That record lets Form_Activate, queued on
 * each activation, give the grid focus only when no clicked control holds it.
 */
#include "slips/SlipSelect.h"
#include "controls/DateRules.h"
#include "controls/VXCommon.h"
#include "controls/VXTerm.h"
#include "core/util/modAreaPart.h"
#include "core/forms/modFormIni.h"
#include "core/forms/modFrmCtrl.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "core/launch/modMerulin.h"
#include "core/util/modMsgBox.h"
#include "grid/print/cFpPreview.h"
#include "grid/sheet/fpSpread.h"
#include "grid/excel/modExcel_sp.h"
#include "grid/sheet/modSpread60.h"
#include "platform/ChameleonButton.h"
#include "platform/SSPanel.h"
#include "slips/SlipForms.h"
#include "core/util/modTwips.h"
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>


SlipSelect::SlipSelect(const SlipSelectDesign &design, QWidget *parent)
    : ListFrame(ListFrame::SetupFor(design.name), parent), m_design(design)
{
    cmbAreaPart = PlaceTw(MakeAreaPartCombo(pnlTop, DesignFont("굴림", 12, true)), 90, 45, 1590, 360);
    btnSel = PlaceTw(new ChameleonButton(QStringLiteral("선택 &S   "), pnlTop), 6390, 45, 1125, 375);
    btnSel->setObjectName("btnSel");
    Label1 = PlaceTw(new QLabel(QStringLiteral("전표일자:"), pnlBottom), 90, 135);
    Label1->adjustSize();
    hmDate = PlaceTw(new VXTerm(pnlBottom), 945, 45, 3885, 390);
    hmDate->setObjectName("hmDate");
    hmDate->setFont(DesignFont("굴림체", 9.75));
    btnFind = PlaceTw(new ChameleonButton(QStringLiteral("조회 F5  "), pnlBottom), 5220, 45, 1125, 375);
    btnFind->setObjectName("btnFind");
    // Print and Excel stand in the second bar, beside the query button.
    btnPrint->setParent(pnlBottom);
    btnExcel->setParent(pnlBottom);
    btnClose->setGeometry(RectTw(7560, 45, 1125, 375));
    btnPrint->setGeometry(RectTw(6390, 45, 1125, 375));
    btnExcel->setGeometry(RectTw(7560, 45, 1125, 375));

    connect(btnSel, &QPushButton::clicked, this, &SlipSelect::btnSel_Click);
    connect(btnFind, &QPushButton::clicked, this, &SlipSelect::Refresh_Sheet);
    connect(cmbAreaPart, QOverload<int>::of(&QComboBox::activated), this, &SlipSelect::cmbAreaPart_Click);
    // Row 0 is the header row, so a double click there selects nothing.
    connect(spList, &fpSpread::DblClick, this, [this](int, int row) {
        if (row > 0)
            btnSel_Click();
    });
    connect(spList, &fpSpread::KeyPress, this, [this](int &key) {
        // The key is passed by reference; setting it to 0 keeps the grid from also handling the
        // Enter it has turned into a selection.
        if (key == 13 && spList->ActiveRow() > 0) {
            key = 0;
            btnSel_Click();
        }
    });

    // Installed on the application rather than on the window, so key and focus events of every
    // child widget reach eventFilter; the destructor removes it.
    qApp->installEventFilter(this);
}

SlipSelect::~SlipSelect() { qApp->removeEventFilter(this); }

// The frame's load steps: placement and style, then this, then the stored settings.
void SlipSelect::OnLoad()
{
    // Result stays 0 until a slip is chosen from this load on.
    m_result = 0;
    FillAreaPartCombo(cmbAreaPart, 0);
    const QDate today = DateRules::Today();
    // The default period runs from the day before today through today.
    hmDate->setText1(DateRules::Format(today.addDays(-1)));
    hmDate->setText2(DateRules::Format(today));
    InitSpread();
}

void SlipSelect::InitSpread()
{
    fpSpread *s = spList;
    const int n = m_design.columns.size();
    s->SetMaxCols(n);
    CommonSpreadDesign(s, true, true, false, true, true);
    s->SetColWidth(0, 3.5);
    s->SetRowHeight(-1, 12);
    s->SetRowHeight(0, 13.3);
    ApplyGridColumns(s, m_design.columns, false);
    // Column 1 holds the date, and the query orders by date, so rows of the same day are adjacent
    // and merge into one cell.
    s->SetColMerge(1, 1);
}

void SlipSelect::DoReport(long iAreaPart)
{
    // The selection itself queries nothing; the list is queried once, while it opens, so
    // an empty list brings no notice.
    for (int i = 0; i < cmbAreaPart->count(); ++i)
        if (cmbAreaPart->itemData(i).toLongLong() == iAreaPart)
            cmbAreaPart->setCurrentIndex(i);
    // The notice is silenced only for this one query; F5, the query button and an office change
    // still report an empty result.
    m_quiet = true;
    Refresh_Sheet();
    m_quiet = false;
}

void SlipSelect::Refresh_Sheet()
{
    // The grid is emptied first, so a missing office or a refused period leaves an empty list
    // rather than the previous result.
    spList->SetMaxRows(0);
    if (cmbAreaPart->currentIndex() < 0)
        return;
    if (!hmDate->CheckPeriod())
        return;
    const QString d1 = hmDate->Text1(), d2 = hmDate->Text2();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    spList->SetReDraw(false);
    // Used here only for the kind's table names.
    const SlipStore st(m_design.kind);
    // The inner join leaves slips without lines out of the list, and the grouping makes the sums
    // part add up each slip's lines. Result columns are 0 number, 1 writer, 2 date, 3 name, then
    // the sums from 4 on.
    const QString sql = QStringLiteral("SELECT m.sno, m.writer, m.dealdate, u.name, ") + m_design.sums
                        + QStringLiteral(" FROM ") + st.masterTable() + QStringLiteral(" AS m INNER JOIN ") + st.lineTable()
                        // A writer no longer among the users still leaves the slip in the list,
                        // with no name; one name per code, so no line is counted twice.
                        + QStringLiteral(" AS d ON m.sno = d.mno"
                                         " LEFT JOIN (SELECT code, MIN(name) AS name FROM local_user GROUP BY code) AS u"
                                         " ON m.writer = u.code"
                                         " WHERE m.part = ? AND m.dealdate BETWEEN ? AND ?"
                                         " GROUP BY m.sno, m.writer, m.dealdate, u.name ORDER BY m.dealdate, m.sno");
    Recordset rs;
    // The parameters follow the placeholders: office, first date, last date. A negative count
    // fills nothing and shows no notice either.
    const long n = OpenRecordset(rs, sql, {cmbAreaPart->currentData().toInt(), d1, d2});
    if (n > 0) {
        spList->SetMaxRows(int(n));
        // The first three grid columns are date, number and writer; for example, 7 design columns
        // give 4 sums, read from result columns 4 to 7.
        const int sums = m_design.columns.size() - 3;
        for (int r = 0; r < n; ++r) {
            // The name is taken as text, so a writer without a matching user shows as empty.
            QVector<QVariant> v{rs.value(r, 2), rs.value(r, 0), rs.value(r, 3).toString()};
            for (int k = 0; k < sums; ++k)
                v << rs.value(r, 4 + k);
            spList->SetRowValues(r + 1, v);
        }
    } else if (n == 0 && isVisible() && !m_quiet) {
        ShowNotice(QStringLiteral("검색된 결과가 없습니다."), 500);
    }
    CloseRs(rs);
    if (spList->MaxRows() > 0)
        spList->SetActiveCell(1, spList->MaxRows());
    if (spList->isVisible())
        spList->setFocus();
    spList->SetReDraw(true);
    QApplication::restoreOverrideCursor();
}

long long SlipSelect::GetSelectedSno() const
{
    if (spList->MaxRows() == 0)
        return 0;
    // Column 2 holds the slip number.
    return (long long)spList->NumberAt(2, spList->ActiveRow());
}

void SlipSelect::btnSel_Click()
{
    if (spList->ActiveRow() <= 0) {
        MsgInfo(QStringLiteral("리스트에서 자료를 선택하세요."));
        return;
    }
    m_result = GetSelectedSno();
    if (m_result == 0) {
        MsgInfo(QStringLiteral("리스트에서 자료를 선택하세요.(소계, 합계라인 제외)"));
        return;
    }
    // The cast fails when the window of that name is no SlipEntry, and then nothing is shown.
    auto *entry = qobject_cast<SlipEntry *>(OpenSlipForm(m_design.entryName));
    if (!entry)
        return;
    entry->DispData(m_result);
    FormFocus(entry);
}

QString SlipSelect::PrintHeadCenter() const
{
    return QStringLiteral("( 전표일자: ") + hmDate->Text1() + QStringLiteral(" ~ ") + hmDate->Text2() + QStringLiteral(" )");
}

void SlipSelect::cmbAreaPart_Click()
{
    // Only a loaded, shown list queries on an office change; DoReport selects the office and
    // queries by itself.
    if (LoadDone() && isVisible())
        Refresh_Sheet();
}

bool SlipSelect::eventFilter(QObject *o, QEvent *e)
{
    // The filter sees every widget in the application, so only focus entering this window is
    // recorded.
    if (e->type() == QEvent::FocusIn && o->isWidgetType() && isAncestorOf(static_cast<QWidget *>(o)))
        m_clickedFocus = static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason;
    // Key events that WindowKeyPress does not hand back pass on untouched.
    const QKeyEvent *k = WindowKeyPress(this, o, e);
    if (!k)
        return false;
    // Returning true consumes the key so no other widget acts on it.
    switch (VbKeyCode(k)) {
    case vbKeyF3:
        hmDate->SetFocus();
        return true;
    case vbKeyF5:
        Refresh_Sheet();
        return true;
    case vbKeyF7:
        btnPrint_Click();
        return true;
    case vbKeyF8:
        btnExcel_Click();
        return true;
    default:
        return false;
    }
}

void SlipSelect::showEvent(QShowEvent *e)
{
    ListFrame::showEvent(e);
    if (spList->MaxRows() > 0)
        spList->setFocus();
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The show event can come more than once; the flag keeps the connection single, so one
    // activation does not queue Form_Activate twice.
    if (sub && !m_activationSeen) {
        m_activationSeen = true;
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates now) {
            // Only the change from inactive to active counts, not every state change.
            if (!(was & Qt::WindowActive) && (now & Qt::WindowActive))
                activated();
        });
    }
}

void SlipSelect::changeEvent(QEvent *e)
{
    // Without an MDI child window, activation of the top-level window takes the place of the child
    // window's state change.
    ListFrame::changeEvent(e);
    // Without the main window the list is a window of its own.
    if (e->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        activated();
}

void SlipSelect::activated()
{
    // The child window gives back the focus it had only after it has become active: the grid
    // takes it once that is done.
    QMetaObject::invokeMethod(this, &SlipSelect::Form_Activate, Qt::QueuedConnection);
}

void SlipSelect::Form_Activate()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Because the call was queued, activity is checked again now: a child window must be its
    // area's active one, and a top-level window must be the active window.
    const bool active = sub ? sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub : isActiveWindow();
    if (!active || spList->MaxRows() == 0)
        return;
    // A control of the list that was clicked keeps the focus the click gave it; an open
    // drop-down list keeps it too. With no focus at all (the main window waits to be active
    // again after a message box) the grid gets it for then.
    const QWidget *fw = QApplication::focusWidget();
    // Focus outside this window, or a control inside it that got focus by a click, is left alone;
    // focus inside it that came any other way is moved to the grid.
    if (fw && (!isAncestorOf(fw) || m_clickedFocus))
        return;
    spList->setFocus();
}

