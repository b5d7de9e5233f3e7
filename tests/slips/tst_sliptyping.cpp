// What the clerk types into the slip windows with mouse and keys is what is stored: a click on
// the cell the editor stands on lets typing replace its text, whatever box came up before, a
// further click places the caret, and F3 stores the cell just typed before the list sums it.
// The windows run inside the real main window on a real database, read back after each step;
// clicks go to the widget on top at their point, as the window system sends them.
#include "AppTest.h"
#include "FocusReturn.h"
#include "RealKeys.h"
#include "SlipFixture.h"
#include "UserClick.h"
#include "../grid/tst_printkit.h"
#include "controls/DateRules.h"
#include "core/forms/frmMain.h"
#include "core/forms/modFrmCtrl.h"
#include "grid/sheet/fpSpread.h"
#include "platform/ChameleonButton.h"
#include "slips/SlipEntry.h"
#include "slips/SlipForms.h"
#include "slips/SlipSelect.h"
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>

using realkeys::key;
using realkeys::keys;
using realkeys::type;

namespace {

bool focusIn(const QWidget *w)
{
    QWidget *f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

using userclick::click;

QRect cellRect(fpSpread *g, int col, int row) { return g->visualRect(g->model()->index(row - 1, col - 1)); }

// In the middle of the cell, where the clerk points.
void clickCell(fpSpread *g, int col, int row) { click(g->viewport(), cellRect(g, col, row).center()); }

bool editorOn(fpSpread *g, int col, int row)
{
    return QTest::qWaitFor([&] {
        return g->IsEditing() && g->ActiveCol() == col && g->ActiveRow() == row && g->editor()->hasFocus();
    });
}

// The main window with the slip window of one kind opened from its menu.
struct Desk
{
    SlipFixture f;
    QPointer<frmMain> m;
    bool sale = true;

    bool open(bool tripSlip)
    {
        sale = tripSlip;
        if (!f.ready)
            return false;
        gDBPath = f.env.home() + "/DBS";
        gDBFile = f.env.dbFile();
        gCSType = 0;
        RegisterSlipWindows();
        ShowMainWindow();
        m = MainWindow();
        if (!m || !QTest::qWaitForWindowActive(m))
            return false;
        realkeys::fallback() = m.data();
        m->findChild<QAction *>(sale ? "tb_운행전표" : "mnu2_1_1")->trigger();
        return QTest::qWaitFor([&] { return entry() && focusIn(entry()); });
    }
    ~Desk() { delete m.data(); }

    SlipEntry *entry() const { return qobject_cast<SlipEntry *>(FindForm(sale ? "FrmSlip_sale" : "FrmSlip_exp")); }
    SlipSelect *list() const { return qobject_cast<SlipSelect *>(FindForm(sale ? "FrmSlip_salesel" : "FrmSlip_expsel")); }
    fpSpread *grid() const { return entry()->spList; }
    QString lines() const { return sale ? "sale_d" : "expense_d"; }
    // The amount column the tests type into: 회수권금액 or 금액.
    int amountCol() const { return 3; }

    // A stored slip of office 1 with one whole line of vehicle 0001.
    long long slip(const QString &date = "2024-05-07") const
    {
        const SlipStore st(sale ? SlipStore::Sale : SlipStore::Expense);
        return st.InsertLine(0, 1, date, "00", sale ? QStringList{"0001", "3", "1000", "2000", "300", "", "야간"}
                                                    : QStringList{"0001", "통행료", "12500"}).sno;
    }
    // That slip shown, the editor on line 1 at `col`, reached by keys.
    bool showAt(long long sno, int col)
    {
        entry()->DispData(sno);
        if (!editorOn(grid(), 1, 2))
            return false;
        key(Qt::Key_Up);
        keys(Qt::Key_Right, col - 1);
        return editorOn(grid(), col, 1);
    }
    // A new slip: the keyboard from the office box into the blank line's first cell.
    bool newSlipInGrid()
    {
        keys(Qt::Key_Tab, 2);
        return editorOn(grid(), 1, 1);
    }
    QVariant field(const QString &column, long long sno, int seq = 1) const
    {
        return gConn->scalar("SELECT " + column + " FROM " + lines() + " WHERE mno = ? AND seq = ?", {sno, seq});
    }
};

const char *fieldOf(bool sale, int col)
{
    static const char *const trip[] = {"", "ccode", "qnt", "hesu", "card", "cash", "total", "bigo"};
    static const char *const expense[] = {"", "ccode", "remarks", "total"};
    return sale ? trip[col] : expense[col];
}

} // namespace

class TstSlipTyping : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clickOnEditorCell_data();
    void clickOnEditorCell();
    void clickAfterBox_data();
    void clickAfterBox();
    void secondClickPlacesCaret_data();
    void secondClickPlacesCaret();
    void findStoresTypedCell_data();
    void findStoresTypedCell();
};

void TstSlipTyping::initTestCase()
{
    printkit::prepare();
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("PELMORA_QUIET", "1");
    DateRules::SetTodaySource([] { return QDate(2024, 5, 7); });
}

void TstSlipTyping::clickOnEditorCell_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("stored"); // a line of a stored slip, or the line its first cell has just stored
    QTest::addColumn<QString>("typed");
    auto typedFor = [](bool sale, int col) -> QString {
        if (col == 1)
            return "0002";
        if ((sale && col == 7) || (!sale && col == 2))
            return "night";
        return col == 2 ? "4" : "7000";
    };
    for (bool stored : {false, true})
        for (bool sale : {true, false})
            for (int col : sale ? QList<int>{1, 2, 3, 4, 5, 7} : QList<int>{1, 2, 3})
                QTest::newRow(qPrintable(QString("%1, %2 line, column %3")
                                             .arg(sale ? "trip" : "expense", stored ? "stored" : "new")
                                             .arg(col)))
                    << sale << col << stored << typedFor(sale, col);
}

// The editor stands on the cell, reached by keys, its text selected; a click into the cell and
// what is typed then replaces that text, and leaving the cell stores exactly what was typed.
void TstSlipTyping::clickOnEditorCell()
{
    QFETCH(bool, sale);
    QFETCH(int, col);
    QFETCH(bool, stored);
    QFETCH(QString, typed);
    Desk d;
    QVERIFY(d.open(sale));
    BoxAnswerer boxes;
    FocusReturn back(d.m);
    fpSpread *g = d.grid();
    long long sno = 0;
    int firstCol = 0;
    QString firstTyped;
    if (stored) {
        sno = d.slip();
        QVERIFY(sno > 0);
        QVERIFY(d.showAt(sno, col));
    } else {
        // The line is stored by its first typed cell; the editor then goes on by keys.
        QVERIFY(d.newSlipInGrid());
        firstCol = sale ? (col == 2 ? 3 : 2) : (col == 3 ? 2 : 3);
        firstTyped = (!sale && firstCol == 2) ? "ab" : "5";
        keys(Qt::Key_Right, firstCol - 1);
        QVERIFY(editorOn(g, firstCol, 1));
        type(firstTyped);
        key(Qt::Key_Return);
        keys(col > firstCol ? Qt::Key_Right : Qt::Key_Left, qAbs(col - firstCol));
        QVERIFY(editorOn(g, col, 1));
        sno = d.entry()->SlipNo();
        QVERIFY(sno > 0);
    }
    const QString before = g->CellText(col, 1);
    QCOMPARE(g->editor()->selectedText(), before);
    clickCell(g, col, 1);
    QVERIFY(editorOn(g, col, 1));
    type(typed);
    key(Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(d.field(fieldOf(sale, col), sno).toString(), typed);
    if (firstCol)
        QCOMPARE(d.field(fieldOf(sale, firstCol), sno).toString(), firstTyped);
    QCOMPARE(d.f.count("SELECT COUNT(*) FROM " + d.lines()), 1LL);
    if (sale)
        QCOMPARE(d.field("total", sno), d.field("hesu + card + cash", sno));
}

void TstSlipTyping::clickAfterBox_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<QString>("box");
    QTest::newRow("trip, same-date question answered 예") << true << "same date";
    for (bool sale : {true, false}) {
        const QString kind = sale ? "trip" : "expense";
        QTest::newRow(qPrintable(kind + ", unknown vehicle code")) << sale << "vehicle";
        QTest::newRow(qPrintable(kind + ", database busy")) << sale << "busy";
        QTest::newRow(qPrintable(kind + ", failed save")) << sale << "failed";
        QTest::newRow(qPrintable(kind + ", line delete answered 아니요")) << sale << "delete";
    }
}

// Whatever box came up while the line was typed, a click on the cell the editor then stands on
// lets typing replace its text.
void TstSlipTyping::clickAfterBox()
{
    QFETCH(bool, sale);
    QFETCH(QString, box);
    Desk d;
    QVERIFY(d.open(sale));
    BoxAnswerer boxes;
    FocusReturn back(d.m);
    fpSpread *g = d.grid();
    const int amount = d.amountCol();
    if (box == "same date") {
        // As it was seen: 5 in 매수, Right, 예; then a click on 회수권금액, 7000, Right, 9000, Right.
        QVERIFY(d.slip() > 0);
        QVERIFY(d.newSlipInGrid());
        boxes.answer({"Yes"});
        key(Qt::Key_Right);
        type("5");
        key(Qt::Key_Right);
        QVERIFY(editorOn(g, 3, 1));
        QCOMPARE(boxes.texts(), QStringList{"해당일자에 입력한 운행전표가 이미 존재합니다. 그래도, 입력하시겠습니까?"});
        clickCell(g, 3, 1);
        type("7000");
        key(Qt::Key_Right);
        type("9000");
        key(Qt::Key_Right);
        const long long sno = d.entry()->SlipNo();
        QCOMPARE(d.field("qnt", sno).toLongLong(), 5LL);
        QCOMPARE(d.field("hesu", sno).toLongLong(), 7000LL);
        QCOMPARE(d.field("card", sno).toLongLong(), 9000LL);
        QCOMPARE(d.field("total", sno).toLongLong(), 16000LL);
        QCOMPARE(boxes.texts().size(), 1);
        return;
    }
    if (box == "vehicle") {
        QVERIFY(d.newSlipInGrid());
        type("ZZZZ");
        key(Qt::Key_Right);
        QTRY_COMPARE(boxes.texts(), QStringList{"해당 사업장에 존재하지 않는 차량코드입니다."});
        QVERIFY(editorOn(g, 1, 1));
        QCOMPARE(g->editor()->text(), QString("0001"));
        clickCell(g, 1, 1);
        type("0002");
        key(Qt::Key_Right);
        const long long sno = d.entry()->SlipNo();
        QVERIFY(sno > 0);
        QCOMPARE(d.field("ccode", sno).toString(), QString("0002"));
        QCOMPARE(boxes.texts().size(), 1);
        return;
    }
    const long long sno = d.slip();
    QVERIFY(sno > 0);
    QVERIFY(d.showAt(sno, amount));
    const QString old = g->CellText(amount, 1);
    std::unique_ptr<DbConnection> other;
    if (box == "busy") {
        other = d.f.other();
        other->exec("BEGIN IMMEDIATE");
        other->exec("UPDATE office SET bigo = 'x'");
        d.f.setBusyWait(200);
    } else if (box == "failed") {
        gConn->exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON " + d.lines()
                    + " BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    }
    if (box == "delete") {
        boxes.answer({"No"});
        key(Qt::Key_F4);
        QTRY_COMPARE(boxes.texts(), QStringList{"선택된 내역을 삭제하시겠습니까?"});
    } else {
        type("555");
        key(Qt::Key_Return);
        QTRY_COMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().startsWith("자료를 수정하는 중 오류가 발생했습니다."), qPrintable(boxes.texts().first()));
    }
    if (other) {
        other->exec("ROLLBACK");
        d.f.setBusyWait(30000);
    }
    gConn->exec("DROP TRIGGER IF EXISTS temp.refuse");
    QVERIFY(editorOn(g, amount, 1));
    QCOMPARE(g->editor()->text(), old);
    clickCell(g, amount, 1);
    type("777");
    key(Qt::Key_Return);
    QCOMPARE(d.field(fieldOf(sale, amount), sno).toLongLong(), 777LL);
    QCOMPARE(d.f.count("SELECT COUNT(*) FROM " + d.lines()), 1LL);
    QCOMPARE(boxes.texts().size(), 1);
}

void TstSlipTyping::secondClickPlacesCaret_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<long long>("expected");
    QTest::newRow("trip") << true << 51000LL;
    QTest::newRow("expense") << false << 512500LL;
}

// The first click into the cell keeps its text selected; a second one, at the cell's left
// edge, puts the caret there, and the typed digit goes in front of the amount.
void TstSlipTyping::secondClickPlacesCaret()
{
    QFETCH(bool, sale);
    QFETCH(long long, expected);
    Desk d;
    QVERIFY(d.open(sale));
    BoxAnswerer boxes;
    fpSpread *g = d.grid();
    const long long sno = d.slip();
    QVERIFY(d.showAt(sno, d.amountCol()));
    const QString text = g->CellText(d.amountCol(), 1);
    clickCell(g, d.amountCol(), 1);
    QCOMPARE(g->editor()->selectedText(), text);
    click(g->viewport(), cellRect(g, d.amountCol(), 1).topLeft() + QPoint(4, 4));
    QVERIFY(!g->editor()->hasSelectedText());
    QCOMPARE(g->editor()->cursorPosition(), 0);
    type("5");
    key(Qt::Key_Return);
    QCOMPARE(d.field(fieldOf(sale, d.amountCol()), sno).toLongLong(), expected);
    QCOMPARE(boxes.texts(), QStringList());
}

void TstSlipTyping::findStoresTypedCell_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<bool>("button"); // the 검색 button clicked, or F3 typed
    QTest::addColumn<bool>("stored"); // on a stored slip, or the first cell of a new one
    for (bool sale : {true, false})
        for (bool stored : {true, false})
            for (bool button : {false, true})
                QTest::newRow(qPrintable(QString("%1, %2, %3")
                                             .arg(sale ? "trip" : "expense", stored ? "stored slip" : "new slip",
                                                  button ? "검색 button" : "F3")))
                    << sale << button << stored;
}

// A cell typed and F3 at once: the cell is stored and the list that opens sums it, a new slip
// is among its rows.
void TstSlipTyping::findStoresTypedCell()
{
    QFETCH(bool, sale);
    QFETCH(bool, button);
    QFETCH(bool, stored);
    Desk d;
    QVERIFY(d.open(sale));
    BoxAnswerer boxes;
    fpSpread *g = d.grid();
    // 현금금액 of a stored trip line, 금액 of an expense line; the first amount of a new slip.
    const int col = stored && sale ? 5 : 3;
    long long sno = 0;
    if (stored) {
        sno = d.slip();
        QVERIFY(d.showAt(sno, 1));
    } else {
        QVERIFY(d.newSlipInGrid());
    }
    clickCell(g, col, 1);
    QVERIFY(editorOn(g, col, 1));
    type("777");
    if (button)
        click(d.entry()->btnFind, d.entry()->btnFind->rect().center());
    else
        key(Qt::Key_F3);
    QTRY_VERIFY(d.list() && focusIn(d.list()));
    if (!stored)
        sno = d.entry()->SlipNo();
    QVERIFY(sno > 0);
    QCOMPARE(d.field(fieldOf(sale, col), sno).toLongLong(), 777LL);
    fpSpread *lg = d.list()->spList;
    int row = 0;
    for (int r = 1; r <= lg->MaxRows(); ++r)
        if (lg->CellText(2, r).toLongLong() == sno)
            row = r;
    QVERIFY2(row > 0, "the slip is not in the list");
    // 현금금액 and 합계금액 of the trip list, 합계금액 of the expense list.
    if (sale) {
        QCOMPARE(lg->DisplayText(6, row), QString(stored ? "777" : "0"));
        QCOMPARE(lg->DisplayText(7, row), QString(stored ? "3,777" : "777"));
    } else {
        QCOMPARE(lg->DisplayText(4, row), QString("777"));
    }
    QCOMPARE(boxes.texts(), QStringList());
}

PELMORA_TEST_MAIN(TstSlipTyping)
#include "tst_sliptyping.moc"
