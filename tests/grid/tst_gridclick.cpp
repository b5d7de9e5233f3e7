// Clicks into an editable grid, whose editor stands on the active cell unseen: the first click
// into the cell, whether it brought the editor there or found it there, lets typing replace the
// text; a further click places the caret, and a drag selects what it covers.
#include "AppTest.h"
#include "RealKeys.h"
#include "UserClick.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include <QLineEdit>
#include <QtTest>

namespace {

// An editable grid: 1 text, 2 number; row 2 holds "ABCDEF" and 123456.
struct Sheet
{
    QWidget win;
    fpSpread *g = new fpSpread(&win);
    Sheet()
    {
        g->SetMaxCols(2);
        CommonSpreadDesign(g, false, true, false, true, true);
        SetNumberCell(g, 2, 0, true, -1, false);
        g->SetColWidth(1, 14);
        g->SetColWidth(2, 14);
        g->SetMaxRows(3);
        g->SetText(1, 2, QStringLiteral("ABCDEF"));
        g->SetInteger(2, 2, 123456);
        g->resize(400, 200);
        win.resize(420, 220);
        realkeys::fallback() = &win;
        win.show();
        QApplication::setActiveWindow(&win);
        QVERIFY(QTest::qWaitForWindowActive(&win));
    }
    QRect cell(int col, int row) const { return g->visualRect(g->model()->index(row - 1, col - 1)); }
    // The editor brought to (col, 2) by the Down key.
    bool editorByKeys(int col)
    {
        g->setFocus();
        g->SetActiveCell(col, 1);
        realkeys::key(Qt::Key_Down);
        return editing(col);
    }
    bool editing(int col) const
    {
        return QTest::qWaitFor([&] { return g->IsEditing() && g->ActiveCol() == col && g->ActiveRow() == 2 && g->editor()->hasFocus(); });
    }
};

} // namespace

class TstGridClick : public QObject
{
    Q_OBJECT
private slots:
    void clickOnEditorCell_data();
    void clickOnEditorCell();
    void dragInFirstClick_data();
    void dragInFirstClick();
    void secondClickPlacesCaret_data();
    void secondClickPlacesCaret();
};

static void columns()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::newRow("text cell") << 1 << "ABCDEF";
    QTest::newRow("number cell") << 2 << "123456";
}

void TstGridClick::clickOnEditorCell_data() { columns(); }

// The editor came by keys; a click into the middle of the cell, then typing, replaces the text.
void TstGridClick::clickOnEditorCell()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    Sheet s;
    QVERIFY(s.editorByKeys(col));
    QCOMPARE(s.g->editor()->selectedText(), text);
    userclick::click(s.g->viewport(), s.cell(col, 2).center());
    QCOMPARE(s.g->editor()->selectedText(), text);
    realkeys::type("77");
    realkeys::key(Qt::Key_Return);
    QCOMPARE(s.g->CellText(col, 2), QString("77"));
}

void TstGridClick::dragInFirstClick_data() { columns(); }

// The button held down while the hand goes from the middle of the text towards its start:
// the part the hand went over is selected, and what is typed replaces that part only.
void TstGridClick::dragInFirstClick()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    Sheet s;
    QVERIFY(s.editorByKeys(col));
    QCoreApplication::processEvents();
    QLineEdit *ed = s.g->editor();
    const int width = ed->fontMetrics().horizontalAdvance(text), y = ed->height() / 2;
    const int start = (ed->alignment() & Qt::AlignRight) ? ed->width() - 4 - width : 2;
    const QPoint from(start + width / 2, y), to(start + 2, y);
    QTest::mousePress(ed, Qt::LeftButton, {}, from);
    QTest::mouseMove(ed, to);
    QTest::mouseRelease(ed, Qt::LeftButton, {}, to);
    const QString covered = ed->selectedText();
    QVERIFY2(!covered.isEmpty() && covered.size() < text.size() && text.startsWith(covered), qPrintable(covered));
    realkeys::type("9");
    realkeys::key(Qt::Key_Return);
    QCOMPARE(s.g->CellText(col, 2), "9" + text.mid(covered.size()));
}

void TstGridClick::secondClickPlacesCaret_data() { columns(); }

// A click on another cell brings the editor with the text selected; the next click, at the
// cell's left edge, puts the caret in front of the text, and what is typed goes there.
void TstGridClick::secondClickPlacesCaret()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    Sheet s;
    s.g->setFocus();
    s.g->SetActiveCell(col, 1);
    userclick::click(s.g->viewport(), s.cell(col, 2).center());
    QVERIFY(s.editing(col));
    QCOMPARE(s.g->editor()->selectedText(), text);
    userclick::click(s.g->viewport(), s.cell(col, 2).topLeft() + QPoint(3, 3));
    QVERIFY(!s.g->editor()->hasSelectedText());
    QCOMPARE(s.g->editor()->cursorPosition(), 0);
    realkeys::type("9");
    realkeys::key(Qt::Key_Return);
    QCOMPARE(s.g->CellText(col, 2), "9" + text);
}

PELMORA_TEST_MAIN(TstGridClick)
#include "tst_gridclick.moc"
