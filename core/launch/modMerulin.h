#pragma once
#include <QString>

// Hands a short self-closing notice to the outside notice program. Style and colour are
// accepted and not used.
void ShowNotice(const QString &text, int durationMs = 500, int style = 1, unsigned colour = 0xFFFF00);
// Forgets whether the notice program was found (a new run of the program).
void ResetNoticeState();
// The notice program's path and the arguments a notice is started with.
QString NoticeProgramPath();
QStringList NoticeArguments(const QString &text, int durationMs);
