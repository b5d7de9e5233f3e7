/*
 * SlipStore reads and writes slips of one kind: a master row per slip (sale_m or expense_m) and
 * its numbered lines (sale_d or expense_d). Grid column numbers are mapped to table columns,
 * captions and value kinds, so the entry window can pass cells by column number. Each write checks
 * its input first, then runs its statements and reports the outcome as a SlipResult; the database
 * errors it catches as DbError become a status with their number and text. Message turns a result
 * into the text to show. A slip's master row is inserted together with its first line, and the
 * master is deleted together with its last line.
 */
#include "slips/modSlipSave.h"
#include "controls/DateRules.h"
#include "core/db/DbConnection.h"
#include "core/db/modMDB_Func.h"
#include <QDate>
#include <QRegularExpression>

namespace {
// Trip grid: 1 ccode, 2 qnt, 3 hesu, 4 card, 5 cash, 6 total (computed), 7 bigo, 8 seq.
// Expense grid: 1 ccode, 2 remarks, 3 total, 4 seq.
const char *const kSaleCols[] = {"ccode", "qnt", "hesu", "card", "cash", "total", "bigo"};
// The column tables are indexed by grid column minus 1 and end at lastCol; the seq column has no
// entry.
const char *const kExpCols[] = {"ccode", "remarks", "total"};
const char *const kSaleCaps[] = {"차량코드", "매수", "회수권금액", "카드금액", "현금금액", "합계금액", "비고"};
const char *const kExpCaps[] = {"차량코드", "적요", "금액"};

QString reason(int number, const QString &text)
{
    // A locked database gets its own message asking the user to enter the data again shortly; any
    // other error shows its number and text.
    if (number == DbErr::Locked)
        return QStringLiteral("다른 컴퓨터에서 자료를 저장하는 중이라 저장하지 못했습니다. 잠시 후 다시 입력하세요.");
    return QStringLiteral("오류번호 : ") + QString::number(number) + "\r\n" + QStringLiteral("오류내용 : ") + text;
}
}

SlipStore::SlipStore(Kind kind, DbConnection *db) : m_kind(kind), m_db(db) {}

DbConnection &SlipStore::db() const
{
    // A connection given to the constructor is preferred over the global one.
    DbConnection *c = m_db ? m_db : gConn;
    if (!c || !c->isOpen())
        throw NotConnectedError();
    return *c;
}

QString SlipStore::masterTable() const { return m_kind == Sale ? QStringLiteral("sale_m") : QStringLiteral("expense_m"); }
QString SlipStore::lineTable() const { return m_kind == Sale ? QStringLiteral("sale_d") : QStringLiteral("expense_d"); }
int SlipStore::lastCol() const { return m_kind == Sale ? 7 : 3; }
int SlipStore::seqCol() const { return m_kind == Sale ? 8 : 4; }

bool SlipStore::isNumberCol(int col) const
{
    // Sale column 6, the total, counts as a number but is not editable, so the two checks are used
    // together.
    return m_kind == Sale ? (col >= 2 && col <= 6) : col == 3;
}

bool SlipStore::isEditableCol(int col) const
{
    if (col < 1 || col > lastCol())
        return false;
    return !(m_kind == Sale && col == 6);
}

QString SlipStore::caption(int col) const
{
    if (col < 1 || col > lastCol())
        return QString();
    // Out-of-range columns get an empty caption, so a message built from it shows empty brackets.
    return QString::fromUtf8(m_kind == Sale ? kSaleCaps[col - 1] : kExpCaps[col - 1]);
}

QString SlipStore::cellText(const SlipLine &l, int col) const
{
    if (col == seqCol())
        return QString::number(l.seq);
    if (m_kind == Sale) {
        switch (col) {
        case 1: return l.ccode;
        case 2: return QString::number(l.qnt);
        case 3: return QString::number(l.hesu);
        case 4: return QString::number(l.card);
        case 5: return QString::number(l.cash);
        case 7: return l.text;
        // Columns without a case, Sale's total column 6 among them, give an empty string.
        default: return QString();
        }
    }
    switch (col) {
    case 1: return l.ccode;
    case 2: return l.text;
    case 3: return QString::number(l.total);
    default: return QString();
    }
}

SlipStatus SlipStore::ParseAmount(const QString &text, long long *value)
{
    // An optional sign, digits and an optional fraction of zeros only: "12.00" is accepted as 12,
    // and "12.5" is a BadNumber.
    static const QRegularExpression whole(QStringLiteral("^([+-]?)([0-9]+)(\\.0*)?$"));
    QString t = text.trimmed();
    // Commas are dropped wherever they stand, so "1,234" and "1,2,34" both read as 1234.
    t.remove(QLatin1Char(','));
    // An emptied amount cell counts as 0, not as an error.
    if (t.isEmpty()) {
        *value = 0;
        return SlipStatus::Ok;
    }
    const QRegularExpressionMatch m = whole.match(t);
    if (!m.hasMatch())
        return SlipStatus::BadNumber;
    QString digits = m.captured(2);
    // Leading zeros are stripped before the length check, so "0000000000001" counts as one digit.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // More than 12 digits is rejected before toLongLong, so a long digit string cannot overflow
    // the conversion.
    if (digits.size() > 12)
        return SlipStatus::OutOfRange;
    const long long v = digits.toLongLong();
    if (v > AmountLimit)
        return SlipStatus::OutOfRange;
    *value = m.captured(1) == QLatin1String("-") ? -v : v;
    return SlipStatus::Ok;
}

QString SlipStore::FindVehicle(int office, const QString &code) const
{
    // A code matches only within the given office, and the stored code is returned to replace the
    // typed one.
    const QVariant v = db().scalar(QStringLiteral("SELECT code FROM car WHERE code = ? AND part = ?"),
                                   {code, office});
    return v.isNull() ? QString() : v.toString();
}

long long SlipStore::CountSlipsOn(const QString &date) const
{
    // This always counts sale_m; InsertLine asks it only for Sale slips.
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM sale_m WHERE dealdate = ?"), {date}).toLongLong();
}

SlipResult SlipStore::fail(SlipStatus s, int number, const QString &text) const
{
    SlipResult r;
    r.status = s;
    r.errNumber = number;
    r.errText = text;
    return r;
}

QString SlipStore::linesSelect(const QString &condition) const
{
    // For expenses, zeros stand in for the four amounts and remarks take bigo's place, so toLine
    // reads both kinds by the same positions; the condition is appended after mno = ?.
    return (m_kind == Sale ? QStringLiteral("SELECT seq, ccode, qnt, hesu, card, cash, total, bigo FROM sale_d WHERE mno = ?")
                           : QStringLiteral("SELECT seq, ccode, 0, 0, 0, 0, total, remarks FROM expense_d WHERE mno = ?"))
           + condition;
}

SlipLine SlipStore::toLine(const QVector<QVariant> &row)
{
    SlipLine l;
    l.seq = row[0].toLongLong();
    l.ccode = row[1].toString();
    l.qnt = row[2].toLongLong();
    l.hesu = row[3].toLongLong();
    l.card = row[4].toLongLong();
    l.cash = row[5].toLongLong();
    l.total = row[6].toLongLong();
    l.text = row[7].toString();
    return l;
}

bool SlipStore::slipExists(DbConnection &c, long long sno) const
{
    return !c.scalar(QStringLiteral("SELECT 1 FROM ") + masterTable() + QStringLiteral(" WHERE sno = ?"), {sno}).isNull();
}

bool SlipStore::readLine(long long sno, long long seq, SlipLine *line) const
{
    const Recordset rs = db().query(linesSelect(QStringLiteral(" AND seq = ?")), {sno, seq});
    if (rs.RecordCount() == 0)
        return false;
    *line = toLine(rs.row(0));
    return true;
}

SlipResult SlipStore::InsertLine(long long sno, int office, const QString &date, const QString &writer,
                                 const QStringList &cells, const std::function<bool()> &askSameDate) const
{
    // Cells are indexed by grid column minus 1; sno 0 asks for a new slip with this as its first
    // line.
    SlipLine line;
    line.ccode = cells.value(0);
    // Every value is checked before anything is asked or locked.
    for (int col = 1; col <= lastCol(); ++col) {
        // Text columns and Sale's computed total are skipped, so only columns 2 to 5 for Sale and
        // column 3 for expenses are parsed.
        if (!isNumberCol(col) || !isEditableCol(col))
            continue;
        long long v = 0;
        const SlipStatus s = ParseAmount(cells.value(col - 1), &v);
        if (s != SlipStatus::Ok) {
            SlipResult r = fail(s);
            r.col = col;
            return r;
        }
        if (m_kind == Sale) {
            (col == 2 ? line.qnt : col == 3 ? line.hesu : col == 4 ? line.card : line.cash) = v;
        } else {
            line.total = v;
        }
    }
    line.text = cells.value(m_kind == Sale ? 6 : 1);
    // qnt is not part of the total: hesu 1000, card 2000 and cash 500 give 3500.
    if (m_kind == Sale)
        line.total = line.hesu + line.card + line.cash;

    if (office <= 0)
        return fail(SlipStatus::NoOffice);
    // The proposed code too: it may be empty, or its vehicle moved to another office meanwhile.
    // A check that cannot be read stops the save with its reason, so a busy database waits once.
    try {
        const QString code = FindVehicle(office, line.ccode);
        if (code.isEmpty()) {
            SlipResult r = fail(SlipStatus::BadVehicle);
            r.col = 1;
            return r;
        }
        line.ccode = code;
        if (sno == 0) {
            if (!DateRules::IsValidBoxText(date))
                return fail(SlipStatus::BadDate);
            // Asked only for a new Sale slip whose date some slip already has; an answer of false
            // ends with Declined, which Message shows as nothing.
            if (m_kind == Sale && askSameDate && CountSlipsOn(date) > 0 && !askSameDate())
                return fail(SlipStatus::Declined);
        }
    } catch (const DbError &e) {
        return fail(SlipStatus::SaveFailed, e.number(), e.description());
    }

    // A failure counts as a master failure only until the new master row has been inserted.
    SlipStatus stage = sno == 0 ? SlipStatus::MasterFailed : SlipStatus::DetailFailed;
    SlipResult r;
    try {
        DbConnection &c = db();
        // The master insert and the line insert share one transaction, which is committed only
        // after both.
        DbTransaction tx(c);
        if (sno == 0) {
            c.exec(QStringLiteral("INSERT INTO ") + masterTable()
                       + QStringLiteral(" (part, writer, dealdate, bigo) VALUES (?, ?, ?, '')"),
                   {office, writer, date});
            sno = c.lastInsertId();
            r.newSlip = true;
            stage = SlipStatus::DetailFailed;
        } else if (!slipExists(c, sno)) {
            SlipResult g = fail(SlipStatus::SlipGone);
            g.sno = sno;
            return g;
        }
        const QVariant mx = c.scalar(QStringLiteral("SELECT MAX(seq) FROM ") + lineTable() + QStringLiteral(" WHERE mno = ?"),
                                     {sno});
        line.seq = mx.isNull() ? 1 : mx.toLongLong() + 1;
        if (m_kind == Sale)
            c.exec(QStringLiteral("INSERT INTO sale_d (mno, seq, ccode, qnt, hesu, card, cash, total, bigo) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {sno, line.seq, line.ccode, line.qnt, line.hesu, line.card, line.cash, line.total, line.text});
        else
            c.exec(QStringLiteral("INSERT INTO expense_d (mno, seq, ccode, remarks, total) VALUES (?, ?, ?, ?, ?)"),
                   {sno, line.seq, line.ccode, line.text, line.total});
        tx.commit();
    } catch (const DbError &e) {
        SlipResult f = fail(stage, e.number(), e.description());
        // A new slip reports no number, since its master insert was part of the transaction that
        // never committed.
        f.sno = r.newSlip ? 0 : sno;
        return f;
    }
    r.sno = sno;
    r.seq = line.seq;
    r.line = line;
    // The value is the vehicle code as stored.
    r.value = line.ccode;
    return r;
}

SlipResult SlipStore::UpdateCell(long long sno, long long seq, int col, const QString &text, int checkOffice) const
{
    // Checks run in the order slip, line, column, then the value itself; the first one to fail
    // decides the status.
    if (sno <= 0)
        return fail(SlipStatus::NoSlip);
    if (seq <= 0)
        return fail(SlipStatus::BadSeq);
    if (!isEditableCol(col))
        return fail(SlipStatus::NotEditable);
    QVariant value = text;
    if (col == 1) {
        QString code;
        try {
            // The vehicle must belong to the office passed in, which the caller chooses.
            code = FindVehicle(checkOffice, text);
        } catch (const DbError &e) {
            SlipResult f = fail(SlipStatus::UpdateFailed, e.number(), e.description());
            f.col = col;
            return f;
        }
        if (code.isEmpty()) {
            SlipResult r = fail(SlipStatus::BadVehicle);
            r.col = 1;
            return r;
        }
        value = code;
    } else if (isNumberCol(col)) {
        long long v = 0;
        const SlipStatus s = ParseAmount(text, &v);
        if (s != SlipStatus::Ok) {
            SlipResult r = fail(s);
            r.col = col;
            return r;
        }
        value = v;
    }
    // Indexing is within the tables here, because isEditableCol has already limited col to 1
    // through lastCol.
    const QString column = QString::fromLatin1(m_kind == Sale ? kSaleCols[col - 1] : kExpCols[col - 1]);
    QString sql = QStringLiteral("UPDATE ") + lineTable() + QStringLiteral(" SET ") + column + QStringLiteral(" = ?");
    QVariantList params{value};
    if (m_kind == Sale) {
        // The total from the amounts as stored, the new one in place of its old value.
        QString h = QStringLiteral("hesu"), k = QStringLiteral("card"), s = QStringLiteral("cash");
        if (col == 3) h = QStringLiteral("?");
        if (col == 4) k = QStringLiteral("?");
        if (col == 5) s = QStringLiteral("?");
        sql += QStringLiteral(", total = ") + h + " + " + k + " + " + s;
        if (col >= 3 && col <= 5)
            params << value;
    }
    sql += QStringLiteral(" WHERE mno = ? AND seq = ?");
    params << sno << seq;
    SlipResult r;
    try {
        // No row changed means the line is gone; sno and seq are kept for the reload the message
        // announces.
        if (db().exec(sql, params) == 0) {
            SlipResult g = fail(SlipStatus::LineGone);
            g.sno = sno;
            g.seq = seq;
            return g;
        }
    } catch (const DbError &e) {
        SlipResult f = fail(SlipStatus::UpdateFailed, e.number(), e.description());
        f.col = col;
        return f;
    }
    r.sno = sno;
    r.seq = seq;
    r.col = col;
    r.value = value.toString();
    // The line is read back as stored; seq 0 marks that it could not be read, while the status
    // stays Ok because the update itself succeeded.
    try {
        if (!readLine(sno, seq, &r.line))
            r.line.seq = 0;
    } catch (const DbError &) {
        r.line.seq = 0; // stored; only the read-back failed
    }
    return r;
}

SlipResult SlipStore::DeleteLine(long long sno, long long seq) const
{
    SlipResult r;
    r.deleting = true;
    // BadSeq with deleting set makes Message ask for a row to be chosen.
    if (sno <= 0 || seq <= 0) {
        r.status = SlipStatus::BadSeq;
        return r;
    }
    try {
        DbConnection &c = db();
        DbTransaction tx(c);
        if (c.exec(QStringLiteral("DELETE FROM ") + lineTable() + QStringLiteral(" WHERE mno = ? AND seq = ?"),
                   {sno, seq}) == 0) {
            r.status = SlipStatus::LineGone;
        } else if (c.scalar(QStringLiteral("SELECT 1 FROM ") + lineTable() + QStringLiteral(" WHERE mno = ? LIMIT 1"),
                            {sno}).isNull()) {
            c.exec(QStringLiteral("DELETE FROM ") + masterTable() + QStringLiteral(" WHERE sno = ?"), {sno});
            r.slipDeleted = true;
        }
        tx.commit();
    } catch (const DbError &e) {
        // The transaction did not commit, so a master deletion counted before the error did not
        // happen.
        r.slipDeleted = false;
        r.status = SlipStatus::LineDeleteFailed;
        r.errNumber = e.number();
        r.errText = e.description();
    }
    // The numbers are set on every outcome so the caller can tell which line was meant.
    r.sno = sno;
    r.seq = seq;
    return r;
}

SlipResult SlipStore::DeleteSlip(long long sno) const
{
    SlipResult r;
    r.deleting = true;
    r.sno = sno;
    if (sno <= 0) {
        r.status = SlipStatus::NoSlip;
        return r;
    }
    try {
        // The lines go with their master (ON DELETE CASCADE).
        if (db().exec(QStringLiteral("DELETE FROM ") + masterTable() + QStringLiteral(" WHERE sno = ?"), {sno}) == 0)
            r.status = SlipStatus::SlipGone;
    } catch (const DbError &e) {
        r.status = SlipStatus::SlipDeleteFailed;
        r.errNumber = e.number();
        r.errText = e.description();
    }
    return r;
}

SlipResult SlipStore::UpdateDate(long long sno, const QString &date) const
{
    if (sno <= 0)
        return fail(SlipStatus::NoSlip);
    if (!DateRules::IsValidBoxText(date))
        return fail(SlipStatus::BadDate);
    SlipResult r;
    r.sno = sno;
    r.value = date;
    try {
        // No row changed means the slip is gone.
        if (db().exec(QStringLiteral("UPDATE ") + masterTable() + QStringLiteral(" SET dealdate = ? WHERE sno = ?"),
                      {date, sno}) == 0)
            r.status = SlipStatus::SlipGone;
    } catch (const DbError &e) {
        r.status = SlipStatus::UpdateFailed;
        r.errNumber = e.number();
        r.errText = e.description();
    }
    return r;
}

SlipResult SlipStore::UpdateOffice(long long sno, int office) const
{
    if (sno <= 0)
        return fail(SlipStatus::NoSlip);
    if (office <= 0)
        return fail(SlipStatus::NoOffice);
    SlipResult r;
    r.sno = sno;
    r.value = QString::number(office);
    try {
        // Lines added meanwhile on another computer keep the slip in its office.
        if (db().exec(QStringLiteral("UPDATE ") + masterTable() + QStringLiteral(" SET part = ? WHERE sno = ? AND NOT EXISTS (SELECT 1 FROM ")
                          + lineTable() + QStringLiteral(" WHERE mno = ?)"),
                      {office, sno, sno}) == 0) {
            // No row changed has two causes, which a second query tells apart: the slip still
            // exists with lines, or it is gone.
            r.status = slipExists(db(), sno) ? SlipStatus::HasLines : SlipStatus::SlipGone;
        }
    } catch (const DbError &e) {
        r.status = SlipStatus::UpdateFailed;
        r.errNumber = e.number();
        r.errText = e.description();
    }
    return r;
}

SlipData SlipStore::LoadSlip(long long sno) const
{
    SlipData d;
    // The number is kept even when nothing is found; found stays false for sno at or below 0 and
    // for an unknown slip.
    d.sno = sno;
    if (sno <= 0)
        return d;
    const Recordset m = db().query(QStringLiteral("SELECT sno, part, writer, dealdate FROM ") + masterTable()
                                       + QStringLiteral(" WHERE sno = ?"),
                                   {sno});
    if (m.RecordCount() == 0)
        return d;
    d.found = true;
    d.part = m.value(0, 1).toInt();
    d.writer = m.value(0, 2).toString();
    d.dealdate = m.value(0, 3).toString();
    // Lines come in seq order, the order the grid shows.
    const Recordset rs = db().query(linesSelect(QStringLiteral(" ORDER BY seq")), {sno});
    d.lines.reserve(rs.RecordCount());
    for (int i = 0; i < rs.RecordCount(); ++i)
        d.lines.push_back(toLine(rs.row(i)));
    return d;
}

QString SlipStore::Message(const SlipResult &r) const
{
    const QString kindName = m_kind == Sale ? QStringLiteral("운행전표") : QStringLiteral("여비지출");
    switch (r.status) {
    // Empty text means there is nothing to show: the save succeeded or the user declined.
    case SlipStatus::Ok:
    case SlipStatus::Declined:
        return QString();
    case SlipStatus::BadVehicle:
        return QStringLiteral("해당 사업장에 존재하지 않는 차량코드입니다.");
    case SlipStatus::BadNumber:
        return QStringLiteral("「") + caption(r.col) + QStringLiteral("」에는 숫자만 입력할 수 있습니다.");
    case SlipStatus::OutOfRange:
        return QStringLiteral("「") + caption(r.col)
               + QStringLiteral("」은(는) -999,999,999,999 에서 999,999,999,999 사이로 입력하세요.");
    case SlipStatus::BadDate:
        return QStringLiteral("전표일자를 바르게 입력하세요. (예: 2024-01-31)");
    case SlipStatus::NoOffice:
        return QStringLiteral("사업장을 먼저 선택하세요.");
    case SlipStatus::BadSeq:
        // The same status gets a different text for a deletion than for a save.
        return r.deleting ? QStringLiteral("삭제할 행을 먼저 선택하세요.") : QStringLiteral("내역순번 정의 오류입니다.");
    case SlipStatus::NoSlip:
        return r.deleting ? QStringLiteral("삭제할 자료를 먼저 검색하세요.") : QStringLiteral("전표코드 정의 오류입니다.");
    case SlipStatus::NotEditable:
        return QStringLiteral("수정할 수 없는 항목입니다.");
    case SlipStatus::HasLines:
        return QStringLiteral("자료가 입력된 경우 사업장은 변경할 수 없습니다.");
    case SlipStatus::SaveFailed:
        return QStringLiteral("자료를 저장하는 중 오류가 발생했습니다.") + "\r\n\r\n" + reason(r.errNumber, r.errText);
    case SlipStatus::MasterFailed:
        return QStringLiteral("자료 저장중 Master에서 오류가 발생했습니다.") + "\r\n\r\n" + reason(r.errNumber, r.errText);
    case SlipStatus::DetailFailed:
        return QStringLiteral("자료 저장중 Detail에서 오류가 발생했습니다.") + "\r\n\r\n" + reason(r.errNumber, r.errText);
    case SlipStatus::UpdateFailed:
        return QStringLiteral("자료를 수정하는 중 오류가 발생했습니다.") + "\r\n\r\n" + reason(r.errNumber, r.errText);
    case SlipStatus::LineDeleteFailed:
        return QStringLiteral("삭제도중 오류가 발생했습니다.") + "\r\n\r\n" + reason(r.errNumber, r.errText);
    case SlipStatus::SlipDeleteFailed:
        return QStringLiteral("삭제도중 오류가 발생하였습니다.") + "\r\n\r\n" + reason(r.errNumber, r.errText);
    case SlipStatus::LineGone:
        return (r.deleting ? QStringLiteral("삭제도중 오류가 발생했습니다.") : QStringLiteral("자료를 수정하는 중 오류가 발생했습니다."))
               + "\r\n" + QStringLiteral("다른 컴퓨터에서 이미 삭제된 내역입니다. 전표를 다시 불러옵니다.");
    case SlipStatus::SlipGone:
        if (r.deleting)
            return QStringLiteral("삭제도중 오류가 발생하였습니다.") + "\r\n"
                   + QStringLiteral("다른 컴퓨터에서 이미 삭제된 전표입니다.");
        // Outside deletion, the message names the kind and the slip number.
        return kindName + QStringLiteral(" 자료를 찾을 수 없습니다.(코드:") + QString::number(r.sno) + ")";
    }
    return QString();
}
