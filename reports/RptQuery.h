#pragma once
// Queries of the vehicle reports and the merge of income against expense. Everything here
// works without a window: the result is a plain table of grid rows, which the report window
// then writes into its grid.
#include "core/DbConnection.h"
#include <QString>
#include <QVariant>
#include <QVector>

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
using RptRows = QVector<RptRow>;

namespace RptQuery {

// The filter's conditions on the master m and its lines d, joined with AND, and their
// values in order. Every value is a bound parameter.
QString FilterSql(const RptFilter &f, QVariantList &params);

// The statements themselves (for the benchmark and the tests).
QString SalesSql(const QString &keys, const QString &groupBy, const QString &orderBy, const QString &where);
QString ExpenseSql(const QString &keys, const QString &groupBy, const QString &orderBy, const QString &where);

// Texts compared as the database orders them: in code-point order (UTF-8 byte order), with
// ASCII letters folded when noCase (the NOCASE collation of the vehicle-code columns).
int CompareText(const QString &a, const QString &b, bool noCase);

// One key field of a merge: where it stands in the sales row and in the expense row, and the
// collation of the ORDER BY that sorted it.
struct MergeKey
{
    int salesField;
    int expenseField;
    bool noCase;
};

// Merges a sales result (keys, sumhesu, sumcard, sumcash, sumtot) and an expense result
// (keys, sumtot), both ordered by the keys, into rows of: the keys in merge order, the four
// sales sums, the expense sum. A key found on one side only leaves the other side's cells
// null. Keys compare field by field with the ORDER BY's collation, so the merge walks in the
// database's own order and one key never splits into two rows.
RptRows MergeIncomeExpense(const Recordset &sales, const Recordset &expense, const QVector<MergeKey> &keys);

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
