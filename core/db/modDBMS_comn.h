#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

// A WHERE condition with '?' markers and the values bound to them, in order.
struct SqlCond {
    QString text;
    QVariantList params;
};

// The condition of a search: mode item "*s*: ...", "s* : ...", "*s : ...", "=  : ..." or its
// bare code, one field or several separated by commas. Every field must be one of allowedFields
// (the caller's own list); any other raises DbError. The search text is always bound.
SqlCond MakeSearchWhere(const QString &fields, const QString &searchText, const QString &modeItem,
                        const QStringList &allowedFields);
// The operator part (" LIKE ? ESCAPE '\'" or " = ?") and its one value: the pattern with "%" as
// the mode says. Every character of the text matches itself: "%", "_" and "\" typed in it are
// escaped, brackets need nothing.
SqlCond MakeLikeCond(const QString &modeCode, const QString &searchText);
// True when a row of table refers to value in field (and cond, with its values, when given);
// shows "해당 데이터가 「<usedIn>」에서 사용중이기 때문에 삭제할 수 없습니다." when showMsg.
// A failing count raises DbError to the caller.
bool IsUsedIn(const QString &table, const QString &field, const QVariant &value, bool quoted,
              const QString &usedIn, bool showMsg, const QString &cond = QString(),
              const QVariantList &condParams = {});
