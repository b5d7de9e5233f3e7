#pragma once
#include <QString>

// The stored form of a login password: "" for an empty one, else an Argon2id hash of the
// password in upper case (salt and parameters inside the text).
QString MakePwdHash(const QString &password);
// Whether a typed password matches a stored value. A stored value without the hash marker
// is an old plain value and is compared as text, without case.
bool MatchPwd(const QString &typed, const QString &stored);
bool IsPwdHash(const QString &stored);
