/*
 * Checks when the controls' leave check runs. Each test puts a VXText or VXDate in a test host,
 * edits or empties it while it has focus, then moves focus in one way. It counts the message boxes
 * seen by BoxAnswerer and checks where focus ends up. Window activation, a message box of the host
 * and switching MDI child windows must neither leave nor re-enter the box. setFocus, an access key
 * and a mouse press elsewhere must run the check, and when the check refuses, focus stays in the
 * box. settle() after each move lets queued focus events be handled before anything is compared.
 */
#include "AppTest.h"
#include "ControlsTestHost.h"
#include "MdiHost.h"
#include "TestEnv.h"
#include "controls/DateBox.h"
#include "controls/VXDate.h"
#include "controls/VXText.h"
#include "controls/ValidationGate.h"
#include "core/util/modMsgBox.h"
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>

// Focus moves that the controls must and must not treat as leaving a box.
class TstValidationGate : public QObject
{
    Q_OBJECT
private slots:
    // Today's date is fixed, so the date a VXDate fills in on entry is always "2024-05-15".
    void initTestCase() { fixToday("2024-05-15"); }
    void activationIsNoMove();
    void messageBoxOfTheHostIsNoMove();
    void setFocusIsChecked();
    void accessKeyIsChecked();
    void refusedPressWithoutItsRelease();
    void textHostValidate();
    void childWindowsAreSeparate();
};

void TstValidationGate::activationIsNoMove()
{
    Host h;
    auto *t = h.add(new VXText);
    t->txtBox()->setFocus();
    settle();
    // The trailing blanks are kept only while the box is not left. A trim would show that the
    // leave path ran.
    QTest::keyClicks(t->txtBox(), "ab  ");
    QVERIFY(t->bChanged());
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    settle();
    h.window.activateWindow();
    QApplication::setActiveWindow(&h.window);
    settle();
    QCOMPARE(QApplication::focusWidget(), t->txtBox());
    QVERIFY(t->bChanged());                      // not entered again
    QCOMPARE(t->txtBox()->text(), QString("ab  ")); // not left (no trim)
}

void TstValidationGate::messageBoxOfTheHostIsNoMove()
{
    Host h;
    auto *d = h.add(new VXDate);
    d->dateBox()->box()->setFocus();
    settle();
    // Entering the emptied date box fills in today's date. This is why it is emptied afterwards,
    // to make it refuse to be left.
    QCOMPARE(d->Text(), QString("2024-05-15"));
    d->setText("");
    BoxAnswerer boxes;
    MsgInfo("hello");
    // restoreWindow is called after the message box closes and must not count as leaving the box,
    // so no date message appears.
    ValidationGate::restoreWindow(d);
    settle();
    QCOMPARE(boxes.texts(), QStringList{"hello"}); // no date message
    QCOMPARE(d->Text(), QString());                // not refilled
    QCOMPARE(QApplication::focusWidget(), d->dateBox()->box());
}

void TstValidationGate::setFocusIsChecked()
{
    Host h;
    auto *d = h.add(new VXDate);
    d->dateBox()->box()->setFocus();
    settle();
    d->setText("");
    BoxAnswerer boxes;
    // A setFocus call from code counts as a move: exactly one refusal message is shown and focus
    // goes back to the date box.
    h.after->setFocus();
    settle();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(QApplication::focusWidget(), d->dateBox()->box());
}

namespace {
// A date box emptied, which refuses to be left, and a 저장 button after it that counts its presses.
struct EmptiedDate
{
    // The box and the button are created with new and handed to the host's layout, which outlives
    // the constructor.
    Host h;
    VXDate *d = new VXDate;
    QPushButton *save = new QPushButton(QString::fromUtf8("저장(&S)"));
    int saved = 0;
    EmptiedDate()
    {
        h.lay->addWidget(save);
        h.add(d);
        QObject::connect(save, &QPushButton::clicked, [this] { ++saved; });
        d->dateBox()->box()->setFocus();
        settle();
        d->setText("");
    }
};
} // namespace

void TstValidationGate::accessKeyIsChecked()
{
    EmptiedDate f;
    BoxAnswerer boxes;
    // The Alt+S access key and then a mouse click on the save button are each refused with their
    // own message, so two messages appear and nothing is saved.
    QTest::keyClick(f.d->dateBox()->box(), Qt::Key_S, Qt::AltModifier);
    QTest::mouseClick(f.save, Qt::LeftButton);
    settle();
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(f.saved, 0);
    f.d->setText("2024-05-04");
    QTest::mouseClick(f.save, Qt::LeftButton);
    settle();
    QCOMPARE(f.saved, 1);
}

// A refused click whose release went to the message box that told why (the button let go
// while it was up): the next click on the button, with the date mended, presses it.
void TstValidationGate::refusedPressWithoutItsRelease()
{
    EmptiedDate f;
    BoxAnswerer boxes;
    // Only the press is sent. Its release is never delivered to the button, and the next full
    // click must still work.
    QTest::mousePress(f.save, Qt::LeftButton);
    settle();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(QApplication::focusWidget(), f.d->dateBox()->box());
    f.d->setText("2024-05-04");
    QTest::mouseClick(f.save, Qt::LeftButton);
    settle();
    QCOMPARE(f.saved, 1);
    // The mended date passes the check, so the click saves and no new message is added.
    QCOMPARE(boxes.boxes.size(), 1);
}

void TstValidationGate::textHostValidate()
{
    Host h;
    auto *t = h.add(new VXText);
    // The host refuses to let the box be left while it is empty. Tab therefore keeps focus in the
    // box until "x" is typed.
    connect(t, &VXText::Validate, [t](bool &cancel) { cancel = t->Text().isEmpty(); });
    t->txtBox()->setFocus();
    settle();
    QTest::keyClick(t->txtBox(), Qt::Key_Tab);
    settle();
    QCOMPARE(QApplication::focusWidget(), t->txtBox());
    QTest::keyClicks(t->txtBox(), "x");
    QTest::mouseClick(h.after, Qt::LeftButton);
    settle();
    QCOMPARE(QApplication::focusWidget(), h.after);
}

void TstValidationGate::childWindowsAreSeparate()
{
    MdiHost host(QSize(600, 400));
    QMdiArea &area = *host.mdi;
    QVERIFY(QTest::qWaitForWindowActive(&host.main));
    auto *w1 = new QWidget;
    auto *l1 = new QVBoxLayout(w1);
    auto *d = new VXDate;
    l1->addWidget(d);
    auto *w2 = new QWidget;
    auto *l2 = new QVBoxLayout(w2);
    auto *e2 = new QLineEdit;
    l2->addWidget(e2);
    MdiChild *s1 = host.open(w1);
    MdiChild *s2 = host.open(w2);
    area.setActiveSubWindow(s1);
    d->dateBox()->box()->setFocus();
    settle();
    d->setText("");
    BoxAnswerer boxes;
    // Activating another child window and focusing its edit must not check the emptied date.
    area.setActiveSubWindow(s2);
    e2->setFocus();
    settle();
    QVERIFY(boxes.boxes.isEmpty());
    area.setActiveSubWindow(s1);
    settle();
    QVERIFY(boxes.boxes.isEmpty());
    // Coming back to the first child must not re-enter the box, which would refill the date.
    QCOMPARE(d->Text(), QString()); // not entered again
}

PELMORA_TEST_MAIN(TstValidationGate)
#include "tst_validationgate.moc"
