// The main window's background: colour, tiled or centred logo, the seven commands, and the
// login window's background picture.
#include "AppTest.h"
#include "EventOrder.h"
#include "InkProbe.h"
#include "TestEnv.h"
#include "core/forms/FrmLogin.h"
#include "core/forms/frmMain.h"
#include "core/util/modCMDialog.h"
#include "core/util/modCompileEnv.h"
#include "core/util/modMain.h"
#include "platform/RegistryStore.h"
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QtTest>

// The registry application and section that every background setting in these tests is read from
// and written to; set and get both go through them.
static const QString kApp = QStringLiteral("Kestrova공통"), kSec = QStringLiteral("메인배경");

class TstBackground : public QObject
{
    Q_OBJECT
private:
    // A fresh environment for each test function, made in init and dropped in cleanup.
    std::unique_ptr<TestEnv> env;
    // The window under test, reset in cleanup before env so it closes while its environment still
    // exists.
    std::unique_ptr<frmMain> win;

    static void set(const char *key, const QString &v) { RegistryStore::SaveSetting(kApp, kSec, QString::fromUtf8(key), v); }
    static QString get(const char *key) { return RegistryStore::GetSetting(kApp, kSec, QString::fromUtf8(key), "<none>"); }

    // Returns null when the window is never exposed or queued events do not settle, so every
    // caller wraps it in QVERIFY; otherwise the MDI viewport ends up exactly `client` in size.
    frmMain *open(QSize client = QSize(500, 300))
    {
        win = std::make_unique<frmMain>();
        win->show();
        if (!QTest::qWaitForWindowExposed(win.get()))
            return nullptr;
        // The frame and everything else around the viewport: with a 640x400 window and a 600x350
        // viewport, extra is 40x50, so asking for 500x300 resizes the window to 540x350.
        const QSize extra = win->size() - win->mdi()->viewport()->size();
        win->resize(client + extra);
        // Lets the resize and the redraw it queues run before the caller reads the background.
        if (!eventorder::runQueued())
            return nullptr;
        return win.get();
    }
    // The picture the client area shows; a plain colour gives an empty image.
    QImage shown() const
    {
        // A logo reaches the MDI area as a texture brush, so any other brush style means only the
        // plain colour shows.
        const QBrush b = win->mdi()->background();
        // Converted to RGB32 so that px reads both this picture and gLogoPicture the same way.
        return b.style() == Qt::TexturePattern ? b.texture().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    }
    QColor plain() const { return win->mdi()->background().color(); }

    // A logo with a different colour at every pixel.
    QString makeLogo(int w, int h, const QString &name = "logo.png")
    {
        // Each pixel's colour comes from its coordinates, e.g. (300, 10) gives red 44, green 10,
        // blue 64, so a matching pixel proves which logo point landed there; the colours stay
        // unique while both sides are under 1024.
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16));
        // The .png suffix makes QImage save losslessly, which the exact pixel comparisons need.
        const QString path = env->root() + "/" + name;
        img.save(path);
        return path;
    }
    // Masks off alpha so that pixels compare by colour alone.
    static QRgb px(const QImage &img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        // Module state from the previous test (loaded logo, layout, last dialog folder) is cleared
        // so no test sees another's logo or start folder.
        UnloadMainBG();
        gLogoLayout = 0;
        gLastOpenDir.clear();
    }
    void cleanup()
    {
        win.reset();
        env.reset();
    }
    void defaultsTileTheDefaultLogo();
    void layoutSetting_data();
    void layoutSetting();
    void centredOnSmallWindowCutsBothSides();
    void missingLogoPlainColourLayoutNotRead();
    void notAPictureOneMessage();
    void colourSetting_data();
    void colourSetting();
    void noLogoAndDefaultLogo();
    void changeLogo();
    void changeColour();
    void minimisedDrawsNothing();
    void loginBackground();
    void loginPictureNoLabelForHiddenId_data();
    void loginPictureNoLabelForHiddenId();
};

void TstBackground::defaultsTileTheDefaultLogo()
{
    QVERIFY(open());
    // Written at first use, then loaded and tiled over the whole area.
    QVERIFY(QFileInfo::exists(env->home() + "/Image/mainbg.jpg"));
    QVERIFY(gLogoLoaded);
    QCOMPARE(MainBGColor(), QColor(241, 241, 241));
    const QImage img = shown();
    QCOMPARE(img.size(), win->mdi()->viewport()->size());
    const QImage &logo = gLogoPicture;
    // One point in the first tile, one in the next column, one in the second row and the far
    // corner, each compared with the logo at the same point taken modulo its size.
    for (QPoint p : {QPoint(0, 0), QPoint(logo.width() + 3, 7), QPoint(2 * logo.width() + 11, logo.height() + 5),
                     QPoint(img.width() - 1, img.height() - 1)})
        QCOMPARE(px(img, p.x(), p.y()), px(logo, p.x() % logo.width(), p.y() % logo.height()));
    // Nothing was stored by merely showing.
    QCOMPARE(get("로고파일경로"), QStringLiteral("<none>"));
}

void TstBackground::layoutSetting_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("layout");
    // Only a value that rounds to 1 centres; 0, 2 and text all give the tiled layout 0.
    QTest::newRow("0 tiles") << "0" << 0;
    QTest::newRow("1 centred") << "1" << 1;
    QTest::newRow("2 tiles") << "2" << 0;
    QTest::newRow("text tiles") << "centre" << 0;
    QTest::newRow("1.2 rounds to 1") << "1.2" << 1;
}

void TstBackground::layoutSetting()
{
    QFETCH(QString, stored);
    QFETCH(int, layout);
    set("로고파일경로", makeLogo(100, 80));
    set("로고배치형태", stored);
    // With a 100x80 logo in a 500x300 area, centring puts the logo's top-left at ((500-100)/2,
    // (300-80)/2) = (200, 110) and its last pixel at (299, 189).
    QVERIFY(open(QSize(500, 300)));
    QCOMPARE(gLogoLayout, layout);
    const QImage img = shown();
    if (layout == 0) {
        QCOMPARE(px(img, 0, 0), px(gLogoPicture, 0, 0));
        // Tiled, (450, 250) falls at 450 % 100 = 50 and 250 % 80 = 10 in the logo.
        QCOMPARE(px(img, 450, 250), px(gLogoPicture, 50, 10));
    } else {
        QCOMPARE(px(img, 0, 0), QColor(241, 241, 241).rgb() & 0xFFFFFF);
        QCOMPARE(px(img, 200, 110), px(gLogoPicture, 0, 0));
        QCOMPARE(px(img, 299, 189), px(gLogoPicture, 99, 79));
        // One pixel past the logo's last one, so back on the default colour.
        QCOMPARE(px(img, 300, 190), QColor(241, 241, 241).rgb() & 0xFFFFFF);
    }
}

void TstBackground::centredOnSmallWindowCutsBothSides()
{
    set("로고파일경로", makeLogo(600, 400));
    set("로고배치형태", "1");
    // An odd size, so that halving the negative margins has to truncate.
    QVERIFY(open(QSize(301, 201)));
    const QImage img = shown();
    QCOMPARE(img.size(), QSize(301, 201));
    // (301 - 600) / 2 = -149, (201 - 400) / 2 = -99, truncated.
    QCOMPARE(px(img, 0, 0), px(gLogoPicture, 149, 99));
    // The far corner maps to 300 + 149 = 449 and 200 + 99 = 299 in the logo.
    QCOMPARE(px(img, 300, 200), px(gLogoPicture, 449, 299));
}

void TstBackground::missingLogoPlainColourLayoutNotRead()
{
    set("로고파일경로", env->root() + "/gone.jpg");
    set("로고배치형태", "1");
    QVERIFY(open());
    QVERIFY(!gLogoLoaded);
    QVERIFY(shown().isNull());
    QCOMPARE(plain(), QColor(241, 241, 241));
    // The stored layout 1 is not taken over when no logo loads; the layout stays 0.
    QCOMPARE(gLogoLayout, 0);
    // Tiles already in force: command 1 stores nothing; command 6 warns about the tiles.
    MainBGSetup(1, win.get());
    // Command 1 leaves the stored "1" alone because the layout in force is already 0.
    QCOMPARE(get("로고배치형태"), QStringLiteral("1"));
    BoxAnswerer box;
    // Answers the colour dialog that command 6 opens with (10, 20, 30).
    box.onOtherModal([](QWidget *w) {
        if (auto *c = qobject_cast<QColorDialog *>(w); c && c->isVisible()) {
            c->setCurrentColor(QColor(10, 20, 30));
            c->accept();
        }
    });
    MainBGSetup(6, win.get());
    // Exactly one message, the tiles warning, even though no logo is shown.
    QCOMPARE(box.texts(), QStringList{"로고가 타일형으로 배치되어 있으면 배경색이 적용되지 않습니다.\r\n\r\n"
                                      "가운데 배치 또는 로고를 없앨 경우만 적용됩니다."});
    // The colour is stored as red + green*256 + blue*65536: 10 + 5120 + 1966080 = 1971210.
    QCOMPARE(get("배경색상"), QString::number(10 + 20 * 256 + 30 * 65536));
    QCOMPARE(plain(), QColor(10, 20, 30));
}

void TstBackground::notAPictureOneMessage()
{
    // Text under a picture's name, so only reading its contents can reveal it is no picture.
    QFile f(env->root() + "/notes.jpg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is not a picture");
    f.close();
    set("로고파일경로", f.fileName());
    BoxAnswerer box;
    QVERIFY(open());
    QCOMPARE(box.boxes.size(), 1);
    QVERIFY(box.boxes[0].text.startsWith("Error 481 ("));
    QVERIFY(box.boxes[0].text.endsWith(") in procedure LoadMainBG of Module modCompileEnv"));
    QVERIFY(!gLogoLoaded);
    QCOMPARE(plain(), QColor(241, 241, 241));
    // A logo that fails to load keeps its path in the settings.
    QCOMPARE(get("로고파일경로"), f.fileName());
    // Resizing does not bring the message back.
    win->resize(win->size() + QSize(40, 40));
    QVERIFY(eventorder::runQueued());
    QCOMPARE(box.boxes.size(), 1);
}

void TstBackground::colourSetting_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("message");
    QTest::newRow("red") << "255" << QColor(255, 0, 0) << false;
    QTest::newRow("green") << "65280" << QColor(0, 255, 0) << false;
    // The number is rounded: 16711679.6 becomes 16711680 = 255*65536, pure blue.
    QTest::newRow("blue, rounded") << "16711679.6" << QColor(0, 0, 255) << false;
    // Only the leading number 12 is read; the text after it is ignored.
    QTest::newRow("number then text") << " 12abc" << QColor(12, 0, 0) << false;
    QTest::newRow("not a number") << "abc" << QColor(241, 241, 241) << true;
    QTest::newRow("too large") << "99999999999" << QColor(241, 241, 241) << true;
    QTest::newRow("negative") << "-5" << QColor(241, 241, 241) << true;
}

void TstBackground::colourSetting()
{
    QFETCH(QString, stored);
    QFETCH(QColor, colour);
    QFETCH(bool, message);
    set("배경색상", stored);
    set("로고파일경로", "");
    BoxAnswerer box;
    QVERIFY(open());
    QCOMPARE(plain(), colour);
    QCOMPARE(box.boxes.size(), message ? 1 : 0);
    // The message names the stored value that could not be used.
    if (message)
        QVERIFY(box.boxes[0].text.contains(stored));
    // Opening leaves even a broken value in place; only command 7 below replaces it.
    QCOMPARE(get("배경색상"), stored);
    // The default-colour command puts a sound value in place of a broken one.
    box.clear();
    MainBGSetup(7, win.get());
    // The check is skipped only for a value that already equals the default number and gave no
    // message.
    if (message || stored != QString::number(MainBG::DefaultColor))
        QCOMPARE(get("배경색상"), QString::number(MainBG::DefaultColor));
    QCOMPARE(plain(), QColor(241, 241, 241));
}

void TstBackground::noLogoAndDefaultLogo()
{
    QVERIFY(open());
    QVERIFY(gLogoLoaded);
    BoxAnswerer box;
    // Command 4 removes the logo: an empty path is stored and the plain colour shows.
    MainBGSetup(4, win.get());
    QCOMPARE(get("로고파일경로"), QString());
    QVERIFY(!gLogoLoaded);
    QVERIFY(shown().isNull());
    QCOMPARE(plain(), QColor(241, 241, 241));
    MainBGSetup(4, win.get()); // already without: nothing
    QCOMPARE(get("로고파일경로"), QString());
    // Command 5 stores the default logo's path in the program folder and loads it again.
    MainBGSetup(5, win.get());
    QCOMPARE(get("로고파일경로"), env->home() + "/Image/mainbg.jpg");
    QVERIFY(gLogoLoaded);
    QVERIFY(!shown().isNull());
    // Nothing was stored before, so the default colour is already in force and command 7 writes
    // nothing.
    MainBGSetup(7, win.get()); // default colour already: no message, nothing stored
    QCOMPARE(get("배경색상"), QStringLiteral("<none>"));
    // Commands 0 and 8 are expected to raise no message; the final check covers all the commands
    // above.
    MainBGSetup(0, win.get());
    MainBGSetup(8, win.get());
    QVERIFY(box.boxes.isEmpty());
}

void TstBackground::changeLogo()
{
    QVERIFY(open());
    QDir().mkpath(env->root() + "/pics");
    // Kept in a subfolder so that the next dialog's start folder can be told apart from the
    // program folder.
    const QString good = makeLogo(50, 40, "pics/good.png");
    QFile bad(env->root() + "/pics/bad.jpg");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("no picture");
    bad.close();

    QString choose;
    QStringList startDirs;
    BoxAnswerer box;
    // Records each file dialog's start folder; an empty `choose` cancels, otherwise the name is
    // typed in and accepted.
    box.onOtherModal([&](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        if (!d || !d->isVisible())
            return;
        startDirs << d->directory().absolutePath();
        if (choose.isEmpty()) {
            d->reject();
            return;
        }
        // Typed into the name box, as a user would.
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(choose);
        // Queued so the accept runs from the dialog's own event loop after the handler has
        // returned.
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
    // Cancel: nothing changes; the dialog started in the program folder.
    MainBGSetup(3, win.get());
    QCOMPARE(get("로고파일경로"), QStringLiteral("<none>"));
    QCOMPARE(startDirs.last(), env->home());
    // A file that is no picture: a message, nothing stored, the old logo stays.
    choose = bad.fileName();
    MainBGSetup(3, win.get());
    QCOMPARE(box.boxes.size(), 1);
    QVERIFY(box.boxes[0].text.startsWith("선택한 파일을 그림으로 읽을 수 없습니다."));
    // The rejected file leaves the setting unwritten and the default logo loaded from open still
    // in place.
    QCOMPARE(get("로고파일경로"), QStringLiteral("<none>"));
    QVERIFY(gLogoLoaded);
    // A picture: stored and shown; the next dialog starts in its folder.
    choose = good;
    MainBGSetup(3, win.get());
    QCOMPARE(get("로고파일경로"), good);
    QCOMPARE(QSize(gLogoWidth, gLogoHeight), QSize(50, 40));
    // A 50x40 logo tiled from (0, 0): (51, 41) is point (1, 1) of the next tile along both ways.
    QCOMPARE(px(shown(), 51, 41), px(gLogoPicture, 1, 1));
    choose.clear();
    MainBGSetup(3, win.get());
    // The dialog now starts in the folder of the last picture chosen.
    QCOMPARE(startDirs.last(), env->root() + "/pics");
    // The folder gone: back to the program folder.
    QDir(env->root() + "/pics").removeRecursively();
    MainBGSetup(3, win.get());
    // With that folder removed, the start falls back to the program folder.
    QCOMPARE(startDirs.last(), env->home());
}

void TstBackground::changeColour()
{
    set("로고파일경로", makeLogo(100, 80));
    QVERIFY(open());
    QColor pick;
    BoxAnswerer box;
    box.onOtherModal([&](QWidget *w) {
        auto *c = qobject_cast<QColorDialog *>(w);
        if (!c || !c->isVisible())
            return;
        // The colour dialog must carry this title, checked every time it opens.
        QCOMPARE(c->windowTitle(), QStringLiteral("배경색상 선택"));
        if (!pick.isValid()) {
            c->reject();
            return;
        }
        c->setCurrentColor(pick);
        c->accept();
    });
    MainBGSetup(6, win.get()); // cancelled
    QVERIFY(box.boxes.isEmpty());
    QCOMPARE(get("배경색상"), QStringLiteral("<none>"));
    pick = QColor(200, 100, 50);
    MainBGSetup(6, win.get());
    // The logo is tiled, so the chosen colour is stored but covered, and one warning says so.
    QCOMPARE(box.boxes.size(), 1); // tiled: the colour is stored but covered
    QCOMPARE(get("배경색상"), QString::number(200 + 100 * 256 + 50 * 65536));
    // The tiles still cover (0, 0), so the new colour is not visible yet.
    QCOMPARE(px(shown(), 0, 0), px(gLogoPicture, 0, 0));
    // Command 2 centres the logo and stores "1"; the stored colour now shows around it.
    MainBGSetup(2, win.get());
    QCOMPARE(get("로고배치형태"), QStringLiteral("1"));
    QCOMPARE(px(shown(), 0, 0), QColor(200, 100, 50).rgb() & 0xFFFFFF);
    // Neither this nor the command 1 after it raises a message; the count below only grows by
    // command 7's warning.
    MainBGSetup(2, win.get()); // already centred
    MainBGSetup(1, win.get());
    QCOMPARE(get("로고배치형태"), QStringLiteral("0"));
    QCOMPARE(px(shown(), 0, 0), px(gLogoPicture, 0, 0));
    // Default colour while tiled: the tiles message again, then the default.
    MainBGSetup(7, win.get());
    // Command 7 while tiled gives the tiles warning again, yet the default colour still takes
    // effect.
    QCOMPARE(box.boxes.size(), 2);
    QCOMPARE(MainBGColor(), QColor(241, 241, 241));
}

void TstBackground::minimisedDrawsNothing()
{
    set("로고파일경로", makeLogo(100, 80));
    QVERIFY(open());
    // The texture's cache key changes whenever a new image is set, so an equal key means nothing
    // was redrawn.
    const qint64 before = shown().cacheKey();
    win->showMinimized();
    QVERIFY(eventorder::runQueued());
    ReDrawMainBG(win.get());
    // Checked only when the window system really minimised the window.
    if (win->isMinimized())
        QCOMPARE(shown().cacheKey(), before);
    win->showNormal();
    QVERIFY(eventorder::runQueued());
    QVERIFY(!shown().isNull());
}

void TstBackground::loginBackground()
{
    QDialog login;
    // The texture is expected to match this fixed size exactly.
    login.setFixedSize(356, 116);
    LoadLoginBG(&login);
    // Loading writes a default picture into the program folder when none is there.
    QVERIFY(QFileInfo::exists(env->home() + "/Image/loginbg.jpg"));
    const QBrush b = login.palette().brush(login.backgroundRole());
    QCOMPARE(b.style(), Qt::TexturePattern);
    QCOMPARE(b.texture().size(), QSize(356, 116));
    // The user's own picture is used, never overwritten.
    QImage own(356, 116, QImage::Format_RGB32);
    own.fill(Qt::red);
    // Replaces the stored picture with the user's own, all red.
    QVERIFY(own.save(env->home() + "/Image/loginbg.jpg"));
    QDialog second;
    LoadLoginBG(&second);
    const QImage got = second.palette().brush(second.backgroundRole()).texture().toImage();
    // Loose bounds because the picture was saved as JPEG, which shifts colours slightly.
    QVERIFY(qRed(got.pixel(10, 10)) > 240 && qGreen(got.pixel(10, 10)) < 20);
}

void TstBackground::loginPictureNoLabelForHiddenId_data()
{
    // When true, an earlier version's default picture is placed in the folder before the login
    // window loads.
    QTest::addColumn<bool>("earlierPicture"); // the folder still holds an earlier version's default
    QTest::newRow("new program folder") << false;
    QTest::newRow("earlier default picture in the folder") << true;
}

// The id box is hidden: the picture behind the login window shows no label beside nothing.
void TstBackground::loginPictureNoLabelForHiddenId()
{
    QFETCH(bool, earlierPicture);
    const QString stored = env->home() + "/Image/loginbg.jpg";
    const QString earlier = qEnvironmentVariable("PELMORA_SOURCE_DIR") + "/tests/core/data/loginbg-earlier.jpg";
    if (earlierPicture) {
        QVERIFY(QDir().mkpath(env->home() + "/Image"));
        QVERIFY(QFile::copy(earlier, stored));
    }
    // A no-op end handler for the life of this login window, restored to null at the end of the
    // test.
    SetProgramEndHandler([] {});
    FrmLogin login;
    login.Load();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QVERIFY(!login.txtUser->isVisible());
    const QImage drawn = drawnImage(&login);
    const QRect id = login.txtUser->geometry(), pass = login.txtPass->geometry();
    // Left of the password's label, across the id box's row: the picture's plain ground.
    const QRect idRow(0, id.top(), id.right() + 1, id.height());
    const Ink stray = inkIn(drawn, idRow);
    // On failure the message gives the span where ink was found.
    QVERIFY2(!stray.any(), qPrintable(QString("ink at %1..%2 in the id box's row").arg(stray.left).arg(stray.right)));
    // The password's label is drawn.
    QVERIFY(inkIn(drawn, QRect(id.right() + 1, pass.top(), pass.left() - id.right() - 1, pass.height())).any());
    if (earlierPicture) {
        QFile a(stored), b(earlier);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // The earlier default picture was replaced, not kept.
        QVERIFY(a.readAll() != b.readAll());
    }
    SetProgramEndHandler(nullptr);
}

PELMORA_TEST_MAIN(TstBackground)
#include "tst_background.moc"
