// Space alone ticks a check box, picks an option button, presses a button, opens a drop-down
// list and ticks a list row; Space with Shift (the input method's Hangul switch where text is
// typed), Ctrl or Alt does none of it. Keys sent to the real windows of the program, set up as
// the program sets itself up.
#include "AppTest.h"
#include "MasterFixture.h"
#include "core/util/AppStart.h"
#include "grid/list/FrmFindFldList.h"
#include "grid/print/FrmSPPrint_HeaderFooter.h"
#include "grid/print/modSpreadPrint.h"
#include "masterdata/FBCar_save.h"
#include "platform/RegistryStore.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace MasterFixture;

class TstSpaceKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PrepareApplication(*qApp); }
    void vehicleDialog_data();
    void vehicleDialog();
    void everyKind_data();
    void everyKind();
};

void TstSpaceKeys::vehicleDialog_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("ticks");
    QTest::newRow("Space") << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+Space") << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Space") << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt+Space") << int(Qt::AltModifier) << false;
}

// The vehicle dialog (추가): a code typed, Enter onto 자동(A), the key; a number typed, Enter
// onto 자료종결(숨김), the key, F2. Only Space alone ticks the boxes; only then is the vehicle
// stored closed, with a code of its own.
void TstSpaceKeys::vehicleDialog()
{
    QFETCH(int, modifiers);
    QFETCH(bool, ticks);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    RegistryStore::SaveSetting(gAppTitle, "Config", FBCar_save::AutoCodeKey(), "0");
    FBCar_save d;
    d.SetFormMode(1, nullptr, "1");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    QLineEdit *code = d.htField(0)->txtBox();
    QLineEdit *number = d.htField(1)->txtBox();
    QTest::mouseClick(code, Qt::LeftButton);
    QTRY_VERIFY(code->hasFocus());
    QTest::keyClicks(code, "AB1");
    key(Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), d.chkAutoCode);
    key(Qt::Key_Space, mods);
    QCOMPARE(d.chkAutoCode->isChecked(), ticks);
    QTest::mouseClick(number, Qt::LeftButton);
    QTRY_VERIFY(number->hasFocus());
    QTest::keyClicks(number, "1234");
    key(Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), d.chkHidden);
    key(Qt::Key_Space, mods);
    QCOMPARE(d.chkHidden->isChecked(), ticks);
    BoxAnswerer boxes;
    key(Qt::Key_F2);
    QTRY_COMPARE(count("SELECT COUNT(*) FROM car"), 1LL);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(column("SELECT carno || '|' || hidden FROM car"), QStringList{QString("1234|%1").arg(ticks ? 1 : 0)});
    QCOMPARE(column("SELECT code FROM car") == QStringList{"AB1"}, !ticks);
}

void TstSpaceKeys::everyKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("option button") << "option";
    QTest::newRow("button") << "button";
    QTest::newRow("list row with a tick box") << "list";
    QTest::newRow("drop-down list") << "drop-down";
}

// Each kind of control on a window of the program: Shift, Ctrl and Alt with Space leave it as it
// was; Space alone then acts.
void TstSpaceKeys::everyKind()
{
    QFETCH(QString, kind);
    Env env;
    gPrintProps.PrintHeader.clear();
    gPrintProps.PrintFooter.clear();
    std::unique_ptr<QWidget> window;
    QWidget *target = nullptr;
    std::function<bool()> acted;
    if (kind == "drop-down") {
        addOffice(1, "본사");
        addOffice(2, "지점");
        LoadAreaPartNames();
        auto *w = new FBCar_save;
        window.reset(w);
        w->SetFormMode(1, nullptr, "1");
        target = w->cmbAreaPart;
        acted = [w] { return w->cmbAreaPart->view()->isVisible(); };
    } else if (kind == "list") {
        auto *w = new FrmFindFldList;
        window.reset(w);
        w->SetParentName("tst");
        w->AddFItem("차량코드", "code", "");
        w->AddFItem("차량번호", "carno", "");
        target = w->lstFindFld;
        acted = [w] { return w->IsTicked(0); };
    } else {
        auto *w = new FrmSPPrint_HeaderFooter;
        window.reset(w);
        if (kind == "option") {
            target = w->Option3(1);
            acted = [w] { return w->Option3(1)->isChecked(); };
        } else {
            target = w->Command2();
            acted = [w] { return !w->isVisible(); };
        }
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    if (auto *list = qobject_cast<QListWidget *>(target))
        list->setCurrentRow(0);
    for (auto mods : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(target, Qt::Key_Space, mods);
        QVERIFY2(!acted(), qPrintable(QKeySequence(mods | Qt::Key_Space).toString()));
    }
    QTest::keyClick(target, Qt::Key_Space);
    QVERIFY(acted());
    if (auto *combo = qobject_cast<QComboBox *>(target))
        combo->hidePopup();
}

PELMORA_TEST_MAIN(TstSpaceKeys)
#include "tst_spacekeys.moc"
