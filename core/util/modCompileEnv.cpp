/*
 * Supplies the program's built-in pictures and manages the main window's background: a colour and
 * an optional logo, centred or tiled, each kept as a setting. A built-in picture is copied into
 * the Image folder when it is missing there or is still an earlier default. LoadMainBG reads the
 * stored colour, logo path and, with a logo, the layout into gBackColor and the gLogo globals, and
 * ReDrawMainBG paints them into the MDI area, so a load must come before a redraw can show the
 * logo. MainBGSetup stores each changed setting, then reloads or repaints.
 */
#include "core/util/modCompileEnv.h"
#include "core/util/modCMDialog.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "platform/AppLook.h"
#include "platform/RegistryStore.h"
#include "platform/SafeFile.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QPixmap>

// The function-local static runs Q_INIT_RESOURCE once per process, before any ":/pelmora/" path is
// opened.
static void initPictures()
{
    // The pictures live in a static library: their initialiser must be called by name.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

QPixmap ProgramPicture(const QString &name)
{
    initPictures();
    return QPixmap(QStringLiteral(":/pelmora/") + name);
}

QIcon ProgramIcon() { return AppLook::ProgramIcon(); }

// A picture that earlier versions put into the Image folder and that the user never replaced:
// the login background that drew a label beside the hidden id box.
static bool isEarlierDefault(const QString &path)
{
    static const QByteArray earlier[] = {
        QByteArrayLiteral("655c3232a42b21251e19fbb3880810354c38812dc7a25743e3429de9ffa3fc6c"),
    };
    QFile f(path);
    // A file over 1 MiB is neither read nor taken for the earlier default, and an unreadable file
    // counts as replaced.
    if (f.size() > 1 << 20 || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    for (const QByteArray &e : earlier)
        if (hash == e)
            return true;
    return false;
}

void EnsureDefaultPictures()
{
    initPictures();
    // A target is written only when missing or still the earlier default, so a picture the user
    // put there is kept.
    for (const char *name : {"mainbg.jpg", "loginbg.jpg"}) {
        const QString target = AppPath(QStringLiteral("Image/") + QLatin1String(name));
        if (QFileInfo::exists(target) && !isEarlierDefault(target))
            continue;
        QFile src(QStringLiteral(":/pelmora/") + QLatin1String(name));
        if (!src.open(QIODevice::ReadOnly))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // A folder that cannot be written leaves the window with its plain colour.
        SafeFile::Write(target, src.readAll());
    }
}

namespace MainBG {
const char *const App = "Kestrova공통";
const char *const Section = "메인배경";
const char *const KeyColor = "배경색상";
const char *const KeyLogo = "로고파일경로";
const char *const KeyLayout = "로고배치형태";

static QString get(const char *key, const QString &def)
{
    return RegistryStore::GetSetting(QString::fromUtf8(App), QString::fromUtf8(Section), QString::fromUtf8(key), def);
}

static void put(const char *key, const QString &value)
{
    RegistryStore::SaveSetting(QString::fromUtf8(App), QString::fromUtf8(Section), QString::fromUtf8(key), value);
}

QString DefaultLogoPath() { return AppPath(QStringLiteral("Image/mainbg.jpg")); }

// The number a setting begins with, rounded; false when it begins with none.
static bool leadingNumber(const QString &text, long long *value)
{
    bool found = false;
    const double v = LeadingReal(text, &found);
    if (found)
        *value = qRound64(v);
    return found;
}

long StoredColor(bool report)
{
    // A missing setting reads as DefaultColor itself, so only a stored value can fail the check
    // below.
    const QString text = get(KeyColor, QString::number(DefaultColor));
    long long v = 0;
    // The range 0 to 0xFFFFFF is the 24-bit colour form; a negative or larger number falls back to
    // DefaultColor like text without a number.
    if (leadingNumber(text, &v) && v >= 0 && v <= 0xFFFFFF)
        return long(v);
    if (report)
        MsgInfo(QStringLiteral("저장된 배경색상 값이 색상 번호가 아닙니다: ") + text + "\r\n"
                + QStringLiteral("기본 배경색으로 표시합니다."));
    return DefaultColor;
}

QString StoredLogoPath() { return get(KeyLogo, DefaultLogoPath()); }

static int storedLayout()
{
    long long v = 0;
    if (!leadingNumber(get(KeyLayout, QStringLiteral("0")), &v))
        v = 0;
    // Any layout other than 1 (centred) reads as 0 (tiled): 2 or -1 both give 0.
    return v == 1 ? 1 : 0;
}
} // namespace MainBG

QColor VbColor(long colour)
{
    // The low byte is red, then green, then blue: 0x0000FF gives red, 0xFF0000 blue; bits above 23
    // are ignored.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

long ToVbColor(const QColor &c) { return long(c.red()) | (long(c.green()) << 8) | (long(c.blue()) << 16); }

bool gLogoLoaded = false;
QImage gLogoPicture;
int gLogoWidth = 0;
int gLogoHeight = 0;
int gLogoLayout = 0;
// Changed only through setBackColor, so MainBGColor reports the last applied colour, or the
// default before any load.
static QColor gBackColor = VbColor(MainBG::DefaultColor);

QColor MainBGColor() { return gBackColor; }

// Takes the MDI area itself, a main window whose central widget is one, or any widget containing
// one; nullptr otherwise.
static QMdiArea *areaOf(QWidget *form)
{
    if (!form)
        return nullptr;
    if (auto *a = qobject_cast<QMdiArea *>(form))
        return a;
    if (auto *m = qobject_cast<QMainWindow *>(form))
        if (auto *a = qobject_cast<QMdiArea *>(m->centralWidget()))
            return a;
    return form->findChild<QMdiArea *>();
}

static void setBackColor(QWidget *form, const QColor &c)
{
    gBackColor = c;
    if (QMdiArea *area = areaOf(form))
        area->setBackground(c);
}

void LoadLoginBG(QWidget *window)
{
    EnsureDefaultPictures();
    const QString path = AppPath(QStringLiteral("Image/loginbg.jpg"));
    if (!QFileInfo::exists(path))
        return;
    const QPixmap pic(path);
    if (pic.isNull())
        return;
    QPalette pal = window->palette();
    pal.setBrush(window->backgroundRole(), QBrush(pic));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

void LoadMainBG(QWidget *form)
{
    setBackColor(form, VbColor(MainBG::StoredColor(true)));
    // Cleared first, so every early return below leaves the colour-only background.
    gLogoLoaded = false;
    const QString path = MainBG::StoredLogoPath();
    // Only the default path is restored from resources; a custom logo that went missing is shown
    // as no logo.
    if (path == MainBG::DefaultLogoPath())
        EnsureDefaultPictures();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    QImage img = reader.read();
    if (img.isNull()) {
        // After the message the logo stays unloaded and the layout setting is not read.
        ShowRunError(481, QStringLiteral("그림이 잘못되었습니다: ") + path, QStringLiteral("LoadMainBG"),
                     QStringLiteral("Module"), QStringLiteral("modCompileEnv"));
        return;
    }
    gLogoPicture = img.convertToFormat(QImage::Format_RGB32);
    gLogoWidth = gLogoPicture.width();
    gLogoHeight = gLogoPicture.height();
    gLogoLoaded = true;
    gLogoLayout = MainBG::storedLayout();
}

void ReDrawMainBG(QWidget *form)
{
    QMdiArea *area = areaOf(form);
    // Nothing is painted while the window is minimised; a null form yields no area and returns
    // too.
    if (!area || (form && form->window()->isMinimized()))
        return;
    if (!gLogoLoaded) {
        area->setBackground(gBackColor);
        return;
    }
    const QSize client = area->viewport()->size();
    // A zero width or height would give a null work image, so nothing is drawn.
    if (client.isEmpty())
        return;
    QImage work(client, QImage::Format_RGB32);
    work.fill(gBackColor);
    QPainter p(&work);
    // Centred example: a client of 800x600 and a logo of 200x100 draw it at (300, 250).
    if (gLogoLayout == 1) {
        // Integer halves, truncated: a window smaller than the logo cuts it equally on both sides.
        p.drawImage(QPoint((client.width() - gLogoWidth) / 2, (client.height() - gLogoHeight) / 2), gLogoPicture);
    } else if (gLogoWidth > 0 && gLogoHeight > 0) {
        // Tiles from the top-left corner in logo-sized steps; with <= a client 800 wide and a logo
        // 200 wide gets tiles at 0, 200, 400, 600 and 800. The size check above keeps the steps
        // from being zero.
        for (int cx = 0; cx <= client.width(); cx += gLogoWidth)
            for (int cy = 0; cy <= client.height(); cy += gLogoHeight)
                p.drawImage(QPoint(cx, cy), gLogoPicture);
    }
    p.end();
    area->setBackground(QBrush(QPixmap::fromImage(work)));
    area->viewport()->update();
}

void UnloadMainBG()
{
    if (!gLogoLoaded)
        return;
    gLogoLoaded = false;
    gLogoPicture = QImage();
}

void SetLogoLayout(int layout, QWidget *form)
{
    gLogoLayout = layout;
    if (form && form->isVisible())
        ReDrawMainBG(form);
}

static void reload(QWidget *form)
{
    // Unload, load, then redraw, so a changed or cleared path is read back from the settings and
    // shown.
    UnloadMainBG();
    LoadMainBG(form);
    ReDrawMainBG(form);
}

static void applyColor(QWidget *form, long colour)
{
    // The notice comes whenever the layout is 0, even with no logo loaded; the colour is applied
    // either way.
    if (gLogoLayout == 0)
        MsgInfo(QStringLiteral("로고가 타일형으로 배치되어 있으면 배경색이 적용되지 않습니다.") + "\r\n\r\n"
                + QStringLiteral("가운데 배치 또는 로고를 없앨 경우만 적용됩니다."));
    setBackColor(form, VbColor(colour));
    ReDrawMainBG(form);
}

void MainBGSetup(long command, QWidget *form)
{
    using namespace MainBG;
    // Commands: 1 tiles and 2 centres the logo, 3 picks a logo file, 4 removes it, 5 restores the
    // default logo, 6 picks a colour, 7 restores the default colour; other numbers do nothing.
    switch (command) {
    case 1:
    case 2: {
        const int layout = command == 1 ? 0 : 1;
        if (gLogoLayout == layout)
            return;
        SetLogoLayout(layout, form);
        put(KeyLayout, QString::number(layout));
        return;
    }
    case 3: {
        const QString chosen = ShowOpenDialog(form, QStringLiteral("메인 Logo이미지 선택"), StoredLogoPath(), QString());
        if (chosen.isEmpty())
            return;
        // A file that is no picture is refused before anything is stored.
        if (QImageReader(chosen).read().isNull()) {
            MsgInfo(QStringLiteral("선택한 파일을 그림으로 읽을 수 없습니다.") + "\r\n" + chosen + "\r\n"
                    + QStringLiteral("로고는 바뀌지 않았습니다."));
            return;
        }
        // Stored before the reload, because LoadMainBG reads the path back from the settings.
        put(KeyLogo, chosen);
        reload(form);
        return;
    }
    case 4:
        if (StoredLogoPath().isEmpty())
            return;
        put(KeyLogo, QString());
        reload(form);
        return;
    case 5:
        if (StoredLogoPath() == DefaultLogoPath())
            return;
        put(KeyLogo, DefaultLogoPath());
        reload(form);
        return;
    case 6: {
        const long chosen = ShowColorDialog(form, QStringLiteral("배경색상 선택"), StoredColor());
        if (chosen == -1)
            return;
        put(KeyColor, QString::number(chosen));
        applyColor(form, chosen);
        return;
    }
    case 7: {
        // A stored value that is no colour number is replaced as well.
        long long v = 0;
        if (leadingNumber(get(KeyColor, QString::number(DefaultColor)), &v) && v == DefaultColor)
            return;
        put(KeyColor, QString::number(DefaultColor));
        applyColor(form, DefaultColor);
        return;
    }
    default:
        return;
    }
}
