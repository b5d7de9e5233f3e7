// The slip entry windows worked by the keyboard alone, as office staff enter slips: the arrow
// keys walk every cell (the locked total column too), Tab leaves the grid, a refused amount
// says why and stores nothing.
#include "AppTest.h"
#include "EventOrder.h"
#include "MdiHost.h"
#include "SlipFixture.h"
#include "RealKeys.h"
#include "../grid/tst_printkit.h"
#include "controls/DateRules.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modWinApi.h"
#include "grid/sheet/fpSpread.h"
#include "slips/FrmSlip_exp.h"
#include "slips/FrmSlip_sale.h"
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace {

// The main window whose child-window frame holds the windows of one test, made as the test
// opens its first window.
std::unique_ptr<MdiHost> host;

// Opens a window in the main window's frame as the menu does, the main window active.
template <class W> W *openShown()
{
    if (!host)
        host = std::make_unique<MdiHost>();
    auto *w = new W;
    realkeys::fallback() = w;
    host->open(w);
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        QTest::qFail("the window never became active", __FILE__, __LINE__);
    return w;
}

using realkeys::key;
using realkeys::keys;
using realkeys::type;

QWidget *keyTarget() { return realkeys::target(); }

// Gives the window its activation back as soon as a message box goes, as a desktop does.
class FocusReturn : public QObject
{
public:
    FocusReturn() { qApp->installEventFilter(this); }
    ~FocusReturn() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Hide && qobject_cast<QMessageBox *>(o) && realkeys::fallback())
            QApplication::setActiveWindow(realkeys::fallback());
        return false;
    }
};

SlipEntry *openSlip(bool sale)
{
    return sale ? static_cast<SlipEntry *>(openShown<FrmSlip_sale>()) : openShown<FrmSlip_exp>();
}

bool inGrid(const fpSpread *g)
{
    QWidget *f = QApplication::focusWidget();
    return f && (f == g || g->isAncestorOf(f));
}

} // namespace

class TstSlipKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void twoLinesByKeys_data();
    void twoLinesByKeys();
    void tabLeavesGrid_data();
    void tabLeavesGrid();
    void refusedAmountSaysWhy_data();
    void refusedAmountSaysWhy();
    void nulDroppedFromText_data();
    void nulDroppedFromText();
    void largeAmountsNeverCut_data();
    void largeAmountsNeverCut();
    void gridMenuOnEditedCell();
    void lineAtEndOfFullGrid_data();
    void lineAtEndOfFullGrid();

private:
    std::unique_ptr<SlipFixture> f;
};

void TstSlipKeys::initTestCase()
{
    printkit::prepare();
    DateRules::SetTodaySource([] { return QDate(2024, 5, 7); });
}

void TstSlipKeys::init()
{
    f = std::make_unique<SlipFixture>();
    QVERIFY(f->ready);
}

void TstSlipKeys::cleanup()
{
    for (const char *n : {"FrmSlip_sale", "FrmSlip_exp", "FrmSlip_salesel", "FrmSlip_expsel"})
        while (QWidget *w = FindForm(n)) {
            w->close();
            delete w;
        }
    host.reset();
    f.reset();
}

void TstSlipKeys::twoLinesByKeys_data()
{
    QTest::addColumn<bool>("sale");
    QTest::newRow("trip") << true;
    QTest::newRow("expense") << false;
}

// A whole line and the start of the next one, by keys only: the active cell walks right
// through the locked 합계금액 column and back, down to the new blank line.
void TstSlipKeys::twoLinesByKeys()
{
    QFETCH(bool, sale);
    SlipEntry *w = openSlip(sale);
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    g->setFocus();
    QVERIFY(inGrid(g));
    QCOMPARE(g->ActiveCol(), 1);
    if (sale) {
        key(Qt::Key_Right);
        type("3");
        key(Qt::Key_Right);
        type("1000");
        key(Qt::Key_Right);
        type("2000");
        key(Qt::Key_Right);
        type("300");
        key(Qt::Key_Right);
        // The locked total column is active; it takes no text.
        QCOMPARE(g->ActiveCol(), 6);
        QVERIFY(!g->IsEditing());
        QVERIFY(inGrid(g));
        type("9");
        QCOMPARE(g->DisplayText(6, 1), QString("3,300"));
        key(Qt::Key_Right);
        QCOMPARE(g->ActiveCol(), 7);
        type("야간");
        key(Qt::Key_Return);
        // Back through the locked column, then down.
        keys(Qt::Key_Left, 6);
        QCOMPARE(g->ActiveCol(), 1);
        key(Qt::Key_Down);
        QCOMPARE(g->ActiveRow(), 2);
        keys(Qt::Key_Right, 4);
        type("50");
        key(Qt::Key_Right);
        QCOMPARE(g->ActiveCol(), 6);
        key(Qt::Key_Up);
        QCOMPARE(g->ActiveRow(), 1);
        key(Qt::Key_Down);
        key(Qt::Key_Right);
        type("둘째");
        key(Qt::Key_Return);
    } else {
        key(Qt::Key_Right);
        type("통행료");
        key(Qt::Key_Right);
        type("12500");
        key(Qt::Key_Return);
        keys(Qt::Key_Left, 2);
        QCOMPARE(g->ActiveCol(), 1);
        key(Qt::Key_Down);
        QCOMPARE(g->ActiveRow(), 2);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        type("800");
        key(Qt::Key_Return);
        key(Qt::Key_Left);
        type("주차");
        key(Qt::Key_Return);
    }
    QCOMPARE(boxes.texts(), QStringList());
    const long long sno = w->SlipNo();
    QVERIFY(sno > 0);
    if (sale) {
        Recordset rs = gConn->query("SELECT ccode, qnt, hesu, card, cash, total, bigo FROM sale_d WHERE mno = ? ORDER BY seq",
                                    {sno});
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(rs.value(0, 0).toString(), QString("0001"));
        QCOMPARE(rs.value(0, 1).toLongLong(), 3LL);
        QCOMPARE(rs.value(0, 5).toLongLong(), 3300LL);
        QCOMPARE(rs.value(0, 6).toString(), QString("야간"));
        QCOMPARE(rs.value(1, 0).toString(), QString("0002"));
        QCOMPARE(rs.value(1, 4).toLongLong(), 50LL);
        QCOMPARE(rs.value(1, 5).toLongLong(), 50LL);
        QCOMPARE(rs.value(1, 6).toString(), QString("둘째"));
        QCOMPARE(w->spTotal->DisplayText(6, 1), QString("3,350"));
    } else {
        Recordset rs = gConn->query("SELECT ccode, remarks, total FROM expense_d WHERE mno = ? ORDER BY seq", {sno});
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(rs.value(0, 1).toString(), QString("통행료"));
        QCOMPARE(rs.value(0, 2).toLongLong(), 12500LL);
        QCOMPARE(rs.value(1, 0).toString(), QString("0002"));
        QCOMPARE(rs.value(1, 1).toString(), QString("주차"));
        QCOMPARE(rs.value(1, 2).toLongLong(), 800LL);
        QCOMPARE(w->spTotal->DisplayText(3, 1), QString("13,300"));
    }
    QCOMPARE(g->MaxRows(), 3);
}

void TstSlipKeys::tabLeavesGrid_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<int>("col");
    QTest::newRow("trip, text cell") << true << 1;
    QTest::newRow("trip, locked total") << true << 6;
    QTest::newRow("expense, amount") << false << 3;
}

// Tab saves the cell and gives the focus to the next control; Shift+Tab comes back into the
// grid on the same cell.
void TstSlipKeys::tabLeavesGrid()
{
    QFETCH(bool, sale);
    QFETCH(int, col);
    SlipEntry *w = openSlip(sale);
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    g->setFocus();
    keys(Qt::Key_Right, col - 1);
    QCOMPARE(g->ActiveCol(), col);
    const bool editable = col != 6;
    if (editable && col != 1)
        type("70");
    key(Qt::Key_Tab);
    QVERIFY2(!inGrid(g), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none"));
    QVERIFY(QApplication::focusWidget());
    QVERIFY(w->isAncestorOf(QApplication::focusWidget()));
    if (editable && col != 1)
        QCOMPARE(f->count("SELECT COUNT(*) FROM " + w->Store().lineTable()), 1LL);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(inGrid(g));
    QCOMPARE(g->ActiveCol(), col);
    QCOMPARE(g->IsEditing(), editable);
    QCOMPARE(boxes.texts(), QStringList());
}

void TstSlipKeys::refusedAmountSaysWhy_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString range = "」은(는) -999,999,999,999 에서 999,999,999,999 사이로 입력하세요.";
    const QString digits = "」에는 숫자만 입력할 수 있습니다.";
    QTest::newRow("trip, typed beyond") << true << false << "1000000000000" << "「카드금액" + range;
    QTest::newRow("trip, pasted letters") << true << true << "abc" << "「카드금액" + digits;
    QTest::newRow("trip, pasted beyond") << true << true << "-1,000,000,000,000" << "「카드금액" + range;
    QTest::newRow("expense, typed beyond") << false << false << "99999999999999" << "「금액" + range;
    QTest::newRow("expense, pasted decimal") << false << true << "12.5" << "「금액" + digits;
}

// An amount the cell cannot hold gets the slip store's message; the cell shows its value
// again and the database keeps the line as it was, on a saved line and on the blank line.
void TstSlipKeys::refusedAmountSaysWhy()
{
    QFETCH(bool, sale);
    QFETCH(bool, paste);
    QFETCH(QString, text);
    QFETCH(QString, message);
    SlipEntry *w = openSlip(sale);
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    FocusReturn focusBack;
    const int amountCol = sale ? 4 : 3;
    g->setFocus();
    keys(Qt::Key_Right, amountCol - 1);
    type("1234");
    key(Qt::Key_Return);
    const long long sno = w->SlipNo();
    QVERIFY(sno > 0);
    const QString stored = "SELECT " + QString(sale ? "card" : "total") + " FROM " + w->Store().lineTable();
    auto enter = [&] {
        if (paste) {
            QApplication::clipboard()->setText(text);
            key(Qt::Key_V, Qt::ControlModifier);
        } else {
            type(text);
        }
        key(Qt::Key_Return);
    };
    // A saved line.
    enter();
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(g->CellText(amountCol, 1), QString("1234"));
    QCOMPARE(g->ActiveCol(), amountCol);
    QCOMPARE(g->ActiveRow(), 1);
    QCOMPARE(f->count(stored), 1234LL);
    // The blank line: nothing stored at all.
    boxes.clear();
    key(Qt::Key_Down);
    enter();
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(g->CellText(amountCol, 2), QString());
    QCOMPARE(g->MaxRows(), 2);
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + w->Store().lineTable()), 1LL);
    // The cell works on as before.
    boxes.clear();
    type("999,999,999,999");
    key(Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(f->count("SELECT COUNT(*) FROM " + w->Store().lineTable()), 2LL);
}

void TstSlipKeys::nulDroppedFromText_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<bool>("paste");
    QTest::newRow("trip, input method") << true << false;
    QTest::newRow("expense, pasted") << false << true;
}

// A NUL that reaches a text cell is dropped, as the text boxes drop it.
void TstSlipKeys::nulDroppedFromText()
{
    QFETCH(bool, sale);
    QFETCH(bool, paste);
    SlipEntry *w = openSlip(sale);
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    const int textCol = sale ? 7 : 2;
    g->setFocus();
    keys(Qt::Key_Right, textCol - 1);
    const QString withNul = QString("a") + QChar(0) + "b";
    if (paste) {
        QApplication::clipboard()->setText(withNul);
        key(Qt::Key_V, Qt::ControlModifier);
    } else {
        // As an input method hands it over.
        QInputMethodEvent commit;
        commit.setCommitString(withNul);
        QApplication::sendEvent(keyTarget(), &commit);
    }
    key(Qt::Key_Return);
    QCOMPARE(g->CellText(textCol, 1), QString("ab"));
    const QString stored = gConn->scalar("SELECT " + QString(sale ? "bigo" : "remarks") + " FROM "
                                         + w->Store().lineTable()).toString();
    QCOMPARE(stored, QString("ab"));
    QCOMPARE(boxes.texts(), QStringList());
}

void TstSlipKeys::largeAmountsNeverCut_data()
{
    QTest::addColumn<bool>("sale");
    QTest::newRow("trip") << true;
    QTest::newRow("expense") << false;
}

// The largest amounts: every cell shows its whole number or '#' signs with the number as its
// tip, in the lines and in the total bar; never a number with digits cut off.
void TstSlipKeys::largeAmountsNeverCut()
{
    QFETCH(bool, sale);
    SlipEntry *w = openSlip(sale);
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    g->setFocus();
    const QVector<int> amounts = sale ? QVector<int>{3, 4, 5} : QVector<int>{3};
    keys(Qt::Key_Right, amounts.first() - 1);
    for (int i = 0; i < amounts.size(); ++i) {
        type("999999999999");
        key(i + 1 < amounts.size() ? Qt::Key_Right : Qt::Key_Return);
    }
    key(Qt::Key_Down);
    keys(Qt::Key_Left, sale ? 1 : 0);
    type("999999999999");
    key(Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(g->MaxRows(), 3);
    const int totalCol = sale ? 6 : 3;
    auto wholeOrHashes = [](const fpSpread *grid, int c, int r) {
        const QString shown = grid->ShownText(c, r), value = grid->DisplayText(c, r);
        if (shown == value)
            return grid->CellTip(c, r).isEmpty();
        return !shown.isEmpty() && shown.count('#') == shown.size() && grid->CellTip(c, r) == value;
    };
    for (int r = 1; r <= 2; ++r)
        for (int c = 2; c <= totalCol; ++c)
            QVERIFY2(wholeOrHashes(g, c, r), qPrintable(QString("%1,%2 %3").arg(c).arg(r).arg(g->ShownText(c, r))));
    // Beyond any column: the sums of the bar and the trip's line total.
    const QString sum = sale ? "3,999,999,999,996" : "1,999,999,999,998";
    QCOMPARE(f->count("SELECT SUM(total) FROM " + w->Store().lineTable()), sale ? 3999999999996LL : 1999999999998LL);
    QCOMPARE(w->spTotal->DisplayText(totalCol, 1), sum);
    QVERIFY(w->spTotal->ShownText(totalCol, 1).startsWith("###"));
    QCOMPARE(w->spTotal->CellTip(totalCol, 1), sum);
    if (sale) {
        QCOMPARE(g->DisplayText(6, 1), QString("2,999,999,999,997"));
        QVERIFY(g->ShownText(6, 1).startsWith("###"));
        QCOMPARE(g->CellTip(6, 1), QString("2,999,999,999,997"));
    }
    for (int c = 2; c <= totalCol; ++c)
        QVERIFY(wholeOrHashes(w->spTotal, c, 1));
}

// The right button on the cell being typed in opens the grid menu, not the editor's own; the
// typed text stays and is stored when the cell is left.
void TstSlipKeys::gridMenuOnEditedCell()
{
    SlipEntry *w = openSlip(true);
    fpSpread *g = w->spList;
    BoxAnswerer boxes;
    g->setFocus();
    key(Qt::Key_Right);
    type("12");
    QVERIFY(g->IsEditing());
    QStringList menus;
    SetPopupMenuChooser([&](QMenu *m) {
        menus << m->actions().value(0)->text();
        m->close();
    });
    QLineEdit *ed = g->editor();
    const QPoint at = ed->rect().center();
    QTest::mousePress(ed, Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, ed->mapToGlobal(at));
    QApplication::sendEvent(ed, &menuEvent);
    QTest::mouseRelease(ed, Qt::RightButton, {}, at);
    QTRY_COMPARE(menus, QStringList{"그리드 【줄높이】변경"});
    SetPopupMenuChooser(nullptr);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(g->IsEditing());
    QCOMPARE(ed->text(), QString("12"));
    key(Qt::Key_Return);
    QCOMPARE(f->count("SELECT qnt FROM sale_d"), 12LL);
    QCOMPARE(boxes.texts(), QStringList());
}

void TstSlipKeys::lineAtEndOfFullGrid_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<int>("taller"); // pixels added to the window's height: the last row cut elsewhere
    for (int px : {0, 3, 7, 11}) {
        QTest::newRow(qPrintable(QString("trip, +%1 px").arg(px))) << true << px;
        QTest::newRow(qPrintable(QString("expense, +%1 px").arg(px))) << false << px;
    }
}

// A slip of 1,204 lines, far more than its grid shows: a line typed at the end is stored, and
// the new blank line after it is shown whole, not cut at the bottom of the grid.
void TstSlipKeys::lineAtEndOfFullGrid()
{
    QFETCH(bool, sale);
    QFETCH(int, taller);
    const int lines = 1204;
    long long sno = 0;
    {
        DbTransaction tx(*gConn);
        gConn->exec(QString("INSERT INTO %1 (part, writer, dealdate, bigo) VALUES (1, '00', '2024-05-06', '')")
                        .arg(sale ? "sale_m" : "expense_m"));
        sno = gConn->lastInsertId();
        for (int i = 1; i <= lines; ++i)
            gConn->exec(sale ? "INSERT INTO sale_d (mno, seq, ccode, qnt, hesu, card, cash, total, bigo)"
                               " VALUES (?, ?, '0001', 1, ?, 0, 0, ?, '')"
                             : "INSERT INTO expense_d (mno, seq, ccode, remarks, total) VALUES (?, ?, '0001', '', ?)",
                        sale ? QVariantList{sno, i, i, i} : QVariantList{sno, i, i});
        tx.commit();
    }
    SlipEntry *w = openSlip(sale);
    // The user makes the window taller by its frame.
    QWidget *frame = w->parentWidget();
    frame->resize(frame->width(), frame->height() + taller);
    QVERIFY(eventorder::runQueued());
    w->DispData(sno);
    fpSpread *g = w->spList;
    QCOMPARE(g->MaxRows(), lines + 1);
    QVERIFY(inGrid(g));
    QCOMPARE(g->ActiveRow(), lines + 1);
    BoxAnswerer boxes;
    keys(Qt::Key_Right, 2); // the first amount column of either kind
    type("4500");
    key(Qt::Key_Return);
    QCOMPARE(boxes.boxes.size(), 0);
    const QString table = sale ? "sale_d" : "expense_d";
    const QString amount = sale ? "hesu" : "total";
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM " + table + " WHERE mno = ?", {sno}), lines + 1LL);
    QCOMPARE(SlipFixture::count("SELECT " + amount + " FROM " + table + " WHERE mno = ? AND seq = ?", {sno, lines + 1}),
             4500LL);
    QCOMPARE(g->MaxRows(), lines + 2);
    QVERIFY(eventorder::runQueued());
    const QRect blank = g->visualRect(g->model()->index(lines + 1, 0));
    const QRect shown = g->viewport()->rect();
    QVERIFY2(shown.contains(blank),
             qPrintable(QString("blank line at %1..%2 in 0..%3").arg(blank.top()).arg(blank.bottom()).arg(shown.bottom())));
    // The line just stored stays in sight above it.
    QVERIFY(shown.contains(g->visualRect(g->model()->index(lines, 0))));
}

PELMORA_TEST_MAIN(TstSlipKeys)
#include "tst_slipkeys.moc"
