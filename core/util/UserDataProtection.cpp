#include "core/util/UserDataProtection.h"
#include <QEventLoop>
#include <QTimer>
#include <sodium.h>
#include <type_traits>
#ifdef PELMORA_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif
#ifdef PELMORA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace UserDataProtection {

static const char kService[] = "Pelmora";
static const char kKeyName[] = "login-seal-key";

// What the keyring said, asked once per start: every later seal or open uses the answer.
enum class KeyState { NotAsked, Have, NoneStored, Unavailable };
static KeyState gState = KeyState::NotAsked;
static QByteArray gKey;

void ForgetKeyringAnswer()
{
    gState = KeyState::NotAsked;
    sodium_memzero(gKey.data(), gKey.size());
    gKey.clear();
}

// Never more than a moment for any one answer of the keyring: the login window waits on it.
static const int kAnswerMs = 1000;

#ifdef PELMORA_HAVE_KEYCHAIN
// The job lives on its own until the keyring answers, however late: the keyring calls it
// back then, also after this wait has given up (it deletes itself after that answer).
template <class J>
static QKeychain::Error runJob(J *job, QByteArray *data = nullptr)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
        finished = true;
        error = j->error();
        if constexpr (std::is_same_v<J, QKeychain::ReadPasswordJob>)
            if (error == QKeychain::NoError && data)
                *data = static_cast<QKeychain::ReadPasswordJob *>(j)->binaryData();
        loop.quit();
    });
    QTimer::singleShot(kAnswerMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    // Past this point the connection is gone with the loop; nothing refers to our stack.
    return finished ? error : QKeychain::OtherError;
}
#endif

// Only a default collection that exists and is open can be used without a prompt: a locked
// one asks for its password, and a keyring without one (never set up) asks for the
// password of a new keyring as soon as anything is stored. Both count as no keyring, so no
// prompt of the keyring ever takes the keyboard from the login window.
static bool defaultCollectionUsable()
{
#ifdef PELMORA_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                    QStringLiteral("/org/freedesktop/secrets/aliases/default"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    m << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusMessage reply = bus.call(m, QDBus::Block, kAnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    const QVariant v = reply.arguments().value(0);
    return v.canConvert<QDBusVariant>() && !v.value<QDBusVariant>().variant().toBool();
#else
    return true;
#endif
}

static KeyState askKeyring()
{
    if (gState != KeyState::NotAsked)
        return gState;
    gState = KeyState::Unavailable;
#ifdef PELMORA_HAVE_KEYCHAIN
    if (!defaultCollectionUsable())
        return gState;
    auto *job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService));
    job->setKey(QString::fromLatin1(kKeyName));
    QByteArray stored;
    const QKeychain::Error e = runJob(job, &stored);
    if (e == QKeychain::NoError && stored.size() == int(crypto_secretbox_KEYBYTES)) {
        gKey = stored;
        gState = KeyState::Have;
    } else if (e == QKeychain::EntryNotFound) {
        // Only the keyring's own word that there is no key lets a new one be made.
        gState = KeyState::NoneStored;
    }
#endif
    return gState;
}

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
    auto *job = new QKeychain::WritePasswordJob(QString::fromLatin1(kService));
    job->setKey(QString::fromLatin1(kKeyName));
    job->setBinaryData(k);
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

bool KeyringAvailable() { return keyForSealing().has_value(); }

std::optional<QByteArray> Protect(const QByteArray &plain)
{
    if (sodium_init() < 0)
        return std::nullopt;
    const auto key = keyForSealing();
    if (!key)
        return std::nullopt;
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size(), nonce, reinterpret_cast<const unsigned char *>(key->constData()));
    return out;
}

std::optional<QByteArray> Unprotect(const QByteArray &sealed)
{
    if (sodium_init() < 0 || sealed.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    if (askKeyring() != KeyState::Have)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const int clen = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray out(clen - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(out.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   clen, nonce, reinterpret_cast<const unsigned char *>(gKey.constData())) != 0)
        return std::nullopt;
    return out;
}

} // namespace UserDataProtection
