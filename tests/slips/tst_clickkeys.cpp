// Where the keys go after a click, in the real main window with the program's rules installed,
// its windows at normal size and maximised, the database read back: a click outside an open
// calendar or drop-down list goes on to the cell clicked, so the next key is neither lost nor
// typed into the date; a click into the cell being typed selects its text whenever the program
// put that text there (after a question, after Esc); a drag in a box selects what it covers;
// a click into a date box puts the caret at its start. Clicks go to the window as the window
// system sends them, through Qt's own handling of an open pop-up.
#include "AppTest.h"
#include "FocusReturn.h"
#include "MainDesk.h"
#include "RealKeys.h"
#include "controls/DateBox.h"
#include "controls/DateRules.h"
#include "controls/FrmCalendar.h"
#include "controls/FrmEasyDate.h"
#include "controls/VXDate.h"
#include "controls/VXTerm.h"
#include "controls/VXText.h"
#include "grid/sheet/FrmFindInSpread.h"
#include "grid/sheet/fpSpread.h"
#include "masterdata/FBCar_save.h"
#include "masterdata/FBCar_sel.h"
#include "masterdata/frmZipcode.h"
#include "slips/SlipEntry.h"
#include "slips/SlipSelect.h"
#include "../grid/tst_printkit.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QWindow>

using realkeys::key;
using realkeys::keys;
using realkeys::type;

namespace {

const QString kToday = "2026-12-17";

QRect cellRect(fpSpread *g, int col, int row) { return g->visualRect(g->model()->index(row - 1, col - 1)); }

bool editorOn(fpSpread *g, int col, int row)
{
    return QTest::qWaitFor([&] {
        return g->IsEditing() && g->ActiveCol() == col && g->ActiveRow() == row && g->editor()->hasFocus();
    });
}

// The press, the hand moving while the button is down, the release, as the window system sends
// them: to the window, whose own handling (an open pop-up list first) finds the widget.
void deskDrag(QWidget *w, QPoint from, QPoint to)
{
    QCoreApplication::processEvents();
    QWidget *top = w->window();
    QWindow *win = top->windowHandle();
    QVERIFY(win);
    const QPoint a = w->mapTo(top, from), b = w->mapTo(top, to);
    QTest::mousePress(win, Qt::LeftButton, {}, a);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(win, a + (b - a) * i / 4);
    QTest::mouseRelease(win, Qt::LeftButton, {}, b);
}

// A click, the hand moving a little while the button is down.
void deskClick(QWidget *w, QPoint at) { deskDrag(w, at, at + QPoint(2, 1)); }
void deskClick(QWidget *w) { deskClick(w, w->rect().center()); }

void clickCell(fpSpread *g, int col, int row) { deskClick(g->viewport(), cellRect(g, col, row).center()); }

// The point of a box where the caret goes in front of character i.
QPoint caretPoint(QLineEdit *box, int i)
{
    QCoreApplication::processEvents();
    const int y = box->height() / 2;
    for (int x = 0; x < box->width(); ++x)
        if (box->cursorPositionAt(QPoint(x, y)) >= i)
            return QPoint(x, y);
    return QPoint(box->width() - 2, y);
}

// The main window with the entry window of one kind of slip, as the clerk opens it.
struct Desk : MainDesk
{
    bool sale = true;

    bool open(bool tripSlip, bool maximised)
    {
        sale = tripSlip;
        if (!MainDesk::open())
            return false;
        m->findChild<QAction *>(sale ? "tb_운행전표" : "mnu2_1_1")->trigger();
        if (!QTest::qWaitFor([&] { return entry() && focusIn(entry()); }))
            return false;
        if (maximised) {
            frameOf(entry())->showMaximized();
            if (!QTest::qWaitFor([&] { return frameOf(entry())->isMaximized() && focusIn(entry()); }))
                return false;
        }
        return eventorder::runQueued();
    }

    SlipEntry *entry() const { return qobject_cast<SlipEntry *>(FindForm(sale ? "FrmSlip_sale" : "FrmSlip_exp")); }
    SlipSelect *list() const { return qobject_cast<SlipSelect *>(FindForm(sale ? "FrmSlip_salesel" : "FrmSlip_expsel")); }
    fpSpread *grid() const { return entry()->spList; }
    QString master() const { return sale ? "sale_m" : "expense_m"; }
    QString lines() const { return sale ? "sale_d" : "expense_d"; }
    // The amount cell the clerk types: 카드금액 of a trip line, 금액 of an expense line.
    int amountCol() const { return sale ? 4 : 3; }
    QString amountField() const { return sale ? "card" : "total"; }

    // A stored slip of office 1 with one line of vehicle 0001 and the amount 4200.
    long long slip(const QString &date = kToday) const
    {
        const SlipStore st(sale ? SlipStore::Sale : SlipStore::Expense);
        return st.InsertLine(0, 1, date, "00", sale ? QStringList{"0001", "1", "0", "4200", "0", "", ""}
                                                    : QStringList{"0001", "통행료", "4200"}).sno;
    }
    // That slip shown; the editor on the blank line.
    bool show(long long sno)
    {
        entry()->DispData(sno);
        return editorOn(grid(), 1, 2);
    }
    QVariant field(const QString &column, long long sno, int seq = 1) const
    {
        return gConn->scalar("SELECT " + column + " FROM " + lines() + " WHERE mno = ? AND seq = ?", {sno, seq});
    }
    QString dealdate(long long sno) const
    {
        return gConn->scalar("SELECT dealdate FROM " + master() + " WHERE sno = ?", {sno}).toString();
    }
    QString where() const
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName() + " (" + f->metaObject()->className() + ")" : QString("(nothing)");
    }
};

void kindsAndSizes()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<bool>("maximised");
}

QString rowName(bool sale, bool maximised, const QString &what)
{
    return QString("%1, %2, %3").arg(sale ? "trip" : "expense", maximised ? "maximised" : "normal", what);
}

} // namespace

class TstClickKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void outsideClickGoesOn_data();
    void outsideClickGoesOn();
    void periodPickersHandClickOn_data();
    void periodPickersHandClickOn();
    void clickAfterProgramText_data();
    void clickAfterProgramText();
    void dragInVehicleNote();
    void dragInSearchBoxes_data();
    void dragInSearchBoxes();
    void dateBoxClickCaret_data();
    void dateBoxClickCaret();
};

void TstClickKeys::initTestCase()
{
    printkit::prepare();
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("PELMORA_QUIET", "1");
    DateRules::SetTodaySource([] { return QDate(2026, 12, 17); });
}

void TstClickKeys::outsideClickGoesOn_data()
{
    kindsAndSizes();
    QTest::addColumn<QString>("popup");
    for (bool sale : {true, false})
        for (bool maximised : {false, true})
            for (const char *popup : {"calendar", "office list"})
                QTest::newRow(qPrintable(rowName(sale, maximised, popup))) << sale << maximised << QString(popup);
}

// A saved slip: 전표일자 clicked, Alt+Down, Left, a click on the amount of the blank line, 9,
// Right: the line stores 9 and the slip keeps its date. A new slip: the office box clicked (its
// list opens), a click on 매수 or 적요 of line 1, a key, Right: the line stores it.
void TstClickKeys::outsideClickGoesOn()
{
    QFETCH(bool, sale);
    QFETCH(bool, maximised);
    QFETCH(QString, popup);
    Desk d;
    QVERIFY(d.open(sale, maximised));
    BoxAnswerer boxes;
    FocusReturn back(d.m);
    SlipEntry *w = d.entry();
    fpSpread *g = d.grid();
    if (popup == "calendar") {
        const long long sno = d.slip();
        QVERIFY(d.show(sno));
        QLineEdit *date = w->hdField->dateBox()->box();
        deskClick(date);
        QTRY_VERIFY(date->hasFocus());
        bool acted = false;
        boxes.onOtherModal([&](QWidget *m) {
            auto *cal = qobject_cast<FrmCalendar *>(m);
            if (acted || !cal)
                return;
            acted = true;
            QTRY_VERIFY(MainDesk::focusIn(cal));
            key(Qt::Key_Left);
            clickCell(g, d.amountCol(), 2);
        });
        key(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(acted);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(editorOn(g, d.amountCol(), 2), qPrintable(d.where()));
        type("9");
        key(Qt::Key_Return);
        QCOMPARE(d.dealdate(sno), kToday);
        QCOMPARE(d.field(d.amountField(), sno, 2).toLongLong(), 9LL);
        QCOMPARE(d.field(d.amountField(), sno, 1).toLongLong(), 4200LL);
        QCOMPARE(boxes.texts(), QStringList());
        return;
    }
    QComboBox *office = w->cmbAreaPart;
    deskClick(office);
    QTRY_VERIFY(office->view()->isVisible());
    clickCell(g, 2, 1);
    QTRY_VERIFY(!office->view()->isVisible());
    realkeys::windowBack();
    QVERIFY2(editorOn(g, 2, 1), qPrintable(d.where()));
    type(sale ? "5" : "ab");
    key(Qt::Key_Right);
    const long long sno = w->SlipNo();
    QVERIFY(sno > 0);
    QCOMPARE(d.field(sale ? "qnt" : "remarks", sno).toString(), QString(sale ? "5" : "ab"));
    QCOMPARE(gConn->scalar("SELECT part FROM " + d.master() + " WHERE sno = ?", {sno}).toInt(), 1);
    QCOMPARE(boxes.texts(), QStringList());
}

void TstClickKeys::periodPickersHandClickOn_data()
{
    QTest::addColumn<QString>("picker");
    QTest::newRow("calendar of the start date") << "calendar";
    QTest::newRow("period picker") << "period";
    QTest::newRow("calendar of the period picker's date") << "period calendar";
}

// The slip list's period box: its start date's calendar open, a click on the end date closes
// it, the period as it was, and the end date takes the digits typed. The period picker (with
// the calendar of its own date box over it) open: a click on the list's grid closes them and
// the grid takes the keys.
void TstClickKeys::periodPickersHandClickOn()
{
    QFETCH(QString, picker);
    Desk d;
    QVERIFY(d.open(true, false));
    BoxAnswerer boxes;
    SlipSelect *list = qobject_cast<SlipSelect *>(d.MainDesk::show("FrmSlip_salesel"));
    QVERIFY(list);
    VXTerm *term = list->hmDate;
    term->setText1("2026-11-28");
    term->setText2("2026-12-17");
    QLineEdit *start = term->meDate(0)->box(), *end = term->meDate(1)->box();
    deskClick(start);
    QTRY_VERIFY(start->hasFocus());
    bool acted = false;
    QPointer<QWidget> easy;
    boxes.onOtherModal([&](QWidget *m) {
        if (picker == "period calendar" && !easy && qobject_cast<FrmEasyDate *>(m)) {
            easy = m;
            QTRY_VERIFY(MainDesk::focusIn(m));
            // The calendar of the picker's start date, once this answer has returned.
            QTimer::singleShot(0, m, [] { key(Qt::Key_Down, Qt::AltModifier); });
            return;
        }
        const bool ours = picker == "period" ? qobject_cast<FrmEasyDate *>(m) != nullptr
                                             : qobject_cast<FrmCalendar *>(m) != nullptr;
        if (acted || !ours)
            return;
        acted = true;
        if (picker != "period")
            key(Qt::Key_Left);
        if (picker == "calendar") {
            deskClick(end, caretPoint(end, 9));
        } else {
            // The period picker stands over the period box: the clerk clicks the list's grid.
            QWidget *vp = list->spList->viewport();
            QPoint at;
            for (int y = vp->height() - 5; y > 0 && at.isNull(); y -= 10)
                for (int x = vp->width() - 5; x > 0 && at.isNull(); x -= 10) {
                    const QPoint g = vp->mapToGlobal(QPoint(x, y));
                    if (!easy.data() || !easy->frameGeometry().contains(g))
                        if (!m->frameGeometry().contains(g))
                            at = QPoint(x, y);
                }
            QVERIFY(!at.isNull());
            deskClick(vp, at);
        }
        for (QWidget *open : {static_cast<QWidget *>(m), easy.data()})
            if (open && !QTest::qWaitFor([open] { return !open->isVisible(); }))
                static_cast<QDialog *>(open)->reject(); // the click did not reach the program
    });
    if (picker == "calendar")
        key(Qt::Key_Down, Qt::AltModifier);
    else
        deskClick(term->findChild<QWidget *>("cmdAdvn"));
    QTRY_VERIFY(acted);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    if (picker != "calendar") {
        QTRY_VERIFY2(MainDesk::focusIn(list->spList), qPrintable(d.where()));
        QCOMPARE(term->Text1(), QString("2026-11-28"));
        QCOMPARE(term->Text2(), QString("2026-12-17"));
        QCOMPARE(boxes.texts(), QStringList());
        return;
    }
    QTRY_VERIFY2(end->hasFocus(), qPrintable(d.where()));
    // The click that brought the focus puts the caret at the start: the whole date is typed.
    type("20261201");
    QCOMPARE(term->Text1(), QString("2026-11-28"));
    QCOMPARE(term->Text2(), QString("2026-12-01"));
    QCOMPARE(boxes.texts(), QStringList());
}

void TstClickKeys::clickAfterProgramText_data()
{
    kindsAndSizes();
    QTest::addColumn<QString>("before"); // what put the program's text into the cell clicked
    for (bool maximised : {false, true}) {
        QTest::newRow(qPrintable(rowName(true, maximised, "same-date question answered 예")))
            << true << maximised << "question";
        for (bool sale : {true, false}) {
            QTest::newRow(qPrintable(rowName(sale, maximised, "Esc on the line just stored")))
                << sale << maximised << "esc new";
            QTest::newRow(qPrintable(rowName(sale, maximised, "Esc on a stored line")))
                << sale << maximised << "esc stored";
            QTest::newRow(qPrintable(rowName(sale, maximised, "Ctrl+Z on a stored line")))
                << sale << maximised << "undo stored";
        }
    }
}

// The click into the cell after the program put its text there selects that text: what is
// typed then is what is stored.
void TstClickKeys::clickAfterProgramText()
{
    QFETCH(bool, sale);
    QFETCH(bool, maximised);
    QFETCH(QString, before);
    Desk d;
    QVERIFY(d.open(sale, maximised));
    BoxAnswerer boxes;
    FocusReturn back(d.m);
    fpSpread *g = d.grid();
    if (before == "question") {
        // A slip on today's date; a new one: 회수권금액 1234, a click on 현금금액 asks, 예.
        QVERIFY(d.slip() > 0);
        clickCell(g, 3, 1);
        QVERIFY(editorOn(g, 3, 1));
        type("1234");
        boxes.answer({"Yes"});
        clickCell(g, 5, 1);
        QTRY_COMPARE(boxes.texts(), QStringList{"해당일자에 입력한 운행전표가 이미 존재합니다. 그래도, 입력하시겠습니까?"});
        QTRY_VERIFY(d.entry()->SlipNo() > 0);
        const long long sno = d.entry()->SlipNo();
        QTRY_VERIFY(editorOn(g, 5, 1));
        QVERIFY(eventorder::runQueued());
        clickCell(g, 5, 1);
        QVERIFY(editorOn(g, 5, 1));
        type("500");
        key(Qt::Key_Return);
        QCOMPARE(d.field("hesu", sno).toLongLong(), 1234LL);
        QCOMPARE(d.field("cash", sno).toLongLong(), 500LL);
        QCOMPARE(d.field("total", sno).toLongLong(), 1734LL);
        QCOMPARE(boxes.texts().size(), 1);
        return;
    }
    const int col = d.amountCol();
    const QString field = d.amountField();
    long long sno = 0;
    if (before == "esc new") {
        // A new slip: 매수 or 적요 typed, Right stores the line with its amounts 0, and the keys
        // go on to the amount.
        clickCell(g, 2, 1);
        QVERIFY(editorOn(g, 2, 1));
        type(sale ? "2" : "ab");
        key(Qt::Key_Right);
        QTRY_VERIFY((sno = d.entry()->SlipNo()) > 0);
        keys(Qt::Key_Right, col - 3);
    } else {
        sno = d.slip("2026-12-01");
        QVERIFY(d.show(sno));
        key(Qt::Key_Up);
        keys(Qt::Key_Right, col - 1);
    }
    QVERIFY(editorOn(g, col, 1));
    const QString stored = g->CellText(col, 1);
    type("123");
    if (before == "undo stored")
        key(Qt::Key_Z, Qt::ControlModifier);
    else
        key(Qt::Key_Escape);
    QCOMPARE(g->editor()->text(), stored);
    clickCell(g, col, 1);
    QVERIFY(editorOn(g, col, 1));
    type("9");
    key(Qt::Key_Return);
    QCOMPARE(d.field(field, sno).toLongLong(), 9LL);
    QCOMPARE(d.f.count("SELECT COUNT(*) FROM " + d.lines()), 1LL);
    QCOMPARE(boxes.texts(), QStringList());
}

// The vehicle dialog: 비고 "note one two", a click on 등록번호, a drag over "one" in 비고, X,
// F2: "note X two" is stored.
void TstClickKeys::dragInVehicleNote()
{
    MainDesk d;
    QVERIFY(d.open());
    gConn->exec("UPDATE car SET carno = '12가3456', bigo = 'note one two' WHERE code = '0001'");
    BoxAnswerer boxes;
    ListFrame *w = d.show("FBCar_admin");
    QVERIFY(w);
    QVERIFY(QTest::qWaitFor([&] { return w->spList->MaxRows() > 0; }));
    QString selected;
    bool saved = false;
    printkit::onModal<FBCar_save>([&](FBCar_save *dlg) {
        QLineEdit *carno = dlg->htField(1)->txtBox(), *note = dlg->htField(13)->txtBox();
        QCOMPARE(note->text(), QString("note one two"));
        deskClick(carno);
        QTRY_VERIFY(carno->hasFocus());
        deskDrag(note, caretPoint(note, 5), caretPoint(note, 8));
        QTRY_VERIFY(note->hasFocus());
        selected = note->selectedText();
        type("X");
        key(Qt::Key_F2);
        saved = QTest::qWaitFor([&] { return !dlg->isVisible(); });
    });
    w->spList->SetActiveCell(1, 1);
    w->spList->setFocus();
    key(Qt::Key_Return);
    QTRY_VERIFY(saved);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('|')));
    QCOMPARE(selected, QString("one"));
    QCOMPARE(gConn->scalar("SELECT bigo FROM car WHERE code = '0001'").toString(), QString("note X two"));
}

void TstClickKeys::dragInSearchBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("vehicle search") << "vehicle";
    QTest::newRow("zip code") << "zip";
    QTest::newRow("find in grid") << "find";
}

// The three search boxes, with the program's rules: a drag over a word of a box that did not
// have the focus selects that word, and the typed text replaces it alone; a plain click then
// selects nothing new, and Tab into the box selects the whole text.
void TstClickKeys::dragInSearchBoxes()
{
    QFETCH(QString, box);
    MainDesk d;
    QVERIFY(d.open());
    BoxAnswerer boxes;
    std::unique_ptr<QDialog> dlg;
    QLineEdit *b = nullptr;
    if (box == "vehicle") {
        auto *v = new FBCar_sel;
        v->FindRecords("", 1, "본사");
        b = v->txtinput;
        dlg.reset(v);
    } else if (box == "zip") {
        // A zip-code database of one town.
        DbConnection post;
        post.open(frmZipcode::DatabasePath(), QByteArray(), false, true);
        post.exec("CREATE TABLE Post (ZIPCODE TEXT, SIDO TEXT, GUGUN TEXT, DONG TEXT, BUNJI TEXT)");
        post.exec("INSERT INTO Post VALUES ('135080', '서울', '강남구', '역삼동', '1~100')");
        post.close();
        auto *z = new frmZipcode;
        b = z->txtInput;
        dlg.reset(z);
    } else {
        auto *f = new FrmFindInSpread;
        b = f->txtFindWd;
        dlg.reset(f);
    }
    dlg->show();
    QApplication::setActiveWindow(dlg.get());
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    b->setText("aa bb cc");
    QWidget *other = nullptr;
    for (QWidget *c : dlg->findChildren<QWidget *>())
        if (c != b && c->isVisible() && (c->focusPolicy() & Qt::ClickFocus) && c->isEnabled() && !other
            && !qobject_cast<QAbstractItemView *>(c->parentWidget()))
            other = c;
    QVERIFY(other);
    other->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!b->hasFocus());
    deskDrag(b, caretPoint(b, 3), caretPoint(b, 5));
    QTRY_VERIFY(b->hasFocus());
    QVERIFY(eventorder::runQueued());
    QCOMPARE(b->selectedText(), QString("bb"));
    type("X");
    QCOMPARE(b->text(), QString("aa X cc"));
}

void TstClickKeys::dateBoxClickCaret_data()
{
    kindsAndSizes();
    for (bool sale : {true, false})
        for (bool maximised : {false, true})
            QTest::newRow(qPrintable(rowName(sale, maximised, "click in the middle of 전표일자"))) << sale << maximised;
}

// A saved slip of 2026-12-17: a click in the middle of 전표일자, 20261201: that date is stored.
// A further click places the caret: on the day, 05 makes it the 5th.
void TstClickKeys::dateBoxClickCaret()
{
    QFETCH(bool, sale);
    QFETCH(bool, maximised);
    Desk d;
    QVERIFY(d.open(sale, maximised));
    BoxAnswerer boxes;
    const long long sno = d.slip();
    QVERIFY(d.show(sno));
    QLineEdit *date = d.entry()->hdField->dateBox()->box();
    deskClick(date, caretPoint(date, 6));
    QTRY_VERIFY(date->hasFocus());
    QCOMPARE(date->cursorPosition(), 0);
    type("20261201");
    QCOMPARE(d.dealdate(sno), QString("2026-12-01"));
    deskClick(date, caretPoint(date, 8));
    QCOMPARE(date->cursorPosition(), 8);
    type("05");
    QCOMPARE(d.dealdate(sno), QString("2026-12-05"));
    QCOMPARE(boxes.texts(), QStringList());
}

PELMORA_TEST_MAIN(TstClickKeys)
#include "tst_clickkeys.moc"
