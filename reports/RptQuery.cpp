#include "reports/RptQuery.h"
#include "core/db/modMDB_Func.h"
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
    m_cols = QVector<Col>(width);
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
    if (col.texts.isEmpty())
        col.texts.resize(m_size);
    col.texts[r] = t;
    if (!col.nums.isEmpty())
        col.nums[r] = kNone;
}

void RptRows::setNumber(int r, int c, qint64 v)
{
    Col &col = m_cols[c - 1];
    if (col.nums.isEmpty())
        col.nums.resize(m_size, kNone);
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

const QString *RptRows::texts(int c) const
{
    const Col &col = m_cols[c - 1];
    return col.texts.isEmpty() ? nullptr : col.texts.constData();
}

const qint64 *RptRows::numbers(int c) const
{
    const Col &col = m_cols[c - 1];
    return col.nums.isEmpty() ? nullptr : col.nums.constData();
}

RptRow RptRows::row(int r) const
{
    RptRow out(m_width);
    for (int c = 0; c < m_width; ++c)
        out[c] = cell(r, c + 1);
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

inline char foldByte(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// The distinct texts of one key field, numbered as they are met; texts equal under the
// field's collation share one number. Looks the line's UTF-8 bytes up as they stand, so a
// line makes no string of its own.
class KeyDict
{
public:
    explicit KeyDict(bool noCase = false) : m_noCase(noCase), m_slots(64, 0) { m_off.push_back(0); }

    quint32 id(QByteArrayView t)
    {
        // Lines come in runs of one date or one vehicle: the last text met is the likeliest.
        if (m_last != ~0u && same(bytes(m_last), t))
            return m_last;
        return m_last = lookUp(t);
    }
    quint32 lookUp(QByteArrayView t)
    {
        if (m_noCase) {
            m_fold.resize(t.size());
            for (qsizetype i = 0; i < t.size(); ++i)
                m_fold[i] = foldByte(t[i]);
            return find(QByteArrayView(m_fold), t);
        }
        return find(t, t);
    }
    quint32 count() const { return quint32(m_texts.size()); }
    const QString &text(quint32 id) const { return m_texts[int(id)]; }

    // number -> place in the collation order: byte order of the (folded) UTF-8 texts, which
    // is the database's BINARY or NOCASE order.
    std::vector<quint32> ranks() const
    {
        std::vector<quint32> order(count());
        for (quint32 i = 0; i < count(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [this](quint32 x, quint32 y) { return bytes(x) < bytes(y); });
        std::vector<quint32> rank(count());
        for (quint32 r = 0; r < count(); ++r)
            rank[order[r]] = r;
        return rank;
    }

private:
    // Stored (folded) bytes against a line's text, under the collation.
    bool same(QByteArrayView stored, QByteArrayView t) const
    {
        if (stored.size() != t.size())
            return false;
        if (!m_noCase)
            return stored == t;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (stored[i] != foldByte(t[i]))
                return false;
        return true;
    }
    QByteArrayView bytes(quint32 id) const
    {
        return QByteArrayView(m_bytes.constData() + m_off[id], qsizetype(m_off[id + 1] - m_off[id]));
    }

    quint32 find(QByteArrayView key, QByteArrayView original)
    {
        size_t mask = m_slots.size() - 1;
        size_t i = qHash(key) & mask;
        for (;; i = (i + 1) & mask) {
            const quint32 slot = m_slots[i];
            if (slot == 0)
                break;
            if (bytes(slot - 1) == key)
                return slot - 1;
        }
        const quint32 id = count();
        m_bytes.append(key.data(), key.size());
        m_off.push_back(quint32(m_bytes.size()));
        m_texts.append(QString::fromUtf8(original));
        m_slots[i] = id + 1;
        if (size_t(count()) * 2 > m_slots.size())
            rehash();
        return id;
    }

    void rehash()
    {
        std::vector<quint32> grown(m_slots.size() * 2, 0);
        const size_t mask = grown.size() - 1;
        for (quint32 id = 0; id < count(); ++id) {
            size_t i = qHash(bytes(id)) & mask;
            while (grown[i] != 0)
                i = (i + 1) & mask;
            grown[i] = id + 1;
        }
        m_slots.swap(grown);
    }

    bool m_noCase;
    std::vector<quint32> m_slots; // id + 1, 0 for a free slot
    QByteArray m_bytes;           // the texts as compared (folded when noCase), end to end
    std::vector<quint32> m_off;   // id -> start of its bytes; one more for the end
    QVector<QString> m_texts;     // id -> the text first met
    QByteArray m_fold;
    quint32 m_last = ~0u;
};

// The sums of one key.
struct Group
{
    quint64 key = 0;                 // the numbers of its key fields, packed
    qint64 sum[5] = {0, 0, 0, 0, 0}; // hesu, card, cash, total income; expense
    quint8 sides = 0;                // 1: sales lines, 2: expense lines
};

// Groups by the numbers of their key fields packed into one word, in the order first met.
class GroupTable
{
public:
    GroupTable() : m_slots(size_t(1) << m_bits, 0) {}
    Group &at(quint64 key)
    {
        if (m_dense)
            return denseAt(key);
        return hashAt(key);
    }
    // With two key fields whose first (run = 0) or second (run = 1) comes in runs: the groups
    // of one run value are found in one short row of the numbers of the other field, so that
    // a run's lines reach memory close together, rather than anywhere in a hash table.
    void indexByRuns(int run) { m_dense = true; m_run = run; }
    size_t size() const { return m_groups.size(); }
    const Group &group(size_t g) const { return m_groups[g]; }

private:
    Group &denseAt(quint64 key)
    {
        const quint32 hi = quint32(key >> 32), lo = quint32(key);
        const quint32 run = m_run == 0 ? hi : lo, other = m_run == 0 ? lo : hi;
        if (run >= m_rows.size())
            m_rows.resize(size_t(run) + 1);
        std::vector<quint32> &row = m_rows[run];
        if (other >= row.size()) {
            const size_t grown = std::max(size_t(other) + 1, row.size() * 2);
            m_denseCells += grown - row.size();
            // Few runs share their other values (many dates, a new set of vehicles each):
            // the rows would outgrow the groups, so go on with the hash table.
            if (m_denseCells > 4 * m_groups.size() + 65536) {
                m_dense = false;
                std::vector<std::vector<quint32>>().swap(m_rows);
                rebuild();
                return hashAt(key);
            }
            row.resize(grown, 0);
        }
        quint32 &slot = row[other];
        if (slot == 0) {
            m_groups.emplace_back();
            m_groups.back().key = key;
            slot = quint32(m_groups.size());
        }
        return m_groups[slot - 1];
    }

    Group &hashAt(quint64 key)
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = place(key);; i = (i + 1) & mask) {
            const quint32 slot = m_slots[i];
            if (slot == 0) {
                m_groups.emplace_back();
                m_groups.back().key = key;
                m_slots[i] = quint32(m_groups.size());
                if (m_groups.size() * 2 > m_slots.size())
                    rebuild();
                return m_groups.back();
            }
            Group &g = m_groups[slot - 1];
            if (g.key == key)
                return g;
        }
    }

    // Multiplicative hashing: the product's top bits mix every bit of the key.
    size_t place(quint64 k) const { return size_t((k * 0x9E3779B97F4A7C15ull) >> (64 - m_bits)); }
    // A slot table at most half full, holding every group.
    void rebuild()
    {
        while (m_groups.size() * 2 > size_t(1) << m_bits)
            ++m_bits;
        std::vector<quint32> grown(size_t(1) << m_bits, 0);
        const size_t mask = grown.size() - 1;
        for (size_t g = 0; g < m_groups.size(); ++g) {
            size_t i = place(m_groups[g].key);
            while (grown[i] != 0)
                i = (i + 1) & mask;
            grown[i] = quint32(g + 1);
        }
        m_slots.swap(grown);
    }
    int m_bits = 10;
    std::vector<quint32> m_slots; // group + 1, 0 for a free slot
    std::vector<Group> m_groups;
    bool m_dense = false;
    int m_run = 0;
    std::vector<std::vector<quint32>> m_rows; // run value -> other value -> group + 1
    size_t m_denseCells = 0;
};

} // namespace

bool GroupLines(const QString &salesSql, const QString *expenseSql, const QVariantList &params,
                const QVector<GroupKey> &keys, RptRows &rows, const QVector<int> &colsGiven, int width)
{
    const int nKeys = keys.size();
    Q_ASSERT(nKeys == 1 || nKeys == 2);
    rows.clear();
    KeyDict dicts[2] = {KeyDict(keys[0].noCase), KeyDict(nKeys > 1 && keys[1].noCase)};
    GroupTable table;
    if (nKeys == 2 && (keys[0].runs || keys[1].runs))
        table.indexByRuns(keys[0].runs ? 0 : 1);
    auto keyOf = [&](const DbRow &line) {
        quint64 k = dicts[0].id(line.utf8(0));
        if (nKeys > 1)
            k = (k << 32) | dicts[1].id(line.utf8(1));
        return k;
    };
    const long sales = EachRecord(salesSql, params, [&](const DbRow &line) {
        Group &g = table.at(keyOf(line));
        g.sides |= 1;
        for (int v = 0; v < 4; ++v)
            g.sum[v] += line.int64(nKeys + v);
    });
    if (sales < 0)
        return false;
    if (expenseSql) {
        const long expense = EachRecord(*expenseSql, params, [&](const DbRow &line) {
            Group &g = table.at(keyOf(line));
            g.sides |= 2;
            g.sum[4] += line.int64(nKeys);
        });
        if (expense < 0)
            return false;
    }

    // Rising key order: the keys' places in their collation, field by field.
    std::vector<quint32> ranks[2] = {dicts[0].ranks(), dicts[1].ranks()};
    const quint64 span = std::max<quint64>(1, dicts[1].count());
    std::vector<std::pair<quint64, quint32>> order(table.size());
    for (size_t g = 0; g < table.size(); ++g) {
        const quint64 k = table.group(g).key;
        const quint64 place = nKeys > 1 ? quint64(ranks[0][k >> 32]) * span + ranks[1][k & 0xffffffffu]
                                        : quint64(ranks[0][k]);
        order[g] = {place, quint32(g)};
    }
    std::sort(order.begin(), order.end());

    const int fields = nKeys + 4 + (expenseSql ? 1 : 0);
    QVector<int> cols = colsGiven;
    if (cols.isEmpty())
        for (int c = 1; c <= fields; ++c)
            cols << c;
    rows.clear(width > 0 ? width : fields);
    rows.resize(int(order.size()));
    for (int out = 0; out < int(order.size()); ++out) {
        const quint32 g = order[size_t(out)].second;
        const quint64 k = table.group(g).key;
        if (nKeys > 1) {
            rows.setText(out, cols[0], dicts[0].text(quint32(k >> 32)));
            rows.setText(out, cols[1], dicts[1].text(quint32(k & 0xffffffffu)));
        } else {
            rows.setText(out, cols[0], dicts[0].text(quint32(k)));
        }
        const Group &sums = table.group(g);
        if (sums.sides & 1)
            for (int v = 0; v < 4; ++v)
                rows.setNumber(out, cols[nKeys + v], sums.sum[v]);
        if (sums.sides & 2)
            rows.setNumber(out, cols[nKeys + 4], sums.sum[4]);
    }
    return true;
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

// The lines of one or both slip kinds, grouped by the keys.
static bool grouped(const RptFilter &f, const QString &keySql, const QVector<GroupKey> &keys, bool withExpense,
                    RptRows &rows, const QVector<int> &cols = {}, int width = 0)
{
    QVariantList params;
    const QString where = FilterSql(f, params);
    const QString expense = ExpenseLinesSql(keySql, where);
    return GroupLines(SalesLinesSql(keySql, where), withExpense ? &expense : nullptr, params, keys, rows, cols, width);
}

bool Car1(const RptFilter &f, RptRows &rows)
{
    return grouped(f, QStringLiteral("d.ccode, m.dealdate"), {{true}, {false, true}}, true, rows);
}

bool Car7(const RptFilter &f, RptRows &rows)
{
    return grouped(f, QStringLiteral("m.dealdate"), {{false}}, true, rows);
}

bool Car4(const RptFilter &f, RptRows &rows)
{
    // Month, rank, vehicle, four sales sums, expense.
    if (!grouped(f, QStringLiteral("substr(m.dealdate, 1, 7) AS yyyymm, d.ccode"), {{false, true}, {true}}, true, rows,
                 {1, 3, 4, 5, 6, 7, 8}, 8))
        return false;
    // Total income in column 7, expense in column 8.
    RankWithinMonth(rows, 1, 2, 7, 8);
    return true;
}

bool Car2(const RptFilter &f, RptRows &rows)
{
    return grouped(f, QStringLiteral("m.dealdate, d.ccode"), {{false, true}, {true}}, false, rows);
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
    const QString sql = linesSql(QStringLiteral("d.total, d.remarks"), QStringLiteral("expense_m"),
                                 QStringLiteral("expense_d"), QStringLiteral("m.dealdate, d.ccode"), FilterSql(f, p)) +
                        QStringLiteral(" ORDER BY ") + orderBy;
    const long n = EachRecord(sql, p, [&](const DbRow &line) {
        const int out = rows.addRow();
        for (int c = 0; c < 4; ++c)
            rows.set(out, cols[c], line.value(c));
    });
    if (n < 0) {
        rows.clear(4);
        return false;
    }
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
