#pragma once
// Queries of the vehicle reports and the merge of income against expense. Everything here
// works without a window: the result is a plain table of grid rows, which the report window
// then writes into its grid.
#include "core/db/DbConnection.h"
#include <QString>
#include <QVariant>
#include <QVector>
#include <limits>

// What the report window offers to its queries: office, slip-date period and the optional
// vehicle-code bounds (an empty text means no bound).
struct RptFilter
{
    long office = 0;
    QString date1, date2;
    QString carFrom, carTo;
};

// One grid row from column 1 on; a null value leaves its cell empty. The net-income column,
// always the last one, is the grid's formula and is not part of the row.
using RptRow = QVector<QVariant>;

// The rows of a report, column by column: a text column keeps its texts (shared with the
// query's result, not copied), an amount column its numbers. A report can hold a few
// hundred thousand rows; this keeps them small and in a few blocks.
class RptRows
{
public:
    explicit RptRows(int width = 0) : m_width(width), m_cols(width) {}
    RptRows(const QVector<RptRow> &rows);
    int width() const { return m_width; }
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    void clear(int width = 0);
    // Appends a row of empty cells; returns its index.
    int addRow();
    // Makes the table `rows` long; new rows are empty.
    void resize(int rows);
    // Row r (from 0), grid column c (from 1). A null value empties the cell.
    void set(int r, int c, const QVariant &v);
    void setText(int r, int c, const QString &t);
    void setNumber(int r, int c, qint64 v);
    QVariant cell(int r, int c) const;
    QString text(int r, int c) const;
    qint64 number(int r, int c) const; // 0 for an empty or text cell
    // The cells of row r.
    RptRow row(int r) const;
    // Column c's cells as stored, for a bulk copy: its texts and its numbers (kNoNumber where
    // the cell holds none), each null while the column holds none of that kind.
    const QString *texts(int c) const;
    const qint64 *numbers(int c) const;
    static constexpr qint64 kNoNumber = std::numeric_limits<qint64>::min();
    // Puts the rows in the given order (order[i]: the row that becomes row i).
    void reorder(const QVector<int> &order);

private:
    static constexpr qint64 kNone = kNoNumber;
    struct Col
    {
        QVector<QString> texts; // empty until the column holds a text
        QVector<qint64> nums;   // empty until it holds a number; kNone: no number
    };
    int m_width = 0;
    int m_size = 0;
    QVector<Col> m_cols;
};

namespace RptQuery {

// The filter's conditions on the master m and its lines d, joined with AND, and their
// values in order. Every value is a bound parameter.
QString FilterSql(const RptFilter &f, QVariantList &params);

// The line queries: the key expressions, then the sales amounts (hesu, card, cash, total) or
// the expense amount (total), one row per slip line inside the filter. The sums are made by
// GroupLines: SQLite 3.15 sorts a grouped result of a few hundred thousand lines several
// times slower than the program groups them.
QString SalesLinesSql(const QString &keys, const QString &where);
QString ExpenseLinesSql(const QString &keys, const QString &where);

// Texts compared as the database orders them: in code-point order (UTF-8 byte order), with
// ASCII letters folded when noCase (the NOCASE collation of the vehicle-code columns).
int CompareText(const QString &a, const QString &b, bool noCase);

// The key fields of a grouping, in the order the rows are sorted by: the first fields of both
// line results, each with the collation of its column (NOCASE for vehicle codes). One or two.
struct GroupKey
{
    bool noCase;
    bool runs = false; // the lines come in runs of this field (the date): only a speed hint
};

// Runs the sales line query (keys, hesu, card, cash, total) and, when given, the expense line
// query (keys, total), sums the lines per key as they arrive, and returns one row per key in
// rising key order: the keys, the four sales sums, then the expense sum (only with the
// expense query). A key that one side lacks leaves that side's cells null; a key on both
// sides is one row. Keys compare field by field with their collation, as the database orders
// and groups them, so "12" sorts before "120" and "ab" and "AB" are one vehicle (shown as
// first met, sales first). cols places the fields of a grouped row (keys, sums, expense) in
// grid columns of a table `width` wide; empty: in the order given, from column 1.
// False when a query failed: its message has been shown and rows is empty.
bool GroupLines(const QString &salesSql, const QString *expenseSql, const QVariantList &params,
                const QVector<GroupKey> &keys, RptRows &rows, const QVector<int> &cols = {}, int width = 0);

// Sorts rows of the monthly report (month in column `monthCol`, rank in `rankCol`) by month
// rising, then net income (column `incomeCol` minus `expenseCol`) falling, keeping the order
// of equal nets, and writes the rank within each month, 1, 2, 3 ...
void RankWithinMonth(RptRows &rows, int monthCol, int rankCol, int incomeCol, int expenseCol);

// The rows of each report, in grid columns. False when a query failed: the query helper has
// shown its message and rows is empty.
bool Car1(const RptFilter &f, RptRows &rows); // vehicle, day: income against expense
bool Car2(const RptFilter &f, RptRows &rows); // day, vehicle: sales
bool Car3(const RptFilter &f, RptRows &rows); // vehicle: sales over the period
bool Car4(const RptFilter &f, RptRows &rows); // month, rank, vehicle: income against expense
bool Car5(const RptFilter &f, RptRows &rows); // expense lines by day, vehicle
bool Car6(const RptFilter &f, RptRows &rows); // expense lines by vehicle, day
bool Car7(const RptFilter &f, RptRows &rows); // day: income against expense

} // namespace RptQuery
