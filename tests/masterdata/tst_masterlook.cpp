// The vehicle list as drawn: the rows of its search-field combo whole in the box and in the
// opened list, its red 삭제 button grey while disabled, its office list readable.
#include "AppTest.h"
#include "EventOrder.h"
#include "InkProbe.h"
#include "MasterFixture.h"
#include "controls/VXCombo.h"
#include "core/util/modTwips.h"
#include "masterdata/FBCar_admin.h"
#include "platform/ChameleonButton.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QStyleOptionComboBox>

using namespace MasterFixture;

namespace {

FBCar_admin *openList(Host &host)
{
    addOffice(1, "서울본사");
    addOffice(2, "부산지점");
    addCar("0001", 1, "서울12가3456", "야간");
    LoadAreaPartNames();
    auto *w = host.open(new FBCar_admin);
    if (!QTest::qWaitFor([w] { return w->IsLoaded(); }))
        return nullptr;
    return w;
}

QRect textField(QComboBox *c)
{
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.subControls = QStyle::SC_All;
    // The style draws the chosen row one pixel inside the field, clipped there.
    return c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).adjusted(1, 0, -1, 0);
}

QRect captionArea(QWidget *b) { return b->rect().adjusted(4, 4, -4, -4); }

} // namespace

class TstMasterLook : public QObject
{
    Q_OBJECT
    std::unique_ptr<Env> env;

private slots:
    void initTestCase() { printkit::prepare(); }
    void init() { env = std::make_unique<Env>(); }
    void cleanup() { env.reset(); }
    void searchFieldRowsWhole_data();
    void searchFieldRowsWhole();
    void deleteButtonGreyWhenDisabled();
    void officeListReadable();
    void longOfficeNameNotCut_data();
    void longOfficeNameNotCut();
};

void TstMasterLook::searchFieldRowsWhole_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::newRow("차량코드") << 0 << "차량코드";
    QTest::newRow("등록번호") << 1 << "등록번호";
    QTest::newRow("비고") << 2 << "비고";
}

// The search-field combo keeps its design size (1095 twips), narrower than "등록번호" in the
// Nanum coding font: the chosen row and every row of the opened list are drawn whole.
void TstMasterLook::searchFieldRowsWhole()
{
    QFETCH(int, row);
    QFETCH(QString, caption);
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    QComboBox *c = w->cmbFindKey->cmbMain();
    const QFont font = c->font();
    w->cmbFindKey->setListIndex(row);
    QCOMPARE(c->currentText(), caption);
    const QRect field = textField(c);
    const Ink closed = inkIn(drawnImage(c), field);
    QString why;
    QVERIFY2(!closed.touches(field.right()), qPrintable(QString("ink up to %1 of %2").arg(closed.right).arg(field.right())));
    QVERIFY2(wholeCaption(closed, caption, font, &why), qPrintable(why));

    // Opened by the mouse, as the user opens it.
    QTest::mouseClick(c, Qt::LeftButton);
    QAbstractItemView *view = c->view();
    QTRY_VERIFY(view->isVisible());
    QVERIFY(eventorder::runQueued());
    const QImage list = drawnImage(view->viewport());
    const QRect r = view->visualRect(c->model()->index(row, 0)) & view->viewport()->rect();
    const Ink open = inkIn(list, r.adjusted(0, 1, 0, -1));
    QVERIFY2(!open.touches(view->viewport()->width() - 1), "the row runs into the edge of the list");
    QVERIFY2(wholeCaption(open, caption, view->font(), &why), qPrintable(why));
    // The opened list is wide enough: its rows keep their size.
    QVERIFY2(qAbs(open.width() - referenceInk(caption, view->font()).width()) <= 2, qPrintable(why));
    c->hidePopup();
}

// 삭제 F4 has a red caption; disabled, it is the grey of every disabled button.
void TstMasterLook::deleteButtonGreyWhenDisabled()
{
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    QVERIFY(hasRedInk(drawnImage(w->btnDel), captionArea(w->btnDel)));
    w->btnDel->setEnabled(false);
    w->btnQuery->setEnabled(false);
    const QImage del = drawnImage(w->btnDel);
    QVERIFY2(!hasRedInk(del, captionArea(w->btnDel)), "a disabled 삭제 still shows red");
    const QColor a = darkestIn(del, captionArea(w->btnDel));
    const QColor b = darkestIn(drawnImage(w->btnQuery), captionArea(w->btnQuery));
    QVERIFY2(sameColour(a, b), qPrintable(a.name() + " vs " + b.name()));
    w->btnDel->setEnabled(true);
    QVERIFY(hasRedInk(drawnImage(w->btnDel), captionArea(w->btnDel)));
}

void TstMasterLook::officeListReadable()
{
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    QTest::mouseClick(w->cmbAreaPart, Qt::LeftButton);
    QAbstractItemView *view = w->cmbAreaPart->view();
    QTRY_VERIFY(view->isVisible());
    QVERIFY(eventorder::runQueued());
    const Ink ink = inkIn(drawnImage(view->viewport()), view->visualRect(view->currentIndex()).adjusted(2, 1, -2, -1), 1.05);
    const double k = AppLook::Contrast(ink.background, ink.strongest);
    QVERIFY2(k >= 4.5, qPrintable(QString("%1 on %2: %3").arg(ink.strongest.name(), ink.background.name()).arg(k)));
    // Rows that fit the opened list keep the list's font.
    const QImage drawn = drawnImage(view->viewport());
    for (int i = 0; i < w->cmbAreaPart->count(); ++i) {
        if (i == view->currentIndex().row())
            continue; // its highlight reaches the row's edge
        const QString text = w->cmbAreaPart->itemText(i);
        const Ink row = inkIn(drawn, view->visualRect(w->cmbAreaPart->model()->index(i, 0)).adjusted(2, 1, -2, -1), 1.05);
        const int want = referenceInk(text, w->cmbAreaPart->font()).width();
        QVERIFY2(qAbs(row.width() - want) <= 2, qPrintable(QString("%1: %2 wide, whole %3").arg(text).arg(row.width()).arg(want)));
    }
    w->cmbAreaPart->hidePopup();
}

void TstMasterLook::longOfficeNameNotCut_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("office");
    QTest::addColumn<bool>("dots");
    for (const char *box : {"list", "dialog"}) {
        QTest::newRow(QByteArray(box) + ": ten syllables") << box << 5 << true;
        QTest::newRow(QByteArray(box) + ": short name") << box << 3 << false;
    }
}

// An office name of ten syllables in a closed office list, the vehicle list's and the 구분 box of
// its edit dialog (추가 F2): never cut at the edge of the box nor drawn too small to read; put in
// dots at the readable size, with the whole name as the box's tip. A short name keeps its font.
void TstMasterLook::longOfficeNameNotCut()
{
    QFETCH(QString, box);
    QFETCH(int, office);
    QFETCH(bool, dots);
    addOffice(5, "광주광역시서구지사장");
    addOffice(3, "본사");
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    auto check = [&](QComboBox *c) {
        c->setCurrentIndex(c->findData(office));
        const QString caption = c->currentText();
        QVERIFY(caption.startsWith(QString::number(office) + " "));
        QVERIFY(eventorder::runQueued());
        const ClosedCombo seen = closedCombo(c);
        QVERIFY(seen.ink.any());
        QVERIFY2(!seen.ink.touches(seen.field.right()),
                 qPrintable(QString("cut: ink up to %1 of %2").arg(seen.ink.right).arg(seen.field.right())));
        bool elided = false;
        QString why;
        QVERIFY2(readableCaption(seen.ink, seen.tip, caption, c->font(), &elided, &why), qPrintable(why));
        QCOMPARE(elided, dots);
        if (!dots) // a name that fits keeps the box's own font
            QVERIFY2(qAbs(seen.ink.width() - referenceInk(caption, c->font()).width()) <= 2, qPrintable(why));
    };
    if (box == "list") {
        check(w->cmbAreaPart);
        return;
    }
    bool shown = false;
    onModal<FBCar_save>([&](FBCar_save *d) {
        shown = true;
        QCOMPARE(d->cmbAreaPart->width(), TwipsToPxX(1590));
        check(d->cmbAreaPart);
        d->btnClose->click();
    });
    QTest::keyClick(w->spList, Qt::Key_F2);
    QVERIFY(shown);
}

PELMORA_TEST_MAIN(TstMasterLook)
#include "tst_masterlook.moc"
