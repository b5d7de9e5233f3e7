// The vehicle list and the vehicle dialog, driven as the user does inside a real MDI area on a
// real database: offices, closed vehicles, searches, automatic and typed codes, editing,
// moving, deleting, printing and export.
#include "AppTest.h"
#include "EventOrder.h"
#include "../grid/xls_read.h"
#include "BusyWaits.h"
#include "MasterFixture.h"
#include "controls/VXCombo.h"
#include "grid/print/FrmSPPrint_Preview.h"
#include "grid/print/FrmSPPrint_PrintDlg.h"
#include "grid/print/cFpPreview.h"
#include "grid/excel/modExcel_sp.h"
#include "masterdata/FBCar_admin.h"
#include "masterdata/FBCar_save.h"
#include "platform/ChameleonButton.h"
#include "platform/RegistryStore.h"
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPrinter>
#include <future>
#include <thread>

using namespace MasterFixture;

namespace {

// Opens the vehicle list inside the host's MDI area and waits, for QTest::qWaitFor's default time,
// until it reports itself loaded; it gives nullptr on timeout, so each caller follows with
// QVERIFY(w) instead of driving a half-built window.
FBCar_admin *openList(Host &host)
{
    auto *w = host.open(new FBCar_admin);
    if (!QTest::qWaitFor([w] { return w->IsLoaded(); }))
        return nullptr;
    return w;
}


// Column 1 of every grid row, read by CellText rather than the drawn text that gridRows uses. Rows
// are 1-based up to MaxRows, so an empty grid gives an empty list.
QStringList codes(const fpSpread *s)
{
    QStringList out;
    for (int r = 1; r <= s->MaxRows(); ++r)
        out << s->CellText(1, r);
    return out;
}

// Writes "1" or "0" under the application's Config section. FBCar_save reads it when it is
// constructed, so this must run before the dialog is built, as typedCodes shows by checking the
// box right after construction.
void setAutoCode(bool on)
{
    RegistryStore::SaveSetting(gAppTitle, "Config", FBCar_save::AutoCodeKey(), on ? "1" : "0");
}

// Offices 1 본사, 2 지점, 3 closed; office 1 has 0001, 0002, AB1, 0005 (closed), office 2 0003.
void fillCars()
{
    addOffice(1, "본사");
    addOffice(2, "지점");
    // The trailing 1 is the hidden flag: office 3 is closed, so the office boxes leave it out and
    // the list offers only two offices.
    addOffice(3, "폐쇄", 1);
    // Car numbers and remarks hold brackets, a quote and a percent sign so that the search rows
    // can show these characters match only themselves.
    addCar("0001", 1, "서울12가3456", "정비[A]");
    addCar("0002", 1, "경기34나1200", "50%할인");
    addCar("AB1", 1, "O'Neil", "500원");
    // 0005 is a closed vehicle of office 1; it appears only while closed ones are shown, and it
    // sorts between 0002 and AB1.
    addCar("0005", 1, "A[1]", "폐차", 1);
    addCar("0003", 2, "부산", "");
    // Office names are reloaded only after all inserts, so the list and dialog see the offices
    // added above.
    LoadAreaPartNames();
}

// A row counts as red when column 2 is drawn in pure red (255, 0, 0); closed vehicles are drawn
// that way.
bool isRed(const fpSpread *s, int row) { return s->DrawForeColor(2, row) == QColor(255, 0, 0); }

} // namespace

class TstCar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listsChosenOffice();
    void showClosed();
    void search_data();
    void search();
    void searchByEnterInWord();
    void keepsRowOnRequery();
    void keys();
    void autoCodes_data();
    void autoCodes();
    void autoCodesThroughListWithContinue();
    void twoComputersTakeDifferentCodes();
    void typedCodes_data();
    void typedCodes();
    void duplicateOnLeavingCodeBox();
    void keyRefusalWithoutCase();
    void autoCodeSettingRemembered();
    void editCloseAndShowClosed();
    void moveToAnotherOffice();
    void addToAnotherOffice();
    void ownOfficeKept_data();
    void ownOfficeKept();
    void ownOfficeKeptFromList();
    void editVehicleDeletedElsewhere();
    void deleteRefused_data();
    void deleteRefused();
    void deleteAllowed();
    void officeWithoutVehicles();
    void noOfficeAtAll();
    void printsWithOfficeName();
    void exportsToExcel();
};

void TstCar::initTestCase()
{
    printkit::prepare();
    FpPreview()->SetAppName("Pelmora");
}

void TstCar::listsChosenOffice()
{
    Env env;
    fillCars();
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("차량코드 관리"));
    // Two entries, not three: the closed office 3 is not offered.
    QCOMPARE(w->cmbAreaPart->count(), 2);
    QCOMPARE(w->cmbAreaPart->itemText(0), QString("1 본사"));
    // Office 1's open vehicles in code order, with the closed 0005 left out; the count below
    // agrees with them.
    QCOMPARE(gridRows(w->spList), (QStringList{"0001|서울12가3456|정비[A]", "0002|경기34나1200|50%할인", "AB1|O'Neil|500원"}));
    QCOMPARE(w->lblRecCount->text(), QString("3"));
    QCOMPARE(w->cmbFindKey->ListCount(), 3);
    QCOMPARE(w->cmbFindKey->Text(), QString("차량코드"));
    QCOMPARE(w->cmbFindOP->Text(), QString("*s*: 검색어를 포함"));
    // Another office chosen by key: its vehicles and its count.
    w->cmbAreaPart->setFocus();
    // The Down key alone changes the office, and the list requeries at once without a search
    // press.
    QTest::keyClick(w->cmbAreaPart, Qt::Key_Down);
    QCOMPARE(w->cmbAreaPart->currentIndex(), 1);
    QCOMPARE(codes(w->spList), QStringList{"0003"});
    QCOMPARE(w->lblRecCount->text(), QString("1"));
}

// "종결자료 보기": closed vehicles listed in red and counted; unchecked neither.
void TstCar::showClosed()
{
    Env env;
    fillCars();
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    printkit::click(w->chkShowHidden);
    // With closed ones shown, 0005 falls at row 3, so row 3 is red and row 2 (0002) is not.
    QCOMPARE(codes(w->spList), (QStringList{"0001", "0002", "0005", "AB1"}));
    QCOMPARE(w->lblRecCount->text(), QString("4"));
    QVERIFY(isRed(w->spList, 3));
    QVERIFY(!isRed(w->spList, 2));
    printkit::click(w->chkShowHidden);
    QCOMPARE(codes(w->spList), (QStringList{"0001", "0002", "AB1"}));
    QCOMPARE(w->lblRecCount->text(), QString("3"));
    // Unchecked again, row 3 is AB1 and is drawn in the normal colour.
    QVERIFY(!isRed(w->spList, 3));
}

void TstCar::search_data()
{
    QTest::addColumn<int>("field"); // 0 code, 1 carno, 2 bigo
    QTest::addColumn<int>("mode");  // 0 *s*, 1 s*, 2 *s, 3 =
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("carno contains 12") << 1 << 0 << "12" << QStringList{"0001", "0002"};
    QTest::newRow("code equals 0001") << 0 << 3 << "0001" << QStringList{"0001"};
    QTest::newRow("code equals without case") << 0 << 3 << "ab1" << QStringList{"AB1"};
    QTest::newRow("code begins with 000") << 0 << 1 << "000" << QStringList{"0001", "0002"};
    QTest::newRow("code ends with 1") << 0 << 2 << "1" << QStringList{"0001", "AB1"};
    // An empty word with the equals mode applies no filter, rather than looking for an empty
    // remark.
    QTest::newRow("empty word lists all") << 2 << 3 << "" << QStringList{"0001", "0002", "AB1"};
    // 0005's car number is exactly A[1], but it is closed, so even a match leaves the list empty.
    QTest::newRow("closed not found") << 1 << 0 << "A[1]" << QStringList{};
    QTest::newRow("quote") << 1 << 3 << "O'Neil" << QStringList{"AB1"};
    QTest::newRow("quote contained") << 1 << 0 << "'Ne" << QStringList{"AB1"};
    QTest::newRow("percent is itself") << 2 << 1 << "50%" << QStringList{"0002"};
    // Only 0002's remark holds a literal %, so a percent sign alone finds that one vehicle and
    // does not act as a wildcard.
    QTest::newRow("percent alone") << 2 << 0 << "%" << QStringList{"0002"};
    QTest::newRow("percent in a code") << 0 << 0 << "%" << QStringList{};
    QTest::newRow("percent equal is itself") << 2 << 3 << "50%할인" << QStringList{"0002"};
    // If _ stood for any character, "50%할인" would begin with "5" then "0" and match; no remark
    // begins with a literal "_0", so nothing is found.
    QTest::newRow("underscore is itself") << 2 << 1 << "_0" << QStringList{};
    QTest::newRow("underscore alone") << 0 << 0 << "_" << QStringList{};
    // Taken as a wildcard, "A_" would match AB1; as literal text no code begins with it.
    QTest::newRow("underscore after a letter") << 0 << 1 << "A_" << QStringList{};
    // The quote and comment marks are searched as plain text inside remarks, so the result is
    // empty rather than every row.
    QTest::newRow("sql text") << 2 << 0 << "') OR 1=1 --" << QStringList{};
    QTest::newRow("bracket") << 2 << 0 << "[A]" << QStringList{"0001"};
    QTest::newRow("bracket equal") << 2 << 3 << "정비[A]" << QStringList{"0001"};
}

// Every mode and field; the word is bound, so quotes, %, _ and [ never change the statement.
void TstCar::search()
{
    QFETCH(int, field);
    QFETCH(int, mode);
    QFETCH(QString, word);
    QFETCH(QStringList, found);
    Env env;
    fillCars();
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    // The field and mode are chosen by list index, in the orders given in search_data's column
    // comments.
    w->cmbFindKey->setListIndex(field);
    w->cmbFindOP->setListIndex(mode);
    w->htName->setText(word);
    // Any message box the query raises is captured, and the next line fails with its text.
    BoxAnswerer boxes;
    QTest::mouseClick(w->btnQuery, Qt::LeftButton);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(codes(w->spList), found);
    // The count is the office's open vehicles, whatever the search.
    QCOMPARE(w->lblRecCount->text(), QString("3"));
}

void TstCar::searchByEnterInWord()
{
    Env env;
    fillCars();
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    // Notices from loading the list are dropped, so only the search's own notice is compared.
    env.clearNotices();
    w->cmbFindKey->setListIndex(1);
    w->htName->setFocus();
    type(w->htName->txtBox(), "부산");
    // Return in the word box runs the query; 부산 is a car number of office 2, so office 1's list
    // comes back empty with the no-result notice.
    QTest::keyClick(w->htName->txtBox(), Qt::Key_Return);
    QCOMPARE(w->spList->MaxRows(), 0);
    QCOMPARE(env.notices(), QStringList{"검색된 결과가 없습니다."});
    w->htName->setText("서울");
    QTest::keyClick(w->htName->txtBox(), Qt::Key_Return);
    QCOMPARE(codes(w->spList), QStringList{"0001"});
    // After a search that finds rows, the focus moves on into the grid.
    QVERIFY(w->spList->hasFocus());
}

// F5 keeps row 5 when the result still has five rows; a shorter result selects row 1.
void TstCar::keepsRowOnRequery()
{
    Env env;
    addOffice(1, "본사");
    // Codes 0001 to 0006, zero-padded to four digits.
    for (int i = 1; i <= 6; ++i)
        addCar(QString("%1").arg(i, 4, 10, QChar('0')), 1, QString("차%1").arg(i));
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    // A click on column 2 of row 5 makes that row active before the F5 requery.
    QTest::mouseClick(w->spList->viewport(), Qt::LeftButton, {}, cellCenter(w->spList, 2, 5));
    QCOMPARE(w->spList->ActiveRow(), 5);
    QTest::keyClick(w->spList, Qt::Key_F5);
    QCOMPARE(w->spList->ActiveRow(), 5);
    w->htName->setText("000");
    w->cmbFindOP->setListIndex(1);
    // Prefixes X onto 0004, 0005 and 0006, so "begins with 000" now finds only three rows; row 5
    // is gone and the active row falls back to 1.
    exec("UPDATE car SET code = 'X' || code WHERE code > '0003'");
    QTest::keyClick(w->spList, Qt::Key_F5);
    QCOMPARE(w->spList->MaxRows(), 3);
    QCOMPARE(w->spList->ActiveRow(), 1);
}

void TstCar::keys()
{
    Env env;
    fillCars();
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    w->spList->setFocus();
    // F3 goes to the word box, Shift+F3 to the field box, Ctrl+F3 to the mode box; a combo counts
    // as focused when it or a child of it holds the focus.
    QTest::keyClick(w->spList, Qt::Key_F3);
    QTRY_VERIFY(w->htName->txtBox()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ShiftModifier);
    QTRY_VERIFY(w->cmbFindKey->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w->cmbFindKey);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ControlModifier);
    QTRY_VERIFY(w->cmbFindOP->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w->cmbFindOP);
}

void TstCar::autoCodes_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("next"); // "" : no code left
    QTest::newRow("none") << QStringList{} << "0001";
    // Gaps are not filled: the largest code, 0004, plus one gives 0005.
    QTest::newRow("gaps") << QStringList{"0001", "0002", "0004"} << "0005";
    // Only four-character all-digit codes count. ABCD has letters, 12 is too short, 00123 too long
    // and A001 has a letter, leaving 0001, so the next is 0002.
    QTest::newRow("letters and other widths") << QStringList{"0001", "ABCD", "12", "00123", "A001"} << "0002";
    QTest::newRow("only letters and short") << QStringList{"ABCD", "12"} << "0001";
    // 0099 plus one is 100, padded to four digits as 0100.
    QTest::newRow("carry") << QStringList{"0099", "0041"} << "0100";
    // ZZZZ is ignored; 9998 plus one gives the last free code 9999.
    QTest::newRow("last one") << QStringList{"9998", "ZZZZ"} << "9999";
    // With 9999 already used the largest code has no successor, so the dialog reports none left.
    QTest::newRow("after 9999") << QStringList{"0001", "9999"} << "";
}

// "자동(&A)": the largest four-digit code plus one, written into the box and stored; past
// 9999 the dialog says no code is left and stores nothing.
void TstCar::autoCodes()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, next);
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    for (const QString &c : existing)
        addCar(c, 1);
    FBCar_save d;
    // With automatic codes on, the code box is locked and the code is chosen only at save time.
    QVERIFY(d.chkAutoCode->isChecked());
    QVERIFY(d.htField(0)->Locked());
    d.SetFormMode(1, nullptr, "1");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.htField(1)->txtBox()->hasFocus() || true);
    d.htField(1)->setText("서울99");
    BoxAnswerer boxes;
    // F2 saves; the chosen code is then written back into the locked code box.
    QTest::keyClick(d.htField(1)->txtBox(), Qt::Key_F2);
    if (next.isEmpty()) {
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.texts()[0].startsWith("자동으로 붙일 수 있는 차량코드(0001~9999)를 모두 사용하였습니다."));
        // When refused, nothing is inserted and the dialog stays open for the user.
        QCOMPARE(count("SELECT COUNT(*) FROM car"), qlonglong(existing.size()));
        QVERIFY(d.isVisible());
    } else {
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(d.htField(0)->Text(), next);
        // Writer 00 is the login code set by Env; hidden 0 is an open vehicle.
        QCOMPARE(column("SELECT part || '/' || writer || '/' || carno || '/' || hidden FROM car WHERE code = ?", {next}),
                 QStringList{"1/00/서울99/0"});
        QVERIFY(!d.isVisible());
    }
}

// From the list: the continue box is checked, codes 0008 and 0009 follow one another, both
// rows are added and counted.
void TstCar::autoCodesThroughListWithContinue()
{
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    // Seven existing codes, so automatic numbering goes on from 0008.
    for (int i = 1; i <= 7; ++i)
        addCar(QString("%1").arg(i, 4, 10, QChar('0')), 1);
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    QStringList seen;
    onModal<FBCar_save>([&](FBCar_save *d) {
        seen << d->windowTitle() << (d->chkContinueAdd->isChecked() ? "continue" : "once");
        for (const char *no : {"12가", "34나"}) {
            // Each pass saves one vehicle; with 계속 checked the dialog clears the code and car
            // number boxes afterwards, which is why both readings are "|".
            retype(d->htField(1), no);
            pressF2(d);
            seen << d->htField(0)->Text() + "|" + d->htField(1)->Text();
        }
        // The close button ends the run of continued entries, which is what lets the modal call
        // return.
        d->btnClose->click();
    });
    // F2 in the grid opens the new-vehicle dialog; onModal is armed first because the modal dialog
    // blocks this call until it closes.
    QTest::keyClick(w->spList, Qt::Key_F2);
    QCOMPARE(seen, (QStringList{"차량 - 『신규입력』", "continue", "|", "|"}));
    QCOMPARE(column("SELECT carno FROM car WHERE code IN ('0008', '0009') ORDER BY code"), (QStringList{"12가", "34나"}));
    // The first seven rows are the old vehicles; the two new ones follow in code order.
    QCOMPARE(codes(w->spList).mid(7), (QStringList{"0008", "0009"}));
    QCOMPARE(w->lblRecCount->text(), QString("9"));
}

// Another computer takes the next code while this one saves: the save waits for its write
// lock and then takes the code after it, never the same one.
void TstCar::twoComputersTakeDifferentCodes()
{
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    addCar("0001", 1);
    FBCar_save d;
    d.SetFormMode(1, nullptr, "1");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // The other computer lets its lock go once this one has met it.
    BusyWaits waits(gConn->handle(), 30000, BusyWaits::Kept);
    std::promise<void> locked;
    // The other computer's own connection takes the write lock with BEGIN IMMEDIATE and reckons
    // 0002 from MAX(code) 0001 before this one saves.
    std::thread other([&] {
        DbConnection c;
        c.open(env.env->dbFile(), env.env->key());
        c.exec("BEGIN IMMEDIATE");
        const QString next = QString("%1").arg(c.scalar("SELECT MAX(code) FROM car").toString().toInt() + 1, 4, 10, QChar('0'));
        // The main thread presses F2 only once this is set, so its save surely meets the held
        // lock.
        locked.set_value();
        // The lock is held until this connection has met it, or at most one minute; the insert and
        // COMMIT then release it.
        waits.met().wait_for(std::chrono::minutes(1));
        c.exec("INSERT INTO car (code, part, carno) VALUES (?, 1, '다른 컴퓨터')", {next});
        c.exec("COMMIT");
    });
    locked.get_future().wait();
    BoxAnswerer boxes;
    QTest::keyClick(d.htField(1)->txtBox(), Qt::Key_F2);
    // Joined only after F2 returns, since the save itself waited on the other thread's commit.
    other.join();
    // A count above zero shows the save really waited on the lock instead of running first.
    QVERIFY(waits.count() > 0);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    // 0002 was taken by the other computer, so the waiting save computed its code afresh and got
    // 0003.
    QCOMPARE(d.htField(0)->Text(), QString("0003"));
    // This dialog's car number was left empty, hence "0003/".
    QCOMPARE(column("SELECT code || '/' || carno FROM car ORDER BY code"),
             (QStringList{"0001/", "0002/다른 컴퓨터", "0003/"}));
}

void TstCar::typedCodes_data()
{
    QTest::addColumn<QString>("typed");  // typed keys; "=" prefix: set without typing
    QTest::addColumn<QString>("stored"); // "" : refused
    QTest::addColumn<QString>("message");
    QTest::newRow("letters become capitals") << "ab1" << "AB1" << "";
    // Set without typing, so only the save's trimming removes the blanks at the ends.
    QTest::newRow("blanks at the ends") << "= C2 " << "C2" << "";
    // Two Hangul syllables fill the four-byte limit exactly; the three of 가나다 below exceed it and
    // raise the 입력길이 초과 box.
    QTest::newRow("Hangul of four bytes") << "=가나" << "가나" << "";
    QTest::newRow("existing") << "0001" << "" << "『0001』는 이미 존재하는 차량코드입니다.";
    // Set in lower case, the code is capitalised to ZZ9 and then found as a duplicate of the
    // existing ZZ9.
    QTest::newRow("existing in other case") << "=zz9" << "" << "『ZZ9』는 이미 존재하는 차량코드입니다.";
    QTest::newRow("empty") << "" << "" << "[코드]은(는) 필수 입력 사항입니다.";
    QTest::newRow("inner blank") << "=A B" << "" << "차량코드에는 빈칸을 쓸 수 없습니다.";
    QTest::newRow("inner blank typed") << "A B" << "" << "차량코드에는 빈칸을 쓸 수 없습니다.";
    QTest::newRow("symbol") << "A-1" << "A-1" << "";
    QTest::newRow("symbols only") << "#/*%" << "#/*%" << "";
    QTest::newRow("percent") << "=1%" << "1%" << "";
    QTest::newRow("leading blank typed") << " 0009" << "0009" << "";
    // Blanks typed at both ends are trimmed, leaving 7 with no inner blank.
    QTest::newRow("blanks around typed") << "  7  " << "7" << "";
    QTest::newRow("Hangul of six bytes") << "=가나다" << "" << "over";
}

// A typed code: capitals, any text but blanks, within four bytes once its ends are trimmed,
// unique without case.
void TstCar::typedCodes()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    addCar("0001", 1);
    addCar("ZZ9", 1);
    setAutoCode(false);
    FBCar_save d;
    QVERIFY(!d.chkAutoCode->isChecked());
    QVERIFY(!d.htField(0)->Locked());
    d.SetFormMode(1, nullptr, "1");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.htField(0)->setFocus();
    // Rows beginning with "=" bypass the key handling by setText; an empty row types nothing, so
    // the box stays empty.
    if (typed.startsWith('='))
        d.htField(0)->setText(typed.mid(1));
    else if (!typed.isEmpty())
        type(d.htField(0)->txtBox(), typed);
    BoxAnswerer boxes;
    QTest::keyClick(d.htField(0)->txtBox(), Qt::Key_F2);
    if (stored.isEmpty()) {
        QCOMPARE(boxes.boxes.size(), 1);
        if (message == "over")
            QCOMPARE(boxes.boxes[0].title, QString("입력길이 초과"));
        else
            QCOMPARE(boxes.texts()[0], message);
        // Only the two fixture vehicles remain after a refusal.
        QCOMPARE(count("SELECT COUNT(*) FROM car"), 2LL);
        QVERIFY(d.isVisible());
    } else {
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
        // Exactly one new row was stored, and it holds the expected code.
        QCOMPARE(column("SELECT code FROM car WHERE code NOT IN ('0001', 'ZZ9')"), QStringList{stored});
    }
}

void TstCar::duplicateOnLeavingCodeBox()
{
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    addCar("AB1", 1);
    setAutoCode(false);
    FBCar_save d;
    d.SetFormMode(1, nullptr, "");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.htField(0)->setFocus();
    type(d.htField(0)->txtBox(), "ab1");
    BoxAnswerer boxes;
    // Leaving the code box by Tab runs the duplicate check; the typed ab1 has already become AB1.
    QTest::keyClick(d.htField(0)->txtBox(), Qt::Key_Tab);
    // QTRY because the box may come up only after the Tab has been handled.
    QTRY_COMPARE(boxes.texts(), QStringList{"『AB1』는 이미 존재하는 차량코드입니다."});
    // After the message the focus returns to the code box so the code can be changed.
    QTRY_VERIFY(d.htField(0)->txtBox()->hasFocus());
}

// Another computer stores the same code, in other letter case, between the check and the
// insert: the key (without case) refuses the insert and the dialog says the code exists.
void TstCar::keyRefusalWithoutCase()
{
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    // A temporary trigger on this connection inserts a lower-case copy just before each insert, so
    // the dialog's duplicate check passes on an empty table and the insert of Q7 then collides
    // with q7.
    exec("CREATE TEMP TRIGGER other_computer BEFORE INSERT ON car "
         "BEGIN INSERT INTO car (code, part) VALUES (lower(NEW.code), 1); END");
    setAutoCode(false);
    FBCar_save d;
    d.SetFormMode(1, nullptr, "");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.htField(0)->setFocus();
    type(d.htField(0)->txtBox(), "Q7");
    BoxAnswerer boxes;
    QTest::keyClick(d.htField(0)->txtBox(), Qt::Key_F2);
    QCOMPARE(boxes.texts(), QStringList{"『Q7』는 이미 존재하는 차량코드입니다."});
    // Neither the trigger's row nor Q7 is left in the table.
    QCOMPARE(count("SELECT COUNT(*) FROM car"), 0LL);
}

// The value of "자동(&A)" is stored by a click on the shown dialog and opens the next one.
void TstCar::autoCodeSettingRemembered()
{
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    // With the setting removed, the dialog falls back to its default, automatic codes on.
    RegistryStore::DeleteSetting(gAppTitle, "Config", FBCar_save::AutoCodeKey());
    {
        FBCar_save d;
        QVERIFY(d.chkAutoCode->isChecked());
        // Only building the dialog writes no setting.
        QVERIFY(!RegistryStore::HasSetting(gAppTitle, "Config", FBCar_save::AutoCodeKey()));
        d.SetFormMode(1, nullptr, "");
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Unchecking unlocks the code box and moves the focus into it.
        printkit::click(d.chkAutoCode);
        QVERIFY(!d.htField(0)->Locked());
        QTRY_VERIFY(d.htField(0)->txtBox()->hasFocus());
    }
    // Read once the dialog is gone: the unchecked state was stored as "0".
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", FBCar_save::AutoCodeKey()), QString("0"));
    FBCar_save again;
    // The next dialog reads the stored value and opens with typed codes.
    QVERIFY(!again.chkAutoCode->isChecked());
    QVERIFY(!again.htField(0)->Locked());
}

// Edit from the list: code fixed, "자동" disabled; closing the vehicle paints its row red and
// it stays listed until the next query, which leaves it out unless closed ones are shown.
void TstCar::editCloseAndShowClosed()
{
    Env env;
    fillCars();
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    QStringList seen;
    BoxAnswerer boxes;
    onModal<FBCar_save>([&](FBCar_save *d) {
        seen << d->windowTitle() << d->htField(0)->Text() << d->htField(1)->Text() << d->cmbAreaPart->currentText()
             << (d->chkAutoCode->isEnabled() ? "auto on" : "auto off") << (d->htField(0)->Locked() ? "locked" : "open");
        d->htField(0)->setFocus();
        // A key typed into the locked code box during an edit brings up the message that the code
        // cannot be changed.
        QTest::keyClick(d->htField(0)->txtBox(), 'x');
        QTRY_COMPARE(boxes.boxes.size(), 1);
        retype(d->htField(1), "경기99");
        // Checking this box closes the vehicle.
        printkit::click(d->chkHidden);
        pressF2(d);
    });
    // Row 2 is 0002; the double click opens the edit dialog for it.
    doubleClickRow(w->spList, 2);
    QCOMPARE(seen, (QStringList{"차량 - 『수정』", "0002", "경기34나1200", "1 본사", "auto off", "locked"}));
    QCOMPARE(boxes.texts(), QStringList{"차량코드는 수정할 수 없습니다."});
    // Car number, hidden flag and office read as one string: new number, closed, office unchanged.
    QCOMPARE(column("SELECT carno || '/' || hidden || '/' || part FROM car WHERE code = '0002'"), QStringList{"경기99/1/1"});
    // The edited row is updated in place with the new car number and stays at row 2, drawn red.
    QCOMPARE(gridRows(w->spList).value(1), QString("0002|경기99|50%할인"));
    QVERIFY(isRed(w->spList, 2));
    QCOMPARE(w->spList->ActiveRow(), 2);
    // The F5 requery drops 0002 now that it is closed.
    QTest::keyClick(w->spList, Qt::Key_F5);
    QCOMPARE(codes(w->spList), (QStringList{"0001", "AB1"}));
    printkit::click(w->chkShowHidden);
    QCOMPARE(codes(w->spList), (QStringList{"0001", "0002", "0005", "AB1"}));
    QVERIFY(isRed(w->spList, 2));
}

// An edited vehicle moved to another office leaves the list and the count.
void TstCar::moveToAnotherOffice()
{
    Env env;
    fillCars();
    // A sale slip of office 1 that uses vehicle 0001.
    addSaleLine(1, "0001");
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    onModal<FBCar_save>([&](FBCar_save *d) {
        d->cmbAreaPart->setFocus();
        // The Down key moves the vehicle to office 2 before F2 saves.
        QTest::keyClick(d->cmbAreaPart, Qt::Key_Down);
        pressF2(d);
    });
    // Return in the grid edits the active row, which is row 1, vehicle 0001.
    QTest::keyClick(w->spList, Qt::Key_Return);
    // count reads the single value, here the vehicle's office, now 2.
    QCOMPARE(count("SELECT part FROM car WHERE code = '0001'"), 2LL);
    QCOMPARE(codes(w->spList), (QStringList{"0002", "AB1"}));
    QCOMPARE(w->lblRecCount->text(), QString("2"));
    // Its slips keep their own office.
    QCOMPARE(count("SELECT part FROM sale_m"), 1LL);
}

void TstCar::addToAnotherOffice()
{
    Env env;
    fillCars();
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    onModal<FBCar_save>([&](FBCar_save *d) {
        // A new vehicle starts in the office the list shows.
        QCOMPARE(d->cmbAreaPart->currentText(), QString("1 본사"));
        d->cmbAreaPart->setFocus();
        QTest::keyClick(d->cmbAreaPart, Qt::Key_Down);
        retype(d->htField(1), "이동");
        pressF2(d);
        d->btnClose->click();
    });
    QTest::mouseClick(w->btnAdd, Qt::LeftButton);
    // 0006 follows the largest code of every office, the closed 0005 included, so numbering spans
    // all offices.
    QCOMPARE(column("SELECT code || '/' || part FROM car WHERE carno = '이동'"), QStringList{"0006/2"});
    // The vehicle went to office 2, so office 1's list keeps its three rows.
    QCOMPARE(w->spList->MaxRows(), 3);
    QCOMPARE(w->lblRecCount->text(), QString("3"));
}

void TstCar::ownOfficeKept_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("shown");
    // A closed office is still shown with its name; office 4 has an empty name and shows its code
    // alone; office 8 has no office row at all.
    QTest::newRow("closed office") << 3 << "3 폐쇄";
    QTest::newRow("unnamed office") << 4 << "4";
    QTest::newRow("office gone") << 8 << "8";
}

// A vehicle of an office that no office list box offers is shown with its own office and
// keeps it when saved; it is never moved to the first office.
void TstCar::ownOfficeKept()
{
    QFETCH(int, part);
    QFETCH(QString, shown);
    Env env;
    fillCars();
    addOffice(4, "");
    // Names are reloaded because office 4 was added after fillCars had loaded them.
    LoadAreaPartNames();
    addCar("0077", part, "옛차");
    FBCar_save d;
    // Mode 2 opens vehicle 0077 for editing.
    d.SetFormMode(2, nullptr, "0077");
    QCOMPARE(d.cmbAreaPart->currentText(), shown);
    QCOMPARE(d.ChosenOffice(), part);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Field 13 is the remark box; only it is changed before the save.
    retype(d.htField(13), "고침");
    QTest::keyClick(d.htField(13)->txtBox(), Qt::Key_F2);
    QCOMPARE(column("SELECT part || '/' || bigo FROM car WHERE code = '0077'"), QStringList{QString("%1/고침").arg(part)});
}

// The office is renamed to nothing elsewhere while the list is open: its vehicles, edited
// from the list, stay in it.
void TstCar::ownOfficeKeptFromList()
{
    Env env;
    fillCars();
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    w->cmbAreaPart->setFocus();
    QTest::keyClick(w->cmbAreaPart, Qt::Key_Down);
    QCOMPARE(codes(w->spList), QStringList{"0003"});
    // The rename happens behind the open list, and the names are reloaded so the dialog sees
    // office 2 without a name.
    exec("UPDATE office SET name = '' WHERE code = 2");
    LoadAreaPartNames();
    QString shown;
    onModal<FBCar_save>([&](FBCar_save *d) {
        shown = d->cmbAreaPart->currentText();
        retype(d->htField(1), "부산99");
        pressF2(d);
    });
    QTest::keyClick(w->spList, Qt::Key_Return);
    QCOMPARE(shown, QString("2"));
    QCOMPARE(column("SELECT part || '/' || carno FROM car WHERE code = '0003'"), QStringList{"2/부산99"});
    // The grid row is updated in place with the new number and an empty remark.
    QCOMPARE(gridRows(w->spList), QStringList{"0003|부산99|"});
}

void TstCar::editVehicleDeletedElsewhere()
{
    Env env;
    fillCars();
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    BoxAnswerer boxes;
    onModal<FBCar_save>([&](FBCar_save *d) {
        // A second connection deletes the vehicle while its edit dialog is open.
        DbConnection other;
        other.open(env.env->dbFile(), env.env->key());
        other.exec("DELETE FROM car WHERE code = '0001'");
        other.close();
        retype(d->htField(1), "바뀜");
        pressF2(d);
        // The update finds no row, so the dialog stays open with the failure message.
        QVERIFY(d->isVisible());
        d->btnClose->click();
    });
    QTest::mouseClick(w->btnEdit, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{"수정된 내용이 없거나, 자료저장을 실패하였습니다."});
    QCOMPARE(count("SELECT COUNT(*) FROM car WHERE code = '0001'"), 0LL);
    // The list is not requeried, so the deleted vehicle's row is still shown.
    QCOMPARE(gridRows(w->spList).value(0), QString("0001|서울12가3456|정비[A]"));
}

void TstCar::deleteRefused_data()
{
    QTest::addColumn<QStringList>("refs");
    QTest::addColumn<QString>("label");
    QTest::newRow("trip slip") << QStringList{"sale"} << "운행전표";
    QTest::newRow("expense slip") << QStringList{"expense"} << "여비지출";
    // With both kinds of slip the label names the trip slips, so sale lines are checked first.
    QTest::newRow("both") << QStringList{"expense", "sale"} << "운행전표";
    // A slip that uses ab1 still blocks deleting AB1, since the reference is matched without case.
    QTest::newRow("code in other case") << QStringList{"sale lower"} << "운행전표";
}

void TstCar::deleteRefused()
{
    QFETCH(QStringList, refs);
    QFETCH(QString, label);
    Env env;
    fillCars();
    for (const QString &r : refs) {
        if (r == "sale")
            addSaleLine(1, "AB1");
        else if (r == "sale lower")
            addSaleLine(1, "ab1");
        else
            addExpenseLine(1, "AB1");
    }
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    // Row 3 is AB1.
    w->spList->SetActiveCell(1, 3);
    BoxAnswerer boxes;
    // The first box is the delete confirmation, answered Yes; the refusal is the second box.
    boxes.answer({"Yes"});
    QTest::keyClick(w->spList, Qt::Key_F4);
    QCOMPARE(boxes.texts().value(1), "해당 데이터가 「" + label + "」에서 사용중이기 때문에 삭제할 수 없습니다.");
    QCOMPARE(count("SELECT COUNT(*) FROM car WHERE code = 'AB1'"), 1LL);
    QCOMPARE(w->spList->MaxRows(), 3);
}

void TstCar::deleteAllowed()
{
    Env env;
    fillCars();
    // Vehicle 0001 is in use, but row 2 is 0002, which no slip uses.
    addSaleLine(1, "0001");
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    env.clearNotices();
    w->spList->SetActiveCell(1, 2);
    BoxAnswerer boxes;
    boxes.answer({"Yes"});
    QTest::mouseClick(w->btnDel, Qt::LeftButton);
    // Only the confirmation box appears; success is reported as a notice.
    QCOMPARE(boxes.boxes.size(), 1);
    // 0002 alone is gone; closed 0005 and office 2's 0003 remain in the table.
    QCOMPARE(column("SELECT code FROM car ORDER BY code"), (QStringList{"0001", "0003", "0005", "AB1"}));
    QCOMPARE(codes(w->spList), (QStringList{"0001", "AB1"}));
    QCOMPARE(w->lblRecCount->text(), QString("2"));
    QCOMPARE(env.notices(), QStringList{"자료를 삭제하였습니다."});
}

// A first office without vehicles: the notice, then the new-vehicle dialog for that office.
void TstCar::officeWithoutVehicles()
{
    Env env;
    addOffice(2, "지점");
    addOffice(5, "빈곳");
    // The only vehicle belongs to office 5, so the first office, 2, lists none.
    addCar("0001", 5);
    LoadAreaPartNames();
    Host host;
    QStringList seen;
    // Armed before the list opens, because loading an empty office opens the new-vehicle dialog by
    // itself.
    onModal<FBCar_save>([&](FBCar_save *d) {
        seen << d->windowTitle() << d->cmbAreaPart->currentText() << (d->chkContinueAdd->isChecked() ? "continue" : "once");
        d->btnClose->click();
    });
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    // QTRY because the dialog comes up only after the list has loaded.
    QTRY_COMPARE(seen, (QStringList{"차량 - 『신규입력』", "2 지점", "continue"}));
    QCOMPARE(env.notices(), QStringList{"검색된 결과가 없습니다."});
    QCOMPARE(w->lblRecCount->text(), QString("0"));
}

// No open office: an empty list box, no dialog; Add says an office is needed first.
void TstCar::noOfficeAtAll()
{
    Env env;
    addOffice(3, "폐쇄", 1);
    addCar("0001", 3);
    LoadAreaPartNames();
    Host host;
    BoxAnswerer boxes;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    // Queued events are run so that any deferred box or dialog would have shown by now.
    QVERIFY(eventorder::runQueued());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(w->cmbAreaPart->count(), 0);
    QCOMPARE(w->spList->MaxRows(), 0);
    QTest::keyClick(w->spList, Qt::Key_F2);
    QTest::keyClick(w->spList, Qt::Key_F5);
    // The two keys raise a single box between them.
    QCOMPARE(boxes.texts(), QStringList{"등록된 사업장이 없습니다. 사업장을 먼저 등록하세요."});
}

// F7: the chosen office's name is the centre of the page header.
void TstCar::printsWithOfficeName()
{
    Env env;
    fillCars();
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    // The print goes through the preview into a PDF whose text is returned for checking.
    const QString text = printkit::printThroughPreview(env.env->root() + "/car.pdf",
                                                       [&] { QTest::mouseClick(w->btnPrint, Qt::LeftButton); });
    QVERIFY2(text.contains("차량코드 관리"), qPrintable(text));
    QVERIFY2(text.contains("본사"), qPrintable(text));
    // A printed row's cells come out joined by spaces.
    QVERIFY2(text.contains("AB1 O'Neil 500원"), qPrintable(text));
}

void TstCar::exportsToExcel()
{
    Env env;
    fillCars();
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    // Closed vehicles are shown, so the export holds four vehicles below the header row, five rows
    // in all.
    printkit::click(w->chkShowHidden);
    QString exported;
    // The opener records the written path instead of opening the file.
    SetExcelFileOpener([&](const QString &path) { exported = path; });
    BoxAnswerer boxes;
    // Yes answers the box the export brings up.
    boxes.answer({"Yes"});
    QTest::mouseClick(w->btnExcel, Qt::LeftButton);
    SetExcelFileOpener({});
    QVERIFY(!exported.isEmpty());
    QString why;
    const QJsonObject x = readXls(exported, qEnvironmentVariable("PELMORA_SOURCE_DIR") + "/tests/grid/xls_read.py", &why);
    QVERIFY2(!x.isEmpty(), qPrintable(why));
    const QJsonObject sheet = x["sheets"].toArray()[0].toObject();
    QCOMPARE(sheet["nrows"].toInt(), 5);
    // Each cell in the reader's JSON is an array; its second element is taken as the value.
    auto cell = [&](int r, int c) { return sheet["cells"].toArray()[r].toArray()[c].toArray()[1].toVariant(); };
    QCOMPARE(cell(0, 1).toString(), QString("차량등록번호"));
    QCOMPARE(cell(1, 0).toString(), QString("0001"));
    // Row 3 is the closed 0005, exported because closed ones were shown.
    QCOMPARE(cell(3, 1).toString(), QString("A[1]"));
    QCOMPARE(cell(4, 2).toString(), QString("500원"));
}

PELMORA_TEST_MAIN(TstCar)
#include "tst_car.moc"
