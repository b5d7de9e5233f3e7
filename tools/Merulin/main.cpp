// The floating notice: one argument "<text>/T<milliseconds>"; a frameless box near the
// bottom right of the screen that closes itself and never takes the focus.
#include "platform/AppLook.h"
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppLook::Prepare(app);
    // Joining all arguments with spaces keeps a text the shell split into pieces together.
    // lastIndexOf picks the last "/T", so "a/Tb/T900" shows "a/Tb" for 900 ms.
    QString arg = QCoreApplication::arguments().mid(1).join(' ');
    int ms = 500;
    const int t = arg.lastIndexOf(QStringLiteral("/T"));
    if (t >= 0) {
        bool ok = false;
        const int v = arg.mid(t + 2).trimmed().toInt(&ok);
        // A suffix that is not a positive number keeps the 500 ms default, and the suffix is still
        // cut from the text. For example, "hi/Tx" shows "hi" for 500 ms.
        if (ok && v > 0)
            ms = v;
        arg = arg.left(t);
    }
    QLabel label(arg);
    label.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    label.setAttribute(Qt::WA_ShowWithoutActivating);
    label.setStyleSheet(QStringLiteral("QLabel { background: #ffff00; color: #000000; border: 1px solid #808000; padding: 14px; font: bold 11pt 'NanumGothic'; }"));
    label.adjustSize();
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // Places the box 20 pixels in from the right and bottom edges of the screen's available
        // area.
        label.move(r.right() - label.width() - 20, r.bottom() - label.height() - 20);
    }
    label.show();
    // Quitting the event loop after ms milliseconds closes the box without any input.
    QTimer::singleShot(ms, &app, &QCoreApplication::quit);
    return app.exec();
}
