#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// Error numbers the program reacts to, in the numbering the windows test for.
namespace DbErr {
constexpr int NoConnection = 91;      // the database was never opened
constexpr int ObjectNotFound = 3011;  // a table or column that does not exist
constexpr int Locked = 3261;          // locked or busy on another computer
constexpr int Unspecified = -2147467259; // 0x80004005: also a write on a read-only open
constexpr int Constraint = 3022;      // duplicate key or refused constraint
constexpr int Overflow = 6;           // a number or code that does not fit
constexpr int UnknownFormat = 3343;   // a file that does not hold the program's database
}

// A failed statement, with its number and description.
class DbError : public std::runtime_error
{
public:
    DbError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}
    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// The error of a statement with no open connection.
DbError NotConnectedError();
// The error for an engine result code: its number in the numbering above and a
// description the user can read (engineText: the engine's own words, when it gave any).
DbError EngineError(int rc, const QString &engineText = QString());

// Materialised, read-only rows of one query with their exact count. Moves forward like a
// recordset (EOF, MoveNext, Fields) and can also be read by index.
class Recordset
{
public:
    bool isOpen() const { return m_open; }
    void close() { m_open = false; m_rows.clear(); m_fields.clear(); m_pos = 0; }
    int RecordCount() const { return m_rows.size(); }
    bool EOF_() const { return !m_open || m_pos >= m_rows.size(); }
    void MoveFirst() { m_pos = 0; }
    void MoveNext() { if (m_pos < m_rows.size()) ++m_pos; }
    int fieldCount() const { return m_fields.size(); }
    int fieldIndex(const QString &name) const;
    // Field of the current row; raises when there is no current row or no such field.
    QVariant Fields(int index) const;
    QVariant Fields(const QString &name) const;
    QVariant value(int row, int col) const { return m_rows[row][col]; }
    const QVector<QVariant> &row(int r) const { return m_rows[r]; }

private:
    friend class DbConnection;
    bool m_open = false;
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
};

// The current row of a query read row by row (DbConnection::each): its fields read in place,
// valid only while the row is current. For results too large to hold as QVariants.
class DbRow
{
public:
    int count() const { return m_count; }
    bool isNull(int i) const;
    qint64 int64(int i) const;   // a text or null field reads as the engine converts it
    double real(int i) const;
    QByteArrayView utf8(int i) const; // the field as text, its UTF-8 bytes
    QString text(int i) const;
    QVariant value(int i) const; // as Recordset would hold it

private:
    friend class DbConnection;
    explicit DbRow(sqlite3_stmt *st, int count) : m_st(st), m_count(count) {}
    sqlite3_stmt *m_st;
    int m_count;
};

// One connection to an SQLCipher database file. Every value reaches the engine as a bound
// parameter (positional '?').
class DbConnection
{
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Opens an existing file (never creates one, unless create is set) and proves the key
    // with a first read. Raises DbError on failure and leaves the connection closed.
    void open(const QString &path, const QByteArray &key, bool readOnly = false, bool create = false);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    bool readOnly() const { return m_readOnly; }

    // Runs one statement; returns the rows it changed.
    int exec(const QString &sql, const QVariantList &params = {});
    // Runs a query and materialises all its rows.
    Recordset query(const QString &sql, const QVariantList &params = {});
    // Runs a query and hands its rows to fn one at a time, in the order the engine returns
    // them; returns how many there were. Raises DbError as query does (rows already handed
    // stay handed).
    int each(const QString &sql, const QVariantList &params, const std::function<void(const DbRow &)> &fn);
    // First field of the first row; a null QVariant for no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertId() const;
    // Runs several statements without parameters (schema scripts).
    void execScript(const QString &sql);

    sqlite3 *handle() const { return m_db; }

    // The engine's own version text ("3.4.1"), or "" when no engine answers.
    static QString engineVersion();

private:
    [[noreturn]] void fail(int rc) const;
    // The statement prepared with its values bound, for the caller to finalize; null for a
    // text that holds no statement. Raises DbError.
    sqlite3_stmt *prepare(const QString &sql, const QVariantList &params) const;
    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
};

// Steps that must succeed together: BEGIN IMMEDIATE takes the write lock at once, so two
// computers never interleave inside it. Rolls back unless commit() was reached.
class DbTransaction
{
public:
    explicit DbTransaction(DbConnection &db);
    ~DbTransaction();
    void commit();

private:
    DbConnection &m_db;
    bool m_done = false;
};
