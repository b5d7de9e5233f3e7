// The grid's right-button menu and the report-column chooser, driven through the real menu,
// input boxes and message boxes.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/forms/modFormIni.h"
#include "core/util/modWinApi.h"
#include "grid/list/FrmSprRPTCol.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modGridMenu.h"
#include "grid/sheet/modSpread60.h"
#include "platform/ProfileIni.h"
#include <QCheckBox>
#include <QFile>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {
// A queue entry that makes InputAnswers press Cancel instead of typing an answer; data rows use it
// the same way.
const QString kNone = QStringLiteral("<cancel>");

// A report window with a grid: rows A, A, [subtotal], B, [subtotal], total.
struct Window
{
    QWidget frm;
    fpSpread *sp;
    // Header texts go in row 0. Data rows 1 to 3 hold keys A, A, B with amounts 100, 200 and 300.
    // AddTotalRow and InsertSubTotal then grow the grid to the six rows that subtotalToggles
    // checks.
    Window()
    {
        frm.setObjectName(QStringLiteral("FrmRPT_car1"));
        sp = new fpSpread(&frm);
        sp->setObjectName(QStringLiteral("spList"));
        sp->SetMaxCols(3);
        CommonSpreadDesign(sp, true, true, false, true, true);
        sp->SetText(1, 0, QStringLiteral("차량"));
        sp->SetText(2, 0, QStringLiteral("일자"));
        sp->SetText(3, 0, QStringLiteral("금액"));
        // Row height 12 is the design height that the row-height and reset tests expect back.
        sp->SetRowHeight(-1, 12);
        SetNumberCell(sp, 3, 0, false);
        sp->SetMaxRows(3);
        const QStringList keys{"A", "A", "B"};
        for (int r = 1; r <= 3; ++r) {
            sp->SetText(1, r, keys[r - 1]);
            sp->SetInteger(3, r, r * 100);
        }
        AddTotalRow(sp, 1, true, QStringLiteral("[합 계]"));
        SetColumnSumFormula(sp, 3);
        InsertSubTotal(sp, 1, {3}, 0, 2, 0, 1, true, 0, false, 0, false, 0, true, 0, QStringLiteral("[차량계]"), 0);
        frm.resize(500, 300);
        frm.show();
    }
    QString stored(const QString &key) const
    {
        // Reads from the form ini's spList_General section; tests expect an empty string for a key
        // that was never saved.
        return ReadIniValue(FormIniPath(frm.objectName()), QStringLiteral("spList_General"), key);
    }
    QList<bool> hidden() const
    {
        // One flag per row from 1 to MaxRows; the header row 0 is left out.
        QList<bool> h;
        for (int r = 1; r <= sp->MaxRows(); ++r) h << sp->IsRowHidden(r);
        return h;
    }
};

// Chooses menu item `id` and records the captions shown.
void chooseItem(long id, QStringList *captions = nullptr)
{
    // Installed before ShowGridMenu is called. It stays installed until the next chooseItem or
    // until cleanup clears it, and cleanup clears it so a later test never writes through a
    // captions pointer that is gone.
    SetPopupMenuChooser([id, captions](QMenu *m) {
        for (QAction *a : m->actions()) {
            if (captions) *captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
            // Makes the action whose data equals id the active one; Return then triggers it.
            // Separators are recorded as "-".
            if (!a->isSeparator() && a->data().toLongLong() == id) m->setActiveAction(a);
        }
        QTest::keyClick(m, Qt::Key_Return);
    });
}

// Answers the input boxes from a queue (kNone = Cancel) and records their prompts.
struct InputAnswers
{
    // Answers are taken in order from queue. Each dialog's label goes to prompts and its preset
    // text to defaults, one entry per dialog shown.
    QStringList queue, prompts, defaults;
    void attach(BoxAnswerer &boxes)
    {
        boxes.onOtherModal([this](QWidget *w) {
            auto *dlg = qobject_cast<QInputDialog *>(w);
            // Ignores modals that are not input dialogs, or not yet visible. An empty queue
            // answers Cancel, so a prompt that keeps asking again is ended.
            if (!dlg || !dlg->isVisible()) return;
            prompts << dlg->labelText();
            defaults << dlg->textValue();
            const QString a = queue.isEmpty() ? kNone : queue.takeFirst();
            if (a == kNone) { dlg->reject(); return; }
            dlg->setTextValue(a);
            dlg->accept();
        });
    }
};
} // namespace

class TstGridMenu : public QObject
{
    Q_OBJECT
private slots:
    // Resets the shared globals before each test, so no test depends on what an earlier one
    // changed.
    void init() { gSubTotalMode = 1; gSpreadShadow = true; gDefRowHeight = 0; gDefFontSize = 0; }
    void cleanup() { SetPopupMenuChooser(nullptr); }
    void menuItems();
    void rowHeight_data();
    void rowHeight();
    void fontSize_data();
    void fontSize();
    void reset();
    void subtotalToggles();
    void chooserListsVisibleColumns();
    void chooserSavesAndAsksOnClose();
};

void TstGridMenu::menuItems()
{
    TestEnv env;
    Window w;
    QStringList captions;
    chooseItem(0, &captions);
    // With these flags the menu lists the two subtotal items. The second call below lists
    // report-column setup and the shortcut list instead.
    ShowGridMenu(&w.frm, w.sp, false, QString(), false, true);
    QCOMPARE(captions, QStringList({"그리드 【줄높이】변경", "【글자크기】       변경", "-", "폼 및 그리드 설정【초기화】", "-",
                                    "【소계】숨김/보기", "【소계만】보기/해제", "-", "메    뉴      닫    기"}));
    captions.clear();
    chooseItem(0, &captions);
    ShowGridMenu(&w.frm, w.sp, true, QString(), true, false);
    QCOMPARE(captions, QStringList({"그리드 【줄높이】변경", "【글자크기】       변경", "-", "폼 및 그리드 설정【초기화】", "-",
                                    "【보고서】용 칼럼 설정", "-", "시트내 【단축키】 목록", "-", "메    뉴      닫    기"}));
    // Choosing id 0 leaves every row visible.
    QCOMPARE(w.hidden(), QList<bool>(w.sp->MaxRows(), false)); // closing the menu changes nothing
}

void TstGridMenu::rowHeight_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("header");
    QTest::addColumn<QString>("stored");
    // 7 and 101 lie outside 8–100 and are asked again, so three prompts appear before 8 is taken.
    // The rows show the header as the row height plus 2, capped at 20: 8→10, 17→19, 18→20, 100→20.
    // 0 and "abc" fall back to the design height 12 but store the raw text. Cancel, and the
    // unchanged height 12, store nothing.
    QTest::newRow("7 and 101 refused, then 8") << QStringList({"7", "101", "8"}) << 3 << 8.0 << 10.0 << "8";
    QTest::newRow("100") << QStringList({"100"}) << 1 << 100.0 << 20.0 << "100";
    QTest::newRow("18: header 20") << QStringList({"18"}) << 1 << 18.0 << 20.0 << "18";
    QTest::newRow("17: header 19") << QStringList({"17"}) << 1 << 17.0 << 19.0 << "17";
    QTest::newRow("0: design height, stored") << QStringList({"0"}) << 1 << 12.0 << 12.0 << "0";
    QTest::newRow("no leading number counts 0") << QStringList({"abc"}) << 1 << 12.0 << 12.0 << "abc";
    QTest::newRow("cancel") << QStringList({kNone}) << 1 << 12.0 << 12.0 << "";
    QTest::newRow("the current height") << QStringList({"12"}) << 1 << 12.0 << 12.0 << "";
}

void TstGridMenu::rowHeight()
{
    QFETCH(QStringList, answers);
    QFETCH(int, asked);
    QFETCH(double, height);
    QFETCH(double, header);
    QFETCH(QString, stored);
    TestEnv env;
    Window w;
    BoxAnswerer boxes;
    InputAnswers input;
    input.queue = answers;
    input.attach(boxes);
    chooseItem(1);
    ShowGridMenu(&w.frm, w.sp, false, QString(), false, true);
    QCOMPARE(input.prompts.size(), asked);
    QCOMPARE(input.prompts.value(0), QStringLiteral("변경할 그리드의 줄높이를 입력하세요.(입력범위: 8~100, 0:기본값)"));
    // The box is preset with the current height.
    QCOMPARE(input.defaults.value(0), QStringLiteral("12"));
    QCOMPARE(w.sp->RowHeight(2), height);
    QCOMPARE(w.sp->RowHeight(0), header);
    QCOMPARE(w.stored(QStringLiteral("RowHeight")), stored);
}

void TstGridMenu::fontSize_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("stored");
    // 7 and 21 lie outside 8–20 and are asked again. The answer 0 leaves the grid at 9 but stores
    // "0"; cancel stores nothing.
    QTest::newRow("7 and 21 refused, then 20") << QStringList({"7", "21", "20"}) << 3 << 20.0 << "20";
    QTest::newRow("8") << QStringList({"8"}) << 1 << 8.0 << "8";
    QTest::newRow("0 leaves the grid, stored") << QStringList({"0"}) << 1 << 9.0 << "0";
    QTest::newRow("cancel") << QStringList({kNone}) << 1 << 9.0 << "";
}

void TstGridMenu::fontSize()
{
    QFETCH(QStringList, answers);
    QFETCH(int, asked);
    QFETCH(double, size);
    QFETCH(QString, stored);
    TestEnv env;
    Window w;
    BoxAnswerer boxes;
    InputAnswers input;
    input.queue = answers;
    input.attach(boxes);
    chooseItem(2);
    ShowGridMenu(&w.frm, w.sp, false, QString(), false, true);
    QCOMPARE(input.prompts.size(), asked);
    QCOMPARE(input.prompts.value(0), QStringLiteral("변경할 글자의 크기를 입력하세요.(입력범위: 8~20, 0:기본값)"));
    QCOMPARE(input.defaults.value(0), QStringLiteral("9"));
    QCOMPARE(w.sp->FormatAt(2, 3).font.pointSizeF(), size);
    // The header font stays at 9 while the body is 9, and is 10 for any other body size in these
    // rows.
    QCOMPARE(w.sp->FormatAt(1, 0).font.pointSizeF(), size == 9.0 ? 9.0 : 10.0);
    QCOMPARE(w.stored(QStringLiteral("FontSize")), stored);
}

void TstGridMenu::reset()
{
    TestEnv env;
    Window w;
    // Writes RowHeight 20 so that the form's ini file exists before the reset.
    SaveSpreadIni_Gn(&w.frm, w.sp, QStringLiteral("RowHeight"), QStringLiteral("20"));
    const QString file = FormIniPath(w.frm.objectName());
    QVERIFY(QFile::exists(file));
    {
        BoxAnswerer boxes;
        // Answering No gives exactly one question and leaves the file in place.
        boxes.answer({"No"});
        chooseItem(3);
        ShowGridMenu(&w.frm, w.sp, false, QString(), false, true);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("해당폼의 폼의 위치 및 크기, 그리드의 각 칸의 넓이\n\n, 줄높이, 글자크기등이 모두 "
                                                     "초기화 됩니다.\n\n초기화 하시겠습니까?"));
        QVERIFY(QFile::exists(file));
    }
    BoxAnswerer boxes; // default button: Yes
    chooseItem(3);
    ShowGridMenu(&w.frm, w.sp, false, QString(), false, true);
    QVERIFY(!QFile::exists(file));
    // The second box, after the question, is the completion note.
    QCOMPARE(boxes.texts().value(1),
             QStringLiteral("초기화를 완료하였습니다.\n\n현재창을 닫고 다시 열어 주셔야 초기화된 형태가 제대로 보여집니다."));
    // The open window keeps its row height of 12; the reset removes only the file.
    QCOMPARE(w.sp->RowHeight(1), 12.0); // the open window keeps its look
}

void TstGridMenu::subtotalToggles()
{
    TestEnv env;
    Window w;
    // Rows: A, A, S, B, S, total.
    QCOMPARE(w.sp->MaxRows(), 6);
    auto item = [&](long id) {
        chooseItem(id);
        ShowGridMenu(&w.frm, w.sp, false, QString(), false, true);
    };
    const QList<bool> none(6, false), all(6, true);
    // Item 6 flips the subtotal rows 3 and 5.
    item(6);
    QCOMPARE(w.hidden(), QList<bool>({false, false, true, false, true, false}));
    item(6);
    QCOMPARE(w.hidden(), none);
    // Item 7 flips rows 1, 2, 4 and 6. Because it flips rather than sets, item 6 after it hides
    // everything, and 6 then 7 brings every row back.
    item(7); // only subtotals: the total row (no tag) is hidden too
    QCOMPARE(w.hidden(), QList<bool>({true, true, false, true, false, true}));
    item(6);
    QCOMPARE(w.hidden(), all);
    item(6);
    item(7);
    QCOMPARE(w.hidden(), none);
    // Rows are flipped one by one: a subtotal row hidden by other means becomes visible.
    w.sp->SetRow(3);
    w.sp->SetRowHidden(true);
    // Row 3 was hidden by hand, so flipping each subtotal row shows row 3 and hides row 5.
    item(6);
    QCOMPARE(w.hidden(), QList<bool>({false, false, false, false, true, false}));
}

void TstGridMenu::chooserListsVisibleColumns()
{
    TestEnv env;
    Window w;
    w.sp->SetCol(2);
    // Hiding column 2 leaves only columns 1 and 3 in the chooser. The item data holds the grid
    // column number, so the second item carries 3.
    w.sp->SetColHidden(true);
    {
        FrmSprRPTCol dlg(&w.frm);
        dlg.SetParam(&w.frm, w.sp);
        QCOMPARE(dlg.List1->count(), 2);
        QCOMPARE(dlg.List1->item(0)->text(), QStringLiteral("차량"));
        QCOMPARE(dlg.List1->item(1)->text(), QStringLiteral("금액"));
        QCOMPARE(dlg.List1->item(1)->data(Qt::UserRole).toInt(), 3);
        QCOMPARE(dlg.List1->item(0)->checkState(), Qt::Checked); // no settings file yet
        QCOMPARE(dlg.List1->item(1)->checkState(), Qt::Checked);
        // Filling the list in SetParam does not count as a change.
        QVERIFY(!dlg.Modified());
    }
    // A settings file: "0" unchecks, a missing key reads "1", only the first character counts.
    QDir().mkpath(QFileInfo(FormIniPath(w.frm.objectName())).absolutePath());
    ProfileIni ini(FormIniPath(w.frm.objectName()));
    ini.setValue(QStringLiteral("spList_RPTCOL"), QStringLiteral("1"), QStringLiteral("0"));
    // The value "1x" reads as checked because only its first character counts; key 1's "0"
    // unchecks column 1.
    ini.setValue(QStringLiteral("spList_RPTCOL"), QStringLiteral("3"), QStringLiteral("1x"));
    FrmSprRPTCol dlg(&w.frm);
    dlg.SetParam(&w.frm, w.sp);
    QCOMPARE(dlg.List1->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(dlg.List1->item(1)->checkState(), Qt::Checked);
}

void TstGridMenu::chooserSavesAndAsksOnClose()
{
    TestEnv env;
    Window w;
    const QString file = FormIniPath(w.frm.objectName());
    // A change, then close: asked once; No keeps the window, Yes closes without writing.
    {
        BoxAnswerer boxes;
        boxes.answer({"No", "Yes"});
        FrmSprRPTCol dlg(&w.frm);
        dlg.SetParam(&w.frm, w.sp);
        int closes = 0;
        // Runs once exec's event loop has started. The first close is answered No and keeps the
        // dialog open; Escape is answered Yes and closes it, so exec returns.
        QTimer::singleShot(0, [&]() {
            dlg.List1->item(0)->setCheckState(Qt::Unchecked);
            QVERIFY(dlg.Modified());
            dlg.cmdClose->click();
            ++closes;
            QVERIFY(dlg.isVisible());
            QTest::keyClick(&dlg, Qt::Key_Escape);
            ++closes;
        });
        dlg.exec();
        QCOMPARE(closes, 2);
        QCOMPARE(boxes.texts(), QStringList({"수정된 내용이 저장되지 않았습니다. 그래도, 닫으시겠습니까?",
                                             "수정된 내용이 저장되지 않았습니다. 그래도, 닫으시겠습니까?"}));
        // Closing without saving wrote no file.
        QVERIFY(!QFile::exists(file));
    }
    // Unchecking all, then save: every key written, the window closes.
    BoxAnswerer boxes;
    FrmSprRPTCol dlg(&w.frm);
    dlg.SetParam(&w.frm, w.sp);
    QTimer::singleShot(0, [&]() {
        // With all three columns visible, item 2 is column 3, so the save writes "0" for keys 1
        // and 2 and "1" for key 3, then closes the dialog.
        dlg.chkAll->click(); // was unchecked: checks all
        dlg.chkAll->click(); // unchecks all
        dlg.List1->item(2)->setCheckState(Qt::Checked);
        dlg.cmdSave->click();
    });
    dlg.exec();
    QCOMPARE(boxes.texts(), QStringList({"저장을 완료하였습니다."}));
    ProfileIni ini(file);
    QCOMPARE(ini.value(QStringLiteral("spList_RPTCOL"), QStringLiteral("1")), QStringLiteral("0"));
    QCOMPARE(ini.value(QStringLiteral("spList_RPTCOL"), QStringLiteral("2")), QStringLiteral("0"));
    QCOMPARE(ini.value(QStringLiteral("spList_RPTCOL"), QStringLiteral("3")), QStringLiteral("1"));
}

PELMORA_TEST_MAIN(TstGridMenu)
#include "tst_gridmenu.moc"
