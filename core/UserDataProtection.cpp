/*
 * Seals and opens small byte strings with libsodium's secretbox, under a random key kept in the
 * system keyring. The keyring is asked once per start, and the answer is cached in gState and
 * gKey. ForgetKeyringAnswer resets that cache. Protect may create and store a new key, but only
 * when the keyring reports that no entry exists. Unprotect only ever uses a key that is already
 * stored. A sealed value is the nonce followed by the MAC and the ciphertext.
 */
#include "core/UserDataProtection.h"
#include <QEventLoop>
#include <QTimer>
#include <sodium.h>
#ifdef PELMORA_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif
#ifdef PELMORA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace UserDataProtection {

// Service and entry name under which the key is stored in the keyring.
static const char kService[] = "Pelmora";
static const char kKeyName[] = "login-seal-key";

// What the keyring said, asked once per start: every later seal or open uses the answer.
enum class KeyState { NotAsked, Have, NoneStored, Unavailable };
static KeyState gState = KeyState::NotAsked;
static QByteArray gKey;

// The key bytes are wiped before the buffer is cleared, so the next seal or open asks the keyring
// again.
void ForgetKeyringAnswer()
{
    gState = KeyState::NotAsked;
    sodium_memzero(gKey.data(), gKey.size());
    gKey.clear();
}

#ifdef PELMORA_HAVE_KEYCHAIN
// Runs a keychain job synchronously in a nested event loop. Auto-delete is off because the job
// lives on the caller's stack. If the 5000 ms timer quits the loop before finished fires, the job
// counts as OtherError.
template <class J>
static QKeychain::Error runJob(J &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // Only for a service that hangs; a locked keyring never gets this far.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return finished ? job.error() : QKeychain::OtherError;
}
#endif

// A locked collection would ask for its password in a prompt and, without one, keep the
// login waiting; it counts as no keyring.
static bool defaultCollectionLocked()
{
#ifdef PELMORA_HAVE_DBUS
    // Without a session bus there is no secret service to ask, so this counts as locked.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return true;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                    QStringLiteral("/org/freedesktop/secrets/aliases/default"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    m << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusMessage reply = bus.call(m, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        // No default collection yet is for the keyring to settle; no service is no keyring.
        return reply.errorName() != QLatin1String("org.freedesktop.Secret.Error.NoSuchObject")
               && reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
               && reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
    // The property reply wraps the value in a QDBusVariant; unwrapping it gives the Locked flag,
    // and a missing value reads as false.
    const QVariant v = reply.arguments().value(0);
    return v.value<QDBusVariant>().variant().toBool();
#else
    return false;
#endif
}

static KeyState askKeyring()
{
    if (gState != KeyState::NotAsked)
        return gState;
    // Unavailable is set first, so a locked collection, a failed read or a stored key of the wrong
    // length all leave that answer. A wrong-length key is therefore never overwritten by a new
    // one.
    gState = KeyState::Unavailable;
#ifdef PELMORA_HAVE_KEYCHAIN
    if (defaultCollectionLocked())
        return gState;
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
    job.setKey(QString::fromLatin1(kKeyName));
    const QKeychain::Error e = runJob(job);
    if (e == QKeychain::NoError && job.binaryData().size() == int(crypto_secretbox_KEYBYTES)) {
        gKey = job.binaryData();
        gState = KeyState::Have;
    } else if (e == QKeychain::EntryNotFound) {
        // Only the keyring's own word that there is no key lets a new one be made.
        gState = KeyState::NoneStored;
    }
#endif
    return gState;
}

// Creates a fresh random key only from NoneStored. A failed write turns the state into
// Unavailable, so no further attempt is made during this start.
static std::optional<QByteArray> keyForSealing()
{
    const KeyState s = askKeyring();
    if (s == KeyState::Have)
        return gKey;
#ifdef PELMORA_HAVE_KEYCHAIN
    if (s != KeyState::NoneStored)
        return std::nullopt;
    QByteArray k(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(k.data(), k.size());
    QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
    job.setKey(QString::fromLatin1(kKeyName));
    job.setBinaryData(k);
    if (runJob(job) != QKeychain::NoError) {
        gState = KeyState::Unavailable;
        return std::nullopt;
    }
    gKey = k;
    gState = KeyState::Have;
    return gKey;
#else
    return std::nullopt;
#endif
}

// This can create and store a key as a side effect, just as Protect would.
bool KeyringAvailable() { return keyForSealing().has_value(); }

std::optional<QByteArray> Protect(const QByteArray &plain)
{
    if (sodium_init() < 0)
        return std::nullopt;
    const auto key = keyForSealing();
    if (!key)
        return std::nullopt;
    // For a 10-byte plain text the output is 24 nonce + 16 MAC + 10 = 50 bytes.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size(), nonce, reinterpret_cast<const unsigned char *>(key->constData()));
    return out;
}

// This never creates a key. Input shorter than nonce plus MAC is rejected before the keyring is
// consulted.
std::optional<QByteArray> Unprotect(const QByteArray &sealed)
{
    if (sodium_init() < 0 || sealed.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    if (askKeyring() != KeyState::Have)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    // For a 50-byte sealed value, clen is 50 - 24 = 26 and the opened text is 26 - 16 = 10 bytes.
    const int clen = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray out(clen - crypto_secretbox_MACBYTES, '\0');
    // A wrong key or altered bytes fail authentication and give nullopt rather than garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(out.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   clen, nonce, reinterpret_cast<const unsigned char *>(gKey.constData())) != 0)
        return std::nullopt;
    return out;
}

} // namespace UserDataProtection
