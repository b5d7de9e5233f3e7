/*
 * Builds bound WHERE conditions for search screens and checks whether a value is still referenced
 * before a delete. MakeLikeCond gives one operator and one value for a mode code. MakeSearchWhere
 * checks each field name and repeats that operator over the fields joined by OR. IsUsedIn converts
 * the value and counts matching rows through CountEqual.
 */
#include "core/db/modDBMS_comn.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMsgBox.h"

SqlCond MakeLikeCond(const QString &modeCode, const QString &searchText)
{
    const QString value = CutAtNul(searchText);
    const QString code = modeCode.trimmed();
    if (!code.contains(QLatin1Char('*')))
        return {QStringLiteral(" = ?"), {value}};
    // A search word matches as typed: its "%" and "_" are no wildcards. The engine's LIKE knows
    // no bracket lists, so "[" matches itself already.
    QString word;
    word.reserve(value.size() + 4);
    // E.g. "50%_off" becomes "50\%\_off", bound as "%50\%\_off%" under "*s*".
    for (const QChar c : value) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            word += QLatin1Char('\\');
        word += c;
    }
    const QString like = QStringLiteral(" LIKE ? ESCAPE '\\'");
    if (code == QLatin1String("*s*"))
        return {like, {QStringLiteral("%") + word + QStringLiteral("%")}};
    if (code == QLatin1String("*s"))
        return {like, {QStringLiteral("%") + word}};
    if (code == QLatin1String("s*"))
        return {like, {word + QStringLiteral("%")}};
    // "=", and any other code: the text compared as it stands.
    return {QStringLiteral(" = ?"), {value}};
}

SqlCond MakeSearchWhere(const QString &fields, const QString &searchText, const QString &modeItem,
                        const QStringList &allowedFields)
{
    // Only the first three characters carry the code: "s* : starts" gives "s*", and "*s*:
    // contains" gives "*s*".
    const QString code = modeItem.left(3).trimmed();
    const SqlCond op = MakeLikeCond(code, searchText);
    const QStringList names = fields.split(QLatin1Char(','));
    for (const QString &f : names) {
        // Names are not trimmed: "code, name" fails on " name".
        CheckIdentifier(f);
        if (!allowedFields.contains(f))
            throw DbError(DbErr::ObjectNotFound, QStringLiteral("잘못된 이름입니다: %1").arg(f));
    }
    if (names.size() == 1)
        return {names.first() + op.text, op.params};
    SqlCond out;
    out.text = QStringLiteral("(");
    // Each field repeats the one operator and its value: "code,name" under "=" gives "(code = ? OR
    // name = ?)" with the text bound twice.
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0)
            out.text += QStringLiteral(" OR ");
        out.text += names[i] + op.text;
        out.params += op.params;
    }
    out.text += QStringLiteral(")");
    return out;
}

bool IsUsedIn(const QString &table, const QString &field, const QVariant &value, bool quoted,
              const QString &usedIn, bool showMsg, const QString &cond, const QVariantList &condParams)
{
    CheckIdentifier(field);
    QVariant bound;
    if (quoted) {
        bound = CutAtNul(value.toString());
    } else {
        // Unquoted values bind as integers when they parse as one, else as doubles: "12" binds 12,
        // "1.5" binds 1.5, and "abc" raises error 13.
        bool ok = false;
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        if (ok) {
            bound = n;
        } else {
            const double d = value.toString().trimmed().toDouble(&ok);
            if (!ok)
                throw DbError(13, QStringLiteral("형식이 일치하지 않습니다."));
            bound = d;
        }
    }
    if (CountEqual(table, field, bound, cond, condParams) <= 0)
        return false;
    if (showMsg)
        MsgInfo(QStringLiteral("해당 데이터가 「") + usedIn + QStringLiteral("」에서 사용중이기 때문에 삭제할 수 없습니다."));
    return true;
}
