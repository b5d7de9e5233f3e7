/*
 * Drives a VXDate date control, and its VXDateAdv variant with a spinner, inside a host window
 * that has a widget before and after it in the tab order. The tests cover text normalisation,
 * filling today's date on entry, refusing invalid dates when focus leaves, overwrite typing,
 * AutoTab key moves, the calendar picker, layout and property save and load. Most tests call
 * make() to build a fresh host and connect Change and DateClick into log, and cleanup() deletes
 * the host after each test. Today is pinned to 2024-05-15 once for the whole case, so every
 * expected fill reads that date. Message boxes are caught by a BoxAnswerer, and its onOtherModal
 * callback acts inside any other modal window, such as the picker, while it is open.
 */
#include "AppTest.h"
#include "ControlsTestHost.h"
#include "TestEnv.h"
#include "controls/DateBox.h"
#include "controls/FrmCalendar.h"
#include "controls/VXCommon.h"
#include "controls/VXDate.h"
#include "core/forms/modFrmCtrl.h"
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>

class TstVXDate : public QObject
{
    Q_OBJECT
    Host *h = nullptr;
    VXDate *d = nullptr;
    // The line edit inside the control's DateBox, which is where keys, the caret and the focus
    // land in these tests.
    QLineEdit *box() const { return d->dateBox()->box(); }
    // Records Change and DateClick in the order they fire, so tests can check both which signals
    // came and their sequence.
    QStringList log;

    // Builds a new host holding a VXDate, or a VXDateAdv when adv is true, and clears and
    // reconnects the log; cleanup() deletes the host this replaces.
    void make(bool adv = false)
    {
        h = new Host;
        d = h->add(adv ? new VXDateAdv : new VXDate);
        log.clear();
        // The box text is read when the signal fires, so an entry such as "Change:2024-05-15"
        // shows the value as it stood at that moment.
        connect(d, &VXDate::Change, this, [this] { log << "Change:" + d->dateBox()->boxText(); });
        connect(d, &VXDate::DateClick, this, [this] { log << "DateClick"; });
    }
    // Moves the focus in from the widget ahead in the tab order, the way a user arrives, so that
    // the control's entering rule runs.
    void tabInto()
    {
        QTest::keyClick(h->before, Qt::Key_Tab);
        settle();
    }

private slots:
    // Pinned once for the case: every expected fill of today's date in these tests is 2024-05-15.
    void initTestCase() { fixToday("2024-05-15"); }
    void cleanup()
    {
        delete h;
        h = nullptr;
    }

    void textProperty_data();
    void textProperty();
    void enteringFillsToday();
    void enteringAllowEmptyStaysBlank();
    void leavingInvalidKeepsFocus_data();
    void leavingInvalidKeepsFocus();
    void allowEmptyBlankMayLeave();
    void clickElsewhereGoesNoFurther();
    void queuedTabOfEnterToTabIsChecked();
    void hostValidateCancels();
    void autoTabKeys();
    void hostKeyDownStopsMove();
    void typingOverwrites();
    void badInputRefused();
    void pickerKeepsOrChanges();
    void pickerOnBlankBox();
    void pickerKeyboardPick();
    void altArrowsOpenCalendar_data();
    void altArrowsOpenCalendar();
    void focusEffect();
    void enabledTogether();
    void properties();
    void spinnerSteps();
    void advLayout();
    void calendarStartText();
    void calendarClosesAsList_data();
    void calendarClosesAsList();
};

// Each row pairs a value given to setText with what Text() reads back. Short fields are
// zero-padded. An impossible date (2023 has no 29 February), empty text, letters, month 13 or a
// trailing NUL all read back as empty.
void TstVXDate::textProperty_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("read");
    QTest::newRow("short fields") << "2024-2-5" << "2024-02-05";
    QTest::newRow("full") << "2024-05-04" << "2024-05-04";
    QTest::newRow("no leap") << "2023-02-29" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("abc") << "abc" << "";
    QTest::newRow("month 13") << "2024-13-01" << "";
    QTest::newRow("nul") << QString("2024-05-04") + QChar(0) << "";
}

void TstVXDate::textProperty()
{
    QFETCH(QString, set);
    QFETCH(QString, read);
    make();
    // A valid value is set first, so each invalid row must actively clear it rather than merely
    // find the box already blank.
    d->setText("2020-01-01");
    d->setText(set);
    QCOMPARE(d->Text(), read);
    // An empty Text() shows in the box as the blank mask ____-__-__.
    QCOMPARE(d->dateBox()->boxText(), read.isEmpty() ? QString("____-__-__") : read);
}

// A blank control that gains the focus is filled with today's date and raises exactly one Change.
void TstVXDate::enteringFillsToday()
{
    make();
    QCOMPARE(d->Text(), QString());
    tabInto();
    QCOMPARE(QApplication::focusWidget(), box());
    QCOMPARE(d->Text(), QString("2024-05-15"));
    QCOMPARE(log, QStringList{"Change:2024-05-15"});
}

// With AllowEmpty set, the entering rule leaves the box blank and raises no signal.
void TstVXDate::enteringAllowEmptyStaysBlank()
{
    make();
    d->setAllowEmpty(true);
    tabInto();
    QCOMPARE(QApplication::focusWidget(), box());
    QCOMPARE(d->Text(), QString());
    QVERIFY(log.isEmpty());
}

void TstVXDate::leavingInvalidKeepsFocus_data()
{
    QTest::addColumn<bool>("allowEmpty");
    QTest::newRow("not empty") << false;
    QTest::newRow("allow empty") << true;
}

void TstVXDate::leavingInvalidKeepsFocus()
{
    QFETCH(bool, allowEmpty);
    make();
    d->setAllowEmpty(allowEmpty);
    d->setText("2024-05-04");
    tabInto();
    // Two backspaces from position 10 erase the day digits, leaving 2024-05-__, which is not a
    // date.
    box()->setCursorPosition(10);
    QTest::keyClick(box(), Qt::Key_Backspace);
    QTest::keyClick(box(), Qt::Key_Backspace);
    QCOMPARE(d->Text(), QString("2024-05-__"));
    BoxAnswerer boxes;
    QTest::keyClick(box(), Qt::Key_Tab);
    settle();
    // Tab shows one info message box and keeps the focus in the box. AllowEmpty makes no
    // difference in either row, because the text is partial, not blank.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("날짜입력 확인"));
    QCOMPARE(boxes.boxes[0].text, QString("날짜의 입력형식이 잘못 되었거나,          \r\n존재하지 않는 날짜입니다."));
    QCOMPARE(boxes.boxes[0].icon, QString("info"));
    QCOMPARE(QApplication::focusWidget(), box());
    // The message box took the focus and gave it back: the box is neither refilled nor checked again.
    QCOMPARE(d->Text(), QString("2024-05-__"));
    settle();
    QCOMPARE(boxes.boxes.size(), 1);
    // A typed 2024-13-01 is refused the same way, by Enter and Down too.
    d->setText("2024-05-04");
    // Position 5 is the first month digit, so typing 13 overwrites 05 and gives 2024-13-04.
    box()->setCursorPosition(5);
    QTest::keyClicks(box(), "13");
    QCOMPARE(d->Text(), QString("2024-13-04"));
    QTest::keyClick(box(), Qt::Key_Return);
    settle();
    QTest::keyClick(box(), Qt::Key_Down);
    settle();
    // Return and Down each raise one more box (1 + 2 = 3) because, with AutoTab on, each tries to
    // leave the box.
    QCOMPARE(boxes.boxes.size(), 3);
    QCOMPARE(QApplication::focusWidget(), box());
    // Writing 12 over the month makes 2024-12-04 valid, so Tab now leaves with no new box.
    box()->setCursorPosition(5);
    QTest::keyClicks(box(), "12");
    QTest::keyClick(box(), Qt::Key_Tab);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->after);
    QCOMPARE(boxes.boxes.size(), 3);
}

// A wholly blank box passes the leave check when AllowEmpty is set, whereas a partial date does
// not.
void TstVXDate::allowEmptyBlankMayLeave()
{
    make();
    d->setAllowEmpty(true);
    d->setText("2024-05-04");
    tabInto();
    box()->selectAll();
    // Delete on a full selection blanks every field back to the mask.
    QTest::keyClick(box(), Qt::Key_Delete);
    QCOMPARE(d->dateBox()->boxText(), QString("____-__-__"));
    BoxAnswerer boxes;
    QTest::keyClick(box(), Qt::Key_Tab);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->after);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(d->Text(), QString());
}

void TstVXDate::clickElsewhereGoesNoFurther()
{
    make();
    d->setText("2024-05-04");
    tabInto();
    box()->setCursorPosition(0);
    // Delete at position 0 blanks only the first year digit, giving _024-05-04.
    QTest::keyClick(box(), Qt::Key_Delete);
    BoxAnswerer boxes;
    bool pickerOpened = false;
    // Flags any other modal window that opens and closes it, so the test cannot stall on it.
    boxes.onOtherModal([&](QWidget *w) {
        pickerOpened = true;
        w->close();
    });
    // A mouse click on the next widget runs the same leave check as Tab: one box is shown and the
    // focus is kept.
    QTest::mouseClick(h->after, Qt::LeftButton);
    settle();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(QApplication::focusWidget(), box());
    // The calendar button is another control too: the click does not open the picker.
    QTest::mouseClick(d->dateBox()->calendarButton(), Qt::LeftButton);
    settle();
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY(!pickerOpened);
    QCOMPARE(d->Text(), QString("_024-05-04"));
}

void TstVXDate::queuedTabOfEnterToTabIsChecked()
{
    make();
    tabInto();
    // The box is blanked after entry, so the entering fill has already run and cannot rescue it.
    d->setText("");
    BoxAnswerer boxes;
    // EnterToTab passes Enter on as a focus move. The blank box, with AllowEmpty off, is still
    // checked: one box is shown and the focus stays.
    EnterToTab(vbKeyReturn);
    settle();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(QApplication::focusWidget(), box());
}

void TstVXDate::hostValidateCancels()
{
    make();
    int asked = 0;
    bool cancel = true;
    // The handler writes cancel into the flag. True keeps the focus in the box and false lets Tab
    // go on. It is asked once for each attempt to leave.
    connect(d, &VXDate::Validate, this, [&](bool &c) {
        ++asked;
        c = cancel;
    });
    tabInto();
    QTest::keyClick(box(), Qt::Key_Tab);
    settle();
    QCOMPARE(asked, 1);
    QCOMPARE(QApplication::focusWidget(), box());
    cancel = false;
    QTest::keyClick(box(), Qt::Key_Tab);
    settle();
    QCOMPARE(asked, 2);
    QCOMPARE(QApplication::focusWidget(), h->after);
}

void TstVXDate::autoTabKeys()
{
    make();
    QList<int> ascii;
    // Records each KeyPress code. Return is reported as 13 before AutoTab moves the focus on.
    connect(d, &VXDate::KeyPress, this, [&](int &k) { ascii << k; });
    tabInto();
    // With AutoTab, Return moves to the next widget. Shift+Down then moves forward too, and Up
    // moves back to the previous widget.
    QTest::keyClick(box(), Qt::Key_Return);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->after);
    QCOMPARE(ascii, QList<int>{13});
    QCOMPARE(d->Text(), QString("2024-05-15")); // the box never saw Enter
    QTest::keyClick(h->after, Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    QCOMPARE(QApplication::focusWidget(), box());
    QTest::keyClick(box(), Qt::Key_Down, Qt::ShiftModifier);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->after);
    h->after->setFocus();
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_Up);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->before);
    // Without AutoTab the keys stay in the box.
    d->setAutoTab(false);
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_Return);
    QTest::keyClick(box(), Qt::Key_Down);
    settle();
    QCOMPARE(QApplication::focusWidget(), box());
}

void TstVXDate::hostKeyDownStopsMove()
{
    make();
    // Zeroing the code in KeyDown cancels the Down move. Up is left alone and still moves back.
    connect(d, &VXDate::KeyDown, this, [](int &code, int &) {
        if (code == vbKeyDown)
            code = 0;
    });
    tabInto();
    QTest::keyClick(box(), Qt::Key_Down);
    settle();
    QCOMPARE(QApplication::focusWidget(), box());
    QTest::keyClick(box(), Qt::Key_Up);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->before);
}

void TstVXDate::typingOverwrites()
{
    make();
    d->setText("2024-05-04");
    tabInto();
    // Entering puts the caret at 0, so typing overwrites rather than inserts: 19 over 20 gives
    // 1924.
    QCOMPARE(box()->cursorPosition(), 0);
    QTest::keyClicks(box(), "19");
    QCOMPARE(d->Text(), QString("1924-05-04"));
    box()->setCursorPosition(4); // on the "-": the digit goes to the month
    QTest::keyClicks(box(), "1");
    QCOMPARE(d->Text(), QString("1924-15-04"));
    // After one month digit the caret stands at 6.
    QCOMPARE(box()->cursorPosition(), 6);
    // The second 1 overwrites the 5, making the month 11.
    QTest::keyClicks(box(), "1");
    QCOMPARE(box()->cursorPosition(), 8); // skips the next "-"
    box()->setCursorPosition(10);
    QTest::keyClicks(box(), "7"); // at the end: nothing to overwrite
    QCOMPARE(d->Text(), QString("1924-11-04"));
    // The log is cleared so that only the changes from typing 2024 count; the last of them carries
    // the whole new year.
    log.clear();
    box()->setCursorPosition(0);
    QTest::keyClicks(box(), "2024");
    QCOMPARE(log.last(), QString("Change:2024-11-04"));
}

void TstVXDate::badInputRefused()
{
    make();
    d->setText("2024-05-04");
    tabInto();
    box()->setCursorPosition(0);
    // Letters, space, dash and slash are all ignored at the caret, so the text is unchanged.
    QTest::keyClicks(box(), "ab -/");
    QCOMPARE(d->Text(), QString("2024-05-04"));
    // Hangul, a NUL and letters through the input method are refused; digits are typed.
    commitText(box(), QString::fromUtf8("가"));
    commitText(box(), QString(QChar(0)));
    preeditText(box(), QString::fromUtf8("ㄱ"));
    QCOMPARE(d->Text(), QString("2024-05-04"));
    commitText(box(), "19");
    QCOMPARE(d->Text(), QString("1924-05-04"));
    // Pastes: letters are refused whole; a date text types its digits.
    QApplication::clipboard()->setText("12ab");
    box()->setCursorPosition(0);
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(d->Text(), QString("1924-05-04"));
    // A date text with dashes has its digits typed in even when it makes month 13; validity is
    // judged only on leaving.
    QApplication::clipboard()->setText("2024-13-01");
    box()->setCursorPosition(0);
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(d->Text(), QString("2024-13-01"));
    // A NUL inside the clipboard text makes the whole paste refused.
    QApplication::clipboard()->setText(QString("2024") + QChar(0) + "0101");
    box()->setCursorPosition(0);
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(d->Text(), QString("2024-13-01"));
    // Digits past the end are dropped: from position 5 only the month and day fields are written,
    // giving 99-99.
    QApplication::clipboard()->setText("99999999999999");
    box()->setCursorPosition(5);
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(d->Text(), QString("2024-99-99"));
    // The pasted 2024-99-99 is caught by the leave check.
    BoxAnswerer boxes;
    QTest::keyClick(box(), Qt::Key_Tab);
    settle();
    QCOMPARE(boxes.boxes.size(), 1);
}

void TstVXDate::pickerKeepsOrChanges()
{
    make();
    d->setText("2024-05-04");
    tabInto();
    log.clear();
    BoxAnswerer boxes;
    QDate shown;
    // The picker first shows the box's date, and Escape closes it with no change and no signal.
    boxes.onOtherModal([&](QWidget *w) {
        auto *cal = qobject_cast<FrmCalendar *>(w);
        QVERIFY(cal);
        QCOMPARE(cal->windowTitle(), QString("날짜 선택"));
        shown = cal->MonthView1->selectedDate();
        QTest::keyClick(cal->MonthView1, Qt::Key_Escape);
    });
    QTest::mouseClick(d->dateBox()->calendarButton(), Qt::LeftButton);
    settle();
    QCOMPARE(shown, QDate(2024, 5, 4));
    QCOMPARE(d->Text(), QString("2024-05-04"));
    QVERIFY(log.isEmpty());
    // The picker opens under the box, flush with its left edge.
    QPoint at;
    // Return on the same date adds no Change or DateClick. The callback records where the picker
    // window was placed.
    boxes.onOtherModal([&](QWidget *w) {
        at = w->pos();
        auto *cal = static_cast<FrmCalendar *>(w);
        QTest::keyClick(cal->MonthView1, Qt::Key_Return);
    });
    QTest::mouseClick(d->dateBox()->calendarButton(), Qt::LeftButton);
    settle();
    QVERIFY(log.isEmpty()); // the same day again
    const QPoint under = box()->mapToGlobal(QPoint(0, 0));
    QVERIFY(qAbs(at.x() - under.x()) <= 2);
    // The checks allow 2 pixels either way: the left edge on the box's left, and the top one
    // button height below the box's top.
    QVERIFY(qAbs(at.y() - (under.y() + d->dateBox()->calendarButton()->height())) <= 2);
    // Picking a different day raises Change, then DateClick, and the focus returns to the box.
    boxes.onOtherModal([&](QWidget *w) {
        auto *cal = static_cast<FrmCalendar *>(w);
        cal->MonthView1->setSelectedDate(QDate(2024, 5, 7));
        QTest::keyClick(cal->MonthView1, Qt::Key_Return);
    });
    QTest::mouseClick(d->dateBox()->calendarButton(), Qt::LeftButton);
    settle();
    QCOMPARE(d->Text(), QString("2024-05-07"));
    QCOMPARE(log, (QStringList{"Change:2024-05-07", "DateClick"}));
    QCOMPARE(QApplication::focusWidget(), box());
    QVERIFY(boxes.boxes.isEmpty());
}

void TstVXDate::pickerOnBlankBox()
{
    make();
    BoxAnswerer boxes;
    QDate shown;
    // A blank box opens the picker on today's date.
    boxes.onOtherModal([&](QWidget *w) {
        auto *cal = static_cast<FrmCalendar *>(w);
        shown = cal->MonthView1->selectedDate();
        cal->close();
    });
    QTest::mouseClick(d->dateBox()->calendarButton(), Qt::LeftButton);
    settle();
    QCOMPARE(shown, QDate(2024, 5, 15));
    // Blank after the picker, then filled by the entering rule; DateClick because "" differs.
    QCOMPARE(QApplication::focusWidget(), box());
    QCOMPARE(d->Text(), QString("2024-05-15"));
    QCOMPARE(log, (QStringList{"Change:2024-05-15", "DateClick"}));
}

void TstVXDate::pickerKeyboardPick()
{
    make();
    d->setText("2024-05-04");
    BoxAnswerer boxes;
    boxes.onOtherModal([&](QWidget *w) {
        auto *cal = static_cast<FrmCalendar *>(w);
        // Keys go to the calendar's inner item view: Right moves one day, from the 4th to the 5th
        // of May, and Return accepts.
        QWidget *view = cal->MonthView1->findChild<QAbstractItemView *>();
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Return);
    });
    QTest::mouseClick(d->dateBox()->calendarButton(), Qt::LeftButton);
    settle();
    QCOMPARE(d->Text(), QString("2024-05-05"));
    QVERIFY(log.contains("DateClick"));
}

// Rows vary the control kind, AutoTab and the arrow. Only Alt+Down opens the calendar, with or
// without AutoTab or a spinner.
void TstVXDate::altArrowsOpenCalendar_data()
{
    QTest::addColumn<bool>("adv");
    QTest::addColumn<bool>("autoTab");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Alt+Down") << false << true << int(Qt::Key_Down) << true;
    QTest::newRow("Alt+Down, no AutoTab") << false << false << int(Qt::Key_Down) << true;
    QTest::newRow("Alt+Down, with spinner") << true << true << int(Qt::Key_Down) << true;
    QTest::newRow("Alt+Up") << false << true << int(Qt::Key_Up) << false;
}

// Alt+Down opens the calendar as it opens a drop-down list; neither arrow with Alt moves on.
void TstVXDate::altArrowsOpenCalendar()
{
    QFETCH(bool, adv);
    QFETCH(bool, autoTab);
    QFETCH(int, key);
    QFETCH(bool, opens);
    make(adv);
    d->setAutoTab(autoTab);
    d->setText("2024-05-04");
    tabInto();
    int shown = 0;
    BoxAnswerer boxes;
    boxes.onOtherModal([&](QWidget *w) {
        ++shown;
        QVERIFY(qobject_cast<FrmCalendar *>(w));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // The callback closes the calendar with Escape. Afterwards every row must find the focus and
    // text unchanged, so Alt+Up neither opens the calendar nor moves on.
    QTest::keyClick(box(), Qt::Key(key), Qt::AltModifier);
    settle();
    QCOMPARE(shown, opens ? 1 : 0);
    QCOMPARE(QApplication::focusWidget(), box());
    QCOMPARE(d->Text(), QString("2024-05-04"));
}

void TstVXDate::focusEffect()
{
    make();
    d->setText("2024-05-04");
    d->setFocusEffect(true);
    d->setBackColor(vbWindowBackground);
    tabInto();
    // With FocusEffect on, the box base is 255,224,192 while the box is focused and white again
    // after leaving, while BackColor still reports the value set.
    QCOMPARE(box()->palette().color(QPalette::Base), QColor(255, 224, 192));
    QTest::keyClick(box(), Qt::Key_Tab);
    settle();
    QCOMPARE(box()->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(d->BackColor(), vbWindowBackground);
}

void TstVXDate::enabledTogether()
{
    make();
    // Disabling the control disables its calendar button too, and enabling restores it.
    d->setEnabled(false);
    QVERIFY(!d->Enabled());
    QVERIFY(!d->dateBox()->calendarButton()->isEnabled());
    d->setEnabled(true);
    QVERIFY(d->dateBox()->calendarButton()->isEnabled());
}

void TstVXDate::properties()
{
    make();
    QStringList changed;
    connect(d, &VXDate::PropertyChanged, this, [&](const QString &n) { changed << n; });
    // A fresh control writes nothing, or only Font.
    QVERIFY(d->WriteProperties().isEmpty() || d->WriteProperties().keys() == QStringList{"Font"});
    d->setAllowEmpty(true);
    d->setAutoTab(false);
    d->setForeColor(255);
    d->setText("2024-05-04");
    // Each setter raises PropertyChanged with its own name, in call order.
    QCOMPARE(changed, (QStringList{"AllowEmpty", "AutoTab", "ForeColor", "Text"}));
    QVariantMap bag = d->WriteProperties();
    QCOMPARE(bag.value("Text").toString(), QString("2024-05-04"));
    QCOMPARE(bag.value("AllowEmpty").toBool(), true);
    // BackColor was never set, so it is not written.
    QVERIFY(!bag.contains("BackColor"));
    VXDate other;
    // Loading the bag into a separate VXDate restores every written property.
    other.ReadProperties(bag);
    QVERIFY(other.AllowEmpty());
    QVERIFY(!other.AutoTab());
    QCOMPARE(other.ForeColor(), quint32(255));
    QCOMPARE(other.Text(), QString("2024-05-04"));
    // The saved text is read without the date check; a text out of the box's form is blank.
    other.ReadProperties({{"Text", "2024-1_-__"}});
    QCOMPARE(other.Text(), QString("2024-1_-__"));
    // A property missing from the bag falls back to its default, so AutoTab is on again.
    QVERIFY(other.AutoTab());
    other.ReadProperties({{"Text", "garbage"}});
    QCOMPARE(other.Text(), QString());
}

void TstVXDate::spinnerSteps()
{
    make(true);
    DateBox *c = d->dateBox();
    d->setText("2024-02-28");
    // Spinner steps are one day and cross leap-day and month ends: 28 February 2024 goes to 29
    // February, then to 1 March.
    QTest::mouseClick(c->spinUp(), Qt::LeftButton);
    QCOMPARE(d->Text(), QString("2024-02-29"));
    QTest::mouseClick(c->spinUp(), Qt::LeftButton);
    QCOMPARE(d->Text(), QString("2024-03-01"));
    d->setText("2025-01-01");
    // Down from 1 January 2025 crosses the year to 31 December 2024.
    QTest::mouseClick(c->spinDown(), Qt::LeftButton);
    QCOMPARE(d->Text(), QString("2024-12-31"));
    d->setText("");
    // From a blank box, the spinner takes today's date.
    QTest::mouseClick(c->spinDown(), Qt::LeftButton);
    QCOMPARE(d->Text(), QString("2024-05-15"));
    d->setText("9999-12-31");
    // At 9999-12-31, Up leaves the date unchanged.
    QTest::mouseClick(c->spinUp(), Qt::LeftButton);
    QCOMPARE(d->Text(), QString("9999-12-31"));
    // While a partly typed date has the focus, the spinner changes nothing and asks nothing.
    tabInto();
    d->setText("2024-05-04");
    box()->setCursorPosition(10);
    QTest::keyClick(box(), Qt::Key_Backspace);
    QTest::keyClick(box(), Qt::Key_Backspace);
    BoxAnswerer boxes;
    QTest::mouseClick(c->spinUp(), Qt::LeftButton);
    settle();
    QCOMPARE(d->Text(), QString("2024-05-__"));
    QVERIFY(boxes.boxes.isEmpty());
    // The spinner follows the control's Enabled state.
    d->setEnabled(false);
    QVERIFY(!c->spinner()->isEnabled());
}

void TstVXDate::advLayout()
{
    make(true);
    // In VXDateAdv the box is inset by 30 on each side, with the spinner at 1215 and the button at
    // 1485. The plain VXDate box starts at 0, and its button sits at 1215.
    d->resize(Tw(1800), TwY(390));
    DateBox *c = d->dateBox();
    QCOMPARE(c->box()->geometry(), QRect(Tw(30), TwY(30), Tw(1155), TwY(330)));
    QCOMPARE(c->spinner()->x(), Tw(1215));
    QCOMPARE(c->calendarButton()->x(), Tw(1485));
    VXDate plain;
    plain.resize(Tw(1500), TwY(330));
    plain.show();
    QCOMPARE(plain.dateBox()->box()->geometry(), QRect(0, 0, Tw(1185), TwY(330)));
    QCOMPARE(plain.dateBox()->calendarButton()->x(), Tw(1215));
}

void TstVXDate::calendarStartText()
{
    FrmCalendar a;
    // FrmCalendar keeps the text as given but selects the date it parses. A mask or a partial date
    // reads back empty and selects today.
    a.setText("2024-2-5");
    QCOMPARE(a.Text(), QString("2024-2-5"));
    QCOMPARE(a.MonthView1->selectedDate(), QDate(2024, 2, 5));
    FrmCalendar b;
    b.setText("____-__-__");
    b.setText("2024-0_-__");
    QCOMPARE(b.Text(), QString());
    QCOMPARE(b.MonthView1->selectedDate(), QDate(2024, 5, 15));
    QCOMPARE(b.windowTitle(), QString("날짜 선택"));
}

void TstVXDate::calendarClosesAsList_data()
{
    QTest::addColumn<QString>("steps"); // in the open calendar, after Alt+Down opened it
    QTest::addColumn<QString>("date");  // the box afterwards
    // Every row starts from 2026-12-01, so Right gives 12-02 and Left gives 11-30. Clicks, typed
    // digits and activating another window all keep the start date.
    QTest::newRow("Alt+Up") << "alt-up" << "2026-12-01";
    QTest::newRow("Alt+Down") << "alt-down" << "2026-12-01";
    QTest::newRow("Right, Alt+Up") << "right alt-up" << "2026-12-02";
    QTest::newRow("Left, Alt+Down") << "left alt-down" << "2026-11-30";
    QTest::newRow("click on the box below") << "click-after" << "2026-12-01";
    QTest::newRow("Right, click on the box above") << "right click-before" << "2026-12-01";
    QTest::newRow("digits 1 2, Enter") << "1 2 settled enter" << "2026-12-01";
    QTest::newRow("Right, another window comes forward") << "right activate" << "2026-12-01";
}

// The calendar opened with Alt+Down is a drop-down of its box: Alt+Up and Alt+Down close it,
// keeping the day the arrows moved to (the box's date when they moved to none); a click outside,
// or another window coming forward, closes it with the date as it was, and the box clicked takes
// the keys; typed digits change no year.
void TstVXDate::calendarClosesAsList()
{
    QFETCH(QString, steps);
    QFETCH(QString, date);
    make();
    d->setText("2026-12-01");
    tabInto();
    log.clear();
    int opened = 0;
    bool stayedOpen = false;
    bool stepping = false;
    BoxAnswerer boxes;
    // The first real call runs the steps. A second one means the calendar was still open after
    // them, which stayedOpen records for the check below.
    boxes.onOtherModal([&](QWidget *w) {
        if (stepping) // a step that waits runs the event loop: the calendar met again is this one
            return;
        if (++opened > 1) { // still open after the steps
            stayedOpen = true;
            QTest::keyClick(w, Qt::Key_Escape);
            return;
        }
        QVERIFY(qobject_cast<FrmCalendar *>(w));
        stepping = true;
        // Clears stepping on every way out, including the early return of a failed check.
        const auto stepped = qScopeGuard([&] { stepping = false; });
        // Steps are sent only once the calendar window holds the keys.
        QVERIFY(keysIn(w));
        for (const QString &step : steps.split(' ')) {
            // Each step goes to whichever calendar widget holds the focus now, since earlier steps
            // may have moved it.
            QWidget *f = QApplication::focusWidget();
            QVERIFY(f && f->window() == w);
            if (step == "alt-up" || step == "alt-down")
                QTest::keyClick(f, step == "alt-up" ? Qt::Key_Up : Qt::Key_Down, Qt::AltModifier);
            else if (step == "right" || step == "left")
                QTest::keyClick(f, step == "right" ? Qt::Key_Right : Qt::Key_Left);
            else if (step == "enter")
                QTest::keyClick(f, Qt::Key_Return);
            else if (step == "settled") // the calendar shows no typed date waiting to be taken
                QTRY_VERIFY(std::none_of(w->findChildren<QLabel *>().cbegin(), w->findChildren<QLabel *>().cend(),
                                         [](QLabel *l) { return l->isVisible(); }));
            else if (step == "click-after" || step == "click-before")
                QTest::mouseClick(step == "click-after" ? h->after : h->before, Qt::LeftButton);
            else if (step == "activate")
                QTRY_VERIFY((h->window.activateWindow(), !w->isVisible()));
            else
                QTest::keyClicks(f, step);
        }
    });
    // Opens the calendar; the callback runs every step while the calendar is modal.
    QTest::keyClick(box(), Qt::Key_Down, Qt::AltModifier);
    settle();
    QCOMPARE(opened, 1);
    QVERIFY(!stayedOpen);
    QCOMPARE(d->Text(), date);
    // DateClick fires only when the date ended up different from 2026-12-01.
    QCOMPARE(log.contains("DateClick"), date != "2026-12-01");
    // After a click outside, the widget clicked should hold the focus; otherwise the box gets it
    // back.
    QWidget *clicked = steps.contains("click-after") ? static_cast<QWidget *>(h->after)
                       : steps.contains("click-before") ? static_cast<QWidget *>(h->before)
                                                        : static_cast<QWidget *>(box());
    QTRY_COMPARE(QApplication::focusWidget(), clicked);
}

PELMORA_TEST_MAIN(TstVXDate)
#include "tst_vxdate.moc"
