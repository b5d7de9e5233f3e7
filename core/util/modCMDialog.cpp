/*
 * Wraps Qt's file and colour dialogs in the filter and colour forms the header declares. The open
 * dialog converts the pipe-separated filter with DialogFilter and starts in gLastOpenDir, falling
 * back to AppPath when that is unset or no longer a folder. Each chosen file then moves
 * gLastOpenDir to its folder, so the next open resumes there.
 */
#include "core/util/modCMDialog.h"
#include "core/util/modCompileEnv.h"
#include "core/util/modMain.h"
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>

QString gLastOpenDir;

QString DialogFilter(const QString &filter)
{
    const QStringList parts = filter.split('|');
    QStringList out;
    // Pairs are read two at a time, so a trailing description with no pattern part is dropped:
    // "A|*.a|B" yields only "A (*.a)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const int paren = desc.indexOf('(');
        // A description that already carries "(...)" is cut there so the rebuilt pattern list is
        // not shown twice; paren > 0 keeps a description that starts with "(" whole.
        if (paren > 0)
            desc = desc.left(paren);
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        out << desc.trimmed() + " (" + patterns.join(' ') + ")";
    }
    return out.join(QStringLiteral(";;"));
}

QString ShowOpenDialog(QWidget *parent, const QString &title, const QString &fileName, const QString &filter)
{
    if (gLastOpenDir.isEmpty() || !QFileInfo(gLastOpenDir).isDir())
        gLastOpenDir = AppPath();
    QFileDialog dlg(parent, title, gLastOpenDir,
                    DialogFilter(filter.isEmpty() ? QStringLiteral("Pictures (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif")
                                                  : filter));
    // Our own dialog, the same on every desktop and drivable in tests.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (!fileName.isEmpty())
        dlg.selectFile(QFileInfo(fileName).fileName());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dlg.selectedFiles().first();
    const int slash = chosen.lastIndexOf('/');
    // A file directly under the root ("/x", slash at 0) leaves gLastOpenDir unchanged.
    if (slash > 0)
        gLastOpenDir = chosen.left(slash);
    return chosen;
}

long ShowColorDialog(QWidget *parent, const QString &title, long colour)
{
    QColorDialog dlg(VbColor(colour), parent);
    dlg.setWindowTitle(title);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted)
        return -1;
    return ToVbColor(dlg.selectedColor());
}
