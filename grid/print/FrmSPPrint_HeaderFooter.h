#pragma once
#include "grid/print/PrintHeaderCodes.h"
#include <QDialog>
#include <QVector>

class QPushButton;
class QRadioButton;
class QTableWidget;
class HfEditGrid;

// The header and footer editor: the header or the footer of the grid being printed as
// lines of a left, centre and right part, each with its font. What it writes lasts for the
// current preview only.
class FrmSPPrint_HeaderFooter : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSPPrint_HeaderFooter(QWidget *parent = nullptr);

    void InitSpread();
    void GetHeaderDetail(const QString &detailtext);
    void SaveConfiguration();
    // The code text that the edit grid stands for now.
    QString Result();

    // Edit grid: rows 0.. are the lines, columns 0, 2, 4 the left, centre and right texts,
    // columns 1, 3, 5 their font buttons.
    QTableWidget *fpSpread1() const;
    QRadioButton *Option3(int i) const { return m_apply[i]; }
    QPushButton *Command1() const { return m_ok; }
    QPushButton *Command2() const { return m_cancel; }
    QPushButton *Command3() const { return m_save; }
    QPushButton *Command4() const { return m_reset; }
    QPushButton *FontButton(int line, int part) const;
    HfFont CellFont(int line, int part) const;
    bool IsPageNumberCell(int line, int part) const;
    // A text cell's text, the page codes in it as kHfPageNumberMark / kHfPageCountMark.
    QString CellText(int line, int part) const;
    // The right mouse button on the active cell: page number in or out.
    void RightClick();
    void FontButtonClicked(int line, int part);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Option3_Click(int index);
    void Reset();
    void setPageNumberCell(int line, int part, bool on);
    void setCellText(int line, int part, const QString &text);
    void setCellFont(int line, int part, const HfFont &f);
    void ensureLines(int n);
    bool header() const;

    HfEditGrid *m_grid;
    QRadioButton *m_apply[2];
    QPushButton *m_save, *m_reset, *m_ok, *m_cancel;
    HfDocument m_doc;
    QVector<HfFont> m_fonts;        // per line and part, line * 3 + part
    QVector<bool> m_static;         // page-number (static) cells
};
