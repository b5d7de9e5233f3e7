/*
 * Wraps QMessageBox for the program's messages. Each box is modal, parented to the active modal
 * widget or else the active window, and titled with gAppTitle when no title is given. The error
 * reporters build their text and then show it through MsgWarn or MsgPlain.
 */
#include "core/util/modMsgBox.h"
#include "core/util/modMain.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

static QString boxTitle(const QString &title) { return title.isEmpty() ? gAppTitle : title; }

// A modal dialog comes first so the box stacks above it. When no window is active the parent is
// null and the box is top-level.
static QWidget *boxParent()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}

static void show(QMessageBox::Icon icon, const QString &prompt, const QString &title)
{
    QMessageBox box(icon, boxTitle(title), prompt, QMessageBox::Ok, boxParent());
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void MsgInfo(const QString &prompt, const QString &title) { show(QMessageBox::Information, prompt, title); }
void MsgWarn(const QString &prompt, const QString &title) { show(QMessageBox::Warning, prompt, title); }
void MsgPlain(const QString &prompt, const QString &title) { show(QMessageBox::NoIcon, prompt, title); }

int MsgYesNo(const QString &prompt, const QString &title, bool defaultYes)
{
    // Escape answers No, and the result is mapped to the constants 6 and 7.
    QMessageBox box(QMessageBox::Question, boxTitle(title), prompt, QMessageBox::Yes | QMessageBox::No, boxParent());
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? vbYes : vbNo;
}

void ShowErrMsg(const QString &text, int number, const QString &description)
{
    MsgWarn(text + "\r\n" + QStringLiteral("오류번호 : ") + QString::number(number) + "\r\n"
                + QStringLiteral("오류내용 : ") + description,
            QStringLiteral("오류"));
}

QString RunErrorText(int number, const QString &description, const QString &procedure, const QString &kind,
                     const QString &object)
{
    // arg(number) fills %1, then the four strings fill %2 to %5 in order. For example (94, "desc",
    // "InitApp", "Module", "modMain") gives "Error 94 (desc) in procedure InitApp of Module
    // modMain".
    return QStringLiteral("Error %1 (%2) in procedure %3 of %4 %5")
        .arg(number).arg(description, procedure, kind, object);
}

void ShowRunError(int number, const QString &description, const QString &procedure, const QString &kind,
                  const QString &object)
{
    MsgPlain(RunErrorText(number, description, procedure, kind, object));
}
