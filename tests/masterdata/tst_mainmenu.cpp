// The main window's 기초관리 menu and its toolbar open the two lists, each once, as children
// of its client area.
#include "MasterFixture.h"
#include "core/FormRegistry.h"
#include "core/frmMain.h"
#include "core/modFrmCtrl.h"
#include "masterdata/FBCar_admin.h"
#include "masterdata/FBOffice_admin.h"
#include <QAction>
#include <QComboBox>
#include <QLabel>

using namespace MasterFixture;

class TstMainMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void menuOpensBothLists();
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

QTEST_MAIN(TstMainMenu)
#include "tst_mainmenu.moc"
