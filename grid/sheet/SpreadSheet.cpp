/*
 * Keeps the grid's data model behind SpreadSheet. Cells are stored column by column in storage
 * rows, and Impl::order maps each display row to a storage row, so inserting, deleting and sorting
 * rows only permute indices. Side tables (styles, tags, borders, spans, row headers) are keyed by
 * storage row and follow their rows. A style attribute is taken from whichever covering level
 * (cell, row, column or sheet) set it most recently, judged by stamp. Column and cell formulas are
 * indexed by rebuildIndex. Writes queue work, and flush() recalculates in dependency order before
 * formula values are read. Display notices go out at once only while m_redraw is set; otherwise
 * layoutDirty collects them.
 */
#include "grid/sheet/SpreadSheet.h"
#include "grid/sheet/SpreadSheetImpl.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

using namespace SpreadFormula;
using namespace SpreadDetail;

namespace Spread {
double LeadingValue(const QString &t)
{
    int i = 0;
    const int n = t.size();
    while (i < n && t[i].isSpace()) ++i;
    const int start = i;
    if (i < n && (t[i] == '-' || t[i] == '+')) ++i;
    while (i < n && t[i].isDigit()) ++i;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && t[i].isDigit()) ++i;
    }
    bool ok = false;
    const double v = t.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}
QColor RGB(int r, int g, int b) { return QColor(r, g, b); }
} // namespace Spread

namespace {
// Whole values below 1e15 print as integers, so "42" rather than "42.0". Other values get ten
// fixed decimals with trailing zeros cut: 2.5 gives "2.5" and 1/3 gives "0.3333333333". Negative
// zero compares equal to 0 and prints "0".
QString plainNumber(double v)
{
    if (v == 0) return QStringLiteral("0");
    if (std::fabs(v) < 1e15 && v == std::floor(v))
        return QString::number(qint64(v));
    QString s = QString::number(v, 'f', 10);
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    return s;
}

// Splits off the sign and the fraction, then inserts a comma every three digits from the right of
// the integer part. "-1234567.89" gives "-1,234,567.89". Stopping at i > 0 keeps a six-digit
// integer from starting with a comma.
QString groupDigits(const QString &plain)
{
    QString sign, intPart = plain, frac;
    if (intPart.startsWith('-')) { sign = QStringLiteral("-"); intPart.remove(0, 1); }
    const int dot = intPart.indexOf('.');
    if (dot >= 0) { frac = intPart.mid(dot); intPart.truncate(dot); }
    for (int i = intPart.size() - 3; i > 0; i -= 3)
        intPart.insert(i, ',');
    return sign + intPart + frac;
}

// Rounds half away from zero to dec places, for dec from 0 to 10; any other dec returns v
// unchanged. roundTo(12.3456, 2) scales to 1234.56, rounds to 1235 and gives 12.35. If scaling
// overflows to infinity, the original value is returned.
double roundTo(double v, int dec)
{
    static const double pow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    if (dec < 0 || dec > 10) return v;
    if (dec == 0) return v == std::floor(v) ? v : std::round(v);
    const double f = pow10[dec];
    const double r = std::round(v * f) / f;
    return std::isfinite(r) ? r : v;
}

// A text typed or given for a number cell: blanks around, thousands separators allowed.
bool parseNumberText(const QString &text, double &v, bool &empty)
{
    // Blank text returns true with empty set.
    QString t = text.trimmed();
    empty = t.isEmpty();
    if (empty) return true;
    t.remove(',');
    bool ok = false;
    for (QChar ch : t)
        if (!(ch.isDigit() || ch == '.' || ch == '-' || ch == '+'))
            return false;
    v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}
} // namespace

// ============================================================================ Impl basics

namespace SpreadDetail {

Impl::Impl(SpreadSheet *q) : q(q)
{
    // Column 0 exists from the start and holds the row-header styles. Data columns are therefore
    // indexed from 1, and MaxCols is cols.size() - 1.
    cols.resize(1); // column 0: row headers
    defaults.fontName = QStringLiteral("굴림");
    defaults.fontSize = 9;
}

// Appends count storage rows to rows, to every column's cells and to every column formula's visit
// array, keeping them all the same length. Returns the index of the first new row. New rows always
// go at the end, and order is left to the caller.
int Impl::allocRows(int count)
{
    const size_t first = rows.size(), n = first + size_t(count);
    // Room for the total and subtotal rows that usually follow a fill, so that they do not
    // move the whole column again.
    const size_t room = count > 1024 ? n + n / 8 + 1024 : std::max(n, size_t(rows.capacity() + rows.capacity() / 2));
    // Adding 2000 rows to an empty sheet reserves 2000 + 250 + 1024 = 3274 slots. Smaller
    // additions grow capacity by half its current size, so repeated single-row appends do not copy
    // the columns each time.
    auto grow = [n, room](auto &v) {
        if (v.capacity() < n) v.reserve(std::max(room, n));
        v.resize(n);
    };
    grow(rows);
    for (auto &c : cols) {
        grow(c.cells);
        if (c.formula) grow(c.formula->visit);
    }
    return int(first);
}

int Impl::newStorageRow() { return allocRows(1); }

// Empties one storage row so its index can be dropped from order. Texts are released and cells
// reset. The row flags act as a filter, so the keyed tables are only searched when the row has
// entries in them. Cell formulas anchored in the row are removed, together with their byCell
// entries and column counts. The row itself stays allocated.
void Impl::clearStorageRow(int s)
{
    RowInfo &ri = rows[size_t(s)];
    for (int c = 0; c < int(cols.size()); ++c) {
        ColInfo &ci = cols[size_t(c)];
        ci.releaseText(ci.cells[size_t(s)]);
        ci.cells[size_t(s)] = Cell();
        if (ri.flags & RCellStyle) cellStyles.remove(key(s, c));
        if (ri.flags & RTag) tags.remove(key(s, c));
        if (ri.flags & RBorder) borders.remove(key(s, c));
    }
    if (ri.flags & RHeader) rowHeaders.erase(s);
    if (ri.flags & RSpan)
        spans.erase(std::remove_if(spans.begin(), spans.end(), [s](const SpanRec &r) { return r.storage == s; }),
                    spans.end());
    if (ri.flags & RCellFormula) {
        for (auto it = cellFormulas.begin(); it != cellFormulas.end();) {
            if ((*it)->storage == s) {
                byCell.remove(key(s, (*it)->col));
                cols[size_t((*it)->col)].cellFormulaCount--;
                it = cellFormulas.erase(it);
            } else {
                ++it;
            }
        }
    }
    ri = RowInfo();
}

// Drops every data row and frees its memory by swapping with empty vectors. Column formulas and
// column styles stay; only their per-row visit arrays are emptied. pendingFull asks the next flush
// to recompute everything.
void Impl::resetRows()
{
    rows.clear();
    rows.shrink_to_fit();
    for (auto &c : cols) {
        std::vector<Cell>().swap(c.cells);
        std::vector<QString>().swap(c.texts);
        std::vector<uint32_t>().swap(c.freeTexts);
        c.cellFormulaCount = 0;
        if (c.formula) std::vector<uint32_t>().swap(c.formula->visit);
    }
    order.clear();
    cellStyles.clear();
    rowStylePool.clear();
    poolShared.clear();
    tags.clear();
    borders.clear();
    rowHeaders.clear();
    spans.clear();
    cellFormulas.clear();
    byCell.clear();
    pendingValues.clear();
    pendingNodes.clear();
    invalidateCaches();
    rebuildIndex();
    pendingFull = true;
}

// Creates the row style in rowStylePool on first use; ri.style is -1 until then. Returns nullptr
// if create is false and no style exists.
Style *Impl::rowStyle(int s, bool create)
{
    RowInfo &ri = rows[size_t(s)];
    if (ri.style < 0) {
        if (!create) return nullptr;
        rowStylePool.emplace_back();
        poolShared.push_back(0);
        ri.style = int(rowStylePool.size()) - 1;
    }
    return &rowStylePool[size_t(ri.style)];
}

// Cell styles index the same pool as row styles. poolShared marks entries that applyStyle gave to
// a whole block; with create set, such an entry is copied first, so changing one cell leaves the
// rest of the block alone. Creating a style sets RCellStyle, which pick and cellTypeOf test before
// searching cellStyles.
Style *Impl::cellStyle(int s, int c, bool create)
{
    auto it = cellStyles.find(key(s, c));
    if (it != cellStyles.end()) {
        const int idx = it.value();
        if (!create || !poolShared[size_t(idx)]) return &rowStylePool[size_t(idx)];
        // A style shared by a block: this cell gets its own copy before it changes.
        rowStylePool.push_back(rowStylePool[size_t(idx)]);
        poolShared.push_back(0);
        it.value() = int(rowStylePool.size()) - 1;
        return &rowStylePool.back();
    }
    if (!create) return nullptr;
    rowStylePool.emplace_back();
    poolShared.push_back(0);
    cellStyles.insert(key(s, c), int(rowStylePool.size()) - 1);
    rows[size_t(s)].flags |= RCellStyle;
    return &rowStylePool.back();
}

HeaderCell *Impl::headerCell(int c, int r, bool create)
{
    // r: 0 or a header row (k - 1001); c: 0 or a column. (0, r>0) is a row header.
    if (c == 0 && r > 0) {
        // Row headers are keyed by storage row, so they move with their row through insertion,
        // deletion and sorting.
        const int s = storageOf(r);
        auto it = rowHeaders.find(s);
        if (it != rowHeaders.end()) return &it->second;
        if (!create) return nullptr;
        rows[size_t(s)].flags |= RHeader;
        return &rowHeaders[s];
    }
    // Every other header cell, the corner included, is keyed by the column in the low 32 bits and
    // a row code in the high bits. The code is 1 for row 0 and r + 1001 for a header row.
    const int k = r == 0 ? 1 : r + 1001;
    const quint64 kk = (quint64(k) << 32) | quint64(c);
    auto it = colHeaders.find(kk);
    if (it != colHeaders.end()) return &it->second;
    if (!create) return nullptr;
    return &colHeaders[kk];
}

const HeaderCell *Impl::headerCellC(int c, int r) const { return const_cast<Impl *>(this)->headerCell(c, r, false); }

bool Impl::isHeaderRow(int r) const { return r == 0 || (r >= Spread::HeaderRow(1) && r <= Spread::HeaderRow(headerRows)); }

// Picks, for attribute a, the latest setting among the levels that cover a data cell.
const Style &Impl::pick(int a, int c, int s) const
{
    // Each setting stamps its attribute with a new stampCounter value, so the highest stamp is the
    // newest. If a column is made bold at stamp 5 and one of its cells plain at stamp 7, that cell
    // is plain. A later column setting at stamp 9 makes it bold again. If no level has a stamp for
    // the attribute, defaults is returned.
    const Style *best = nullptr;
    uint32_t bestStamp = 0;
    auto consider = [&](const Style *st) {
        if (st && st->stamp[a] > bestStamp) { best = st; bestStamp = st->stamp[a]; }
    };
    const RowInfo &ri = rows[size_t(s)];
    if (ri.flags & RCellStyle) {
        auto it = cellStyles.constFind(key(s, c));
        if (it != cellStyles.constEnd()) consider(&rowStylePool[size_t(it.value())]);
    }
    if (ri.style >= 0) consider(&rowStylePool[size_t(ri.style)]);
    consider(cols[size_t(c)].style.get());
    consider(&sheetStyle);
    return best ? *best : defaults;
}

const Style &Impl::pickHeader(int a, int c, int r) const
{
    const Style *best = nullptr;
    uint32_t bestStamp = 0;
    auto consider = [&](const Style *st) {
        if (st && st->stamp[a] > bestStamp) { best = st; bestStamp = st->stamp[a]; }
    };
    // Font attributes (A_FontName through A_Strike in the attribute order) also come from row,
    // column and sheet styles. Other header attributes come only from header styles, with
    // headerDefaults when none is set.
    const bool font = a >= A_FontName && a <= A_Strike;
    if (const HeaderCell *h = headerCellC(c, r)) consider(h->style.get());
    if (c == 0 && r > 0) {
        const int s = storageOf(r);
        if (font && rows[size_t(s)].style >= 0) consider(&rowStylePool[size_t(rows[size_t(s)].style)]);
        consider(cols[0].style.get());
    } else {
        consider(&headerRowStyle);
        if (font && c > 0) consider(cols[size_t(c)].style.get());
        if (c == 0) consider(cols[0].style.get());
    }
    if (font) consider(&sheetStyle);
    return best ? *best : headerDefaults;
}

int Impl::cellTypeOf(int c, int s) const
{
    const RowInfo &ri = rows[size_t(s)];
    // A row with neither a row style nor cell styles can use the per-column cache in numFmt.
    if (ri.style < 0 && !(ri.flags & RCellStyle)) return numFmt(c, s).type;
    return pick(A_Type, c, s).type;
}

FastFmt Impl::numFmt(int c, int s) const
{
    const RowInfo &ri = rows[size_t(s)];
    // For such a plain row the result depends only on the column and sheet styles, so one cached
    // entry per column serves every plain row. An entry is valid while its stamp equals
    // stampCounter. Every applyStyle bumps the counter and so invalidates all entries. The cache
    // is resized whenever the column count differs.
    const bool plain = ri.style < 0 && !(ri.flags & RCellStyle);
    if (plain) {
        if (fastFmt.size() != cols.size()) fastFmt.assign(cols.size(), FastFmt());
        FastFmt &f = fastFmt[size_t(c)];
        if (f.stamp == stampCounter) return f;
    }
    FastFmt f;
    f.stamp = stampCounter;
    f.type = pick(A_Type, c, s).type;
    f.dec = pick(A_Dec, c, s).dec;
    f.mn = pick(A_Min, c, s).mn;
    f.mx = pick(A_Max, c, s).mx;
    if (plain) fastFmt[size_t(c)] = f;
    return f;
}

bool Impl::hasColFormulaNode(int c, int r) const
{
    const ColInfo &ci = cols[size_t(c)];
    if (!ci.formula) return false;
    // A cell formula, including a none placeholder, takes the cell away from its column's formula.
    // The count check skips the hash lookup in columns that have no cell formulas.
    if (ci.cellFormulaCount > 0 && byCell.contains(key(storageOf(r), c))) return false;
    return true;
}

CellFormula *Impl::cellFormulaAt(int c, int s) const
{
    if (cols[size_t(c)].cellFormulaCount == 0) return nullptr;
    return byCell.value(key(s, c), nullptr);
}

bool Impl::hasFormula(int c, int r) const
{
    const int s = storageOf(r);
    // A none placeholder means the cell has no formula, even though its column has one.
    if (CellFormula *cf = cellFormulaAt(c, s)) return !cf->none;
    return cols[size_t(c)].formula != nullptr;
}

FVal Impl::cellVal(int c, int r) const
{
    const Cell &cell = cols[size_t(c)].cells[size_t(storageOf(r))];
    // The low bits of kind give the value type, and an error code is kept in num. Text and empty
    // cells read as 0 with no error, so they count as zero in arithmetic.
    switch (cell.kind & KMask) {
    case KNum: return FVal{cell.num, 0};
    case KErr: return FVal{0, int(cell.num)};
    default: return FVal{0, 0};
    }
}

// ============================================================================ formulas

void Impl::resolveRef(const Ref &ref, bool resolved, int row, int col, int &rr, int &cc) const
{
    // Cell formulas are stored resolved, so their numbers are used as they are. Column formulas
    // add their relative parts to the evaluated cell: in column 5, RC[-1] at row 7 gives row 7,
    // column 4. A deleted reference gives INT_MIN for both.
    if (ref.row == INT_MIN || ref.col == INT_MIN) { rr = cc = INT_MIN; return; }
    rr = (!resolved && ref.rowRel) ? row + ref.row : ref.row;
    cc = (!resolved && ref.colRel) ? col + ref.col : ref.col;
}

FVal Impl::rangeScan(int r1, int c1, int r2, int c2, double &sum, int &errs) const
{
    sum = 0;
    errs = 0;
    int firstErr = 0;
    for (int c = c1; c <= c2; ++c) {
        const auto &cells = cols[size_t(c)].cells;
        for (int r = r1; r <= r2; ++r) {
            const Cell &cell = cells[size_t(order.at(size_t(r - 1)))];
            const int k = cell.kind & KMask;
            if (k == KNum) sum += cell.num;
            else if (k == KErr) { ++errs; if (!firstErr) firstErr = int(cell.num); }
        }
    }
    return FVal{sum, firstErr};
}

FVal Impl::evalNode(const Parsed &p, int i, int row, int col, bool resolved, std::vector<RangeCache> *caches, bool inSum) const
{
    const Node &n = p.nodes[size_t(i)];
    // Errors propagate. An error on the left wins, and the right operand is then not evaluated.
    auto bin = [&](auto op) -> FVal {
        FVal a = evalNode(p, n.left, row, col, resolved, caches, false);
        if (a.err) return a;
        FVal b = evalNode(p, n.right, row, col, resolved, caches, false);
        if (b.err) return b;
        return op(a.v, b.v);
    };
    switch (n.kind) {
    case Kind::Num: return FVal{n.num, 0};
    case Kind::Paren: return evalNode(p, n.left, row, col, resolved, caches, false);
    case Kind::Neg: {
        FVal a = evalNode(p, n.left, row, col, resolved, caches, false);
        if (!a.err) a.v = -a.v;
        return a;
    }
    case Kind::Add: return bin([](double a, double b) { return FVal{a + b, 0}; });
    case Kind::Sub: return bin([](double a, double b) { return FVal{a - b, 0}; });
    case Kind::Mul: return bin([](double a, double b) { return FVal{a * b, 0}; });
    case Kind::Div: return bin([](double a, double b) { return b == 0 ? FVal{0, ErrDiv0} : FVal{a / b, 0}; });
    case Kind::Cell: {
        int rr, cc;
        resolveRef(n.a, resolved, row, col, rr, cc);
        if (rr < 1 || rr > int(order.size()) || cc < 1 || cc >= int(cols.size())) return FVal{0, ErrRef};
        return cellVal(cc, rr);
    }
    case Kind::Range: {
        // A range has a value only as a direct argument of SUM, because inSum is true only there.
        // R1C1:R2C1+1 and SUM((R1C1:R2C1)) both give #VALUE!.
        if (!inSum) return FVal{0, ErrValue};
        int r1, c1, r2, c2;
        resolveRef(n.a, resolved, row, col, r1, c1);
        resolveRef(n.b, resolved, row, col, r2, c2);
        if (r1 == INT_MIN || r2 == INT_MIN) return FVal{0, ErrRef};
        // A reversed range sums to 0 with no error. Rows beyond the sheet are clipped, so
        // R1C1:R99999C1 sums whatever rows exist. A column beyond the sheet gives #REF!.
        if (r2 < r1 || c2 < c1) return FVal{0, 0};
        if (r1 < 1 || c1 < 1 || c2 >= int(cols.size())) return FVal{0, ErrRef};
        r2 = std::min(r2, int(order.size()));
        if (r1 > r2) return FVal{0, 0};
        RangeCache *rc = nullptr;
        if (caches)
            for (auto &x : *caches)
                if (x.node == i) { rc = &x; break; }
        // The cache keeps a sum and an error count, both kept current by writeCell. It stores no
        // error code, so when errors are present the range is scanned again to find the first one.
        // A range without a cache is scanned on every evaluation.
        if (rc) {
            if (!rc->valid) {
                rangeScan(r1, c1, r2, c2, rc->sum, rc->errs);
                rc->valid = true;
            }
            if (rc->errs) {
                double s; int e;
                return FVal{0, rangeScan(r1, c1, r2, c2, s, e).err};
            }
            return FVal{rc->sum, 0};
        }
        double s; int e;
        return rangeScan(r1, c1, r2, c2, s, e);
    }
    case Kind::Sum: {
        double total = 0;
        for (int a : n.args) {
            FVal v = evalNode(p, a, row, col, resolved, caches, true);
            // The first argument with an error ends the sum with that error.
            if (v.err) return v;
            total += v.v;
        }
        return FVal{total, 0};
    }
    }
    return FVal{0, ErrValue};
}

FVal Impl::evalAt(int c, int r)
{
    const int s = storageOf(r);
    // A cell formula takes precedence over the column formula, and the stored value is used when
    // neither applies. A formula that failed to parse evaluates to #SYNTAX!.
    if (CellFormula *cf = cellFormulaAt(c, s)) {
        if (cf->none) return cellVal(c, r);
        if (!cf->p.ok) return FVal{0, ErrSyntax};
        return evalNode(cf->p, cf->p.root, r, c, true, &cf->caches, false);
    }
    ColFormula *f = cols[size_t(c)].formula.get();
    if (!f) return cellVal(c, r);
    if (!f->p.ok) return FVal{0, ErrSyntax};
    return evalNode(f->p, f->p.root, r, c, false, &f->caches, false);
}

static void addCaches(const Parsed &p, std::vector<RangeCache> &caches, bool columnFormula)
{
    // Gives each Range node one cache slot. In a column formula, a range with a relative row end
    // covers different rows for each cell, so a single cached sum cannot serve them all and such
    // ranges get no slot. Cell formulas are resolved, so every range in them gets one.
    caches.clear();
    for (int i = 0; i < int(p.nodes.size()); ++i) {
        const Node &n = p.nodes[size_t(i)];
        if (n.kind != Kind::Range) continue;
        if (columnFormula && (n.a.rowRel || n.b.rowRel)) continue;
        RangeCache rc;
        rc.node = i;
        caches.push_back(rc);
    }
}

void Impl::invalidateCaches()
{
    for (auto &cf : cellFormulas)
        for (auto &c : cf->caches) c.valid = false;
    for (auto &ci : cols)
        if (ci.formula)
            for (auto &c : ci.formula->caches) c.valid = false;
}

void Impl::rebuildIndex()
{
    // Builds two tables per column c. listeners[c] holds the formulas that read fixed rows of c,
    // with the row span and any range cache to keep current. colDeps[c] holds the column formulas
    // that read c at row offsets k1..k2 from their own row. dependents and writeCell read only
    // these tables, so the index is rebuilt after any change to formulas, columns or order.
    const int nc = int(cols.size());
    listeners.resize(size_t(nc));
    colDeps.resize(size_t(nc));
    for (auto &l : listeners) l.clear();
    for (auto &l : colDeps) l.clear();
    colHasDeps.assign(size_t(nc), 0);
    hasRelativeChains = false;
    auto addListener = [&](int c1, int c2, int r1, int r2, CellFormula *cf, ColFormula *f, RangeCache *rc) {
        // Column bounds are clipped to the data columns; a span containing no data column adds
        // nothing.
        c1 = std::max(c1, 1);
        c2 = std::min(c2, nc - 1);
        for (int c = c1; c <= c2; ++c)
            listeners[size_t(c)].push_back(Listener{r1, r2, cf, f, rc});
    };
    auto cacheFor = [](std::vector<RangeCache> &caches, int node) -> RangeCache * {
        for (auto &x : caches)
            if (x.node == node) return &x;
        return nullptr;
    };
    for (auto &up : cellFormulas) {
        CellFormula *cf = up.get();
        if (cf->none || !cf->p.ok) continue;
        for (int i = 0; i < int(cf->p.nodes.size()); ++i) {
            const Node &n = cf->p.nodes[size_t(i)];
            if (n.kind == Kind::Cell) {
                if (n.a.row == INT_MIN) continue;
                addListener(n.a.col, n.a.col, n.a.row, n.a.row, cf, nullptr, nullptr);
            } else if (n.kind == Kind::Range) {
                if (n.a.row == INT_MIN || n.b.row == INT_MIN) continue;
                addListener(n.a.col, n.b.col, n.a.row, n.b.row, cf, nullptr, cacheFor(cf->caches, i));
            }
        }
    }
    for (int d = 1; d < nc; ++d) {
        ColFormula *f = cols[size_t(d)].formula.get();
        if (!f || !f->p.ok) continue;
        for (int i = 0; i < int(f->p.nodes.size()); ++i) {
            const Node &n = f->p.nodes[size_t(i)];
            if (n.kind != Kind::Cell && n.kind != Kind::Range) continue;
            const Ref &a = n.a;
            const Ref &b = n.kind == Kind::Range ? n.b : n.a;
            if (a.row == INT_MIN || b.row == INT_MIN) continue;
            const int ca = a.colRel ? d + a.col : a.col;
            const int cb = b.colRel ? d + b.col : b.col;
            // Three cases for a column formula's reference. Both rows absolute: every cell reads
            // the same rows, so a listener is enough. Both relative: an offset entry, so R[-1]C in
            // column 5 adds {f, 5, -1, -1} to colDeps[5], and any nonzero offset sets
            // hasRelativeChains. Mixed: the rows read depend on the cell, so a listener over all
            // rows, without a cache, is used.
            if (!a.rowRel && !b.rowRel) {
                addListener(ca, cb, a.row, b.row, nullptr, f, n.kind == Kind::Range ? cacheFor(f->caches, i) : nullptr);
            } else if (a.rowRel && b.rowRel) {
                const int k1 = std::min(a.row, b.row), k2 = std::max(a.row, b.row);
                if (k1 != 0 || k2 != 0) hasRelativeChains = true;
                for (int c = std::max(ca, 1); c <= std::min(cb, nc - 1); ++c)
                    colDeps[size_t(c)].push_back(ColDep{f, d, k1, k2});
            } else {
                hasRelativeChains = true;
                addListener(ca, cb, 1, INT_MAX, nullptr, f, nullptr);
            }
        }
    }
    for (int c = 0; c < nc; ++c)
        colHasDeps[size_t(c)] = !listeners[size_t(c)].empty() || !colDeps[size_t(c)].empty();
}

void Impl::dependents(int c, int r, std::vector<quint64> &out) const
{
    // Appends to out the formula nodes that read cell (c, r), where r is a display row. Columns
    // that nothing reads return at once.
    if (c < 1 || c >= int(colHasDeps.size()) || !colHasDeps[size_t(c)]) return;
    const int maxRows = int(order.size());
    for (const Listener &l : listeners[size_t(c)]) {
        if (r < l.r1 || r > l.r2) continue;
        if (l.cf) {
            out.push_back(nodeId(l.cf->col, l.cf->row));
        } else {
            // A listener from a column formula means the whole column reads this cell, so every
            // row the formula governs is a dependent. Cells with their own formula are left out by
            // hasColFormulaNode.
            const int d = l.f->col;
            for (int rr = 1; rr <= maxRows; ++rr)
                if (hasColFormulaNode(d, rr)) out.push_back(nodeId(d, rr));
        }
    }
    for (const ColDep &cd : colDeps[size_t(c)]) {
        for (int k = cd.k1; k <= cd.k2; ++k) {
            // The formula at row rr reads row rr + k, so the reader of row r sits at r - k. With k
            // = -1, a change at row 7 reaches row 8.
            const int rr = r - k;
            if (rr >= 1 && rr <= maxRows && hasColFormulaNode(cd.col, rr)) out.push_back(nodeId(cd.col, rr));
        }
    }
}

uint32_t &Impl::visitOf(quint64 n)
{
    // A node id holds the column in the high 32 bits and the display row in the low 32 bits. The
    // node must be a formula cell, because when there is no cell formula the column formula's
    // visit array is used.
    const int c = int(n >> 32), r = int(n & 0xffffffffu);
    const int s = storageOf(r);
    if (CellFormula *cf = cellFormulaAt(c, s)) return cf->visit;
    return cols[size_t(c)].formula->visit[size_t(s)];
}

void Impl::writeCell(int c, int r, int s, const CellValue &nc)
{
    // Every write of a data value goes through here so the range caches stay correct. Each valid
    // cache whose span covers the row is adjusted by the change rather than rescanned. Text and
    // empty cells count as 0, and errors as one each. A cached sum of 100 becomes 105 when a cell
    // in its range changes from 10 to 15.
    ColInfo &ci = cols[size_t(c)];
    Cell &cell = ci.cells[size_t(s)];
    const int ok = cell.kind & KMask, nk = nc.kind & KMask;
    const double oldNum = ok == KNum ? cell.num : 0, newNum = nk == KNum ? nc.num : 0;
    const int oldErr = ok == KErr ? 1 : 0, newErr = nk == KErr ? 1 : 0;
    cell.num = nc.num;
    cell.kind = nc.kind;
    ci.setText(cell, nc.text);
    if (colHasDeps[size_t(c)] && (oldNum != newNum || oldErr != newErr)) {
        for (const Listener &l : listeners[size_t(c)]) {
            if (!l.cache || !l.cache->valid || r < l.r1 || r > l.r2) continue;
            l.cache->sum += newNum - oldNum;
            l.cache->errs += newErr - oldErr;
        }
    }
}

void Impl::noteValueChanged(int c, int r)
{
    // Records a changed value only if something reads its column. Past 20000 queued changes, the
    // list is dropped and a full recalculation is queued instead.
    if (c < 1 || c >= int(colHasDeps.size()) || !colHasDeps[size_t(c)] || pendingFull) return;
    if (pendingValues.size() > 20000) { pendingFull = true; pendingValues.clear(); return; }
    pendingValues.push_back(nodeId(c, r));
}

void Impl::noteNode(int c, int r)
{
    // Queues a formula cell for evaluation. The same 20000 limit switches to a full recalculation.
    if (pendingFull) return;
    if (pendingNodes.size() > 20000) { pendingFull = true; pendingNodes.clear(); return; }
    pendingNodes.push_back(nodeId(c, r));
}

void Impl::recalc(bool full)
{
    // Visit marks are gen * 4 + 1 (in progress) and gen * 4 + 2 (done), so marks left by earlier
    // passes match neither and need no clearing. Before gen * 4 would exceed 32 bits, gen restarts
    // at 1 and all marks are zeroed.
    if (++gen >= 0x3fffffffu) {
        gen = 1;
        for (auto &cf : cellFormulas) cf->visit = 0;
        for (auto &ci : cols)
            if (ci.formula) std::fill(ci.formula->visit.begin(), ci.formula->visit.end(), 0u);
    }
    const uint32_t gray = gen * 4 + 1, black = gen * 4 + 2;
    std::vector<quint64> &topo = topoBuf;
    std::vector<quint64> &depbuf = depBuf;
    topo.clear();
    depbuf.clear();
    struct Frame { quint64 n; size_t begin, end, idx; };
    std::vector<Frame> stack;
    QSet<quint64> cyclic;
    std::vector<int> leafCols;

    // Walks depth first from root along dependents, using an explicit stack. depbuf holds the
    // pending edges of all open frames; each frame owns the slice [begin, end), and idx is its
    // next edge. A finished node is marked done, appended to topo, and its slice is cut off, so
    // every node lands in topo after all the nodes that read it.
    auto visitRoot = [&](quint64 root) {
        uint32_t &v0 = visitOf(root);
        if (v0 == gray || v0 == black) return;
        v0 = gray;
        size_t b = depbuf.size();
        dependents(int(root >> 32), int(root & 0xffffffffu), depbuf);
        stack.push_back(Frame{root, b, depbuf.size(), b});
        while (!stack.empty()) {
            const size_t top = stack.size() - 1;
            if (stack[top].idx < stack[top].end) {
                const quint64 m = depbuf[stack[top].idx++];
                uint32_t &vm = visitOf(m);
                if (vm == black) continue;
                // Meeting an in-progress node closes a cycle. Every frame from the top of the
                // stack down to that node is marked cyclic and gets #CYCLE! instead of a value.
                if (vm == gray) {
                    for (size_t k = stack.size(); k-- > 0;) {
                        cyclic.insert(stack[k].n);
                        if (stack[k].n == m) break;
                    }
                    continue;
                }
                vm = gray;
                const size_t nb = depbuf.size();
                dependents(int(m >> 32), int(m & 0xffffffffu), depbuf);
                stack.push_back(Frame{m, nb, depbuf.size(), nb});
            } else {
                visitOf(stack[top].n) = black;
                topo.push_back(stack[top].n);
                depbuf.resize(stack[top].begin);
                stack.pop_back();
            }
        }
    };

    const int maxRows = int(order.size());
    // A full pass starts from every cell formula and from every governed row of each column
    // formula that something reads. Caches are invalidated, and evalNode refills them as they are
    // used.
    if (full) {
        invalidateCaches();
        for (auto &cf : cellFormulas)
            if (!cf->none && cf->row >= 1 && cf->row <= maxRows) visitRoot(nodeId(cf->col, cf->row));
        for (int c = 1; c < int(cols.size()); ++c) {
            if (!cols[size_t(c)].formula) continue;
            // Nothing refers to this column: its cells come last, in any order.
            if (!colHasDeps[size_t(c)]) { leafCols.push_back(c); continue; }
            for (int r = 1; r <= maxRows; ++r)
                if (hasColFormulaNode(c, r)) visitRoot(nodeId(c, r));
        }
    } else {
        // An incremental pass starts from the readers of changed values and from queued formula
        // cells that still have a formula.
        std::vector<quint64> &seeds = seedBuf;
        seeds.clear();
        for (quint64 v : pendingValues) {
            const int c = int(v >> 32), r = int(v & 0xffffffffu);
            if (r >= 1 && r <= maxRows) dependents(c, r, seeds);
        }
        for (quint64 n : pendingNodes) {
            const int c = int(n >> 32), r = int(n & 0xffffffffu);
            if (r >= 1 && r <= maxRows && c >= 1 && c < int(cols.size()) && hasFormula(c, r)) seeds.push_back(n);
        }
        for (quint64 n : seeds) visitRoot(n);
    }

    // topo is walked backwards, so each formula is computed after every formula it reads. The flag
    // bits record whether a cell formula or a column formula produced the value. Unchanged results
    // are skipped, so they are neither written nor reported.
    for (size_t i = topo.size(); i-- > 0;) {
        const quint64 n = topo[i];
        const int c = int(n >> 32), r = int(n & 0xffffffffu);
        const int s = storageOf(r);
        FVal v = cyclic.contains(n) ? FVal{0, ErrCycle} : evalAt(c, r);
        const bool isCell = cellFormulaAt(c, s) != nullptr;
        CellValue nc;
        nc.kind = uint8_t((v.err ? KErr : KNum) | (isCell ? FCellFormula : FColFormula));
        nc.num = v.err ? double(v.err) : v.v;
        const Cell &old = cols[size_t(c)].cells[size_t(s)];
        if (old.kind == nc.kind && old.num == nc.num) continue;
        writeCell(c, r, s, nc);
        changedCells.push_back(n);
    }
    // Nothing reads a leaf column, so its cells are computed after all other formulas. Since no
    // listener exists for them, their values are written directly, with no cache to adjust. Cells
    // with their own formula are skipped.
    for (int c : leafCols) {
        const bool anyCell = cols[size_t(c)].cellFormulaCount > 0;
        for (int r = 1; r <= maxRows; ++r) {
            const int s = storageOf(r);
            if (anyCell && cellFormulaAt(c, s)) continue;
            const FVal v = evalAt(c, r);
            Cell &old = cols[size_t(c)].cells[size_t(s)];
            const uint8_t kind = uint8_t((v.err ? KErr : KNum) | FColFormula);
            const double num = v.err ? double(v.err) : v.v;
            if (old.kind == kind && old.num == num) continue;
            old.kind = kind;
            old.num = num;
            cols[size_t(c)].releaseText(old);
            changedCells.push_back(nodeId(c, r));
        }
    }
}

void Impl::flush()
{
    // inFlush stops a nested flush while a recalculation is running.
    if (inFlush) return;
    if (!pendingFull && pendingValues.empty() && pendingNodes.empty()) return;
    inFlush = true;
    const bool full = pendingFull;
    recalc(full);
    pendingFull = false;
    pendingValues.clear();
    pendingNodes.clear();
    // The changed list is taken and the pending state cleared before any notice goes out, so
    // handlers that read or write cells start with fresh queues. With redraw off, one layout
    // change is left for SetReDraw instead of a notice per cell. The value notice is sent either
    // way.
    std::vector<quint64> changed;
    changed.swap(changedCells);
    inFlush = false;
    if (!q->m_redraw && !changed.empty()) layoutDirty = true;
    for (quint64 n : changed) {
        const int c = int(n >> 32), r = int(n & 0xffffffffu);
        if (q->m_redraw) q->sheetCellsChanged(c, r, c, r);
        q->sheetFormulaValueChanged(c, r);
    }
}


// Queues each governed cell in rows r1..r2 of every column that has a formula.
void Impl::addColumnFormulaNodes(int r1, int r2)
{
    for (int c = 1; c < int(cols.size()); ++c)
        if (cols[size_t(c)].formula)
            for (int r = r1; r <= r2; ++r)
                noteNode(c, r);
}

void Impl::dropFormulaFlag(int c, int s)
{
    Cell &cell = cols[size_t(c)].cells[size_t(s)];
    // Clears the formula flag bits but keeps the value, which the cell goes on showing.
    cell.kind &= KMask;
}

void Impl::removeCellFormula(int c, int s)
{
    // A cell formula must exist at (c, s), because the column count is decremented without a
    // check.
    for (auto it = cellFormulas.begin(); it != cellFormulas.end(); ++it) {
        if ((*it)->storage == s && (*it)->col == c) {
            cellFormulas.erase(it);
            break;
        }
    }
    byCell.remove(key(s, c));
    cols[size_t(c)].cellFormulaCount--;
}

void Impl::setCellFormula(int c, int r, const QString &text)
{
    const int s = storageOf(r);
    if (cellFormulaAt(c, s)) removeCellFormula(c, s);
    dropFormulaFlag(c, s);
    // Empty text removes the cell's formula. In a column that has a formula, a none placeholder is
    // stored so the column formula does not take the cell back. Elsewhere the cell simply keeps
    // its value.
    if (text.isEmpty()) {
        if (cols[size_t(c)].formula) {
            // The column's formula no longer reaches this cell; it keeps the value it shows.
            auto cf = std::make_unique<CellFormula>();
            cf->col = c; cf->row = r; cf->storage = s; cf->none = true;
            byCell.insert(key(s, c), cf.get());
            cols[size_t(c)].cellFormulaCount++;
            rows[size_t(s)].flags |= RCellFormula;
            cellFormulas.push_back(std::move(cf));
        }
        return;
    }
    auto cf = std::make_unique<CellFormula>();
    cf->col = c; cf->row = r; cf->storage = s;
    cf->p = Parse(text);
    // Resolving uses the cell's current row, so the references become absolute and ShiftRows can
    // move them on later insertions and deletions. Text that fails to parse is still stored and
    // evaluates to #SYNTAX!.
    if (cf->p.ok) Resolve(cf->p, r, c);
    addCaches(cf->p, cf->caches, false);
    byCell.insert(key(s, c), cf.get());
    cols[size_t(c)].cellFormulaCount++;
    rows[size_t(s)].flags |= RCellFormula;
    cellFormulas.push_back(std::move(cf));
    noteNode(c, r);
}

void Impl::setColumnFormula(int c, const QString &text)
{
    ColInfo &ci = cols[size_t(c)];
    // Cell formulas of the column give way to the new column setting.
    if (ci.cellFormulaCount > 0) {
        for (auto it = cellFormulas.begin(); it != cellFormulas.end();) {
            if ((*it)->col == c) {
                byCell.remove(key((*it)->storage, c));
                it = cellFormulas.erase(it);
            } else {
                ++it;
            }
        }
        ci.cellFormulaCount = 0;
    }
    // Existing values stay, with their formula flags cleared, until recalculation overwrites them.
    for (auto &cell : ci.cells) cell.kind &= KMask;
    ci.formula.reset();
    if (text.isEmpty()) return;
    ci.formula = std::make_unique<ColFormula>();
    ci.formula->col = c;
    ci.formula->p = Parse(text);
    // One visit mark per storage row, matching the index visitOf uses. Above 20000 rows, one full
    // recalculation is queued instead of one node per row.
    ci.formula->visit.assign(rows.size(), 0u);
    addCaches(ci.formula->p, ci.formula->caches, true);
    const int n = int(order.size());
    if (n > 20000) pendingFull = true;
    else for (int r = 1; r <= n; ++r) noteNode(c, r);
}

} // namespace SpreadDetail

// ============================================================================ SpreadSheet

SpreadSheet::SpreadSheet() : d(std::make_unique<Impl>(this))
{
    // Sizes the dependency tables for column 0 before the first lookup.
    d->rebuildIndex();
    m_shadowColor = QColor(230, 230, 230);
    m_shadowText = QColor(0, 0, 0);
    m_selBack = QColor(0, 120, 215, 60);
    m_grayArea = QColor(128, 128, 128);
    m_gridColor = QColor(192, 192, 192);
}

SpreadSheet::~SpreadSheet() = default;

int SpreadSheet::MaxRows() const { return int(d->order.size()); }
int SpreadSheet::MaxCols() const { return int(d->cols.size()) - 1; }

void SpreadSheet::cellsChanged(int c1, int r1, int c2, int r2)
{
    // With redraw off, the change is only remembered. SetReDraw(true) later sends one layout
    // notice.
    if (!m_redraw) { d->layoutDirty = true; return; }
    sheetCellsChanged(c1, r1, c2, r2);
}

void SpreadSheet::layoutChanged()
{
    if (!m_redraw) { d->layoutDirty = true; return; }
    sheetLayoutChanged();
}

void SpreadSheet::SetReDraw(bool b)
{
    if (m_redraw == b) return;
    m_redraw = b;
    // Turning redraw on flushes formula work first, so the layout notice reflects current values.
    if (b) {
        d->flush();
        if (d->layoutDirty) {
            d->layoutDirty = false;
            sheetLayoutChanged();
        }
    }
}

void SpreadSheet::SetMaxRows(int n)
{
    if (n < 0) return;
    const int cur = MaxRows();
    if (n == cur) return;
    d->flush();
    // At zero rows everything is reset and nothing is left to compute, so the full recalculation
    // set by resetRows is cancelled. An active row of 0, a header, stays 0; any positive one
    // becomes 1.
    if (n == 0) {
        d->resetRows();
        d->pendingFull = false;
        if (m_activeRow > 0) m_activeRow = 1;
        m_topRow = 1;
        layoutChanged();
        return;
    }
    if (n > cur) {
        // New storage rows are appended to order, and their column-formula cells are queued. Every
        // cell formula is queued as well, because ranges are clipped to the row count and that
        // count has changed.
        std::vector<int> ids(static_cast<size_t>(n - cur));
        const int first = d->allocRows(n - cur);
        for (int i = 0; i < n - cur; ++i) ids[size_t(i)] = first + i;
        d->order.insert(size_t(cur), ids.data(), ids.size());
        d->rebuildIndex();
        d->addColumnFormulaNodes(cur + 1, n);
        for (auto &cf : d->cellFormulas) if (!cf->none) d->noteNode(cf->col, cf->row);
        if (m_redraw) sheetRowsInserted(cur + 1, n - cur);
        else d->layoutDirty = true;
    } else {
        // Rows past n are cleared in storage and removed from order. References into them are not
        // rewritten, so the full recalculation gives #REF! wherever a single reference now points
        // past the last row.
        for (int r = n + 1; r <= cur; ++r) d->clearStorageRow(d->storageOf(r));
        d->order.erase(size_t(n), size_t(cur - n));
        d->rebuildIndex();
        d->pendingFull = true;
        if (m_activeRow > n) m_activeRow = std::max(n, 1);
        if (m_redraw) sheetRowsRemoved(n + 1, cur - n);
        else d->layoutDirty = true;
    }
    d->afterWrite();
}

void SpreadSheet::SetMaxCols(int n)
{
    if (n < 0) return;
    const int cur = MaxCols();
    if (n == cur) return;
    d->flush();
    if (n > cur) {
        // A new column gets cells for every storage row, including rows no longer in order, so its
        // indices line up with rows.
        for (int c = cur; c < n; ++c) {
            ColInfo ci;
            ci.cells.resize(d->rows.size());
            d->cols.push_back(std::move(ci));
        }
    } else {
        // Cell formulas in the dropped columns are removed before the columns go. The full
        // recalculation below then gives #REF! for references past the last column.
        for (int c = n + 1; c <= cur; ++c) {
            for (auto it = d->cellFormulas.begin(); it != d->cellFormulas.end();) {
                if ((*it)->col == c) { d->byCell.remove(key((*it)->storage, c)); it = d->cellFormulas.erase(it); }
                else ++it;
            }
        }
        d->cols.resize(size_t(n) + 1);
        if (m_activeCol > n) m_activeCol = std::max(n, 1);
    }
    d->rebuildIndex();
    d->pendingFull = true;
    layoutChanged();
    d->afterWrite();
}

void SpreadSheet::SetColHeaderRows(int n)
{
    // At most 100 header rows; other values are ignored.
    if (n < 0 || n > 100) return;
    m_headerRows = n;
    d->headerRows = n;
    layoutChanged();
}

int SpreadSheet::DataRowCnt() const
{
    // Returns the last display row holding a value not produced by a column formula; cell-formula
    // results do count. Flushes first so formula results are current. Returns 0 when no such row
    // exists.
    d->flush();
    const int nc = MaxCols();
    for (int r = MaxRows(); r >= 1; --r) {
        const int s = d->storageOf(r);
        for (int c = 1; c <= nc; ++c) {
            const uint8_t k = d->cols[size_t(c)].cells[size_t(s)].kind;
            if ((k & KMask) != KEmpty && !(k & FColFormula)) return r;
        }
    }
    return 0;
}

int SpreadSheet::DataColCnt() const
{
    // Applies the same test column by column from the right and stops at the first column with
    // data.
    d->flush();
    int best = 0;
    for (int c = MaxCols(); c >= 1 && best == 0; --c) {
        for (int r = 1; r <= MaxRows(); ++r) {
            const uint8_t k = d->cols[size_t(c)].cells[size_t(d->storageOf(r))].kind;
            if ((k & KMask) != KEmpty && !(k & FColFormula)) { best = c; break; }
        }
    }
    return best;
}

// ---------------------------------------------------------------------------- values

bool SpreadSheet::validCell(int col, int row) const
{
    return col >= 1 && col <= MaxCols() && row >= 1 && row <= MaxRows();
}

bool SpreadSheet::validAny(int col, int row) const
{
    if (col < 0 || col > MaxCols()) return false;
    // Headers count too: column 0 with any row in range, and row 0 or a header row with any column
    // in range.
    if (row == 0 || d->isHeaderRow(row)) return true;
    return row >= 1 && row <= MaxRows();
}

bool SpreadSheet::GetText(int col, int row, QString &text) const
{
    text.clear();
    if (!validAny(col, row)) return false;
    // Header cells give their stored text, or empty text if none is stored.
    if (col == 0 || row <= 0) {
        if (const HeaderCell *h = d->headerCellC(col, row)) text = h->text;
        return true;
    }
    const int s = d->storageOf(row);
    // Only a formula cell needs pending results computed before it is read.
    if (d->hasFormula(col, row)) d->flush();
    const Cell &cell = d->cols[size_t(col)].cells[size_t(s)];
    switch (cell.kind & KMask) {
    // Gives the raw value, not the display format: 1234.5 in a cell formatted with two decimals
    // and separators reads "1234.5". Errors give their text, such as "#DIV/0!".
    case KNum: text = plainNumber(cell.num); break;
    case KText: text = d->cols[size_t(col)].textOf(cell); break;
    case KErr: text = ErrorText(int(cell.num)); break;
    default: break;
    }
    return true;
}

QString SpreadSheet::CellText(int col, int row) const
{
    QString t;
    GetText(col, row, t);
    return t;
}

bool SpreadSheet::storeValue(int col, int row, int kind, double num, const QString &text, bool notify)
{
    // Header cells only hold text; a number is stored as its plainNumber text.
    if (col == 0 || row <= 0) {
        if (!validAny(col, row)) return false;
        HeaderCell *h = d->headerCell(col, row, true);
        h->text = kind == KNum ? plainNumber(num) : text;
        if (notify) layoutChanged();
        return true;
    }
    if (col < 1 || col >= int(d->cols.size()) || row < 1 || row > int(d->order.size())) return false;
    const int s = d->storageOf(row);
    // A formula cell refuses a direct value, and the call returns false.
    if (d->hasFormula(col, row)) return false;
    CellValue nc;
    const FastFmt fmt = d->numFmt(col, s);
    // A number cell accepts text only if it parses, with commas allowed. The value is rounded to
    // the format's decimals and refused if outside its min and max. With two decimals, "1,234.567"
    // is stored as 1234.57. Empty input clears the cell, and a refused value leaves the cell
    // unchanged.
    if (fmt.type == Spread::CellTypeNumber) {
        double v = num;
        bool empty = kind == KEmpty;
        if (kind == KText && !parseNumberText(text, v, empty)) return false;
        if (!empty) {
            v = roundTo(v, fmt.dec);
            if (v < fmt.mn || v > fmt.mx) return false;
            nc.kind = KNum;
            nc.num = v;
        }
    } else if (kind == KNum) {
        nc.kind = KNum;
        nc.num = num;
    } else if (kind == KText && !text.isEmpty()) {
        nc.kind = KText;
        nc.text = text;
    }
    d->writeCell(col, row, s, nc);
    d->noteValueChanged(col, row);
    // Batch callers pass notify as false and send one change notice for the whole range
    // afterwards.
    if (notify) {
        cellsChanged(col, row, col, row);
        d->afterWrite();
    }
    return true;
}

bool SpreadSheet::SetText(int col, int row, const QString &text)
{
    return storeValue(col, row, text.isEmpty() ? KEmpty : KText, 0, text, true);
}

static bool variantNumber(const QVariant &v, double &out)
{
    // Only numeric variant types count. A QString holding "12" takes the text path, where a number
    // cell still parses it. Non-finite floating values are refused.
    switch (v.typeId()) {
    case QMetaType::LongLong: out = double(*static_cast<const qlonglong *>(v.constData())); return true;
    case QMetaType::Int: out = double(*static_cast<const int *>(v.constData())); return true;
    case QMetaType::Double: out = *static_cast<const double *>(v.constData()); return std::isfinite(out);
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Float: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        out = v.toDouble();
        return std::isfinite(out);
    default:
        return false;
    }
}

static QString variantText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) return *static_cast<const QString *>(v.constData());
    return v.toString();
}

bool SpreadSheet::SetText(int col, int row, const QVariant &value)
{
    double n;
    if (!value.isValid() || value.isNull()) return storeValue(col, row, KEmpty, 0, QString(), true);
    if (variantNumber(value, n)) {
        // A number sent to a cell that is not a number cell is stored as text, so 3.0 shows as
        // "3".
        if (validCell(col, row) && d->cellTypeOf(col, d->storageOf(row)) != Spread::CellTypeNumber)
            return storeValue(col, row, KText, 0, plainNumber(n), true);
        return storeValue(col, row, KNum, n, QString(), true);
    }
    const QString t = variantText(value);
    return storeValue(col, row, t.isEmpty() ? KEmpty : KText, 0, t, true);
}

void SpreadSheet::SetRowValues(int row, const QVector<QVariant> &values, int firstCol)
{
    if (row < 1 || row > MaxRows()) return;
    const int s = d->storageOf(row);
    // Values fill consecutive columns from firstCol. Columns outside the sheet are skipped,
    // refused values are ignored, and one notice covers the whole span.
    for (int i = 0; i < values.size(); ++i) {
        const int col = firstCol + i;
        if (col < 1 || col > MaxCols()) continue;
        const QVariant &v = values[i];
        double n;
        if (!v.isValid() || v.isNull()) storeValue(col, row, KEmpty, 0, QString(), false);
        else if (variantNumber(v, n)) {
            if (d->cellTypeOf(col, s) != Spread::CellTypeNumber) storeValue(col, row, KText, 0, plainNumber(n), false);
            else storeValue(col, row, KNum, n, QString(), false);
        } else {
            const QString t = variantText(v);
            storeValue(col, row, t.isEmpty() ? KEmpty : KText, 0, t, false);
        }
    }
    cellsChanged(firstCol, row, firstCol + values.size() - 1, row);
    d->afterWrite();
}

void SpreadSheet::SetColumnValues(int col, int row, int count, const QString *texts, const qint64 *numbers,
                                  qint64 noNumber)
{
    if (col < 1 || col > MaxCols() || row < 1) return;
    // Rows past the end are dropped. For each row, a number other than the noNumber marker wins,
    // then non-empty text; otherwise the cell is cleared. Either array may be null.
    const int last = std::min(MaxRows(), row + count - 1);
    if (last < row) return;
    for (int r = row; r <= last; ++r) {
        const int i = r - row;
        if (numbers && numbers[i] != noNumber) {
            const double n = double(numbers[i]);
            if (d->cellTypeOf(col, d->storageOf(r)) != Spread::CellTypeNumber)
                storeValue(col, r, KText, 0, plainNumber(n), false);
            else
                storeValue(col, r, KNum, n, QString(), false);
        } else if (texts && !texts[i].isEmpty()) {
            storeValue(col, r, KText, 0, texts[i], false);
        } else {
            storeValue(col, r, KEmpty, 0, QString(), false);
        }
    }
    cellsChanged(col, row, col, last);
    d->afterWrite();
}

bool SpreadSheet::storeTypedText(int col, int row, const QString &typed)
{
    QString text = typed;
    text.remove(QChar(0));
    // With two decimals, "1.2300" is accepted and stored as 1.23, but "1.234" is refused rather
    // than rounded by storeValue.
    if (validCell(col, row) && CellTypeAt(col, row) == Spread::CellTypeNumber) {
        // A typed number is kept as typed or refused, never rounded to other digits.
        const int dot = text.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            const QString extra = text.mid(dot + 1).trimmed().mid(FormatAt(col, row).decPlaces);
            for (const QChar ch : extra)
                if (ch != QLatin1Char('0')) return false;
        }
    }
    return SetText(col, row, text);
}

bool SpreadSheet::GetFloat(int col, int row, double &v) const
{
    v = 0;
    if (!validCell(col, row)) return false;
    if (d->hasFormula(col, row)) d->flush();
    const Cell &cell = d->cols[size_t(col)].cells[size_t(d->storageOf(row))];
    if ((cell.kind & KMask) == KNum) { v = cell.num; return true; }
    // Text counts only if all of it parses: "1,234.5" gives 1234.5, while "12kg" returns false.
    // Error and empty cells also return false.
    if ((cell.kind & KMask) == KText) {
        bool empty;
        double x;
        if (parseNumberText(d->cols[size_t(col)].textOf(cell), x, empty) && !empty) { v = x; return true; }
    }
    return false;
}

bool SpreadSheet::SetFloat(int col, int row, double v)
{
    if (!std::isfinite(v)) return false;
    return storeValue(col, row, KNum, v, QString(), true);
}

bool SpreadSheet::GetInteger(int col, int row, long long &v) const
{
    double x;
    v = 0;
    if (!GetFloat(col, row, x)) return false;
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    v = (long long)std::llround(x);
    return true;
}

bool SpreadSheet::SetInteger(int col, int row, long long v) { return SetFloat(col, row, double(v)); }

double SpreadSheet::LeadingValueAt(int col, int row) const
{
    if (!validCell(col, row)) return 0;
    if (d->hasFormula(col, row)) d->flush();
    const Cell &cell = d->cols[size_t(col)].cells[size_t(d->storageOf(row))];
    switch (cell.kind & KMask) {
    case KNum: return cell.num;
    case KText: return Spread::LeadingValue(d->cols[size_t(col)].textOf(cell));
    default: return 0;
    }
}

double SpreadSheet::NumberAt(int col, int row) const
{
    if (!validCell(col, row)) return 0;
    if (d->hasFormula(col, row)) d->flush();
    // Text and errors read as 0 here; LeadingValueAt reads numbers at the start of text.
    FVal v = d->cellVal(col, row);
    return v.err ? 0 : v.v;
}

bool SpreadSheet::IsNumberAt(int col, int row) const
{
    if (!validCell(col, row)) return false;
    if (d->hasFormula(col, row)) d->flush();
    return (d->cols[size_t(col)].cells[size_t(d->storageOf(row))].kind & KMask) == KNum;
}

bool SpreadSheet::IsErrorAt(int col, int row) const
{
    if (!validCell(col, row)) return false;
    if (d->hasFormula(col, row)) d->flush();
    return d->cellVal(col, row).err != 0;
}

bool SpreadSheet::HasFormulaAt(int col, int row) const { return validCell(col, row) && d->hasFormula(col, row); }

QString SpreadSheet::FormulaAt(int col, int row) const
{
    if (col < 1 || col > MaxCols()) return QString();
    // Row -1 asks for the column formula. A cell formula is written relative to its own cell, so
    // it reads as it would be typed there. A none placeholder gives empty text, even in a column
    // that has a formula.
    if (row == -1) {
        const ColFormula *f = d->cols[size_t(col)].formula.get();
        return f ? Write(f->p) : QString();
    }
    if (!validCell(col, row)) return QString();
    const int s = d->storageOf(row);
    if (CellFormula *cf = d->cellFormulaAt(col, s))
        return cf->none ? QString() : WriteResolved(cf->p, row, col);
    const ColFormula *f = d->cols[size_t(col)].formula.get();
    return f ? Write(f->p) : QString();
}

void SpreadSheet::ClearRange(int col, int row, int col2, int row2, bool dataOnly)
{
    d->flush();
    // Corners are put in order and clipped to the data area.
    const int c1 = std::max(1, std::min(col, col2)), c2 = std::min(MaxCols(), std::max(col, col2));
    const int r1 = std::max(1, std::min(row, row2)), r2 = std::min(MaxRows(), std::max(row, row2));
    for (int r = r1; r <= r2; ++r) {
        const int s = d->storageOf(r);
        for (int c = c1; c <= c2; ++c) {
            // Real cell formulas are removed; placeholders stay, so the column formula still does
            // not reach those cells. Cells governed by a column formula keep their computed
            // values. With dataOnly false, the cell's style and tag are removed too; borders and
            // spans stay.
            if (CellFormula *cf = d->cellFormulaAt(c, s)) {
                if (!cf->none) d->removeCellFormula(c, s);
            }
            if (d->hasColFormulaNode(c, r)) continue;
            d->writeCell(c, r, s, CellValue());
            d->noteValueChanged(c, r);
            if (!dataOnly) {
                d->cellStyles.remove(key(s, c));
                d->tags.remove(key(s, c));
            }
        }
    }
    // Removing cell formulas changes which cells are read, so the index is rebuilt.
    d->rebuildIndex();
    cellsChanged(c1, r1, c2, r2);
    d->afterWrite();
}

// ---------------------------------------------------------------------------- rows

void SpreadSheet::insertRowsRaw(int row, int count)
{
    // New storage rows go into order before display row `row`. Cell formulas below move down, and
    // all their parts shift because they are stored absolute; column formulas shift only their
    // absolute parts. Inserting 2 rows at row 5 turns SUM(R3C1:R10C1) into SUM(R3C1:R12C1).
    std::vector<int> ids(static_cast<size_t>(count));
    const int first = d->allocRows(count);
    for (int i = 0; i < count; ++i) ids[size_t(i)] = first + i;
    d->order.insert(size_t(row - 1), ids.data(), ids.size());
    for (auto &cf : d->cellFormulas) {
        if (cf->row >= row) cf->row += count;
        if (!cf->none) ShiftRows(cf->p, row, count, false);
    }
    for (auto &ci : d->cols)
        if (ci.formula) ShiftRows(ci.formula->p, row, count, true);
    d->rebuildIndex();
    // Relative chains tie rows to one another, so a full pass is queued; otherwise only the new
    // rows' column-formula cells are computed.
    if (d->hasRelativeChains) d->pendingFull = true;
    else d->addColumnFormulaNodes(row, row + count - 1);
}

void SpreadSheet::deleteRowsRaw(int row, int count)
{
    // clearStorageRow removes the deleted rows' cell formulas before the remaining ones move up
    // and their references shift.
    for (int r = row; r < row + count; ++r) d->clearStorageRow(d->storageOf(r));
    d->order.erase(size_t(row - 1), size_t(count));
    for (auto &cf : d->cellFormulas) {
        if (cf->row >= row + count) cf->row -= count;
        if (!cf->none) ShiftRows(cf->p, row, -count, false);
    }
    for (auto &ci : d->cols)
        if (ci.formula) ShiftRows(ci.formula->p, row, -count, true);
    d->rebuildIndex();
    d->pendingFull = true;
}

void SpreadSheet::appendRowsRaw(int count)
{
    const int cur = MaxRows();
    std::vector<int> ids(static_cast<size_t>(count));
    const int first = d->allocRows(count);
    for (int i = 0; i < count; ++i) ids[size_t(i)] = first + i;
    d->order.insert(size_t(cur), ids.data(), ids.size());
    d->rebuildIndex();
    d->addColumnFormulaNodes(cur + 1, cur + count);
}

bool SpreadSheet::InsertRows(int row, int count)
{
    if (count <= 0 || row < 1 || row > MaxRows()) return false;
    // Keeps the row count the same: rows are inserted, then as many are removed from the bottom.
    // With 100 rows, inserting 3 at row 10 pushes the old rows 98 to 100 off the end. count is
    // clipped to the rows from `row` to the end.
    count = std::min(count, MaxRows() - row + 1);
    d->flush();
    insertRowsRaw(row, count);
    deleteRowsRaw(MaxRows() - count + 1, count);
    layoutChanged();
    d->afterWrite();
    return true;
}

bool SpreadSheet::InsertRowsExpanding(int row, int count)
{
    // Unlike InsertRows, this grows the sheet. row may be one past the last row, which appends.
    if (count <= 0 || row < 1 || row > MaxRows() + 1) return false;
    d->flush();
    insertRowsRaw(row, count);
    if (m_redraw) sheetRowsInserted(row, count);
    else d->layoutDirty = true;
    d->afterWrite();
    return true;
}

bool SpreadSheet::DeleteRows(int row, int count)
{
    if (count <= 0 || row < 1 || row > MaxRows()) return false;
    // Keeps the row count the same by appending one empty row for each row deleted.
    count = std::min(count, MaxRows() - row + 1);
    d->flush();
    deleteRowsRaw(row, count);
    appendRowsRaw(count);
    layoutChanged();
    d->afterWrite();
    return true;
}

double SpreadSheet::ColWidth(int col) const
{
    if (col < 0 || col > MaxCols()) return 0;
    const double w = d->cols[size_t(col)].width;
    // A negative stored width means the default. Column 0 uses the row-header width.
    if (w >= 0) return w;
    return col == 0 ? d->rowHeaderWidth : d->defaultColWidth;
}

void SpreadSheet::SetColWidth(int col, double w)
{
    if (w < 0 || !std::isfinite(w)) return;
    if (col == -1) {
        d->defaultColWidth = w;
        // Setting the default resets every data column to it; column 0 keeps its own width.
        for (int c = 1; c <= MaxCols(); ++c) d->cols[size_t(c)].width = -1;
    } else if (col >= 0 && col <= MaxCols()) {
        d->cols[size_t(col)].width = w;
    } else {
        return;
    }
    layoutChanged();
}

double SpreadSheet::RowHeight(int row) const
{
    if (row == -1) return d->defaultRowHeight;
    // Row 0 and all header rows share one height.
    if (row == 0 || d->isHeaderRow(row)) return d->headerHeight;
    if (row < 1 || row > MaxRows()) return 0;
    const float h = d->rows[size_t(d->storageOf(row))].height;
    return h >= 0 ? double(h) : d->defaultRowHeight;
}

void SpreadSheet::SetRowHeight(int row, double h)
{
    if (h < 0 || !std::isfinite(h)) return;
    if (row == -1) {
        d->defaultRowHeight = h;
        // Resets every storage row, including rows no longer shown.
        for (auto &ri : d->rows) ri.height = -1;
    } else if (row == 0 || d->isHeaderRow(row)) {
        d->headerHeight = h;
    } else if (row >= 1 && row <= MaxRows()) {
        d->rows[size_t(d->storageOf(row))].height = float(h);
    } else {
        return;
    }
    layoutChanged();
}

bool SpreadSheet::IsRowHidden(int row) const
{
    if (row < 1 || row > MaxRows()) return false;
    return d->rows[size_t(d->storageOf(row))].flags & RHidden;
}

bool SpreadSheet::IsColHidden(int col) const
{
    if (col < 0 || col > MaxCols()) return false;
    return d->cols[size_t(col)].hidden;
}

bool SpreadSheet::RowHidden() const { return IsRowHidden(m_row); }

void SpreadSheet::SetRowHidden(bool b)
{
    auto set = [&](int r) {
        auto &f = d->rows[size_t(d->storageOf(r))].flags;
        f = b ? (f | RHidden) : (f & ~RHidden);
    };
    // Acts on the addressed row m_row; -1 addresses every row.
    if (m_row == -1) for (int r = 1; r <= MaxRows(); ++r) set(r);
    else if (m_row >= 1 && m_row <= MaxRows()) set(m_row);
    else return;
    layoutChanged();
}

bool SpreadSheet::ColHidden() const { return IsColHidden(m_col); }

void SpreadSheet::SetColHidden(bool b)
{
    if (m_col == -1) for (int c = 1; c <= MaxCols(); ++c) d->cols[size_t(c)].hidden = b;
    else if (m_col >= 0 && m_col <= MaxCols()) d->cols[size_t(m_col)].hidden = b;
    else return;
    layoutChanged();
}

void SpreadSheet::AddCellSpan(int col, int row, int numCols, int numRows)
{
    if (!validCell(col, row) || numCols < 1 || numRows < 1) return;
    // An anchor cell holds at most one span, and a new span replaces the old one. The span is
    // stored by storage row, so it moves with its row. Columns are clipped here; rows are clipped
    // when spans are read.
    RemoveCellSpan(col, row);
    const int s = d->storageOf(row);
    d->spans.push_back(SpanRec{s, col, std::min(numCols, MaxCols() - col + 1), numRows});
    d->rows[size_t(s)].flags |= RSpan;
    layoutChanged();
}

void SpreadSheet::RemoveCellSpan(int col, int row)
{
    if (!validCell(col, row)) return;
    const int s = d->storageOf(row);
    const auto before = d->spans.size();
    d->spans.erase(std::remove_if(d->spans.begin(), d->spans.end(),
                                  [&](const SpanRec &r) { return r.storage == s && r.col == col; }),
                   d->spans.end());
    if (before != d->spans.size()) layoutChanged();
}

QVector<SpreadSpan> SpreadSheet::CellSpans() const
{
    QVector<SpreadSpan> out;
    if (d->spans.empty()) return out;
    // Spans are listed in display order, with numRows clipped to the rows that remain below the
    // anchor.
    for (int r = 1; r <= MaxRows(); ++r) {
        const int s = d->storageOf(r);
        if (!(d->rows[size_t(s)].flags & RSpan)) continue;
        for (const auto &sp : d->spans)
            if (sp.storage == s)
                out.push_back(SpreadSpan{sp.col, r, sp.numCols, std::min(sp.numRows, MaxRows() - r + 1)});
    }
    return out;
}

bool SpreadSheet::GetCellSpan(int col, int row, int &ac, int &ar, int &nc, int &nr) const
{
    // The first span covering the cell wins. Otherwise the cell is reported as its own 1x1 span.
    for (const SpreadSpan &sp : CellSpans()) {
        if (col >= sp.col && col < sp.col + sp.numCols && row >= sp.row && row < sp.row + sp.numRows) {
            ac = sp.col; ar = sp.row; nc = sp.numCols; nr = sp.numRows;
            return true;
        }
    }
    ac = col; ar = row; nc = nr = 1;
    return false;
}

int SpreadSheet::ColMerge(int col) const
{
    return col >= 1 && col <= MaxCols() ? d->cols[size_t(col)].merge : 0;
}

void SpreadSheet::SetColMerge(int col, int mode)
{
    if (col == -1) for (int c = 1; c <= MaxCols(); ++c) d->cols[size_t(c)].merge = mode;
    else if (col >= 1 && col <= MaxCols()) d->cols[size_t(col)].merge = mode;
    else return;
    layoutChanged();
}

bool SpreadSheet::IsMergedWithAbove(int col, int row) const
{
    if (!validCell(col, row) || row < 2) return false;
    const int mode = d->cols[size_t(col)].merge;
    if (mode == 0) return false;
    // Hidden rows are skipped to find the row above. Mode 2 chains to the left: a cell merges only
    // if the cell to its left, when that column merges, merges too. With columns 1 and 2 merging
    // and column 2 in mode 2, equal texts in column 2 stay apart wherever column 1 differs.
    int above = row - 1;
    while (above >= 1 && IsRowHidden(above)) --above;
    if (above < 1) return false;
    const QString t = CellText(col, row);
    if (t.isEmpty() || t != CellText(col, above)) return false;
    if (mode == 2 && col > 1 && d->cols[size_t(col - 1)].merge != 0) return IsMergedWithAbove(col - 1, row);
    return true;
}

void SpreadSheet::SetCellBorder(int col, int row, int col2, int row2, int type, const QColor &color, int style)
{
    const int c1 = std::max(1, std::min(col, col2)), c2 = std::min(MaxCols(), std::max(col, col2));
    const int r1 = std::max(1, std::min(row, row2)), r2 = std::min(MaxRows(), std::max(row, row2));
    for (int r = r1; r <= r2; ++r) {
        const int s = d->storageOf(r);
        // Each cell gets its own border record, replacing any earlier one.
        for (int c = c1; c <= c2; ++c) d->borders.insert(key(s, c), SpreadBorder{type, color, style});
        d->rows[size_t(s)].flags |= RBorder;
    }
    cellsChanged(c1, r1, c2, r2);
}

SpreadBorder SpreadSheet::CellBorderAt(int col, int row) const
{
    if (!validCell(col, row)) return SpreadBorder();
    return d->borders.value(key(d->storageOf(row), col));
}

// ---------------------------------------------------------------------------- sort, search

void SpreadSheet::SetSortKey(int i, int col)
{
    // Keys are numbered 1 to 64, and the vectors grow to fit.
    if (i < 1 || i > 64) return;
    if (m_sortKeys.size() <= i) m_sortKeys.resize(i + 1);
    m_sortKeys[i] = col;
}

void SpreadSheet::SetSortKeyOrder(int i, int order)
{
    if (i < 1 || i > 64) return;
    if (m_sortOrders.size() <= i) m_sortOrders.resize(i + 1);
    m_sortOrders[i] = order;
}

bool SpreadSheet::Sort(int col, int row, int col2, int row2, int sortBy)
{
    QVector<int> keys, orders;
    // Keys are taken in number order, skipping unset ones. A key with no order sorts ascending.
    for (int i = 1; i < m_sortKeys.size(); ++i) {
        if (m_sortKeys[i] <= 0) continue;
        keys << m_sortKeys[i];
        orders << m_sortOrders.value(i, Spread::SortAscending);
    }
    return Sort(col, row, col2, row2, sortBy, keys, orders);
}

bool SpreadSheet::Sort(int col, int row, int col2, int row2, int sortBy, const QVector<int> &keys,
                       const QVector<int> &orders)
{
    Q_UNUSED(col) Q_UNUSED(col2)
    if (sortBy != 0) return false;
    const int r1 = row == -1 ? 1 : std::max(1, std::min(row, row2));
    const int r2 = row2 == -1 ? MaxRows() : std::min(MaxRows(), std::max(row, row2));
    if (r2 - r1 < 1) return r1 <= r2;
    for (int k : keys) if (k < 1 || k > MaxCols()) return false;
    d->flush();
    std::vector<int> seg;
    seg.reserve(size_t(r2 - r1 + 1));
    for (int r = r1; r <= r2; ++r) seg.push_back(d->storageOf(r));
    // Empty cells sort before non-empty ones in ascending order. Two numbers compare by value; any
    // other pair compares by text, so the number 10 sorts before the text "9".
    auto cmpCell = [&](int c, int a, int b) -> int {
        const Cell &x = d->cols[size_t(c)].cells[size_t(a)], &y = d->cols[size_t(c)].cells[size_t(b)];
        const int kx = x.kind & KMask, ky = y.kind & KMask;
        if (kx == KEmpty || ky == KEmpty) return (kx == KEmpty ? 0 : 1) - (ky == KEmpty ? 0 : 1);
        if (kx == KNum && ky == KNum) return x.num < y.num ? -1 : (x.num > y.num ? 1 : 0);
        const ColInfo &ci = d->cols[size_t(c)];
        const QString tx = kx == KNum ? plainNumber(x.num) : (kx == KErr ? ErrorText(int(x.num)) : ci.textOf(x));
        const QString ty = ky == KNum ? plainNumber(y.num) : (ky == KErr ? ErrorText(int(y.num)) : ci.textOf(y));
        return tx.compare(ty);
    };
    // stable_sort keeps rows with equal keys in their current order. SortNone keys are skipped.
    std::stable_sort(seg.begin(), seg.end(), [&](int a, int b) {
        for (int i = 0; i < keys.size(); ++i) {
            const int o = orders.value(i, Spread::SortAscending);
            if (o == Spread::SortNone) continue;
            const int c = cmpCell(keys[i], a, b);
            if (c != 0) return o == Spread::SortDescending ? c > 0 : c < 0;
        }
        return false;
    });
    // Only order changes. Cells stay in their storage rows, and each cell formula gets its new
    // display row from the storage-to-row map.
    for (int r = r1; r <= r2; ++r) d->order.set(size_t(r - 1), seg[size_t(r - r1)]);
    if (!d->cellFormulas.empty()) {
        QHash<int, int> pos;
        for (int r = r1; r <= r2; ++r) pos.insert(seg[size_t(r - r1)], r);
        for (auto &cf : d->cellFormulas) {
            auto it = pos.constFind(cf->storage);
            if (it != pos.constEnd()) cf->row = it.value();
        }
    }
    d->rebuildIndex();
    d->pendingFull = true;
    layoutChanged();
    d->afterWrite();
    return true;
}

static bool matches(const QString &cell, const QString &text, int flags)
{
    // Bit 8 of flags makes matching case-sensitive. SearchPartial matches contained text;
    // otherwise the whole text must be equal.
    const Qt::CaseSensitivity cs = (flags & 8) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (flags & Spread::SearchPartial) return cell.contains(text, cs);
    return cell.compare(text, cs) == 0;
}

int SpreadSheet::SearchRow(int row, int startCol, int endCol, const QString &text, int flags) const
{
    // Searches the columns after startCol up to endCol, with -1 meaning the last column. Cells are
    // matched on their raw text from CellText, not their display format, so 1234.5 shown as
    // "1,234.50" matches "1234.5". Empty search text finds nothing.
    if (row < 0 || row > MaxRows() || text.isEmpty()) return -1;
    const int last = endCol < 0 ? MaxCols() : std::min(endCol, MaxCols());
    for (int c = std::max(startCol + 1, 1); c <= last; ++c)
        if (matches(CellText(c, row), text, flags)) return c;
    return -1;
}

int SpreadSheet::SearchCol(int col, int startRow, int endRow, const QString &text, int flags) const
{
    if (col < 0 || col > MaxCols() || text.isEmpty()) return -1;
    // Searches the rows after startRow in the same way.
    const int last = endRow < 0 ? MaxRows() : std::min(endRow, MaxRows());
    for (int r = std::max(startRow + 1, 1); r <= last; ++r)
        if (matches(CellText(col, r), text, flags)) return r;
    return -1;
}

// ---------------------------------------------------------------------------- active cell

void SpreadSheet::SetActiveCell(int col, int row)
{
    // Column or row 0 is accepted, which puts the active cell on a header.
    if (col < 0 || col > MaxCols() || row < 0 || row > MaxRows()) return;
    m_activeCol = col;
    m_activeRow = row;
    sheetActiveCellChanged();
}

void SpreadSheet::SetTopRow(int row)
{
    // Row 1 is accepted even when the sheet has no rows.
    if (row < 1 || row > std::max(1, MaxRows())) return;
    m_topRow = row;
    sheetTopRowChanged();
}

void SpreadSheet::SetLeftCol(int col)
{
    if (col < 1 || col > std::max(1, MaxCols())) return;
    m_leftCol = col;
    sheetTopRowChanged();
}

void SpreadSheet::SetOperationMode(int m)
{
    m_opMode = m;
    layoutChanged();
}

// ---------------------------------------------------------------------------- sheet look

void SpreadSheet::SetShadowColor(const QColor &c) { m_shadowColor = c; layoutChanged(); }
void SpreadSheet::SetShadowText(const QColor &c) { m_shadowText = c; layoutChanged(); }
void SpreadSheet::SetSelBackColor(const QColor &c) { m_selBack = c; layoutChanged(); }
void SpreadSheet::SetGrayAreaBackColor(const QColor &c) { m_grayArea = c; layoutChanged(); }
void SpreadSheet::SetRowHeadersShow(bool b) { m_rowHeadersShow = b; layoutChanged(); }
void SpreadSheet::SetColHeadersShow(bool b) { m_colHeadersShow = b; layoutChanged(); }
void SpreadSheet::SetColHeaderDisplay(int v) { m_colHeaderDisplay = v; layoutChanged(); }
void SpreadSheet::SetRowHeaderDisplay(int v) { m_rowHeaderDisplay = v; layoutChanged(); }
void SpreadSheet::SetGridShowHoriz(bool b) { m_gridHoriz = b; layoutChanged(); }
void SpreadSheet::SetGridShowVert(bool b) { m_gridVert = b; layoutChanged(); }
void SpreadSheet::SetGridSolid(bool b) { m_gridSolid = b; layoutChanged(); }
void SpreadSheet::SetGridColor(const QColor &c) { m_gridColor = c; layoutChanged(); }

void SpreadSheet::SetOddEvenRowColor(const QColor &oddBack, const QColor &oddFore, const QColor &evenBack,
                                     const QColor &evenFore)
{
    d->oddBack = oddBack; d->oddFore = oddFore; d->evenBack = evenBack; d->evenFore = evenFore;
    layoutChanged();
}

void SpreadSheet::SetActionKey(int action, bool shift, bool ctrl, int key)
{
    Q_UNUSED(shift) Q_UNUSED(ctrl)
    if (action >= 0 && action < 3) d->actionKeys[action] = key;
}

// ---------------------------------------------------------------------------- properties

template <typename F> void SpreadSheet::applyStyle(int a, F set, bool cellsOnlyData)
{
    Q_UNUSED(cellsOnlyData)
    const uint32_t stamp = ++d->stampCounter;
    auto apply = [&](Style &st) { set(st); st.stamp[a] = stamp; };
    const int mc = MaxCols(), mr = MaxRows();
    if (m_blockMode && !(m_col == -1 && m_row == -1)) {
        const int c1 = m_col == -1 ? 1 : std::min(m_col, m_col2), c2 = m_col == -1 ? mc : std::max(m_col, m_col2);
        const int r1 = m_row == -1 ? 1 : std::min(m_row, m_row2), r2 = m_row == -1 ? mr : std::max(m_row, m_row2);
        // Cells that had the same style before get one new style together.
        std::unordered_map<int, int> remap;
        // In block mode every data cell in the block gets a cell style. Cells that shared a style,
        // or had none, share one new pool entry marked in poolShared: 100 unstyled cells add one
        // entry and 100 map entries. cellStyle copies that entry before any single cell changes.
        // Header cells in the block get header styles.
        for (int r = std::max(r1, 0); r <= std::min(r2, mr); ++r)
            for (int c = std::max(c1, 0); c <= std::min(c2, mc); ++c) {
                if (c == 0 || r == 0) { apply(d->headerStyle(c, r)); continue; }
                const int s = d->storageOf(r);
                const quint64 k = key(s, c);
                auto it = d->cellStyles.find(k);
                const int old = it == d->cellStyles.end() ? -1 : it.value();
                auto rm = remap.find(old);
                if (rm == remap.end()) {
                    if (old >= 0) d->rowStylePool.push_back(d->rowStylePool[size_t(old)]);
                    else d->rowStylePool.emplace_back();
                    d->poolShared.push_back(1);
                    apply(d->rowStylePool.back());
                    rm = remap.emplace(old, int(d->rowStylePool.size()) - 1).first;
                }
                if (it == d->cellStyles.end()) d->cellStyles.insert(k, rm->second);
                else it.value() = rm->second;
                d->rows[size_t(s)].flags |= RCellStyle;
            }
        cellsChanged(c1, r1, c2, r2);
        return;
    }
    // Outside block mode the address chooses the level: both -1 means the sheet, row -1 a column,
    // column -1 a row or the header-row style, and anything else one cell.
    if (m_col == -1 && m_row == -1) {
        apply(d->sheetStyle);
    } else if (m_row == -1) {
        if (m_col < 0 || m_col > mc) return;
        auto &ci = d->cols[size_t(m_col)];
        if (!ci.style) ci.style = std::make_unique<Style>();
        apply(*ci.style);
    } else if (m_col == -1) {
        if (m_row == 0 || d->isHeaderRow(m_row)) apply(d->headerRowStyle);
        else if (m_row >= 1 && m_row <= mr) apply(*d->rowStyle(d->storageOf(m_row), true));
        else return;
    } else {
        if (!validAny(m_col, m_row)) return;
        if (m_col == 0 || m_row <= 0) apply(d->headerStyle(m_col, m_row));
        else apply(*d->cellStyle(d->storageOf(m_row), m_col, true));
    }
    layoutChanged();
}

Style &SpreadDetail::Impl::headerStyle(int c, int r)
{
    HeaderCell *h = headerCell(c, r, true);
    if (!h->style) h->style = std::make_unique<Style>();
    return *h->style;
}

const Style &SpreadSheet::styleAt(int a, int col, int row) const
{
    if (col == 0 || row <= 0) return d->pickHeader(a, col, row);
    return d->pick(a, col, d->storageOf(row));
}

bool SpreadSheet::addressValid() const
{
    // A -1 part is checked at column or row 1. With no data rows, a row address of -1 is checked
    // against row 0.
    const int c = m_col == -1 ? 1 : m_col, r = m_row == -1 ? 1 : m_row;
    if (m_col == -1 && MaxCols() < 1) return false;
    if (m_row == -1 && MaxRows() < 1) return validAny(c, 0);
    return validAny(c, r);
}

QString SpreadSheet::Text() const { return CellText(m_col, m_row); }

bool SpreadSheet::SetText(const QString &text)
{
    // A single cell outside block mode takes the one-cell path. Otherwise every cell of the row,
    // column, block or sheet is written, and formula cells are passed over unless the text is
    // empty. The result is true only if every store made succeeded.
    if (m_col != -1 && m_row != -1 && !m_blockMode) return SetText(m_col, m_row, text);
    const int c1 = m_col == -1 ? 1 : (m_blockMode ? std::min(m_col, m_col2) : m_col);
    const int c2 = m_col == -1 ? MaxCols() : (m_blockMode ? std::max(m_col, m_col2) : m_col);
    const int r1 = m_row == -1 ? 1 : (m_blockMode ? std::min(m_row, m_row2) : m_row);
    const int r2 = m_row == -1 ? MaxRows() : (m_blockMode ? std::max(m_row, m_row2) : m_row);
    bool all = true;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (!d->hasFormula(c, r) || text.isEmpty())
                all = storeValue(c, r, text.isEmpty() ? KEmpty : KText, 0, text, false) && all;
    cellsChanged(c1, r1, c2, r2);
    d->afterWrite();
    return all;
}

double SpreadSheet::Value() const { return NumberAt(m_col, m_row); }

QString SpreadSheet::Formula() const { return FormulaAt(m_col, m_row); }

void SpreadSheet::SetFormula(const QString &formula)
{
    d->flush();
    const int mc = MaxCols(), mr = MaxRows();
    // Both -1 gives every column the formula, and row -1 sets one column's formula. Anything else
    // sets a cell formula on each cell of the addressed cell, row or block. Empty text removes
    // formulas.
    const QString f = formula.trimmed();
    if (m_col == -1 && m_row == -1) {
        for (int c = 1; c <= mc; ++c) d->setColumnFormula(c, f);
    } else if (m_row == -1) {
        if (m_col < 1 || m_col > mc) return;
        d->setColumnFormula(m_col, f);
    } else {
        int c1 = m_col, c2 = m_col, r1 = m_row, r2 = m_row;
        if (m_col == -1) { c1 = 1; c2 = mc; }
        if (m_blockMode) {
            c1 = std::min(m_col, m_col2); c2 = std::max(m_col, m_col2);
            r1 = std::min(m_row, m_row2); r2 = std::max(m_row, m_row2);
        }
        for (int r = std::max(r1, 1); r <= std::min(r2, mr); ++r)
            for (int c = std::max(c1, 1); c <= std::min(c2, mc); ++c)
                d->setCellFormula(c, r, f);
    }
    d->rebuildIndex();
    // A full pass is queued when relative chains exist after the change.
    if (d->hasRelativeChains && !f.isEmpty()) d->pendingFull = true;
    layoutChanged();
    d->afterWrite();
}

int SpreadSheet::CellType() const { return CellTypeAt(m_col == -1 ? 1 : m_col, m_row == -1 ? 1 : m_row); }

void SpreadSheet::SetCellType(int type)
{
    applyStyle(A_Type, [type](Style &s) { s.type = type; });
    if (type != Spread::CellTypeNumber) return;
    // Texts already in the cells that are numbers become numbers.
    const int c1 = m_col == -1 ? 1 : m_col, c2 = m_col == -1 ? MaxCols() : (m_blockMode ? std::max(m_col, m_col2) : m_col);
    const int r1 = m_row == -1 ? 1 : m_row, r2 = m_row == -1 ? MaxRows() : (m_blockMode ? std::max(m_row, m_row2) : m_row);
    for (int c = std::max(c1, 1); c <= std::min(c2, MaxCols()); ++c)
        for (int r = std::max(r1, 1); r <= std::min(r2, MaxRows()); ++r) {
            const int s = d->storageOf(r);
            Cell &cell = d->cols[size_t(c)].cells[size_t(s)];
            if ((cell.kind & KMask) != KText) continue;
            double v; bool empty;
            // Text that parses as a number, commas allowed, becomes a number; other text is kept.
            if (parseNumberText(d->cols[size_t(c)].textOf(cell), v, empty) && !empty) {
                CellValue nc; nc.kind = KNum; nc.num = v;
                d->writeCell(c, r, s, nc);
                d->noteValueChanged(c, r);
            }
        }
    d->afterWrite();
}

int SpreadSheet::TypeNumberDecPlaces() const { return validAny(m_col, m_row) ? styleAt(A_Dec, m_col, m_row).dec : 0; }
// Decimals are limited to 0..10, the range roundTo handles.
void SpreadSheet::SetTypeNumberDecPlaces(int n) { if (n >= 0 && n <= 10) applyStyle(A_Dec, [n](Style &s) { s.dec = n; }); }
void SpreadSheet::SetTypeNumberShowSep(bool b) { applyStyle(A_Sep, [b](Style &s) { s.sep = b; }); }
void SpreadSheet::SetTypeNumberMax(double v) { applyStyle(A_Max, [v](Style &s) { s.mx = v; }); }
void SpreadSheet::SetTypeNumberMin(double v) { applyStyle(A_Min, [v](Style &s) { s.mn = v; }); }
void SpreadSheet::SetTypeNegRed(bool b) { applyStyle(A_NegRed, [b](Style &s) { s.negRed = b; }); }
void SpreadSheet::SetTypeHAlign(int a) { applyStyle(A_HAlign, [a](Style &s) { s.ha = a; }); }
void SpreadSheet::SetTypeVAlign(int a) { applyStyle(A_VAlign, [a](Style &s) { s.va = a; }); }
bool SpreadSheet::Lock() const { return IsLocked(m_col == -1 ? 1 : m_col, m_row == -1 ? 1 : m_row); }
void SpreadSheet::SetLock(bool b) { applyStyle(A_Lock, [b](Style &s) { s.lock = b; }); }
QColor SpreadSheet::BackColor() const { return validAny(m_col, m_row) ? styleAt(A_Back, m_col, m_row).back : QColor(); }
void SpreadSheet::SetBackColor(const QColor &c) { applyStyle(A_Back, [c](Style &s) { s.back = c; }); }
QColor SpreadSheet::ForeColor() const { return validAny(m_col, m_row) ? styleAt(A_Fore, m_col, m_row).fore : QColor(); }
void SpreadSheet::SetForeColor(const QColor &c) { applyStyle(A_Fore, [c](Style &s) { s.fore = c; }); }
bool SpreadSheet::FontBold() const { return validAny(m_col, m_row) && styleAt(A_Bold, m_col, m_row).bold; }
void SpreadSheet::SetFontBold(bool b) { applyStyle(A_Bold, [b](Style &s) { s.bold = b; }); }
double SpreadSheet::FontSize() const
{
    const int c = m_col == -1 ? 1 : m_col, r = m_row == -1 ? 1 : m_row;
    return validAny(c, r) ? styleAt(A_FontSize, c, r).fontSize : d->defaults.fontSize;
}
// Sizes must lie strictly between 0 and 200.
void SpreadSheet::SetFontSize(double v) { if (v > 0 && v < 200) applyStyle(A_FontSize, [v](Style &s) { s.fontSize = v; }); }
QString SpreadSheet::FontName() const { return validAny(m_col, m_row) ? styleAt(A_FontName, m_col, m_row).fontName : d->defaults.fontName; }
void SpreadSheet::SetFontName(const QString &n) { applyStyle(A_FontName, [n](Style &s) { s.fontName = n; }); }
bool SpreadSheet::FontItalic() const { return validAny(m_col, m_row) && styleAt(A_Italic, m_col, m_row).italic; }
void SpreadSheet::SetFontItalic(bool b) { applyStyle(A_Italic, [b](Style &s) { s.italic = b; }); }
bool SpreadSheet::FontUnderline() const { return validAny(m_col, m_row) && styleAt(A_Underline, m_col, m_row).underline; }
void SpreadSheet::SetFontUnderline(bool b) { applyStyle(A_Underline, [b](Style &s) { s.underline = b; }); }
bool SpreadSheet::FontStrikethru() const { return validAny(m_col, m_row) && styleAt(A_Strike, m_col, m_row).strike; }
void SpreadSheet::SetFontStrikethru(bool b) { applyStyle(A_Strike, [b](Style &s) { s.strike = b; }); }
QFont SpreadSheet::Font() const { return validAny(m_col, m_row) ? FormatAt(m_col, m_row).font : QFont(); }
void SpreadSheet::SetFont(const QFont &f)
{
    // Each part is a separate setting with its own stamp, so all six, or five when the size is not
    // positive, become the newest font settings for the address.
    SetFontName(f.family());
    if (f.pointSizeF() > 0) SetFontSize(f.pointSizeF());
    SetFontBold(f.bold());
    SetFontItalic(f.italic());
    SetFontUnderline(f.underline());
    SetFontStrikethru(f.strikeOut());
}
QString SpreadSheet::TypeButtonText() const { return validAny(m_col, m_row) ? styleAt(A_BtnText, m_col, m_row).btnText : QString(); }
void SpreadSheet::SetTypeButtonText(const QString &t) { applyStyle(A_BtnText, [t](Style &s) { s.btnText = t; }); }
void SpreadSheet::SetTypeButtonTextColor(const QColor &c) { applyStyle(A_BtnColor, [c](Style &s) { s.btnColor = c; }); }
void SpreadSheet::SetTypeButtonAlign(int a) { applyStyle(A_BtnAlign, [a](Style &s) { s.btnAlign = a; }); }
void SpreadSheet::SetTypeButtonPicture(const QPixmap &p)
{
    // Pictures are appended and kept; the style holds the index.
    d->pictures.push_back(p);
    const int idx = int(d->pictures.size()) - 1;
    applyStyle(A_BtnPic, [idx](Style &s) { s.btnPic = idx; });
}

QString SpreadSheet::CellTag() const { return CellTagAt(m_col, m_row); }

void SpreadSheet::SetCellTag(const QString &tag)
{
    auto setOne = [&](int c, int r) {
        // Empty text removes a data cell's tag. RTag stays set on the row and acts only as a
        // filter.
        if (!validAny(c, r)) return;
        if (c == 0 || r <= 0) { d->headerCell(c, r, true)->tag = tag; return; }
        const int s = d->storageOf(r);
        if (tag.isEmpty()) d->tags.remove(key(s, c));
        else { d->tags.insert(key(s, c), tag); d->rows[size_t(s)].flags |= RTag; }
    };
    const int c1 = m_col == -1 ? 1 : (m_blockMode ? std::min(m_col, m_col2) : m_col);
    const int c2 = m_col == -1 ? MaxCols() : (m_blockMode ? std::max(m_col, m_col2) : m_col);
    const int r1 = m_row == -1 ? 1 : (m_blockMode ? std::min(m_row, m_row2) : m_row);
    const int r2 = m_row == -1 ? MaxRows() : (m_blockMode ? std::max(m_row, m_row2) : m_row);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) setOne(c, r);
}

QString SpreadSheet::CellTagAt(int col, int row) const
{
    if (!validAny(col, row)) return QString();
    if (col == 0 || row <= 0) {
        const HeaderCell *h = d->headerCellC(col, row);
        return h ? h->tag : QString();
    }
    const int s = d->storageOf(row);
    // RTag lets rows that never held a tag skip the lookup.
    if (!(d->rows[size_t(s)].flags & RTag)) return QString();
    return d->tags.value(key(s, col));
}

int SpreadSheet::CellTypeAt(int col, int row) const
{
    // Invalid addresses read as edit cells, and header cells without an explicit type read as
    // static text.
    if (!validAny(col, row)) return Spread::CellTypeEdit;
    if (col == 0 || row <= 0) {
        const Style &st = d->pickHeader(A_Type, col, row);
        return st.stamp[A_Type] ? st.type : Spread::CellTypeStaticText;
    }
    return d->cellTypeOf(col, d->storageOf(row));
}

bool SpreadSheet::IsLocked(int col, int row) const
{
    // Anything other than a data cell reads as locked.
    if (!validCell(col, row)) return true;
    return d->pick(A_Lock, col, d->storageOf(row)).lock;
}

SpreadCellFormat SpreadSheet::FormatAt(int col, int row) const
{
    SpreadCellFormat f;
    if (!validAny(col, row)) return f;
    auto st = [&](int a) -> const Style & { return styleAt(a, col, row); };
    const bool header = col == 0 || row <= 0;
    f.cellType = CellTypeAt(col, row);
    f.decPlaces = st(A_Dec).dec;
    f.showSep = st(A_Sep).sep;
    f.numMin = st(A_Min).mn;
    f.numMax = st(A_Max).mx;
    f.negRed = st(A_NegRed).negRed;
    f.hAlign = st(A_HAlign).ha;
    // Headers are centred unless an alignment was set, and they are always locked. Colours are
    // copied only when a style set them, so unset colours keep the format's defaults.
    if (header && !st(A_HAlign).stamp[A_HAlign]) f.hAlign = Spread::HAlignCenter;
    f.vAlign = st(A_VAlign).va;
    f.locked = header ? true : st(A_Lock).lock;
    const Style &b = st(A_Back);
    if (b.stamp[A_Back]) f.backColor = b.back;
    const Style &fc = st(A_Fore);
    if (fc.stamp[A_Fore]) f.foreColor = fc.fore;
    // No family set (headers): the interface font, as every other control has.
    const QString family = st(A_FontName).fontName;
    QFont font = family.isEmpty() ? QFont() : QFont(family);
    font.setPointSizeF(st(A_FontSize).fontSize);
    font.setBold(st(A_Bold).bold);
    font.setItalic(st(A_Italic).italic);
    font.setUnderline(st(A_Underline).underline);
    font.setStrikeOut(st(A_Strike).strike);
    f.font = font;
    f.buttonText = st(A_BtnText).btnText;
    f.buttonTextColor = st(A_BtnColor).btnColor;
    f.buttonAlign = st(A_BtnAlign).btnAlign;
    const int pic = st(A_BtnPic).btnPic;
    if (pic >= 0 && pic < int(d->pictures.size())) f.buttonPicture = d->pictures[size_t(pic)];
    return f;
}

static QString columnLetters(int c)
{
    // Bijective base 26: 1 gives A, 26 gives Z, 27 gives AA, 28 gives AB, 702 gives ZZ and 703
    // gives AAA.
    QString s;
    while (c > 0) {
        const int m = (c - 1) % 26;
        s.prepend(QChar('A' + m));
        c = (c - 1) / 26;
    }
    return s;
}

QString SpreadSheet::DisplayText(int col, int row) const
{
    if (!validAny(col, row)) return QString();
    if (col == 0 || row <= 0) {
        const HeaderCell *h = d->headerCellC(col, row);
        // Stored header text wins, and the corner returns its text even when that text is empty.
        if (h && (!h->text.isEmpty() || (col == 0 && row == 0))) return h ? h->text : QString();
        if (col == 0 && row > 0)
            return m_rowHeaderDisplay == Spread::HeaderBlank ? QString() : QString::number(row);
        // Column labels appear only on the last header row. Row 0 counts as header row 1, so with
        // no header rows the labels go on row 0.
        const int headerRow = row == 0 ? 1 : row - Spread::HeaderRow(1) + 1;
        if (col > 0 && headerRow == std::max(1, m_headerRows)) {
            if (m_colHeaderDisplay == Spread::HeaderNumbers) return QString::number(col);
            if (m_colHeaderDisplay == Spread::HeaderLetters) return columnLetters(col);
        }
        return QString();
    }
    const int s = d->storageOf(row);
    if (d->hasFormula(col, row)) d->flush();
    const Cell &cell = d->cols[size_t(col)].cells[size_t(s)];
    const int type = d->cellTypeOf(col, s);
    // Button cells show the button text, whatever value they hold.
    if (type == Spread::CellTypeButton) return d->pick(A_BtnText, col, s).btnText;
    switch (cell.kind & KMask) {
    case KNum:
        if (type == Spread::CellTypeNumber) {
            const int dec = d->pick(A_Dec, col, s).dec;
            // Uses fixed decimals from the style, and a result such as "-0.00" loses its sign.
            // Separators are added when set: -1234.5 with two decimals and separators shows
            // "-1,234.50".
            QString t = QString::number(cell.num, 'f', dec);
            if (t.startsWith('-') && t.mid(1).toDouble() == 0) t.remove(0, 1);
            return d->pick(A_Sep, col, s).sep ? groupDigits(t) : t;
        }
        return plainNumber(cell.num);
    case KText: return d->cols[size_t(col)].textOf(cell);
    case KErr: return ErrorText(int(cell.num));
    default: return QString();
    }
}

QColor SpreadSheet::DrawBackColor(int col, int row) const
{
    if (!validAny(col, row)) return QColor();
    if (col == 0 || row <= 0) {
        const Style &b = d->pickHeader(A_Back, col, row);
        if (b.stamp[A_Back]) return b.back;
        return m_shadowColor;
    }
    const Style &b = d->pick(A_Back, col, d->storageOf(row));
    if (b.stamp[A_Back]) return b.back;
    // Alternating colours follow the display row's parity; white is used when they are unset.
    const QColor &oe = (row % 2) ? d->oddBack : d->evenBack;
    return oe.isValid() ? oe : QColor(255, 255, 255);
}

QColor SpreadSheet::DrawForeColor(int col, int row) const
{
    if (!validAny(col, row)) return QColor();
    if (col == 0 || row <= 0) {
        const Style &f = d->pickHeader(A_Fore, col, row);
        if (f.stamp[A_Fore]) return f.fore;
        return m_shadowText;
    }
    const int s = d->storageOf(row);
    if (d->pick(A_NegRed, col, s).negRed && d->cellTypeOf(col, s) == Spread::CellTypeNumber) {
        if (d->hasFormula(col, row)) d->flush();
        const Cell &cell = d->cols[size_t(col)].cells[size_t(s)];
        // Red depends on the value rounded to the shown decimals, so -0.004 with two decimals
        // shows "0.00" in the normal colour.
        if ((cell.kind & KMask) == KNum && roundTo(cell.num, d->pick(A_Dec, col, s).dec) < 0) return QColor(255, 0, 0);
    }
    const Style &f = d->pick(A_Fore, col, s);
    if (f.stamp[A_Fore]) return f.fore;
    const QColor &oe = (row % 2) ? d->oddFore : d->evenFore;
    return oe.isValid() ? oe : QColor(0, 0, 0);
}
