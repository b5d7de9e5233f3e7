// The vehicle list as drawn: the rows of its search-field combo whole in the box and in the
// opened list, its red 삭제 button grey while disabled, its office list readable.
#include "InkProbe.h"
#include "MasterFixture.h"
#include "controls/VXCombo.h"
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
    QTest::qWait(50);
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
    QTest::qWait(50);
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

// An office name of ten syllables in the closed office list: not cut at the edge of the box;
// put in dots when it cannot be drawn whole, with the whole name as the box's tip.
void TstMasterLook::longOfficeNameNotCut()
{
    addOffice(5, "광주광역시서구지사장");
    Host host;
    FBCar_admin *w = openList(host);
    QVERIFY(w);
    const QString caption = "5 광주광역시서구지사장";
    w->cmbAreaPart->setCurrentIndex(w->cmbAreaPart->findData(5));
    QCOMPARE(w->cmbAreaPart->currentText(), caption);
    QTest::qWait(20);
    const ClosedCombo seen = closedCombo(w->cmbAreaPart);
    QVERIFY(seen.ink.any());
    QVERIFY2(!seen.ink.touches(seen.field.right()),
             qPrintable(QString("cut: ink up to %1 of %2").arg(seen.ink.right).arg(seen.field.right())));
    QString why;
    if (!wholeCaption(seen.ink, caption, w->cmbAreaPart->font(), &why))
        QCOMPARE(seen.tip, caption);
}

QTEST_MAIN(TstMasterLook)
#include "tst_masterlook.moc"
