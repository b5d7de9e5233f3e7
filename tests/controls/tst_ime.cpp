// Hangul typed through a real input method: ibus with its Hangul engine (두벌식) on an X display
// of the test's own (ime-session.sh), keys, clicks and the wheel sent as X events by xdotool into
// the real windows. A click or a wheel that moves the focus while a syllable is being composed
// leaves that syllable once, in the box where it was typed, also when the save that the click
// starts waits for another computer; a box for Latin letters takes Latin letters while
// the input method is in Hangul mode, and the next box is in Hangul mode again. A table, list,
// tree or grid cell takes Hangul from its first letter. A box or cell for numbers or a date takes
// no Hangul at all: what is typed there is a digit or nothing. The calendar of a date box closes
// on a click outside it and takes no typed year.
#include "../masterdata/MasterFixture.h"
#include "../slips/SlipFixture.h"
#include "AppTest.h"
#include "BusyWaits.h"
#include "EventOrder.h"
#include "OwnDesktop.h"
#include "controls/AppRules.h"
#include "controls/DateBox.h"
#include "controls/FrmCalendar.h"
#include "controls/FrmEasyDate.h"
#include "controls/InputClasses.h"
#include "controls/VXDate.h"
#include "controls/VXTerm.h"
#include "controls/VXText.h"
#include "platform/ChameleonButton.h"
#include "platform/RegistryStore.h"
#include "grid/print/FrmSPPrint_HeaderFooter.h"
#include "grid/sheet/fpSpread.h"
#include "grid/print/modSpreadPrint.h"
#include "masterdata/FBCar_save.h"
#include "slips/FrmSlip_exp.h"
#include "slips/FrmSlip_sale.h"
#include <QCalendarWidget>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTreeWidget>
#include <QToolButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>
#include <atomic>
#include <future>
#include <thread>
#include <unistd.h>

namespace {

// Every input-method event the widgets get, seen before the program's own filters.
class ImeLog : public QObject
{
public:
    ImeLog() { qApp->installEventFilter(this); }
    ~ImeLog() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::InputMethod) {
            auto *ie = static_cast<QInputMethodEvent *>(e);
            preedit[o] = ie->preeditString();
            shown[o] << ie->preeditString();
            trace << QString::fromLatin1(o->metaObject()->className()) + ':' + ie->preeditString() + '+'
                         + ie->commitString();
            if (!ie->commitString().isEmpty())
                commits << ie->commitString();
        }
        return false;
    }
    QString preeditOf(QObject *o) const { return preedit.value(o); }
    // The input method has composed the text at the widget, whatever it did since: the next
    // step may end the composition before a check could see it showing.
    bool composed(QObject *o, const QString &text) const { return o && shown.value(o).contains(text); }
    QHash<QObject *, QStringList> shown;
    QHash<QObject *, QString> preedit;
    QStringList commits;
    QStringList trace;
};

// The input-method texts that reached one widget, after the program's own filters.
class Received : public QObject
{
public:
    explicit Received(QObject *o) { o->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::InputMethod && !static_cast<QInputMethodEvent *>(e)->commitString().isEmpty())
            commits << static_cast<QInputMethodEvent *>(e)->commitString();
        return false;
    }
    QStringList commits;
};

// Another computer reads the database, as a long report does: a save on this one waits for it.
// The reader lets go once this computer's save has met its lock and waits (a minute at most).
class LongReader
{
public:
    explicit LongReader(const TestEnv &env) : m_waits(gConn->handle(), kProgramBusyMs, BusyWaits::Kept)
    {
        std::promise<void> reading;
        std::future<void> started = reading.get_future();
        m_thread = std::thread([this, &env, p = std::move(reading)]() mutable {
            DbConnection c;
            c.open(env.dbFile(), env.key());
            c.exec("BEGIN");
            c.scalar("SELECT COUNT(*) FROM car");
            p.set_value();
            m_saveWaited = m_waits.met().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
            c.exec("COMMIT");
        });
        started.wait();
    }
    ~LongReader() { m_thread.join(); }
    // The save met the reader's lock and waited for it.
    bool saveWaited() const { return m_saveWaited; }

private:
    static constexpr int kProgramBusyMs = 30000; // the program's own wait for a lock (DbConnection)
    BusyWaits m_waits;
    std::thread m_thread;
    std::atomic<bool> m_saveWaited{false};
};

bool xdotool(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// Latin keys of the 두벌식 layout, typed as X key events.
void typeKeys(const QString &keys)
{
    QVERIFY(xdotool({"type", "--delay", "20", keys}));
}

void pressKey(const QString &key)
{
    QVERIFY(xdotool({"key", key}));
}

void clickAt(QWidget *w, QPoint local)
{
    const QPoint g = w->mapToGlobal(local);
    QVERIFY(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
}

void clickInto(QWidget *w) { clickAt(w, w->rect().center()); }

// What the window system says of a window: xdotool's answer ("getactivewindow" is the window
// manager's active window, "getwindowfocus" the X server's input focus).
QString xdotoolAnswer(const char *what)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QString::fromLatin1(what)});
    p.waitForFinished();
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// Active for Qt, and for the window manager and the X server too: the activation has ended, so
// that no late switch of the keys ends a syllable being typed.
void showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const QString id = QString::number(w->window()->winId());
    QVERIFY(QTest::qWaitFor([&] {
        return w->isActiveWindow() && xdotoolAnswer("getactivewindow") == id && xdotoolAnswer("getwindowfocus") == id;
    }, 60000));
    QVERIFY(eventorder::runQueued());
}

// The late copy of a finished syllable, when the input method sends one, has come and gone.
void letLateCopyPass(const ImeLog &log, const QString &syllable)
{
    (void)QTest::qWaitFor([&] { return log.commits.count(syllable) >= 2; }, 2000);
    QVERIFY(eventorder::runQueued());
}

// Any Hangul the input method gave a widget, composing or committed.
bool anyHangul(const ImeLog &log)
{
    for (const QString &t : log.trace)
        for (const QChar c : t)
            if (c.script() == QChar::Script_Hangul)
                return true;
    return false;
}

// A stored slip of office 1 with one whole line of vehicle 0001.
long long storedSlip(bool sale)
{
    const SlipStore st(sale ? SlipStore::Sale : SlipStore::Expense);
    return st.InsertLine(0, 1, "2026-12-17", "00", sale ? QStringList{"0001", "3", "1000", "2000", "300", "", "야간"}
                                                       : QStringList{"0001", "통행료", "12500"}).sno;
}

// A table whose cells take typed text but open their editor only on a double click.
class DoubleClickTable : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        return trigger == DoubleClicked && QTableWidget::edit(index, trigger, event);
    }
};

} // namespace

class TstIme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bareBoxes();
    void vehicleDialog();
    void vehicleDialogSlowSave();
    void focusMovedWhileComposing_data();
    void focusMovedWhileComposing();
    void slipGridNote_data();
    void slipGridNote();
    void headerFooterCell_data();
    void headerFooterCell();
    void editableViews_data();
    void editableViews();
    void calendarDropDown_data();
    void calendarDropDown();
    void noComposition_data();
    void noComposition();
    void handedOnOnce_data();
    void handedOnOnce();
    // Last: before the rule it left the input method in Latin mode.
    void shiftSpaceInNumberCell();
};

void TstIme::initTestCase()
{
    const QString reason = owndesktop::unavailable();
    if (!reason.isEmpty())
        QFAIL(qPrintable("no input method to type through: " + reason));
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
}

// The set-up itself: r k s give 간, Tab keeps it; a click into the other box while 가 is being
// composed leaves 가 in its box and nothing in the box clicked.
void TstIme::bareBoxes()
{
    QWidget w;
    auto *lay = new QVBoxLayout(&w);
    auto *a = new QLineEdit;
    auto *b = new QLineEdit;
    lay->addWidget(a);
    lay->addWidget(b);
    w.resize(300, 100);
    showActive(&w);
    a->setFocus();
    QTRY_VERIFY(a->hasFocus());
    ImeLog log;
    typeKeys("rks");
    QTRY_COMPARE(log.preeditOf(a), QString("간"));
    pressKey("Tab");
    QTRY_COMPARE(a->text(), QString("간"));
    QTRY_VERIFY(b->hasFocus());
    typeKeys("rk");
    QTRY_COMPARE(log.preeditOf(b), QString("가"));
    clickInto(a);
    QTRY_VERIFY(a->hasFocus());
    QTRY_COMPARE(b->text(), QString("가"));
    letLateCopyPass(log, "가");
    QCOMPARE(a->text(), QString("간"));
    QCOMPARE(b->text(), QString("가"));
}

// The vehicle dialog: the code box takes "ab12" as AB12 with the input method in Hangul mode;
// the number and note boxes compose Hangul. A click into the next box while the last syllable is
// being composed keeps each text whole in its own box; F2 stores them.
void TstIme::vehicleDialog()
{
    using namespace MasterFixture;
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    RegistryStore::SaveSetting(gAppTitle, "Config", FBCar_save::AutoCodeKey(), "0");
    FBCar_save d;
    d.SetFormMode(1, nullptr, "1");
    showActive(&d);
    VXText *code = d.htField(0);
    VXText *number = d.htField(1);
    VXText *note = d.htField(13);
    QCOMPARE(code->IMEMode(), 8);
    QCOMPARE(number->IMEMode(), 10);
    ImeLog log;
    clickInto(code->txtBox());
    QTRY_VERIFY(code->txtBox()->hasFocus());
    typeKeys("ab12");
    QTRY_COMPARE(code->Text(), QString("AB12"));
    clickInto(number->txtBox());
    QTRY_VERIFY(number->txtBox()->hasFocus());
    typeKeys("tjdnf");
    QTRY_COMPARE(log.preeditOf(number->txtBox()), QString("울"));
    clickInto(note->txtBox());
    QTRY_VERIFY(note->txtBox()->hasFocus());
    QTRY_COMPARE(number->Text(), QString("서울"));
    letLateCopyPass(log, "울");
    QCOMPARE(note->Text(), QString());
    typeKeys("dirksdnsgod");
    QTRY_COMPARE(log.preeditOf(note->txtBox()), QString("행"));
    clickInto(code->txtBox());
    QTRY_VERIFY(code->txtBox()->hasFocus());
    QTRY_COMPARE(note->Text(), QString("야간운행"));
    letLateCopyPass(log, "행");
    QCOMPARE(code->Text(), QString("AB12"));
    QCOMPARE(number->Text(), QString("서울"));
    // Latin letters again after Hangul in the boxes before, whatever the input method's mode.
    pressKey("End");
    for (int i = 0; i < 4; ++i)
        pressKey("BackSpace");
    typeKeys("cd34");
    QTRY_COMPARE(code->Text(), QString("CD34"));
    BoxAnswerer boxes;
    pressKey("F2");
    QTRY_COMPARE(column("SELECT code || '|' || carno || '|' || bigo FROM car"), QStringList{"CD34|서울|야간운행"});
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
}

// The vehicle dialog with 계속 등록하기: 부산 typed into the number box and 저장 clicked while 산
// is being composed, with another computer reading for five seconds. The vehicle is stored once
// the reader is done, the emptied dialog has nothing of 부산, and the code box takes Latin letters.
void TstIme::vehicleDialogSlowSave()
{
    using namespace MasterFixture;
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    RegistryStore::SaveSetting(gAppTitle, "Config", FBCar_save::AutoCodeKey(), "0");
    FBCar_save d;
    d.SetFormMode(1, nullptr, "1");
    d.chkContinueAdd->setVisible(true);
    d.chkContinueAdd->setChecked(true);
    showActive(&d);
    VXText *code = d.htField(0);
    VXText *number = d.htField(1);
    ImeLog log;
    clickInto(code->txtBox());
    QTRY_VERIFY(code->txtBox()->hasFocus());
    typeKeys("ab12");
    QTRY_COMPARE(code->Text(), QString("AB12"));
    clickInto(number->txtBox());
    QTRY_VERIFY(number->txtBox()->hasFocus());
    typeKeys("qntks");
    QTRY_COMPARE(log.preeditOf(number->txtBox()), QString("산"));
    BoxAnswerer boxes;
    {
        LongReader reader(*env.env);
        clickInto(d.btnSave);
        QTRY_COMPARE_WITH_TIMEOUT(column("SELECT code || '|' || carno FROM car"), QStringList{"AB12|부산"}, 30000);
        QVERIFY(reader.saveWaited());
    }
    QTRY_VERIFY(code->txtBox()->hasFocus());
    letLateCopyPass(log, "산");
    QCOMPARE(code->Text(), QString());
    QCOMPARE(number->Text(), QString());
    typeKeys("kl");
    QTRY_COMPARE(code->Text(), QString("KL"));
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
}

void TstIme::focusMovedWhileComposing_data()
{
    QTest::addColumn<bool>("wheel"); // else the program moves the focus
    QTest::newRow("wheel over the list") << true;
    QTest::newRow("moved by the program") << false;
}

// The focus moves to the office list while 산 is being composed in the number box, by the mouse
// wheel over the list or by the program: the syllable stays in the number box, and the list gets
// no text.
void TstIme::focusMovedWhileComposing()
{
    QFETCH(bool, wheel);
    using namespace MasterFixture;
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    FBCar_save d;
    d.SetFormMode(1, nullptr, "1");
    showActive(&d);
    VXText *number = d.htField(1);
    QComboBox *offices = d.cmbAreaPart;
    ImeLog log;
    Received reached(offices);
    clickInto(number->txtBox());
    QTRY_VERIFY(number->txtBox()->hasFocus());
    typeKeys("qntks");
    QTRY_COMPARE(log.preeditOf(number->txtBox()), QString("산"));
    if (wheel) {
        const QPoint g = offices->mapToGlobal(offices->rect().center());
        QVERIFY(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "4"}));
    } else {
        offices->setFocus(Qt::OtherFocusReason);
    }
    QTRY_VERIFY(offices->hasFocus());
    QTRY_COMPARE(number->Text(), QString("부산"));
    letLateCopyPass(log, "산");
    QCOMPARE(reached.commits, QStringList());
    QCOMPARE(number->Text(), QString("부산"));
}

void TstIme::slipGridNote_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<bool>("busy"); // another computer reads while the line is saved
    QTest::newRow("trip") << true << false;
    QTest::newRow("trip, slow save") << true << true;
    QTest::newRow("expense") << false << false;
    QTest::newRow("expense, slow save") << false << true;
}

// The slip grids: 야간운행 typed into the first line's note and left with Enter; 검정 typed into
// the second line's note and left by a click on the first line's note while 정 is being
// composed, also while the save of the second line waits for another computer. Each line keeps
// its own note.
void TstIme::slipGridNote()
{
    QFETCH(bool, sale);
    QFETCH(bool, busy);
    SlipFixture f;
    QVERIFY(f.ready);
    SlipEntry *w = sale ? static_cast<SlipEntry *>(new FrmSlip_sale) : new FrmSlip_exp;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Also when a check fails: a window left open would save into the next row's database.
    const auto closing = qScopeGuard([w = QPointer<SlipEntry>(w)] {
        if (w)
            w->close();
    });
    showActive(w);
    fpSpread *g = w->spList;
    const int col = sale ? 7 : 2;
    auto cell = [g, col](int row) { return g->visualRect(g->model()->index(row - 1, col - 1)).center(); };
    const QString sql = sale ? "SELECT seq || '|' || COALESCE(bigo, '') FROM sale_d ORDER BY seq"
                             : "SELECT seq || '|' || remarks FROM expense_d ORDER BY seq";
    auto notes = [sql] { return MasterFixture::column(sql); };
    ImeLog log;
    BoxAnswerer boxes;
    clickAt(g->viewport(), cell(1));
    QTRY_VERIFY(g->editor() && g->editor()->hasFocus() && g->ActiveCol() == col);
    typeKeys("dirksdnsgod");
    QTRY_VERIFY2(g->editor() && log.preeditOf(g->editor()) == QString("행"), qPrintable(log.trace.join(' ')));
    pressKey("Return");
    QTRY_COMPARE(notes(), QStringList{"1|야간운행"});
    QTRY_COMPARE(g->MaxRows(), 2);
    clickAt(g->viewport(), cell(2));
    QTRY_VERIFY(g->editor() && g->editor()->hasFocus() && g->ActiveRow() == 2);
    typeKeys("rjawjd");
    QTRY_VERIFY(g->editor() && log.preeditOf(g->editor()) == QString("정"));
    {
        std::unique_ptr<LongReader> reader;
        if (busy)
            reader = std::make_unique<LongReader>(f.env);
        clickAt(g->viewport(), cell(1));
        QTRY_COMPARE_WITH_TIMEOUT(notes(), (QStringList{"1|야간운행", "2|검정"}), 30000);
        QVERIFY(!reader || reader->saveWaited());
    }
    letLateCopyPass(log, "정");
    QCOMPARE(g->ActiveRow(), 1);
    QVERIFY(g->editor() && g->editor()->hasFocus());
    QCOMPARE(g->editor()->text(), QString("야간운행"));
    // Leaving the line stores nothing new.
    clickAt(g->viewport(), cell(2));
    QTRY_COMPARE(g->ActiveRow(), 2);
    QCOMPARE(notes(), (QStringList{"1|야간운행", "2|검정"}));
    QCOMPARE(g->CellText(col, 1), QString("야간운행"));
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
}

void TstIme::headerFooterCell_data()
{
    QTest::addColumn<QString>("header"); // the header the editor opens with
    QTest::newRow("empty cell") << QString();
    QTest::newRow("cell with text") << QString("/lHead");
}

// The header and footer editor: 본사 typed into line 1's left part after a click on it. The
// cell opens its editor for the first letter and the syllables go on in it (its font buttons,
// widgets in cells, once made this endless); the typed text replaces the cell's text, Enter
// keeps it and OK writes it into the header.
void TstIme::headerFooterCell()
{
    QFETCH(QString, header);
    gPrintProps.PrintHeader = header;
    FrmSPPrint_HeaderFooter d;
    showActive(&d);
    QTableWidget *g = d.fpSpread1();
    ImeLog log;
    Received atView(g);
    // The click has arrived, and the window manager's focus handling of it with it, before the
    // first key: the cell may be current already.
    QSignalSpy pressed(g, &QAbstractItemView::pressed);
    clickAt(g->viewport(), g->visualRect(g->model()->index(0, 0)).center());
    QTRY_COMPARE(pressed.count(), 1);
    QCOMPARE(g->currentIndex(), g->model()->index(0, 0));
    typeKeys("qhstk");
    QTRY_VERIFY2(log.composed(g->indexWidget(g->currentIndex()), "사"), qPrintable(log.trace.join(' ')));
    QVERIFY(g->indexWidget(g->currentIndex())->hasFocus());
    pressKey("Return");
    QTRY_COMPARE(d.CellText(0, 0), QString("본사"));
    QCOMPARE(atView.commits, QStringList());
    QCOMPARE(d.CellText(0, 1), QString());
    clickInto(d.Command1());
    QTRY_VERIFY(!d.isVisible());
    QVERIFY2(gPrintProps.PrintHeader.contains("본사") && !gPrintProps.PrintHeader.contains("Head"),
             qPrintable(gPrintProps.PrintHeader));
}

void TstIme::editableViews_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("table") << "table";
    QTest::newRow("list") << "list";
    QTest::newRow("tree") << "tree";
    QTest::newRow("grid without an open editor") << "grid";
}

// Any table, list or tree whose rows take typed text, and the program's grid on a cell that
// takes text while no editor is open on it: the first letter of 본사, typed on the view itself,
// is kept, and the row below stays as it was.
void TstIme::editableViews()
{
    QFETCH(QString, kind);
    QWidget w;
    auto *lay = new QVBoxLayout(&w);
    QAbstractItemView *view = nullptr;
    fpSpread *grid = nullptr;
    if (kind == "table") {
        auto *t = new QTableWidget(2, 1);
        for (int r = 0; r < 2; ++r)
            t->setItem(r, 0, new QTableWidgetItem(QString("row %1").arg(r + 1)));
        view = t;
    } else if (kind == "list") {
        auto *l = new QListWidget;
        for (int r = 0; r < 2; ++r) {
            l->addItem(QString("row %1").arg(r + 1));
            l->item(r)->setFlags(l->item(r)->flags() | Qt::ItemIsEditable);
        }
        view = l;
    } else if (kind == "tree") {
        auto *t = new QTreeWidget;
        t->setColumnCount(1);
        for (int r = 0; r < 2; ++r) {
            auto *it = new QTreeWidgetItem(t, {QString("row %1").arg(r + 1)});
            it->setFlags(it->flags() | Qt::ItemIsEditable);
        }
        view = t;
    } else {
        view = grid = new fpSpread;
        grid->SetMaxCols(1);
        grid->SetMaxRows(2);
        for (int r = 1; r <= 2; ++r)
            grid->SetText(1, r, QString("row %1").arg(r));
    }
    if (!grid)
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    auto editor = [&]() -> QWidget * {
        if (grid)
            return grid->IsEditing() ? grid->editor() : nullptr;
        return view->indexWidget(view->currentIndex());
    };
    lay->addWidget(view);
    w.resize(300, 200);
    showActive(&w);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTRY_VERIFY(view->hasFocus());
    QVERIFY(!editor());
    ImeLog log;
    typeKeys("qhstk");
    QTRY_VERIFY2(log.composed(editor(), "사"), qPrintable(log.trace.join(' ')));
    QVERIFY(editor()->hasFocus());
    pressKey("Return");
    QTRY_COMPARE(view->model()->index(0, 0).data().toString(), QString("본사"));
    QCOMPARE(view->model()->index(1, 0).data().toString(), QString("row 2"));
}

void TstIme::calendarDropDown_data()
{
    QTest::addColumn<QString>("step"); // in the open calendar
    QTest::addColumn<QString>("date"); // the box afterwards
    QTest::newRow("click on the box below") << "click" << "2026-12-01";
    QTest::newRow("Right, Alt+Up") << "Right alt+Up" << "2026-12-02";
    QTest::newRow("digits 1 2, Right, Enter") << "1 2 Right moved Return" << "2026-12-02";
}

// The calendar of a date box, opened with Alt+Down, as X events: a click outside it reaches the
// program, which closes it with the date as it was (the window system would hold that click
// back from the windows behind a modal window) and hands the click on, so that the box clicked
// takes the keys; Alt+Up closes it, keeping the day moved to; the digits typed into it change
// no year.
void TstIme::calendarDropDown()
{
    QFETCH(QString, step);
    QFETCH(QString, date);
    QWidget w;
    auto *lay = new QVBoxLayout(&w);
    auto *d = new VXDate;
    auto *below = new QLineEdit;
    lay->addWidget(d);
    lay->addWidget(below);
    w.resize(400, 200);
    showActive(&w);
    d->setText("2026-12-01");
    clickInto(d->dateBox()->box());
    QTRY_VERIFY(d->dateBox()->box()->hasFocus());
    bool acted = false;
    bool closed = false;
    BoxAnswerer boxes;
    boxes.onOtherModal([&](QWidget *m) {
        auto *cal = qobject_cast<FrmCalendar *>(m);
        if (acted || !cal || !cal->isActiveWindow())
            return;
        acted = true;
        for (const QString &key : step.split(' ')) {
            if (key == "click") {
                clickInto(below);
            } else if (key == "moved") {
                // The keys before have arrived: the day has moved.
                (void)QTest::qWaitFor([&] { return cal->MonthView1->selectedDate() != QDate(2026, 12, 1); }, 20000);
            } else {
                pressKey(key);
            }
        }
        closed = QTest::qWaitFor([&] { return !cal->isVisible(); }, 20000);
        if (!closed)
            QTest::keyClick(cal, Qt::Key_Escape);
    });
    pressKey("alt+Down");
    QTRY_VERIFY_WITH_TIMEOUT(acted, 20000);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(closed, "the calendar stayed open");
    QCOMPARE(d->Text(), date);
    QWidget *clicked = step == "click" ? static_cast<QWidget *>(below) : d->dateBox()->box();
    QTRY_VERIFY(clicked->hasFocus());
    QCOMPARE(below->text(), QString());
    if (step == "click") {
        pressKey("9");
        QTRY_COMPARE(below->text(), QString("9"));
        QCOMPARE(d->Text(), date);
    }
}

void TstIme::noComposition_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("col");       // a slip's grid column, or which box of a pair
    QTest::addColumn<QString>("field"); // the slip line's column read back
    QTest::addColumn<QString>("digit"); // typed after 식대
    QTest::addColumn<QString>("stored");
    QTest::newRow("trip slip 매수") << "trip" << 2 << "qnt" << "7" << "7";
    QTest::newRow("trip slip 회수권금액") << "trip" << 3 << "hesu" << "7" << "7";
    QTest::newRow("trip slip 카드금액") << "trip" << 4 << "card" << "7" << "7";
    QTest::newRow("trip slip 현금금액") << "trip" << 5 << "cash" << "7" << "7";
    QTest::newRow("expense slip 금액") << "expense" << 3 << "total" << "7" << "7";
    QTest::newRow("trip slip 비고 takes Hangul") << "trip" << 7 << "bigo" << "7" << "식대7";
    QTest::newRow("expense slip 적요 takes Hangul") << "expense" << 2 << "remarks" << "7" << "식대7";
    QTest::newRow("slip's date box") << "slip date" << 0 << "" << "1" << "1026-12-17";
    QTest::newRow("date box") << "date" << 0 << "" << "1" << "1026-12-17";
    QTest::newRow("period box, start") << "period" << 0 << "" << "1" << "1026-12-17";
    QTest::newRow("period box, end") << "period" << 1 << "" << "1" << "1026-12-17";
    QTest::newRow("period picker, start") << "picker" << 0 << "" << "1" << "1026-12-17";
    QTest::newRow("period picker, end") << "picker" << 1 << "" << "1" << "1026-12-17";
    QTest::newRow("number box") << "number" << 0 << "" << "1" << "1";
    QTest::newRow("calendar's year box") << "year" << 0 << "" << "1" << "1";
}

// With the input method in Hangul mode, 식대 (t l r e o) and then a digit typed into a box or
// grid cell for numbers or a date: the input method composes nothing there, the digit alone is
// kept (a slip line stores it) and no message comes up. A text cell composes 식대 from its first
// letter and keeps the digit after it.
void TstIme::noComposition()
{
    QFETCH(QString, kind);
    QFETCH(int, col);
    QFETCH(QString, field);
    QFETCH(QString, digit);
    QFETCH(QString, stored);
    const bool slip = kind == "trip" || kind == "expense" || kind == "slip date";
    SlipFixture f;
    QVERIFY(f.ready);
    std::unique_ptr<QWidget> window;
    QLineEdit *box = nullptr;
    fpSpread *grid = nullptr;
    std::function<QString()> kept;
    if (slip) {
        const bool sale = kind != "expense";
        const long long sno = storedSlip(sale);
        QVERIFY(sno > 0);
        SlipEntry *w = sale ? static_cast<SlipEntry *>(new FrmSlip_sale) : new FrmSlip_exp;
        window.reset(w);
        showActive(w);
        w->DispData(sno);
        if (kind == "slip date") {
            // A saved slip stores its date as soon as the box holds a whole one.
            box = w->hdField->dateBox()->box();
            kept = [] { return gConn->scalar("SELECT dealdate FROM sale_m").toString(); };
        } else {
            grid = w->spList;
            const QString sql = "SELECT " + field + " FROM " + (sale ? "sale_d" : "expense_d") + " WHERE seq = 1";
            kept = [sql] { return gConn->scalar(sql).toString(); };
        }
    } else if (kind == "picker") {
        auto *p = new FrmEasyDate;
        window.reset(p);
        box = p->meDate(col)->box();
    } else if (kind == "year") {
        auto *c = new FrmCalendar;
        window.reset(c);
        showActive(c);
        clickInto(c->findChild<QToolButton *>("qt_calendar_yearbutton"));
        auto *year = c->findChild<QSpinBox *>("qt_calendar_yearedit");
        QTRY_VERIFY(year && year->isVisible() && year->hasFocus());
        box = year->findChild<QLineEdit *>();
    } else {
        window = std::make_unique<QWidget>();
        auto *lay = new QVBoxLayout(window.get());
        if (kind == "date") {
            auto *d = new VXDate;
            lay->addWidget(d);
            box = d->dateBox()->box();
        } else if (kind == "period") {
            auto *t = new VXTerm;
            lay->addWidget(t);
            box = t->meDate(col)->box();
        } else {
            auto *t = new VXText;
            t->setAcceptType(AcceptNumber);
            lay->addWidget(t);
            box = t->txtBox();
        }
        window->resize(400, 100);
    }
    if (!slip) {
        showActive(window.get());
        if (kind != "number" && kind != "year")
            static_cast<DateBox *>(box->parentWidget())->setBoxText("2026-12-17");
        kept = [box] { return box->text(); };
    }
    // A slip window left open would save into the next row's database.
    const auto closing = qScopeGuard([&window] { window->close(); });
    BoxAnswerer boxes;
    if (grid) {
        clickAt(grid->viewport(), grid->visualRect(grid->model()->index(0, col - 1)).center());
        QTRY_VERIFY(grid->editor() && grid->editor()->hasFocus() && grid->ActiveCol() == col && grid->ActiveRow() == 1);
    } else if (kind != "year") {
        clickInto(box);
        QTRY_VERIFY(box->hasFocus());
        // The box may have had the focus before the click, which then placed the caret.
        pressKey("Home");
    }
    ImeLog log;
    typeKeys("tlreo");
    typeKeys(digit);
    if (grid)
        pressKey("Return");
    QTRY_COMPARE(kept(), stored);
    QVERIFY(eventorder::runQueued());
    QCOMPARE(kept(), stored);
    const bool text = stored.startsWith("식대");
    QVERIFY2(anyHangul(log) == text, qPrintable(log.trace.join(' ')));
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
}

void TstIme::handedOnOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("cell opening its editor on a double click") << "double click";
    QTest::newRow("cell holding a disabled box") << "disabled box";
    QTest::newRow("period picker beside a grid") << "picker";
}

// Hangul typed on a table whose cell opens no editor for it, or into the period picker's date
// box, then two clicks on a cell of the grid: the program goes on (text handed on to the
// widget it came from once sent it round endlessly, to a crash), the syllables are nowhere,
// the cells keep their text and the date box its date.
void TstIme::handedOnOnce()
{
    QFETCH(QString, kind);
    QWidget w;
    auto *lay = new QVBoxLayout(&w);
    QAbstractItemView *view = nullptr;
    fpSpread *grid = nullptr;
    if (kind == "picker") {
        view = grid = new fpSpread;
        grid->SetMaxCols(1);
        grid->SetMaxRows(2);
        for (int r = 1; r <= 2; ++r)
            grid->SetText(1, r, QString("row %1").arg(r));
    } else {
        auto *t = kind == "double click" ? new DoubleClickTable(2, 1) : new QTableWidget(2, 1);
        for (int r = 0; r < 2; ++r)
            t->setItem(r, 0, new QTableWidgetItem(QString("row %1").arg(r + 1)));
        t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
        if (kind == "disabled box") {
            auto *b = new QLineEdit("row 1");
            b->setEnabled(false);
            t->setIndexWidget(t->model()->index(0, 0), b);
        }
        view = t;
    }
    lay->addWidget(view);
    w.resize(300, 200);
    w.move(20, 20);
    showActive(&w);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTRY_VERIFY(view->hasFocus());
    ImeLog log;
    Received atView(view);
    std::unique_ptr<FrmEasyDate> picker;
    QLineEdit *dateBox = nullptr;
    if (kind == "picker") {
        picker = std::make_unique<FrmEasyDate>();
        picker->meDate(0)->setBoxText("2026-12-17");
        picker->move(w.frameGeometry().right() + 40, 20);
        showActive(picker.get());
        dateBox = picker->meDate(0)->box();
        clickInto(dateBox);
        QTRY_VERIFY(dateBox->hasFocus());
        typeKeys("sngm");
        QTRY_VERIFY(dateBox->text() == "2026-12-17" && dateBox->cursorPosition() == 0);
    } else {
        typeKeys("qhstk");
        QTRY_VERIFY2(log.composed(view, "사"), qPrintable(log.trace.join(' ')));
    }
    const QPoint cell = view->visualRect(view->model()->index(1, 0)).center();
    clickAt(view->viewport(), cell);
    clickAt(view->viewport(), cell);
    if (dateBox) {
        // What the picker does with the clicks is its own; the date box kept its date.
        QVERIFY(eventorder::runQueued());
        QCOMPARE(dateBox->text(), QString("2026-12-17"));
        QVERIFY2(!anyHangul(log), qPrintable(log.trace.join(' ')));
    } else {
        QTRY_VERIFY(view->currentIndex() == view->model()->index(1, 0));
        QVERIFY(eventorder::runQueued());
    }
    // Each syllable reached the view at most once.
    QStringList once = atView.commits;
    once.removeDuplicates();
    QCOMPARE(atView.commits, once);
    QCOMPARE(view->model()->index(0, 0).data().toString(), QString("row 1"));
    QCOMPARE(view->model()->index(1, 0).data().toString(), QString("row 2"));
}

// Shift+Space, the input method's Hangul switch, in a number cell switches nothing: the cell
// keeps the digit typed after it, and the note typed next is Hangul.
void TstIme::shiftSpaceInNumberCell()
{
    SlipFixture f;
    QVERIFY(f.ready);
    const long long sno = storedSlip(true);
    QVERIFY(sno > 0);
    FrmSlip_sale w;
    showActive(&w);
    w.DispData(sno);
    fpSpread *g = w.spList;
    auto cell = [g](int col) { return g->visualRect(g->model()->index(0, col - 1)).center(); };
    BoxAnswerer boxes;
    clickAt(g->viewport(), cell(4));
    QTRY_VERIFY(g->editor() && g->editor()->hasFocus() && g->ActiveCol() == 4);
    pressKey("shift+space");
    typeKeys("7");
    pressKey("Return");
    auto line = [] { return MasterFixture::column("SELECT card || '|' || bigo FROM sale_d"); };
    QTRY_COMPARE(line(), QStringList{"7|야간"});
    clickAt(g->viewport(), cell(7));
    QTRY_VERIFY(g->editor() && g->editor()->hasFocus() && g->ActiveCol() == 7);
    typeKeys("tlreo");
    pressKey("Return");
    QTRY_COMPARE(line(), QStringList{"7|식대"});
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
}

PELMORA_DESKTOP_TEST_MAIN(TstIme)

#include "tst_ime.moc"
