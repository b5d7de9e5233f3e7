// Captions drawn in the Nanum fonts, which are wider than the fonts the controls were sized for:
// labels, panels, buttons, check boxes and the two-column combo all draw a caption that is too
// wide for them in a smaller font, whole, never cut; a caption that fits keeps its font; one that
// would need letters too small to read is put in dots at the readable size, whole in its tip.
#include "AppTest.h"
#include "ControlsTestHost.h"
#include "InkProbe.h"
#include "controls/VXCombo.h"
#include "core/util/AppStart.h"
#include "core/util/modAreaPart.h"
#include "core/util/modTwips.h"
#include "platform/ChameleonButton.h"
#include "platform/SSPanel.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStyleOptionComboBox>

namespace {

struct Sample {
    QWidget *widget = nullptr;
    QRect textArea;   // where the caption may be drawn
    bool centred = false;
};

// One control of the kind with the caption, `room` pixels left for the caption itself.
Sample make(const QString &kind, const QString &caption, const QFont &font, int room, QWidget *parent)
{
    Sample s;
    if (kind == "label") {
        auto *l = new QLabel(caption, parent);
        l->setFont(font);
        l->setFixedSize(room, 24);
        s.widget = l;
    } else if (kind == "panel") {
        auto *p = new SSPanel(caption, parent);
        p->setFont(font);
        p->setFixedSize(room + 4, 24);
        s.widget = p;
        s.centred = true;
    } else if (kind == "button") {
        auto *b = new ChameleonButton(caption, parent);
        b->setFont(font);
        b->setFixedSize(room + 12, 26);
        s.widget = b;
        s.centred = true;
    } else if (kind == "check") {
        auto *c = new QCheckBox(caption, parent);
        c->setFont(font);
        c->setFixedSize(room + 24, 24);
        s.widget = c;
    } else {
        auto *v = new VXCombo(parent);
        v->setFont(font);
        v->AddItem(caption);
        v->setListIndex(0);
        v->resize(room + 28, 20);
        s.widget = v->cmbMain();
    }
    parent->adjustSize();
    return s;
}

QRect textAreaOf(const QString &kind, QWidget *w)
{
    if (kind == "label")
        return w->rect();
    if (kind == "panel")
        return static_cast<QLabel *>(w)->contentsRect();
    if (kind == "button")
        return w->rect().adjusted(3, 3, -3, -3);
    if (kind == "check") {
        QStyleOptionButton o;
        o.initFrom(w);
        return w->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, w);
    }
    auto *c = static_cast<QComboBox *>(w);
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = false;
    o.subControls = QStyle::SC_All;
    return c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).adjusted(1, 0, -1, 0);
}

} // namespace

class TstLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PrepareApplication(*qApp); }
    void captionFits_data();
    void captionFits();
    void menuRowsKeepSize();
    void closedComboTooNarrow_data();
    void closedComboTooNarrow();
};

void TstLook::captionFits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("room"); // the caption's room as a share of its natural width
    QTest::addColumn<bool>("dots");
    for (const char *kind : {"label", "panel", "button", "check", "combo"}) {
        QTest::newRow(QByteArray(kind) + " a little narrow") << kind << "등록번호" << "굴림체" << 9.75 << 0.88 << false;
        QTest::newRow(QByteArray(kind) + " narrow, still readable") << kind << "차량코드" << "굴림" << 9.0 << 0.9 << false;
        QTest::newRow(QByteArray(kind) + " too narrow to read whole") << kind << "차량코드" << "굴림" << 9.0 << 0.65 << true;
        QTest::newRow(QByteArray(kind) + " long office name") << kind << "광주광역시서구지사장" << "굴림" << 9.75 << 0.6 << true;
        QTest::newRow(QByteArray(kind) + " room enough") << kind << "전표일자" << "굴림" << 9.0 << 1.3 << false;
    }
}

void TstLook::captionFits()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(double, room);
    QFETCH(bool, dots);
    QFont font(family);
    font.setPointSizeF(points);
    const int natural = QFontMetrics(font).horizontalAdvance(caption);
    QWidget host;
    Sample s = make(kind, caption, font, int(natural * room), &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    if (kind == "combo") { // the box's text field, not the box, gets the room
        QWidget *v = s.widget->parentWidget();
        v->resize(v->width() + int(natural * room) - textAreaOf(kind, s.widget).width(), v->height());
        settle();
    }
    const QRect area = textAreaOf(kind, s.widget);
    const Ink ink = inkIn(drawnImage(s.widget), area);
    QVERIFY(ink.any());
    const QString seen = QString("ink %1..%2 in %3..%4").arg(ink.left).arg(ink.right).arg(area.left()).arg(area.right());
    // Cut text runs up to the edge of its place.
    QVERIFY2(!ink.touches(area.right()), qPrintable(seen));
    if (s.centred)
        QVERIFY2(!ink.touches(area.left()), qPrintable(seen));
    QVERIFY2(ink.width() <= area.width(), qPrintable(seen));
    // Readable: the whole caption, no letter left out or put in dots, or its start in dots with
    // the whole caption as the tip.
    bool elided = false;
    QString why;
    QVERIFY2(readableCaption(ink, tipOf(s.widget, area.center()), caption, font, &elided, &why),
             qPrintable(seen + ", " + why));
    QCOMPARE(elided, dots);
    if (room >= 1.0) // a caption that fits keeps its own size
        QVERIFY2(qAbs(ink.width() - referenceInk(caption, font).width()) <= 2, qPrintable(seen + ", " + why));
}

// A menu is as wide as its rows: none of them is drawn smaller, the shortest included.
void TstLook::menuRowsKeepSize()
{
    QMenu menu;
    const QStringList rows{"차량별 수입지출 현황", "차량별 기간집계", "월   별 차량실적 현황"};
    for (const QString &r : rows)
        menu.addAction(r);
    QCursor::setPos(0, 0);
    menu.popup(QPoint(300, 300)); // away from the pointer: no row highlighted
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    const QImage drawn = drawnImage(&menu);
    const QList<QAction *> actions = menu.actions();
    for (int i = 0; i < rows.size(); ++i) {
        const Ink ink = inkIn(drawn, menu.actionGeometry(actions[i]).adjusted(3, 1, -3, -1)); // inside the frame
        const int want = referenceInk(rows[i], menu.font()).width();
        QVERIFY2(qAbs(ink.width() - want) <= 2, qPrintable(QString("%1: %2 wide, whole %3").arg(rows[i]).arg(ink.width()).arg(want)));
    }
    menu.close();
}

void TstLook::closedComboTooNarrow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("room"); // the text field as a share of the caption's natural width
    QTest::addColumn<bool>("dots");
    for (const char *kind : {"two-column", "office"}) {
        QTest::newRow(QByteArray(kind) + ": far too long, in dots") << kind << "5 광주광역시서구지사장" << 0.4 << true;
        QTest::newRow(QByteArray(kind) + ": a little long, smaller") << kind << "5 광주광역시서구지사장" << 0.8 << false;
        QTest::newRow(QByteArray(kind) + ": fits") << kind << "1 본사" << 1.5 << false;
    }
}

// A chosen row far wider than the closed list is drawn in the smallest font with its end in
// dots, never cut at the edge, and the pointer resting on it shows the whole row as a tip.
void TstLook::closedComboTooNarrow()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(double, room);
    QFETCH(bool, dots);
    QWidget host;
    QComboBox *c = nullptr;
    QWidget *box = nullptr;
    if (kind == "two-column") {
        auto *v = new VXCombo(&host);
        v->AddItem(caption);
        v->setListIndex(0);
        c = v->cmbMain();
        box = v;
    } else {
        c = MakeAreaPartCombo(&host, DesignFont("굴림", 12, true));
        c->addItem(caption, 5);
        c->setCurrentIndex(0);
        box = c;
    }
    box->resize(200, box->height());
    host.resize(400, 60);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const int natural = QFontMetrics(c->font()).horizontalAdvance(caption);
    box->resize(box->width() + int(natural * room) - closedCombo(c).field.width(), box->height());
    settle();
    const ClosedCombo seen = closedCombo(c);
    const QString where = QString("ink %1..%2 in %3..%4").arg(seen.ink.left).arg(seen.ink.right).arg(seen.field.left()).arg(seen.field.right());
    QVERIFY(seen.ink.any());
    QVERIFY2(!seen.ink.touches(seen.field.right()), qPrintable("cut at the edge: " + where));
    QString why;
    if (dots) {
        QVERIFY2(!wholeCaption(seen.ink, caption, c->font(), &why), qPrintable(why));
        // Dots after as much of the row as the smallest font lets in.
        QVERIFY2(seen.ink.width() >= seen.field.width() * 2 / 3, qPrintable(where));
        QCOMPARE(seen.tip, caption);
    } else {
        QVERIFY2(wholeCaption(seen.ink, caption, c->font(), &why), qPrintable(why));
        QCOMPARE(seen.tip, QString());
    }
}

PELMORA_TEST_MAIN(TstLook)
#include "tst_look.moc"
