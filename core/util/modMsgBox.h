#pragma once
#include <QString>

class QWidget;

// Message boxes of the program; an empty title means the application title.
constexpr int vbYes = 6;
constexpr int vbNo = 7;

void MsgInfo(const QString &prompt, const QString &title = QString());
void MsgWarn(const QString &prompt, const QString &title = QString());
// 6 for Yes, 7 for No; No is the default button unless defaultYes.
int MsgYesNo(const QString &prompt, const QString &title = QString(), bool defaultYes = false);
// A plain box: no icon, OK only, the application title.
void MsgPlain(const QString &prompt, const QString &title = QString());
// Failed-save report: the text, then the number and description of the error being handled.
void ShowErrMsg(const QString &text, int number, const QString &description);
// The run-time error report of a procedure that traps errors:
// "Error <n> (<desc>) in procedure <proc> of <kind> <object>".
void ShowRunError(int number, const QString &description, const QString &procedure,
                  const QString &kind, const QString &object);
QString RunErrorText(int number, const QString &description, const QString &procedure,
                     const QString &kind, const QString &object);
