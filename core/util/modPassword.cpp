/*
 * Hashes and checks login passwords in libsodium's Argon2id string format. Both sides upper-case
 * the password first, so matching ignores letter case, as the plain-text comparison does.
 */
#include "core/util/modPassword.h"
#include <sodium.h>

// The prefix of libsodium's Argon2id hash strings; IsPwdHash checks only this prefix.
static const char kMarker[] = "$argon2id$";

bool IsPwdHash(const QString &stored) { return stored.startsWith(QLatin1String(kMarker)); }

std::optional<QString> MakePwdHash(const QString &password)
{
    // An empty password is stored as an empty string, not hashed, and MatchPwd pairs an empty
    // typed password only with an empty stored one.
    if (password.isEmpty())
        return QString();
    if (sodium_init() < 0)
        return std::nullopt;
    const QByteArray pwd = password.toUpper().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pwd.constData(), pwd.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool MatchPwd(const QString &typed, const QString &stored)
{
    if (typed.isEmpty())
        return stored.isEmpty();
    if (stored.isEmpty())
        return false;
    if (!IsPwdHash(stored))
        return typed.compare(stored, Qt::CaseInsensitive) == 0;
    // libsodium must initialise before verifying, and a failure counts as no match.
    if (sodium_init() < 0)
        return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray pwd = typed.toUpper().toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pwd.constData(), pwd.size()) == 0;
}
