// The find-in-grid dialog: order of the visited cells, wrap-around, exact match, hidden
// columns, the column range, the remembered choices.
#include "AppTest.h"
#include "TestEnv.h"
#include "grid/sheet/FrmFindInSpread.h"
#include "grid/sheet/fpSpread.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// 4 rows x 5 columns; "12" is part of several cells.
void fill(fpSpread &g)
{
    // Five columns by four rows. SetText takes the column first, then the row, both counted from
    // 1.
    g.SetMaxCols(5);
    g.SetMaxRows(4);
    const QStringList rows[] = {{"1234", "x", "512", "y", "12"},
                                {"a", "12", "b", "c", "d"},
                                {"e", "f", "g", "12", "h"},
                                {"12", "i", "j", "k", "l"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) g.SetText(c + 1, r + 1, rows[r][c]);
}

// The dialog's choices set explicitly (the dialog remembers the last ones).
void choose(FrmFindInSpread &dlg, const QString &word, int dir, bool exact)
{
    // Direction 0 searches along rows and 1 down columns, as alongRows and downColumns show.
    dlg.txtFindWd->setText(word);
    dlg.cboFindDir->setCurrentIndex(dir);
    dlg.chkSameAll->setChecked(exact);
}

// The active cell as "column,row".
QString at(const fpSpread &g) { return QStringLiteral("%1,%2").arg(g.ActiveCol()).arg(g.ActiveRow()); }

// Presses "다음 찾기" n times; the active cells visited, "none" for a failed search.
QStringList visit(FrmFindInSpread &dlg, fpSpread &g, int n, BoxAnswerer &boxes)
{
    QStringList out;
    for (int i = 0; i < n; ++i) {
        // A failed search is recognised by a new box recorded in BoxAnswerer, since the active
        // cell does not move.
        const int before = boxes.boxes.size();
        dlg.cmdFind->click();
        out << (boxes.boxes.size() > before ? QStringLiteral("none") : at(g));
    }
    return out;
}
} // namespace

class TstFindInSpread : public QObject
{
    Q_OBJECT
private slots:
    void remembersChoices();
    void alongRows();
    void downColumns();
    void exactMatch();
    void onlyInActiveCell();
    void hiddenColumnsSkipped();
    void columnRange();
};

void TstFindInSpread::alongRows()
{
    BoxAnswerer boxes;
    fpSpread g;
    fill(g);
    g.SetActiveCell(1, 1);
    FrmFindInSpread dlg;
    // -1, -1 searches every column; columnRange passes 3 and 4 instead.
    dlg.SetFormInit(&g, -1, -1);
    choose(dlg, QStringLiteral("12"), 0, false);
    // Substring search from (1,1): "512" at (3,1), then (5,1), (2,2), (4,3), (1,4), and finally a
    // wrap back to (1,1), whose "1234" is found only after the wrap.
    QCOMPARE(visit(dlg, g, 6, boxes), QStringList({"3,1", "5,1", "2,2", "4,3", "1,4", "1,1"}));
    // No scrolling is needed for a grid this small.
    QCOMPARE(g.TopRow(), 1);
}

void TstFindInSpread::downColumns()
{
    BoxAnswerer boxes;
    fpSpread g;
    fill(g);
    g.SetActiveCell(1, 1);
    FrmFindInSpread dlg;
    dlg.SetFormInit(&g, -1, -1);
    choose(dlg, QStringLiteral("12"), 1, false);
    // Column by column from (1,1): column 1's next match is row 4, and after column 5 the search
    // wraps to (1,1).
    QCOMPARE(visit(dlg, g, 6, boxes), QStringList({"1,4", "2,2", "3,1", "4,3", "5,1", "1,1"}));
}

void TstFindInSpread::exactMatch()
{
    BoxAnswerer boxes;
    fpSpread g;
    fill(g);
    g.SetActiveCell(1, 1);
    FrmFindInSpread dlg;
    dlg.SetFormInit(&g, -1, -1);
    choose(dlg, QStringLiteral("12"), 0, true);
    // With exact match on, "1234" and "512" are skipped, so after (1,4) the search wraps to (5,1).
    QCOMPARE(visit(dlg, g, 5, boxes), QStringList({"5,1", "2,2", "4,3", "1,4", "5,1"}));
}

void TstFindInSpread::onlyInActiveCell()
{
    BoxAnswerer boxes;
    fpSpread g;
    fill(g);
    g.SetActiveCell(2, 1);
    FrmFindInSpread dlg;
    dlg.SetFormInit(&g, -1, -1);
    choose(dlg, QStringLiteral("x"), 0, false);
    // "x" is only in the active cell (2,1) itself: the search fails and the cursor stays put.
    QCOMPARE(visit(dlg, g, 1, boxes), QStringList({"none"}));
    QCOMPARE(boxes.boxes.last().title, QStringLiteral("검색실패"));
    QCOMPARE(boxes.boxes.last().text, QStringLiteral("일치하는 데이터가 없습니다."));
    QCOMPARE(boxes.boxes.last().icon, QStringLiteral("info"));
    QCOMPARE(at(g), QStringLiteral("2,1"));
    dlg.txtFindWd->setText(QStringLiteral("nowhere"));
    QCOMPARE(visit(dlg, g, 1, boxes), QStringList({"none"}));
}

void TstFindInSpread::hiddenColumnsSkipped()
{
    BoxAnswerer boxes;
    fpSpread g;
    fill(g);
    // SetCol selects the column that SetColHidden acts on; columns 3 and 4 end up hidden.
    g.SetCol(3); g.SetColHidden(true);
    g.SetCol(4); g.SetColHidden(true);
    g.SetActiveCell(1, 1);
    FrmFindInSpread dlg;
    dlg.SetFormInit(&g, -1, -1);
    choose(dlg, QStringLiteral("12"), 0, false);
    // The row of the active cell too: its match in hidden column 3 is passed over.
    QCOMPARE(visit(dlg, g, 4, boxes), QStringList({"5,1", "2,2", "1,4", "1,1"}));
    dlg.cboFindDir->setCurrentIndex(1);
    // Down columns the hidden columns are skipped as well: (4,3) is never reached.
    QCOMPARE(visit(dlg, g, 4, boxes), QStringList({"1,4", "2,2", "5,1", "1,1"}));
}

void TstFindInSpread::columnRange()
{
    BoxAnswerer boxes;
    fpSpread g;
    fill(g);
    g.SetActiveCell(3, 1);
    FrmFindInSpread dlg;
    dlg.SetFormInit(&g, 3, 4);
    choose(dlg, QStringLiteral("12"), 0, false);
    // Columns 3 to 4 only, beyond column 4 never: (5,1) is not found.
    QCOMPARE(visit(dlg, g, 2, boxes), QStringList({"4,3", "3,1"}));
}

void TstFindInSpread::remembersChoices()
{
    {
        FrmFindInSpread dlg;
        QCOMPARE(dlg.txtFindWd->text(), QString());
        QCOMPARE(dlg.cboFindDir->currentIndex(), 0);
        QVERIFY(!dlg.chkSameAll->isChecked());
        QCOMPARE(dlg.cboFindDir->itemText(1), QStringLiteral("열(세로방향)"));
        dlg.txtFindWd->setText(QStringLiteral("abc"));
        dlg.cboFindDir->setCurrentIndex(1);
        dlg.chkSameAll->setChecked(true);
        // Closing through the zero-delay timer ends exec; the new instance below shows the word,
        // direction and exact tick chosen here.
        QTimer::singleShot(0, dlg.cmdClose, &QPushButton::click);
        dlg.exec();
    }
    FrmFindInSpread again;
    QCOMPARE(again.txtFindWd->text(), QStringLiteral("abc"));
    QCOMPARE(again.cboFindDir->currentIndex(), 1);
    QVERIFY(again.chkSameAll->isChecked());
    QCOMPARE(again.windowTitle(), QStringLiteral("찾기"));
}

PELMORA_TEST_MAIN(TstFindInSpread)
#include "tst_findinspread.moc"
