#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Per-user protection of a remembered secret: sealed with a key that lives in the user's
// keyring (Secret Service). Without a keyring nothing can be sealed or opened, so nothing is
// remembered — never a readable form.
namespace UserDataProtection {
// Sealed bytes, or nothing when no keyring answers.
std::optional<QByteArray> Protect(const QByteArray &plain);
// The plain bytes, or nothing when the keyring or the key is missing or the data was
// sealed by another key.
std::optional<QByteArray> Unprotect(const QByteArray &sealed);
bool KeyringAvailable();
// The keyring is asked once per start (a locked one counts as none, at once); this forgets
// its answer as a new start would.
void ForgetKeyringAnswer();
}
