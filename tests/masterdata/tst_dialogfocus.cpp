// Where the keyboard is when a master-data window opens, driven as the user opens it: the
// first keys typed land in the right box and Tab walks the boxes in the order of the window.
#include "AppTest.h"
#include "FocusWalk.h"
#include "MasterFixture.h"
#include "core/db/DbConnection.h"
#include "core/forms/modFrmCtrl.h"
#include "masterdata/FBCar_admin.h"
#include "masterdata/FBCar_save.h"
#include "masterdata/FBCar_sel.h"
#include "masterdata/FBOffice_admin.h"
#include "masterdata/FBOffice_save.h"
#include "masterdata/frmZipcode.h"
#include "platform/RegistryStore.h"
#include <QCheckBox>

using namespace MasterFixture;
using namespace focuswalk;

namespace {

enum Opening { OfficeAddKey, OfficeOverEmptyList, OfficeEdit, CarAddKey, CarAddAutoCode, CarEdit };

// Saved before the list opens, so the vehicle dialog reads it when it is built.
void setAutoCode(bool on)
{
    RegistryStore::SaveSetting(gAppTitle, "Config", FBCar_save::AutoCodeKey(), on ? "1" : "0");
}

// Returns null when the list has not finished loading within the wait, and the caller's QVERIFY
// fails.
template <class W> W *openList(Host &host)
{
    auto *w = host.open(new W);
    if (!QTest::qWaitFor([w] { return w->IsLoaded(); }))
        return nullptr;
    return w;
}

// The dialog has the keyboard once one of its boxes has the focus.
bool waitForFocusIn(QWidget *d)
{
    return QTest::qWaitFor([d] {
        QWidget *f = QApplication::focusWidget();
        return f && d->isAncestorOf(f);
    });
}

} // namespace

class TstDialogFocus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { printkit::prepare(); }
    void editDialogs_data();
    void editDialogs();
    void spaceAfterOpeningSavesNothing();
    void carSelection();
    void zipcode();
};

void TstDialogFocus::editDialogs_data()
{
    QTest::addColumn<int>("opening");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");   // the focused box's text after the keys (a box selects its text on entry)
    QTest::addColumn<QStringList>("walk"); // the focus, then after each Tab

    const QStringList officeNew{"htField_0", "htField_1", "htField_13", "chkContinueAdd", "btnSave", "btnClose", "htField_0"};
    QTest::newRow("office: 추가 F2") << int(OfficeAddKey) << "7" << "7" << officeNew;
    QTest::newRow("office: over an empty list") << int(OfficeOverEmptyList) << "1" << "1" << officeNew;
    // When editing, the code box is locked, so the focus starts on htField_1. The walk skips the
    // code box and has no chkContinueAdd.
    QTest::newRow("office: edit, code locked")
        << int(OfficeEdit) << "xy" << "xy"
        << QStringList{"htField_1", "htField_13", "btnSave", "btnClose", "htField_1"};
    // In the vehicle dialog, the walk ends on the office list box rather than wrapping back to the
    // code.
    const QStringList carNew{"htField_0", "chkAutoCode", "htField_1", "chkHidden", "htField_13",
                             "chkContinueAdd", "btnSave", "btnClose", "cmbAreaPart"};
    // Typing "k9" gives "K9": the code box stores the letter in upper case.
    QTest::newRow("car: 추가 F2") << int(CarAddKey) << "k9" << "K9" << carNew;
    // With the automatic code on, the focus starts on the registration box, and the code box and
    // chkAutoCode are left out of the walk.
    QTest::newRow("car: automatic code")
        << int(CarAddAutoCode) << "12가" << "12가"
        << QStringList{"htField_1", "chkHidden", "htField_13", "chkContinueAdd", "btnSave", "btnClose", "cmbAreaPart"};
    QTest::newRow("car: edit, code locked")
        << int(CarEdit) << "9" << "9"
        << QStringList{"htField_1", "chkHidden", "htField_13", "btnSave", "btnClose", "cmbAreaPart"};
}

void TstDialogFocus::editDialogs()
{
    QFETCH(int, opening);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(QStringList, walk);
    Env env;
    const bool car = opening >= CarAddKey;
    // Every case other than the automatic-code one saves "0", so a setting left by an earlier row
    // does not carry over.
    setAutoCode(opening == CarAddAutoCode);
    if (opening != OfficeOverEmptyList)
        addOffice(1, "본사");
    if (car)
        addCar("0001", 1, "서울");
    LoadAreaPartNames();

    QString focusFirst, textAfter;
    QStringList seen;
    bool inDialog = false;
    // Runs inside the modal dialog; it records everything and then rejects the dialog, so the key
    // click that opened the dialog can return.
    auto check = [&](QDialog *d) {
        inDialog = waitForFocusIn(d);
        focusFirst = focusName();
        typeKeys(keys);
        textAfter = focusText();
        // Back to the state the dialog opened in, then the walk.
        if (auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            e->undo();
        // One Tab fewer than the entries, because the first entry is the starting focus.
        seen = tabWalk(walk.size() - 1);
        d->reject();
    };
    Host host;
    if (car) {
        onModal<FBCar_save>([&](FBCar_save *d) { check(d); });
        FBCar_admin *w = openList<FBCar_admin>(host);
        QVERIFY(w);
        if (opening == CarEdit)
            doubleClickRow(w->spList, 1);
        else
            QTest::keyClick(w->spList, Qt::Key_F2);
    } else {
        onModal<FBOffice_save>([&](FBOffice_save *d) { check(d); });
        FBOffice_admin *w = openList<FBOffice_admin>(host);
        QVERIFY(w);
        if (opening == OfficeEdit)
            doubleClickRow(w->spList, 1);
        else if (opening == OfficeAddKey)
            QTest::keyClick(w->spList, Qt::Key_F2);
    }
    // Waits until the handler has run, since the dialog may open after the opening call returns.
    QTRY_VERIFY(!seen.isEmpty());
    QVERIFY(inDialog);
    QCOMPARE(focusFirst, walk.first());
    QCOMPARE(textAfter, typed);
    QCOMPARE(seen, walk);
}

void TstDialogFocus::spaceAfterOpeningSavesNothing()
{
    Env env;
    addOffice(1, "본사");
    addCar("0001", 1, "서울");
    LoadAreaPartNames();
    setAutoCode(true);
    BoxAnswerer boxes;
    Host host;
    FBCar_admin *w = openList<FBCar_admin>(host);
    QVERIFY(w);
    bool done = false;
    QString box;
    onModal<FBCar_save>([&](FBCar_save *d) {
        QVERIFY(waitForFocusIn(d));
        box = focusName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCoreApplication::processEvents();
        done = true;
    });
    QTest::keyClick(w->spList, Qt::Key_F2);
    QTRY_VERIFY(done);
    QCOMPARE(box, QString("htField_1"));
    QCOMPARE(count("SELECT COUNT(*) FROM car"), 1LL);
    QCOMPARE(boxes.texts(), QStringList{});
}

void TstDialogFocus::carSelection()
{
    Env env;
    addOffice(1, "본사");
    addCar("0001", 1, "서울");
    addCar("0002", 1, "부산");
    LoadAreaPartNames();
    FBCar_sel d;
    // With more than one row, the pop-up opens with the grid focused rather than taking a single
    // match.
    QVERIFY(d.FindRecords(QString(), 1, "본사") > 1);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // With rows, the grid; Tab goes on along the top line.
    QCOMPARE(tabWalk(3), (QStringList{"spList", "txtinput", "btnShowFindFld", "btnSel"}));
}

void TstDialogFocus::zipcode()
{
    Env env;
    {
        // Creates the Post table, left empty, in the zipcode database, so the form opens with no
        // error box.
        DbConnection c;
        c.open(frmZipcode::DatabasePath(), QByteArray(), false, true);
        c.exec("CREATE TABLE Post (ZIPCODE TEXT, SIDO TEXT, GUGUN TEXT, DONG TEXT, BUNJI TEXT)");
        c.close();
    }
    BoxAnswerer boxes;
    frmZipcode d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(focusName(), QString("txtInput"));
    typeKeys("ab");
    QCOMPARE(focusText(), QString("ab"));
    QCOMPARE(tabWalk(3).mid(1), (QStringList{"btnSel", "btnClose", "spList"}));
    QCOMPARE(boxes.texts(), QStringList{});
}

PELMORA_TEST_MAIN(TstDialogFocus)
#include "tst_dialogfocus.moc"
