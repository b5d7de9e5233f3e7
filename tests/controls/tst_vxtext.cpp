/*
 * Drives a VXText control through its inner line edit with Qt Test, checking how each accept type
 * filters typed, committed and pasted text, how text is rewritten and warned about on leaving,
 * which key signals reach the host, and how properties load and save. Every test begins with
 * make(), which builds a fresh host and control and resets the Change counter. enter() and leave()
 * move focus and then call settle() so focus handling has finished before the next check.
 * cleanup() deletes the host after each test, and tests that rebuild partway through delete the
 * old host themselves first.
 */
#include "AppTest.h"
#include "ControlsTestHost.h"
#include "TestEnv.h"
#include "controls/InputClasses.h"
#include "controls/VXCommon.h"
#include "controls/VXText.h"
#include "core/forms/modFrmCtrl.h"
#include <QClipboard>

class TstVXText : public QObject
{
    Q_OBJECT
    Host *h = nullptr;
    VXText *t = nullptr;
    // Key and input-method events go to this inner line edit, not to the VXText widget, so every
    // check of shown text or caret reads it.
    QLineEdit *box() const { return t->txtBox(); }
    // Counts Change signals; make() zeroes it, and a test may zero it again to count only what
    // follows.
    int changes = 0;

    // make() overwrites h without freeing it, so a caller that rebuilds must delete the old host
    // first. The Change connection is made after setAcceptType, so any change the accept type
    // causes is not counted.
    void make(int acceptType = 0)
    {
        h = new Host;
        t = h->add(new VXText);
        t->setAcceptType(acceptType);
        changes = 0;
        connect(t, &VXText::Change, this, [this] { ++changes; });
    }
    // settle() lets the queued focus-in handling run, such as select-all, the focus colour and the
    // bChanged reset, before the test types.
    void enter()
    {
        box()->setFocus();
        settle();
    }
    // Tab goes down in the box; its key-up reaches the control that then has the focus.
    void leave()
    {
        QTest::keyPress(box(), Qt::Key_Tab);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
    }

private slots:
    // Tests dispose of the control only by deleting h, never t. Nulling h keeps this harmless when
    // a test has already deleted and nulled it.
    void cleanup()
    {
        delete h;
        h = nullptr;
    }
    void typedCharacters_data();
    void typedCharacters();
    void ctrlVAndMenuPaste();
    void telNoOnLeaving();
    void numberMinusAndZeroRule();
    void liveSeparators();
    void decimalsOverwrite();
    void pasteIntoNumberBox();
    void maxLengthCountsSeparators();
    void leavingRewrites_data();
    void leavingRewrites();
    void timeMessageOnLeaving();
    void overLengthOnLeaving();
    void numberBoxNeverWarned();
    void keyUpCutHangul();
    void compositionIsNotCut();
    void nulCharacters();
    void hostKeyPressZero();
    void enterAndAutoTab();
    void downMovesHostSeesKey();
    void decPlaceNegative();
    void changedFlag();
    void topMargin();
    void enabledColours();
    void acceptTypeAtRunTime();
    void focusEffectAndSelection();
    void textWithSeparators();
    void properties();
    void lockedStillRaisesKeys();
    void imeModeRemembered();
    void latinBoxRefusesHangul_data();
    void latinBoxRefusesHangul();
    void tabStopOff();
};

void TstVXText::typedCharacters_data()
{
    // cls is the accept type, convert the case mode, keys go in as key events, and result is the
    // expected box text. For the number row, 'a' and '.' are refused and '-' is kept, then the
    // committed '가' is refused and '4' is added, giving "12-34".
    QTest::addColumn<int>("cls");
    QTest::addColumn<int>("convert");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("committed"); // through the input method
    QTest::addColumn<QString>("result");
    QTest::newRow("alpha upper") << 2 << 1 << "abc1 -" << QString::fromUtf8("가") << "ABC";
    QTest::newRow("all lower") << 0 << 2 << "AbC 1" << QString::fromUtf8("가A") << QString::fromUtf8("abc 1가a");
    QTest::newRow("number") << 1 << 1 << "1a2-3." << QString::fromUtf8("가4") << "12-34";
    QTest::newRow("tel") << 3 << 0 << "02-12a" << "" << "0212";
    QTest::newRow("time") << 4 << 0 << "14:25" << QString::fromUtf8("１") << "1425";
    QTest::newRow("334") << 5 << 0 << "12x3" << "" << "123";
}

void TstVXText::typedCharacters()
{
    QFETCH(int, cls);
    QFETCH(int, convert);
    QFETCH(QString, keys);
    QFETCH(QString, committed);
    QFETCH(QString, result);
    make(cls);
    // Case conversion is set after make(), so it applies both to the keys and to the committed
    // text; the all-lower row lowers "가A" to "가a".
    t->setConvertCase(convert);
    enter();
    QTest::keyClicks(box(), keys);
    commitText(box(), committed);
    QCOMPARE(box()->text(), result);
}

void TstVXText::ctrlVAndMenuPaste()
{
    make(1);
    enter();
    QApplication::clipboard()->setText("12ab");
    // In a number box Ctrl+V inserts nothing, while boxPaste() puts in the raw "12ab" unfiltered.
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box()->text(), QString());
    t->boxPaste(); // the box's own menu: no test
    QCOMPARE(box()->text(), QString("12ab"));
    // The old host is freed by hand because make() would overwrite h and leak it.
    delete h;
    make(0);
    enter();
    QApplication::clipboard()->setText("xy");
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box()->text(), QString("xy"));
}

void TstVXText::telNoOnLeaving()
{
    make(3);
    enter();
    // A dash typed into a telephone box is refused, but dashes that arrive by paste stay through
    // leaving.
    QTest::keyClicks(box(), "-");
    QCOMPARE(box()->text(), QString());
    QApplication::clipboard()->setText("02-1234-5678");
    t->boxPaste();
    leave();
    QCOMPARE(box()->text(), QString("02-1234-5678"));
    enter();
    box()->clear();
    // Eleven digits are grouped 3-4-4 on leaving.
    QTest::keyClicks(box(), "01012345678");
    leave();
    QCOMPARE(t->Text(), QString("010-1234-5678"));
}

void TstVXText::numberMinusAndZeroRule()
{
    make(1);
    t->setShowSeparate(true);
    enter();
    QTest::keyClicks(box(), "12-");
    QCOMPARE(box()->text(), QString("-12")); // a minus behind the digits reads as a number
    box()->clear();
    QTest::keyClicks(box(), "123");
    // With the caret between '2' and '3', the minus is inserted in the middle and leaving does not
    // move or remove it.
    box()->setCursorPosition(2);
    QTest::keyClicks(box(), "-");
    QCOMPARE(box()->text(), QString("12-3"));
    leave();
    QCOMPARE(box()->text(), QString("12-3"));
    enter();
    box()->clear();
    QTest::keyClicks(box(), "-");
    QCOMPARE(box()->text(), QString("-"));
    // A lone minus becomes "0" on leaving.
    leave();
    QCOMPARE(box()->text(), QString("0"));
    t->setDecPlace(2);
    enter();
    box()->clear();
    QTest::keyClicks(box(), "-0");
    QCOMPARE(box()->text(), QString("-0"));
    // With two decimals, "-0" becomes "0.00", so a negative zero loses its sign.
    leave();
    QCOMPARE(box()->text(), QString("0.00"));
}

void TstVXText::liveSeparators()
{
    make(1);
    t->setShowSeparate(true);
    enter();
    QTest::keyClicks(box(), "123");
    QCOMPARE(box()->text(), QString("123"));
    changes = 0;
    // Separators appear from the fourth digit, and the caret stays at the end, at 5 in "1,234".
    QTest::keyClicks(box(), "4");
    QCOMPARE(box()->text(), QString("1,234"));
    QCOMPARE(box()->cursorPosition(), 5);
    QCOMPARE(changes, 2); // the formatting's own change, then the keystroke's
    // Caret 3 lies after "1,2". The new digit lands there, and the caret ends at 4, just after the
    // '5' in "12,534", even though the comma has moved.
    box()->setCursorPosition(3);
    QTest::keyClicks(box(), "5");
    QCOMPARE(box()->text(), QString("12,534"));
    QCOMPARE(box()->cursorPosition(), 4);
    // Text() returns the digits without separators.
    QCOMPARE(t->Text(), QString("12534"));
}

void TstVXText::decimalsOverwrite()
{
    make(1);
    t->setShowSeparate(true);
    t->setDecPlace(2);
    enter();
    // With two decimals the first digit brings ".00" with it, and the caret stays at 1, before the
    // point.
    QTest::keyClicks(box(), "5");
    QCOMPARE(box()->text(), QString("5.00"));
    QCOMPARE(box()->cursorPosition(), 1);
    t->setText("5678");
    QCOMPARE(box()->text(), QString("5,678.00"));
    box()->setCursorPosition(0);
    // From caret 0 in "5,678.00", the point key moves the caret to 6, just after '.', and inserts
    // nothing.
    QTest::keyClick(box(), Qt::Key_Period); // caret behind the point, then refused
    QCOMPARE(box()->cursorPosition(), 6);
    QCOMPARE(box()->text(), QString("5,678.00"));
    // Digits typed after the point overwrite the zeros one by one rather than lengthening the
    // text.
    QTest::keyClicks(box(), "1");
    QCOMPARE(box()->text(), QString("5,678.10"));
    QTest::keyClicks(box(), "2");
    QCOMPARE(box()->text(), QString("5,678.12"));
    QCOMPARE(t->Text(), QString("5678.12"));
    // The keypad point does the same.
    box()->setCursorPosition(0);
    QTest::keyClick(box(), Qt::Key_Period, Qt::KeypadModifier);
    QCOMPARE(box()->cursorPosition(), 6);
}

void TstVXText::pasteIntoNumberBox()
{
    make(1);
    t->setShowSeparate(true);
    enter();
    QApplication::clipboard()->setText("1234567");
    // Seven pasted digits are grouped into nine characters, and the caret is expected at 8, not at
    // the end.
    t->boxPaste();
    QCOMPARE(box()->text(), QString("1,234,567"));
    QCOMPARE(box()->cursorPosition(), 8);
}

void TstVXText::maxLengthCountsSeparators()
{
    make(1);
    t->setShowSeparate(true);
    t->setMaxLength(4);
    enter();
    // The max length counts separators. A fourth digit would show "1,234", five characters against
    // a limit of 4, so it is refused and "123" remains.
    QTest::keyClicks(box(), "1234");
    QCOMPARE(box()->text(), QString("123"));
}

void TstVXText::leavingRewrites_data()
{
    QTest::addColumn<int>("cls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // Each row sets the text, then leaves. Time "9" pads to "09:00" while "930" clears. A 334 box
    // groups the last ten digits 3-3-4; with twenty digits only the last seven are split 3-4, and
    // the thirteen before stay one group. A number box turns zero, empty or letters into "0".
    QTest::newRow("trim") << 0 << "  a b  " << "a b";
    QTest::newRow("tel") << 3 << " 0311234567 " << "031-123-4567";
    QTest::newRow("time") << 4 << "1425" << "14:25";
    QTest::newRow("time short") << 4 << "9" << "09:00";
    QTest::newRow("time 930") << 4 << "930" << "";
    QTest::newRow("334") << 5 << "0101234567" << "010-123-4567";
    QTest::newRow("334 long") << 5 << "12345678901234567890" << "1234567890123-456-7890";
    QTest::newRow("number zero") << 1 << "0.00" << "0";
    QTest::newRow("number empty") << 1 << "" << "0";
    QTest::newRow("number letters") << 1 << "abc" << "0";
}

void TstVXText::leavingRewrites()
{
    QFETCH(int, cls);
    QFETCH(QString, text);
    QFETCH(QString, result);
    make(cls);
    enter();
    t->setText(text);
    // The answerer is created after setText, so only boxes raised by leaving are caught. None is
    // expected, and focus must still reach the host's after widget.
    BoxAnswerer boxes;
    leave();
    QCOMPARE(box()->text(), result);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(QApplication::focusWidget(), h->after);
}

void TstVXText::timeMessageOnLeaving()
{
    make(4);
    enter();
    // "2400" raises one info box built from FormatTimeMessage("24:00") and empties the box.
    QTest::keyClicks(box(), "2400");
    BoxAnswerer boxes;
    leave();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, InputClass::FormatTimeMessage("24:00"));
    QCOMPARE(boxes.boxes[0].icon, QString("info"));
    QCOMPARE(box()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), h->after); // the box never holds the focus
    // FormatTime called directly also raises a box for a bad time and returns empty. "12345" gives
    // "12:45", keeping the first two and last two digits.
    QCOMPARE(t->FormatTime("12:60"), QString());
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(t->FormatTime("12345"), QString("12:45"));
}

void TstVXText::overLengthOnLeaving()
{
    make(0);
    t->setMaxLength(8);
    enter();
    // Each syllable counts as 2 against the limit, so five give the 10 in OverLengthMessage(10,
    // 8). The text is cut to four syllables, 8 in all.
    t->setText(QString::fromUtf8("가나다라마"));
    BoxAnswerer boxes;
    leave();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("입력길이 초과"));
    QCOMPARE(boxes.boxes[0].text, InputClass::OverLengthMessage(10, 8));
    QCOMPARE(boxes.boxes[0].icon, QString("info"));
    QCOMPARE(box()->text(), QString::fromUtf8("가나다라"));
    QCOMPARE(QApplication::focusWidget(), h->after);
    // Coming back and leaving again: nothing more to say.
    enter();
    leave();
    QCOMPARE(boxes.boxes.size(), 1);
}

void TstVXText::numberBoxNeverWarned()
{
    make(1);
    t->setMaxLength(3);
    enter();
    // A number box neither cuts nor warns about text over its max length when leaving.
    t->setText("123456");
    BoxAnswerer boxes;
    leave();
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(box()->text(), QString("123456"));
}

void TstVXText::keyUpCutHangul()
{
    make(0);
    t->setMaxLength(4);
    enter();
    // With a limit of 4, two committed syllables fill it, so the third is refused.
    commitText(box(), QString::fromUtf8("가"));
    commitText(box(), QString::fromUtf8("나"));
    commitText(box(), QString::fromUtf8("다"));
    QCOMPARE(box()->text(), QString::fromUtf8("가나"));
    box()->clear();
    QTest::keyClicks(box(), "a");
    // 'a' takes 1 and '가' takes 2, making 3. '나' would make 5, so only it is cut, leaving "a가".
    commitText(box(), QString::fromUtf8("가나"));
    QCOMPARE(box()->text(), QString::fromUtf8("a가"));
    // Typed keys are cut at their key-up, on whole characters.
    box()->clear();
    QTest::keyClicks(box(), "abc");
    // "abc" takes 3 and '가' would make 5, so all of it is refused. The text then fits, so leaving
    // raises no box.
    commitText(box(), QString::fromUtf8("가"));
    QCOMPARE(box()->text(), QString("abc"));
    BoxAnswerer boxes;
    leave();
    QVERIFY(boxes.boxes.isEmpty());
}

void TstVXText::compositionIsNotCut()
{
    make(0);
    t->setMaxLength(4);
    enter();
    commitText(box(), QString::fromUtf8("가나"));
    // Key-ups that arrive during composition do not cut the committed "가나"; the pre-edit text is
    // not counted against the limit.
    preeditText(box(), QString::fromUtf8("ㄷ"));
    QTest::keyRelease(box(), Qt::Key_E);
    preeditText(box(), QString::fromUtf8("다"));
    QTest::keyRelease(box(), Qt::Key_K);
    QCOMPARE(box()->text(), QString::fromUtf8("가나"));
    // A non-BMP character is one character of two bytes: never split.
    box()->clear();
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // "ab" takes 2 and each of these characters takes 2, so only the first fits. It is kept whole
    // and never split.
    commitText(box(), "ab" + emoji + emoji);
    QCOMPARE(box()->text(), "ab" + emoji);
}

void TstVXText::nulCharacters()
{
    make(0);
    enter();
    // NUL characters are stripped from committed text, from setText and from a Ctrl+V paste alike.
    commitText(box(), QString("a") + QChar(0) + "b");
    QCOMPARE(box()->text(), QString("ab"));
    t->setText(QString("x") + QChar(0) + "y");
    QCOMPARE(box()->text(), QString("xy"));
    QApplication::clipboard()->setText(QString("1") + QChar(0) + "2");
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    // The paste lands after "xy" because setText left the caret at the end.
    QCOMPARE(box()->text(), QString("xy12"));
    delete h;
    make(1);
    enter();
    // In a number box the NUL is dropped and the digit is kept.
    commitText(box(), QString(QChar(0)) + "5");
    QCOMPARE(box()->text(), QString("5"));
}

void TstVXText::hostKeyPressZero()
{
    for (int cls : {0, 1}) {
        make(cls);
        // Setting the KeyPress code to 0 swallows each key in both the text and number boxes.
        connect(t, &VXText::KeyPress, this, [](int &k) { k = 0; });
        enter();
        QTest::keyClicks(box(), "12");
        QCOMPARE(box()->text(), QString());
        // h is deleted and nulled inside the loop so the next make() does not leak it and
        // cleanup() does not delete it twice.
        delete h;
        h = nullptr;
    }
}

void TstVXText::enterAndAutoTab()
{
    make(0);
    QList<int> seen;
    connect(t, &VXText::KeyPress, this, [&](int &k) { seen << k; });
    enter();
    // Return reaches KeyPress as 13 and, with AutoTab on, moves focus to the after widget.
    QTest::keyClick(box(), Qt::Key_Return);
    settle();
    QCOMPARE(seen, QList<int>{13});
    QCOMPARE(QApplication::focusWidget(), h->after);
    t->setAutoTab(false);
    enter();
    // With AutoTab off, neither Return nor Down moves focus, and neither inserts anything.
    QTest::keyClick(box(), Qt::Key_Return);
    QTest::keyClick(box(), Qt::Key_Down);
    settle();
    QCOMPARE(QApplication::focusWidget(), box());
    QCOMPARE(box()->text(), QString());
}

void TstVXText::downMovesHostSeesKey()
{
    make(0);
    QList<int> codes;
    // Down reaches KeyDown as 40. Zeroing the code here does not stop the move to the next
    // control.
    connect(t, &VXText::KeyDown, this, [&](int &c, int &) {
        codes << c;
        c = 0;
    });
    enter();
    QTest::keyClick(box(), Qt::Key_Down);
    settle();
    QCOMPARE(codes, QList<int>{40});
    QCOMPARE(QApplication::focusWidget(), h->after);
    enter();
    // Up moves focus to the before widget.
    QTest::keyClick(box(), Qt::Key_Up);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->before);
}

void TstVXText::decPlaceNegative()
{
    make(1);
    // The answerer must exist before the setter, which raises its box at once. A negative value is
    // refused and DecPlace stays 0.
    BoxAnswerer boxes;
    t->setDecPlace(-1);
    QCOMPARE(t->DecPlace(), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QString("음수는 설정할 수 없습니다."));
    QCOMPARE(boxes.boxes[0].icon, QString("none"));
}

void TstVXText::changedFlag()
{
    make(0);
    // Text set before entering counts as a change only until focus arrives, since entering clears
    // the flag.
    t->setText("abc");
    enter();
    QVERIFY(!t->bChanged());
    QTest::keyClicks(box(), "x");
    QVERIFY(t->bChanged());
    // Leaving keeps the flag. Only the next enter clears it, and setText sets it again.
    leave();
    QVERIFY(t->bChanged());
    enter();
    QVERIFY(!t->bChanged());
    t->setText("q");
    QVERIFY(t->bChanged());
}

void TstVXText::topMargin()
{
    make(0);
    t->setFixedSize(Tw(1275), TwY(330));
    settle();
    // A margin of 60 moves the box down by 60 and shrinks its height from 330 to 210, taking 60
    // off both top and bottom.
    t->setTopMagin(60);
    QCOMPARE(box()->geometry(), QRect(0, TwY(60), Tw(1275), TwY(210)));
    QCOMPARE(t->ownBackColour(), QColor(Qt::white));
    // A margin of 200 would need 400 of a 330 height, and the box is expected to fill the whole
    // control at 0 instead.
    t->setTopMagin(200);
    QCOMPARE(box()->geometry(), QRect(0, 0, Tw(1275), TwY(330)));
}

void TstVXText::enabledColours()
{
    make(0);
    t->setBackColor(0x0080FFFFu);
    // While disabled, the base is grey whatever the back colour is.
    t->setEnabled(false);
    QCOMPARE(box()->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
    t->setEnabled(true);
    QCOMPARE(box()->palette().color(QPalette::Base), QColor(Qt::white));
    // The test expects BackColor to read back white rather than the value set.
    QCOMPARE(t->BackColor(), quint32(0x00FFFFFF));
}

void TstVXText::acceptTypeAtRunTime()
{
    make(0);
    // Setting the accept type directly filters letters but leaves the alignment on the left. Only
    // loading AcceptType through ReadProperties right-aligns the box.
    t->setAcceptType(1);
    QVERIFY(box()->alignment() & Qt::AlignLeft);
    enter();
    QTest::keyClicks(box(), "a1");
    QCOMPARE(box()->text(), QString("1"));
    t->UserControl_ReadProperties({{"AcceptType", 1}});
    QVERIFY(box()->alignment() & Qt::AlignRight);
    QCOMPARE(box()->text(), QString("0")); // an empty number box loads as 0
}

void TstVXText::focusEffectAndSelection()
{
    make(0);
    t->setText("hello");
    t->setFocusEffect(true);
    // With the focus effect on, entering selects all text and paints the base 255,224,192, and
    // leaving restores white.
    enter();
    QCOMPARE(box()->selectedText(), QString("hello"));
    QCOMPARE(box()->palette().color(QPalette::Base), QColor(255, 224, 192));
    leave();
    QCOMPARE(box()->palette().color(QPalette::Base), QColor(Qt::white));
}

void TstVXText::textWithSeparators()
{
    make(1);
    t->setShowSeparate(true);
    t->setDecPlace(2);
    // Two decimals pad "1234.5" to "1,234.50". Text() keeps the decimals but drops the comma.
    t->setText("1234.5");
    QCOMPARE(box()->text(), QString("1,234.50"));
    QCOMPARE(t->Text(), QString("1234.50"));
    t->setText("1234.56");
    // Turning separators off rounds the shown value to whole units.
    t->setShowSeparate(false);
    QCOMPARE(box()->text(), QString("1235"));
    // Text set while separators are off is rounded at once, so turning them back on shows
    // "1,235.00", not "1,234.56".
    t->setText("1234.56");
    t->setShowSeparate(true);
    QCOMPARE(box()->text(), QString("1,235.00"));
    const QString big = "123456789012345678901234567890";
    // Thirty digits come back exactly, with ".00" appended, so no precision is lost.
    t->setText(big);
    QCOMPARE(t->Text(), big + ".00");
}

void TstVXText::properties()
{
    make(0);
    // A default control leaves AutoTab out of its bag.
    QVERIFY(!t->UserControl_WriteProperties().contains("AutoTab"));
    VXText src;
    src.setAcceptType(1);
    src.setShowSeparate(true);
    src.setDecPlace(2);
    src.setMaxLength(10);
    src.setText("1234.5");
    QVariantMap bag = src.UserControl_WriteProperties();
    // Text is written in its shown form, with separators and decimals.
    QCOMPARE(bag.value("Text").toString(), QString("1,234.50"));
    QCOMPARE(bag.value("DecPlace").toInt(), 2);
    VXText dst;
    dst.UserControl_ReadProperties(bag);
    QCOMPARE(dst.txtBox()->text(), QString("1,235")); // decimals are read after the text
    QCOMPARE(dst.DecPlace(), 2);
    QCOMPARE(dst.MaxLength(), 10);
    QVERIFY(bag.value("bChanged").toBool()); // the host set the text
    QVERIFY(dst.bChanged());
    bag.remove("bChanged");
    // Reading the bag again into the same control, now without bChanged.
    dst.UserControl_ReadProperties(bag);
    QVERIFY(!dst.bChanged()); // the saved flag overwrites what the loading changes set
}

void TstVXText::lockedStillRaisesKeys()
{
    make(0);
    t->setText("abc");
    t->setLocked(true);
    int presses = 0;
    connect(t, &VXText::KeyPress, this, [&](int &) { ++presses; });
    enter();
    // Locked keeps "abc" unchanged, yet three KeyPress signals are raised across the two letters,
    // the committed syllable and Backspace.
    QTest::keyClicks(box(), "xy");
    commitText(box(), QString::fromUtf8("가"));
    QTest::keyClick(box(), Qt::Key_Backspace);
    QCOMPARE(box()->text(), QString("abc"));
    QCOMPARE(presses, 3);
}

void TstVXText::imeModeRemembered()
{
    make(0);
    // Mode 10 is kept through an enter and a leave. Mode 8 gives the box the prefer-Latin hint.
    t->setIMEMode(10);
    QCOMPARE(t->IMEMode(), 10);
    enter();
    leave();
    QCOMPARE(t->IMEMode(), 10);
    t->setIMEMode(8);
    QCOMPARE(box()->inputMethodHints(), Qt::ImhPreferLatin);
}

void TstVXText::latinBoxRefusesHangul_data()
{
    QTest::addColumn<int>("imeMode");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("added");
    // added is what should follow the preset '가'. Mode 8 drops both syllables and loose letters
    // but keeps Latin letters and digits, while modes 10 and 0 keep everything.
    QTest::newRow("Latin: a syllable") << 8 << QString::fromUtf8("산") << QString();
    QTest::newRow("Latin: letters") << 8 << QString::fromUtf8("ㄱㅏ") << QString();
    QTest::newRow("Latin: mixed") << 8 << QString::fromUtf8("k산1") << QString("k1");
    QTest::newRow("Hangul mode") << 10 << QString::fromUtf8("산") << QString::fromUtf8("산");
    QTest::newRow("no mode") << 0 << QString::fromUtf8("ㄱ산") << QString::fromUtf8("ㄱ산");
}

// Text that the input method commits into a box for Latin letters loses its Hangul, with no key
// raised for it; Hangul that the program puts into the box stays.
void TstVXText::latinBoxRefusesHangul()
{
    QFETCH(int, imeMode);
    QFETCH(QString, committed);
    QFETCH(QString, added);
    make(0);
    t->setIMEMode(imeMode);
    t->setText(QString::fromUtf8("가"));
    enter();
    // The caret goes after the preset '가' so the committed text is appended to it.
    box()->end(false);
    int presses = 0;
    connect(t, &VXText::KeyPress, this, [&presses](int &) { ++presses; });
    commitText(box(), committed);
    QCOMPARE(box()->text(), QString::fromUtf8("가") + added);
    // One KeyPress is raised for each character kept, and none for the dropped Hangul.
    QCOMPARE(presses, int(added.size()));
}

void TstVXText::tabStopOff()
{
    make(0);
    // With TabStop off, Tab from the before widget skips the box, but a mouse click still gives it
    // focus.
    t->setTabStop(false);
    QVERIFY(!t->TabStop());
    QTest::keyClick(h->before, Qt::Key_Tab);
    settle();
    QCOMPARE(QApplication::focusWidget(), h->after);
    QTest::mouseClick(box(), Qt::LeftButton);
    settle();
    QCOMPARE(QApplication::focusWidget(), box());
}

PELMORA_TEST_MAIN(TstVXText)
#include "tst_vxtext.moc"
