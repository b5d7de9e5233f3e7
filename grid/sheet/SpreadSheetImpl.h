#pragma once
// Inside of SpreadSheet: storage and formula machinery. Not for use outside grid/.
#include "grid/sheet/SpreadFormula.h"
#include "grid/sheet/SpreadSheet.h"
#include <QHash>
#include <QSet>
#include <deque>
#include <unordered_map>
#include <memory>
#include <vector>

namespace SpreadDetail {

// Rows are kept in storage slots that never move; the visible order is a gap buffer of slot
// numbers, so inserting rows while walking down the grid costs little.
class RowOrder
{
public:
    size_t size() const { return m_buf.size() - (m_ge - m_gs); }
    int at(size_t p) const { return p < m_gs ? m_buf[p] : m_buf[p + (m_ge - m_gs)]; }
    void set(size_t p, int v) { (p < m_gs ? m_buf[p] : m_buf[p + (m_ge - m_gs)]) = v; }
    void clear() { std::vector<int>().swap(m_buf); m_gs = m_ge = 0; }
    void insert(size_t p, const int *vals, size_t n)
    {
        moveGap(p);
        if (m_ge - m_gs < n) grow(n);
        for (size_t i = 0; i < n; ++i) m_buf[m_gs + i] = vals[i];
        m_gs += n;
    }
    void erase(size_t p, size_t n)
    {
        moveGap(p);
        m_ge += n;
    }

private:
    void moveGap(size_t p)
    {
        if (p < m_gs) {
            const size_t n = m_gs - p;
            std::move_backward(m_buf.begin() + long(p), m_buf.begin() + long(m_gs), m_buf.begin() + long(m_ge));
            m_gs -= n;
            m_ge -= n;
        } else if (p > m_gs) {
            const size_t n = p - m_gs;
            std::move(m_buf.begin() + long(m_ge), m_buf.begin() + long(m_ge + n), m_buf.begin() + long(m_gs));
            m_gs += n;
            m_ge += n;
        }
    }
    void grow(size_t need)
    {
        const size_t tail = m_buf.size() - m_ge;
        const size_t cap = std::max(m_buf.size() * 2, m_buf.size() + need + 16);
        std::vector<int> nb(cap);
        std::copy(m_buf.begin(), m_buf.begin() + long(m_gs), nb.begin());
        std::copy(m_buf.begin() + long(m_ge), m_buf.end(), nb.end() - long(tail));
        m_ge = cap - tail;
        m_buf.swap(nb);
    }
    std::vector<int> m_buf;
    size_t m_gs = 0, m_ge = 0;
};

enum : uint8_t { KEmpty = 0, KNum = 1, KText = 2, KErr = 3, KMask = 0x0f, FCellFormula = 0x40, FColFormula = 0x80 };

// A stored cell: 16 bytes. Its text, if any, lives in its column's text pool (ColInfo), the
// cell holding its place there plus one, so that columns of numbers stay small.
struct Cell
{
    double num = 0;     // the number, or the error code of KErr
    uint32_t text = 0;  // place in the column's texts + 1; 0: no text
    uint8_t kind = KEmpty;
};

// A value to store into a cell.
struct CellValue
{
    QString text;
    double num = 0;
    uint8_t kind = KEmpty;
};

enum Attr {
    A_Type, A_Dec, A_Sep, A_Min, A_Max, A_NegRed, A_HAlign, A_VAlign, A_Lock, A_Back, A_Fore,
    A_FontName, A_FontSize, A_Bold, A_Italic, A_Underline, A_Strike,
    A_BtnText, A_BtnColor, A_BtnAlign, A_BtnPic, A_Count
};

// One level's settings; stamp[a] > 0 marks attribute a as set there, and the latest stamp wins.
struct Style
{
    uint32_t stamp[A_Count] = {};
    int type = Spread::CellTypeEdit, dec = 2;
    bool sep = false;
    double mn = -1e15, mx = 1e15;
    bool negRed = false;
    int ha = -1, va = Spread::VAlignCenter;
    bool lock = false;
    QColor back, fore;
    QString fontName;
    double fontSize = 9;
    bool bold = false, italic = false, underline = false, strike = false;
    QString btnText;
    QColor btnColor;
    int btnAlign = 0;
    int btnPic = -1;   // index into Impl::pictures
};

// The number format of a plain row's cell, resolved once per column until a setting changes.
struct FastFmt
{
    uint32_t stamp = 0xffffffffu;
    int type = Spread::CellTypeEdit, dec = 2;
    double mn = -1e15, mx = 1e15;
};

enum : uint8_t { RHidden = 1, RCellStyle = 2, RTag = 4, RHeader = 8, RSpan = 16, RCellFormula = 32, RBorder = 64 };

struct RowInfo
{
    int style = -1;
    float height = -1;
    uint8_t flags = 0;
};

struct HeaderCell
{
    QString text;
    QString tag;
    std::unique_ptr<Style> style;
};

struct RangeCache
{
    int node = -1;
    double sum = 0;
    int errs = 0;
    bool valid = false;
};

struct CellFormula
{
    SpreadFormula::Parsed p;   // references resolved to absolute positions
    int col = 0, row = 0, storage = 0;
    bool none = false;         // the column formula does not reach this cell
    uint32_t visit = 0;
    std::vector<RangeCache> caches;
};

struct ColFormula
{
    SpreadFormula::Parsed p;
    int col = 0;
    std::vector<uint32_t> visit; // per storage slot
    std::vector<RangeCache> caches;
};

struct ColInfo
{
    std::vector<Cell> cells;   // per storage slot
    std::vector<QString> texts;        // the cells' texts
    std::vector<uint32_t> freeTexts;   // places in texts no cell holds
    const QString &textOf(const Cell &c) const { return c.text ? texts[c.text - 1] : noText(); }
    void setText(Cell &c, const QString &t)
    {
        if (t.isNull()) { releaseText(c); return; }
        if (!c.text) {
            if (!freeTexts.empty()) { c.text = freeTexts.back(); freeTexts.pop_back(); }
            else { texts.emplace_back(); c.text = uint32_t(texts.size()); }
        }
        texts[c.text - 1] = t;
    }
    void releaseText(Cell &c)
    {
        if (!c.text) return;
        texts[c.text - 1] = QString();
        freeTexts.push_back(c.text);
        c.text = 0;
    }
    static const QString &noText() { static const QString none; return none; }
    double width = -1;
    bool hidden = false;
    std::unique_ptr<Style> style;
    int merge = 0;
    std::unique_ptr<ColFormula> formula;
    int cellFormulaCount = 0;
};

struct SpanRec
{
    int storage, col, numCols, numRows;
};

// Who must recompute when a cell of a column changes.
struct Listener
{
    int r1, r2;
    CellFormula *cf;
    ColFormula *f;
    RangeCache *cache;
};
struct ColDep
{
    ColFormula *f;
    int col, k1, k2;  // rows r - k2 .. r - k1 of column col depend on row r
};

struct FVal
{
    double v = 0;
    int err = 0;
};

inline quint64 key(int s, int c) { return (quint64(uint32_t(s)) << 20) | quint64(uint32_t(c)); }
inline quint64 nodeId(int c, int r) { return (quint64(uint32_t(c)) << 32) | quint64(uint32_t(r)); }

struct Impl
{
    explicit Impl(SpreadSheet *q);
    SpreadSheet *q;

    std::vector<RowInfo> rows;
    std::vector<ColInfo> cols;
    RowOrder order;
    int headerRows = 1;

    Style defaults, headerDefaults, sheetStyle, headerRowStyle;
    std::deque<Style> rowStylePool;
    std::vector<uint8_t> poolShared; // 1: a block setting gave this style to several cells
    QHash<quint64, int> cellStyles;
    QHash<quint64, QString> tags;
    QHash<quint64, SpreadBorder> borders;
    std::unordered_map<int, HeaderCell> rowHeaders;
    std::unordered_map<quint64, HeaderCell> colHeaders;
    std::vector<SpanRec> spans;
    std::vector<QPixmap> pictures;
    mutable std::vector<FastFmt> fastFmt;
    uint32_t stampCounter = 0;
    QColor oddBack, oddFore, evenBack, evenFore;
    int actionKeys[3] = {0, 0, 0};

    double defaultColWidth = 8, rowHeaderWidth = 4, defaultRowHeight = 12, headerHeight = 12;
    bool layoutDirty = false;

    std::vector<std::unique_ptr<CellFormula>> cellFormulas;
    QHash<quint64, CellFormula *> byCell;
    std::vector<std::vector<Listener>> listeners;
    std::vector<std::vector<ColDep>> colDeps;
    std::vector<uint8_t> colHasDeps;
    bool hasRelativeChains = false;
    std::vector<quint64> pendingValues, pendingNodes, changedCells;
    bool pendingFull = false, inFlush = false;
    uint32_t gen = 0;

    int storageOf(int r) const { return order.at(size_t(r - 1)); }
    int allocRows(int count);
    int newStorageRow();
    void clearStorageRow(int s);
    void resetRows();
    Style *rowStyle(int s, bool create);
    Style *cellStyle(int s, int c, bool create);
    Style &headerStyle(int c, int r);
    HeaderCell *headerCell(int c, int r, bool create);
    const HeaderCell *headerCellC(int c, int r) const;
    bool isHeaderRow(int r) const;
    const Style &pick(int a, int c, int s) const;
    const Style &pickHeader(int a, int c, int r) const;
    int cellTypeOf(int c, int s) const;
    FastFmt numFmt(int c, int s) const;
    std::vector<quint64> topoBuf, depBuf, seedBuf;

    bool hasColFormulaNode(int c, int r) const;
    CellFormula *cellFormulaAt(int c, int s) const;
    bool hasFormula(int c, int r) const;
    FVal cellVal(int c, int r) const;
    void resolveRef(const SpreadFormula::Ref &ref, bool resolved, int row, int col, int &rr, int &cc) const;
    FVal rangeScan(int r1, int c1, int r2, int c2, double &sum, int &errs) const;
    FVal evalNode(const SpreadFormula::Parsed &p, int i, int row, int col, bool resolved,
                  std::vector<RangeCache> *caches, bool inSum) const;
    FVal evalAt(int c, int r);
    void invalidateCaches();
    void rebuildIndex();
    void dependents(int c, int r, std::vector<quint64> &out) const;
    uint32_t &visitOf(quint64 n);
    void writeCell(int c, int r, int s, const CellValue &nc);
    void noteValueChanged(int c, int r);
    void noteNode(int c, int r);
    void recalc(bool full);
    void flush();
    void afterWrite()
    {
        if (q->ReDraw() && (pendingFull || !pendingValues.empty() || !pendingNodes.empty())) flush();
    }
    void addColumnFormulaNodes(int r1, int r2);
    void dropFormulaFlag(int c, int s);
    void removeCellFormula(int c, int s);
    void setCellFormula(int c, int r, const QString &text);
    void setColumnFormula(int c, const QString &text);
};

} // namespace SpreadDetail
