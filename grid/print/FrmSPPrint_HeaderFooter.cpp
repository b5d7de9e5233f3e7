/*
 * Edits the print header or footer as a grid of lines, each holding left, centre and right text
 * cells with a font button beside each one. The text of gPrintProps.PrintHeader or PrintFooter is
 * parsed into m_doc and shown cell by cell. Per-cell fonts live in m_fonts and page-number flags
 * in m_static, both indexed line*3+part. Result writes the document back when the user saves. A
 * text cell sits in an even grid column and its font button in the odd column after it. The radio
 * buttons choose which string is edited, and switching reloads it from gPrintProps.
 */
#include "grid/print/FrmSPPrint_HeaderFooter.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modMsgBox.h"
#include "grid/print/modSpreadPrint.h"
#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

// The edit grid: tells when a cell begins to be edited and can end an edit in progress.
class HfEditGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    // Called by the delegate each time an editor is created; the dialog uses it to enable Save.
    std::function<void()> onEditStart;
    // A QPointer, so an editor that has been closed and deleted reads as null and finishEdit then
    // does nothing.
    QPointer<QWidget> editor;
    void finishEdit()
    {
        if (editor) {
            // commitData runs before closeEditor so that the typed text reaches the item before
            // the editor goes away.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

namespace {
// Number of lines created at start. ensureLines adds more when a parsed document has more lines.
const int kLines = 9;
const QColor kPageColor(128, 128, 128);
// A text cell shows its text with the page marks spelt out; this role keeps the text itself,
// as it was last read or set, marks included.
const int kTextRole = Qt::UserRole + 1;

class HfDelegate : public QStyledItemDelegate
{
public:
    explicit HfDelegate(HfEditGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    // Records each new editor on the grid so that finishEdit can later commit it.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, o, i);
        m_grid->editor = w;
        if (m_grid->onEditStart)
            m_grid->onEditStart();
        return w;
    }

private:
    HfEditGrid *m_grid;
};

QFont toQFont(const HfFont &f)
{
    QFont q(f.name);
    // A size of 0 or less is shown as 10 points.
    q.setPointSizeF(f.size > 0 ? f.size : 10);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strike);
    return q;
}

QLabel *label(const QString &text, QWidget *parent, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    return l;
}
}

FrmSPPrint_HeaderFooter::FrmSPPrint_HeaderFooter(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Change Header/Footer Attributes"));
    SetTitleButtons(this, TitleClose | TitleMinimise, Qt::Dialog);
    InitFormFocus(this);
    QFont wf(QStringLiteral("MS Sans Serif"));
    wf.setPointSizeF(8.25);
    wf.setBold(true);
    setFont(wf);
    // Registered as the open header/footer window so that UnloadPrintWindows can close it.
    TrackPrintWindow(PrintWindow::HeaderFooter, this);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(label(QStringLiteral("  To customize header or footer text:"), this, true));
    lay->addWidget(label(QStringLiteral("1. Choose to apply text to the Header or Footer"), this));
    lay->addWidget(label(QStringLiteral("2. Enter your text below and press the OK button to save your changes"), this));
    lay->addWidget(label(QStringLiteral("- Text in the first column will be left justified, center column will be "
                                        "centered, and the right column will be right justified"), this));
    lay->addWidget(label(QStringLiteral("- You can change the font characteristics by pressing the button next to "
                                        "the selected cell"), this));

    auto *apply = new QGroupBox(QStringLiteral("Apply to"), this);
    auto *al = new QHBoxLayout(apply);
    m_apply[0] = new QRadioButton(QStringLiteral("Header Text"), apply);
    m_apply[1] = new QRadioButton(QStringLiteral("FooterText"), apply);
    m_save = new QPushButton(QStringLiteral("Save Header Text"), apply);
    m_save->setEnabled(false);
    m_reset = new QPushButton(QStringLiteral("Reset Text"), apply);
    auto *warn = label(QStringLiteral("Press the Save button before changing the 'Apply to' to avoid losing your changes"), apply);
    warn->setWordWrap(true);
    al->addWidget(m_apply[0]);
    al->addWidget(m_apply[1]);
    al->addWidget(m_save);
    al->addWidget(warn, 1);
    al->addWidget(m_reset);
    // The header is chosen at start, which matches the GetHeaderDetail of PrintHeader at the end
    // of the constructor. Bold marks the chosen option, and Option3_Click keeps it that way.
    m_apply[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        QFont f = m_apply[i]->font();
        f.setBold(i == 0);
        m_apply[i]->setFont(f);
        connect(m_apply[i], &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
    }
    for (QPushButton *b : {m_save, m_reset}) {
        QFont f = b->font();
        f.setBold(false);
        b->setFont(f);
    }
    lay->addWidget(apply);

    m_grid = new HfEditGrid(this);
    lay->addWidget(m_grid, 1);
    auto *pageRow = new QHBoxLayout;
    auto *pageLabel = label(QStringLiteral("To Insert Page Numbers:"), this, true);
    pageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pageRow->addWidget(pageLabel);
    pageRow->addWidget(label(QStringLiteral("Right click the mouse to insert/remove page numbering to the highlighted cell"), this));
    lay->addLayout(pageRow);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->setDefault(true);
    auto *bl = new QHBoxLayout;
    bl->addStretch(1);
    bl->addWidget(m_ok);
    bl->addWidget(m_cancel);
    lay->addLayout(bl);

    // Save writes the grid into the chosen string and stays disabled until the next edit begins.
    connect(m_save, &QPushButton::clicked, this, [this] {
        SaveConfiguration();
        m_save->setEnabled(false);
    });
    connect(m_reset, &QPushButton::clicked, this, [this] { Reset(); });
    // OK saves as well. Cancel only closes, but anything already written by Save remains in
    // gPrintProps.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        SaveConfiguration();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The design size in twips, divided by 15 to get pixels.
    resize(9660 / 15, 5865 / 15);
    InitSpread();
    // Must follow InitSpread, because filling the cells needs the rows and items it creates.
    GetHeaderDetail(gPrintProps.PrintHeader);
}

QTableWidget *FrmSPPrint_HeaderFooter::fpSpread1() const { return m_grid; }

bool FrmSPPrint_HeaderFooter::header() const { return m_apply[0]->isChecked(); }

void FrmSPPrint_HeaderFooter::InitSpread()
{
    QFont gf(QStringLiteral("MS Sans Serif"));
    gf.setPointSizeF(8.25);
    m_grid->setFont(gf);
    m_grid->setColumnCount(6);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Left Justify"), QString(), QStringLiteral("Center"), QString(),
                                       QStringLiteral("Right Justify"), QString()});
    m_grid->setShowGrid(false);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setTabKeyNavigation(true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->setItemDelegate(new HfDelegate(m_grid));
    // Only the start of a text edit enables Save. Font changes and page-number toggles leave it as
    // it is.
    m_grid->onEditStart = [this] {
        if (!m_save->isEnabled())
            m_save->setEnabled(true);
    };
    m_grid->verticalHeader()->setFixedWidth(40);
    // Even text columns are 160 pixels wide and odd button columns 24.
    for (int c = 0; c < 6; ++c)
        m_grid->setColumnWidth(c, c % 2 == 0 ? 160 : 24);
    // Right-clicks on the grid reach RightClick through this dialog's eventFilter.
    m_grid->viewport()->installEventFilter(this);
    ensureLines(kLines);
}

void FrmSPPrint_HeaderFooter::ensureLines(int n)
{
    const int have = m_grid->rowCount();
    // The grid only ever grows. A shorter document leaves extra lines behind, which
    // GetHeaderDetail blanks.
    if (n <= have)
        return;
    m_grid->setRowCount(n);
    // Both vectors are sized to three entries per line before the new cells are filled, because
    // setCellFont and setPageNumberCell write into them.
    m_fonts.resize(n * 3);
    m_static.resize(n * 3);
    for (int r = have; r < n; ++r) {
        m_grid->setVerticalHeaderItem(r, new QTableWidgetItem(QStringLiteral("Line %1").arg(r + 1)));
        for (int k = 0; k < 3; ++k) {
            auto *it = new QTableWidgetItem;
            m_grid->setItem(r, k * 2, it);
            m_fonts[r * 3 + k] = DefaultHfFont();
            m_static[r * 3 + k] = false;
            setCellFont(r, k, DefaultHfFont());
            // Starts each new cell editable, in black, with empty text.
            setPageNumberCell(r, k, false);
            setCellText(r, k, QString());
            auto *b = new QPushButton(QStringLiteral("..."));
            QFont bf = b->font();
            bf.setBold(true);
            b->setFont(bf);
            m_grid->setCellWidget(r, k * 2 + 1, b);
            // r and k are captured by value, so each button opens the font of its own cell.
            connect(b, &QPushButton::clicked, this, [this, r, k] { FontButtonClicked(r, k); });
        }
    }
}

QPushButton *FrmSPPrint_HeaderFooter::FontButton(int line, int part) const
{
    return qobject_cast<QPushButton *>(m_grid->cellWidget(line, part * 2 + 1));
}

// value() returns a default HfFont, or false in IsPageNumberCell, for an index past the end.
HfFont FrmSPPrint_HeaderFooter::CellFont(int line, int part) const { return m_fonts.value(line * 3 + part); }

bool FrmSPPrint_HeaderFooter::IsPageNumberCell(int line, int part) const { return m_static.value(line * 3 + part); }

void FrmSPPrint_HeaderFooter::setCellText(int line, int part, const QString &text)
{
    QTableWidgetItem *it = m_grid->item(line, part * 2);
    it->setData(kTextRole, text);
    // The item displays HfShownText of the text, while kTextRole keeps the text as given.
    it->setText(HfShownText(text));
}

QString FrmSPPrint_HeaderFooter::CellText(int line, int part) const
{
    const QTableWidgetItem *it = m_grid->item(line, part * 2);
    return HfTextFromShown(it->text(), it->data(kTextRole).toString());
}

void FrmSPPrint_HeaderFooter::setCellFont(int line, int part, const HfFont &f)
{
    m_fonts[line * 3 + part] = f;
    // The font is stored even when the cell's item does not exist yet.
    if (QTableWidgetItem *it = m_grid->item(line, part * 2))
        it->setFont(toQFont(f));
}

void FrmSPPrint_HeaderFooter::setPageNumberCell(int line, int part, bool on)
{
    QTableWidgetItem *it = m_grid->item(line, part * 2);
    m_static[line * 3 + part] = on;
    // A page-number cell is made read-only, grey, and set to the page mark. Turning the flag off
    // restores editing and black but leaves the text for the caller to set.
    if (on) {
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setForeground(kPageColor);
        setCellText(line, part, QString(kHfPageNumberMark));
    } else {
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        it->setForeground(QColor(Qt::black));
    }
}

void FrmSPPrint_HeaderFooter::GetHeaderDetail(const QString &detailtext)
{
    // Texts go; cell types and fonts stay as they are.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int k = 0; k < 3; ++k)
            setCellText(r, k, QString());
    HfParseError err = HfParseError::None;
    m_doc = ParseHfDocument(detailtext, &err);
    // Adds rows when the document has more lines than the grid.
    ensureLines(m_doc.lines.size());
    for (int r = 0; r < m_doc.lines.size(); ++r) {
        for (int k = 0; k < 3; ++k) {
            const HfCell &c = m_doc.lines[r].cells[k];
            // A cell absent from the document keeps its previous font and page-number flag. A
            // present cell with empty text gets its font but keeps its flag.
            if (!c.present)
                continue;
            setCellFont(r, k, c.font);
            if (c.text == QString(kHfPageNumberMark)) {
                setPageNumberCell(r, k, true);
            } else if (!c.text.isEmpty()) {
                setPageNumberCell(r, k, false);
                setCellText(r, k, c.text);
            }
        }
    }
    // A parse error is reported after whatever was parsed has been shown. m_doc is kept as parsed.
    if (err == HfParseError::FontName)
        MsgPlain(QStringLiteral("Error parsing FONT NAME"), QStringLiteral("GetHeaderDetail"));
    else if (err == HfParseError::FontSize)
        MsgPlain(QStringLiteral("Error parsing FONT SIZE"), QStringLiteral("GetHeaderDetail"));
}

QString FrmSPPrint_HeaderFooter::Result()
{
    // last is the lowest line with any non-empty shown text. m_doc is extended to reach it but
    // never shortened, so trailing lines from the parse stay, with their current, possibly empty,
    // texts.
    int last = -1;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int k = 0; k < 3; ++k)
            if (!m_grid->item(r, k * 2)->text().isEmpty())
                last = r;
    while (m_doc.lines.size() <= last)
        m_doc.lines.push_back(HfLine());
    for (int r = 0; r < m_doc.lines.size(); ++r)
        for (int k = 0; k < 3; ++k) {
            HfCell &c = m_doc.lines[r].cells[k];
            // Every cell of every line in m_doc is overwritten from the grid and m_fonts.
            c.text = CellText(r, k);
            c.font = m_fonts[r * 3 + k];
        }
    return WriteHfDocument(m_doc);
}

void FrmSPPrint_HeaderFooter::SaveConfiguration()
{
    // The edit in progress is ended and pending events are processed, so the typed text is in the
    // item before Result reads it.
    m_grid->finishEdit();
    QCoreApplication::processEvents();
    const QString text = Result();
    if (header())
        gPrintProps.PrintHeader = text;
    else
        gPrintProps.PrintFooter = text;
}

void FrmSPPrint_HeaderFooter::Option3_Click(int index)
{
    for (int i = 0; i < 2; ++i) {
        QFont f = m_apply[i]->font();
        f.setBold(i == index);
        m_apply[i]->setFont(f);
    }
    // Reloading replaces the grid from gPrintProps, so unsaved edits to the other string are lost.
    // Save keeps its enabled state.
    GetHeaderDetail(index == 0 ? gPrintProps.PrintHeader : gPrintProps.PrintFooter);
    m_save->setText(index == 0 ? QStringLiteral("Save Header Text") : QStringLiteral("Save Footer Text"));
}

void FrmSPPrint_HeaderFooter::Reset()
{
    // Only after a yes, the chosen string in gPrintProps is cleared at once, not only the grid.
    if (MsgYesNo(QStringLiteral("Are you sure you want to clear the text and formatting for the selected header?"),
                 QStringLiteral("Clear Text"))
        != vbYes)
        return;
    if (header())
        gPrintProps.PrintHeader.clear();
    else
        gPrintProps.PrintFooter.clear();
    GetHeaderDetail(QString());
}

void FrmSPPrint_HeaderFooter::RightClick()
{
    const int r = m_grid->currentRow(), c = m_grid->currentColumn();
    // Only text cells, in even columns, respond; the button columns are ignored.
    if (r < 0 || c < 0 || c % 2 != 0)
        return;
    const int k = c / 2;
    QTableWidgetItem *it = m_grid->item(r, c);
    // Acts as a toggle: a page-number cell with text goes back to an empty editable cell.
    // Otherwise any existing text needs a yes before it is replaced.
    if (IsPageNumberCell(r, k) && !it->text().isEmpty()) {
        setPageNumberCell(r, k, false);
        setCellText(r, k, QString());
        return;
    }
    if (!it->text().isEmpty()
        && MsgYesNo(QStringLiteral("Inserting page numbering in this cell will overwrite your exiting text.  Do you "
                                   "want to replace the existing text with page numbers?"),
                    QStringLiteral("Replace Existing Text"))
            != vbYes)
        return;
    setPageNumberCell(r, k, true);
}

void FrmSPPrint_HeaderFooter::FontButtonClicked(int line, int part)
{
    m_grid->setCurrentCell(line, part * 2);
    const HfFont cur = CellFont(line, part);
    // The dialog is preset with the real family and style names: it looks a font's style up
    // by its translated name otherwise, and misses it.
    QFont preset = toQFont(cur);
    // QFontInfo resolves the family that is actually used, which may differ from the stored name.
    const QString family = QFontInfo(preset).family();
    preset.setFamily(family);
    // The first style whose bold and italic both match the current font is used.
    for (const QString &style : QFontDatabase::styles(family))
        if (QFontDatabase::bold(family, style) == cur.bold && QFontDatabase::italic(family, style) == cur.italic) {
            preset.setStyleName(style);
            break;
        }
    QFontDialog dlg(preset, this);
    // Qt's own font dialog is used rather than the platform's.
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QFont picked = dlg.selectedFont();
    HfFont f;
    // A name that maps to the picked family keeps its own spelling (굴림체 stays 굴림체).
    f.name = QFontInfo(QFont(cur.name)).family() == picked.family() ? cur.name : picked.family();
    // If the picked size is 0 or less, the current size is kept.
    f.size = picked.pointSizeF() > 0 ? picked.pointSizeF() : cur.size;
    f.bold = picked.bold();
    f.italic = picked.italic();
    f.underline = picked.underline();
    f.strike = picked.strikeOut();
    setCellFont(line, part, f);
}

bool FrmSPPrint_HeaderFooter::eventFilter(QObject *o, QEvent *e)
{
    // Only the release of the right button triggers RightClick, and the event still passes on.
    if (o == m_grid->viewport() && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(e)->button() == Qt::RightButton)
        RightClick();
    return QDialog::eventFilter(o, e);
}
