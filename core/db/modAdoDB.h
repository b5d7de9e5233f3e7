#pragma once
#include "core/db/DbConnection.h"

// A second connection of the same kind on another file (the zip-code database); the caller
// owns it. True when open; false after the "DB 연결 실패" box.
bool OpenConnection(DbConnection &conn, const QString &file, const QByteArray &password,
                    bool readOnly = false);
// A read-only recordset on the given connection; false after the query-error box.
bool OpenRs(DbConnection &conn, Recordset &rs, const QString &sql, const QVariantList &params = {},
            int cursorType = 0, int lockType = 1, int options = 1);
// The "DB 연결 실패" box with the error's number and description.
void ShowConnectError(const DbError &e);
void CloseObj(Recordset &rs);
void CloseObj(DbConnection &conn);
