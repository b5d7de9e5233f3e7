// Form helpers, per-window settings files, the pop-up menu, small utilities, the office-name
// cache and the floating notice.
#include "AppTest.h"
#include "EventOrder.h"
#include "TestEnv.h"
#include "core/util/modAreaPart.h"
#include "core/util/modBasic.h"
#include "core/util/modComboBox.h"
#include "core/forms/modFormIni.h"
#include "core/forms/modFrmCtrl.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "core/launch/modMerulin.h"
#include "core/util/modOptionBtn.h"
#include "core/util/modString.h"
#include "core/util/modTwips.h"
#include "core/util/modVerifyRule.h"
#include "core/util/modWinApi.h"
#include "core/forms/PreviewEntry.h"
#include "platform/ChameleonButton.h"
#include "platform/ProfileIni.h"
#include "platform/SSPanel.h"
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A grid stand-in: what the settings files read and write of a grid.
class FakeGrid : public QWidget, public ISpreadSettings
{
public:
    // The object name is what SpreadName returns, so the settings sections this grid reads and
    // writes are spList_ColsWidth and spList_General.
    explicit FakeGrid(QWidget *parent) : QWidget(parent) { setObjectName("spList"); }
    // Holds the column widths the code under test set, keyed by column; the width getter falls
    // back to 8.0 for a column never set.
    QMap<int, double> widths;
    // Font sizes and row heights keyed by row: the spreadIni rows read -1 as the value for the
    // whole grid and 0 as the header row.
    QMap<int, double> fonts, heights;
    // This is the column count the code under test sees; spreadIni writes a width for column 4 to
    // show that a column past this count is left alone while column 3 is set.
    int cols = 3;
    QString SpreadName() const override { return objectName(); }
    int SpreadMaxCols() const override { return cols; }
    double SpreadColWidth(int c) const override { return widths.value(c, 8.0); }
    void SetSpreadColWidth(int c, double w) override { widths[c] = w; }
    void SetSpreadFontSize(int row, double p) override { fonts[row] = p; }
    void SetSpreadRowHeight(int row, double h) override { heights[row] = h; }
    // Reports real widget visibility, so a grid on a window that was never shown answers false.
    bool SpreadVisible() const override { return isVisible(); }
};
}

// Each slot with a _data partner runs once per row that partner adds, fetching the row's values by
// column name.
class TstFormHelpers : public QObject
{
    Q_OBJECT
private slots:
    void isEmptyRequired_data();
    void isEmptyRequired();
    void unloadAndLoaded();
    void enterToTab();
    void formStyle();
    void moveNearControl();
    void profileIniSemantics();
    void formIniRoundTrip();
    void formIniRules_data();
    void formIniRules();
    void spreadIni_data();
    void spreadIni();
    void popupMenu();
    void splitTelNo_data();
    void splitTelNo();
    void comboAndOptions();
    void officeCache();
    void nextCarCode();
    void nextCarCodeWalksEveryVehicle();
    void notice();
    void keyCodes_data();
    void keyCodes();
};

// Rows give the box text, the zero flag passed to IsEmptyRequired, whether the box is enabled, the
// expected result and whether focus should end on the box. With the flag set, "0" counts as empty;
// without it, "0" and a lone space both count as filled.
void TstFormHelpers::isEmptyRequired_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("zero");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("focus");
    QTest::newRow("empty") << "" << false << true << true << true;
    QTest::newRow("zero counts") << "0" << true << true << true << true;
    QTest::newRow("zero filled") << "0" << false << true << false << false;
    QTest::newRow("blank is filled") << " " << false << true << false << false;
    QTest::newRow("disabled: no focus") << "" << false << false << true << false;
}

void TstFormHelpers::isEmptyRequired()
{
    QFETCH(QString, text);
    QFETCH(bool, zero);
    QFETCH(bool, enabled);
    QFETCH(bool, empty);
    QFETCH(bool, focus);
    QWidget w;
    // A second edit takes focus first, so the final focus check shows whether IsEmptyRequired
    // itself moved focus onto the box.
    auto *other = new QLineEdit(&w);
    auto *box = new QLineEdit(&w);
    box->move(0, 40);
    box->setText(text);
    box->setEnabled(enabled);
    w.show();
    // Focus can only be compared once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    other->setFocus();
    // The answerer's boxes list holds each message box raised while it lives, read here for title
    // and text.
    BoxAnswerer boxes;
    // The label is wrapped in brackets in the message; a disabled empty box still reports empty
    // and raises the box, but focus stays on the other edit.
    QCOMPARE(IsEmptyRequired(box, "차량코드", zero), empty);
    if (empty) {
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("필수입력"));
        QCOMPARE(boxes.boxes[0].text, QString("[차량코드]은(는) 필수 입력 사항입니다."));
    } else {
        QCOMPARE(boxes.boxes.size(), 0);
    }
    QCOMPARE(w.focusWidget() == box, focus);
    boxes.clear();
    // With an empty label the message falls back to a general wording instead of naming the field.
    box->setText("");
    IsEmptyRequired(box, "", false);
    QCOMPARE(boxes.texts(), QStringList{"필수 입력사항을 입력하지 않았습니다."});
}

void TstFormHelpers::unloadAndLoaded()
{
    // Both windows are top-level and deleted on close, so the QPointers below show which ones
    // UnloadFormsExcept closed.
    auto *main = new QWidget;
    main->setObjectName("frmMain");
    main->setAttribute(Qt::WA_DeleteOnClose);
    auto *a = new QWidget;
    a->setObjectName("FBCar_admin");
    a->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    a->show();
    // Names are matched without regard to case: fbcar_ADMIN finds FBCar_admin, and a name with no
    // open window gives false.
    QVERIFY(IsFormLoaded("fbcar_ADMIN"));
    QVERIFY(!IsFormLoaded("FrmSlip_sale"));
    QPointer<QWidget> pa(a), pm(main);
    // The kept name is matched without case too; the other window is deleted later, so its pointer
    // is polled until it clears.
    UnloadFormsExcept("FRMMAIN");
    QTRY_VERIFY(pa.isNull());
    QVERIFY(!pm.isNull());
    QVERIFY(IsFormLoaded("frmMain"));
    // Bringing forward an open window restores it when minimised.
    main->showMinimized();
    FormFocus(main);
    QTRY_VERIFY(!main->isMinimized());
    // frmMain was kept open, so it is deleted here by hand.
    delete main;
}

void TstFormHelpers::enterToTab()
{
    QWidget w;
    // The edits are created in the order a, b, c, which gives their tab order.
    auto *a = new QLineEdit(&w), *b = new QLineEdit(&w), *c = new QLineEdit(&w);
    b->move(0, 30);
    c->move(0, 60);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    a->setFocus();
    // Return and Down move focus forward and Up moves it back; each move is polled rather than
    // checked at once.
    EnterToTab(vbKeyReturn);
    QTRY_VERIFY(b->hasFocus());
    EnterToTab(vbKeyDown);
    QTRY_VERIFY(c->hasFocus());
    EnterToTab(vbKeyUp);
    QTRY_VERIFY(b->hasFocus());
    // F2 is not a move key: after queued work has run, focus is still on b.
    EnterToTab(vbKeyF2);
    QVERIFY(eventorder::runQueued());
    QVERIFY(b->hasFocus());
    // Select-all on focus.
    b->setText("ADMIN");
    // SelectAllText acts on the edit that has focus, which is still b.
    SelectAllText();
    QCOMPARE(b->selectedText(), QString("ADMIN"));
}

void TstFormHelpers::formStyle()
{
    QWidget w;
    // Two panels share the colour that SetFormStyle recolours, and the caption of the second
    // starts with an asterisk; the third panel has another colour.
    auto *label = new SSPanel("차량코드", &w);
    label->setBackColor(QColor(0, 128, 128));
    auto *required = new SSPanel("*사업장", &w);
    required->setBackColor(QColor(0, 128, 128));
    auto *other = new SSPanel("제목", &w);
    other->setBackColor(QColor(10, 20, 30));
    auto *btn = new ChameleonButton("닫기", &w);
    // With gSpreadShadow off, the panel keeps its colour and the button's pointer is set to 99.
    gSpreadShadow = false;
    SetFormStyle(&w, true);
    QCOMPARE(label->BackColor(), QColor(0, 128, 128));
    QCOMPARE(btn->MousePointer(), 99);
    // With it on, panels of the shared colour are recoloured, the asterisk caption gets a
    // different fore colour, the odd-coloured panel is untouched and the pointer becomes 0.
    gSpreadShadow = true;
    SetFormStyle(&w, true);
    QCOMPARE(label->BackColor(), QColor(185, 220, 185));
    QCOMPARE(label->ForeColor(), QColor(3, 55, 6));
    QCOMPARE(required->ForeColor(), QColor(3, 55, 150));
    QCOMPARE(other->BackColor(), QColor(10, 20, 30));
    QCOMPARE(btn->MousePointer(), 0);
    SSPanel title;
    // A title panel gets a light grey back colour and a bold 16-point font.
    SetTitlePanelStyle(&title);
    QCOMPARE(title.BackColor(), QColor(234, 233, 233));
    QVERIFY(title.font().bold());
    QCOMPARE(title.font().pointSize(), 16);
}

void TstFormHelpers::moveNearControl()
{
    QWidget host;
    host.setGeometry(100, 100, 400, 300);
    auto *anchor = new QWidget(&host);
    // The anchor sits at (50, 40) in the host and is 100 by 20 pixels, so its size sets the
    // expected offsets below.
    anchor->setGeometry(50, 40, 100, 20);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QWidget dlg;
    dlg.resize(200, 80);
    // These arguments put the dialog's left edge on the anchor's left edge and its top on the
    // anchor's bottom edge, 20 pixels down.
    MoveFormNearControl(&dlg, anchor, 0, 3, 0, 0);
    const QPoint a = anchor->mapToGlobal(QPoint(0, 0));
    QCOMPARE(dlg.pos(), QPoint(a.x(), a.y() + 20));
    // These put the dialog's right edge on the anchor's right edge and its top on the anchor's
    // top: with a 200-pixel frame, x is a.x() + 100 - 200.
    MoveFormNearControl(&dlg, anchor, 1, 6, 0, 0);
    QCOMPARE(dlg.pos(), QPoint(a.x() + 100 - dlg.frameGeometry().width(), a.y()));
    // With no anchor the dialog is centred across the primary screen and shifted by an offset
    // given in twips worth 10 pixels: a 200-pixel frame on a 1920-pixel screen lands at (1920 -
    // 200) / 2 + 10 = 870.
    MoveFormNearControl(&dlg, nullptr, 1, 4, int(TwipsPerPixelX() * 10), 0);
    const QRect scr = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(dlg.pos().x(), (scr.width() - dlg.frameGeometry().width()) / 2 + 10);
}

void TstFormHelpers::profileIniSemantics()
{
    // TestEnv supplies the home folder the settings file is written under.
    TestEnv env;
    const QString path = env.home() + "/FormIni/x.ini";
    QFile f(path);
    QDir().mkpath(env.home() + "/FormIni");
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file uses CRLF line ends, repeats Left in another case with a second value and holds a
    // comment line.
    f.write("[FormPosition]\r\nLeft = 120\r\nleft=999\r\n; comment\r\n[spList_ColsWidth]\r\n1=12.5\r\n");
    f.close();
    ProfileIni ini(path);
    // Sections and keys match without case, and of the two Left lines the first one's value, 120,
    // is read.
    QCOMPARE(ini.value("formposition", "LEFT"), QString("120"));
    QCOMPARE(ini.value("spLIST_colswidth", "1"), QString("12.5"));
    // A missing section or key gives the default passed in.
    QCOMPARE(ini.value("none", "x", "d"), QString("d"));
    QVERIFY(ini.setValue("FORMPOSITION", "Top", "30"));
    // Writing LEFT replaces the existing Left line rather than adding a key, and FORMPOSITION adds
    // Top to the existing section, so the reread still finds two sections.
    QVERIFY(ini.setValue("FormPosition", "LEFT", "7"));
    ProfileIni again(path);
    QCOMPARE(again.value("FormPosition", "Left"), QString("7"));
    QCOMPARE(again.value("FormPosition", "top"), QString("30"));
    QCOMPARE(again.value("spList_ColsWidth", "1"), QString("12.5"));
    QCOMPARE(again.sections().size(), 2);
    // A missing file reads as empty and is not created by reading.
    ProfileIni none(env.home() + "/FormIni/none.ini");
    QCOMPARE(none.value("a", "b"), QString());
    QVERIFY(!none.exists());
}

void TstFormHelpers::formIniRoundTrip()
{
    TestEnv env;
    QWidget w;
    w.setObjectName("FBCar_admin");
    // The grid is a child of the window, so saving and loading the window's settings reach it.
    auto *grid = new FakeGrid(&w);
    w.setGeometry(150, 120, 500, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Loading a window without a file changes nothing and writes nothing.
    const QRect before = w.geometry();
    LoadFormIni(&w);
    QCOMPARE(w.geometry(), before);
    QVERIFY(!QFile::exists(FormIniPath("FBCar_admin")));
    // Saving a normal, shown window writes WindowState 0 and a Left equal to CurrentFormGeometry's
    // left.
    SaveFormIni(&w);
    ProfileIni ini(FormIniPath("FBCar_admin"));
    QCOMPARE(ini.value("FormPosition", "WindowState"), QString("0"));
    QCOMPARE(ini.value("FormPosition", "Left").toDouble(), CurrentFormGeometry(&w).left);
    grid->widths[2] = 12.2857142857143;
    // A single column width is written as text with all its digits kept.
    SaveSpreadColWidth(&w, grid, 2);
    QCOMPARE(ProfileIni(FormIniPath("FBCar_admin")).value("spList_ColsWidth", "2"), QString("12.2857142857143"));
    grid->widths.clear();
    // Loading the window again applies the saved width to its grid: "12.2857142857143" comes back
    // as 12.285714.
    LoadFormIni(&w);
    QCOMPARE(grid->widths.value(2), 12.285714); // read back from nine characters
    // General grid values go under a separate spList_General section, by key.
    SaveSpreadIni_Gn(&w, grid, "FontSize", "12");
    QCOMPARE(ProfileIni(FormIniPath("FBCar_admin")).value("spList_General", "FontSize"), QString("12"));
    DelFormIni("FBCar_admin");
    QVERIFY(!QFile::exists(FormIniPath("FBCar_admin")));
    DelFormIni("FBCar_admin"); // nothing there: nothing happens
}

void TstFormHelpers::formIniRules_data()
{
    // Rows give the Left, Width and WindowState strings written to the file, in twips, and whether
    // each should take effect; Top and Height stay fixed at valid values.
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("leftUsed");
    QTest::addColumn<bool>("widthUsed");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("all used") << "1500" << "9000" << "0" << true << true << false;
    QTest::newRow("left 0 ignored") << "0" << "9000" << "0" << false << true << false;
    QTest::newRow("left negative ignored") << "-120" << "9000" << "0" << false << true << false;
    // Text that is not a number is ignored for every key, and a state other than 2 leaves the
    // window unmaximised.
    QTest::newRow("not numbers") << "abc" << "9x" << "z" << false << false << false;
    QTest::newRow("maximised") << "1500" << "9000" << "2" << true << true << true;
    QTest::newRow("negative size skipped") << "1500" << "-9000" << "0" << true << false << false;
}

void TstFormHelpers::formIniRules()
{
    QFETCH(QString, left);
    QFETCH(QString, width);
    QFETCH(QString, state);
    QFETCH(bool, leftUsed);
    QFETCH(bool, widthUsed);
    QFETCH(bool, maximised);
    TestEnv env;
    ProfileIni ini(FormIniPath("FrmRPT_car1"));
    ini.setValue("FormPosition", "Left", left);
    ini.setValue("FormPosition", "Top", "900");
    ini.setValue("FormPosition", "Width", width);
    ini.setValue("FormPosition", "Height", "4500");
    ini.setValue("FormPosition", "WindowState", state);
    QWidget w;
    w.setObjectName("FrmRPT_car1");
    // The starting geometry differs from the converted file values, so an ignored value shows as
    // an x or width left unchanged.
    w.setGeometry(33, 44, 300, 200);
    LoadFormIni(&w);
    // Used values are converted from twips to pixels: Left 1500 must land at TwipsToPxX(1500).
    QCOMPARE(w.geometry().x() == TwipsToPxX(1500), leftUsed);
    QCOMPARE(w.geometry().width() == TwipsToPxX(9000), widthUsed);
    QCOMPARE(w.isMaximized(), maximised);

    // Closed while maximised: only the state is written; closed minimised or hidden: nothing.
    QWidget m;
    m.setObjectName("FrmRPT_car2");
    m.showMaximized();
    QTRY_VERIFY(m.isMaximized());
    SaveFormIni(&m);
    ProfileIni saved(FormIniPath("FrmRPT_car2"));
    // A maximised window gets no position keys at all, only WindowState with the value 2.
    QCOMPARE(saved.keys("FormPosition"), QStringList{"WindowState"});
    QCOMPARE(saved.value("FormPosition", "WindowState"), QString("2"));
    QWidget hidden;
    hidden.setObjectName("FrmRPT_car3");
    SaveFormIni(&hidden);
    QVERIFY(!QFile::exists(FormIniPath("FrmRPT_car3")));
}

void TstFormHelpers::spreadIni_data()
{
    QTest::addColumn<QString>("rowHeight");
    QTest::addColumn<double>("all");
    QTest::addColumn<double>("header");
    QTest::newRow("17") << "17" << 17.0 << 19.0;
    QTest::newRow("18") << "18" << 18.0 << 20.0;
    QTest::newRow("0 no change") << "0" << -1.0 << -1.0;
    QTest::newRow("leading number") << "16px" << 16.0 << 18.0;
    QTest::newRow("text") << "abc" << -1.0 << -1.0;
}

void TstFormHelpers::spreadIni()
{
    QFETCH(QString, rowHeight);
    QFETCH(double, all);
    QFETCH(double, header);
    TestEnv env;
    // The file is written first, then read into a fresh grid by its path.
    ProfileIni ini(FormIniPath("w"));
    ini.setValue("spList_General", "RowHeight", rowHeight);
    ini.setValue("spList_General", "FontSize", "12");
    ini.setValue("spList_ColsWidth", "0", "99");
    ini.setValue("spList_ColsWidth", "3", "0");
    // Column 0 is skipped, column 3 takes width 0 since zero is applied like any width, and column
    // 4 lies past the grid's three columns.
    ini.setValue("spList_ColsWidth", "4", "20");
    QWidget w;
    FakeGrid g(&w);
    LoadSpreadIni(&g, FormIniPath("w"));
    QCOMPARE(g.heights.value(-1, -1.0), all);
    QCOMPARE(g.heights.value(0, -1.0), header);
    // The grid rows take FontSize 12 while the header row is set to 10.
    QCOMPARE(g.fonts.value(-1), 12.0);
    QCOMPARE(g.fonts.value(0), 10.0);
    QVERIFY(!g.widths.contains(0));
    QCOMPARE(g.widths.value(3, -1), 0.0);
    QVERIFY(!g.widths.contains(4)); // beyond MaxCols
}

void TstFormHelpers::popupMenu()
{
    QWidget owner;
    owner.show();
    QStringList captions;
    QList<bool> enabled;
    // The chooser receives the built menu in place of a user: it records each item, separators as
    // "-", then picks one with Return.
    SetPopupMenuChooser([&](QMenu *m) {
        for (QAction *a : m->actions()) {
            captions << (a->isSeparator() ? QString("-") : a->text());
            enabled << a->isEnabled();
        }
        m->setActiveAction(m->actions().at(0));
        QTest::keyClick(m, Qt::Key_Return);
    });
    // The X entries are left out and each remaining caption loses its two-character prefix; B,
    // with 02, is shown disabled. Choosing A, whose prefix is 01, returns 1.
    QCOMPARE(ShowPopupMenu(&owner, {"01A", "X", "-", "02B", "00C", "X"}), 1L);
    QCOMPARE(captions, (QStringList{"A", "-", "B", "C"}));
    QCOMPARE(enabled, (QList<bool>{true, true, false, true}));
    SetPopupMenuChooser([](QMenu *m) {
        m->setActiveAction(m->actions().last());
        QTest::keyClick(m, Qt::Key_Return);
    });
    // Choosing C, whose prefix is 00, returns 0, the same as closing the menu without a choice
    // below.
    QCOMPARE(ShowPopupMenu(&owner, {"01A", "00C"}), 0L);
    SetPopupMenuChooser([](QMenu *m) { m->close(); });
    QCOMPARE(ShowPopupMenu(&owner, {"05그리드 【줄높이】변경"}), 0L);
    // Clears the chooser so it does not carry over into later tests.
    SetPopupMenuChooser(nullptr);
}

void TstFormHelpers::splitTelNo_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("local");
    QTest::newRow("02 8") << "0212345678" << "02-1234-5678" << "1234-5678";
    QTest::newRow("02 7") << "021234567" << "02-123-4567" << "123-4567";
    QTest::newRow("031") << "0311234567" << "031-123-4567" << "123-4567";
    QTest::newRow("010") << "01012345678" << "010-1234-5678" << "1234-5678";
    QTest::newRow("brackets") << "(031)123-4567" << "031-123-4567" << "123-4567";
    QTest::newRow("031 6") << "031123456" << "031-12-3456" << "12-3456";
    QTest::newRow("8 digits") << "03112345" << "0311-2345" << "0311-2345";
    QTest::newRow("12345678") << "12345678" << "1234-5678" << "1234-5678";
    QTest::newRow("123456") << "123456" << "12-3456" << "12-3456";
    // Inputs too short to split come back as digits only and leave the local part unwritten;
    // 021234 is returned whole.
    QTest::newRow("short") << "12345" << "12345" << "unchanged";
    QTest::newRow("letters") << "ab-1234" << "1234" << "unchanged";
    QTest::newRow("02 short") << "021234" << "021234" << "unchanged";
}

void TstFormHelpers::splitTelNo()
{
    QFETCH(QString, in);
    QFETCH(QString, result);
    QFETCH(QString, local);
    // The local part is preset so a row can show that SplitTelNo did not write it.
    QString l = "unchanged";
    QCOMPARE(SplitTelNo(in, &l), result);
    QCOMPARE(l, local);
}

void TstFormHelpers::comboAndOptions()
{
    QComboBox c;
    // Items b and c share data 2, so a match reports the first of them, index 1.
    c.addItem("a", 1);
    c.addItem("b", 2);
    c.addItem("c", 2);
    c.setCurrentIndex(0);
    QSignalSpy chosen(&c, &QComboBox::activated);
    // Without the select flag the index is only reported; with it the box moves there and
    // activated fires once; no match gives -1 and leaves the selection.
    QCOMPARE(CmbFindItemData(&c, 2, false), 1);
    QCOMPARE(c.currentIndex(), 0);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(CmbFindItemData(&c, 2, true), 1);
    QCOMPARE(c.currentIndex(), 1);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(CmbFindItemData(&c, 9, true), -1);
    QCOMPARE(c.currentIndex(), 1);
    // An invalid variant becomes an empty string; other values are converted to text.
    QCOMPARE(NullToStr(QVariant()), QString());
    QCOMPARE(NullToStr(5), QString("5"));
    QRadioButton r0, r1, r2;
    // With nothing checked the result is 0, the same as when the first button is checked;
    // otherwise it is the checked button's index.
    QCOMPARE(GetSelOptionIdx({&r0, &r1, &r2}), 0);
    r2.setChecked(true);
    QCOMPARE(GetSelOptionIdx({&r0, &r1, &r2}), 2);
}

void TstFormHelpers::officeCache()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    // Office 3 is hidden and office 5 has an empty name; neither appears in the combo.
    ExecSQL("INSERT INTO office (code, name, hidden) VALUES (1, '본사', 0), (3, '닫힌곳', 1), (4, '부산', 0), (5, '', 0)");
    LoadAreaPartNames();
    QCOMPARE(AreaPartNames[1], QString("본사"));
    // The hidden office gets no name in the cache.
    QCOMPARE(AreaPartNames[3], QString());
    QComboBox c;
    QSignalSpy chosen(&c, &QComboBox::activated);
    // The combo lists each code and name with the code as item data, selects the first item and
    // fires activated once.
    FillAreaPartCombo(&c, 0);
    QCOMPARE(c.count(), 2);
    QCOMPARE(c.itemText(0), QString("1 본사"));
    QCOMPARE(c.itemText(1), QString("4 부산"));
    QCOMPARE(c.itemData(1).toInt(), 4);
    QCOMPARE(c.currentIndex(), 0);
    QCOMPARE(chosen.count(), 1);
    ExecSQL("DELETE FROM office");
    LoadAreaPartNames();
    // Refilling from an empty table clears the earlier items and leaves no selection.
    FillAreaPartCombo(&c, 0);
    QCOMPARE(c.count(), 0);
    QCOMPARE(c.currentIndex(), -1);
}

void TstFormHelpers::nextCarCode()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    // In part 1 the open codes are 0001, 0002 and 0010; 0005 is hidden and 0003 belongs to part 2.
    ExecSQL("INSERT INTO car (code, part, hidden) VALUES ('0001', 1, 0), ('0002', 1, 0), ('0010', 1, 0), ('0005', 1, 1), ('0003', 2, 0)");
    // An empty start gives the first open code in the part; otherwise it gives the next open code
    // after the given one, so 0003 in part 2 is passed over.
    QCOMPARE(GetNextCarCode(1, ""), QString("0001"));
    QCOMPARE(GetNextCarCode(1, "0002"), QString("0010"));
    QCOMPARE(GetNextCarCode(1, "0004"), QString("0010")); // hidden 0005 skipped
    // After the last code, or for a part with no vehicles, the result is empty.
    QCOMPARE(GetNextCarCode(1, "0010"), QString());
    QCOMPARE(GetNextCarCode(7, ""), QString());
    // Bound as text: compared, never run.
    QCOMPARE(GetNextCarCode(1, "0' OR '1'='1"), QString("0001"));
    // The count of five shows the quoted input left the table as it was.
    QCOMPARE(GetCount("car"), 5LL);
}

// Codes beginning with symbols, digits, letters and Hangul: walking from the first code, every
// open vehicle comes once, in the order the vehicle list shows them.
void TstFormHelpers::nextCarCodeWalksEveryVehicle()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    const QStringList open{"#", "%", "-", "0101", "0102", "0201", "03", "1234", "6789", "[1", "_", "_Z",
                           "A-1", "ab", "N1", QString::fromUtf8("가1"), QString::fromUtf8("가AB"), QString::fromUtf8("가나")};
    for (const QString &c : open)
        ExecSQL("INSERT INTO car (code, part) VALUES (?, 1)", {c});
    // A hidden vehicle and a part-2 vehicle are added so the walk must skip both.
    ExecSQL("INSERT INTO car (code, part, hidden) VALUES ('B', 1, 1), ('A0', 2, 0)");
    QStringList listed;
    // The database order of part 1's open codes is checked against the list first, so the walk
    // below is compared with that order.
    Recordset rs = gConn->query("SELECT code FROM car WHERE part = 1 AND hidden = 0 ORDER BY code");
    for (int r = 0; r < rs.RecordCount(); ++r)
        listed << rs.value(r, 0).toString();
    QCOMPARE(listed, open);
    QStringList walked;
    // The size bound stops a walk that would repeat, letting the comparison fail instead of
    // looping.
    for (QString c = GetNextCarCode(1, ""); !c.isEmpty() && walked.size() <= open.size(); c = GetNextCarCode(1, c))
        walked << c;
    QCOMPARE(walked, open);
    // A code typed above in other case, or one that no vehicle has, goes on from its place.
    QCOMPARE(GetNextCarCode(1, "AB"), QString("N1"));
    QCOMPARE(GetNextCarCode(1, "a"), QString("A-1"));
    QCOMPARE(GetNextCarCode(1, "Z"), QString::fromUtf8("가1"));
    QCOMPARE(GetNextCarCode(1, "]"), QString("_"));
}

void TstFormHelpers::notice()
{
    TestEnv env;
    // Notice state is reset at start and end so a notice switched off here does not carry into
    // other tests.
    ResetNoticeState();
    // Message and time go into one argument joined with /T, with spaces kept inside it.
    QCOMPARE(NoticeArguments("자료가 저장되었습니다.", 500), QStringList{"자료가 저장되었습니다./T500"});
    QCOMPARE(NoticeArguments("a b", 500), QStringList{"a b/T500"});
    // The program folder points at a missing path, so ShowNotice cannot find its program.
    qputenv("PELMORA_BIN_DIR", (env.root() + "/nobin").toLocal8Bit());
    BoxAnswerer boxes;
    ShowNotice("자료가 저장되었습니다.");
    // The missing program is reported once with no icon, naming the path that was looked for.
    QCOMPARE(boxes.texts(), QStringList{"플로팅 메시지박스 파일을 찾을 수 없습니다.\r\n" + env.root() + "/nobin/Merulin"});
    QCOMPARE(boxes.boxes[0].icon, QString("none"));
    // Put back: still off until the next run.
    QDir().mkpath(env.root() + "/nobin");
    QFile::copy("/bin/true", env.root() + "/nobin/Merulin");
    ShowNotice("again");
    QCOMPARE(boxes.boxes.size(), 1);
    ResetNoticeState();
}

void TstFormHelpers::keyCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("code");
    QTest::newRow("F2") << int(Qt::Key_F2) << 0 << 113;
    QTest::newRow("F8") << int(Qt::Key_F8) << 0 << 119;
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 46;
    QTest::newRow("period is not Delete") << int(Qt::Key_Period) << 0 << 190;
    QTest::newRow("keypad period") << int(Qt::Key_Period) << int(Qt::KeypadModifier) << 110;
    QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << 189;
    QTest::newRow("A") << int(Qt::Key_A) << 0 << 65;
    QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 101;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 40;
}

void TstFormHelpers::keyCodes()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(int, code);
    // Only the key and modifiers are set; no text is attached to the event.
    QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(mods));
    QCOMPARE(VbKeyCode(&e), code);
}

PELMORA_TEST_MAIN(TstFormHelpers)
#include "tst_formhelpers.moc"
