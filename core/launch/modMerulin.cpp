/*
 * Starts the outside notice program with one argument made from the text and the duration, and
 * remembers for the rest of the run whether that program's file was found. The first call checks
 * for the file; when it is missing, the path is shown once and every later call returns at once
 * until ResetNoticeState.
 */
#include "core/launch/modMerulin.h"
#include "core/util/modMsgBox.h"
#include "platform/AppPaths.h"
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace {
enum class State { NotLooked, Present, Missing };
State gNoticeState = State::NotLooked;
}

void ResetNoticeState() { gNoticeState = State::NotLooked; }

QString NoticeProgramPath() { return AppPaths::toolPath(QStringLiteral("Merulin")); }

// For text "Saved" and 500 the single argument is "Saved/T500"; durationMs is narrowed to qint16
// before it is written.
QStringList NoticeArguments(const QString &text, int durationMs)
{
    // The text as the caller gave it, "/T" directly behind it: one argument, never a shell line.
    return {text + QStringLiteral("/T") + QString::number(qint16(durationMs))};
}

void ShowNotice(const QString &text, int durationMs, int, unsigned)
{
    const QString path = NoticeProgramPath();
    if (gNoticeState == State::Missing)
        return;
    if (gNoticeState == State::NotLooked) {
        if (!QFileInfo(path).isFile()) {
            gNoticeState = State::Missing;
            MsgPlain(QStringLiteral("플로팅 메시지박스 파일을 찾을 수 없습니다.") + "\r\n" + path);
            return;
        }
        // Once found, the file is not checked again on later calls.
        gNoticeState = State::Present;
    }
    QProcess::startDetached(path, NoticeArguments(text, durationMs));
}
