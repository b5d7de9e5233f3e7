/*
 * Wraps opening and querying so that a DbError becomes a message box and a false result instead of
 * an exception.
 */
#include "core/db/modAdoDB.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMsgBox.h"

void ShowConnectError(const DbError &e)
{
    MsgWarn(QStringLiteral("DB 연결 실패") + "\r\n" + QString::number(e.number()) + " : " + e.description(),
            QStringLiteral("오류"));
}

bool OpenConnection(DbConnection &conn, const QString &file, const QByteArray &password, bool readOnly)
{
    try {
        conn.open(file, password, readOnly);
        return true;
    } catch (const DbError &e) {
        ShowConnectError(e);
        return false;
    }
}

bool OpenRs(DbConnection &conn, Recordset &rs, const QString &sql, const QVariantList &params, int, int, int)
{
    // Closed before the query so a failure leaves rs empty rather than holding the previous rows;
    // the three trailing ints are ignored.
    rs.close();
    try {
        rs = conn.query(sql, params);
        return true;
    } catch (const DbError &e) {
        rs.close();
        ShowQueryError(e, sql);
        return false;
    }
}

void CloseObj(Recordset &rs) { rs.close(); }
void CloseObj(DbConnection &conn) { conn.close(); }
