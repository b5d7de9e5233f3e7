// The drop-down boxes of every kind of window, as the main window holds them: Alt+Down and
// Alt+Up open and close each list, the choice kept; plain Down still moves the choice; an
// opened list is as tall as its rows, up to the screen.
#include "AppTest.h"
#include "../grid/tst_printkit.h"
#include "EventOrder.h"
#include "MainDesk.h"
#include "controls/VXCombo.h"
#include "core/forms/FormRegistry.h"
#include "core/util/AppStart.h"
#include "core/forms/frmMain.h"
#include "core/forms/modFrmCtrl.h"
#include "masterdata/FBCar_admin.h"
#include "masterdata/FBCar_save.h"
#include "platform/ChameleonButton.h"
#include "slips/SlipForms.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace {

// Where the window system delivers a key: to an open list while one is up, else to the focus.
QWidget *keyTarget()
{
    if (QWidget *p = QApplication::activePopupWidget())
        return p->focusWidget() ? p->focusWidget() : p;
    return QApplication::focusWidget();
}

// One key event as the keyboard gives it, the shortcut check first.
void keyEvent(bool press, Qt::Key k, Qt::KeyboardModifiers m)
{
    QWidget *w = keyTarget();
    QVERIFY(w);
    QTest::simulateEvent(w, press, k, m, QString(), false);
    QApplication::processEvents();
}

// Alt held, an arrow pressed and released, Alt released: each event to where it lands then.
void altArrow(Qt::Key k)
{
    keyEvent(true, Qt::Key_Alt, Qt::NoModifier);
    keyEvent(true, k, Qt::AltModifier);
    keyEvent(false, k, Qt::AltModifier);
    keyEvent(false, Qt::Key_Alt, Qt::AltModifier);
}

void plainKey(Qt::Key k)
{
    keyEvent(true, k, Qt::NoModifier);
    keyEvent(false, k, Qt::NoModifier);
}

// The list box of a window by name: a two-column combo's own list box, or a plain combo box.
QComboBox *boxIn(QWidget *window, const QString &name)
{
    if (auto *v = window->findChild<VXCombo *>(name))
        return v->cmbMain();
    return window->findChild<QComboBox *>(name);
}

bool isOpen(const QComboBox *b) { return b->view()->isVisible(); }

// No menu of the main window selected or open: Alt released after an arrow is no Alt alone.
bool menuQuiet()
{
    frmMain *m = MainWindow();
    if (!m || m->menuBar()->activeAction())
        return false;
    for (QMenu *menu : m->findChildren<QMenu *>())
        if (menu->isVisible())
            return false;
    return true;
}

// The height the rows of an opened list take, -1 when one of them lies above or below its view.
int rowsHeight(const QComboBox *b)
{
    QAbstractItemView *v = b->view();
    int h = 0;
    for (int r = 0; r < b->count(); ++r) {
        const QRect rect = v->visualRect(b->model()->index(r, b->modelColumn()));
        if (rect.top() < 0 || rect.bottom() > v->viewport()->rect().bottom())
            return -1;
        h += rect.height();
    }
    return h;
}

// A list's frame and margins above and below its rows: a few pixels, never a row's worth.
constexpr int kFrameSlack = 14;

} // namespace

class TstDropLists : public QObject
{
    Q_OBJECT
    std::unique_ptr<MainDesk> d;
    std::unique_ptr<BoxAnswerer> boxes;

    // The window opened from the main window, loaded and with the focus in it.
    QWidget *open(const QString &name) { return d->show(name); }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void altArrowsOpenAndClose_data();
    void altArrowsOpenAndClose();
    void listAsTallAsRows_data() { altArrowsOpenAndClose_data(); }
    void listAsTallAsRows();
    void vehicleDialogBox();
    void emptyBoxLeavesMenuAlone();
    void longListsStopAtScreen();
};

void TstDropLists::initTestCase()
{
    printkit::prepare();
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("PELMORA_QUIET", "1");
}

void TstDropLists::init()
{
    d = std::make_unique<MainDesk>();
    d->f.env.recordNotices();
    boxes = std::make_unique<BoxAnswerer>();
    QVERIFY(d->open());
}

void TstDropLists::cleanup()
{
    d.reset();
    boxes.reset();
}

void TstDropLists::altArrowsOpenAndClose_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::newRow("차량코드 관리 office") << "FBCar_admin" << "cmbAreaPart";
    QTest::newRow("차량코드 관리 search field") << "FBCar_admin" << "cmbFindKey";
    QTest::newRow("차량코드 관리 search mode") << "FBCar_admin" << "cmbFindOP";
    QTest::newRow("운행전표 office") << "FrmSlip_sale" << "cmbAreaPart";
    QTest::newRow("여비지출 등록 office") << "FrmSlip_exp" << "cmbAreaPart";
    QTest::newRow("운행전표 검색 office") << "FrmSlip_salesel" << "cmbAreaPart";
    QTest::newRow("여비지출 검색 office") << "FrmSlip_expsel" << "cmbAreaPart";
    for (int r = 1; r <= 7; ++r)
        QTest::addRow("report %d office", r) << QString("FrmRPT_car%1").arg(r) << "cmbAreaPart";
}

// Alt+Down opens the list and Alt+Up closes it, either of them toggles, and none of them
// changes the choice or leaves the menu bar selected; the focus stays in the box. Without
// Alt, Down moves the choice, in the closed box and in the open list, whose row is kept when
// Alt+Up closes it.
void TstDropLists::altArrowsOpenAndClose()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QWidget *w = open(window);
    QVERIFY(w);
    QComboBox *b = boxIn(w, box);
    QVERIFY(b);
    QVERIFY(b->count() >= 3);
    b->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
    QVERIFY(eventorder::runQueued()); // a two-column combo opens its list by itself on the focus
    if (isOpen(b)) {
        altArrow(Qt::Key_Up);
        QTRY_VERIFY(!isOpen(b));
    }
    b->setCurrentIndex(0);
    for (Qt::Key first : {Qt::Key_Down, Qt::Key_Up})
        for (Qt::Key second : {Qt::Key_Up, Qt::Key_Down}) {
            const QByteArray step = QByteArray(first == Qt::Key_Down ? "Alt+Down" : "Alt+Up") + " then "
                + (second == Qt::Key_Down ? "Alt+Down" : "Alt+Up");
            altArrow(first);
            QVERIFY2(QTest::qWaitFor([b] { return isOpen(b); }), step);
            QVERIFY2(b->currentIndex() == 0, step);
            QVERIFY2(menuQuiet(), step);
            altArrow(second);
            QVERIFY2(QTest::qWaitFor([b] { return !isOpen(b); }), step);
            QVERIFY2(b->currentIndex() == 0, step);
            QVERIFY2(menuQuiet(), step);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
        }
    plainKey(Qt::Key_Down);
    QCOMPARE(b->currentIndex(), 1);
    QVERIFY(!isOpen(b) || QTest::qWaitFor([b] { return !isOpen(b) || QApplication::activePopupWidget(); }));
    if (isOpen(b)) { // a list that opens again by itself on the focus a query gave back
        altArrow(Qt::Key_Up);
        QTRY_VERIFY(!isOpen(b));
    }
    b->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
    altArrow(Qt::Key_Down);
    QTRY_VERIFY(isOpen(b));
    plainKey(Qt::Key_Down);
    altArrow(Qt::Key_Up);
    QTRY_VERIFY(!isOpen(b));
    QCOMPARE(b->currentIndex(), 2);
    QVERIFY(menuQuiet());
}

// An opened list shows every one of its rows, no taller than they are, whatever height its
// window gave it.
void TstDropLists::listAsTallAsRows()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QWidget *w = open(window);
    QVERIFY(w);
    QComboBox *b = boxIn(w, box);
    QVERIFY(b);
    b->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
    QVERIFY(eventorder::runQueued());
    if (!isOpen(b))
        altArrow(Qt::Key_Down);
    QTRY_VERIFY(isOpen(b));
    QVERIFY(eventorder::runQueued());
    const int rows = rowsHeight(b);
    QVERIFY2(rows > 0, "a row lies outside the opened list");
    const int popup = b->view()->window()->height();
    QVERIFY2(popup <= rows + kFrameSlack, qPrintable(QString("list %1 px for rows of %2 px").arg(popup).arg(rows)));
    altArrow(Qt::Key_Up);
    QTRY_VERIFY(!isOpen(b));
}

// The office box of the vehicle dialog (추가 F2 in 차량코드 관리), keyed in the dialog's own
// event loop.
void TstDropLists::vehicleDialogBox()
{
    auto *list = qobject_cast<FBCar_admin *>(open("FBCar_admin"));
    QVERIFY(list);
    list->spList->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list->spList));
    QStringList seen;
    printkit::onModal<FBCar_save>([&](FBCar_save *d) {
        QComboBox *b = d->cmbAreaPart;
        b->setFocus();
        if (!QTest::qWaitFor([b] { return QApplication::focusWidget() == b; }))
            return;
        const int choice = b->currentIndex();
        auto note = [&] { seen << QString("%1 %2 %3").arg(isOpen(b) ? "open" : "closed").arg(b->currentIndex() - choice).arg(menuQuiet()); };
        altArrow(Qt::Key_Down);
        (void)QTest::qWaitFor([b] { return isOpen(b); });
        note();
        const int rows = rowsHeight(b);
        seen << QString("fits %1").arg(rows > 0 && b->view()->window()->height() <= rows + kFrameSlack);
        altArrow(Qt::Key_Up);
        (void)QTest::qWaitFor([b] { return !isOpen(b); });
        note();
        altArrow(Qt::Key_Down);
        (void)QTest::qWaitFor([b] { return isOpen(b); });
        altArrow(Qt::Key_Down);
        (void)QTest::qWaitFor([b] { return !isOpen(b); });
        note();
        plainKey(Qt::Key_Down);
        note();
        d->btnClose->click();
    });
    QTest::keyClick(list->spList, Qt::Key_F2);
    QCOMPARE(seen, (QStringList{"open 0 1", "fits 1", "closed 0 1", "closed 0 1", "closed 1 1"}));
}

// A box without rows (a database without offices) opens nothing, and the Alt of Alt+Down does
// not select the menu bar when it is released.
void TstDropLists::emptyBoxLeavesMenuAlone()
{
    QWidget *w = open("FBCar_admin");
    QVERIFY(w);
    QComboBox *b = boxIn(w, "cmbAreaPart");
    b->clear();
    b->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up}) {
        altArrow(k);
        QVERIFY(eventorder::runQueued());
        QVERIFY(!isOpen(b));
        QVERIFY(menuQuiet());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
    }
    // Alt alone still selects it.
    keyEvent(true, Qt::Key_Alt, Qt::NoModifier);
    keyEvent(false, Qt::Key_Alt, Qt::AltModifier);
    QTRY_VERIFY(!menuQuiet());
}

// A list of more rows than the screen holds stops at the screen; a two-column combo's list
// stops at the height its window gave it.
void TstDropLists::longListsStopAtScreen()
{
    QWidget host;
    host.resize(400, 300);
    auto *vx = new VXCombo(&host);
    vx->setAutoShowItem(false);
    vx->move(10, 10);
    QComboBox *office = MakeAreaPartCombo(&host, QFont());
    office->setGeometry(200, 10, 150, 24);
    for (int i = 0; i < 200; ++i) {
        vx->AddItem(QString("행 %1").arg(i));
        office->addItem(QString("%1 사업장").arg(i), i);
    }
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    const QRect screen = host.screen()->availableGeometry();
    for (QComboBox *b : {vx->cmbMain(), office}) {
        b->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
        altArrow(Qt::Key_Down);
        QTRY_VERIFY(isOpen(b));
        const QRect popup = b->view()->window()->geometry();
        QVERIFY2(popup.height() <= screen.height() && popup.height() > screen.height() * 3 / 4,
                 qPrintable(QString("%1 px high on a screen of %2").arg(popup.height()).arg(screen.height())));
        altArrow(Qt::Key_Up);
        QTRY_VERIFY(!isOpen(b));
    }
    // The size its window gives it: 2000 twips for list and box together.
    vx->SetListSize(2500, 2000);
    vx->cmbMain()->setFocus();
    altArrow(Qt::Key_Down);
    QTRY_VERIFY(isOpen(vx->cmbMain()));
    QCOMPARE(vx->cmbMain()->view()->window()->height() + vx->cmbMain()->height(), 133);
    QVERIFY(vx->cmbMain()->view()->window()->width() >= 166);
    altArrow(Qt::Key_Up);
    QTRY_VERIFY(!isOpen(vx->cmbMain()));
}

PELMORA_TEST_MAIN(TstDropLists)
#include "tst_droplists.moc"
