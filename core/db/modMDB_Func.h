#pragma once
#include "core/db/DbConnection.h"
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

// The program's one connection to the main database; nullptr before OpenDB and after CloseDB.
extern DbConnection *gConn;
extern bool gDBReadOnly;

bool OpenDB(const QString &file, const QByteArray &password, bool readOnly);
void CloseDB();
// Version text of the installed data-access engine, "" when none answers.
QString GetMDACVersion();
// Where GetMDACVersion reads from; tests put another source in place.
void SetMDACVersionSource(std::function<QString()> source);
// The number the first three characters of a version text begin with ("2.81" gives 2.8).
double MDACVersionNumber(const QString &version);

// Query helpers. Every value is bound to a positional '?' in the text, in order.
// These raise DbError on a failed statement and show nothing:
QVariant GetSqlValue(const QString &sql, const QVariantList &params = {});
long long GetCount(const QString &table, const QString &cond = QString(), const QVariantList &params = {});
// Rows whose column equals value (bound), and cond with its params when given. Raises.
long long CountEqual(const QString &table, const QString &column, const QVariant &value, const QString &cond,
                     const QVariantList &params);
long long GetNextMax(const QString &table, const QString &column, const QString &cond = QString(),
                     const QVariantList &params = {});
// Raises DbErr::Overflow when the next code would need more digits than the width.
QString GetNextCode(const QString &table, const QString &column, int width, const QString &cond = QString(),
                    const QVariantList &params = {});
bool IsDuplicate(const QString &table, const QString &column, const QString &value,
                 const QString &cond = QString(), const QVariantList &params = {}, bool ask = false,
                 const QString &label = QString(), const QString &shown = QString());
bool IsExistNum(const QString &table, const QString &column, long long number, const QString &cond = QString(),
                const QVariantList &params = {});
long long GetIdentity();
// The open main connection; raises DbError (no connection) when there is none.
DbConnection &MainConn();

// These show their own message:
// rows affected; 0 after a failure (raised again when reRaise).
int ExecSQL(const QString &sql, const QVariantList &params = {}, bool noMsg = false, bool reRaise = false);
// row count; -1 after a failure.
long OpenRecordset(Recordset &rs, const QString &sql, const QVariantList &params = {}, int cursorType = 0,
                   int lockType = 1, int options = 1);
// Hands the rows to fn one at a time (DbConnection::each); row count, -1 after a failure.
long EachRecord(const QString &sql, const QVariantList &params, const std::function<void(const DbRow &)> &fn);

QString SqlQuote(const QString &text);
void CloseRs(Recordset &rs);

// Text cut before its first NUL character.
QString CutAtNul(const QString &text);
// Table and column names come from the program's own lists; anything else is refused.
void CheckIdentifier(const QString &name);
// The box OpenRecordset and OpenRs show for a failed query.
void ShowQueryError(const DbError &e, const QString &sql);
// The box ExecSQL shows for a failed statement, for statements run without it.
void ShowExecError(const DbError &e);
