/*
 * Finds, reads and creates the installation's database key file in the settings folder. Read
 * refuses a missing file or one with any group or other permission bit, then returns its bytes
 * without trailing line ends. Create writes a fresh random key as a new owner-only file and
 * refuses whenever a file already sits at the path.
 */
#include "core/db/DbKey.h"
#include "platform/AppPaths.h"
#include "platform/SafeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sodium.h>
#include <sys/stat.h>

namespace DbKey {

QString KeyFilePath() { return AppPaths::configFolder() + "/dbkey"; }

bool Read(QByteArray *key, QString *error)
{
    const QString path = KeyFilePath();
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (error)
            *error = QStringLiteral("데이터베이스 키 파일이 없습니다: %1").arg(path);
        return false;
    }
    // Only owner bits may be set: 0600 and 0400 pass, while 0640 or 0604 are refused before the
    // content is read.
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        if (error)
            *error = QStringLiteral("데이터베이스 키 파일을 다른 사용자가 읽을 수 있습니다. 권한을 600으로 바꾸세요: %1").arg(path);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("데이터베이스 키 파일을 읽을 수 없습니다: %1").arg(path);
        return false;
    }
    QByteArray k = f.readAll();
    // Every trailing CR and LF goes, so the newline Create writes, or a CRLF left by an editor,
    // never becomes part of the key.
    while (!k.isEmpty() && (k.endsWith('\n') || k.endsWith('\r')))
        k.chop(1);
    *key = k;
    return true;
}

bool Create(QString *error)
{
    const QString path = KeyFilePath();
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("데이터베이스 키 파일이 이미 있습니다: %1").arg(path);
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (sodium_init() < 0) {
        if (error)
            *error = QStringLiteral("난수 발생기를 초기화할 수 없습니다.");
        return false;
    }
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    // The 32 random bytes become 64 hex characters, printable text that Read returns unchanged
    // once the newline is stripped.
    const QByteArray key = QByteArray(reinterpret_cast<const char *>(raw), sizeof raw).toHex();
    sodium_memzero(raw, sizeof raw);
    // Readable by its owner only from the first byte on; a key that another run made
    // meanwhile is never replaced (its database may already use it).
    SafeFile::Failure f;
    if (!SafeFile::WriteNew(path, key + '\n', &f, 0600)) {
        if (error)
            *error = f.sysError == EEXIST ? QStringLiteral("데이터베이스 키 파일이 이미 있습니다: %1").arg(path)
                                          : QStringLiteral("데이터베이스 키 파일을 쓸 수 없습니다: ") + f.reason;
        return false;
    }
    return true;
}

} // namespace DbKey
