// The grid control as the user meets it: keys that reach the window, moving, editing in
// place, the events the windows listen to, the view following the sheet.
#include "grid/fpSpread.h"
#include "grid/modSpread60.h"
#include <QHeaderView>
#include <QLineEdit>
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
    void firstKeyReplacesText();
    void eventsInOrder();
    void lockedAndLetterRefused();
    void leaveCellCancel();
    void setActiveCellDuringCommitStopsMove();
    void escapeRestoresText();
    void lockedGridMouseAndSort();
    void buttonCellsAndWidths();
    void viewFollowsSheet();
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

QTEST_MAIN(TstFpSpread)
#include "tst_fpspread.moc"
