#include "reports/RptQuery.h"
#include "core/modMDB_Func.h"
#include <algorithm>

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

static QString selectSql(const QString &sums, const QString &master, const QString &lines, const QString &keys,
                         const QString &groupBy, const QString &orderBy, const QString &where)
{
    QString sql = QStringLiteral("SELECT ") + keys + QStringLiteral(", ") + sums + QStringLiteral(" FROM ") + master +
                  QStringLiteral(" m INNER JOIN ") + lines + QStringLiteral(" d ON m.sno = d.mno WHERE ") + where;
    if (!groupBy.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + groupBy;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    return sql;
}

QString SalesSql(const QString &keys, const QString &groupBy, const QString &orderBy, const QString &where)
{
    return selectSql(QStringLiteral("SUM(d.hesu) AS sumhesu, SUM(d.card) AS sumcard, SUM(d.cash) AS sumcash, "
                                    "SUM(d.total) AS sumtot"),
                     QStringLiteral("sale_m"), QStringLiteral("sale_d"), keys, groupBy, orderBy, where);
}

QString ExpenseSql(const QString &keys, const QString &groupBy, const QString &orderBy, const QString &where)
{
    return selectSql(QStringLiteral("SUM(d.total) AS sumtot"), QStringLiteral("expense_m"),
                     QStringLiteral("expense_d"), keys, groupBy, orderBy, where);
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

RptRows MergeIncomeExpense(const Recordset &sales, const Recordset &expense, const QVector<MergeKey> &keys)
{
    const int nKeys = keys.size();
    const int sSums = sales.fieldCount() - 4;  // sumhesu, sumcard, sumcash, sumtot follow the keys
    const int eSum = expense.fieldCount() - 1; // sumtot follows the keys
    const int ns = sales.isOpen() ? sales.RecordCount() : 0;
    const int ne = expense.isOpen() ? expense.RecordCount() : 0;
    RptRows rows;
    rows.reserve(ns + ne);
    int i = 0, j = 0;
    while (i < ns || j < ne) {
        int cmp;
        if (i >= ns)
            cmp = 1;
        else if (j >= ne)
            cmp = -1;
        else {
            cmp = 0;
            for (int k = 0; k < nKeys && cmp == 0; ++k)
                cmp = CompareText(sales.value(i, keys[k].salesField).toString(),
                                  expense.value(j, keys[k].expenseField).toString(), keys[k].noCase);
        }
        RptRow row(nKeys + 5);
        // Equal keys take the sales side's texts.
        for (int k = 0; k < nKeys; ++k)
            row[k] = cmp <= 0 ? sales.value(i, keys[k].salesField) : expense.value(j, keys[k].expenseField);
        if (cmp <= 0) {
            for (int s = 0; s < 4; ++s)
                row[nKeys + s] = sales.value(i, sSums + s);
            ++i;
        }
        if (cmp >= 0) {
            row[nKeys + 4] = expense.value(j, eSum);
            ++j;
        }
        rows.append(std::move(row));
    }
    return rows;
}

void RankWithinMonth(RptRows &rows, int monthCol, int rankCol, int incomeCol, int expenseCol)
{
    const int m = monthCol - 1, inc = incomeCol - 1, exp = expenseCol - 1;
    auto net = [&](const RptRow &r) { return r.value(inc).toLongLong() - r.value(exp).toLongLong(); };
    std::stable_sort(rows.begin(), rows.end(), [&](const RptRow &a, const RptRow &b) {
        const int c = CompareText(a.value(m).toString(), b.value(m).toString(), false);
        if (c != 0)
            return c < 0;
        return net(a) > net(b);
    });
    QString previous;
    int rank = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QString month = rows[r].value(m).toString();
        if (r == 0 || month != previous) {
            previous = month;
            rank = 1;
        } else {
            ++rank;
        }
        if (rows[r].size() < rankCol)
            rows[r].resize(rankCol);
        rows[r][rankCol - 1] = QString::number(rank);
    }
}

// Runs one query through the query helper; false when it failed (its box has been shown).
static bool run(Recordset &rs, const QString &sql, const QVariantList &params)
{
    return OpenRecordset(rs, sql, params) >= 0;
}

// Both queries of an income-against-expense report, merged.
static bool incomeExpense(const RptFilter &f, const QString &salesKeys, const QString &expenseKeys,
                          const QString &groupBy, const QString &orderBy, const QVector<MergeKey> &keys,
                          RptRows &rows)
{
    rows.clear();
    QVariantList params;
    const QString where = FilterSql(f, params);
    Recordset sales, expense;
    if (!run(sales, SalesSql(salesKeys, groupBy, orderBy, where), params))
        return false;
    if (!run(expense, ExpenseSql(expenseKeys, groupBy, orderBy, where), params)) {
        CloseRs(sales);
        return false;
    }
    rows = MergeIncomeExpense(sales, expense, keys);
    CloseRs(sales);
    CloseRs(expense);
    return true;
}

// One query; each result row becomes a grid row with its fields placed at `cols` (1-based).
static bool single(const QString &sql, const QVariantList &params, const QVector<int> &cols, RptRows &rows)
{
    rows.clear();
    Recordset rs;
    if (!run(rs, sql, params))
        return false;
    const int width = *std::max_element(cols.begin(), cols.end());
    rows.reserve(rs.RecordCount());
    for (int r = 0; r < rs.RecordCount(); ++r) {
        RptRow row(width);
        for (int c = 0; c < cols.size(); ++c)
            row[cols[c] - 1] = rs.value(r, c);
        rows.append(std::move(row));
    }
    CloseRs(rs);
    return true;
}

bool Car1(const RptFilter &f, RptRows &rows)
{
    const QString k = QStringLiteral("d.ccode, m.dealdate");
    return incomeExpense(f, k, k, k, k, {{0, 0, true}, {1, 1, false}}, rows);
}

bool Car7(const RptFilter &f, RptRows &rows)
{
    const QString k = QStringLiteral("m.dealdate");
    return incomeExpense(f, k, k, k, k, {{0, 0, false}}, rows);
}

bool Car4(const RptFilter &f, RptRows &rows)
{
    const QString month = QStringLiteral("substr(m.dealdate, 1, 7)");
    if (!incomeExpense(f, month + QStringLiteral(" AS yyyymm, d.ccode"),
                       QStringLiteral("d.ccode, ") + month + QStringLiteral(" AS yyyymm"),
                       QStringLiteral("d.ccode, ") + month, month + QStringLiteral(", d.ccode"),
                       {{0, 1, false}, {1, 0, true}}, rows))
        return false;
    // Merged rows: month, vehicle, four sales sums, expense. Grid: month, rank, vehicle, sums.
    for (RptRow &r : rows)
        r.insert(1, QVariant());
    // Total income in column 7, expense in column 8.
    RankWithinMonth(rows, 1, 2, 7, 8);
    return true;
}

bool Car2(const RptFilter &f, RptRows &rows)
{
    QVariantList p;
    const QString where = FilterSql(f, p);
    const QString k = QStringLiteral("m.dealdate, d.ccode");
    return single(SalesSql(k, k, k, where), p, {1, 2, 3, 4, 5, 6}, rows);
}

bool Car3(const RptFilter &f, RptRows &rows)
{
    QVariantList p;
    const QString where = FilterSql(f, p);
    const QString k = QStringLiteral("d.ccode");
    // The total income shows before its parts.
    return single(SalesSql(k, k, k, where), p, {1, 3, 4, 5, 2}, rows);
}

static QString linesSql(const QString &where, const QString &orderBy)
{
    return QStringLiteral("SELECT m.dealdate, d.ccode, d.total, d.remarks FROM expense_m m INNER JOIN expense_d d "
                          "ON m.sno = d.mno WHERE ") +
           where + QStringLiteral(" ORDER BY ") + orderBy;
}

bool Car5(const RptFilter &f, RptRows &rows)
{
    QVariantList p;
    const QString where = FilterSql(f, p);
    return single(linesSql(where, QStringLiteral("m.dealdate, d.ccode, m.sno, d.seq")), p, {1, 2, 3, 4}, rows);
}

bool Car6(const RptFilter &f, RptRows &rows)
{
    QVariantList p;
    const QString where = FilterSql(f, p);
    // By vehicle, then date: each vehicle's lines stand together for its subtotal.
    return single(linesSql(where, QStringLiteral("d.ccode, m.dealdate, m.sno, d.seq")), p, {2, 1, 3, 4}, rows);
}

} // namespace RptQuery
