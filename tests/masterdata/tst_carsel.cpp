// The vehicle selection pop-up: the search an opener runs first, the search-field chooser, the
// user's own search, choosing, and adding or editing through the vehicle dialog.
#include "AppTest.h"
#include "EventOrder.h"
#include "MasterFixture.h"
#include "grid/list/FrmFindFldList.h"
#include "masterdata/FBCar_save.h"
#include "masterdata/FBCar_sel.h"
#include "platform/ChameleonButton.h"
#include "platform/RegistryStore.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

using namespace MasterFixture;

namespace {

QStringList codes(const fpSpread *s)
{
    QStringList out;
    for (int r = 1; r <= s->MaxRows(); ++r)
        out << s->CellText(1, r);
    return out;
}

// Office 1 gets three vehicles and office 2 one; office 3 has none. The trailing 1 on office 3 and
// on vehicle 0005 is what the later tests treat as closed.
void fillCars()
{
    addOffice(1, "본사");
    addOffice(2, "지점");
    addOffice(3, "폐쇄", 1);
    addCar("0001", 1, "서울12가", "정비");
    addCar("0002", 1, "경기1200", "");
    addCar("0005", 1, "인천", "폐차", 1);
    addCar("0003", 2, "부산12", "");
    // Runs after the offices are added, so the office names it loads include all three.
    LoadAreaPartNames();
    for (int i = 0; i < 3; ++i) {
        RegistryStore::DeleteSetting(gAppTitle, "Config", QString("FBCar_sel_%1").arg(i));
        RegistryStore::DeleteSetting(gAppTitle, "Config", QString("FBCar_sel_%1_OP").arg(i));
    }
}

} // namespace

class TstCarSel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { printkit::prepare(); }
    void findRecordsTakesASingleMatch();
    void findRecordsListsTheOffice();
    void defaultChooserComparesCodes_data();
    void defaultChooserComparesCodes();
    void tickedFieldInChooser();
    void wordMatchesAsTyped_data();
    void wordMatchesAsTyped();
    void noTickedFieldListsAll();
    void enterWithoutMatch();
    void choosing();
    void addKeepsThePopupsOffice();
    void addForAnOfficeMissingFromTheList();
    void editing();
};

void TstCarSel::findRecordsTakesASingleMatch()
{
    Env env;
    fillCars();
    FBCar_sel w;
    BoxAnswerer boxes;
    // Office 2 has one vehicle, so FindRecords returns 1 and the pop-up takes that vehicle as its
    // result without being shown: the code, a NUL character, then the registration number.
    QCOMPARE(w.FindRecords("", 2, "지점"), 1L);
    QCOMPARE(w.Result(), QString("0003") + QChar(0) + "부산12");
    QCOMPARE(w.lblAreaName->text(), QString("지점"));
    QVERIFY(!w.isVisible());
    // Runs the queued events so that any message box deferred by FindRecords would appear; none
    // does.
    QVERIFY(eventorder::runQueued());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(env.notices(0), QStringList{});
    // Closing without a choice leaves it there.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Closing with btnClose does not clear a result that was already taken.
    w.btnClose->click();
    QCOMPARE(w.Result(), QString("0003") + QChar(0) + "부산12");
}

// An empty word lists every vehicle of the office, closed ones in the normal colour.
void TstCarSel::findRecordsListsTheOffice()
{
    Env env;
    fillCars();
    FBCar_sel w;
    QCOMPARE(w.windowTitle(), QString("차량 검색"));
    QCOMPARE(w.FindRecords("", 1, "본사"), 3L);
    QCOMPARE(codes(w.spList), (QStringList{"0001", "0002", "0005"}));
    // Row 3 is the closed vehicle 0005, drawn in black like the others.
    QCOMPARE(w.spList->DrawForeColor(1, 3), QColor(0, 0, 0));
    QCOMPARE(w.Result(), QString());
    QCOMPARE(w.spList->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(w.spList->CellText(2, 0), QString("차량 등록번호"));
}

void TstCarSel::defaultChooserComparesCodes_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("whole code") << "0002" << QStringList{"0002"};
    // "000" is part of every code but equals none, so nothing is listed. "12" is part of two
    // registration numbers, but that field is not ticked by default.
    QTest::newRow("part of a code") << "000" << QStringList{};
    QTest::newRow("registration number") << "12" << QStringList{};
    // A quote in the word gives no rows and raises no error box.
    QTest::newRow("quote") << "0'1" << QStringList{};
}

// With the chooser as it starts, the word is compared for equality with the code only.
void TstCarSel::defaultChooserComparesCodes()
{
    QFETCH(QString, word);
    QFETCH(QStringList, found);
    Env env;
    fillCars();
    FBCar_sel w;
    BoxAnswerer boxes;
    w.FindRecords(word, 1, "본사");
    QCOMPARE(codes(w.spList), found);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(w.Chooser()->SelCount(), 1);
}

// Shift+F3 opens the chooser under the search box; ticking "등록번호" there also looks for the
// word anywhere in the registration number, and is remembered for the next pop-up.
void TstCarSel::tickedFieldInChooser()
{
    Env env;
    fillCars();
    {
        FBCar_sel w;
        w.FindRecords("", 1, "본사");
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QPoint chooserAt;
        // The handler is registered before the key that opens the chooser, because the chooser is
        // modal and the key click does not return until it closes. Item 1 is the
        // registration-number field.
        onModal<FrmFindFldList>([&](FrmFindFldList *c) {
            chooserAt = c->pos();
            QListWidgetItem *item = c->lstFindFld->item(1);
            item->setCheckState(Qt::Checked);
            c->btnClose->click();
        });
        QTest::keyClick(w.spList, Qt::Key_F3, Qt::ShiftModifier);
        QVERIFY(!chooserAt.isNull());
        // The code field stays ticked and the registration field is added, giving 2.
        QCOMPARE(w.Chooser()->SelCount(), 2);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtinput->setFocus();
        w.txtinput->setText("12");
        QTest::keyClick(w.txtinput, Qt::Key_Return);
        // "12" is found in 서울12가 and 경기1200. 부산12 belongs to office 2 and is left out, and 인천 has
        // no match.
        QCOMPARE(codes(w.spList), (QStringList{"0001", "0002"}));
        QTRY_VERIFY(w.spList->hasFocus());
    }
    // A new pop-up built after the first one is destroyed reads the saved tick, so the same word
    // again finds 2 rows.
    FBCar_sel again;
    QCOMPARE(again.FindRecords("12", 1, "본사"), 2L);
}

void TstCarSel::wordMatchesAsTyped_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<long>("found");
    QTest::newRow("underscore") << "_" << 0L;
    QTest::newRow("percent") << "%" << 0L;
    QTest::newRow("underscore between digits") << "1_0" << 0L;
    QTest::newRow("digits") << "12" << 2L;
}

// With "등록번호" ticked (contains), "_" and "%" are looked for as themselves.
void TstCarSel::wordMatchesAsTyped()
{
    QFETCH(QString, word);
    QFETCH(long, found);
    Env env;
    fillCars();
    // Ticks field 1, the registration number, before the pop-up is built. If "_" were a wildcard,
    // "1_0" would match 경기1200, and "%" would match all three vehicles; the expected 0 shows both
    // are compared literally.
    RegistryStore::SaveSetting(gAppTitle, "Config", "FBCar_sel_1", "1");
    FBCar_sel w;
    BoxAnswerer boxes;
    QCOMPARE(w.FindRecords(word, 1, "본사"), found);
    QVERIFY(boxes.boxes.isEmpty());
}

void TstCarSel::noTickedFieldListsAll()
{
    Env env;
    fillCars();
    // Unticks field 0, so no field is ticked. The word is then ignored and all three vehicles of
    // office 1 are listed.
    RegistryStore::SaveSetting(gAppTitle, "Config", "FBCar_sel_0", "0");
    FBCar_sel w;
    QCOMPARE(w.Chooser()->SelCount(), 0);
    QCOMPARE(w.FindRecords("없는말", 1, "본사"), 3L);
}

// Enter in the search box: the notice and then the message when nothing matches; the same
// search through FindRecords before the window is shown says nothing.
void TstCarSel::enterWithoutMatch()
{
    Env env;
    fillCars();
    FBCar_sel w;
    BoxAnswerer boxes;
    // The search finds no rows, and even after the queued events run, no message box appears.
    QCOMPARE(w.FindRecords("9999", 1, "본사"), 0L);
    QVERIFY(eventorder::runQueued());
    QVERIFY(boxes.boxes.isEmpty());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtinput->setFocus();
    // Entering the box selects its text, so the text FindRecords put there is already selected
    // when Return is pressed.
    QTRY_COMPARE(w.txtinput->selectedText(), QString("9999"));
    QTest::keyClick(w.txtinput, Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList{"검색된 자료가 없습니다."});
    QCOMPARE(env.notices(), QStringList{"검색된 결과가 없습니다."});
}

void TstCarSel::choosing()
{
    Env env;
    fillCars();
    {
        FBCar_sel w;
        w.FindRecords("", 1, "본사");
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Double-clicking row 2 chooses 0002 and hides the pop-up.
        QTest::mouseDClick(w.spList->viewport(), Qt::LeftButton, {}, cellCenter(w.spList, 2, 2));
        QCOMPARE(w.Result(), QString("0002") + QChar(0) + "경기1200");
        QVERIFY(!w.isVisible());
    }
    {
        FBCar_sel w;
        w.FindRecords("", 1, "본사");
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Return on row 3 chooses 0005, a closed vehicle, just like any other row.
        w.spList->SetActiveCell(1, 3);
        w.spList->setFocus();
        QTest::keyClick(w.spList, Qt::Key_Return);
        QCOMPARE(w.Result(), QString("0005") + QChar(0) + "인천");
    }
    FBCar_sel empty;
    // Office 7 does not exist, so the grid is empty. Pressing btnSel then shows a message and
    // leaves the pop-up open with no result.
    empty.FindRecords("", 7, "없음");
    empty.show();
    QVERIFY(QTest::qWaitForWindowExposed(&empty));
    BoxAnswerer boxes;
    empty.btnSel->click();
    QCOMPARE(boxes.texts().value(0), QString("리스트에서 자료를 선택하세요."));
    QVERIFY(empty.isVisible());
    QCOMPARE(empty.Result(), QString());
}

// F2: the vehicle dialog for this office only; the new vehicle is the last row even where its
// code sorts elsewhere.
void TstCarSel::addKeepsThePopupsOffice()
{
    Env env;
    fillCars();
    // Turns off the automatic code, so the code typed as "0000" is the one stored.
    RegistryStore::SaveSetting(gAppTitle, "Config", FBCar_save::AutoCodeKey(), "0");
    FBCar_sel w;
    w.FindRecords("", 2, "지점");
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QStringList seen;
    onModal<FBCar_save>([&](FBCar_save *d) {
        seen << d->cmbAreaPart->currentText() << (d->cmbAreaPart->isEnabled() ? "enabled" : "disabled")
             << (d->chkContinueAdd->isVisible() ? "shown" : "hidden");
        d->htField(0)->setFocus();
        type(d->htField(0)->txtBox(), "0000");
        // F2 inside the dialog saves it.
        QTest::keyClick(d->htField(0)->txtBox(), Qt::Key_F2);
    });
    QTest::keyClick(w.spList, Qt::Key_F2);
    QCOMPARE(seen, (QStringList{"2 지점", "disabled", "shown"}));
    // The new vehicle is appended after 0003 even though 0000 sorts before it, and it becomes the
    // active row.
    QCOMPARE(codes(w.spList), (QStringList{"0003", "0000"}));
    QCOMPARE(w.spList->ActiveRow(), 2);
    // The query reads the office stored for 0000, which is expected to be 2, the pop-up's own
    // office.
    QCOMPARE(count("SELECT part FROM car WHERE code = '0000'"), 2LL);
}

// An opener may name an office that no office list box offers (closed): the new vehicle still
// belongs to it, never to the first office of the list.
void TstCarSel::addForAnOfficeMissingFromTheList()
{
    Env env;
    fillCars();
    FBCar_sel w;
    w.FindRecords("", 3, "폐쇄");
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QString shown;
    onModal<FBCar_save>([&](FBCar_save *d) {
        shown = d->cmbAreaPart->currentText();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    });
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    QCOMPARE(shown, QString("3 폐쇄"));
    // No code is typed, and the new vehicle gets 0006, the next code after 0005, even though 0005
    // belongs to office 1. It is stored under office 3.
    QCOMPARE(column("SELECT code || '/' || part FROM car WHERE part = 3"), QStringList{"0006/3"});
}

void TstCarSel::editing()
{
    Env env;
    fillCars();
    FBCar_sel w;
    w.FindRecords("", 1, "본사");
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Row 2 is vehicle 0002.
    w.spList->SetActiveCell(1, 2);
    QStringList seen;
    onModal<FBCar_save>([&](FBCar_save *d) {
        seen << d->windowTitle() << d->htField(0)->Text() << (d->cmbAreaPart->isEnabled() ? "enabled" : "disabled");
        // htField(13) holds the note stored in column bigo. After F2 saves, grid column 3 of the
        // same row shows the new text.
        retype(d->htField(13), "수리중");
        QTest::keyClick(d->htField(13)->txtBox(), Qt::Key_F2);
    });
    w.btnEdit->click();
    QCOMPARE(seen, (QStringList{"차량 - 『수정』", "0002", "disabled"}));
    QCOMPARE(w.spList->CellText(3, 2), QString("수리중"));
    QCOMPARE(column("SELECT bigo FROM car WHERE code = '0002'"), QStringList{"수리중"});
    FBCar_sel empty;
    // With an empty grid, btnEdit shows a message instead of opening the dialog.
    empty.FindRecords("", 7, "없음");
    BoxAnswerer boxes;
    empty.btnEdit->click();
    QCOMPARE(boxes.texts(), QStringList{"먼저 그리드에서 수정할 자료를 선택하세요."});
}

PELMORA_TEST_MAIN(TstCarSel)
#include "tst_carsel.moc"
