#include "core/forms/modFormIni.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "core/util/modTwips.h"
#include "platform/ProfileIni.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QMdiSubWindow>
#include <QWidget>
#include <QPair>
#include <QVector>
#include <cerrno>
#include <cmath>

QString FormIniPath(const QString &stem) { return AppPath(QStringLiteral("FormIni/")) + stem + ".ini"; }

static QWidget *frameOf(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub;
    return window;
}

// A stored value as the settings were read: its first nine characters.
static QString iniValue(const ProfileIni &ini, const QString &section, const QString &key)
{
    return ini.value(section, key).left(9).trimmed();
}

QString ReadIniValue(const QString &path, const QString &section, const QString &key)
{
    return iniValue(ProfileIni(path), section, key);
}

static void loadSpread(ISpreadSettings *grid, const ProfileIni &ini);

// No larger than the area that holds it, so that its title buttons and edges can be reached: a
// window too wide (or too high) for it takes its width (height) from its left (top) edge.
static QRect fitInto(QRect g, const QRect &area)
{
    if (area.width() > 0 && g.width() > area.width())
        g.setRect(area.left(), g.top(), area.width(), g.height());
    if (area.height() > 0 && g.height() > area.height())
        g.setRect(g.left(), area.top(), g.width(), area.height());
    return g;
}

// A place or size stored on a larger screen, or on a monitor since removed, would open the
// window out of reach: it is made to fit the screen (a child window: the main window's client
// area) and moved into it, down as across. The stored value stays as it is until the window is
// moved or resized.
static QRect placeOnScreen(QWidget *f, const QRect &g)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(f)) {
        const QWidget *area = sub->parentWidget();
        if (!area)
            return g;
        return KeepFrameInside(fitInto(g, area->rect()), area->rect());
    }
    if (!f->isWindow())
        return g;
    // A top-level window is placed by its inner rectangle; its frame adds the title bar above.
    const int title = f->isVisible() ? f->geometry().top() - f->frameGeometry().top()
                                     : f->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect frame = g.adjusted(0, -title, 0, 0);
    QScreen *screen = QGuiApplication::screenAt(frame.topLeft() + QPoint(frame.width() / 2, title / 2));
    if (!screen) {
        // Off every screen: the one it overlaps most, otherwise the primary one.
        int best = 0;
        for (QScreen *s : QGuiApplication::screens()) {
            const QRect hit = s->availableGeometry().intersected(frame);
            if (hit.width() * hit.height() > best) {
                best = hit.width() * hit.height();
                screen = s;
            }
        }
        if (!screen)
            screen = QGuiApplication::primaryScreen();
    }
    if (!screen)
        return g;
    // The frame's borders beside and below the inner rectangle count too.
    QMargins m(0, title, 0, 0);
    if (f->isVisible()) {
        const QRect inner = f->geometry(), outer = f->frameGeometry();
        m = QMargins(inner.left() - outer.left(), title, outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const QRect avail = screen->availableGeometry();
    return KeepFrameInside(fitInto(g.marginsAdded(m), avail), avail).marginsRemoved(m);
}

static bool readNumber(const QString &text, double *out)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && std::isfinite(v))
        *out = v;
    return ok && std::isfinite(v);
}

FormGeometry CurrentFormGeometry(QWidget *window)
{
    const QWidget *f = frameOf(window);
    const QRect g = f->geometry();
    return {g.x() * TwipsPerPixelX(), g.y() * TwipsPerPixelY(), g.width() * TwipsPerPixelX(),
            g.height() * TwipsPerPixelY()};
}

void LoadFormIni(QWidget *window, bool posOnly, const QString &suffix)
{
    const QString path = FormIniPath(window->objectName() + suffix);
    if (!QFileInfo::exists(path))
        return;
    // Read once: a window asks for a handful of values per grid.
    const ProfileIni ini(path);
    QWidget *f = frameOf(window);
    const QString sec = QStringLiteral("FormPosition");
    QRect g = f->geometry();
    double v;
    if (readNumber(iniValue(ini, sec, QStringLiteral("Left")), &v) && v > 0)
        g.moveLeft(TwipsToPxX(v));
    if (readNumber(iniValue(ini, sec, QStringLiteral("Top")), &v) && v > 0)
        g.moveTop(TwipsToPxY(v));
    if (!posOnly) {
        // A size the window cannot take (negative, absurd) is skipped.
        if (readNumber(iniValue(ini, sec, QStringLiteral("Width")), &v) && v > 0 && v < 1e7)
            g.setWidth(TwipsToPxX(v));
        if (readNumber(iniValue(ini, sec, QStringLiteral("Height")), &v) && v > 0 && v < 1e7)
            g.setHeight(TwipsToPxY(v));
    }
    f->setGeometry(placeOnScreen(f, g));
    if (!posOnly && readNumber(iniValue(ini, sec, QStringLiteral("WindowState")), &v)) {
        const int state = int(v);
        const int now = f->isMaximized() ? 2 : (f->isMinimized() ? 1 : 0);
        if (state != now && state >= 0 && state <= 2) {
            if (state == 2)
                f->showMaximized();
            else if (state == 1)
                f->showMinimized();
            else
                f->showNormal();
        }
    }
    for (QWidget *w : window->findChildren<QWidget *>())
        if (auto *grid = dynamic_cast<ISpreadSettings *>(w))
            loadSpread(grid, ini);
}

void LoadSpreadIni(ISpreadSettings *grid, const QString &path) { loadSpread(grid, ProfileIni(path)); }

static void loadSpread(ISpreadSettings *grid, const ProfileIni &ini)
{
    const QString cols = grid->SpreadName() + QStringLiteral("_ColsWidth");
    const int maxCols = grid->SpreadMaxCols();
    double v;
    for (int c = 1; c <= maxCols; ++c)
        if (readNumber(iniValue(ini, cols, QString::number(c)), &v) && v >= 0)
            grid->SetSpreadColWidth(c, v);
    const QString gen = grid->SpreadName() + QStringLiteral("_General");
    const double fs = LeadingReal(iniValue(ini, gen, QStringLiteral("FontSize")));
    if (fs > 0) {
        grid->SetSpreadFontSize(-1, fs);
        grid->SetSpreadFontSize(0, 10);
    }
    const double rh = LeadingReal(iniValue(ini, gen, QStringLiteral("RowHeight")));
    if (rh > 0) {
        grid->SetSpreadRowHeight(-1, rh);
        grid->SetSpreadRowHeight(0, rh >= 18 ? 20 : rh + 2);
    }
}

static bool ensureFolder()
{
    return QDir().mkpath(AppPath(QStringLiteral("FormIni")));
}

static QString num(double v, int digits) { return QString::number(v, 'g', digits); }

// A file that could not be written is told, in the run-time error form; the file keeps
// the settings it had.
static void reportWriteFailure(const SafeFile::Failure &f, const char *procedure)
{
    const int number = (f.sysError == ENOSPC || f.sysError == EDQUOT) ? 61 : 75;
    ShowRunError(number, f.reason, QString::fromLatin1(procedure), QStringLiteral("Module"), QStringLiteral("modFormIni"));
}

static void reportFolderFailure(const char *procedure)
{
    ShowRunError(76, QStringLiteral("경로를 찾을 수 없습니다: ") + AppPath(QStringLiteral("FormIni")),
                 QString::fromLatin1(procedure), QStringLiteral("Module"), QStringLiteral("modFormIni"));
}

void SaveFormIni(QWidget *window, const QString &suffix)
{
    QWidget *f = frameOf(window);
    if (!window->isVisible() || !f->isVisible() || f->isMinimized())
        return;
    if (!ensureFolder()) {
        reportFolderFailure("SaveFormIni");
        return;
    }
    ProfileIni ini(FormIniPath(window->objectName() + suffix));
    const QString sec = QStringLiteral("FormPosition");
    QVector<QPair<QString, QString>> values{
        {QStringLiteral("WindowState"), f->isMaximized() ? QStringLiteral("2") : QStringLiteral("0")}};
    if (!f->isMaximized()) {
        // A child window that stands partly outside the main window (dragged there, the main
        // window made smaller) is stored at the place it opens at next: inside, whole where it fits.
        QRect r = f->geometry();
        if (auto *sub = qobject_cast<QMdiSubWindow *>(f); sub && sub->parentWidget())
            r = KeepFrameInside(r, sub->parentWidget()->rect());
        values += {{QStringLiteral("Left"), num(r.x() * TwipsPerPixelX(), 7)},
                   {QStringLiteral("Top"), num(r.y() * TwipsPerPixelY(), 7)},
                   {QStringLiteral("Width"), num(r.width() * TwipsPerPixelX(), 7)},
                   {QStringLiteral("Height"), num(r.height() * TwipsPerPixelY(), 7)}};
    }
    // One message for a disk that refuses the first key, not one per key.
    for (const auto &kv : values) {
        if (!ini.setValue(sec, kv.first, kv.second)) {
            reportWriteFailure(ini.lastFailure(), "SaveFormIni");
            return;
        }
    }
}

void SaveSpreadColWidth(QWidget *window, ISpreadSettings *grid, long col, const QString &suffix)
{
    if (!grid->SpreadVisible())
        return;
    if (!ensureFolder()) {
        reportFolderFailure("SaveSpreadColWidth");
        return;
    }
    ProfileIni ini(FormIniPath(window->objectName() + suffix));
    if (!ini.setValue(grid->SpreadName() + QStringLiteral("_ColsWidth"), QString::number(col),
                      num(grid->SpreadColWidth(int(col)), 15)))
        reportWriteFailure(ini.lastFailure(), "SaveSpreadColWidth");
}

void SaveSpreadIni_Gn(QWidget *window, ISpreadSettings *grid, const QString &key, const QString &value,
                      const QString &suffix)
{
    if (!ensureFolder()) {
        reportFolderFailure("SaveSpreadIni_Gn");
        return;
    }
    ProfileIni ini(FormIniPath(window->objectName() + suffix));
    if (!ini.setValue(grid->SpreadName() + QStringLiteral("_General"), key, value))
        reportWriteFailure(ini.lastFailure(), "SaveSpreadIni_Gn");
}

void DelFormIni(const QString &stem)
{
    const QString path = FormIniPath(stem);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        ShowRunError(75, QStringLiteral("경로/파일 액세스 오류입니다."), QStringLiteral("DelFormIni"),
                     QStringLiteral("Module"), QStringLiteral("modFormIni"));
}
