#include "core/db/DbConnection.h"
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

// This is a case-insensitive linear search, so with duplicate column names the first one wins. It
// returns -1 when no name matches.
int Recordset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The no-current-record check comes before the index check, so on an empty or finished set every
// access throws 3021.
QVariant Recordset::Fields(int index) const
{
    if (EOF_())
        throw DbError(3021, QStringLiteral("현재 레코드가 없습니다."));
    if (index < 0 || index >= m_fields.size())
        throw DbError(3265, QStringLiteral("요청한 이름이나 서수에 해당하는 항목이 컬렉션에 없습니다."));
    return m_rows[m_pos][index];
}

// An unknown name maps to -1, so it fails as out of range with code 3265.
QVariant Recordset::Fields(const QString &name) const
{
    return Fields(fieldIndex(name));
}

DbError NotConnectedError()
{
    return DbError(DbErr::NoConnection, QStringLiteral("개체 변수 또는 With 블록 변수가 설정되어 있지 않습니다."));
}

DbConnection::DbConnection() = default;

DbConnection::~DbConnection() { close(); }

// Masking with 0xff reduces extended result codes to their primary code; for example, 517 & 0xff =
// 5, which is SQLITE_BUSY and maps to Locked.
static int mapError(int rc, const QString &text)
{
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return DbErr::Locked;
    if (primary == SQLITE_READONLY)
        return DbErr::Unspecified;
    if (primary == SQLITE_CONSTRAINT)
        return DbErr::Constraint;
    // Missing tables, columns and functions carry no result code of their own, so they are
    // recognised by the prefix of the engine's English text.
    if (text.startsWith(QLatin1String("no such table")) || text.startsWith(QLatin1String("no such column"))
        || text.startsWith(QLatin1String("no such function")))
        return DbErr::ObjectNotFound;
    // Any other primary code is offset; SQLITE_FULL (13), for example, becomes 0x10000 + 13 =
    // 65549.
    return 0x10000 + primary;
}

// The engine words its failures in English; the common ones a user meets are said in
// Korean, the others keep the engine's text.
static QString describe(int rc, const QString &text)
{
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("디스크 공간이 부족하여 데이터베이스에 쓸 수 없습니다.");
    case SQLITE_READONLY:
        return QStringLiteral("읽기 전용 데이터베이스라 쓸 수 없습니다. 파일과 폴더의 쓰기 권한을 확인하세요.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("데이터베이스 파일을 열 수 없습니다.");
    case SQLITE_CORRUPT:
        return QStringLiteral("데이터베이스 파일이 손상되었습니다.");
    case SQLITE_NOTADB:
        return QStringLiteral("데이터베이스 암호가 틀렸거나 데이터베이스 파일이 아닙니다.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("다른 컴퓨터에서 데이터베이스를 사용 중입니다. 잠시 후 다시 하세요.");
    case SQLITE_IOERR:
        return QStringLiteral("데이터베이스 파일을 읽거나 쓰는 중 디스크 오류가 났습니다.");
    case SQLITE_PERM:
        return QStringLiteral("데이터베이스 파일에 접근할 권한이 없습니다.");
    default:
        return text;
    }
}

DbError EngineError(int rc, const QString &engineText)
{
    // When the caller has no engine message, the engine's generic text for the code is used
    // instead.
    const QString text = engineText.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : engineText;
    return DbError(mapError(rc, text), describe(rc, text));
}

void DbConnection::fail(int rc) const
{
    // With an open handle, the connection's latest message is more specific than the generic text
    // for the code.
    throw EngineError(rc, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
}

void DbConnection::open(const QString &path, const QByteArray &key, bool readOnly, bool create)
{
    // Closing first means a failed open leaves no connection behind, not the previous one.
    close();
    // Without create, a missing file is refused with its own message before the engine is called.
    if (!create && !QFileInfo(path).isFile())
        throw DbError(3024, QStringLiteral("'%1' 파일을 찾을 수 없습니다.").arg(path));
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // The create flag is ignored for a read-only open.
    if (create && !readOnly)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // The engine can hand back a handle even when opening fails; it must still be closed, and
        // closing a null handle is harmless.
        sqlite3_close(db);
        throw EngineError(rc, msg);
    }
    // The members are set before keying so that fail, scalar and exec can use the handle; the
    // catch block undoes this.
    m_db = db;
    m_path = path;
    m_readOnly = readOnly;
    try {
        if (!key.isEmpty()) {
            rc = sqlite3_key(m_db, key.constData(), key.size());
            if (rc != SQLITE_OK)
                fail(rc);
        }
        // Waits up to 30000 ms for another connection's lock before a statement fails as busy.
        sqlite3_busy_timeout(m_db, 30000);
        // The first read proves the key: a wrong one reads as "not a database".
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        if (!readOnly) {
            // The file may sit on a network share: no WAL.
            query(QStringLiteral("PRAGMA journal_mode = DELETE"));
            exec(QStringLiteral("PRAGMA synchronous = FULL"));
        }
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        m_path.clear();
        throw;
    }
}

void DbConnection::close()
{
    if (m_db) {
        // The v2 close defers the real close until any statements still open are finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

namespace {
// Finalizes the statement on every exit from the scope, including throws from binding or stepping.
struct Stmt {
    sqlite3_stmt *s = nullptr;
    ~Stmt() { if (s) sqlite3_finalize(s); }
};
}

// The parameter count must match exactly; for example, two placeholders with three values throw
// 3061. Engine positions are 1-based, hence i + 1.
static void bindAll(sqlite3 *db, sqlite3_stmt *st, const QVariantList &params)
{
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != params.size())
        throw DbError(3061, QStringLiteral("매개 변수가 %1개 필요한데 %2개가 주어졌습니다.").arg(expected).arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        int rc;
        // Null or invalid variants bind as SQL NULL. Bool falls into the integer case and binds as
        // 0 or 1.
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(st, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes the engine copy the bytes, because b and u are destroyed
                // at the end of their scope.
                rc = sqlite3_bind_blob(st, i + 1, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            }
            // Any type not listed, such as a string or a date, binds as the UTF-8 text of its
            // toString form.
            default: {
                const QByteArray u = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i + 1, u.constData(), u.size(), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw EngineError(rc, QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

// The value's type follows the stored value, not the declared column type: integers always come
// back as qint64, and NULL comes back as an invalid QVariant.
static QVariant columnValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    }
}

// A DbRow reads the statement's current row directly, so its values are only meaningful inside the
// callback of each.
bool DbRow::isNull(int i) const { return sqlite3_column_type(m_st, i) == SQLITE_NULL; }

qint64 DbRow::int64(int i) const { return sqlite3_column_int64(m_st, i); }

double DbRow::real(int i) const { return sqlite3_column_double(m_st, i); }

QByteArrayView DbRow::utf8(int i) const
{
    // Text of a NULL column is a null pointer, which gives an empty view.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, i));
    return QByteArrayView(p, p ? sqlite3_column_bytes(m_st, i) : 0);
}

QString DbRow::text(int i) const { return QString::fromUtf8(utf8(i)); }

QVariant DbRow::value(int i) const { return columnValue(m_st, i); }

// On success, ownership of the statement passes to the caller. SQL that is empty or holds only
// comments yields a null statement, which callers treat as nothing to run.
sqlite3_stmt *DbConnection::prepare(const QString &sql, const QVariantList &params) const
{
    if (!m_db)
        throw NotConnectedError();
    Stmt st;
    const QByteArray u = sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, u.constData(), u.size(), &st.s, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    if (st.s)
        bindAll(m_db, st.s, params);
    sqlite3_stmt *prepared = st.s;
    st.s = nullptr;
    return prepared;
}

int DbConnection::exec(const QString &sql, const QVariantList &params)
{
    Stmt st{prepare(sql, params)};
    if (!st.s)
        return 0;
    int rc;
    // Any rows are stepped through and discarded, so a SELECT runs to its end.
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    // sqlite3_changes counts rows of the most recent completed INSERT, UPDATE or DELETE; after any
    // other statement it still reports that earlier count.
    return sqlite3_changes(m_db);
}

Recordset DbConnection::query(const QString &sql, const QVariantList &params)
{
    Stmt st{prepare(sql, params)};
    Recordset rs;
    rs.m_open = true;
    if (!st.s)
        return rs;
    int rc;
    // Column names are read before stepping, so a query with no rows still reports its fields.
    const int n = sqlite3_column_count(st.s);
    for (int i = 0; i < n; ++i)
        rs.m_fields << QString::fromUtf8(sqlite3_column_name(st.s, i));
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = columnValue(st.s, i);
        rs.m_rows.push_back(std::move(row));
    }
    // An error after some rows throws, and the partly filled set is discarded.
    if (rc != SQLITE_DONE)
        fail(rc);
    return rs;
}

int DbConnection::each(const QString &sql, const QVariantList &params, const std::function<void(const DbRow &)> &fn)
{
    Stmt st{prepare(sql, params)};
    if (!st.s)
        return 0;
    int rc;
    // One DbRow is reused for every row; the return value is the number of rows passed to fn. An
    // exception from fn propagates, and Stmt still finalizes.
    const DbRow row(st.s, sqlite3_column_count(st.s));
    int n = 0;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        fn(row);
        ++n;
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    return n;
}

QVariant DbConnection::scalar(const QString &sql, const QVariantList &params)
{
    // The whole result is buffered, but only the first column of the first row is returned; with
    // no rows the result is a null QVariant.
    Recordset rs = query(sql, params);
    if (rs.RecordCount() == 0 || rs.fieldCount() == 0)
        return QVariant();
    return rs.value(0, 0);
}

qint64 DbConnection::lastInsertId() const
{
    if (!m_db)
        throw NotConnectedError();
    // This is the rowid of the last successful insert on this connection, or 0 if none has
    // happened.
    return sqlite3_last_insert_rowid(m_db);
}

void DbConnection::execScript(const QString &sql)
{
    if (!m_db)
        throw NotConnectedError();
    char *err = nullptr;
    // Runs several statements in sequence without parameters and stops at the first error.
    // Statements already run stay applied unless a transaction is open.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        throw EngineError(rc, msg);
    }
}

QString DbConnection::engineVersion()
{
    sqlite3 *db = nullptr;
    // A throwaway in-memory database is enough to ask for the cipher library's version.
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QString();
    }
    QString v;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

DbTransaction::DbTransaction(DbConnection &db) : m_db(db)
{
    // IMMEDIATE takes the write lock at once, so a conflict with another writer shows here, after
    // the busy timeout, rather than at the first write.
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

DbTransaction::~DbTransaction()
{
    // A transaction not committed is rolled back. Errors are swallowed because the destructor may
    // run during unwinding from another exception.
    if (!m_done) {
        try {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
}

void DbTransaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    // The flag is set only after COMMIT succeeds, so a failed commit still gets the ROLLBACK from
    // the destructor.
    m_done = true;
}
