// A click into a box selects its whole text as Tab does, so that what is typed replaces it: in
// every kind of box the program makes, the first click into a box whose text the focus has
// selected keeps it selected, and a further click places the caret. The office dialog's code
// box, reached by the list's 추가 as the clerk does, is read back from the database.
#include "AppTest.h"
#include "MasterFixture.h"
#include "UserClick.h"
#include "controls/InputClasses.h"
#include "core/forms/FrmLogin.h"
#include "core/forms/frmCngPwd.h"
#include "core/util/modMain.h"
#include "grid/sheet/FrmFindInSpread.h"
#include "grid/print/FrmSPPrint_PrintDlg.h"
#include "masterdata/FBOffice_admin.h"
#include "masterdata/FBOffice_save.h"
#include "platform/ChameleonButton.h"
#include <QCheckBox>
#include <QRadioButton>

using namespace MasterFixture;
using userclick::click;

namespace {

// A window with two boxes of the program's own kind.
struct TwoBoxes : QWidget
{
    VXText *first = new VXText(this), *second = new VXText(this);
    TwoBoxes()
    {
        first->move(10, 10);
        second->move(10, 60);
        resize(300, 120);
    }
};

// Where the box stands: the window, the box and another control of that window.
struct Place
{
    QPointer<QWidget> window;
    QLineEdit *box = nullptr;
    QWidget *other = nullptr;
    std::function<QString()> text; // what the box holds as its owner reads it
};

Place make(const QString &kind)
{
    Place p;
    if (kind == "text box" || kind == "number box") {
        auto *w = new TwoBoxes;
        if (kind == "number box") {
            w->second->setAcceptType(AcceptNumber);
            w->second->setMaxLength(1);
        }
        p.window = w;
        p.box = w->second->txtBox();
        p.other = w->first->txtBox();
        p.text = [t = w->second] { return t->Text(); };
    } else if (kind == "login password") {
        auto *w = new FrmLogin;
        w->Load();
        p.window = w;
        p.box = w->txtPass;
        p.other = w->chkSavePwd;
    } else if (kind == "password change") {
        auto *w = new frmCngPwd;
        p.window = w;
        p.box = w->txtPass[1];
        p.other = w->txtPass[0];
    } else if (kind == "find in grid") {
        auto *w = new FrmFindInSpread;
        p.window = w;
        p.box = w->txtFindWd;
        p.other = w->cboFindDir;
    } else if (kind == "print pages") {
        auto *w = new FrmSPPrint_PrintDlg;
        p.window = w;
        w->Option1(3)->click(); // the page boxes open
        p.box = w->Text1(1);
        p.other = w->Text1(0);
    }
    if (p.box && !p.text)
        p.text = [b = p.box] { return b->text(); };
    return p;
}

bool hasFocusNow(QWidget *w)
{
    return QTest::qWaitFor([w] { return w->hasFocus(); });
}

} // namespace

class TstBoxSelect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clickSelectsWholeText_data();
    void clickSelectsWholeText();
    void officeCodeByClick_data();
    void officeCodeByClick();
};

void TstBoxSelect::initTestCase() { printkit::prepare(); }

void TstBoxSelect::clickSelectsWholeText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byTab"); // the focus came by Tab, then the click; else by the click
    const QList<QStringList> kinds{{"text box", "ABC", "xy"},     {"number box", "0", "3"},
                                   {"login password", "secret", "pw"}, {"password change", "old", "new"},
                                   {"find in grid", "word", "12"},   {"print pages", "1", "5"}};
    for (bool byTab : {false, true})
        for (const QStringList &k : kinds)
            QTest::newRow(qPrintable(k[0] + (byTab ? ", Tab then click" : ", click"))) << k[0] << k[1] << k[2] << byTab;
}

// The box gets the focus by a click (or by Tab and is clicked then): its whole text is
// selected, the typed text replaces it; the next click puts the caret where it points.
void TstBoxSelect::clickSelectsWholeText()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(bool, byTab);
    Env env;
    Place p = make(kind);
    QVERIFY(p.window && p.box && p.other);
    std::unique_ptr<QWidget> owner(p.window.data());
    p.window->show();
    QApplication::setActiveWindow(p.window);
    QVERIFY(QTest::qWaitForWindowActive(p.window));
    p.box->setEnabled(true);
    p.box->setText(text);
    p.other->setFocus();
    QVERIFY(hasFocusNow(p.other));
    if (byTab) {
        p.box->setFocus(Qt::TabFocusReason);
        QVERIFY(hasFocusNow(p.box));
        QCOMPARE(p.box->selectedText(), text);
    }
    click(p.box);
    QVERIFY(hasFocusNow(p.box));
    QCOMPARE(p.box->selectedText(), text);
    printkit::typeText(p.box, typed);
    QCOMPARE(p.text(), typed);
    // Clicked again: the caret at the box's left end, nothing selected.
    p.box->selectAll();
    click(p.box, QPoint(2, p.box->height() / 2));
    QVERIFY(!p.box->hasSelectedText());
    QCOMPARE(p.box->cursorPosition(), 0);
}

void TstBoxSelect::officeCodeByClick_data()
{
    QTest::addColumn<bool>("fromName"); // the name typed first, then a click into the code box
    QTest::newRow("code box clicked as the dialog opens") << false;
    QTest::newRow("code box clicked after the name") << true;
}

// 사업장 추가: a single click into the code box, 3, the name, F2: office 3 is stored.
void TstBoxSelect::officeCodeByClick()
{
    QFETCH(bool, fromName);
    Env env;
    addOffice(1, "본사");
    LoadAreaPartNames();
    Host host;
    auto *w = host.open(new FBOffice_admin);
    QVERIFY(QTest::qWaitFor([w] { return w->IsLoaded(); }));
    BoxAnswerer boxes;
    QString codeBefore;
    onModal<FBOffice_save>([&](FBOffice_save *d) {
        QLineEdit *code = d->htField(0)->txtBox(), *name = d->htField(1)->txtBox();
        QVERIFY(hasFocusNow(code));
        if (fromName) {
            click(name);
            QVERIFY(hasFocusNow(name));
            type(name, "삼호");
        }
        click(code);
        QVERIFY(hasFocusNow(code));
        codeBefore = code->selectedText();
        type(code, "3");
        if (!fromName) {
            QTest::keyClick(code, Qt::Key_Tab);
            QVERIFY(hasFocusNow(name));
            type(name, "삼호");
        }
        pressF2(d);
    });
    click(w->btnAdd);
    QCOMPARE(codeBefore, QString("0"));
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(column("SELECT name FROM office WHERE code = 3"), QStringList{"삼호"});
}

PELMORA_TEST_MAIN(TstBoxSelect)
#include "tst_boxselect.moc"
