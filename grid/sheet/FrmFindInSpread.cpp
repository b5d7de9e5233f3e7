/*
 * Runs a find dialog over an fpSpread grid. FindNext starts at the grid's active cell and searches
 * either across rows or down columns, wrapping back to the start, then moves the active cell to
 * the match. SetFormInit must be called first to give the grid and its column bounds; until then
 * FindNext returns false. The word, direction and exact-match choice are kept in file-level
 * variables: remember() writes them when the dialog closes or is destroyed, and the constructor
 * reads them back.
 */
#include "grid/sheet/FrmFindInSpread.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modMsgBox.h"
#include "core/util/modTwips.h"
#include "grid/sheet/fpSpread.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
// What the dialog shows again at its next opening.
QString gLastWord;
int gLastDir = 0;
bool gLastSameAll = false;

// Takes a layout given in twips and converts each value to pixels before placing the widget.
void place(QWidget *w, double l, double t, double wd, double h)
{
    w->setGeometry(TwipsToPxX(l), TwipsToPxY(t), TwipsToPxX(wd), TwipsToPxY(h));
}
} // namespace

FrmFindInSpread::FrmFindInSpread(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFindInSpread"));
    setWindowTitle(QStringLiteral("찾기"));
    SetTitleButtons(this, TitleClose, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    InitFormFocus(this);
    setFixedSize(TwipsToPxX(4800), TwipsToPxY(1635));
    txtFindWd = new QLineEdit(this);
    SelectAllOnFocus(txtFindWd);
    place(txtFindWd, 1395, 135, 3300, 330);
    auto *l1 = new QLabel(QStringLiteral("찾을 내용(&F):"), this);
    place(l1, 180, 180, 1140, 195);
    l1->setBuddy(txtFindWd);
    cboFindDir = new QComboBox(this);
    cboFindDir->addItems({QStringLiteral("행(가로방향)"), QStringLiteral("열(세로방향)")});
    place(cboFindDir, 1395, 540, 1770, 300);
    auto *l2 = new QLabel(QStringLiteral("검색 방향(&D):"), this);
    place(l2, 180, 585, 1140, 195);
    l2->setBuddy(cboFindDir);
    chkSameAll = new QCheckBox(QStringLiteral("완전일치(&A)"), this);
    place(chkSameAll, 3330, 585, 1320, 240);
    cmdFind = new QPushButton(QStringLiteral("다음 찾기(&N)"), this);
    place(cmdFind, 2160, 1035, 1230, 420);
    cmdFind->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    place(cmdClose, 3465, 1035, 1230, 420);
    connect(cmdFind, &QPushButton::clicked, this, [this]() { FindNext(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    cboFindDir->setCurrentIndex(0);
    txtFindWd->setText(gLastWord);
    cboFindDir->setCurrentIndex(gLastDir);
    chkSameAll->setChecked(gLastSameAll);
    // Centres the fixed-size dialog on the primary screen's available area. With no screen, Qt
    // decides where it goes.
    if (QScreen *s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

// Saving here as well as in done() keeps the entries when the dialog is destroyed without passing
// through done().
FrmFindInSpread::~FrmFindInSpread() { remember(); }

void FrmFindInSpread::remember()
{
    gLastWord = txtFindWd->text();
    gLastDir = cboFindDir->currentIndex();
    gLastSameAll = chkSameAll->isChecked();
}

// Runs on every close path, accept or reject. Dropping the grid pointer makes a later FindNext
// return false until SetFormInit is called again.
void FrmFindInSpread::done(int r)
{
    remember();
    m_sp = nullptr;
    QDialog::done(r);
}


void FrmFindInSpread::SetFormInit(fpSpread *sp, long MinCol, long MaxCol)
{
    m_sp = sp;
    if (!sp) return;
    // SearchRow starts after the column it is given, so the start is stored one lower than the
    // first column to search. MinCol 3 gives 2, and the search begins at column 3; -1 gives 0,
    // which is column 1. The end bound is inclusive.
    m_startCol = MinCol == -1 ? 0 : int(MinCol) - 1;
    m_endCol = MaxCol == -1 ? sp->MaxCols() : int(MaxCol);
}

// The first match in a visible column of `row` after column `after`, -1 for none.
int FrmFindInSpread::searchRowVisible(int row, int after) const
{
    const QString word = txtFindWd->text();
    const int flags = chkSameAll->isChecked() ? Spread::SearchWhole : Spread::SearchPartial;
    int c = after;
    for (;;) {
        // Each call continues after the previous hit. A match in a hidden column is stepped over
        // and the search goes on to the right, until it reaches a visible match or -1.
        c = m_sp->SearchRow(row, c, m_endCol, word, flags);
        if (c == -1 || !m_sp->IsColHidden(c)) return c;
    }
}

bool FrmFindInSpread::FindNext()
{
    if (!m_sp) return false;
    fpSpread *sp = m_sp;
    const int r0 = sp->ActiveRow(), c0 = sp->ActiveCol(), maxRows = sp->MaxRows();
    const QString word = txtFindWd->text();
    const int flags = chkSameAll->isChecked() ? Spread::SearchWhole : Spread::SearchPartial;
    int fc = -1, fr = -1;
    // The active row is searched only to the right of the active cell, and each following row in
    // full. The search then wraps to rows 1 through the active row, starting from the first
    // column, so the active cell itself is reached only by the wrap.
    if (cboFindDir->currentIndex() == 0) {
        // Along rows; hidden columns are passed over in every step, so the found cell is one
        // the user can see.
        if (int c = searchRowVisible(r0, c0); c != -1) { fc = c; fr = r0; }
        for (int r = r0 + 1; fc == -1 && r <= maxRows; ++r)
            if (int c = searchRowVisible(r, m_startCol); c != -1) { fc = c; fr = r; }
        for (int r = 1; fc == -1 && r <= r0; ++r)
            if (int c = searchRowVisible(r, m_startCol); c != -1) { fc = c; fr = r; }
    } else {
        // Searches the active column below the active row first, then every later visible column
        // from row 1. It then wraps to the columns from the first bound up to the active column,
        // which covers the rows above the active cell.
        if (!sp->IsColHidden(c0))
            if (int r = sp->SearchCol(c0, r0, maxRows, word, flags); r != -1) { fc = c0; fr = r; }
        for (int c = c0 + 1; fc == -1 && c <= m_endCol; ++c)
            if (!sp->IsColHidden(c))
                if (int r = sp->SearchCol(c, 0, maxRows, word, flags); r != -1) { fc = c; fr = r; }
        for (int c = m_startCol + 1; fc == -1 && c <= c0; ++c)
            if (!sp->IsColHidden(c))
                if (int r = sp->SearchCol(c, 0, maxRows, word, flags); r != -1) { fc = c; fr = r; }
    }
    // If the only match is the active cell, the word occurs nowhere else. It is reported as no
    // match and the grid is left as it was.
    if (fc == -1 || (fc == c0 && fr == r0)) {
        MsgInfo(QStringLiteral("일치하는 데이터가 없습니다."), QStringLiteral("검색실패"));
        return false;
    }
    sp->SetActiveCell(fc, fr);
    sp->SetTopRow(fr);
    return true;
}
