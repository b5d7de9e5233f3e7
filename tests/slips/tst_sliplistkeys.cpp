// The keyboard in the slip windows as the main window holds them: F3 into the list's period
// and typed dates, the office list opened and left by Tab or a function key, and Alt+letter
// that is no access key in the entry grid, the database read back.
#include "AppTest.h"
#include "EventOrder.h"
#include "EventOrder.h"
#include "MainDesk.h"
#include "RealKeys.h"
#include "../grid/tst_printkit.h"
#include "controls/DateBox.h"
#include "controls/DateRules.h"
#include "controls/VXTerm.h"
#include "core/forms/frmMain.h"
#include "core/forms/modFrmCtrl.h"
#include "grid/sheet/fpSpread.h"
#include "slips/SlipForms.h"
#include "slips/SlipSelect.h"
#include "slips/modSlipSave.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

class TstSlipListKeys : public QObject
{
    Q_OBJECT
    std::unique_ptr<MainDesk> d;

    // The entry window opened from the main window, then its list by F3.
    SlipSelect *openList(bool sale);
    static QString entryName(bool sale) { return sale ? "FrmSlip_sale" : "FrmSlip_exp"; }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void f3RetypesPeriod_data();
    void f3RetypesPeriod();
    void openOfficeListKeys_data();
    void openOfficeListKeys();
    void altLetterTypesNothing_data();
    void altLetterTypesNothing();
};

void TstSlipListKeys::initTestCase()
{
    printkit::prepare();
    QApplication::setQuitOnLastWindowClosed(false);
    DateRules::SetTodaySource([] { return QDate(2024, 5, 7); });
    qputenv("PELMORA_QUIET", "1");
}

void TstSlipListKeys::init()
{
    d = std::make_unique<MainDesk>();
    QVERIFY(d->open());
}

void TstSlipListKeys::cleanup() { d.reset(); }

SlipSelect *TstSlipListKeys::openList(bool sale)
{
    const SlipStore st(sale ? SlipStore::Sale : SlipStore::Expense);
    const QStringList cells = sale ? QStringList{"0001", "1", "100", "1", "1", "", ""} : QStringList{"0001", "", "100"};
    for (const char *day : {"2024-05-05", "2024-05-06", "2024-05-07"})
        if (!st.InsertLine(0, 1, day, "00", cells).ok())
            return nullptr;
    QStringList other = cells;
    other[0] = "0101";
    if (!st.InsertLine(0, 2, "2024-05-07", "00", other).ok()) // 지점
        return nullptr;
    return qobject_cast<SlipSelect *>(d->show(sale ? "FrmSlip_salesel" : "FrmSlip_expsel"));
}

void TstSlipListKeys::f3RetypesPeriod_data()
{
    QTest::addColumn<bool>("sale");
    QTest::newRow("운행전표 검색") << true;
    QTest::newRow("여비지출 검색") << false;
}

// F3 puts the caret at the start of the period's first date, from the grid and from the date
// box itself, so that eight digits are the date; the query then takes the period typed.
void TstSlipListKeys::f3RetypesPeriod()
{
    QFETCH(bool, sale);
    SlipSelect *list = openList(sale);
    QVERIFY(list);
    QLineEdit *start = list->hmDate->meDate(0)->box();
    QLineEdit *end = list->hmDate->meDate(1)->box();
    realkeys::key(Qt::Key_F3);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(start));
    QCOMPARE(start->cursorPosition(), 0);
    realkeys::type("20240506");
    QCOMPARE(list->hmDate->Text1(), QString("2024-05-06"));
    // Again, with the focus in the box and the caret at its end.
    realkeys::key(Qt::Key_F3);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(start));
    QCOMPARE(start->cursorPosition(), 0);
    realkeys::type("20240505");
    QCOMPARE(list->hmDate->Text1(), QString("2024-05-05"));
    // Enter goes on to the end date, retyped from its start too.
    realkeys::key(Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(end));
    QCOMPARE(end->cursorPosition(), 0);
    realkeys::type("20240505");
    QCOMPARE(list->hmDate->Text2(), QString("2024-05-05"));
    realkeys::key(Qt::Key_F5);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list->spList));
    QCOMPARE(list->spList->CellText(1, 1), QString("2024-05-05"));
    QCOMPARE(list->spList->CellText(1, 2), QString()); // the one slip of the day, then the total
    // And from the grid once more.
    realkeys::key(Qt::Key_F3);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(start));
    QCOMPARE(start->cursorPosition(), 0);
    realkeys::type("20240507");
    QCOMPARE(list->hmDate->Text1(), QString("2024-05-07"));
}

void TstSlipListKeys::openOfficeListKeys_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("pick"); // Down in the open list first
    for (bool sale : {true, false})
        for (bool pick : {false, true}) {
            const QString n = QString(sale ? "운행전표 검색" : "여비지출 검색") + (pick ? " 지점" : "");
            QTest::addRow("%s Tab", qPrintable(n)) << sale << int(Qt::Key_Tab) << false << pick;
            QTest::addRow("%s Shift+Tab", qPrintable(n)) << sale << int(Qt::Key_Backtab) << true << pick;
            QTest::addRow("%s F5", qPrintable(n)) << sale << int(Qt::Key_F5) << false << pick;
            QTest::addRow("%s F3", qPrintable(n)) << sale << int(Qt::Key_F3) << false << pick;
        }
}

// With the office list open, Tab and Shift+Tab close it and move on as from the closed box,
// and the window's keys work as with the list closed. The office the keys moved to in the list
// is chosen as Enter chooses it: the list queries it at once, the query gives the grid the
// focus, and the key goes on from there. Else the office stays.
void TstSlipListKeys::openOfficeListKeys()
{
    QFETCH(bool, sale);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(bool, pick);
    SlipSelect *list = openList(sale);
    QVERIFY(list);
    QComboBox *office = list->cmbAreaPart;
    QCOMPARE(office->currentData().toInt(), 1);
    const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    // Where the key takes the focus from the closed list, or from the grid after a query.
    QWidget *expected = nullptr;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        QWidget *from = pick ? static_cast<QWidget *>(list->spList) : office;
        from->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), from);
        realkeys::key(Qt::Key(key), mods);
        QTRY_VERIFY(QApplication::focusWidget() != from);
        expected = QApplication::focusWidget();
    } else if (key == Qt::Key_F3) {
        expected = list->hmDate->meDate(0)->box();
    } else {
        expected = list->spList; // the query gives the grid the focus
    }
    office->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(office));
    list->spList->SetMaxRows(0);
    realkeys::key(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(office->view()->isVisible());
    if (pick)
        realkeys::key(Qt::Key_Down);
    realkeys::key(Qt::Key(key), mods);
    QTRY_VERIFY(!office->view()->isVisible());
    realkeys::windowBack();
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    QCOMPARE(office->currentData().toInt(), pick ? 2 : 1);
    QTRY_COMPARE(list->spList->MaxRows() > 0, pick || key == Qt::Key_F5);
    if (pick)
        QCOMPARE(list->spList->CellText(1, 1), QString("2024-05-07"));
}

void TstSlipListKeys::altLetterTypesNothing_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<bool>("editing");
    QTest::newRow("운행전표 cell") << true << false;
    QTest::newRow("운행전표 editor") << true << true;
    QTest::newRow("여비지출 cell") << false << false;
    QTest::newRow("여비지출 editor") << false << true;
}

// Alt+A is no access key of the entry window: neither the grid nor its editor takes the letter,
// and leaving the cell stores no line.
void TstSlipListKeys::altLetterTypesNothing()
{
    QFETCH(bool, sale);
    QFETCH(bool, editing);
    auto *entry = qobject_cast<SlipEntry *>(d->show(entryName(sale)));
    QVERIFY(entry);
    fpSpread *g = entry->spList;
    const SlipStore st(sale ? SlipStore::Sale : SlipStore::Expense);
    const int textCol = st.lastCol() - (sale ? 0 : 1); // 비고, 적요
    g->setFocus();
    g->SetActiveCell(textCol, 1);
    QTRY_VERIFY(QApplication::focusWidget() == g || QApplication::focusWidget() == g->editor());
    if (editing) {
        g->SetEditMode(true);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(g->editor()));
        g->editor()->clear();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    QVERIFY(!g->IsEditing() || g->editor()->text().isEmpty());
    realkeys::key(Qt::Key_Return);
    QVERIFY(eventorder::runQueued());
    QCOMPARE(g->CellText(textCol, 1), QString());
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM " + st.lineTable()), 0LL);
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM " + st.masterTable()), 0LL);
    // A letter typed plainly is taken and stored, so the keys did reach the grid.
    g->SetActiveCell(textCol, 1);
    realkeys::type("a");
    realkeys::key(Qt::Key_Return);
    QTRY_COMPARE(SlipFixture::count("SELECT COUNT(*) FROM " + st.lineTable()), 1LL);
}

PELMORA_TEST_MAIN(TstSlipListKeys)
#include "tst_sliplistkeys.moc"
