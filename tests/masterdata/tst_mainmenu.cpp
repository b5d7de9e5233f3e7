// The main window's 기초관리 menu and its toolbar open the two lists, each once, as children
// of its client area.
#include "AppTest.h"
#include "EventOrder.h"
#include "MasterFixture.h"
#include "RealKeys.h"
#include "controls/VXCombo.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/frmMain.h"
#include "core/forms/modFrmCtrl.h"
#include "masterdata/FBCar_admin.h"
#include "masterdata/FBOffice_admin.h"
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

using namespace MasterFixture;

class TstMainMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void menuOpensBothLists();
    void menuByKeyboard_data();
    void menuByKeyboard();
    void altLetterTypesNothing();
    void searchListsLetKeysThrough();

private:
    // The main window after login with the vehicle list open and the focus in it.
    FBCar_admin *openVehicleList(Env &env);
};

void TstMainMenu::initTestCase()
{
    printkit::prepare();
    QApplication::setQuitOnLastWindowClosed(false);
    FormRegistry::Register("FBOffice_admin", [] { return new FBOffice_admin; });
    FormRegistry::Register("FBCar_admin", [] { return new FBCar_admin; });
}

void TstMainMenu::menuOpensBothLists()
{
    Env env;
    addOffice(1, "본사");
    addCar("0001", 1, "서울");
    LoadAreaPartNames();
    ShowMainWindow();
    QPointer<frmMain> m = MainWindow();
    QVERIFY(m);
    QVERIFY(QTest::qWaitForWindowExposed(m));
    auto action = [&](const char *name) { return m->findChild<QAction *>(QLatin1String(name)); };
    QAction *office = action("mnu1_1_0"), *car = action("mnu1_1_5");
    QVERIFY(office && car);
    QCOMPARE(office->text(), QString("사업장 관리"));
    QVERIFY(office->isEnabled());
    QVERIFY(car->isEnabled());

    office->trigger();
    auto *o = qobject_cast<FBOffice_admin *>(FindForm("FBOffice_admin"));
    QVERIFY(o);
    QTRY_VERIFY(o->IsLoaded());
    QVERIFY(qobject_cast<QMdiSubWindow *>(o->parentWidget()));
    QCOMPARE(o->spList->MaxRows(), 1);
    QCOMPARE(o->lblRecCount->text(), QString("1"));

    car->trigger();
    auto *c = qobject_cast<FBCar_admin *>(FindForm("FBCar_admin"));
    QVERIFY(c);
    QTRY_VERIFY(c->IsLoaded());
    QCOMPARE(c->spList->CellText(2, 1), QString("서울"));

    // Chosen again, each window is only brought forward.
    office->trigger();
    m->ToolbarClick("차량관리");
    QCOMPARE(m->mdi()->subWindowList().size(), 2);
    QCOMPARE(m->mdi()->activeSubWindow()->widget(), static_cast<QWidget *>(c));
    QCOMPARE(FindForm("FBOffice_admin"), static_cast<QWidget *>(o));
    delete m.data();
}

FBCar_admin *TstMainMenu::openVehicleList(Env &)
{
    addOffice(1, "본사");
    addCar("0001", 1, "서울11");
    addCar("0002", 1, "부산22");
    LoadAreaPartNames();
    ShowMainWindow();
    frmMain *m = MainWindow();
    if (!m || !QTest::qWaitForWindowActive(m))
        return nullptr;
    realkeys::fallback() = m;
    m->OpenForm("FBCar_admin");
    auto *c = qobject_cast<FBCar_admin *>(FindForm("FBCar_admin"));
    if (!c || !QTest::qWaitFor([c] { return c->IsLoaded() && c->isAncestorOf(QApplication::focusWidget()); }))
        return nullptr;
    return c;
}

void TstMainMenu::menuByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Alt alone") << int(Qt::Key_Alt);
    QTest::newRow("F10") << int(Qt::Key_F10);
}

// Alt pressed and released alone, or F10, opens the first menu; Left and Right go along the
// menus, Esc twice gives the keyboard back to the control it came from.
void TstMainMenu::menuByKeyboard()
{
    QFETCH(int, key);
    Env env;
    FBCar_admin *c = openVehicleList(env);
    QVERIFY(c);
    QPointer<frmMain> m = MainWindow();
    QMenuBar *bar = m->menuBar();
    auto *first = m->findChild<QMenu *>("mnu1");
    auto *second = m->findChild<QMenu *>("mnu2");
    QWidget *from = QApplication::focusWidget();
    QTest::keyClick(from, Qt::Key(key));
    QTRY_VERIFY(first->isVisible());
    QCOMPARE(bar->activeAction(), first->menuAction());
    QTest::keyClick(first, Qt::Key_Right);
    QTRY_VERIFY(second->isVisible());
    QCOMPARE(bar->activeAction(), second->menuAction());
    QTest::keyClick(second, Qt::Key_Escape);
    QTRY_VERIFY(!second->isVisible());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : bar, Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), from);
    QVERIFY(!bar->activeAction() || !bar->activeAction()->menu()->isVisible());
    // Alt as part of Alt+letter, or with a click in between, selects nothing.
    QTest::keyPress(from, Qt::Key_Alt);
    QTest::keyClick(from, Qt::Key_Z, Qt::AltModifier);
    QTest::keyRelease(from, Qt::Key_Alt);
    QTest::keyPress(from, Qt::Key_Alt);
    QTest::mouseClick(c->spList->viewport(), Qt::LeftButton);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    QVERIFY(eventorder::runQueued());
    QVERIFY(!first->isVisible());
    delete m.data();
}

// An Alt+letter that is no access key types nothing into a box; an access key still works.
void TstMainMenu::altLetterTypesNothing()
{
    Env env;
    FBCar_admin *c = openVehicleList(env);
    QVERIFY(c);
    QPointer<frmMain> m = MainWindow();
    c->htName->setFocus();
    QTRY_VERIFY(c->htName->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == c->htName);
    QWidget *box = QApplication::focusWidget();
    QTest::keyClick(box, Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_1, Qt::AltModifier);
    QCOMPARE(c->htName->Text(), QString());
    QTest::keyClicks(box, "a1");
    QCOMPARE(c->htName->Text(), QString("a1"));
    auto *tools = m->findChild<QMenu *>("mnuETCRoot");
    QTest::keyClick(box, Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(tools->isVisible());
    QTest::keyClick(tools, Qt::Key_Escape);
    QCOMPARE(c->htName->Text(), QString("a1"));
    delete m.data();
}

// The search-field and mode lists open by themselves; Tab and Shift+Tab still walk on, and
// the window's keys work with a list open.
void TstMainMenu::searchListsLetKeysThrough()
{
    Env env;
    FBCar_admin *c = openVehicleList(env);
    QVERIFY(c);
    QPointer<frmMain> m = MainWindow();
    auto isOpen = [](VXCombo *v) { return v->cmbMain()->view()->isVisible(); };
    auto focusIn = [](QWidget *w) { return QApplication::focusWidget() == w || w->isAncestorOf(QApplication::focusWidget()); };
    realkeys::key(Qt::Key_F3, Qt::ShiftModifier);
    QTRY_VERIFY(isOpen(c->cmbFindKey));
    realkeys::key(Qt::Key_Down); // 등록번호
    realkeys::key(Qt::Key_Tab);
    QTRY_VERIFY(isOpen(c->cmbFindOP));
    QTRY_VERIFY(!isOpen(c->cmbFindKey));
    QCOMPARE(c->cmbFindKey->Text2(), QString("carno"));
    realkeys::key(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(isOpen(c->cmbFindKey));
    QTRY_VERIFY(!isOpen(c->cmbFindOP));
    QCOMPARE(c->cmbFindKey->Text2(), QString("carno"));
    realkeys::key(Qt::Key_Tab);
    QTRY_VERIFY(isOpen(c->cmbFindOP));
    realkeys::key(Qt::Key_Tab);
    QTRY_VERIFY(!isOpen(c->cmbFindOP));
    realkeys::windowBack();
    QTRY_VERIFY(focusIn(c->htName));
    // F5 with the mode list open queries with the word typed.
    realkeys::type("22");
    QCOMPARE(c->spList->MaxRows(), 2);
    realkeys::key(Qt::Key_F3, Qt::ControlModifier);
    QTRY_VERIFY(isOpen(c->cmbFindOP));
    realkeys::key(Qt::Key_F5);
    QTRY_COMPARE(c->spList->MaxRows(), 1);
    QTRY_VERIFY(!isOpen(c->cmbFindOP));
    QCOMPARE(c->spList->CellText(1, 1), QString("0002"));
    // F3 with a list open goes to the search word.
    realkeys::key(Qt::Key_F3, Qt::ShiftModifier);
    QTRY_VERIFY(isOpen(c->cmbFindKey));
    realkeys::key(Qt::Key_F3);
    QTRY_VERIFY(!isOpen(c->cmbFindKey));
    realkeys::windowBack();
    QTRY_VERIFY(focusIn(c->htName));
    QTRY_VERIFY(!isOpen(c->cmbFindKey));
    delete m.data();
}

PELMORA_TEST_MAIN(TstMainMenu)
#include "tst_mainmenu.moc"
