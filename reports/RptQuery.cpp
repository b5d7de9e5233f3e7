#include "reports/RptQuery.h"
#include "core/modMDB_Func.h"
#include <QHash>
#include <algorithm>
#include <vector>

RptRows::RptRows(const QVector<RptRow> &rows)
{
    int width = 0;
    for (const RptRow &r : rows)
        width = std::max(width, int(r.size()));
    clear(width);
    for (const RptRow &r : rows) {
        const int i = addRow();
        for (int c = 0; c < r.size(); ++c)
            set(i, c + 1, r[c]);
    }
}

void RptRows::clear(int width)
{
    m_width = width;
    m_size = 0;
    m_reserve = 0;
    m_cols = QVector<Col>(width);
}

void RptRows::reserve(int rows)
{
    m_reserve = rows;
    for (Col &c : m_cols) {
        if (!c.texts.isEmpty())
            c.texts.reserve(rows);
        if (!c.nums.isEmpty())
            c.nums.reserve(rows);
    }
}

int RptRows::addRow()
{
    for (Col &c : m_cols) {
        if (!c.texts.isEmpty())
            c.texts.append(QString());
        if (!c.nums.isEmpty())
            c.nums.append(kNone);
    }
    return m_size++;
}

void RptRows::resize(int rows)
{
    for (Col &c : m_cols) {
        if (!c.texts.isEmpty())
            c.texts.resize(rows);
        if (!c.nums.isEmpty())
            c.nums.resize(rows, kNone);
    }
    m_size = rows;
}

void RptRows::setText(int r, int c, const QString &t)
{
    Col &col = m_cols[c - 1];
    if (col.texts.isEmpty()) {
        col.texts.reserve(std::max(m_reserve, m_size));
        col.texts.resize(m_size);
    }
    col.texts[r] = t;
    if (!col.nums.isEmpty())
        col.nums[r] = kNone;
}

void RptRows::setNumber(int r, int c, qint64 v)
{
    Col &col = m_cols[c - 1];
    if (col.nums.isEmpty()) {
        col.nums.reserve(std::max(m_reserve, m_size));
        col.nums.resize(m_size, kNone);
    }
    col.nums[r] = v;
    if (!col.texts.isEmpty())
        col.texts[r] = QString();
}

void RptRows::set(int r, int c, const QVariant &v)
{
    switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
    case QMetaType::UnknownType: {
        Col &col = m_cols[c - 1];
        if (!col.texts.isEmpty())
            col.texts[r] = QString();
        if (!col.nums.isEmpty())
            col.nums[r] = kNone;
        break;
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        setNumber(r, c, v.toLongLong());
        break;
    case QMetaType::Double:
        setNumber(r, c, qRound64(v.toDouble()));
        break;
    default:
        setText(r, c, v.toString());
    }
}

QVariant RptRows::cell(int r, int c) const
{
    const Col &col = m_cols[c - 1];
    if (!col.nums.isEmpty() && col.nums[r] != kNone)
        return QVariant(col.nums[r]);
    if (!col.texts.isEmpty() && !col.texts[r].isNull())
        return QVariant(col.texts[r]);
    return QVariant();
}

QString RptRows::text(int r, int c) const
{
    const Col &col = m_cols[c - 1];
    if (!col.nums.isEmpty() && col.nums[r] != kNone)
        return QString::number(col.nums[r]);
    return col.texts.isEmpty() ? QString() : col.texts[r];
}

qint64 RptRows::number(int r, int c) const
{
    const Col &col = m_cols[c - 1];
    return !col.nums.isEmpty() && col.nums[r] != kNone ? col.nums[r] : 0;
}

void RptRows::rowValues(int r, RptRow &out) const
{
    out.resize(m_width);
    for (int c = 0; c < m_width; ++c)
        out[c] = cell(r, c + 1);
}

RptRow RptRows::row(int r) const
{
    RptRow out;
    rowValues(r, out);
    return out;
}

void RptRows::reorder(const QVector<int> &order)
{
    for (Col &col : m_cols) {
        if (!col.texts.isEmpty()) {
            QVector<QString> t(order.size());
            for (int i = 0; i < order.size(); ++i)
                t[i] = col.texts[order[i]];
            col.texts = std::move(t);
        }
        if (!col.nums.isEmpty()) {
            QVector<qint64> n(order.size());
            for (int i = 0; i < order.size(); ++i)
                n[i] = col.nums[order[i]];
            col.nums = std::move(n);
        }
    }
    m_size = order.size();
}

namespace RptQuery {

QString FilterSql(const RptFilter &f, QVariantList &params)
{
    QString w = QStringLiteral("m.part = ? AND m.dealdate BETWEEN ? AND ?");
    params << qlonglong(f.office) << f.date1 << f.date2;
    // A bound applies only when its box holds text; the text is taken as typed.
    if (!f.carFrom.isEmpty()) {
        w += QStringLiteral(" AND d.ccode >= ?");
        params << f.carFrom;
    }
    if (!f.carTo.isEmpty()) {
        w += QStringLiteral(" AND d.ccode <= ?");
        params << f.carTo;
    }
    return w;
}

static QString linesSql(const QString &amounts, const QString &master, const QString &lines, const QString &keys,
                        const QString &where)
{
    return QStringLiteral("SELECT ") + keys + QStringLiteral(", ") + amounts + QStringLiteral(" FROM ") + master +
           QStringLiteral(" m INNER JOIN ") + lines + QStringLiteral(" d ON m.sno = d.mno WHERE ") + where;
}

QString SalesLinesSql(const QString &keys, const QString &where)
{
    return linesSql(QStringLiteral("d.hesu, d.card, d.cash, d.total"), QStringLiteral("sale_m"),
                    QStringLiteral("sale_d"), keys, where);
}

QString ExpenseLinesSql(const QString &keys, const QString &where)
{
    return linesSql(QStringLiteral("d.total"), QStringLiteral("expense_m"), QStringLiteral("expense_d"), keys, where);
}

// A UTF-16 code unit's place in code-point order: surrogates (code points above U+FFFF) go
// after U+E000..U+FFFF, as they do in UTF-8.
static inline uint codePointOrder(uint u, bool noCase)
{
    if (noCase && u >= 'A' && u <= 'Z')
        return u + 32;
    if (u >= 0xD800 && u <= 0xDFFF)
        return u + 0x2000;
    if (u >= 0xE000)
        return u - 0x800;
    return u;
}

int CompareText(const QString &a, const QString &b, bool noCase)
{
    const int n = std::min(a.size(), b.size());
    const QChar *pa = a.constData(), *pb = b.constData();
    for (int i = 0; i < n; ++i) {
        const uint ua = codePointOrder(pa[i].unicode(), noCase), ub = codePointOrder(pb[i].unicode(), noCase);
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

QString foldAscii(const QString &t)
{
    QString f = t;
    for (QChar &c : f)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return f;
}

// The distinct texts of one key field, numbered as they are met; texts equal under the
// field's collation share one number.
struct KeyDict
{
    bool noCase = false;
    QHash<QString, int> exact;
    QHash<QString, int> folded;
    int count = 0;
    QVector<QString> texts; // number -> the first text met

    int id(const QString &t)
    {
        const auto it = exact.constFind(t);
        if (it != exact.cend())
            return *it;
        int i = -1;
        if (noCase) {
            const QString f = foldAscii(t);
            const auto jt = folded.constFind(f);
            if (jt != folded.cend())
                i = *jt;
            else
                folded.insert(f, i = count++);
        } else {
            i = count++;
        }
        if (i == texts.size())
            texts.append(t);
        exact.insert(t, i);
        return i;
    }

    // number -> place in the collation order
    QVector<quint64> ranks() const
    {
        QVector<int> order(count);
        for (int i = 0; i < count; ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [this](int a, int b) { return CompareText(texts[a], texts[b], noCase) < 0; });
        QVector<quint64> rank(count);
        for (int r = 0; r < count; ++r)
            rank[order[r]] = quint64(r);
        return rank;
    }
};

// The text or number a result cell holds, read in place (a report reads every line once).
inline const QString &textOf(const QVariant &v, QString &spare)
{
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    spare = v.toString();
    return spare;
}

inline qint64 numberOf(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong ? *static_cast<const qlonglong *>(v.constData()) : v.toLongLong();
}

struct Entry
{
    quint64 key;
    quint32 ord; // side (0 sales, 1 expense) in the top bit, then the line's row
    bool operator<(const Entry &o) const { return key != o.key ? key < o.key : ord < o.ord; }
};

} // namespace

RptRows GroupLines(const Recordset &sales, const Recordset *expense, const QVector<GroupKey> &keys,
                   const QVector<int> &colsGiven, int width)
{
    const int nKeys = keys.size();
    const Recordset *side[2] = {&sales, expense};
    const int nSides = expense ? 2 : 1;
    QVector<KeyDict> dicts(nKeys);
    for (int k = 0; k < nKeys; ++k)
        dicts[k].noCase = keys[k].noCase;
    // Numbers of each line's key fields, then one sortable key per line.
    QVector<int> ids[2];
    int total = 0;
    for (int s = 0; s < nSides; ++s) {
        const Recordset &rs = *side[s];
        const int n = rs.isOpen() ? rs.RecordCount() : 0;
        ids[s].resize(n * nKeys);
        QString spare;
        for (int r = 0; r < n; ++r) {
            const QVector<QVariant> &line = rs.row(r);
            for (int k = 0; k < nKeys; ++k)
                ids[s][r * nKeys + k] = dicts[k].id(textOf(line[k], spare));
        }
        total += n;
    }
    QVector<QVector<quint64>> ranks(nKeys);
    for (int k = 0; k < nKeys; ++k)
        ranks[k] = dicts[k].ranks();
    std::vector<Entry> entries;
    entries.reserve(size_t(total));
    for (int s = 0; s < nSides; ++s) {
        const int n = ids[s].size() / std::max(1, nKeys);
        for (int r = 0; r < n; ++r) {
            quint64 key = 0;
            for (int k = 0; k < nKeys; ++k)
                key = key * quint64(dicts[k].count) + ranks[k][ids[s][r * nKeys + k]];
            entries.push_back({key, (quint32(s) << 31) | quint32(r)});
        }
    }
    std::sort(entries.begin(), entries.end());

    const int fields = nKeys + 4 + (expense ? 1 : 0);
    QVector<int> cols = colsGiven;
    if (cols.isEmpty())
        for (int c = 1; c <= fields; ++c)
            cols << c;
    int groups = 0;
    for (size_t e = 0; e < entries.size(); ++e)
        if (e == 0 || entries[e].key != entries[e - 1].key)
            ++groups;
    RptRows rows(width > 0 ? width : fields);
    rows.resize(groups);
    QString spare;
    size_t i = 0;
    for (int out = 0; out < groups; ++out) {
        const quint64 key = entries[i].key;
        // The first line of the key gives its texts: a sales line when there is one.
        const int firstSide = int(entries[i].ord >> 31);
        const int firstRow = int(entries[i].ord & 0x7fffffffu);
        const QVector<QVariant> &first = side[firstSide]->row(firstRow);
        for (int k = 0; k < nKeys; ++k)
            rows.setText(out, cols[k], textOf(first[k], spare));
        qint64 sum[5] = {0, 0, 0, 0, 0};
        bool has[2] = {false, false};
        for (; i < entries.size() && entries[i].key == key; ++i) {
            const int s = int(entries[i].ord >> 31);
            const int r = int(entries[i].ord & 0x7fffffffu);
            has[s] = true;
            const QVector<QVariant> &line = side[s]->row(r);
            if (s == 0)
                for (int v = 0; v < 4; ++v)
                    sum[v] += numberOf(line[nKeys + v]);
            else
                sum[4] += numberOf(line[nKeys]);
        }
        if (has[0])
            for (int v = 0; v < 4; ++v)
                rows.setNumber(out, cols[nKeys + v], sum[v]);
        if (has[1])
            rows.setNumber(out, cols[nKeys + 4], sum[4]);
    }
    return rows;
}

void RankWithinMonth(RptRows &rows, int monthCol, int rankCol, int incomeCol, int expenseCol)
{
    auto net = [&](int r) { return rows.number(r, incomeCol) - rows.number(r, expenseCol); };
    QVector<int> order(rows.size());
    for (int r = 0; r < order.size(); ++r)
        order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = CompareText(rows.text(a, monthCol), rows.text(b, monthCol), false);
        if (c != 0)
            return c < 0;
        return net(a) > net(b);
    });
    rows.reorder(order);
    QString previous;
    int rank = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QString month = rows.text(r, monthCol);
        if (r == 0 || month != previous) {
            previous = month;
            rank = 1;
        } else {
            ++rank;
        }
        rows.setText(r, rankCol, QString::number(rank));
    }
}

// Runs one query through the query helper; false when it failed (its box has been shown).
static bool run(Recordset &rs, const QString &sql, const QVariantList &params)
{
    return OpenRecordset(rs, sql, params) >= 0;
}

// The lines of one or both slip kinds, grouped by the keys.
static bool grouped(const RptFilter &f, const QString &keySql, const QVector<GroupKey> &keys, bool withExpense,
                    RptRows &rows, const QVector<int> &cols = {}, int width = 0)
{
    rows.clear();
    QVariantList params;
    const QString where = FilterSql(f, params);
    Recordset sales, expense;
    if (!run(sales, SalesLinesSql(keySql, where), params))
        return false;
    if (withExpense && !run(expense, ExpenseLinesSql(keySql, where), params)) {
        CloseRs(sales);
        return false;
    }
    rows = GroupLines(sales, withExpense ? &expense : nullptr, keys, cols, width);
    CloseRs(sales);
    CloseRs(expense);
    return true;
}

bool Car1(const RptFilter &f, RptRows &rows)
{
    return grouped(f, QStringLiteral("d.ccode, m.dealdate"), {{true}, {false}}, true, rows);
}

bool Car7(const RptFilter &f, RptRows &rows)
{
    return grouped(f, QStringLiteral("m.dealdate"), {{false}}, true, rows);
}

bool Car4(const RptFilter &f, RptRows &rows)
{
    // Month, rank, vehicle, four sales sums, expense.
    if (!grouped(f, QStringLiteral("substr(m.dealdate, 1, 7) AS yyyymm, d.ccode"), {{false}, {true}}, true, rows,
                 {1, 3, 4, 5, 6, 7, 8}, 8))
        return false;
    // Total income in column 7, expense in column 8.
    RankWithinMonth(rows, 1, 2, 7, 8);
    return true;
}

bool Car2(const RptFilter &f, RptRows &rows)
{
    return grouped(f, QStringLiteral("m.dealdate, d.ccode"), {{false}, {true}}, false, rows);
}

bool Car3(const RptFilter &f, RptRows &rows)
{
    // The total income shows before its parts: vehicle, total, hesu, card, cash.
    return grouped(f, QStringLiteral("d.ccode"), {{true}}, false, rows, {1, 3, 4, 5, 2}, 5);
}

// The travel-expense lines themselves, each one grid row: its fields go to the columns `cols`.
static bool expenseLines(const RptFilter &f, const QString &orderBy, const QVector<int> &cols, RptRows &rows)
{
    rows.clear(4);
    QVariantList p;
    const QString sql = QStringLiteral("SELECT m.dealdate, d.ccode, d.total, d.remarks FROM expense_m m INNER JOIN "
                                       "expense_d d ON m.sno = d.mno WHERE ") +
                        FilterSql(f, p) + QStringLiteral(" ORDER BY ") + orderBy;
    Recordset rs;
    if (!run(rs, sql, p))
        return false;
    rows.reserve(rs.RecordCount());
    for (int r = 0; r < rs.RecordCount(); ++r) {
        const int out = rows.addRow();
        for (int c = 0; c < 4; ++c)
            rows.set(out, cols[c], rs.row(r)[c]);
    }
    CloseRs(rs);
    return true;
}

bool Car5(const RptFilter &f, RptRows &rows)
{
    return expenseLines(f, QStringLiteral("m.dealdate, d.ccode, m.sno, d.seq"), {1, 2, 3, 4}, rows);
}

bool Car6(const RptFilter &f, RptRows &rows)
{
    // By vehicle, then date: each vehicle's lines stand together for its subtotal.
    return expenseLines(f, QStringLiteral("d.ccode, m.dealdate, m.sno, d.seq"), {2, 1, 3, 4}, rows);
}

} // namespace RptQuery
