/*
 * Exercises VXTerm, a start and end date box with a button, cmdAdvn, that opens the FrmEasyDate
 * period picker, and also exercises FrmEasyDate on its own. The host-side tests cover the ToDay,
 * ThisMonth and ThisYear presets, text rules, moving between the two boxes, where the caret stands
 * on entry, leave checks, layout, the picker's placement arithmetic and property storage. The
 * picker tests build FrmEasyDate directly and press its preset, shift, OK and Close buttons.
 * init() pins today to 2024-03-15 before each test, and some picker tests re-pin it to 2024-05-15.
 * Modal windows are answered through BoxAnswerer callbacks.
 */
#include "AppTest.h"
#include "ControlsTestHost.h"
#include "TestEnv.h"
#include "controls/DateBox.h"
#include "controls/FrmCalendar.h"
#include "controls/FrmEasyDate.h"
#include "controls/VXCommon.h"
#include "controls/VXDate.h"
#include "controls/VXTerm.h"
#include "core/forms/modFrmCtrl.h"
#include <QCalendarWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

class TstVXTerm : public QObject
{
    Q_OBJECT
    Host *h = nullptr;
    VXTerm *t = nullptr;
    // Only signal names are logged, so tests count Change entries rather than read values.
    QStringList log;
    // Line edit of the start box when i is 0, or of the end box when i is 1.
    QLineEdit *box(int i) const { return t->meDate(i)->box(); }

    void make()
    {
        h = new Host;
        t = h->add(new VXTerm);
        log.clear();
        connect(t, &VXTerm::Change, this, [this] { log << "Change"; });
        connect(t, &VXTerm::DateClick, this, [this] { log << "DateClick"; });
    }

private slots:
    // Runs before every test, so a test that re-pins today does not carry its date into the next
    // one.
    void init() { fixToday("2024-03-15"); }
    void cleanup()
    {
        delete h;
        h = nullptr;
    }
    void presetsOfTheHost();
    void textRules();
    void tabOrderAndKeys();
    void caretAtStartOnEntry_data();
    void caretAtStartOnEntry();
    void invalidStartBoxHoldsFocus();
    void layoutAtDesignSize();
    void pickerPlacement();
    void easyDateCancelAndPreset();
    void easyDateBlankStartTakesToday();
    void spinnersAndCalendar();
    void properties();
    // The picker window itself.
    void pickerLoad();
    void pickerPresetsConfirm();
    void pickerShiftsStayOpen();
    void pickerSpinnerAndCalendar();
    void pickerInvalidBoxRefusesButtons();
    void pickerCloseKeepsCallerDates();
    void calendarClosesAsList_data();
    void calendarClosesAsList();
};

void TstVXTerm::presetsOfTheHost()
{
    make();
    t->setText1("2024-03-15");
    t->setText2("2024-03-15");
    log.clear();
    // ToDay sets both boxes to today; both already hold it, so no Change fires.
    t->ToDay();
    QCOMPARE(t->Text1() + " " + t->Text2(), QString("2024-03-15 2024-03-15"));
    QVERIFY(log.isEmpty());
    // ThisMonth moves the start to the 1st and keeps the end at today. One Change is logged for
    // each call that moved the start box.
    t->ThisMonth();
    QCOMPARE(t->Text1() + " " + t->Text2(), QString("2024-03-01 2024-03-15"));
    QCOMPARE(log.size(), 1);
    t->ThisYear();
    QCOMPARE(t->Text1() + " " + t->Text2(), QString("2024-01-01 2024-03-15"));
    QCOMPARE(log.size(), 2);
    // setText1 alone raises one Change.
    t->setText1("2024-12-31");
    QCOMPARE(log.size(), 3);
    t->ToDay(); // only the start box changes
    QCOMPARE(log.size(), 4);
}

void TstVXTerm::textRules()
{
    make();
    QStringList changed;
    connect(t, &VXTerm::PropertyChanged, this, [&](const QString &n) { changed << n; });
    // Short fields are zero-padded. A blank end reads as empty and shows the mask.
    t->setText1("2024-2-5");
    QCOMPARE(t->Text1(), QString("2024-02-05"));
    t->setText2("");
    QCOMPARE(t->Text2(), QString());
    QCOMPARE(t->meDate(1)->boxText(), QString("____-__-__"));
    // A start after the end is kept as set, and PropertyChanged names each setter in call order.
    t->setText1("2024-12-31");
    t->setText2("2024-01-01");
    QCOMPARE(t->Text1() + " " + t->Text2(), QString("2024-12-31 2024-01-01"));
    QCOMPARE(changed, (QStringList{"Text1", "Text2", "Text1", "Text2"}));
}

void TstVXTerm::tabOrderAndKeys()
{
    make();
    QTest::keyClick(h->before, Qt::Key_Tab);
    settle();
    QCOMPARE(QApplication::focusWidget(), box(0));
    // Return moves from the start box to the end box, Up moves back, Down moves forward again, and
    // Return from the end box leaves the control.
    QTest::keyClick(box(0), Qt::Key_Return);
    settle();
    QCOMPARE(QApplication::focusWidget(), box(1));
    QTest::keyClick(box(1), Qt::Key_Up);
    settle();
    QCOMPARE(QApplication::focusWidget(), box(0));
    QTest::keyClick(box(0), Qt::Key_Down);
    settle();
    QTest::keyClick(box(1), Qt::Key_Return);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->after);
    // The host gives the control the focus: the start box takes it.
    t->setFocus();
    settle();
    QCOMPARE(QApplication::focusWidget(), box(0));
}

void TstVXTerm::caretAtStartOnEntry_data()
{
    QTest::addColumn<QString>("control"); // the box under test
    QTest::addColumn<QString>("how");
    // Crosses four date boxes with seven ways of arriving, giving 28 rows.
    for (const char *c : {"start", "end", "VXDate", "VXDateAdv"})
        for (const char *how : {"tab", "backtab", "enter", "program", "again", "window", "click"})
            QTest::addRow("%s %s", c, how) << QString(c) << QString(how);
}

// However the focus comes into a date box, by a click near its end too, the caret stands at its
// first character, so that the eight digits typed next are the whole date.
void TstVXTerm::caretAtStartOnEntry()
{
    QFETCH(QString, control);
    QFETCH(QString, how);
    // Builds its own host instead of calling make(), since two of the controls tested are VXDate
    // kinds; cleanup() still deletes it.
    h = new Host;
    DateBox *db = nullptr;
    std::function<void()> hostSetFocus;
    if (control == "start" || control == "end") {
        t = h->add(new VXTerm);
        db = t->meDate(control == "start" ? 0 : 1);
        // Stands for the host calling SetFocus: on the whole VXTerm for the start box, and on the
        // DateBox itself for the end box.
        hostSetFocus = control == "start" ? std::function<void()>([this] { t->SetFocus(); })
                                          : std::function<void()>([db] { db->SetFocus(); });
    } else {
        VXDate *d = control == "VXDate" ? new VXDate : new VXDateAdv;
        h->add(d);
        db = d->dateBox();
        hostSetFocus = [d] { d->SetFocus(); };
    }
    QLineEdit *b = db->box();
    // The neighbours in the tab order.
    QWidget *prev = control == "end" ? t->meDate(0)->box() : static_cast<QWidget *>(h->before);
    QWidget *next = control == "start" ? t->meDate(1)->box() : static_cast<QWidget *>(h->after);
    db->setText("2023-07-08");
    // The caret is parked at the end (10), so only an entry that moves it back to 0 passes.
    b->setCursorPosition(10);
    prev->setFocus();
    settle();
    // A second top-level window, used only by the window row to take activation away from the
    // host.
    QWidget other;
    if (how == "tab") {
        QTest::keyClick(prev, Qt::Key_Tab);
    } else if (how == "backtab") {
        next->setFocus();
        settle();
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == "enter") {
        EnterToTab(vbKeyReturn); // as the windows pass Enter on
    } else if (how == "program") {
        hostSetFocus();
    } else if (how == "again") {
        hostSetFocus();
        settle();
        // Eight digits fill the box and leave the caret at 10. Setting the focus again while the
        // box already has it must still bring the caret back to 0.
        QTest::keyClicks(b, "20220303");
        QCOMPARE(b->cursorPosition(), 10);
        hostSetFocus();
    } else if (how == "window") {
        // The focus stays in the box while another window is activated and then the host window
        // again; the reactivation must reset the caret.
        b->setFocus();
        settle();
        b->setCursorPosition(10);
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!h->window.isActiveWindow());
        QApplication::setActiveWindow(&h->window);
    } else if (how == "click") {
        // The click lands 4 pixels from the right edge, near the end of the text.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 4, b->height() / 2));
    }
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
    QCOMPARE(b->cursorPosition(), 0);
    QVERIFY(!b->hasSelectedText());
    // Eight digits from position 0 overwrite the whole date, skipping the dashes.
    QTest::keyClicks(b, "20240101");
    QCOMPARE(db->Text(), QString("2024-01-01"));
}

void TstVXTerm::invalidStartBoxHoldsFocus()
{
    make();
    int validate = 0;
    connect(t, &VXTerm::Validate, this, [&](bool &) { ++validate; });
    QTest::keyClick(h->before, Qt::Key_Tab);
    settle();
    box(0)->setCursorPosition(5);
    // Writing 13 at position 5 makes the start 2024-13-15, with month 13.
    QTest::keyClicks(box(0), "13");
    QCOMPARE(t->Text1(), QString("2024-13-15"));
    BoxAnswerer boxes;
    bool picker = false;
    boxes.onOtherModal([&](QWidget *w) {
        picker = true;
        w->close();
    });
    // Tab, a click on the end box, the picker button and both calendar buttons each raise one box,
    // five in all, and none of them opens a window.
    QTest::keyClick(box(0), Qt::Key_Tab);
    settle();
    QCOMPARE(QApplication::focusWidget(), box(0));
    QTest::mouseClick(box(1), Qt::LeftButton);
    settle();
    QCOMPARE(QApplication::focusWidget(), box(0));
    QTest::mouseClick(t->cmdAdvn(), Qt::LeftButton);
    QTest::mouseClick(t->meDate(0)->calendarButton(), Qt::LeftButton);
    QTest::mouseClick(t->meDate(1)->calendarButton(), Qt::LeftButton);
    settle();
    QCOMPARE(boxes.boxes.size(), 5);
    QVERIFY(!picker);
    QCOMPARE(t->Text1(), QString("2024-13-15"));
    QCOMPARE(validate, 0); // the focus never left the control
    // Writing 0 at position 5 gives month 03, valid again.
    box(0)->setCursorPosition(5);
    QTest::keyClicks(box(0), "0");
    QTest::keyClick(box(0), Qt::Key_Tab);
    settle();
    QCOMPARE(QApplication::focusWidget(), box(1));
    // Validate is raised only when the focus leaves the whole control, not when it moves between
    // its boxes.
    QCOMPARE(validate, 0);
    QTest::keyClick(box(1), Qt::Key_Tab);
    settle();
    QCOMPARE(validate, 1);
    QCOMPARE(QApplication::focusWidget(), h->after);
}

void TstVXTerm::layoutAtDesignSize()
{
    make();
    // At 3960 by 390 the start half spans 0 to 1830, cmdAdvn sits at 1860 with width 240, and the
    // end half starts at 2130 and ends 30 short of the right edge.
    t->setFixedSize(Tw(3960), TwY(390));
    settle();
    QCOMPARE(t->meDate(0)->geometry(), QRect(0, 0, Tw(1830), TwY(390)));
    QCOMPARE(box(0)->geometry(), QRect(Tw(30), TwY(30), Tw(1185), TwY(330)));
    QCOMPARE(t->meDate(0)->spinner()->x(), Tw(1245));
    QCOMPARE(t->meDate(0)->calendarButton()->x(), Tw(1515));
    QCOMPARE(t->cmdAdvn()->geometry(), QRect(Tw(1860), 0, Tw(240), TwY(390)));
    QCOMPARE(t->meDate(1)->x(), Tw(2130));
    QCOMPARE(t->meDate(1)->x() + box(1)->x(), Tw(2160));
    QCOMPARE(t->meDate(1)->x() + t->meDate(1)->spinner()->x(), Tw(3375));
    QCOMPARE(t->meDate(1)->x() + t->meDate(1)->calendarButton()->geometry().right() + 1, Tw(3960 - 30));
}

void TstVXTerm::pickerPlacement()
{
    int left = -1;
    // With these arguments Right gives 3990, Left gives 6000, and Center gives their midpoint,
    // (3990 + 6000) / 2 = 4995. Position 7 returns false.
    QVERIFY(VXTerm::EasyDateLeft(VXTerm::ShowPosRight, 6000, 5970, 3960, &left));
    QCOMPARE(left, 3990);
    QVERIFY(VXTerm::EasyDateLeft(VXTerm::ShowPosCenter, 6000, 5970, 3960, &left));
    QCOMPARE(left, 4995);
    QVERIFY(VXTerm::EasyDateLeft(VXTerm::ShowPosLeft, 6000, 5970, 3960, &left));
    QCOMPARE(left, 6000);
    QVERIFY(!VXTerm::EasyDateLeft(7, 6000, 5970, 3960, &left));
}

void TstVXTerm::easyDateCancelAndPreset()
{
    make();
    t->setText1("2024-02-01");
    t->setText2("2024-02-10");
    log.clear();
    BoxAnswerer boxes;
    QString shown;
    QPoint at;
    boxes.onOtherModal([&](QWidget *w) {
        auto *p = qobject_cast<FrmEasyDate *>(w);
        QVERIFY(p);
        // Once, and when the picker has the keys: Escape pressed before that goes to the box
        // behind it, and the picker met again would be shifted by a second click.
        if (!shown.isEmpty() || !p->isAncestorOf(QApplication::focusWidget()))
            return;
        shown = p->meDate(0)->boxText() + " " + p->meDate(1)->boxText();
        at = p->pos();
        // cmdMvDate(1) shifts the picker's dates, but Escape then discards them, so the control
        // keeps its dates and raises nothing.
        QTest::mouseClick(p->cmdMvDate(1), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTest::mouseClick(t->cmdAdvn(), Qt::LeftButton);
    settle();
    QCOMPARE(shown, QString("2024-02-01 2024-02-10"));
    // The picker opens at the control's top-left corner in global coordinates.
    QCOMPARE(at, t->mapToGlobal(QPoint(0, 0)));
    QCOMPARE(t->Text1() + " " + t->Text2(), QString("2024-02-01 2024-02-10"));
    QVERIFY(log.isEmpty());
    QCOMPARE(QApplication::focusWidget(), box(0));
    boxes.onOtherModal([&](QWidget *w) {
        auto *p = static_cast<FrmEasyDate *>(w);
        // cmdTermCng(10) applies a preset and closes the picker. With today at 2024-03-15 it sets
        // 1 to 31 March, with one Change per box.
        QTest::mouseClick(p->cmdTermCng(10), Qt::LeftButton);
    });
    QTest::mouseClick(t->cmdAdvn(), Qt::LeftButton);
    settle();
    QCOMPARE(t->Text1() + " " + t->Text2(), QString("2024-03-01 2024-03-31"));
    QCOMPARE(log, (QStringList{"Change", "Change"}));
    QVERIFY(boxes.boxes.isEmpty());
}

void TstVXTerm::easyDateBlankStartTakesToday()
{
    make();
    t->setText1("");
    // Position 7 is refused by EasyDateLeft, yet the picker still opens.
    t->setEasyDateShowPos(7);
    BoxAnswerer boxes;
    QString shown;
    boxes.onOtherModal([&](QWidget *w) {
        auto *p = static_cast<FrmEasyDate *>(w);
        shown = p->meDate(0)->boxText();
        p->close();
    });
    QTest::mouseClick(t->cmdAdvn(), Qt::LeftButton);
    settle();
    QCOMPARE(shown, QString("2024-03-15")); // the picker ignored the blank
    QCOMPARE(QApplication::focusWidget(), box(0));
    QCOMPARE(t->Text1(), QString("2024-03-15")); // entering rule
}

void TstVXTerm::spinnersAndCalendar()
{
    make();
    t->setText2("");
    // From a blank end box the spinner takes today; from 29 February it steps into March.
    QTest::mouseClick(t->meDate(1)->spinUp(), Qt::LeftButton);
    QCOMPARE(t->Text2(), QString("2024-03-15"));
    t->setText2("2024-02-29");
    QTest::mouseClick(t->meDate(1)->spinUp(), Qt::LeftButton);
    QCOMPARE(t->Text2(), QString("2024-03-01"));
    log.clear();
    BoxAnswerer boxes;
    // Picking 9 March raises Change, then DateClick, and returns the focus to the end box.
    boxes.onOtherModal([&](QWidget *w) {
        auto *c = qobject_cast<FrmCalendar *>(w);
        QVERIFY(c);
        c->MonthView1->setSelectedDate(QDate(2024, 3, 9));
        QTest::keyClick(c->MonthView1, Qt::Key_Return);
    });
    QTest::mouseClick(t->meDate(1)->calendarButton(), Qt::LeftButton);
    settle();
    QCOMPARE(t->Text2(), QString("2024-03-09"));
    QCOMPARE(log, (QStringList{"Change", "DateClick"}));
    QCOMPARE(QApplication::focusWidget(), box(1));
}

void TstVXTerm::properties()
{
    make();
    QVariantMap bag = t->WriteProperties();
    QVERIFY(!bag.contains("Text1")); // today's date is the default
    t->setText1("2004-01-01");
    t->setEasyDateShowPos(2);
    bag = t->WriteProperties();
    QCOMPARE(bag.value("Text1").toString(), QString("2004-01-01"));
    QCOMPARE(bag.value("EasyDateShowPos").toInt(), 2);
    VXTerm other;
    // Today moves before loading. Text2 was left at its default, so it comes back as the new today
    // rather than 2024-03-15.
    fixToday("2024-06-01");
    other.ReadProperties(bag);
    QCOMPARE(other.Text1(), QString("2004-01-01"));
    QCOMPARE(other.Text2(), QString("2024-06-01")); // saved on another day: today's date again
    QCOMPARE(other.EasyDateShowPos(), 2);
}

void TstVXTerm::pickerLoad()
{
    fixToday("2024-05-15");
    FrmEasyDate p;
    // A fresh picker reports no OK and shows today in both boxes.
    QVERIFY(!p.OK());
    QCOMPARE(p.windowTitle(), QString("기간 간편설정"));
    QCOMPARE(p.meDate(0)->boxText(), QString("2024-05-15"));
    QCOMPARE(p.meDate(1)->boxText(), QString("2024-05-15"));
    // Of the 27 preset buttons, exactly 2, 6, 10, 14, 17 and 20 are bold.
    for (int i = 0; i < 27; ++i) {
        const bool bold = p.cmdTermCng(i)->font().bold();
        QCOMPARE(bold, i == 2 || i == 6 || i == 10 || i == 14 || i == 17 || i == 20);
    }
    QCOMPARE(p.cmdTermCng(2)->palette().color(QPalette::Button), QColor(0, 255, 0));
    QCOMPARE(p.cmdTermCng(2)->text(), QString("오늘   日"));
    p.show();
    QCOMPARE(p.meDate(0)->box()->geometry(), QRect(Tw(30), TwY(30), Tw(1155), TwY(330)));
    // A mask reads back as empty from Text1 while the box keeps showing today. A short date is
    // kept as given by Text2 and shown zero-padded.
    p.setText1("____-__-__");
    QCOMPARE(p.Text1(), QString());
    QCOMPARE(p.meDate(0)->boxText(), QString("2024-05-15"));
    p.setText2("2024-2-5");
    QCOMPARE(p.Text2(), QString("2024-2-5"));
    QCOMPARE(p.meDate(1)->boxText(), QString("2024-02-05"));
}

void TstVXTerm::pickerPresetsConfirm()
{
    fixToday("2024-05-15");
    // Each preset sets OK, hides the picker and yields the range DateRules::Preset computes from
    // 2024-05-15, formatted by DateRules.
    for (int i : {0, 4, 9, 17, 26}) {
        FrmEasyDate p;
        p.setText1("2020-01-01");
        p.setText2("2020-01-02");
        p.show();
        QTest::mouseClick(p.cmdTermCng(i), Qt::LeftButton);
        QVERIFY(p.OK());
        QVERIFY(!p.isVisible());
        const auto want = DateRules::Preset(i, QDate(2024, 5, 15));
        QCOMPARE(p.Text1(), DateRules::Format(want->start));
        QCOMPARE(p.Text2(), DateRules::Format(want->end));
    }
    // 확인 takes the boxes as they stand, a start after the end included.
    FrmEasyDate p;
    p.setText1("2024-12-31");
    p.setText2("2024-01-01");
    p.show();
    QTest::mouseClick(p.cmdOK, Qt::LeftButton);
    QVERIFY(p.OK());
    QCOMPARE(p.Text1() + " " + p.Text2(), QString("2024-12-31 2024-01-01"));
}

void TstVXTerm::pickerShiftsStayOpen()
{
    FrmEasyDate p;
    p.setText1("2024-02-10");
    p.setText2("2024-02-29");
    p.show();
    // cmdMvDate(4) turns the range into January 2024 and cmdMvDate(11) into July 2024. Neither
    // closes the picker or sets OK.
    QTest::mouseClick(p.cmdMvDate(4), Qt::LeftButton);
    QVERIFY(p.isVisible());
    QVERIFY(!p.OK());
    QCOMPARE(p.meDate(0)->boxText() + " " + p.meDate(1)->boxText(), QString("2024-01-01 2024-01-31"));
    QTest::mouseClick(p.cmdMvDate(11), Qt::LeftButton);
    QCOMPARE(p.meDate(0)->boxText() + " " + p.meDate(1)->boxText(), QString("2024-07-01 2024-07-31"));
    p.setText1("9999-12-31");
    p.setText2("9999-12-31");
    // At 9999-12-31 a shift leaves the start unchanged.
    QTest::mouseClick(p.cmdMvDate(1), Qt::LeftButton);
    QCOMPARE(p.meDate(0)->boxText(), QString("9999-12-31"));
}

void TstVXTerm::pickerSpinnerAndCalendar()
{
    fixToday("2024-05-15");
    FrmEasyDate p;
    p.setText1("2024-12-31");
    p.show();
    // The start spinner crosses into 2025 and leaves the end box at today.
    QTest::mouseClick(p.meDate(0)->spinUp(), Qt::LeftButton);
    QCOMPARE(p.meDate(0)->boxText(), QString("2025-01-01"));
    QCOMPARE(p.meDate(1)->boxText(), QString("2024-05-15"));
}

void TstVXTerm::pickerInvalidBoxRefusesButtons()
{
    fixToday("2024-05-15");
    FrmEasyDate p;
    p.show();
    p.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p));
    QLineEdit *b0 = p.meDate(0)->box();
    QCOMPARE(QApplication::focusWidget(), b0);
    // Delete at 0 makes the start box invalid (_024-05-15).
    b0->setCursorPosition(0);
    QTest::keyClick(b0, Qt::Key_Delete);
    BoxAnswerer boxes;
    // A preset, OK, Close and Alt+O each raise one box, four in all, and the picker stays open
    // without OK.
    QTest::mouseClick(p.cmdTermCng(10), Qt::LeftButton);
    QTest::mouseClick(p.cmdOK, Qt::LeftButton);
    QTest::mouseClick(p.cmdClose, Qt::LeftButton);
    QTest::keyClick(b0, Qt::Key_O, Qt::AltModifier);
    settle();
    QCOMPARE(boxes.boxes.size(), 4);
    QVERIFY(p.isVisible());
    QVERIFY(!p.OK());
    QCOMPARE(QApplication::focusWidget(), b0);
    // Esc closes at once.
    QTest::keyClick(b0, Qt::Key_Escape);
    QVERIFY(!p.isVisible());
    QVERIFY(!p.OK());
    QCOMPARE(boxes.boxes.size(), 4);
}

void TstVXTerm::pickerCloseKeepsCallerDates()
{
    FrmEasyDate p;
    p.setText1("2024-02-10");
    p.setText2("2024-02-29");
    p.show();
    // After a shift and Close, Text1 and Text2 still report the dates passed in, not the shifted
    // ones.
    QTest::mouseClick(p.cmdMvDate(3), Qt::LeftButton);
    QTest::mouseClick(p.cmdClose, Qt::LeftButton);
    QVERIFY(!p.isVisible());
    QVERIFY(!p.OK());
    QCOMPARE(p.Text1() + " " + p.Text2(), QString("2024-02-10 2024-02-29"));
}

void TstVXTerm::calendarClosesAsList_data()
{
    QTest::addColumn<int>("half");
    QTest::addColumn<QString>("step"); // in the calendar opened with Alt+Down
    QTest::addColumn<QString>("date"); // that half afterwards
    // The start holds 2024-03-01 and the end 2024-03-15. Left moves the end back to 03-14, and a
    // click keeps the date as it was, even after Right.
    QTest::newRow("start, Alt+Up") << 0 << "alt-up" << "2024-03-01";
    QTest::newRow("end, Alt+Down") << 1 << "alt-down" << "2024-03-15";
    QTest::newRow("end, Left, Alt+Up") << 1 << "left alt-up" << "2024-03-14";
    QTest::newRow("start, click on the box after") << 0 << "click" << "2024-03-01";
    QTest::newRow("end, Right, click on the box before") << 1 << "right click" << "2024-03-15";
}

// Each half of the period box: the calendar opened with Alt+Down closes on Alt+Up or Alt+Down,
// keeping the day the arrows moved to, and on a click outside it with the date as it was, the
// box clicked then taking the keys; the other half keeps its date.
void TstVXTerm::calendarClosesAsList()
{
    QFETCH(int, half);
    QFETCH(QString, step);
    QFETCH(QString, date);
    make();
    t->setText1("2024-03-01");
    t->setText2("2024-03-15");
    box(half)->setFocus();
    settle();
    QCOMPARE(QApplication::focusWidget(), box(half));
    int opened = 0;
    bool stepping = false;
    BoxAnswerer boxes;
    boxes.onOtherModal([&](QWidget *w) {
        if (stepping) // waiting for the keys runs the event loop: the calendar met again is this one
            return;
        if (++opened > 1) { // still open after the steps
            QTest::keyClick(w, Qt::Key_Escape);
            return;
        }
        QVERIFY(qobject_cast<FrmCalendar *>(w));
        stepping = true;
        // Clears stepping on every way out, including the early return of a failed check.
        const auto stepped = qScopeGuard([&] { stepping = false; });
        QVERIFY(keysIn(w));
        for (const QString &s : step.split(' ')) {
            QWidget *f = QApplication::focusWidget();
            QVERIFY(f && f->window() == w);
            if (s == "alt-up" || s == "alt-down")
                QTest::keyClick(f, s == "alt-up" ? Qt::Key_Up : Qt::Key_Down, Qt::AltModifier);
            else if (s == "left" || s == "right")
                QTest::keyClick(f, s == "left" ? Qt::Key_Left : Qt::Key_Right);
            else
                QTest::mouseClick(half == 0 ? h->after : h->before, Qt::LeftButton);
        }
    });
    // Opens that half's calendar; the callback runs the steps while the calendar is modal.
    QTest::keyClick(box(half), Qt::Key_Down, Qt::AltModifier);
    settle();
    QCOMPARE(opened, 1);
    QCOMPARE(half == 0 ? t->Text1() : t->Text2(), date);
    // The other half must keep its date.
    QCOMPARE(half == 0 ? t->Text2() : t->Text1(), QString(half == 0 ? "2024-03-15" : "2024-03-01"));
    QWidget *clicked = !step.contains("click") ? box(half)
                       : half == 0             ? static_cast<QWidget *>(h->after)
                                               : static_cast<QWidget *>(h->before);
    QTRY_COMPARE(QApplication::focusWidget(), clicked);
}

PELMORA_TEST_MAIN(TstVXTerm)
#include "tst_vxterm.moc"
