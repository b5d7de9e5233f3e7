#pragma once
#include <QString>
#include <optional>

// The stored form of a login password: "" for an empty one, else an Argon2id hash of the
// password in upper case (salt and parameters inside the text). Nothing when the hash
// cannot be made (the hashing needs 64 MiB of memory).
std::optional<QString> MakePwdHash(const QString &password);
// Whether a typed password matches a stored value. A stored value without the hash marker
// is an old plain value and is compared as text, without case.
bool MatchPwd(const QString &typed, const QString &stored);
bool IsPwdHash(const QString &stored);
