/*
 * Tests for VXCombo, a combo with a second text column (List2/Text2) and a number (ItemData) for
 * each row, built around an inner QComboBox. make() puts a fresh combo with three rows and codes
 * into a Host and counts Click signals. cleanup() deletes that host after every test so the slots
 * do not share widgets. The tests cover how rows, codes and numbers are kept in step, which keys
 * move the selection or move focus with and without AutoTab or AutoShowItem, the size of the
 * dropped list, the fixed height, and saving properties.
 */
#include "AppTest.h"
#include "ControlsTestHost.h"
#include "controls/VXCombo.h"
#include "controls/VXCommon.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modTemplate.h"
#include <QAbstractItemView>
#include <QComboBox>

class TstVXCombo : public QObject
{
    Q_OBJECT
    Host *h = nullptr;
    // The combo under test, created by make() and owned by the host once added.
    VXCombo *c = nullptr;
    // Number of Click signals since the last make(). The tests reset it by hand before counting
    // key moves.
    int clicks = 0;

    void make(bool autoShow = false)
    {
        h = new Host;
        c = new VXCombo;
        c->setAutoShowItem(autoShow);
        c->AddItem(QString::fromUtf8("차량코드"), QVariant(), "code");
        c->AddItem(QString::fromUtf8("등록번호"), QVariant(), "carno");
        c->AddItem(QString::fromUtf8("비고"), QVariant(), "bigo");
        h->add(c);
        clicks = 0;
        connect(c, &VXCombo::Click, this, [this] { ++clicks; });
    }
    QComboBox *cmb() const { return c->cmbMain(); }
    // The list counts as open while the inner combo's popup view is visible.
    bool listOpen() const { return cmb()->view()->isVisible(); }

private slots:
    void cleanup()
    {
        delete h;
        h = nullptr;
    }
    void itemNumbers_data();
    void itemNumbers();
    void rowsAndCodes();
    void findCode();
    void findItemData();
    void listIndexSelectsBoth();
    void clearEmptiesBoth();
    void autoShowItem();
    void autoTabKeys();
    void keysWithoutAutoTab();
    void hostKeyDownStopsMove();
    void listSize();
    void heightSnapsBack();
    void searchModeFiller();
    void properties();
};

// AddItem reads the row text as a number for ItemData. Text outside the int range, text that is
// not a number, and text with a NUL all give 0, while group commas are allowed.
void TstVXCombo::itemNumbers_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("number");
    QTest::newRow("12") << "12" << 12;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("max") << "2147483647" << 2147483647;
    QTest::newRow("min") << "-2147483647" << -2147483647;
    QTest::newRow("over") << "2147483648" << 0;
    QTest::newRow("under") << "-2147483648" << 0;
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("2.5") << "2.5" << 2;
    QTest::newRow("3.5") << "3.5" << 4;
    QTest::newRow("grouped") << "1,234" << 1234;
    QTest::newRow("huge") << "99999999999999999999999" << 0;
    QTest::newRow("nul") << QString("12") + QChar(0) << 0;
}

void TstVXCombo::itemNumbers()
{
    QFETCH(QString, item);
    QFETCH(int, number);
    VXCombo v;
    v.AddItem(item, QVariant(), "A");
    QCOMPARE(v.ItemData(0), number);
    QCOMPARE(v.List2(0), QString("A"));
    QCOMPARE(v.NewIndex(), 0);
}

void TstVXCombo::rowsAndCodes()
{
    VXCombo v;
    // Before any row exists, Text2 reads "Combo2".
    QCOMPARE(v.Text2(), QString("Combo2"));
    v.AddItem("a");
    QCOMPARE(v.List2(0), QString());
    QCOMPARE(v.ListIndex(), -1); // adding selects nothing
    // An index of 0 given to AddItem inserts the row in front. NewIndex reports 0, and the earlier
    // "a" moves to row 1.
    v.AddItem("b", 0, "B");
    QCOMPARE(v.List(0), QString("b"));
    QCOMPARE(v.List2(0), QString("B"));
    QCOMPARE(v.NewIndex(), 0);
    QCOMPARE(v.ListCount(), 2);
    v.setListIndex(1);
    QCOMPARE(v.Text(), QString("a"));
    QCOMPARE(v.Text2(), QString());
    v.setText2("free");
    QCOMPARE(v.Text2(), QString("free"));
    QCOMPARE(v.ListIndex(), 1);
}

void TstVXCombo::findCode()
{
    make();
    // Without the second argument, FindCODE only returns the row, selects nothing and raises no
    // Click.
    QCOMPARE(c->FindCODE("carno"), 1);
    QCOMPARE(c->ListIndex(), -1);
    QCOMPARE(clicks, 0);
    QCOMPARE(c->FindCODE("carno", true), 1);
    QCOMPARE(c->Text(), QString("등록번호"));
    QCOMPARE(c->Text2(), QString("carno"));
    QCOMPARE(clicks, 1);
    // Codes are matched case-sensitively. A failed search returns -1 and leaves the earlier
    // selection in place.
    QCOMPARE(c->FindCODE("CARNO", true), -1);
    QCOMPARE(c->ListIndex(), 1);
}

void TstVXCombo::findItemData()
{
    VXCombo v;
    v.AddItem("x");
    v.AddItem("12");
    v.AddItem("12");
    // Two rows read 12, and FindItemData returns the first of them.
    QCOMPARE(v.FindItemData(12), 1);
    QCOMPARE(v.FindItemData(99), -1);
    v.setListIndex(2);
    QCOMPARE(v.ItemData(), 12);
    // setItemData overrides the number that AddItem read from the row text.
    v.setItemData(2, 77);
    QCOMPARE(v.ItemData(), 77);
}

void TstVXCombo::listIndexSelectsBoth()
{
    make();
    c->setListIndex(2);
    QCOMPARE(cmb()->currentIndex(), 2);
    QCOMPARE(c->Text2(), QString("bigo"));
    QCOMPARE(clicks, 1);
    // Index -1 clears both the row text and its code.
    c->setListIndex(-1);
    QCOMPARE(c->Text(), QString());
    QCOMPARE(c->Text2(), QString());
}

void TstVXCombo::clearEmptiesBoth()
{
    make();
    c->setListIndex(1);
    c->Clear();
    QCOMPARE(c->ListCount(), 0);
    // Clear removes the codes as well, so a row added afterwards gets its own code and not an old
    // one.
    QCOMPARE(c->List2(0), QString());
    QCOMPARE(c->ListIndex(), -1);
    c->AddItem("z", QVariant(), "Z");
    QCOMPARE(c->List2(0), QString("Z"));
}

void TstVXCombo::autoShowItem()
{
    make(true);
    // Tabbing into a combo with AutoShowItem on opens its list at once. The second half of the
    // test shows that with the option off, the list stays closed.
    QTest::keyClick(h->before, Qt::Key_Tab);
    settle();
    QVERIFY(listOpen());
    // Up and Down move the selection of the open list and raise Click.
    c->setListIndex(0);
    clicks = 0;
    QTest::keyClick(cmb()->view(), Qt::Key_Down);
    QCOMPARE(c->ListIndex(), 1);
    QCOMPARE(c->Text2(), QString("carno"));
    QCOMPARE(clicks, 1);
    // Right moves on without changing the selection.
    QTest::keyClick(cmb()->view(), Qt::Key_Right);
    settle();
    QVERIFY(!listOpen());
    QCOMPARE(c->ListIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), h->after);
    // The host is deleted here because make() replaces h and c. cleanup() then deletes the second
    // host.
    delete h;
    make(false);
    QTest::keyClick(h->before, Qt::Key_Tab);
    settle();
    QCOMPARE(QApplication::focusWidget(), cmb());
    QVERIFY(!listOpen());
}

void TstVXCombo::autoTabKeys()
{
    make();
    c->setListIndex(0);
    cmb()->setFocus();
    settle();
    QTest::keyClick(cmb(), Qt::Key_Down);
    QCOMPARE(c->ListIndex(), 1);
    QTest::keyClick(cmb(), Qt::Key_Up);
    QCOMPARE(c->ListIndex(), 0);
    // With AutoTab on, Right and Return move focus forward and Left moves it back. None of these
    // keys changes the selection, while Up and Down change the row.
    QTest::keyClick(cmb(), Qt::Key_Right);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->after);
    QCOMPARE(c->ListIndex(), 0);
    cmb()->setFocus();
    QTest::keyClick(cmb(), Qt::Key_Left);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->before);
    cmb()->setFocus();
    QTest::keyClick(cmb(), Qt::Key_Return);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->after);
}

void TstVXCombo::keysWithoutAutoTab()
{
    make();
    c->setAutoTab(false);
    c->setListIndex(0);
    cmb()->setFocus();
    settle();
    // With AutoTab off, Right and Left act like Down and Up and keep focus in the combo.
    QTest::keyClick(cmb(), Qt::Key_Right);
    settle();
    QCOMPARE(QApplication::focusWidget(), cmb());
    QCOMPARE(c->ListIndex(), 1);
    QTest::keyClick(cmb(), Qt::Key_Left);
    QCOMPARE(c->ListIndex(), 0);
}

void TstVXCombo::hostKeyDownStopsMove()
{
    make();
    // Setting the key code to 0 in a KeyDown handler cancels the key, so Return does not move
    // focus.
    connect(c, &VXCombo::KeyDown, this, [](int &code, int &) {
        if (code == vbKeyReturn)
            code = 0;
    });
    cmb()->setFocus();
    settle();
    QTest::keyClick(cmb(), Qt::Key_Return);
    settle();
    QCOMPARE(QApplication::focusWidget(), cmb());
}

void TstVXCombo::listSize()
{
    make();
    // The first argument sets the dropped width and the second the height. The expected pixels
    // equal the arguments divided by 15, rounded down: 1900 gives 126 and 5000 gives 333.
    c->SetListSize(1900, 5000);
    QCOMPARE(c->droppedHeight(), 333);
    QCOMPARE(c->droppedWidth(), 126);
    c->SetListSize(2500, 2000);
    QCOMPARE(c->droppedHeight(), 133);
    QCOMPARE(c->droppedWidth(), 166);
    cmb()->setFocus();
    cmb()->showPopup();
    settle();
    // The height given is the most the list takes: three rows take less, and the list is as
    // tall as they are.
    QWidget *popup = cmb()->view()->window();
    // The height set is an upper limit. Three short rows make a popup shorter than 133 that still
    // shows its last row whole.
    QVERIFY(popup->height() + cmb()->height() < 133);
    const QRect last = cmb()->view()->visualRect(cmb()->model()->index(2, 0));
    QVERIFY(last.bottom() <= cmb()->view()->viewport()->rect().bottom());
    QVERIFY(popup->height() < 3 * last.height() + 14);
    QVERIFY(popup->width() >= 166);
    cmb()->hidePopup();
}

void TstVXCombo::heightSnapsBack()
{
    make();
    // The combo keeps its own height. A resize that asks for 50 pixels more is undone, for the
    // outer widget and the inner QComboBox alike.
    const int hgt = c->height();
    c->resize(c->width(), hgt + 50);
    QCOMPARE(c->height(), hgt);
    QCOMPARE(cmb()->height(), hgt);
}

void TstVXCombo::searchModeFiller()
{
    make();
    // The filler always sets four rows without codes and the same list size as SetListSize(2500,
    // 2000). Mode 1 selects the second row.
    FillSearchModeCombo(c, 1);
    QCOMPARE(c->ListCount(), 4);
    QCOMPARE(c->Text(), QString("s* : 검색어로 시작"));
    QCOMPARE(c->List(0), QString("*s*: 검색어를 포함"));
    QCOMPARE(c->List2(0), QString());
    QCOMPARE(c->droppedHeight(), 133);
    QCOMPARE(c->droppedWidth(), 166);
    // A mode outside the rows, 4 or -1, leaves nothing selected.
    FillSearchModeCombo(c, 4);
    QCOMPARE(c->ListIndex(), -1);
    FillSearchModeCombo(c, -1);
    QCOMPARE(c->ListIndex(), -1);
    QCOMPARE(c->ListCount(), 4);
}

void TstVXCombo::properties()
{
    make();
    QVariantMap bag = c->WriteProperties();
    QCOMPARE(bag.value("ListIndex").toInt(), -1);
    QCOMPARE(bag.value("Text").toString(), QString());
    c->setAutoShowItem(false);
    c->setFocusEffect(true);
    bag = c->WriteProperties();
    VXCombo other;
    other.ReadProperties(bag);
    QVERIFY(!other.AutoShowItem());
    QVERIFY(other.FocusEffect());
    QVERIFY(other.AutoTab());
    // Only settings are carried over. AutoTab keeps its default of true, and no row is copied.
    QCOMPARE(other.ListCount(), 0); // rows are never saved
}

PELMORA_TEST_MAIN(TstVXCombo)
#include "tst_vxcombo.moc"
