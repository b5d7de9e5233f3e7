// The child windows of the main window as a multi-window desktop program handles them: Ctrl+F4
// closes the active one by its own close, Ctrl+F6 and Ctrl+Tab go on to the next (Shift back),
// a window's own function keys act alone or with Shift only, and however a window comes
// forward, the control it had last takes the keys. Keys and clicks go in through the window
// system's side of the main window, as the desktop delivers them.
#include "AppTest.h"
#include "../grid/tst_printkit.h"
#include "EventOrder.h"
#include "FocusReturn.h"
#include "FocusWalk.h"
#include "MainDesk.h"
#include "TitleBar.h"
#include "controls/DateRules.h"
#include "controls/VXText.h"
#include "core/util/AppStart.h"
#include "core/forms/frmMain.h"
#include "core/forms/frmMsgBackUp.h"
#include "core/forms/modFormIni.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modTwips.h"
#include "grid/list/ListFrame.h"
#include "masterdata/FBCar_admin.h"
#include "reports/RptWindow.h"
#include "slips/SlipEntry.h"
#include "slips/SlipSelect.h"
#include "slips/modSlipSave.h"
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QToolBar>

using namespace focuswalk;

namespace {

// Every modal dialog that opens is written down and, once shown, answered from its own event
// loop: by `answer`, or else closed without its action (as Escape or No would).
class ModalWatch : public QObject
{
public:
    explicit ModalWatch(std::function<void(QDialog *)> answer = {}) : m_answer(std::move(answer))
    {
        qApp->installEventFilter(this);
    }
    QStringList seen;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *d = qobject_cast<QDialog *>(o);
        if (e->type() != QEvent::Show || !d || !d->isWindow() || !d->isModal())
            return false;
        seen << QString::fromLatin1(d->metaObject()->className()) + ":" + d->windowTitle();
        QPointer<QDialog> box = d;
        QMetaObject::invokeMethod(
            this,
            [this, box] {
                if (!box || !box->isVisible())
                    return;
                if (m_answer)
                    m_answer(box);
                else
                    box->done(0);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(QDialog *)> m_answer;
};
// A point of a part of a child window's title bar (the caption, a button) that no other window
// covers; on the caption, clear of the window's icon.
QPoint titlePoint(QMdiSubWindow *sub, QStyle::SubControl part = QStyle::SC_TitleBarLabel)
{
    const QRect r = titleBarPart(sub, part);
    QWidget *vp = sub->mdiArea()->viewport();
    const int from = part == QStyle::SC_TitleBarLabel ? r.left() + 6 : r.center().x();
    for (int x = from; x <= r.right() - 2 && x >= r.left(); x += 3) {
        const QPoint p(x, r.center().y());
        if (vp->childAt(sub->mapTo(vp, p)) == sub)
            return p;
    }
    return {};
}

// A point of the left border of a child window that no other window covers.
QPoint borderPoint(QMdiSubWindow *sub)
{
    QWidget *vp = sub->mdiArea()->viewport();
    const int bar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    for (int y = bar + 10; y < sub->height() - 10; y += 5) {
        const QPoint p(1, y);
        if (vp->childAt(sub->mapTo(vp, p)) == sub)
            return p;
    }
    return {};
}

// A click, or a double click, on a point of a child window's frame, the pointer moved there first
// as a user's is (the frame acts on the part under the pointer).
void clickFrame(QMdiSubWindow *sub, const QPoint &p, bool twice = false)
{
    QVERIFY(!p.isNull());
    QMouseEvent move(QEvent::MouseMove, p, sub->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(sub, &move);
    if (twice)
        QTest::mouseDClick(sub, Qt::LeftButton, {}, p);
    else
        QTest::mouseClick(sub, Qt::LeftButton, {}, p);
}

// A click on a button that a maximised child window puts into the main window's menu bar.
void clickMenuBarButton(QMdiSubWindow *sub, QStyle::SubControl button)
{
    QWidget *buttons = sub->maximizedButtonsWidget();
    QVERIFY(buttons);
    QStyleOptionComplex opt;
    opt.initFrom(buttons);
    opt.subControls = QStyle::SC_All;
    const QRect r = buttons->style()->subControlRect(QStyle::CC_MdiControls, &opt, button, buttons);
    QMouseEvent move(QEvent::MouseMove, r.center(), buttons->mapToGlobal(r.center()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(buttons, &move);
    QTest::mouseClick(buttons, Qt::LeftButton, {}, r.center());
}

// The place a window's settings file keeps, in pixels of the main window's client area; null
// when the file keeps none.
QRect storedPlace(const QString &home, const QString &name)
{
    const QString ini = home + "/FormIni/" + name + ".ini";
    QList<double> v;
    for (const char *key : {"Left", "Top", "Width", "Height"}) {
        bool ok = false;
        v << ReadIniValue(ini, "FormPosition", key).toDouble(&ok);
        if (!ok)
            return {};
    }
    return QRect(TwipsToPxX(v[0]), TwipsToPxY(v[1]), TwipsToPxX(v[2]), TwipsToPxY(v[3]));
}

// Inside the area, give or take the pixel that twips round to.
bool inside(const QRect &place, const QRect &area)
{
    return area.adjusted(-1, -1, 1, 1).contains(place);
}

// A slip of office 1, on the day the tests take for today.
long long slip(bool sale)
{
    const SlipStore st(sale ? SlipStore::Sale : SlipStore::Expense);
    return st.InsertLine(0, 1, "2024-05-07", "00", sale ? QStringList{"0001", "", "500", "", "", "", ""}
                                                        : QStringList{"0001", "", "500"}).sno;
}

bool editorOpen(const SlipEntry *w)
{
    return w->spList->editor() && w->spList->editor()->isVisible() && w->spList->editor()->hasFocus();
}

// A window whose control holds the keys: the trip slip with the cell of line 1 in `column` being
// typed in, or the vehicle list with its search box after F3. Null when it did not come so.
ListFrame *openHolding(MainDesk &d, const QString &kind, int column, QWidget **control)
{
    if (kind == "slip entry") {
        auto *e = qobject_cast<SlipEntry *>(d.show("FrmSlip_sale"));
        if (!e)
            return nullptr;
        fpSpread *g = e->spList;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, column)).center());
        if (!QTest::qWaitFor([&] { return editorOpen(e); }))
            return nullptr;
        *control = g;
        return e;
    }
    auto *c = qobject_cast<FBCar_admin *>(d.show("FBCar_admin"));
    if (!c)
        return nullptr;
    MainDesk::press(Qt::Key_F3);
    if (!QTest::qWaitFor([&] { return MainDesk::focusIn(c->htName); }))
        return nullptr;
    *control = c->htName;
    return c;
}

// F3 in the entry brings its list in front of it.
SlipEntry *listInFront(MainDesk &d, SlipEntry *w)
{
    MainDesk::press(Qt::Key_F3);
    if (!QTest::qWaitFor([&] { return d.active() == FindForm("FrmSlip_salesel"); }))
        return nullptr;
    return eventorder::runQueued() ? w : nullptr;
}

// The trip slip shown from its list, the keyboard on the blank line's cell editor, then the
// list brought in front of it.
SlipEntry *slipBehindList(MainDesk &d)
{
    const long long sno = slip(true);
    auto *w = qobject_cast<SlipEntry *>(d.show("FrmSlip_sale"));
    if (!w || !d.show("FrmSlip_salesel"))
        return nullptr;
    MainDesk::press(Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return w->SlipNo() == sno && d.active() == w && editorOpen(w); }))
        return nullptr;
    return listInFront(d, w);
}

// A new trip slip with its first line's 매수 typed and F3 pressed with the cell open: the line
// is stored on the way, its editor closes, and the list comes in front.
SlipEntry *typedSlipBehindList(MainDesk &d)
{
    auto *w = qobject_cast<SlipEntry *>(d.show("FrmSlip_sale"));
    if (!w)
        return nullptr;
    w->spList->setFocus();
    w->spList->SetActiveCell(2, 1);
    if (!eventorder::runQueued())
        return nullptr;
    MainDesk::press(Qt::Key_5);
    if (!QTest::qWaitFor([&] { return editorOpen(w); }))
        return nullptr;
    return listInFront(d, w);
}

} // namespace

class TstMdiKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ctrlF4ThenEnterKeepsVehicle();
    void ctrlF4Closes_data();
    void ctrlF4Closes();
    void ctrlF4StoresPendingCell();
    void functionKeysWithCtrlOrAlt_data();
    void functionKeysWithCtrlOrAlt();
    void nextWindow_data();
    void nextWindow();
    void broughtForward_data();
    void broughtForward();
    void restoredAfterMaximised_data();
    void restoredAfterMaximised();
    void modalBoxKeepsFront_data();
    void modalBoxKeepsFront();
    void closeBringsLastUsed();
    void openedWhileMaximised_data();
    void openedWhileMaximised();
    void minimisedByItsButton_data();
    void minimisedByItsButton();
    void maximisedSlipAfterNo();
    void placeStoredInside_data();
    void placeStoredInside();
};

void TstMdiKeys::initTestCase()
{
    printkit::prepare();
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("PELMORA_QUIET", "1");
    DateRules::SetTodaySource([] { return QDate(2024, 5, 7); });
}

// In the vehicle list Ctrl+F4 closes the window; the Enter that follows deletes nothing.
void TstMdiKeys::ctrlF4ThenEnterKeepsVehicle()
{
    MainDesk d;
    QVERIFY(d.open());
    auto *w = qobject_cast<FBCar_admin *>(d.show("FBCar_admin"));
    QVERIFY(w);
    w->spList->setFocus();
    w->spList->SetActiveCell(1, 1);
    const long long cars = SlipFixture::count("SELECT COUNT(*) FROM car");
    QPointer<QWidget> alive = w;
    // Enter goes to what has the keyboard right after Ctrl+F4: a question box, if one came, in
    // its own event loop; else what the close left with the keys.
    ModalWatch boxes([](QDialog *) { MainDesk::press(Qt::Key_Return); });
    d.press(Qt::Key_F4, Qt::ControlModifier);
    d.press(Qt::Key_Return);
    QTRY_VERIFY(!alive);
    QVERIFY(eventorder::runQueued());
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM car"), cars);
    QCOMPARE(boxes.seen, QStringList());
    QVERIFY(!FindForm("FBCar_admin"));
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM car WHERE code = '0001'"), 1LL);
}

void TstMdiKeys::ctrlF4Closes_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &n : BusinessWindows())
        QTest::newRow(qPrintable(n)) << n;
}

// Every window closes by Ctrl+F4 through its own close, which saves its moved placement, and
// asks nothing.
void TstMdiKeys::ctrlF4Closes()
{
    QFETCH(QString, name);
    MainDesk d;
    QVERIFY(d.open());
    slip(true);
    slip(false);
    ListFrame *w = d.show(name);
    QVERIFY(w);
    QMdiSubWindow *sub = MainDesk::frameOf(w);
    sub->move(sub->pos() + QPoint(17, 9));
    const QString ini = d.f.env.home() + "/FormIni/" + name + ".ini";
    QFile::remove(ini);
    ModalWatch boxes;
    QPointer<QWidget> alive = w;
    d.press(Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!alive);
    QVERIFY(!FindForm(name));
    QVERIFY(boxes.seen.isEmpty());
    QVERIFY2(QFile::exists(ini), qPrintable(ini));
}

// The cell typed into and not yet left is stored when Ctrl+F4 closes the slip window.
void TstMdiKeys::ctrlF4StoresPendingCell()
{
    MainDesk d;
    QVERIFY(d.open());
    auto *w = qobject_cast<SlipEntry *>(d.show("FrmSlip_sale"));
    QVERIFY(w);
    fpSpread *g = w->spList;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    QTRY_VERIFY(editorOpen(w));
    // The blank line offers the office's next vehicle; typed over.
    d.press(Qt::Key_A, Qt::ControlModifier);
    for (Qt::Key k : {Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_2})
        d.press(k);
    QCOMPARE(g->editor()->text(), QString("0002"));
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM sale_d"), 0LL);
    QPointer<QWidget> alive = w;
    d.press(Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!alive);
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM sale_d WHERE ccode = '0002'"), 1LL);
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM sale_m"), 1LL);
}

void TstMdiKeys::functionKeysWithCtrlOrAlt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("modifiers");
    for (const QString &n : BusinessWindows()) {
        QTest::newRow(qPrintable(n + ", Ctrl")) << n << int(Qt::ControlModifier);
        QTest::newRow(qPrintable(n + ", Alt")) << n << int(Qt::AltModifier);
    }
}

// A window's function keys held with Ctrl or Alt do nothing: no dialog, no question, no query,
// no focus move, no other window. The key alone then acts, as the check that it would be seen.
void TstMdiKeys::functionKeysWithCtrlOrAlt()
{
    QFETCH(QString, name);
    QFETCH(int, modifiers);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    MainDesk d;
    QVERIFY(d.open());
    slip(true);
    slip(false);
    ListFrame *w = d.show(name);
    QVERIFY(w);
    const bool entry = qobject_cast<SlipEntry *>(w);
    fpSpread *g = w->spList;
    g->setFocus();
    if (!entry)
        g->SetActiveCell(1, 1);
    QVERIFY(eventorder::runQueued());
    QTRY_VERIFY(d.focusIn(g));
    if (!entry && g->MaxRows() == 0) { // a report queries by F5 first
        d.press(Qt::Key_F5);
        QTRY_VERIFY(g->MaxRows() > 0);
        QVERIFY(eventorder::runQueued());
    }
    const QWidget *had = QApplication::focusWidget();
    const QList<QWidget *> forms = LoadedForms();
    const int rows = g->MaxRows();
    QVERIFY(rows > 0);
    ModalWatch boxes;
    for (Qt::Key k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8}) {
        if ((mods == Qt::ControlModifier && k == Qt::Key_F4) || ((mods & Qt::ControlModifier) && k == Qt::Key_F6))
            continue; // the child-window keys
        if (name == "FBCar_admin" && mods == Qt::ControlModifier && k == Qt::Key_F3)
            continue; // the search mode: this window's own key
        if (!entry)
            g->SetMaxRows(0); // a query fills it again
        d.press(k, mods);
        QVERIFY(eventorder::runQueued());
        const QString what = QKeySequence(int(mods) | k).toString();
        QVERIFY2(boxes.seen.isEmpty(), qPrintable(what + ": " + boxes.seen.join(", ")));
        QVERIFY2(LoadedForms() == forms, qPrintable(what));
        QVERIFY2(d.active() == w, qPrintable(what));
        QVERIFY2(QApplication::focusWidget() == had, qPrintable(what + " moved the focus to " + focusName()));
        QVERIFY2(g->MaxRows() == (entry ? rows : 0), qPrintable(what + " queried"));
        if (!entry)
            g->SetMaxRows(rows);
    }
    // Alone: the entry window's F3 opens its list, the others' F5 queries.
    if (entry) {
        d.press(Qt::Key_F3);
        QTRY_VERIFY(LoadedForms().size() == forms.size() + 1);
    } else {
        g->SetMaxRows(0);
        d.press(Qt::Key_F5);
        QTRY_VERIFY(g->MaxRows() > 0);
    }
}

void TstMdiKeys::nextWindow_data()
{
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("back");   // pressed with Ctrl+Shift
    QTest::addColumn<bool>("minimised"); // one of the four minimised first
    for (bool minimised : {false, true}) {
        const char *state = minimised ? ", one minimised" : "";
        QTest::newRow(qPrintable(QString("Ctrl+F6%1").arg(state))) << int(Qt::Key_F6) << int(Qt::Key_F6) << minimised;
        QTest::newRow(qPrintable(QString("Ctrl+Tab%1").arg(state))) << int(Qt::Key_Tab) << int(Qt::Key_Tab) << minimised;
        QTest::newRow(qPrintable(QString("Ctrl+Tab, back by Backtab%1").arg(state)))
            << int(Qt::Key_Tab) << int(Qt::Key_Backtab) << minimised;
    }
}

// Ctrl+F6 and Ctrl+Tab go to the window used before the active one and on through every window;
// with Shift back the same way. A minimised window is visited as any other and restored on
// arrival. Each window has the keyboard on the control it had.
void TstMdiKeys::nextWindow()
{
    QFETCH(int, next);
    QFETCH(int, back);
    QFETCH(bool, minimised);
    MainDesk d;
    QVERIFY(d.open());
    auto *office = d.show("FBOffice_admin");
    auto *car = qobject_cast<FBCar_admin *>(d.show("FBCar_admin"));
    auto *r1 = qobject_cast<RptWindow *>(d.show("FrmRPT_car1"));
    auto *r2 = d.show("FrmRPT_car2");
    QVERIFY(office && car && r1 && r2);
    // Each window's control, left there before the next window came.
    QHash<QWidget *, QWidget *> control;
    FormFocus(car);
    car->htName->setFocus();
    QTRY_VERIFY(d.focusIn(car->htName));
    control[car] = car->htName;
    FormFocus(r1);
    r1->htCarNo[0]->setFocus();
    QTRY_VERIFY(d.focusIn(r1->htCarNo[0]));
    control[r1] = r1->htCarNo[0];
    if (minimised) { // by its own title button, as the user does
        clickFrame(MainDesk::frameOf(r1), titlePoint(MainDesk::frameOf(r1), QStyle::SC_TitleBarMinButton));
        QTRY_VERIFY(MainDesk::frameOf(r1)->isMinimized());
        QTRY_COMPARE(d.active(), static_cast<QWidget *>(car));
    }
    FormFocus(office);
    control[office] = office->spList;
    FormFocus(r2);
    QTRY_COMPARE(d.active(), static_cast<QWidget *>(r2));
    QVERIFY(eventorder::runQueued());
    control[r2] = QApplication::focusWidget();
    QVERIFY(r2->isAncestorOf(control[r2]));
    // In the order of use, the active one first: r2, office, r1, car; the minimised r1 gave the
    // activation to car, used after it then: r2, office, car, r1.
    const QList<QWidget *> forward = minimised ? QList<QWidget *>{office, car, r1, r2} : QList<QWidget *>{office, r1, car, r2};
    QList<QWidget *> backward(forward.rbegin() + 1, forward.rend());
    backward << r2;
    for (const auto &[key, mods, order] :
         {std::tuple{next, Qt::KeyboardModifiers(Qt::ControlModifier), forward},
          std::tuple{back, Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier), backward}}) {
        for (QWidget *want : order) {
            d.press(Qt::Key(key), mods);
            QTRY_COMPARE(d.active(), want);
            QVERIFY(eventorder::runQueued());
            QVERIFY2(!MainDesk::frameOf(want)->isMinimized(), qPrintable(want->objectName()));
            QVERIFY2(d.focusIn(control[want]), qPrintable(want->objectName() + ": " + focusName()));
        }
    }
    QCOMPARE(d.m->mdi()->subWindowList().size(), 4);
}

void TstMdiKeys::broughtForward_data()
{
    QTest::addColumn<QString>("window"); // the window behind
    QTest::addColumn<QString>("state");  // of the windows
    QTest::addColumn<QString>("way");
    const QStringList windows{"slip entry", "slip entry, cell typed", "vehicle list", "report", "office list"};
    const QHash<QString, QStringList> ways{
        {"normal",
         {"title click", "border click", "window menu", "Ctrl+F6", "Ctrl+Shift+F6", "close of the window in front"}},
        {"maximised", {"window menu", "Ctrl+F6", "Ctrl+Shift+F6", "close of the window in front"}},
        {"minimised", {"restore button", "window menu", "Ctrl+F6", "Ctrl+Shift+F6"}},
    };
    for (const QString &window : windows)
        for (const char *state : {"normal", "maximised", "minimised"})
            for (const QString &way : ways[state])
                QTest::newRow(qPrintable(QString("%1, %2, %3").arg(window, state, way))) << window << state << way;
}

// However a window behind comes forward, in every window state, the control it had takes the
// keys: for the slip entry its grid with the cell editor open, "7" typed lands in the cell.
void TstMdiKeys::broughtForward()
{
    QFETCH(QString, window);
    QFETCH(QString, state);
    QFETCH(QString, way);
    MainDesk d;
    QVERIFY(d.open());
    ListFrame *w = nullptr;
    QWidget *control = nullptr;
    if (window.startsWith("slip entry")) {
        auto *e = window == "slip entry" ? slipBehindList(d) : typedSlipBehindList(d);
        QVERIFY(e);
        w = e;
        control = e->spList;
    } else if (window == "vehicle list") {
        auto *c = qobject_cast<FBCar_admin *>(d.show("FBCar_admin"));
        QVERIFY(c);
        c->htName->setFocus();
        w = c;
        control = c->htName;
        QVERIFY(d.show("FrmRPT_car1"));
    } else if (window == "report") {
        auto *r = qobject_cast<RptWindow *>(d.show("FrmRPT_car1"));
        QVERIFY(r);
        r->htCarNo[1]->setFocus();
        w = r;
        control = r->htCarNo[1];
        QVERIFY(d.show("FBOffice_admin"));
    } else {
        w = d.show("FBOffice_admin");
        QVERIFY(w);
        w->spList->setFocus();
        control = w->spList;
        QVERIFY(d.show("FrmRPT_car7"));
    }
    QVERIFY(d.active() != w);
    QVERIFY(!d.focusIn(w));
    QMdiSubWindow *sub = MainDesk::frameOf(w);
    QMdiSubWindow *front = d.m->mdi()->activeSubWindow();
    if (!window.startsWith("slip entry") && state == "normal") // moved down a little, as users do
        front->move(front->pos() + QPoint(0, 60));
    if (state == "maximised") { // the one behind maximised by a double click on its title, then the other one used
        FormFocus(w);
        QTRY_VERIFY(d.active() == w && d.focusIn(control));
        clickFrame(sub, titlePoint(sub), true);
        QTRY_VERIFY(sub->isMaximized());
        QVERIFY(eventorder::runQueued());
        QVERIFY2(d.focusIn(control), qPrintable(focusName()));
        FormFocus(front->widget());
        QTRY_VERIFY(d.m->mdi()->activeSubWindow() == front && front->isMaximized());
        QVERIFY(eventorder::runQueued());
        QVERIFY2(d.focusIn(front->widget()), qPrintable(focusName()));
    } else if (state == "minimised") { // by its own title button, then the other one used
        FormFocus(w);
        QTRY_VERIFY(d.active() == w && d.focusIn(control));
        clickFrame(sub, titlePoint(sub, QStyle::SC_TitleBarMinButton));
        QTRY_VERIFY(sub->isMinimized());
        FormFocus(front->widget());
        QTRY_COMPARE(d.m->mdi()->activeSubWindow(), front);
        QVERIFY(eventorder::runQueued());
    }
    if (way == "title click" || way == "border click") {
        clickFrame(sub, way == "title click" ? titlePoint(sub) : borderPoint(sub));
    } else if (way == "restore button") {
        clickFrame(sub, titlePoint(sub, QStyle::SC_TitleBarNormalButton));
    } else if (way == "window menu") {
        d.chooseWindow(w);
    } else if (way == "Ctrl+F6") {
        d.press(Qt::Key_F6, Qt::ControlModifier);
    } else if (way == "Ctrl+Shift+F6") {
        d.press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        d.press(Qt::Key_F4, Qt::ControlModifier);
    }
    QTRY_COMPARE(d.active(), static_cast<QWidget *>(w));
    QTRY_VERIFY(!sub->isMinimized());
    QVERIFY(eventorder::runQueued());
    QCOMPARE(sub->isMaximized(), state == "maximised");
    QVERIFY2(d.focusIn(control), qPrintable(focusName()));
    d.press(Qt::Key_7);
    if (auto *e = qobject_cast<SlipEntry *>(w)) {
        QVERIFY(editorOpen(e));
        QCOMPARE(e->spList->editor()->text(), QString("7"));
        QCOMPARE(e->spList->ActiveRow(), window == "slip entry" ? 2 : 1);
        // Down leaves the cell: not a vehicle of the office, nothing is stored.
    } else if (auto *t = qobject_cast<VXText *>(control)) {
        QCOMPARE(t->Text(), QString("7"));
    } else {
        QVERIFY(d.focusIn(control));
    }
}

void TstMdiKeys::restoredAfterMaximised_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("slip entry") << "slip entry";
    QTest::newRow("vehicle list") << "vehicle list";
}

// A window maximised, its control chosen, left and brought back by the keys, keeps that control;
// restored to its normal size by the restore button in the menu bar, it still has it as its last
// one: brought forward again by the window menu, the keys go there.
void TstMdiKeys::restoredAfterMaximised()
{
    QFETCH(QString, window);
    MainDesk d;
    QVERIFY(d.open());
    ListFrame *w = window == "slip entry" ? static_cast<ListFrame *>(slipBehindList(d)) : d.show("FBCar_admin");
    QVERIFY(w);
    if (window != "slip entry")
        QVERIFY(d.show("FrmRPT_car1"));
    FormFocus(w);
    QTRY_COMPARE(d.active(), static_cast<QWidget *>(w));
    QMdiSubWindow *sub = MainDesk::frameOf(w);
    clickFrame(sub, titlePoint(sub), true);
    QTRY_VERIFY(sub->isMaximized());
    // The control chosen while maximised: the slip's cell, the search box by F3.
    QWidget *control = w->spList;
    if (auto *c = qobject_cast<FBCar_admin *>(w)) {
        d.press(Qt::Key_F3);
        control = c->htName;
    }
    QTRY_VERIFY(d.focusIn(control));
    QVERIFY(eventorder::runQueued());
    // There and back: Ctrl+F6 then Ctrl+Shift+F6, and the other way round.
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ControlModifier | Qt::ShiftModifier;
    for (const auto &[there, back] : {std::pair{ctrl, shift}, std::pair{shift, ctrl}}) {
        d.press(Qt::Key_F6, there);
        QTRY_VERIFY(d.active() && d.active() != w);
        d.press(Qt::Key_F6, back);
        QTRY_COMPARE(d.active(), static_cast<QWidget *>(w));
        QVERIFY(eventorder::runQueued());
        QVERIFY2(d.focusIn(control), qPrintable(focusName()));
    }
    // The restore button that the maximised window puts into the menu bar.
    clickMenuBarButton(sub, QStyle::SC_MdiNormalButton);
    QTRY_VERIFY(!sub->isMaximized());
    QVERIFY(eventorder::runQueued());
    QVERIFY2(d.focusIn(control), qPrintable(focusName()));
    d.chooseWindow(d.m->mdi()->subWindowList().first() == sub ? d.m->mdi()->subWindowList().last()->widget()
                                                                 : d.m->mdi()->subWindowList().first()->widget());
    QTRY_VERIFY(d.active() != w);
    d.chooseWindow(w);
    QTRY_COMPARE(d.active(), static_cast<QWidget *>(w));
    QVERIFY(eventorder::runQueued());
    QVERIFY2(d.focusIn(control), qPrintable(focusName()));
    d.press(Qt::Key_6);
    if (auto *e = qobject_cast<SlipEntry *>(w)) {
        QVERIFY(editorOpen(e));
        QCOMPARE(e->spList->editor()->text(), QString("6"));
    } else {
        QCOMPARE(qobject_cast<VXText *>(control)->Text(), QString("6"));
    }
}

void TstMdiKeys::modalBoxKeepsFront_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("front");
    QTest::addColumn<bool>("maximised");
    for (const char *box : {"exit backup, 취소 clicked", "exit backup, Esc", "password change, Esc"})
        for (const char *front : {"slip entry", "vehicle list"})
            for (bool maximised : {false, true})
                QTest::newRow(qPrintable(QString("%1, %2%3").arg(box, front, maximised ? ", maximised" : "")))
                    << box << front << maximised;
}

// After a modal box over the main window closes, the window that was in front stays in front
// with its control, whatever window lies behind it: typing goes on where it was.
void TstMdiKeys::modalBoxKeepsFront()
{
    QFETCH(QString, box);
    QFETCH(QString, front);
    QFETCH(bool, maximised);
    MainDesk d;
    QVERIFY(d.open());
    // A window behind whose first control would take the keys when Qt picks one.
    auto *behind = qobject_cast<SlipEntry *>(d.show("FrmSlip_exp"));
    QVERIFY(behind);
    QWidget *control = nullptr;
    ListFrame *w = openHolding(d, front, 0, &control);
    QVERIFY(w);
    QTRY_VERIFY(d.active() == w && d.focusIn(control));
    if (maximised) {
        QMdiSubWindow *sub = MainDesk::frameOf(w);
        clickFrame(sub, titlePoint(sub), true);
        QTRY_VERIFY(sub->isMaximized());
        QTRY_VERIFY(d.focusIn(control));
    }
    QVERIFY(eventorder::runQueued());
    // The box is answered from its own event loop, as the user does.
    ModalWatch boxes([box](QDialog *dlg) {
        if (auto *b = qobject_cast<frmMsgBackUp *>(dlg); b && box.contains("clicked"))
            QTest::mouseClick(b->cmdResult[3], Qt::LeftButton);
        else
            MainDesk::press(Qt::Key_Escape);
    });
    if (box.startsWith("exit backup")) {
        QAction *exit = d.m->findChild<QAction *>(box.contains("clicked") ? "tb_종료" : "mnuExit");
        QVERIFY(exit);
        if (QWidget *b = d.m->Toolbar1->widgetForAction(exit))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            exit->trigger();
    } else {
        d.m->findChild<QAction *>("mnu1_2")->trigger();
    }
    QTRY_COMPARE(boxes.seen.size(), 1);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The window manager gives the keys back to the window under the box (the test platform has
    // none to do it).
    if (!QApplication::activeWindow())
        d.m->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == d.m);
    QVERIFY(eventorder::runQueued());
    QVERIFY(d.m->isVisible());
    QCOMPARE(d.active(), static_cast<QWidget *>(w));
    QVERIFY2(d.focusIn(control), qPrintable(focusName()));
    d.press(Qt::Key_7);
    if (auto *e = qobject_cast<SlipEntry *>(w)) {
        QVERIFY(editorOpen(e));
        QCOMPARE(e->spList->editor()->text(), QString("7"));
    } else {
        QCOMPARE(qobject_cast<VXText *>(control)->Text(), QString("7"));
    }
    QCOMPARE(d.active(), static_cast<QWidget *>(w));
}

// Closing a window brings forward the one used last before it, not the next one opened.
void TstMdiKeys::closeBringsLastUsed()
{
    MainDesk d;
    QVERIFY(d.open());
    auto *office = d.show("FBOffice_admin");
    auto *car = d.show("FBCar_admin");
    auto *r1 = d.show("FrmRPT_car1");
    auto *r2 = qobject_cast<RptWindow *>(d.show("FrmRPT_car2"));
    QVERIFY(office && car && r1 && r2);
    r2->htCarNo[0]->setFocus();
    d.chooseWindow(car);
    QTRY_COMPARE(d.active(), static_cast<QWidget *>(car));
    d.press(Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!FindForm("FBCar_admin"));
    QTRY_COMPARE(d.active(), static_cast<QWidget *>(r2));
    QVERIFY(eventorder::runQueued());
    QVERIFY2(d.focusIn(r2->htCarNo[0]), qPrintable(focusName()));
    // And on: r2 closed brings r1, the one used before it.
    d.press(Qt::Key_F4, Qt::ControlModifier);
    QTRY_COMPARE(d.active(), r1);
    QVERIFY(eventorder::runQueued());
    QVERIFY(d.focusIn(r1));
    // The window menu lists the windows in the order they were opened.
    d.m->RebuildWindowMenu();
    QStringList items;
    for (QAction *a : d.m->mnuWindow->actions())
        if (a->objectName() == "mnuWindowList")
            items << a->text();
    QCOMPARE(items, QStringList({"&1 " + office->windowTitle(), "&2 " + r1->windowTitle()}));
}

void TstMdiKeys::openedWhileMaximised_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("stored"); // a place of its own in its settings file
    for (const QString &n : BusinessWindows())
        for (bool stored : {false, true})
            QTest::newRow(qPrintable(n + (stored ? ", stored place" : ""))) << n << (n.endsWith("sel") ? "F3" : "menu")
                                                                             << stored;
    for (const char *n : {"FBCar_admin", "FrmSlip_sale", "FrmSlip_exp"})
        QTest::newRow(qPrintable(QString(n) + ", toolbar")) << n << "toolbar" << true;
}

// A window opened while the one in front is maximised shows maximised too, filling the main
// window's client area, with the control it takes when opened alone; restored, it stands at its
// own place, and the one behind at its own. What the windows store at exit lies inside the main
// window.
void TstMdiKeys::openedWhileMaximised()
{
    QFETCH(QString, name);
    QFETCH(QString, way);
    QFETCH(bool, stored);
    MainDesk d;
    QVERIFY(d.open());
    slip(true);
    slip(false);
    QWidget *vp = d.m->mdi()->viewport();
    // Opened alone first: its place and the control that takes the keys.
    ListFrame *w = d.show(name);
    QVERIFY(w);
    QMdiSubWindow *sub = MainDesk::frameOf(w);
    if (stored) { // moved and closed: its settings file keeps the place
        sub->move(KeepFrameInside(sub->geometry().translated(37, 23), vp->rect()).topLeft());
        d.m->mdi()->closeAllSubWindows();
        QTRY_VERIFY(!FindForm(name));
        QVERIFY(storedPlace(d.f.env.home(), name).isValid());
        QVERIFY((w = d.show(name)));
        sub = MainDesk::frameOf(w);
    }
    const QRect own = sub->geometry();
    const QString control = focusName();
    QVERIFY(inside(own, vp->rect()));
    d.m->mdi()->closeAllSubWindows();
    QTRY_VERIFY(d.m->mdi()->subWindowList().isEmpty());

    // Another window in front, maximised by a double click on its title.
    ListFrame *front = d.show(name == "FrmRPT_car7" ? "FBOffice_admin" : "FrmRPT_car7");
    QVERIFY(front);
    QMdiSubWindow *frontSub = MainDesk::frameOf(front);
    const QRect frontOwn = frontSub->geometry();
    clickFrame(frontSub, titlePoint(frontSub), true);
    QTRY_VERIFY(frontSub->isMaximized());
    QVERIFY(eventorder::runQueued());

    if (way == "menu") {
        const QHash<QString, QString> items{
            {"FBOffice_admin", "mnu1_1_0"}, {"FBCar_admin", "mnu1_1_5"},  {"FrmSlip_sale", "mnu2_1_0"},
            {"FrmSlip_exp", "mnu2_1_1"},    {"FrmRPT_car1", "mnu3_1_1_0"}, {"FrmRPT_car2", "mnu3_1_1_1"},
            {"FrmRPT_car3", "mnu3_1_1_2"},  {"FrmRPT_car4", "mnu3_1_1_3"}, {"FrmRPT_car5", "mnu3_1_2_0"},
            {"FrmRPT_car6", "mnu3_1_2_1"},  {"FrmRPT_car7", "mnu3_1_2_2"}};
        QAction *item = d.m->menuBar()->findChild<QAction *>(items.value(name));
        QVERIFY(item);
        item->trigger();
    } else if (way == "toolbar") {
        const QHash<QString, QString> buttons{
            {"FBCar_admin", "tb_차량관리"}, {"FrmSlip_sale", "tb_운행전표"}, {"FrmSlip_exp", "tb_여비지출"}};
        QAction *a = d.m->Toolbar1->findChild<QAction *>(buttons.value(name));
        QVERIFY(a);
        QTest::mouseClick(d.m->Toolbar1->widgetForAction(a), Qt::LeftButton);
    } else { // F3 of its entry window, opened from the menu
        QVERIFY(d.show(name.left(name.size() - 3)));
        MainDesk::press(Qt::Key_F3);
    }
    QTRY_VERIFY((w = qobject_cast<ListFrame *>(FindForm(name))) && w->IsLoaded() && d.active() == w);
    QVERIFY(eventorder::runQueued());
    sub = MainDesk::frameOf(w);
    QVERIFY(sub->isMaximized());
    QCOMPARE(sub->geometry(), vp->rect());
    QVERIFY2(d.focusIn(w) && focusName() == control, qPrintable(focusName() + ", alone: " + control));
    // The one that was in front stands at its own place again.
    QVERIFY(!frontSub->isMaximized());
    QCOMPARE(frontSub->geometry(), frontOwn);

    // Restored by the button in the menu bar: at its own place, with its control.
    clickMenuBarButton(sub, QStyle::SC_MdiNormalButton);
    QTRY_VERIFY(!sub->isMaximized());
    QVERIFY(eventorder::runQueued());
    QCOMPARE(sub->geometry(), own);
    QVERIFY2(d.focusIn(w) && focusName() == control, qPrintable(focusName() + ", alone: " + control));

    // The exit closes the windows: what they store lies inside the main window.
    const QRect area = vp->rect();
    d.m->mdi()->closeAllSubWindows();
    QTRY_VERIFY(d.m->mdi()->subWindowList().isEmpty());
    for (const QString &n : BusinessWindows()) {
        const QRect place = storedPlace(d.f.env.home(), n);
        QVERIFY2(place.isNull() || inside(place, area), qPrintable(n));
    }
    if (stored)
        QCOMPARE(storedPlace(d.f.env.home(), name), own);
}

void TstMdiKeys::minimisedByItsButton_data()
{
    QTest::addColumn<QString>("behind"); // the window used before the one minimised
    QTest::addColumn<bool>("maximised"); // the one minimised, by its button in the menu bar
    QTest::addColumn<QString>("back");   // how the minimised one comes back
    for (const char *behind : {"slip entry", "vehicle list", "none"})
        for (bool maximised : {false, true})
            for (const char *back : {"Ctrl+F6", "window menu"})
                QTest::newRow(qPrintable(QString("%1%2, %3").arg(behind, maximised ? ", maximised" : "", back)))
                    << behind << maximised << back;
}

// A window minimised by its own title button gives the activation to the window used before it,
// whose control takes the keys; with none, the main window keeps them and its menu opens by
// F10. Ctrl+F6 and the window menu restore the minimised one, with its control.
void TstMdiKeys::minimisedByItsButton()
{
    QFETCH(QString, behind);
    QFETCH(bool, maximised);
    QFETCH(QString, back);
    MainDesk d;
    QVERIFY(d.open());
    ListFrame *b = nullptr;
    QWidget *bControl = nullptr;
    if (behind != "none") {
        b = openHolding(d, behind, 1, &bControl);
        QVERIFY(b);
    }
    auto *a = qobject_cast<RptWindow *>(d.show("FrmRPT_car1"));
    QVERIFY(a);
    a->htCarNo[1]->setFocus();
    QTRY_VERIFY(d.focusIn(a->htCarNo[1]));
    QMdiSubWindow *sub = MainDesk::frameOf(a);
    if (maximised) {
        clickFrame(sub, titlePoint(sub), true);
        QTRY_VERIFY(sub->isMaximized());
        clickMenuBarButton(sub, QStyle::SC_MdiMinButton);
    } else {
        clickFrame(sub, titlePoint(sub, QStyle::SC_TitleBarMinButton));
    }
    QTRY_VERIFY(sub->isMinimized());
    QVERIFY(eventorder::runQueued());
    QVERIFY2(!(sub->windowState() & Qt::WindowActive), "the minimised window is still the active one");
    QCOMPARE(d.active(), static_cast<QWidget *>(b));
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(d.m));
    if (b) {
        QVERIFY2(d.focusIn(bControl), qPrintable(focusName()));
        d.press(Qt::Key_7);
        if (auto *e = qobject_cast<SlipEntry *>(b)) {
            QVERIFY(editorOpen(e));
            QCOMPARE(e->spList->editor()->text(), QString("7"));
        } else {
            QCOMPARE(qobject_cast<VXText *>(bControl)->Text(), QString("7"));
        }
    } else {
        QVERIFY2(!d.focusIn(sub), qPrintable(focusName()));
        d.press(Qt::Key_7);
        QCOMPARE(a->htCarNo[1]->Text(), QString());
        // The main window has the keys: F10 opens its menu.
        d.press(Qt::Key_F10);
        QTRY_VERIFY(d.m->menuBar()->activeAction());
        d.press(Qt::Key_Escape);
        d.press(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget() && !d.m->menuBar()->activeAction());
        // A dialog over the main window and closed: the minimised window is still not the one in
        // front.
        ModalWatch boxes([](QDialog *) { MainDesk::press(Qt::Key_Escape); });
        d.m->findChild<QAction *>("mnu1_2")->trigger();
        QTRY_COMPARE(boxes.seen.size(), 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        if (!QApplication::activeWindow())
            d.m->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == d.m);
        QVERIFY(eventorder::runQueued());
        QVERIFY2(!d.focusIn(sub), qPrintable(focusName()));
        QCOMPARE(d.active(), static_cast<QWidget *>(nullptr));
    }
    if (back == "Ctrl+F6")
        d.press(Qt::Key_F6, Qt::ControlModifier);
    else
        d.chooseWindow(a);
    QTRY_COMPARE(d.active(), static_cast<QWidget *>(a));
    QTRY_VERIFY(!sub->isMinimized());
    QVERIFY(eventorder::runQueued());
    QVERIFY2(d.focusIn(a->htCarNo[1]), qPrintable(focusName()));
    d.press(Qt::Key_8);
    QCOMPARE(a->htCarNo[1]->Text(), QString("8"));
}

// A maximised new trip slip on a day that has one: the same-date question answered 아니요
// brings the list forward; Ctrl+F6 brings the slip back with its cell, not its office box, and
// a digit typed goes into the cell.
void TstMdiKeys::maximisedSlipAfterNo()
{
    MainDesk d;
    QVERIFY(d.open());
    slip(true);
    auto *w = qobject_cast<SlipEntry *>(d.show("FrmSlip_sale"));
    QVERIFY(w);
    QMdiSubWindow *sub = MainDesk::frameOf(w);
    clickFrame(sub, titlePoint(sub), true);
    QTRY_VERIFY(sub->isMaximized());
    QVERIFY(eventorder::runQueued());
    fpSpread *g = w->spList;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
    QTRY_VERIFY(editorOpen(w));
    d.press(Qt::Key_1);
    BoxAnswerer boxes;
    boxes.answer({"No"});
    FocusReturn focusBack(d.m);
    d.press(Qt::Key_Right);
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QTRY_VERIFY(FindForm("FrmSlip_salesel") && d.active() == FindForm("FrmSlip_salesel"));
    QTRY_VERIFY(QApplication::activeWindow() == d.m);
    QVERIFY(eventorder::runQueued());
    d.press(Qt::Key_F6, Qt::ControlModifier);
    QTRY_COMPARE(d.active(), static_cast<QWidget *>(w));
    QVERIFY(eventorder::runQueued());
    QVERIFY(sub->isMaximized());
    QVERIFY2(d.focusIn(g), qPrintable(focusName()));
    d.press(Qt::Key_2);
    QCOMPARE(w->Office(), 1);
    QVERIFY(editorOpen(w));
    QCOMPARE(g->ActiveCol(), 2);
    QCOMPARE(g->editor()->text(), QString("2"));
    QCOMPARE(SlipFixture::count("SELECT COUNT(*) FROM sale_m"), 1LL);
}

void TstMdiKeys::placeStoredInside_data()
{
    QTest::addColumn<QPoint>("corner"); // where the window is left, from the area's bottom right corner
    QTest::newRow("right and below") << QPoint(-120, -30);
    QTest::newRow("left and above") << QPoint(-2000, -2000);
}

// A window left standing partly outside the main window is stored at the place it opens at
// next: inside the main window, its size as it was.
void TstMdiKeys::placeStoredInside()
{
    QFETCH(QPoint, corner);
    MainDesk d;
    QVERIFY(d.open());
    ListFrame *w = d.show("FrmRPT_car1");
    QVERIFY(w);
    QMdiSubWindow *sub = MainDesk::frameOf(w);
    const QRect area = d.m->mdi()->viewport()->rect();
    sub->move(area.bottomRight() + corner);
    QVERIFY(!area.contains(sub->geometry()));
    const QRect placed = KeepFrameInside(sub->geometry(), area);
    QVERIFY(inside(placed, area));
    QPointer<QWidget> alive = w;
    d.press(Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!alive);
    QCOMPARE(storedPlace(d.f.env.home(), "FrmRPT_car1"), placed);
    // Opened again: there (a place at the area's very edge reads as none: where the window
    // opens by itself).
    QVERIFY((w = d.show("FrmRPT_car1")));
    if (placed.x() > 0 && placed.y() > 0)
        QCOMPARE(MainDesk::frameOf(w)->geometry(), placed);
    QVERIFY(inside(MainDesk::frameOf(w)->geometry(), area));
}

PELMORA_TEST_MAIN(TstMdiKeys)
#include "tst_mdikeys.moc"
