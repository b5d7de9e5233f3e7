#include "core/UserDataProtection.h"
#include <QEventLoop>
#include <QTimer>
#include <sodium.h>
#ifdef PELMORA_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace UserDataProtection {

static const char kService[] = "Pelmora";
static const char kKeyName[] = "login-seal-key";

#ifdef PELMORA_HAVE_KEYCHAIN
template <class J>
static bool runJob(J &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}
#endif

static std::optional<QByteArray> readKey()
{
#ifdef PELMORA_HAVE_KEYCHAIN
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
    job.setKey(QString::fromLatin1(kKeyName));
    if (!runJob(job))
        return std::nullopt;
    const QByteArray k = job.binaryData();
    if (k.size() != crypto_secretbox_KEYBYTES)
        return std::nullopt;
    return k;
#else
    return std::nullopt;
#endif
}

static std::optional<QByteArray> keyForSealing()
{
    if (auto k = readKey())
        return k;
#ifdef PELMORA_HAVE_KEYCHAIN
    QByteArray k(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(k.data(), k.size());
    QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
    job.setKey(QString::fromLatin1(kKeyName));
    job.setBinaryData(k);
    if (!runJob(job))
        return std::nullopt;
    return readKey();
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
    const auto key = readKey();
    if (!key)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const int clen = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray out(clen - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(out.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   clen, nonce, reinterpret_cast<const unsigned char *>(key->constData())) != 0)
        return std::nullopt;
    return out;
}

} // namespace UserDataProtection
