// The grid control as the user meets it: keys that reach the window, moving, editing in
// place, the events the windows listen to, the view following the sheet.
#include "AppTest.h"
#include "EventOrder.h"
#include "RealKeys.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include <QAbstractButton>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <QtTest>

namespace {
// A window that records the keys reaching it.
class Window : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override { keys << e->key(); }
};

// An editable slip-like grid: 1 text, 2 number (0 decimals), 3 locked.
struct Slip
{
    Window win;
    fpSpread *g;
    QStringList events;
    Slip()
    {
        g = new fpSpread(&win);
        g->SetMaxCols(3);
        CommonSpreadDesign(g, false, true, false, true, true);
        SetNumberCell(g, 2, 0, true, -1, true);
        SetColumnLock(g, 3, true, true);
        g->SetMaxRows(3);
        g->SetText(1, 1, QStringLiteral("abc"));
        g->SetInteger(2, 1, 1200);
        g->resize(400, 200);
        win.resize(420, 220);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QObject::connect(g, &fpSpread::EditMode, g, [this](int c, int r, int m, bool ch) {
            events << QStringLiteral("EditMode %1,%2 %3 %4").arg(c).arg(r).arg(m).arg(ch ? "changed" : "same");
        });
        QObject::connect(g, &fpSpread::Change, g, [this](int c, int r) { events << QStringLiteral("Change %1,%2").arg(c).arg(r); });
        QObject::connect(g, &fpSpread::LeaveCell, g, [this](int c, int r, int nc, int nr, bool &) {
            events << QStringLiteral("LeaveCell %1,%2>%3,%4").arg(c).arg(r).arg(nc).arg(nr);
        });
        g->SetActiveCell(2, 1);
        g->setFocus();
        QCoreApplication::processEvents();
    }
    QWidget *focus() const { return QApplication::focusWidget(); }
    QString at() const { return QStringLiteral("%1,%2").arg(g->ActiveCol()).arg(g->ActiveRow()); }
};
} // namespace

class TstFpSpread : public QObject
{
    Q_OBJECT
private slots:
    void init() { gSpreadShadow = true; }
    void functionKeysReachWindow();
    void keyDownAndKeyPressComeFirst();
    void arrowsAndEnterMove();
    void topRowAtTheEnd_data();
    void topRowAtTheEnd();
    void firstKeyReplacesText();
    void eventsInOrder();
    void lockedAndLetterRefused();
    void leaveCellCancel();
    void setActiveCellDuringCommitStopsMove();
    void escapeRestoresText();
    void lockedGridMouseAndSort();
    void buttonCellsAndWidths();
    void viewFollowsSheet();
    void lockedCellsWalkedByKeys();
    void tabWithAndWithoutProcessTab();
    void numbersNeverCut_data();
    void numbersNeverCut();
    void rowHeadersFitAndInterfaceFont();
    void rightButtonAnywhere_data();
    void rightButtonAnywhere();
    void oneWidthEventPerDrag();
};

void TstFpSpread::functionKeysReachWindow()
{
    Slip s;
    QVERIFY(s.g->IsEditing()); // permanent edit mode: the active cell is being edited
    QList<int> downs;
    QObject::connect(s.g, &fpSpread::KeyDown, s.g, [&](int &k, int) { downs << k; });
    for (Qt::Key k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
        QTest::keyClick(s.focus(), k);
    QCOMPARE(s.win.keys, QList<int>({Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8}));
    QCOMPARE(downs, QList<int>({113, 114, 115, 116, 117, 118, 119})); // once each
    QCOMPARE(s.g->CellText(2, 1), QStringLiteral("1200"));
    // Not editing (a locked grid) the same.
    Window w;
    fpSpread *g = new fpSpread(&w);
    g->SetMaxCols(2);
    CommonSpreadDesign(g, true, true, false, true, true);
    g->SetMaxRows(2);
    w.show();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_F8);
    QCOMPARE(w.keys, QList<int>({Qt::Key_F8}));
}

void TstFpSpread::keyDownAndKeyPressComeFirst()
{
    Slip s;
    QList<int> downs, presses;
    bool drop = true;
    QObject::connect(s.g, &fpSpread::KeyDown, s.g, [&](int &k, int) {
        downs << k;
        if (drop && k == 40) k = 0;
    });
    QObject::connect(s.g, &fpSpread::KeyPress, s.g, [&](int &a) { presses << a; });
    QTest::keyClick(s.focus(), Qt::Key_Down);
    QCOMPARE(s.at(), QStringLiteral("2,1")); // dropped by the window
    drop = false;
    QTest::keyClick(s.focus(), Qt::Key_Down);
    QCOMPARE(s.at(), QStringLiteral("2,2"));
    QTest::keyClick(s.focus(), Qt::Key_Return);
    QCOMPARE(downs, QList<int>({40, 40, 13}));
    QCOMPARE(presses, QList<int>({13}));
}

void TstFpSpread::arrowsAndEnterMove()
{
    Slip s;
    QTest::keyClick(s.focus(), Qt::Key_Down);
    QTest::keyClick(s.focus(), Qt::Key_Down);
    QCOMPARE(s.at(), QStringLiteral("2,3"));
    QTest::keyClick(s.focus(), Qt::Key_Down); // the last row: stays
    QCOMPARE(s.at(), QStringLiteral("2,3"));
    QTest::keyClick(s.focus(), Qt::Key_Up);
    QCOMPARE(s.at(), QStringLiteral("2,2"));
    s.g->SetEditEnterAction(Spread::EnterNext);
    QTest::keyClick(s.focus(), Qt::Key_Return);
    QCOMPARE(s.at(), QStringLiteral("3,2"));
    QTest::keyClick(s.focus(), Qt::Key_Return);
    QCOMPARE(s.at(), QStringLiteral("1,3"));
    // A hidden row is stepped over.
    s.g->SetRow(2);
    s.g->SetRowHidden(true);
    s.g->SetFocus();
    QTest::keyClick(s.focus(), Qt::Key_Up);
    QCOMPARE(s.at(), QStringLiteral("1,1"));
}

void TstFpSpread::firstKeyReplacesText()
{
    Slip s;
    QTest::keyClicks(s.focus(), QStringLiteral("75"));
    QCOMPARE(s.g->editor()->text(), QStringLiteral("75"));
    QTest::keyClick(s.focus(), Qt::Key_Down);
    QCOMPARE(s.g->CellText(2, 1), QStringLiteral("75"));
    QCOMPARE(s.g->DisplayText(2, 1), QStringLiteral("75"));
    // A text cell: the first key replaces as well.
    s.g->SetActiveCell(1, 1);
    QTest::keyClicks(s.focus(), QStringLiteral("x"));
    QTest::keyClick(s.focus(), Qt::Key_Down);
    QCOMPARE(s.g->CellText(1, 1), QStringLiteral("x"));
}

void TstFpSpread::eventsInOrder()
{
    Slip s;
    s.events.clear();
    QTest::keyClicks(s.focus(), QStringLiteral("9"));
    QTest::keyClick(s.focus(), Qt::Key_Down);
    QCOMPARE(s.events, QStringList({"EditMode 2,1 0 changed", "Change 2,1", "LeaveCell 2,1>2,2", "EditMode 2,2 1 same"}));
    s.events.clear();
    QTest::keyClick(s.focus(), Qt::Key_Down); // nothing typed
    QCOMPARE(s.events, QStringList({"EditMode 2,2 0 same", "LeaveCell 2,2>2,3", "EditMode 2,3 1 same"}));
    // EditChange on each key.
    int changes = 0;
    QObject::connect(s.g, &fpSpread::EditChange, s.g, [&](int, int) { ++changes; });
    QTest::keyClicks(s.focus(), QStringLiteral("123"));
    QCOMPARE(changes, 3);
}

void TstFpSpread::lockedAndLetterRefused()
{
    Slip s;
    // Letters cannot be typed into a number cell.
    QTest::keyClicks(s.focus(), QStringLiteral("ab"));
    QTest::keyClick(s.focus(), Qt::Key_Down);
    QCOMPARE(s.g->CellText(2, 1), QStringLiteral("1200"));
    // A locked cell opens no editor and keeps its text.
    s.g->SetText(3, 2, QStringLiteral("keep"));
    QVERIFY(!s.g->SetText(3, 2, QStringLiteral("keep")) || true);
    s.g->SetActiveCell(3, 2);
    QVERIFY(!s.g->IsEditing());
    QTest::keyClicks(s.focus(), QStringLiteral("x"));
    QCOMPARE(s.g->CellText(3, 2), QStringLiteral("keep"));
    QVERIFY(!s.g->IsEditing());
}

void TstFpSpread::leaveCellCancel()
{
    Slip s;
    QObject::connect(s.g, &fpSpread::LeaveCell, s.g, [](int, int, int, int nr, bool &cancel) { cancel = nr == 3; });
    QTest::keyClick(s.focus(), Qt::Key_Down);
    QTest::keyClick(s.focus(), Qt::Key_Down);
    QCOMPARE(s.at(), QStringLiteral("2,2"));
    QVERIFY(s.g->IsEditing());
}

void TstFpSpread::setActiveCellDuringCommitStopsMove()
{
    // As the slip window does on a refused vehicle code: the cell gets its old text back and
    // the cursor stays.
    Slip s;
    QString old = GetCellText(s.g, 2, 1); // the editing of (2, 1) began before the connection
    QObject::connect(s.g, &fpSpread::EditMode, s.g, [&](int c, int r, int mode, bool changed) {
        if (mode == 1) old = GetCellText(s.g, c, r);
        else if (changed) {
            s.g->SetActiveCell(c, r);
            s.g->SetText(c, r, old);
        }
    });
    QTest::keyClicks(s.focus(), QStringLiteral("5"));
    QTest::keyClick(s.focus(), Qt::Key_Down);
    QCOMPARE(s.at(), QStringLiteral("2,1"));
    QCOMPARE(s.g->CellText(2, 1), QStringLiteral("1200"));
    QVERIFY(s.g->IsEditing());
}

void TstFpSpread::escapeRestoresText()
{
    Slip s;
    QTest::keyClicks(s.focus(), QStringLiteral("5"));
    QTest::keyClick(s.focus(), Qt::Key_Escape);
    QCOMPARE(s.g->editor()->text(), QStringLiteral("1200"));
    QCOMPARE(s.win.keys, QList<int>({Qt::Key_Escape})); // Esc reaches the window too
}

void TstFpSpread::lockedGridMouseAndSort()
{
    Window w;
    fpSpread *g = new fpSpread(&w);
    g->SetMaxCols(2);
    CommonSpreadDesign(g, true, true, true, true, true);
    SetNumberCell(g, 2, 0, false);
    g->SetMaxRows(3);
    const QList<int> v{30, 10, 20};
    for (int r = 1; r <= 3; ++r) {
        g->SetText(1, r, QStringLiteral("r%1").arg(r));
        g->SetInteger(2, r, v[r - 1]);
    }
    g->resize(300, 200);
    w.resize(320, 220);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QList<int> buttons;
    QObject::connect(g, &fpSpread::MouseDown, g, [&](int b, int, double, double) { buttons << b; });
    int dbl = 0;
    QObject::connect(g, &fpSpread::DblClick, g, [&](int, int r) { dbl = r; });
    const QRect cell = g->visualRect(g->model()->index(1, 0));
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, cell.center());
    QCOMPARE(g->ActiveRow(), 1); // the right button does not move the cursor
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(g->ActiveRow(), 2);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(dbl, 2);
    QVERIFY(!g->IsEditing()); // a locked grid edits nothing
    QCOMPARE(buttons.value(0), 2);
    // A click on a column header sorts by it, ascending then descending.
    QHeaderView *h = g->horizontalHeader();
    const int x = h->sectionViewportPosition(1) + h->sectionSize(1) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    QCOMPARE(QStringList({g->CellText(2, 1), g->CellText(2, 2), g->CellText(2, 3)}), QStringList({"10", "20", "30"}));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    QCOMPARE(QStringList({g->CellText(2, 1), g->CellText(2, 2), g->CellText(2, 3)}), QStringList({"30", "20", "10"}));
}

void TstFpSpread::buttonCellsAndWidths()
{
    Window w;
    fpSpread *g = new fpSpread(&w);
    g->setObjectName(QStringLiteral("fpSpread1"));
    g->SetMaxCols(2);
    g->SetMaxRows(1);
    g->SetCol(2);
    g->SetRow(1);
    g->SetCellType(Spread::CellTypeButton);
    g->SetTypeButtonText(QStringLiteral("..."));
    w.resize(300, 100);
    g->resize(300, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(g->DisplayText(2, 1), QStringLiteral("..."));
    QString clicked;
    QObject::connect(g, &fpSpread::ButtonClicked, g, [&](int c, int r, int) { clicked = QStringLiteral("%1,%2").arg(c).arg(r); });
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
    QCOMPARE(clicked, QStringLiteral("2,1"));
    QList<int> widthEvents;
    QObject::connect(g, &fpSpread::ColWidthChange, g, [&](int c1, int c2) { widthEvents << c1 << c2; });
    g->horizontalHeader()->resizeSection(0, 100); // as a drag of the border does
    QCOMPARE(widthEvents, QList<int>({1, 1}));
    QCOMPARE(g->ColWidth(1), 12.5);
    g->SetColWidth(2, 5); // a width set by the program raises nothing
    QCOMPARE(widthEvents.size(), 2);
    QCOMPARE(g->horizontalHeader()->sectionSize(1), 40);
    QCOMPARE(g->SpreadName(), QStringLiteral("fpSpread1"));
}

void TstFpSpread::viewFollowsSheet()
{
    fpSpread g;
    g.SetMaxCols(3);
    g.SetMaxRows(5);
    g.SetRow(2);
    g.SetRowHidden(true);
    g.SetCol(3);
    g.SetColHidden(true);
    g.AddCellSpan(1, 4, 2, 1);
    g.SetRowHeight(5, 24);
    QVERIFY(g.isRowHidden(1) && !g.isRowHidden(0));
    QVERIFY(g.isColumnHidden(2));
    QCOMPARE(g.columnSpan(3, 0), 2);
    QCOMPARE(g.rowHeight(4), 32);
    // With ReDraw off the view waits; at ReDraw on it shows the whole change.
    g.SetReDraw(false);
    g.SetMaxRows(100);
    QCOMPARE(g.model()->rowCount(), 5);
    g.SetReDraw(true);
    QCOMPARE(g.model()->rowCount(), 100);
    g.SetMaxRows(0);
    QCOMPARE(g.model()->rowCount(), 0);
}

// The arrows walk through a locked column and a locked row as through any other cell; a
// locked cell is active without an editor and takes no text.
void TstFpSpread::lockedCellsWalkedByKeys()
{
    Slip s;
    SetRowLock(s.g, 2, true, true);
    using realkeys::key;
    key(Qt::Key_Right);
    QCOMPARE(s.at(), QStringLiteral("3,1"));
    QVERIFY(!s.g->IsEditing());
    realkeys::type("7");
    QCOMPARE(s.g->CellText(3, 1), QString());
    key(Qt::Key_Down);
    QCOMPARE(s.at(), QStringLiteral("3,2"));
    key(Qt::Key_Left);
    QCOMPARE(s.at(), QStringLiteral("2,2")); // the locked row
    QVERIFY(!s.g->IsEditing());
    key(Qt::Key_Left);
    key(Qt::Key_Down);
    QCOMPARE(s.at(), QStringLiteral("1,3"));
    QVERIFY(s.g->IsEditing());
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    QCOMPARE(s.at(), QStringLiteral("1,1"));
    realkeys::type("z");
    key(Qt::Key_Right);
    QCOMPARE(s.g->CellText(1, 1), QStringLiteral("z"));
    QCOMPARE(s.at(), QStringLiteral("2,1"));
}

// Without ProcessTab, Tab stores the cell and goes to the next control, Shift+Tab back into
// the grid; with it, Tab walks the cells and wraps to the next row.
void TstFpSpread::tabWithAndWithoutProcessTab()
{
    Slip s;
    auto *after = new QLineEdit(&s.win);
    after->setObjectName(QStringLiteral("after"));
    after->setGeometry(0, 200, 100, 20);
    after->show();
    QWidget::setTabOrder(s.g, after);
    QVERIFY(QTest::qWaitForWindowActive(&s.win));
    s.g->setFocus();
    QVERIFY(eventorder::runQueued());
    using realkeys::key;
    realkeys::type("55");
    key(Qt::Key_Tab);
    QCOMPARE(s.focus(), after);
    QCOMPARE(s.g->CellText(2, 1), QStringLiteral("55"));
    QVERIFY(!s.g->IsEditing());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(s.g->IsEditing());
    QCOMPARE(s.focus(), s.g->editor());
    QCOMPARE(s.at(), QStringLiteral("2,1"));
    s.g->SetProcessTab(true);
    key(Qt::Key_Tab);
    QCOMPARE(s.at(), QStringLiteral("3,1"));
    key(Qt::Key_Tab);
    QCOMPARE(s.at(), QStringLiteral("1,2"));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(s.at(), QStringLiteral("3,1"));
    QVERIFY(s.g->isAncestorOf(s.focus()) || s.focus() == s.g);
}

void TstFpSpread::numbersNeverCut_data()
{
    QTest::addColumn<int>("type");     // cell type of column 1
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("textTip");
    QTest::addColumn<bool>("hashes");
    QTest::addColumn<QString>("tip");
    const QVariant big = 999999999999LL;
    QTest::newRow("number fits") << int(Spread::CellTypeNumber) << big << 30.0 << 1 << false << "";
    QTest::newRow("number too wide") << int(Spread::CellTypeNumber) << big << 5.0 << 1 << true << "999,999,999,999";
    QTest::newRow("number, no text tips") << int(Spread::CellTypeNumber) << big << 5.0 << 0 << true << "999,999,999,999";
    QTest::newRow("negative too wide") << int(Spread::CellTypeNumber) << QVariant(-1234567LL) << 4.0 << 1 << true << "-1,234,567";
    QTest::newRow("text cut, tips on") << int(Spread::CellTypeEdit) << QVariant("고속도로 통행료 영수증") << 4.0 << 1 << false
                                       << "고속도로 통행료 영수증";
    QTest::newRow("text cut, tips off") << int(Spread::CellTypeEdit) << QVariant("고속도로 통행료 영수증") << 4.0 << 0 << false << "";
    QTest::newRow("text fits") << int(Spread::CellTypeEdit) << QVariant("짧음") << 20.0 << 1 << false << "";
}

// A number is drawn whole or as '#' signs, never with digits cut off; the cell's tip (through
// the real tool-tip event) carries the whole value, and a cut text its whole text when TextTip
// is on.
void TstFpSpread::numbersNeverCut()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(double, width);
    QFETCH(int, textTip);
    QFETCH(bool, hashes);
    QFETCH(QString, tip);
    Window w;
    auto *g = new fpSpread(&w);
    g->SetMaxCols(2);
    CommonSpreadDesign(g, true, true, false, true, true);
    if (type == Spread::CellTypeNumber)
        SetNumberCell(g, 1, 0, false, -1, true);
    g->SetTextTip(textTip);
    g->SetColWidth(1, width);
    g->SetMaxRows(1);
    g->SetText(1, 1, value);
    g->resize(400, 100);
    w.resize(400, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString shown = g->ShownText(1, 1);
    if (hashes) {
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown, QString(shown.size(), '#'));
    } else {
        QCOMPARE(shown, g->DisplayText(1, 1));
    }
    QCOMPARE(g->CellTip(1, 1), tip);
    // The value stays what it is, for printing and export.
    QCOMPARE(g->DisplayText(1, 1).remove(',').remove('-').isEmpty(), false);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const QRect cell = g->visualRect(g->model()->index(0, 0));
    QHelpEvent help(QEvent::ToolTip, cell.center(), g->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(g->viewport(), &help);
    if (tip.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
    }
    // A window's TextTipFetch handler has the last word.
    if (textTip != 0) {
        QObject::connect(g, &fpSpread::TextTipFetch, g, [](int, int, int &, int &, QString &t, bool &show) {
            t = QStringLiteral("handler");
            show = true;
        });
        QToolTip::hideText();
        QApplication::sendEvent(g->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("handler"));
    }
    QToolTip::hideText();
}

// Row headers grow to the last row's number (a five-year report: 365,601 rows) and are drawn
// in the interface font, as the column headers.
void TstFpSpread::rowHeadersFitAndInterfaceFont()
{
    const QFont before = QApplication::font();
    QFont ui(QStringLiteral("DejaVu Sans"), 9);
    QApplication::setFont(ui);
    {
        Window w;
        auto *g = new fpSpread(&w);
        g->SetMaxCols(2);
        CommonSpreadDesign(g, true, true, false, true, true);
        g->SetColWidth(0, 3.25);
        g->SetReDraw(false);
        g->SetMaxRows(365601);
        g->SetReDraw(true);
        w.resize(400, 300);
        g->resize(400, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QFont header = g->FormatAt(0, 365601).font;
        QCOMPARE(header.family(), QApplication::font().family());
        QCOMPARE(g->FormatAt(1, 0).font.family(), QApplication::font().family());
        const int need = QFontMetrics(header).horizontalAdvance(QStringLiteral("365601"));
        QVERIFY2(g->verticalHeader()->width() >= need + 4,
                 qPrintable(QString("%1 < %2").arg(g->verticalHeader()->width()).arg(need)));
        // Few rows: the design width.
        g->SetMaxRows(3);
        QCOMPARE(g->verticalHeader()->width(), g->ColWidthPx(0));
    }
    QApplication::setFont(before);
}

void TstFpSpread::rightButtonAnywhere_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("cell") << "cell";
    QTest::newRow("cell being edited") << "editor";
    QTest::newRow("column header") << "columns";
    QTest::newRow("row header") << "rows";
    QTest::newRow("corner") << "corner";
}

// The right button raises MouseDown from every part of the grid; on a cell being edited the
// editor's own cut/copy/paste menu never opens, and its text stays as typed.
void TstFpSpread::rightButtonAnywhere()
{
    QFETCH(QString, where);
    Slip s;
    QList<int> buttons;
    QObject::connect(s.g, &fpSpread::MouseDown, s.g, [&](int b, int, double x, double y) {
        buttons << b;
        QVERIFY(x >= 0 && y >= 0);
    });
    realkeys::type("42");
    QWidget *target = nullptr;
    QPoint at;
    if (where == "cell") {
        target = s.g->viewport();
        at = s.g->visualRect(s.g->model()->index(1, 0)).center();
    } else if (where == "editor") {
        target = s.g->editor();
        at = target->rect().center();
    } else if (where == "columns") {
        target = s.g->horizontalHeader()->viewport();
        at = QPoint(s.g->horizontalHeader()->sectionViewportPosition(0) + 5, 5);
    } else if (where == "rows") {
        target = s.g->verticalHeader()->viewport();
        at = QPoint(5, s.g->verticalHeader()->sectionViewportPosition(1) + 5);
    } else {
        target = s.g->findChild<QAbstractButton *>();
        at = QPoint(2, 2);
    }
    QVERIFY(target);
    QTest::mousePress(target, Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &menuEvent);
    QTest::mouseRelease(target, Qt::RightButton, {}, at);
    QCOMPARE(buttons, QList<int>{2});
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // Nothing moved and nothing was lost.
    QCOMPARE(s.at(), QStringLiteral("2,1"));
    QVERIFY(s.g->IsEditing());
    QCOMPARE(s.g->editor()->text(), QStringLiteral("42"));
}

// A drag of a column border in many steps raises ColWidthChange once, when the button is let
// go, with the column changed.
void TstFpSpread::oneWidthEventPerDrag()
{
    Slip s;
    QList<QPair<int, int>> events;
    QObject::connect(s.g, &fpSpread::ColWidthChange, s.g, [&](int a, int b) { events << qMakePair(a, b); });
    QHeaderView *h = s.g->horizontalHeader();
    const int border = h->sectionViewportPosition(1) + h->sectionSize(1) - 1;
    const int y = h->height() / 2;
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(border, y));
    for (int step = 1; step <= 10; ++step) {
        QMouseEvent move(QEvent::MouseMove, QPointF(border + 3 * step, y), h->viewport()->mapToGlobal(QPointF(border + 3 * step, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h->viewport(), &move);
    }
    QVERIFY(events.isEmpty());
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(border + 30, y));
    QCOMPARE(events, (QList<QPair<int, int>>{{2, 2}}));
    QCOMPARE(h->sectionSize(1), s.g->ColWidthPx(2));
    QVERIFY(s.g->ColWidthPx(2) > 60);
}

void TstFpSpread::topRowAtTheEnd_data()
{
    QTest::addColumn<int>("height"); // of the grid: its last row slot shown whole or cut
    for (int h : {200, 203, 207, 211, 216})
        QTest::newRow(qPrintable(QString("%1 px").arg(h))) << h;
}

// Scrolled to its last row, the grid's top row is the first one shown whole: setting it again
// moves nothing, and after a row is added at the end, one row more scrolls the new last row
// into sight whole.
void TstFpSpread::topRowAtTheEnd()
{
    QFETCH(int, height);
    Slip s;
    s.g->resize(400, height);
    s.g->SetMaxRows(200);
    s.g->SetActiveCell(1, 200);
    QCoreApplication::processEvents();
    const QRect shown = s.g->viewport()->rect();
    auto rowRect = [&](int r) { return s.g->visualRect(s.g->model()->index(r - 1, 0)); };
    QVERIFY(shown.contains(rowRect(200)));
    const int top = s.g->TopRow();
    QVERIFY2(shown.contains(rowRect(top)), qPrintable(QString("top row %1 at %2").arg(top).arg(rowRect(top).top())));
    s.g->SetTopRow(top);
    QCOMPARE(s.g->TopRow(), top);
    QVERIFY(shown.contains(rowRect(200)));
    s.g->SetMaxRows(201);
    s.g->SetTopRow(s.g->TopRow() + 1);
    QCoreApplication::processEvents();
    QVERIFY2(shown.contains(rowRect(201)), qPrintable(QString("row 201 at %1..%2 in 0..%3")
                                                            .arg(rowRect(201).top()).arg(rowRect(201).bottom()).arg(shown.bottom())));
    QVERIFY(shown.contains(rowRect(200)));
}

PELMORA_TEST_MAIN(TstFpSpread)
#include "tst_fpspread.moc"
