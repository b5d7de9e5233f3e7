#pragma once
// Storing slips line by line and cell by cell, without any window. The entry windows hand
// over the texts of their cells; every step that has to succeed together runs in one short
// BEGIN IMMEDIATE transaction, so a failure leaves the database exactly as it was.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class DbConnection;

struct SlipLine
{
    long long seq = 0;
    QString ccode;
    long long qnt = 0, hesu = 0, card = 0, cash = 0;
    long long total = 0;   // trip: hesu + card + cash as stored; expense: the amount
    QString text;          // trip: bigo; expense: remarks
};

struct SlipData
{
    bool found = false;
    long long sno = 0;
    int part = 0;
    QString writer;
    QString dealdate;
    QVector<SlipLine> lines;  // in seq order
};

// What a save did. Everything but Ok left the database untouched.
enum class SlipStatus {
    Ok,
    Declined,       // the user answered No to the same-date question
    BadVehicle,     // no vehicle of that code in the slip's office
    BadNumber,      // an amount that is not a whole number
    OutOfRange,     // an amount beyond the grid's limits
    BadDate,        // the slip date is not a full valid date
    NoOffice,       // no office chosen
    BadSeq,         // a saved line without a line number
    NoSlip,         // a master change without a slip number
    NotEditable,    // a computed or unknown column
    HasLines,       // the office of a slip with lines cannot change
    SaveFailed,     // a check before the save could not be read (busy, damaged)
    MasterFailed,   // the master row could not be stored
    DetailFailed,   // the line could not be stored
    UpdateFailed,   // the change could not be stored
    LineDeleteFailed,  // the line delete could not run
    SlipDeleteFailed,  // the slip delete could not run
    LineGone,       // the line no longer exists (deleted on another computer)
    SlipGone,       // the slip no longer exists
};

struct SlipResult
{
    SlipStatus status = SlipStatus::Ok;
    long long sno = 0;       // the slip (new number after a new slip's first line)
    long long seq = 0;       // the line stored
    bool newSlip = false;    // a master row was created
    SlipLine line;           // the line as stored after an insert or update
    QString value;           // the value stored (a vehicle code as the vehicle table spells it)
    int col = 0;             // the column a refused value stood in
    bool deleting = false;   // the result of a delete
    bool slipDeleted = false; // a line delete took the slip's last line, and the slip with it
    int errNumber = 0;       // database error behind a failure
    QString errText;
    bool ok() const { return status == SlipStatus::Ok; }
};

class SlipStore
{
public:
    enum Kind { Sale, Expense };
    // nullptr: the program's connection gConn, taken at each call.
    explicit SlipStore(Kind kind, DbConnection *db = nullptr);

    Kind kind() const { return m_kind; }
    QString masterTable() const;
    QString lineTable() const;

    // The columns of a line as the entry grid numbers them (1-based).
    int lastCol() const;             // trip 7, expense 3
    int seqCol() const;              // trip 8, expense 4
    bool isNumberCol(int col) const;
    bool isEditableCol(int col) const;
    QString caption(int col) const;
    // The text a grid cell shows for a stored line ("" for the trip's computed column).
    QString cellText(const SlipLine &line, int col) const;

    // An amount as typed or pasted: thousands separators and blanks are taken out, an empty
    // text is 0; anything else must be a whole number within +-999,999,999,999.
    static SlipStatus ParseAmount(const QString &text, long long *value);
    static constexpr long long AmountLimit = 999999999999LL;

    // The vehicle of that code in the office (hidden ones too); "" when there is none.
    // Case does not matter; the result is the code as stored.
    QString FindVehicle(int office, const QString &code) const;
    // Trip slips on that date, of any office.
    long long CountSlipsOn(const QString &date) const;

    // Stores a new line from the texts of its cells (cols 1..lastCol). For sno 0 a new slip is
    // created with it (office, date, writer); askSameDate is asked first, outside any lock,
    // when a trip slip of that date exists already, and false declines. Master row, number
    // and line commit together or not at all.
    // The vehicle code is checked against the office whatever column changed.
    SlipResult InsertLine(long long sno, int office, const QString &date, const QString &writer,
                          const QStringList &cells, const std::function<bool()> &askSameDate = {}) const;
    // One cell of a saved line; a trip line's total is computed from its stored amounts in the
    // same statement. checkOffice is the slip's office for the vehicle check of column 1.
    SlipResult UpdateCell(long long sno, long long seq, int col, const QString &text, int checkOffice) const;
    // The slip's last line takes its master row with it: a slip without lines could never be
    // shown again, yet it would still count for its date and its office.
    SlipResult DeleteLine(long long sno, long long seq) const;
    SlipResult DeleteSlip(long long sno) const;
    SlipResult UpdateDate(long long sno, const QString &date) const;
    // Only while the slip has no lines.
    SlipResult UpdateOffice(long long sno, int office) const;
    // Reads only.
    SlipData LoadSlip(long long sno) const;

    // The message for a failed result, in the window's words.
    QString Message(const SlipResult &r) const;

private:
    DbConnection &db() const;
    SlipResult fail(SlipStatus s, int number = 0, const QString &text = QString()) const;
    bool readLine(long long sno, long long seq, SlipLine *line) const;
    // The lines of a slip as SlipLine reads them; `condition` follows "WHERE mno = ?".
    QString linesSelect(const QString &condition) const;
    static SlipLine toLine(const QVector<QVariant> &row);
    bool slipExists(DbConnection &c, long long sno) const;
    Kind m_kind;
    DbConnection *m_db;
};
