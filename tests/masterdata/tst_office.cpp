// The office list and the office dialog, driven as the user does inside a real MDI area on a
// real database: listing, adding, editing, refused input, deleting, printing and export.
#include "AppTest.h"
#include "../grid/xls_read.h"
#include "MasterFixture.h"
#include "grid/print/cFpPreview.h"
#include "grid/print/FrmSPPrint_Preview.h"
#include "grid/print/FrmSPPrint_PrintDlg.h"
#include "grid/excel/modExcel_sp.h"
#include "masterdata/FBOffice_admin.h"
#include "masterdata/FBOffice_save.h"
#include "platform/ChameleonButton.h"
#include "platform/SSPanel.h"
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QPrinter>

using namespace MasterFixture;

namespace {

// Opens the office list in the host and waits until it reports loaded; on timeout it returns null,
// so each test's QVERIFY(w) fails there instead of driving a half-built window.
FBOffice_admin *openList(Host &host)
{
    auto *w = host.open(new FBOffice_admin);
    if (!QTest::qWaitFor([w] { return w->IsLoaded(); }))
        return nullptr;
    return w;
}


// Offices 1 본사, 2 closed, 3 지점, 5 without a name.
void fillOffices()
{
    // The grid later shows "비고1", "비고3" and "비고5" though no remark is passed here, so addOffice
    // fills a remark from the code; the third argument keeps office 2 out of the list, which lists
    // only 1, 3 and 5.
    addOffice(1, "본사");
    addOffice(2, "폐쇄", 1);
    addOffice(3, "지점");
    addOffice(5, "");
}

} // namespace

// Each slot builds its own Env before adding rows or opening a Host; each data-driven slot has a
// _data slot that QtTest runs first to supply the rows read by QFETCH.
class TstOffice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listsOpenOfficesOnly();
    void emptyListOpensNewDialog();
    void addThroughList();
    void continueAdd();
    void refusedCodes_data();
    void refusedCodes();
    void duplicateOnLeavingCodeBox();
    void keyRefusalGivesDuplicateMessage();
    void editThroughGrid();
    void editOfficeDeletedElsewhere();
    void nameRequired_data();
    void nameRequired();
    void byteLimits_data();
    void byteLimits();
    void deleteRefused_data();
    void deleteRefused();
    void deleteAllowed();
    void deleteAnsweredNo();
    void deleteOfficeDeletedElsewhere();
    void emptyGridMessages();
    void printsThroughPreview();
    void closingThePreviewPrintsNothing();
    void exportsToExcel();
};

void TstOffice::initTestCase()
{
    printkit::prepare();
    // Set once, before any slot opens a preview or prints.
    FpPreview()->SetAppName("Pelmora");
}

void TstOffice::listsOpenOfficesOnly()
{
    Env env;
    fillOffices();
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("사업장코드 관리"));
    // Office 2 is missing because it was added closed; office 5 shows an empty name between the
    // bars, so a nameless office is still listed.
    QCOMPARE(gridRows(w->spList), (QStringList{"1|본사|비고1", "3|지점|비고3", "5||비고5"}));
    QCOMPARE(w->lblRecCount->text(), QString("3"));
    // Header captions sit in row 0, code in column 1 and name in column 2; data starts at row 1,
    // where the cursor lands.
    QCOMPARE(w->spList->CellText(1, 0), QString("코드"));
    QCOMPARE(w->spList->CellText(2, 0), QString("사업장명"));
    QCOMPARE(w->spList->ActiveRow(), 1);
}

// No open office: the notice over the empty grid, then the new-office dialog at once.
void TstOffice::emptyListOpensNewDialog()
{
    Env env;
    addOffice(4, "닫힘", 1);
    Host host;
    QString caption;
    // Both flags start true, so the checks on them fail if the dialog never opened and the handler
    // never ran.
    bool continueShown = true, continueChecked = true;
    // The handler is armed before openList because the dialog comes up while the list opens, once
    // it finds no open office.
    onModal<FBOffice_save>([&](FBOffice_save *d) {
        caption = d->windowTitle();
        continueShown = d->chkContinueAdd->isVisible();
        continueChecked = d->chkContinueAdd->isChecked();
        d->btnClose->click();
    });
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    // QTRY_COMPARE waits until the handler has run; the new-entry title shows the dialog came up
    // in add mode.
    QTRY_COMPARE(caption, QString("사무실 - 『신규입력』"));
    QVERIFY(continueShown);
    QVERIFY(!continueChecked);
    QCOMPARE(w->spList->MaxRows(), 0);
    QCOMPARE(w->lblRecCount->text(), QString("0"));
    QCOMPARE(env.notices(), QStringList{"검색된 결과가 없습니다."});
}

// F2 on the list, the code and name typed, F2 in the dialog: stored, the new last row, the
// count and the office-name cache follow; F5 sorts it in.
void TstOffice::addThroughList()
{
    Env env;
    addOffice(2, "이호");
    addOffice(3, "삼호");
    // Fills the office-name cache from the two stored offices, so the check on AreaPartNames[1]
    // after the save sees an entry that was not there before.
    LoadAreaPartNames();
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    onModal<FBOffice_save>([&](FBOffice_save *d) {
        retype(d->htField(0), "1");
        // Tab leaves the code box and runs its duplicate check; the name box taking focus shows
        // that code 1 passed.
        QTest::keyClick(d->htField(0)->txtBox(), Qt::Key_Tab);
        QTRY_VERIFY(d->htField(1)->txtBox()->hasFocus());
        type(d->htField(1)->txtBox(), "본점 A");
        pressF2(d);
    });
    // F2 on the grid opens the dialog modally, so the handler runs inside this call and the checks
    // below see the finished save.
    QTest::keyClick(w->spList, Qt::Key_F2);
    QCOMPARE(column("SELECT name FROM office WHERE code = 1"), QStringList{"본점 A"});
    // Read as a number, hidden is 0: the new office is stored open.
    QCOMPARE(count("SELECT hidden FROM office WHERE code = 1"), 0LL);
    // The new office is appended as the last row with an empty remark, not sorted in, and the
    // cursor moves to it at row 3.
    QCOMPARE(gridRows(w->spList), (QStringList{"2|이호|비고2", "3|삼호|비고3", "1|본점 A|"}));
    QCOMPARE(w->spList->ActiveRow(), 3);
    QCOMPARE(w->lblRecCount->text(), QString("3"));
    QCOMPARE(AreaPartNames[1], QString("본점 A"));
    QVERIFY(env.notices().contains("자료가 저장되었습니다."));
    QTest::keyClick(w->spList, Qt::Key_F5);
    QCOMPARE(w->spList->CellText(1, 1), QString("1"));
}

// With "계속 등록하기" checked the dialog clears itself and takes the next office.
void TstOffice::continueAdd()
{
    Env env;
    addOffice(9, "구호");
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    QStringList afterSave;
    onModal<FBOffice_save>([&](FBOffice_save *d) {
        printkit::click(d->chkContinueAdd);
        QVERIFY(d->chkContinueAdd->isChecked());
        for (const char *c : {"4", "6"}) {
            retype(d->htField(0), c);
            retype(d->htField(1), QString("사무소") + c);
            pressF2(d);
            // Records code, name and whether the dialog stayed open right after each save; "0"
            // with an empty name means the fields were reset for the next office.
            afterSave << d->htField(0)->Text() + "|" + d->htField(1)->Text() + "|" + (d->isVisible() ? "open" : "closed");
        }
        d->btnClose->click();
    });
    QTest::mouseClick(w->btnAdd, Qt::LeftButton);
    QCOMPARE(afterSave, (QStringList{"0||open", "0||open"}));
    // ORDER BY code puts 4 and 6 before 9, while the grid keeps 9 first and appends the two new
    // rows in save order.
    QCOMPARE(column("SELECT name FROM office ORDER BY code"), (QStringList{"사무소4", "사무소6", "구호"}));
    QCOMPARE(gridRows(w->spList), (QStringList{"9|구호|비고9", "4|사무소4|", "6|사무소6|"}));
    QCOMPARE(w->lblRecCount->text(), QString("3"));
}

void TstOffice::refusedCodes_data()
{
    QTest::addColumn<QString>("typed");  // typed keys; "=" prefix: set without typing
    QTest::addColumn<QString>("message");
    const QString required = "[코드]은(는) 필수 입력 사항입니다.";
    // An empty value leaves the box at its starting 0, which the save treats as missing, just like
    // an emptied box, a lone dash or a letter.
    QTest::newRow("left at 0") << "" << required;
    QTest::newRow("emptied") << "=" << required;
    QTest::newRow("a dash") << "-" << required;
    // Code 3 is stored by the test itself, so typing 3 reaches the duplicate check in the save.
    QTest::newRow("existing") << "3" << "『3』는 이미 존재하는 사무실코드입니다.";
    QTest::newRow("letter set") << "=a" << required;
    // Set directly, -5 and 12 skip the box's typing and reach the check for a single digit from 1
    // to 9.
    QTest::newRow("negative set") << "=-5" << "사무실코드는 1부터 9까지의 숫자 한 자리로 입력하세요.";
    QTest::newRow("two digits set") << "=12" << "사무실코드는 1부터 9까지의 숫자 한 자리로 입력하세요.";
}

// F2 runs no Validate: the save itself refuses, shows why and stores nothing.
void TstOffice::refusedCodes()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Env env;
    addOffice(3, "지점");
    FBOffice_save d;
    // Mode 1 with an empty key is the new-office mode; nameRequired uses mode 2 with key "3" to
    // edit an office.
    d.SetFormMode(1, nullptr, "");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.htField(0)->setFocus();
    if (typed.startsWith('='))
        d.htField(0)->setText(typed.mid(1));
    else if (!typed.isEmpty())
        retype(d.htField(0), typed);
    // A valid name is set so that the code is the only cause of refusal.
    d.htField(1)->setText("새 지점");
    BoxAnswerer boxes;
    QTest::keyClick(d.htField(0)->txtBox(), Qt::Key_F2);
    // Exactly one box: the save refuses once and shows no further error.
    QCOMPARE(boxes.texts(), QStringList{message});
    QVERIFY(d.isVisible());
    // One row, the test's office 3, shows nothing was inserted; the code = 0 count catches an
    // empty code being stored as 0.
    QCOMPARE(count("SELECT COUNT(*) FROM office"), 1LL);
    QCOMPARE(count("SELECT COUNT(*) FROM office WHERE code = 0"), 0LL);
}

// Leaving the code box with an existing code: the message, and the focus stays in the box.
void TstOffice::duplicateOnLeavingCodeBox()
{
    Env env;
    addOffice(3, "지점");
    FBOffice_save d;
    d.SetFormMode(1, nullptr, "");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    retype(d.htField(0), "3");
    BoxAnswerer boxes;
    QTest::keyClick(d.htField(0)->txtBox(), Qt::Key_Tab);
    QTRY_COMPARE(boxes.texts(), QStringList{"『3』는 이미 존재하는 사무실코드입니다."});
    // After the message the focus goes back to the code box, so the user cannot move on with a
    // duplicate.
    QTRY_VERIFY(d.htField(0)->txtBox()->hasFocus());
    // Another code passes.
    retype(d.htField(0), "4");
    QTest::keyClick(d.htField(0)->txtBox(), Qt::Key_Tab);
    QTRY_VERIFY(d.htField(1)->txtBox()->hasFocus());
    // Still one box: code 4 passed the check without a message.
    QCOMPARE(boxes.boxes.size(), 1);
}

// Another computer stores the same code between the check and the insert: the key refuses
// the insert and the dialog says the code exists.
void TstOffice::keyRefusalGivesDuplicateMessage()
{
    Env env;
    // The temp trigger inserts a row with the same code just before the dialog's own insert, so
    // the dialog's check finds no duplicate but the insert then fails on the key.
    exec("CREATE TEMP TRIGGER other_computer BEFORE INSERT ON office "
         "BEGIN INSERT INTO office (code, name) VALUES (NEW.code, '다른 컴퓨터'); END");
    FBOffice_save d;
    d.SetFormMode(1, nullptr, "");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    retype(d.htField(0), "7");
    d.htField(1)->setText("칠호");
    BoxAnswerer boxes;
    QTest::keyClick(d.htField(0)->txtBox(), Qt::Key_F2);
    QCOMPARE(boxes.texts(), QStringList{"『7』는 이미 존재하는 사무실코드입니다."});
    QVERIFY(d.isVisible());
    // Zero rows after the refusal: in SQLite a trigger's writes belong to the failing statement
    // and are undone with it.
    QCOMPARE(count("SELECT COUNT(*) FROM office"), 0LL);
}

// A double click on a row edits it: the code is fixed, name and remark change, the row and
// the office-name cache follow.
void TstOffice::editThroughGrid()
{
    Env env;
    fillOffices();
    LoadAreaPartNames();
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    QStringList seen;
    // The box answerer is set up before the dialog opens because typing into the locked code box
    // raises a message inside the handler.
    BoxAnswerer boxes;
    onModal<FBOffice_save>([&](FBOffice_save *d) {
        // Locked reports whether the code box refuses edits; in edit mode it must be locked.
        seen << d->windowTitle() << d->htField(0)->Text() << d->htField(1)->Text()
             << (d->htField(0)->Locked() ? "locked" : "open");
        d->htField(0)->setFocus();
        // A keystroke into the locked code box brings the message that the code cannot change and
        // leaves the text at 3.
        QTest::keyClick(d->htField(0)->txtBox(), '9');
        QTRY_COMPARE(boxes.boxes.size(), 1);
        seen << d->htField(0)->Text();
        retype(d->htField(1), "지점 본관");
        // Field 13 is the remark box, as in nameRequired and byteLimits.
        retype(d->htField(13), "새 비고");
        pressF2(d);
    });
    // Grid row 2 is office 3, since the closed office 2 is not listed.
    doubleClickRow(w->spList, 2);
    QCOMPARE(seen, (QStringList{"사무실 - 『수정』", "3", "지점", "locked", "3"}));
    QCOMPARE(boxes.texts(), QStringList{"사무실코드는 수정할 수 없습니다."});
    QCOMPARE(column("SELECT name || '/' || bigo FROM office WHERE code = 3"), QStringList{"지점 본관/새 비고"});
    QCOMPARE(gridRows(w->spList), (QStringList{"1|본사|비고1", "3|지점 본관|새 비고", "5||비고5"}));
    QCOMPARE(AreaPartNames[3], QString("지점 본관"));
    QCOMPARE(w->lblRecCount->text(), QString("3"));
    // Enter in the grid edits too; the closed flag of the office is kept as it was.
    exec("UPDATE office SET hidden = 0 WHERE code = 1");
    // SetActiveCell takes the column, then the row: row 1 is office 1.
    w->spList->SetActiveCell(1, 1);
    onModal<FBOffice_save>([&](FBOffice_save *d) {
        seen << d->htField(1)->Text();
        d->btnClose->click();
    });
    QTest::keyClick(w->spList, Qt::Key_Return);
    QCOMPARE(seen.last(), QString("본사"));
}

void TstOffice::editOfficeDeletedElsewhere()
{
    Env env;
    fillOffices();
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    // Row 2 puts the cursor on office 3.
    w->spList->SetActiveCell(1, 2);
    BoxAnswerer boxes;
    onModal<FBOffice_save>([&](FBOffice_save *d) {
        // A second connection to the same file and key deletes the row while the dialog is open,
        // as another computer would.
        DbConnection other;
        other.open(env.env->dbFile(), env.env->key());
        other.exec("DELETE FROM office WHERE code = 3");
        other.close();
        retype(d->htField(1), "바뀐 이름");
        pressF2(d);
        QVERIFY(d->isVisible());
        d->btnClose->click();
    });
    QTest::mouseClick(w->btnEdit, Qt::LeftButton);
    // The update changes no row, so the save shows the message that nothing changed or saving
    // failed.
    QCOMPARE(boxes.texts(), QStringList{"수정된 내용이 없거나, 자료저장을 실패하였습니다."});
    QCOMPARE(count("SELECT COUNT(*) FROM office WHERE code = 3"), 0LL);
    // The grid still shows the old row: the failed save leaves the list as it was.
    QCOMPARE(gridRows(w->spList).value(1), QString("3|지점|비고3"));
}

void TstOffice::nameRequired_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed"); // "=" prefix: set without typing
    QTest::newRow("new, left empty") << 1 << "";
    QTest::newRow("new, blanks typed") << 1 << "   ";
    QTest::newRow("new, blanks set") << 1 << "=  ";
    QTest::newRow("edit, emptied") << 2 << "";
    QTest::newRow("edit, blanks typed") << 2 << " ";
}

// An office without a name would be in no office drop-down: the save asks for the name, the
// focus goes to its box, nothing is stored and the stored name stays.
void TstOffice::nameRequired()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    Env env;
    addOffice(3, "지점");
    FBOffice_save d;
    // Mode 2 edits office 3; mode 1 adds a new office, which gets code 4 typed below.
    d.SetFormMode(mode, nullptr, mode == 1 ? "" : "3");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    if (mode == 1)
        retype(d.htField(0), "4");
    retype(d.htField(13), "비고");
    // F2 in the name box: the box is not left, so it has not trimmed its blanks.
    if (typed.startsWith('=')) {
        d.htField(1)->setFocus();
        d.htField(1)->setText(typed.mid(1));
    } else {
        retype(d.htField(1), typed);
    }
    BoxAnswerer boxes;
    pressF2(&d);
    QCOMPARE(d.pnlLabel(3)->Caption(), QString("*사업장명")); // marked as required, as the code is
    QCOMPARE(boxes.texts(), QStringList{"[사업장명]은(는) 필수 입력 사항입니다."});
    // The title is checked too, so this is the required-field box and not a length or save error.
    QCOMPARE(boxes.boxes[0].title, QString("필수입력"));
    QVERIFY(d.isVisible());
    // (The test platform gives the dialog no activation back after a message box.)
    QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.htField(1)->txtBox()));
    // Office 3 keeps its stored name, and in mode 1 no office 4 was added.
    QCOMPARE(column("SELECT code || '/' || name || '/' || bigo FROM office"), QStringList{"3/지점/비고3"});
    // With a name the same dialog saves.
    retype(d.htField(1), "사호");
    // The same dialog saves once a name is given, so the refusal left it usable.
    boxes.clear();
    pressF2(&d);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    // The bound value picks the code that was saved: 4 when adding, 3 when editing.
    QCOMPARE(column("SELECT name FROM office WHERE code = ?", {mode == 1 ? 4 : 3}), QStringList{"사호"});
}

void TstOffice::byteLimits_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("kept");
    // Ten Hangul syllables count as 20 bytes, as the row names state, so each syllable counts two
    // bytes.
    const QString ten = QString("가").repeated(10);
    QTest::newRow("name 20 bytes of Hangul") << 1 << ten << true << ten;
    // Eleven syllables are 22 bytes, over the name's 20; the box keeps the first ten.
    QTest::newRow("name 22 bytes of Hangul") << 1 << ten + "나" << false << ten;
    // One letter plus ten syllables is 21 bytes; the last syllable is dropped whole, leaving "A"
    // and nine syllables at 19 bytes.
    QTest::newRow("name 21 bytes mixed") << 1 << "A" + ten << false << "A" + QString("가").repeated(9);
    QTest::newRow("name 20 letters") << 1 << QString("B").repeated(20) << true << QString("B").repeated(20);
    // The remark limit is 200 bytes: 100 syllables fit exactly, and a leading x makes 201, cut
    // back to x and 99 syllables.
    QTest::newRow("remark 200 bytes") << 13 << QString("한").repeated(100) << true << QString("한").repeated(100);
    QTest::newRow("remark 201 bytes") << 13 << "x" + QString("한").repeated(100) << false
                                      << "x" + QString("한").repeated(99);
}

// Saved by F2 without leaving the box: a text over its byte limit is cut as the box would cut
// it, the user is told, and nothing is stored until the next save.
void TstOffice::byteLimits()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, stored);
    QFETCH(QString, kept);
    Env env;
    FBOffice_save d;
    d.SetFormMode(1, nullptr, "");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    retype(d.htField(0), "2");
    // A name is given when another box is tested, so a missing name is not what refuses the save.
    if (field != 1)
        d.htField(1)->setText("이호");
    d.htField(field)->setFocus();
    d.htField(field)->setText(text);
    BoxAnswerer boxes;
    QTest::keyClick(d.htField(field)->txtBox(), Qt::Key_F2);
    const QString column = field == 1 ? "name" : "bigo";
    if (stored) {
        QVERIFY(boxes.boxes.isEmpty());
        // MasterFixture::column is spelled out because the local QString column hides the helper.
        QCOMPARE(MasterFixture::column("SELECT " + column + " FROM office WHERE code = 2"), QStringList{kept});
    } else {
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("입력길이 초과"));
        // The refused save inserts no row, while the box itself now holds the cut text.
        QCOMPARE(count("SELECT COUNT(*) FROM office"), 0LL);
        QCOMPARE(d.htField(field)->Text(), kept);
    }
}

void TstOffice::deleteRefused_data()
{
    QTest::addColumn<QStringList>("refs");
    QTest::addColumn<QString>("label");
    // Each name in refs adds one row referring to the office; label is what the refusal must name.
    QTest::newRow("vehicle") << QStringList{"car"} << "차량";
    QTest::newRow("driver") << QStringList{"driver"} << "운전자";
    QTest::newRow("expense slip") << QStringList{"expense"} << "여비지출";
    QTest::newRow("trip slip") << QStringList{"sale"} << "운행전표";
    // With all three references the vehicle is named; with both slip kinds the expense slip comes
    // before the trip slip.
    QTest::newRow("vehicle and slips") << QStringList{"sale", "expense", "car"} << "차량";
    QTest::newRow("slips of both kinds") << QStringList{"sale", "expense"} << "여비지출";
}

// An office that another table refers to stays, and the refusal names the first reference
// in the order vehicles, drivers, travel-expense slips, trip slips.
void TstOffice::deleteRefused()
{
    QFETCH(QStringList, refs);
    QFETCH(QString, label);
    Env env;
    fillOffices();
    // Every reference points at office 3, where the cursor is put below.
    for (const QString &r : refs) {
        if (r == "car")
            addCar("0001", 3);
        else if (r == "driver")
            exec("INSERT INTO driver (code, part, name) VALUES ('D1', 3, '기사')");
        else if (r == "expense")
            addExpenseLine(3, "0009");
        else
            addSaleLine(3, "0009");
    }
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    w->spList->SetActiveCell(1, 2);
    BoxAnswerer boxes;
    // The first box is the confirmation, answered Yes, so the delete goes on to the reference
    // check that refuses it.
    boxes.answer({"Yes"});
    QTest::keyClick(w->spList, Qt::Key_F4);
    QCOMPARE(boxes.texts(), (QStringList{"선택된 자료를 정말로 삭제 하시겠습니까?",
                                         "해당 데이터가 「" + label + "」에서 사용중이기 때문에 삭제할 수 없습니다."}));
    QCOMPARE(count("SELECT COUNT(*) FROM office WHERE code = 3"), 1LL);
    QCOMPARE(w->spList->MaxRows(), 3);
}

void TstOffice::deleteAllowed()
{
    Env env;
    fillOffices();
    // A vehicle on office 1 shows that a reference to another office does not block deleting
    // office 3.
    addCar("0001", 1);
    LoadAreaPartNames();
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    QCOMPARE(AreaPartNames[3], QString("지점"));
    // Notices from opening are dropped, so only the delete's notice is compared.
    env.clearNotices();
    w->spList->SetActiveCell(1, 2);
    BoxAnswerer boxes;
    boxes.answer({"Yes"});
    QTest::mouseClick(w->btnDel, Qt::LeftButton);
    // Only the confirmation box appears; success comes as a notice, not a box.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM office WHERE code = 3"), 0LL);
    QCOMPARE(gridRows(w->spList), (QStringList{"1|본사|비고1", "5||비고5"}));
    QCOMPARE(w->lblRecCount->text(), QString("2"));
    // The delete also empties the cache entry for code 3.
    QCOMPARE(AreaPartNames[3], QString());
    QCOMPARE(env.notices(), QStringList{"자료를 삭제하였습니다."});
}

void TstOffice::deleteAnsweredNo()
{
    Env env;
    fillOffices();
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    BoxAnswerer boxes;
    boxes.answer({"No"});
    // The cursor is on the first row; answering No keeps all four stored offices, the closed one
    // included.
    QTest::keyClick(w->spList, Qt::Key_F4);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM office"), 4LL);
    QCOMPARE(w->spList->MaxRows(), 3);
}

void TstOffice::deleteOfficeDeletedElsewhere()
{
    Env env;
    fillOffices();
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    // Office 1, under the cursor, is deleted behind the list's back, so the list still shows it.
    exec("DELETE FROM office WHERE code = 1");
    BoxAnswerer boxes;
    boxes.answer({"Yes"});
    QTest::keyClick(w->spList, Qt::Key_F4);
    // value(1) is the box after the confirmation; QList::value gives an empty string if it never
    // came, so the compare fails instead of crashing.
    QCOMPARE(boxes.texts().value(1), QString("자료를 삭제 할 수 없습니다.\r\n\r\n이미 삭제되었거나, 삭제할 수 없는 경우가 발생했습니다."));
    QCOMPARE(w->spList->MaxRows(), 3);
}

void TstOffice::emptyGridMessages()
{
    Env env;
    Host host;
    // With no office, the list opens the new-office dialog at once; it is closed unsaved, so the
    // grid stays empty.
    onModal<FBOffice_save>([](FBOffice_save *d) { d->btnClose->click(); });
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    // Waits until the dialog is gone, so the input below goes to the list and not to a modal.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    BoxAnswerer boxes;
    QTest::mouseClick(w->btnEdit, Qt::LeftButton);
    QTest::keyClick(w->spList, Qt::Key_Return);
    QTest::keyClick(w->spList, Qt::Key_F4);
    // The edit button and Enter give the edit message and F4 the delete message; none of them
    // opens a dialog.
    QCOMPARE(boxes.texts(), (QStringList{"먼저 그리드에서 수정할 자료를 선택하세요.", "먼저 그리드에서 수정할 자료를 선택하세요.",
                                         "먼저 그리드에서 삭제할 자료를 선택하세요."}));
}

// F7: the preview of the list, printed from there to a PDF file with the caption as title.
void TstOffice::printsThroughPreview()
{
    Env env;
    fillOffices();
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    bool previewed = false;
    // The helper runs the F7 press, prints from the preview to the given PDF path and returns the
    // text read back from it; previewed tells whether the preview was shown.
    const QString text = printkit::printThroughPreview(
        env.env->root() + "/office.pdf", [&] { QTest::keyClick(w->spList, Qt::Key_F7); }, &previewed);
    QVERIFY(previewed);
    QVERIFY2(text.contains("사업장코드 관리"), qPrintable(text));
    QVERIFY2(text.contains("1 본사 비고1"), qPrintable(text));
    QVERIFY2(text.contains("3 지점 비고3"), qPrintable(text));
    // The closed office 2 is not listed, so it is not printed either.
    QVERIFY(!text.contains("폐쇄"));
}

void TstOffice::closingThePreviewPrintsNothing()
{
    Env env;
    fillOffices();
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    QString title;
    // The handler records the preview's title and closes it with its close button, so nothing is
    // printed.
    printkit::onModal<FrmSPPrint_Preview>([&](FrmSPPrint_Preview *p) {
        title = p->windowTitle();
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColClose), Qt::LeftButton);
    });
    QTest::mouseClick(w->btnPrint, Qt::LeftButton);
    QVERIFY(!title.isEmpty());
    // The grid is unchanged after the preview is closed.
    QCOMPARE(w->spList->MaxRows(), 3);
}

void TstOffice::exportsToExcel()
{
    Env env;
    fillOffices();
    Host host;
    FBOffice_admin *w = openList(host);
    QVERIFY(w);
    QString exported;
    // The opener is replaced so the exported path is caught instead of the file being opened; it
    // is cleared right after F8.
    SetExcelFileOpener([&](const QString &path) { exported = path; });
    BoxAnswerer boxes;
    // The Yes answer goes to the box that F8 raises.
    boxes.answer({"Yes"});
    QTest::keyClick(w->spList, Qt::Key_F8);
    SetExcelFileOpener({});
    QVERIFY(!exported.isEmpty());
    QVERIFY(exported.startsWith(env.env->home() + "/ExpExcel/Exp"));
    QString why;
    // readXls parses the workbook through a script in the source tree; an empty object means it
    // failed, and why holds the reason.
    const QJsonObject x = readXls(exported, qEnvironmentVariable("PELMORA_SOURCE_DIR") + "/tests/grid/xls_read.py", &why);
    QVERIFY2(!x.isEmpty(), qPrintable(why));
    const QJsonObject sheet = x["sheets"].toArray()[0].toObject();
    // Four rows: the header and the three open offices.
    QCOMPARE(sheet["nrows"].toInt(), 4);
    // Each cell is a JSON pair whose second item is the value.
    auto cell = [&](int r, int c) { return sheet["cells"].toArray()[r].toArray()[c].toArray()[1].toVariant(); };
    QCOMPARE(cell(0, 1).toString(), QString("사업장명"));
    // Codes are exported as numbers, so this cell reads as 1.0.
    QCOMPARE(cell(1, 0).toDouble(), 1.0);
    QCOMPARE(cell(2, 1).toString(), QString("지점"));
    QCOMPARE(cell(3, 2).toString(), QString("비고5"));
}

PELMORA_TEST_MAIN(TstOffice)
#include "tst_office.moc"
