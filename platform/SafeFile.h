#pragma once
#include <QByteArray>
#include <QString>

// The one way the program writes a file. The bytes go to a temporary file beside the
// target; every write, the flush to the disk and the close are checked, and only then does
// the temporary file take the target's name. On any failure the file that was there stays
// as it was and nothing empty or half-written is left behind. The temporary file is locked
// (flock) while it is written; a write also removes the temporary files in its folder that no
// writer holds any more (left by a program killed while it wrote), whatever file they were for.
namespace SafeFile {
struct Failure
{
    int sysError = 0; // errno of the step that failed
    QString reason;   // for a message: the path and what went wrong
};
// mode: permission bits of a new file; -1 keeps those of the file being replaced (a new
// file gets the usual ones).
bool Write(const QString &path, const QByteArray &data, Failure *failure = nullptr, int mode = -1);
// The same for a file that must not exist yet: when the name is taken (EEXIST) nothing is
// written and the file there is left alone, even when another process makes it meanwhile.
bool WriteNew(const QString &path, const QByteArray &data, Failure *failure = nullptr, int mode = -1);
// Gives the complete file `from` the name `to` only while that name is free; `from` is gone
// afterwards on success and left alone otherwise.
bool Publish(const QString &from, const QString &to, Failure *failure = nullptr);
// What a system error means, in words for the user.
QString ErrorText(int sysError);
}
