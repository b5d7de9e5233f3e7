/*
 * Holds the program's single main connection and the helpers screens use on it. OpenDB checks the
 * engine version, replaces gConn, opens it and makes sure it holds this program's database.
 * MainConn hands the connection out or raises the no-connection error, and every count, maximum,
 * next-code and exec helper goes through it. Table and column names are spliced into SQL only
 * after CheckIdentifier, while values travel as bound parameters.
 */
#include "core/db/modMDB_Func.h"
#include "core/db/DbSchema.h"
#include "core/db/modAdoDB.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "platform/RegistryStore.h"
#include <QDesktopServices>
#include <QMessageBox>
#include <QApplication>
#include <QRegularExpression>
#include <QUrl>

// Owned here: OpenDB deletes and replaces it, and CloseDB deletes it and resets it to null.
DbConnection *gConn = nullptr;
// Lets ShowExecError explain an Unspecified error as a write on a read-only open.
bool gDBReadOnly = false;

static std::function<QString()> &versionSource()
{
    static std::function<QString()> s = [] { return DbConnection::engineVersion(); };
    return s;
}

void SetMDACVersionSource(std::function<QString()> source)
{
    // An empty function restores the default source, the engine's own version text.
    versionSource() = source ? std::move(source) : [] { return DbConnection::engineVersion(); };
}

QString GetMDACVersion() { return versionSource()(); }

double MDACVersionNumber(const QString &version)
{
    // Reads the leading number of the first three characters: "3.4.1" gives "3.4", so 3.4; an
    // empty or non-numeric text matches nothing and gives 0.0.
    static const QRegularExpression lead(QStringLiteral("^\\s*[0-9]*\\.?[0-9]*"));
    const QString m = lead.match(version.left(3)).captured(0).trimmed();
    bool ok = false;
    const double v = m.toDouble(&ok);
    return ok ? v : 0.0;
}

static QString mdacDownloadUrl()
{
    return QStringLiteral("https://%1/download/mdac.exe").arg(QStringLiteral(PELMORA_MAKER_HOST));
}

bool OpenDB(const QString &file, const QByteArray &password, bool readOnly)
{
    const QString v = GetMDACVersion();
    // Below 2.0, an empty version included, a question appears unless the skip setting is "1". Yes
    // opens the download page and abandons the open, as No does, while Cancel stores the skip
    // setting and goes on.
    if (MDACVersionNumber(v) < 2.0 && RegistryStore::GetSetting(gAppTitle, QStringLiteral("Config"), QStringLiteral("MDAC_SKIP")) != QLatin1String("1")) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("MDAC누락"),
                        QStringLiteral("MDAC(Microsoft Data Access Components)가 설치 되어 있지 않거나 버전이 낮습니다.(현재Ver:")
                            + v + ")\r\n"
                            + QStringLiteral("당사 홈페이지 자료실 8번[데이타전송/임대회원용 설치파일]에서 다운로드하여 설치하세요.")
                            + "\r\n" + QStringLiteral("지금 다운로드 하시겠습니까?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QApplication::activeWindow());
        const int answer = box.exec();
        if (answer == QMessageBox::Yes) {
            QDesktopServices::openUrl(QUrl(mdacDownloadUrl()));
            return false;
        }
        if (answer != QMessageBox::Cancel)
            return false;
        RegistryStore::SaveSetting(gAppTitle, QStringLiteral("Config"), QStringLiteral("MDAC_SKIP"), QStringLiteral("1"));
    }
    // Set before the open, so it holds even when the open fails.
    gDBReadOnly = readOnly;
    // The old connection goes even if the new open fails; gConn then stays a closed connection,
    // and MainConn raises the no-connection error.
    delete gConn;
    gConn = new DbConnection;
    if (!OpenConnection(*gConn, file, password, readOnly))
        return false;
    // An empty file opens with any key; it must not pass for the firm's database.
    try {
        DbSchema::CheckIsMainDatabase(*gConn);
    } catch (const DbError &e) {
        // Closed but not deleted: later helpers still find gConn and raise through MainConn.
        gConn->close();
        ShowConnectError(e);
        return false;
    }
    return true;
}

void CloseDB()
{
    if (gConn) {
        gConn->close();
        delete gConn;
        gConn = nullptr;
    }
}

DbConnection &MainConn()
{
    if (!gConn || !gConn->isOpen())
        throw NotConnectedError();
    return *gConn;
}

void CheckIdentifier(const QString &name)
{
    // A plain name or one dotted pair: "car" and "t.code" pass, while anything with spaces,
    // quotes, operators or a leading digit raises.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!ident.match(name).hasMatch())
        throw DbError(DbErr::ObjectNotFound, QStringLiteral("잘못된 이름입니다: %1").arg(name));
}

QString CutAtNul(const QString &text)
{
    // Text from the first U+0000 on is dropped: "ab\0cd" gives "ab".
    const int i = text.indexOf(QChar(0));
    return i < 0 ? text : text.left(i);
}

static QString where(const QString &cond) { return cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond; }

QVariant GetSqlValue(const QString &sql, const QVariantList &params)
{
    const QVariant v = MainConn().scalar(sql, params);
    // No row and a NULL field both come back as an empty string.
    return v.isNull() ? QVariant(QString()) : v;
}

long long GetCount(const QString &table, const QString &cond, const QVariantList &params)
{
    CheckIdentifier(table);
    return MainConn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + where(cond), params).toLongLong();
}

long long GetNextMax(const QString &table, const QString &column, const QString &cond, const QVariantList &params)
{
    CheckIdentifier(table);
    CheckIdentifier(column);
    const QVariant v = MainConn().scalar(QStringLiteral("SELECT MAX(") + column + ") FROM " + table + where(cond), params);
    // No matching row gives 1; a maximum of 41 gives 42.
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

QString GetNextCode(const QString &table, const QString &column, int width, const QString &cond,
                    const QVariantList &params)
{
    CheckIdentifier(table);
    CheckIdentifier(column);
    // Only codes of exactly that width made of digits alone take part.
    QString sql = QStringLiteral("SELECT MAX(") + column + ") FROM " + table + " WHERE length(" + column
                  + ") = ? AND " + column + " NOT GLOB '*[^0-9]*'";
    // width binds the first marker, and cond's values follow in their order.
    QVariantList all{width};
    if (!cond.isEmpty()) {
        sql += QStringLiteral(" AND ") + cond;
        all += params;
    }
    const QVariant v = MainConn().scalar(sql, all);
    if (v.isNull() || v.toString().isEmpty())
        return QStringLiteral("1").rightJustified(width, QLatin1Char('0'));
    // Digit strings of one width: add one on the text, so no width overflows a number.
    QString digits = v.toString();
    // Trailing 9s turn to 0 and the digit before them goes up by one: "0199" becomes "0200".
    int i = digits.size() - 1;
    while (i >= 0 && digits[i] == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
        --i;
    }
    // The next code no longer fits its width: refused rather than handed out longer.
    if (i < 0)
        throw DbError(DbErr::Overflow, QStringLiteral("다음 코드가 %1자리를 넘습니다.").arg(width));
    digits[i] = QChar(digits[i].unicode() + 1);
    return digits;
}

long long CountEqual(const QString &table, const QString &column, const QVariant &value, const QString &cond,
                     const QVariantList &params)
{
    CheckIdentifier(column);
    // The compared value binds first and cond's values after it; the table name is checked in
    // GetCount.
    QString c = column + QStringLiteral(" = ?");
    QVariantList all{value};
    if (!cond.isEmpty()) {
        c += QStringLiteral(" AND ") + cond;
        all += params;
    }
    return GetCount(table, c, all);
}

bool IsDuplicate(const QString &table, const QString &column, const QString &value, const QString &cond,
                 const QVariantList &params, bool ask, const QString &label, const QString &shown)
{
    if (CountEqual(table, column, CutAtNul(value), cond, params) == 0)
        return false;
    if (!ask)
        return true;
    const QString s = shown.isEmpty() ? value : shown;
    const int answer = MsgYesNo(QStringLiteral("『") + s + QStringLiteral("』는 이미 등록된 ") + label
                                    + QStringLiteral("입니다.") + "\r\n\r\n" + QStringLiteral("그래도, 등록하시겠습니까?"),
                                QStringLiteral("동일 ") + label + QStringLiteral(" 발견"), false);
    // True tells the caller to stop, meaning a duplicate was answered No; Yes lets it through as
    // false.
    return answer == vbNo;
}

bool IsExistNum(const QString &table, const QString &column, long long number, const QString &cond,
                const QVariantList &params)
{
    return CountEqual(table, column, qlonglong(number), cond, params) != 0;
}

long long GetIdentity() { return MainConn().lastInsertId(); }

void ShowExecError(const DbError &e)
{
    if (gDBReadOnly && e.number() == DbErr::Unspecified)
        MsgPlain(QStringLiteral("읽기전용으로 DB가 열렸기 때문에 쓰기를 할 수 없습니다."));
    else
        MsgPlain(QStringLiteral("Error ") + QString::number(e.number()) + ": " + e.description());
}

// On DbError the box appears unless noMsg; the same error is then rethrown when reRaise, else 0
// comes back, the same as for a statement that changed nothing.
int ExecSQL(const QString &sql, const QVariantList &params, bool noMsg, bool reRaise)
{
    try {
        return MainConn().exec(sql, params);
    } catch (const DbError &e) {
        if (!noMsg)
            ShowExecError(e);
        if (reRaise)
            throw;
        return 0;
    }
}

void ShowQueryError(const DbError &e, const QString &sql)
{
    QString first = e.description();
    QString title = QStringLiteral("ERROR");
    // Known numbers replace the first line or the title of the box; any other number keeps the
    // engine's description under "ERROR".
    switch (e.number()) {
    case DbErr::NoConnection:
        first = QStringLiteral("Data Base MDB가 선언되지 않았습니다.");
        title = QStringLiteral("MDB 오류");
        break;
    case DbErr::ObjectNotFound:
        first = QStringLiteral("Jet Data Base Engine의 식을 확인하세요.");
        title = QStringLiteral("Query");
        break;
    case DbErr::Locked:
        title = QStringLiteral("MDB 오류");
        break;
    default:
        break;
    }
    MsgInfo(first + "\r" + sql, title);
}

// Returns the row count, or -1 with rs closed and the box shown; the three trailing ints are
// ignored.
long OpenRecordset(Recordset &rs, const QString &sql, const QVariantList &params, int, int, int)
{
    rs.close();
    try {
        rs = MainConn().query(sql, params);
        return rs.RecordCount();
    } catch (const DbError &e) {
        rs.close();
        ShowQueryError(e, sql);
        return -1;
    }
}

// Rows handed to fn before an error stay handled; -1 then says only that the run failed, not how
// far it got.
long EachRecord(const QString &sql, const QVariantList &params, const std::function<void(const DbRow &)> &fn)
{
    try {
        return MainConn().each(sql, params, fn);
    } catch (const DbError &e) {
        ShowQueryError(e, sql);
        return -1;
    }
}

QString SqlQuote(const QString &text)
{
    // Single quotes are doubled after the cut at NUL: "it's" gives "it''s"; no surrounding quotes
    // are added.
    QString t = CutAtNul(text);
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return t;
}

void CloseRs(Recordset &rs) { rs.close(); }
