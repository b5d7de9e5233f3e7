// Where the keyboard is when a slip window opens from the main window, the walk of the Tab
// key through its header, and where it is when an entry window and its list hand each other
// the keyboard: a slip chosen in the list, the list brought forward, the same-date question.
#include "AppTest.h"
#include "EventOrder.h"
#include "FocusWalk.h"
#include "MainDesk.h"
#include "FocusReturn.h"
#include "RealKeys.h"
#include "controls/DateRules.h"
#include "controls/VXTerm.h"
#include "core/forms/frmMain.h"
#include "core/forms/modFrmCtrl.h"
#include "platform/ChameleonButton.h"
#include "slips/FrmSlip_exp.h"
#include "slips/FrmSlip_expsel.h"
#include "slips/FrmSlip_sale.h"
#include "slips/FrmSlip_salesel.h"
#include "slips/SlipForms.h"
#include "../grid/tst_printkit.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <optional>

using namespace focuswalk;

namespace {

// Lets what the window system and the windows have queued run: a focus put somewhere late
// shows up before the next key.
bool settle() { return eventorder::runQueued(); }

// The main window with the slip windows of one kind, worked by keys as its user works it.
struct SlipDesk : MainDesk
{
    bool sale = true;

    bool open(bool tripSlip)
    {
        sale = tripSlip;
        if (!MainDesk::open())
            return false;
        m->findChild<QAction *>(sale ? "tb_운행전표" : "mnu2_1_1")->trigger();
        return QTest::qWaitFor([&] { return entry() && focusIn(entry()); });
    }

    SlipEntry *entry() const { return qobject_cast<SlipEntry *>(FindForm(sale ? "FrmSlip_sale" : "FrmSlip_exp")); }
    SlipSelect *list() const { return qobject_cast<SlipSelect *>(FindForm(sale ? "FrmSlip_salesel" : "FrmSlip_expsel")); }
    QString master() const { return sale ? "sale_m" : "expense_m"; }
    QString lines() const { return sale ? "sale_d" : "expense_d"; }

    // A slip of office 1 with one line of vehicle 0001.
    long long slip(const QString &date, const QString &amount) const
    {
        const SlipStore st(sale ? SlipStore::Sale : SlipStore::Expense);
        return st.InsertLine(0, 1, date, "00", sale ? QStringList{"0001", "", amount, "", "", "", ""}
                                                    : QStringList{"0001", "", amount}).sno;
    }
    // Where the keyboard is: the control and its window.
    QString where() const
    {
        QWidget *a = active();
        return focusName() + " in " + (a ? a->objectName() : QString("(no window)"));
    }
    // The window whose grid has the keyboard, ready for the next key.
    bool gridFocused(QWidget *form) const
    {
        return QTest::qWaitFor([&] { return active() == form && focusIn(static_cast<ListFrame *>(form)->spList); })
               && settle() && active() == form && focusIn(static_cast<ListFrame *>(form)->spList);
    }
};

// Answers the next message box with Enter, its default button, as the user does.
class EnterOnBox : public QObject
{
public:
    EnterOnBox() { startTimer(20); }
    QStringList texts;

protected:
    void timerEvent(QTimerEvent *) override
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || m_seen == box)
            return;
        m_seen = box;
        texts << box->text();
        QWidget *target = box->focusWidget() ? box->focusWidget() : box->defaultButton();
        QTest::keyClick(target, Qt::Key_Return);
    }

private:
    QPointer<QMessageBox> m_seen;
};

} // namespace

class TstSlipFocus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opening_data();
    void opening();
    void slipFromList_data();
    void slipFromList();
    void listBroughtForward_data();
    void listBroughtForward();
    void listControlClicked();
    void sameDateQuestion_data();
    void sameDateQuestion();
};

void TstSlipFocus::initTestCase()
{
    printkit::prepare();
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("PELMORA_QUIET", "1");
    DateRules::SetTodaySource([] { return QDate(2024, 5, 7); });
}

void TstSlipFocus::opening_data()
{
    QTest::addColumn<QString>("action");   // the main window's menu item or toolbar button
    QTest::addColumn<bool>("list");        // then the slip list, by F3
    QTest::addColumn<QStringList>("walk"); // the focus, then after each Tab
    // The office first; the grid takes Tab on to the find button.
    const QStringList entry{"cmbAreaPart", "hdField_0", "spList", "btnFind", "cmbAreaPart"};
    // The list's query gives its grid the focus; Tab then walks the upper bar, the lower bar.
    const QStringList list{"spList", "cmbAreaPart", "btnSel", "btnClose", "hmDate", "hmDate",
                           "btnFind", "btnPrint", "btnExcel", "spList"};
    QTest::newRow("trip slip") << "tb_운행전표" << false << entry;
    QTest::newRow("travel-expense slip") << "mnu2_1_1" << false << entry;
    QTest::newRow("trip slip list") << "tb_운행전표" << true << list;
    QTest::newRow("travel-expense slip list") << "mnu2_1_1" << true << list;
}

void TstSlipFocus::opening()
{
    QFETCH(QString, action);
    QFETCH(bool, list);
    QFETCH(QStringList, walk);
    MainDesk d;
    QVERIFY(d.open());
    frmMain *m = d.m;
    QAction *a = m->findChild<QAction *>(action);
    QVERIFY(a);
    a->trigger();
    QWidget *w = m->mdi()->activeSubWindow() ? m->mdi()->activeSubWindow()->widget() : nullptr;
    QVERIFY(w);
    if (list) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F3);
        QTRY_VERIFY(m->mdi()->activeSubWindow() && m->mdi()->activeSubWindow()->widget() != w);
        w = m->mdi()->activeSubWindow()->widget();
    }
    // A control of the window, not the window itself.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != w
                && w->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(tabWalk(walk.size() - 1), walk);
}

void TstSlipFocus::slipFromList_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<QString>("how");   // Enter in the list's grid, a double click, the 선택 button
    QTest::addColumn<bool>("closed");   // the entry window closed before the choice
    for (bool sale : {true, false}) {
        const char *kind = sale ? "trip" : "expense";
        for (const char *how : {"Enter", "double click", "button"})
            QTest::newRow(qPrintable(QString("%1, %2").arg(kind, how))) << sale << how << false;
        for (const char *how : {"Enter", "double click"})
            QTest::newRow(qPrintable(QString("%1, %2, entry closed").arg(kind, how))) << sale << how << true;
    }
}

// A slip chosen in the list is shown with the keyboard on the blank line's vehicle code:
// what is typed next makes a new line, and the slip's date stays as stored.
void TstSlipFocus::slipFromList()
{
    QFETCH(bool, sale);
    QFETCH(QString, how);
    QFETCH(bool, closed);
    SlipDesk d;
    QVERIFY(d.open(sale));
    const long long sno = d.slip("2024-05-06", "500");
    QVERIFY(sno > 0);
    realkeys::key(Qt::Key_F3);
    SlipSelect *list = d.list();
    QVERIFY(list);
    QVERIFY2(d.gridFocused(list), qPrintable(d.where()));
    fpSpread *g = list->spList;
    QCOMPARE(g->MaxRows(), 1);
    if (closed) {
        d.entry()->parentWidget()->close();
        QTRY_VERIFY(!d.entry());
        QVERIFY2(d.gridFocused(list), qPrintable(d.where()));
    }
    if (how == "Enter") {
        realkeys::key(Qt::Key_Return);
    } else if (how == "double click") {
        const QRect cell = g->visualRect(g->model()->index(0, 0));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        QTest::mouseClick(list->btnSel, Qt::LeftButton);
    }
    SlipEntry *w = nullptr;
    QTRY_VERIFY((w = d.entry()) && w->SlipNo() == sno);
    QVERIFY2(d.gridFocused(w), qPrintable(d.where()));
    QCOMPARE(w->spList->ActiveRow(), 2);
    QCOMPARE(w->spList->ActiveCol(), 1);
    realkeys::type("0003");
    realkeys::key(Qt::Key_Right);
    QTRY_COMPARE(SlipFixture::count("SELECT COUNT(*) FROM " + d.lines() + " WHERE mno = ?", {sno}), 2LL);
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM " + d.lines() + " WHERE mno = ? AND seq = 2 AND ccode = '0003'", {sno}), 1LL);
    QCOMPARE(gConn->scalar("SELECT dealdate FROM " + d.master() + " WHERE sno = ?", {sno}).toString(), QString("2024-05-06"));
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM " + d.master()), 1LL);
    QVERIFY(MainDesk::focusIn(w->spList));
    QCOMPARE(w->spList->ActiveCol(), 2);
}

void TstSlipFocus::listBroughtForward_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<QString>("way");   // how the open list is brought forward
    for (bool sale : {true, false})
        for (const char *way : {"F3", "window menu", "title click"})
            QTest::newRow(qPrintable(QString("%1, %2").arg(sale ? "trip" : "expense", way))) << sale << way;
}

// An open list brought forward has the keyboard on its grid, wherever it was when the list
// was left: Up and Enter open the slip above. The entry window brought back by the 창 menu
// has it where it was, in its grid.
void TstSlipFocus::listBroughtForward()
{
    QFETCH(bool, sale);
    QFETCH(QString, way);
    SlipDesk d;
    QVERIFY(d.open(sale));
    const long long s1 = d.slip("2024-05-06", "100");
    const long long s2 = d.slip("2024-05-07", "200");
    realkeys::key(Qt::Key_F3);
    SlipSelect *list = d.list();
    QVERIFY(list);
    QVERIFY2(d.gridFocused(list), qPrintable(d.where()));
    QCOMPARE(list->spList->ActiveRow(), 2);
    realkeys::key(Qt::Key_Return);
    SlipEntry *w = d.entry();
    QTRY_COMPARE(w->SlipNo(), s2);
    QVERIFY2(d.gridFocused(w), qPrintable(d.where()));
    // Back to the list, whose keyboard goes to its period box; then to the entry window.
    realkeys::key(Qt::Key_F3);
    QVERIFY2(d.gridFocused(list), qPrintable(d.where()));
    realkeys::key(Qt::Key_F3);
    QTRY_COMPARE(focusName(), QString("hmDate"));
    d.chooseWindow(w);
    QVERIFY2(d.gridFocused(w), qPrintable(d.where()));
    QCOMPARE(w->spList->ActiveRow(), 2);

    if (way == "F3") {
        realkeys::key(Qt::Key_F3);
    } else if (way == "window menu") {
        d.chooseWindow(list);
    } else {
        auto *sub = qobject_cast<QMdiSubWindow *>(list->parentWidget());
        QVERIFY(sub);
        const int bar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(sub->width() / 3, bar / 2));
    }
    QVERIFY2(d.gridFocused(list), qPrintable(d.where()));
    QCOMPARE(list->spList->ActiveRow(), 2);
    realkeys::key(Qt::Key_Up);
    realkeys::key(Qt::Key_Return);
    QTRY_COMPARE(w->SlipNo(), s1);
    QVERIFY2(d.gridFocused(w), qPrintable(d.where()));
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM " + d.lines()), 2LL);
}

// A click on a control of the list behind keeps the focus there.
void TstSlipFocus::listControlClicked()
{
    SlipDesk d;
    QVERIFY(d.open(true));
    d.slip("2024-05-07", "100");
    realkeys::key(Qt::Key_F3);
    SlipSelect *list = d.list();
    QVERIFY(list && d.gridFocused(list));
    realkeys::key(Qt::Key_Return);
    QVERIFY2(d.gridFocused(d.entry()), qPrintable(d.where()));
    // The period box's first date.
    QList<QLineEdit *> boxes = list->hmDate->findChildren<QLineEdit *>();
    QVERIFY(!boxes.isEmpty());
    QTest::mouseClick(boxes.first(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE(d.active(), static_cast<QWidget *>(list));
    QVERIFY(settle());
    QCOMPARE(focusName(), QString("hmDate"));
}

void TstSlipFocus::sameDateQuestion_data()
{
    QTest::addColumn<bool>("listOpen");   // the list already open behind the entry window
    QTest::addColumn<bool>("yes");
    QTest::newRow("No, list not open") << false << false;
    QTest::newRow("No, list open behind") << true << false;
    QTest::newRow("Yes") << false << true;
}

// A new trip slip on a date that has one: No brings the list forward and leaves the keyboard
// on its grid, nothing stored; Yes stores the line and the keyboard stays in the entry grid.
void TstSlipFocus::sameDateQuestion()
{
    QFETCH(bool, listOpen);
    QFETCH(bool, yes);
    SlipDesk d;
    QVERIFY(d.open(true));
    const long long s0 = d.slip("2024-05-07", "100");
    SlipEntry *w = d.entry();
    if (listOpen) {
        realkeys::key(Qt::Key_F3);
        QVERIFY(d.list() && d.gridFocused(d.list()));
        d.chooseWindow(w);
        QTRY_COMPARE(d.active(), static_cast<QWidget *>(w));
    }
    fpSpread *g = w->spList;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    QTRY_VERIFY(MainDesk::focusIn(g));
    realkeys::keys(Qt::Key_Right, 2);
    realkeys::type("700");
    FocusReturn back(d.m);
    std::optional<BoxAnswerer> clicks;
    std::optional<EnterOnBox> enter;
    if (yes)
        clicks.emplace().answer({"Yes"});
    else
        enter.emplace();
    realkeys::key(Qt::Key_Right);
    const QString question = "해당일자에 입력한 운행전표가 이미 존재합니다. 그래도, 입력하시겠습니까?";
    if (yes) {
        QTRY_COMPARE(clicks->texts(), QStringList{question});
        QTRY_VERIFY(w->SlipNo() > s0);
        QVERIFY2(d.gridFocused(w), qPrintable(d.where()));
        QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM sale_d WHERE mno = ?", {w->SlipNo()}), 1LL);
        return;
    }
    QTRY_COMPARE(enter->texts, QStringList{question});
    SlipSelect *list = nullptr;
    QTRY_VERIFY((list = d.list()));
    QVERIFY2(d.gridFocused(list), qPrintable(d.where()));
    QCOMPARE(g->CellText(3, 1), QString());
    QCOMPARE(w->SlipNo(), 0LL);
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM sale_m"), 1LL);
    // The list's keys are the user's: Enter shows the slip of that date.
    realkeys::key(Qt::Key_Return);
    QTRY_COMPARE(w->SlipNo(), s0);
    QVERIFY2(d.gridFocused(w), qPrintable(d.where()));
}

PELMORA_TEST_MAIN(TstSlipFocus)
#include "tst_slipfocus.moc"
