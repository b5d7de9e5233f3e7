// Draws the program's pictures once; the results are committed beside this file and
// compiled into the program through core/resources.qrc (the icon through
// platform/look.qrc, from platform/images). Not part of the build:
//   g++ -std=c++17 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_images
//   QT_QPA_PLATFORM=offscreen /tmp/make_images <this folder>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// The folder every save writes into; main sets it before anything is drawn.
static QString gOut;

// Sizes are in pixels rather than points, so the text fits the fixed picture sizes whatever the
// screen's resolution.
static QFont font(int px, bool bold = false, const char *family = "NanumGothic")
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(px);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// A quality of -1 leaves Qt's default, and the format follows the name's extension. A failed write
// stops the whole run, so no picture is left out of date without notice.
static void save(const QImage &img, const char *name, int quality = -1)
{
    if (!img.save(gOut + "/" + name, nullptr, quality))
        qFatal("cannot write %s", name);
}

// A small bus seen from the side: the program's mark.
static void drawBus(QPainter &p, QRectF r, QColor body, QColor window, QColor wheel = QColor(60, 60, 60),
                    QColor hub = QColor(200, 200, 200))
{
    // Saved and restored so that the caller's pen, brush and render hints are as before once the
    // bus is drawn.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = r.width(), h = r.height();
    QPainterPath path;
    // The body takes the top 78% of the height, its corners rounded at 16% of the height; the
    // wheels hang below it.
    path.addRoundedRect(QRectF(r.left(), r.top(), w, h * 0.78), h * 0.16, h * 0.16);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPath(path);
    p.setBrush(window);
    const int n = 4;
    // Four side windows share 78% of the width with three gaps of 4%. For w = 84: gap = 3.36, so
    // each window is (65.52 - 10.08) / 4 = 13.86 wide, the first starting at 6% of the width.
    const qreal gap = w * 0.04, ww = (w * 0.78 - gap * (n - 1)) / n;
    for (int i = 0; i < n; ++i)
        p.drawRoundedRect(QRectF(r.left() + w * 0.06 + i * (ww + gap), r.top() + h * 0.12, ww, h * 0.28), 2, 2);
    // A taller window near the right end, 46% of the height, ending at 58%, just above the wheels'
    // top at 62%.
    p.drawRoundedRect(QRectF(r.left() + w * 0.87, r.top() + h * 0.12, w * 0.09, h * 0.46), 2, 2);
    p.setBrush(wheel);
    // The wheel diameter is 34% of the height, so wheels starting at 62% end at 96%, crossing the
    // body's bottom edge at 78%.
    const qreal d = h * 0.34;
    p.drawEllipse(QRectF(r.left() + w * 0.16, r.top() + h * 0.62, d, d));
    p.drawEllipse(QRectF(r.left() + w * 0.70, r.top() + h * 0.62, d, d));
    p.setBrush(hub);
    // Each hub is 40% of its wheel, set in by 30% on each side (30 + 40 + 30 = 100), so it sits
    // centred.
    p.drawEllipse(QRectF(r.left() + w * 0.16 + d * 0.3, r.top() + h * 0.62 + d * 0.3, d * 0.4, d * 0.4));
    p.drawEllipse(QRectF(r.left() + w * 0.70 + d * 0.3, r.top() + h * 0.62 + d * 0.3, d * 0.4, d * 0.4));
    p.restore();
}

// The default logo of the main window, tiled by default: quiet, close to the default colour.
static void mainBG()
{
    // No alpha channel, since the picture is saved as a JPEG.
    QImage img(240, 150, QImage::Format_RGB32);
    img.fill(QColor(241, 241, 241));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The colours sit only a little darker than the fill, so the tiled logo stays faint. At 84
    // wide and x = 78, the bus is centred across 240 (78 + 84 + 78).
    drawBus(p, QRectF(78, 30, 84, 40), QColor(222, 228, 222), QColor(241, 241, 241), QColor(214, 220, 214),
            QColor(241, 241, 241));
    p.setPen(QColor(214, 220, 214));
    p.setFont(font(26, true));
    p.drawText(QRect(0, 76, 240, 34), Qt::AlignCenter, QStringLiteral("Pelmora"));
    p.setFont(font(13, true));
    p.drawText(QRect(0, 108, 240, 20), Qt::AlignCenter, QStringLiteral("차량 운행관리"));
    p.end();
    save(img, "mainbg.jpg", 90);
}

// The login window's background: title art and the label beside the password box (window
// 356 x 116; password box at 230,42, 21 high). The id box at 82,42 is hidden: nothing is drawn
// for it.
static void loginBG()
{
    // The same size as the login window, so the labels line up with the controls placed over the
    // picture.
    QImage img(356, 116, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A horizontal gradient over the full width, dark green to light, filling the 34-pixel title
    // band.
    QLinearGradient g(0, 0, 356, 0);
    g.setColorAt(0, QColor(3, 55, 6));
    g.setColorAt(1, QColor(90, 150, 96));
    p.fillRect(QRect(0, 0, 356, 34), g);
    // A bus 20 high at y = 7 sits centred in the 34-pixel band (7 + 20 + 7).
    drawBus(p, QRectF(10, 7, 40, 20), QColor(185, 220, 185), QColor(3, 55, 6));
    p.setPen(Qt::white);
    p.setFont(font(19, true));
    p.drawText(QRect(58, 0, 150, 34), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Pelmora"));
    p.setFont(font(12, true));
    p.setPen(QColor(230, 245, 230));
    // The box ends at 348, so the right-aligned title stops 8 pixels from the edge.
    p.drawText(QRect(170, 0, 178, 34), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("차량 운행관리 로그인"));
    p.fillRect(QRect(0, 34, 356, 2), QColor(185, 220, 185));
    p.setPen(QColor(3, 55, 6));
    p.setFont(font(12, true));
    // The label is right-aligned in 170 to 226, ending 4 pixels before the password box at 230,
    // and it spans the box's height from 42 to 63.
    p.drawText(QRect(170, 42, 56, 21), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("비밀번호"));
    p.setPen(QColor(110, 110, 110));
    p.setFont(font(11));
    // Two hint lines at 72 and 88, 16 high each, end at 104, clear of the bottom stripe at 112.
    p.drawText(QRect(10, 72, 210, 16), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("암호를 입력하고 엔터키를 누르세요."));
    p.drawText(QRect(10, 88, 210, 16), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("최초 접속은 암호란을 비우고 엔터."));
    p.fillRect(QRect(0, 112, 356, 4), QColor(185, 220, 185));
    p.end();
    save(img, "loginbg.jpg", 95);
}

// The login button (56 x 27).
static void loginButton()
{
    // A transparent fill with an alpha channel lets whatever lies behind the button show at its
    // rounded corners; the picture is saved as a PNG.
    QImage img(56, 27, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 27);
    g.setColorAt(0, QColor(70, 140, 78));
    g.setColorAt(1, QColor(3, 55, 6));
    p.setBrush(g);
    p.setPen(QColor(3, 40, 6));
    // The half-pixel offset puts the 1-pixel outline on pixel centres, so antialiasing keeps it
    // sharp, and 55 x 26 keeps it inside the 56 x 27 picture.
    p.drawRoundedRect(QRectF(0.5, 0.5, 55, 26), 5, 5);
    p.setPen(Qt::white);
    p.setFont(font(13, true));
    p.drawText(QRect(0, 0, 56, 27), Qt::AlignCenter, QStringLiteral("로그인"));
    p.end();
    save(img, "btnlogin.png");
}

// The exit-backup dialog (427 x 240): its explanation above the four buttons (top at 183).
static void backupBG()
{
    QImage img(427, 240, QImage::Format_RGB32);
    img.fill(QColor(250, 252, 250));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 427, 0);
    g.setColorAt(0, QColor(3, 55, 6));
    g.setColorAt(1, QColor(90, 150, 96));
    p.fillRect(QRect(0, 0, 427, 40), g);
    // a disk with an arrow
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(185, 220, 185));
    p.drawRoundedRect(QRectF(12, 7, 26, 26), 3, 3);
    p.setBrush(QColor(3, 55, 6));
    // Two inner rectangles sit on the light rounded square at 12,7: a dark one near its top and a
    // white one near its bottom.
    p.drawRect(QRectF(18, 9, 14, 8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(17, 21, 16, 10));
    p.setPen(Qt::white);
    p.setFont(font(18, true));
    p.drawText(QRect(48, 0, 370, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("데이터 백업"));
    p.setPen(QColor(30, 30, 30));
    p.setFont(font(13, true));
    p.drawText(QRect(16, 50, 400, 20), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("프로그램을 종료합니다. 종료하기 전에 자료를 백업하시겠습니까?"));
    p.setFont(font(12));
    const char *lines[] = {
        "● 서버 백업 : 프로그램 폴더의 Backup 폴더에 날짜별로 보관합니다.",
        "● 디스크 백업 : 고른 폴더(USB 디스크 등)에 복사합니다.",
        "● 백업 없이 종료 : 백업하지 않고 프로그램을 끝냅니다.",
        "● 취소 : 종료하지 않고 작업을 계속합니다.",
    };
    // Four lines start at y = 78, 20 apart (78, 98, 118, 138). The loop leaves y at 158, so the
    // note below runs from 160 to 178, where the separator is drawn, above the buttons at 183.
    int y = 78;
    for (const char *l : lines) {
        p.drawText(QRect(22, y, 400, 18), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(l));
        y += 20;
    }
    p.setPen(QColor(150, 40, 30));
    p.setFont(font(11, true));
    p.drawText(QRect(22, y + 2, 400, 18), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("※ 백업은 프로그램이 종료된 뒤에 시작됩니다."));
    p.fillRect(QRect(0, 178, 427, 1), QColor(185, 220, 185));
    p.end();
    // For a PNG, quality 0 asks for the strongest compression, and the picture stays lossless.
    save(img, "backupbg.png", 0);
}

// One picture button of the exit-backup dialog (104 x 53).
static void backupButton(const char *name, const char *line1, const char *line2, QColor top, QColor bottom)
{
    QImage img(104, 53, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, 53);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    // The outline is the bottom colour darkened by a factor of 1.4, so each button's border
    // matches its own gradient.
    p.setPen(bottom.darker(140));
    p.drawRoundedRect(QRectF(0.5, 0.5, 103, 52), 7, 7);
    p.setPen(Qt::white);
    p.setFont(font(14, true));
    // With a second line, the larger first line fills 6 to 28 and the smaller second fills 27 to
    // 47. A null or empty second line centres the first over the whole button, as the cancel
    // button does.
    if (line2 && *line2) {
        p.drawText(QRect(0, 6, 104, 22), Qt::AlignCenter, QString::fromUtf8(line1));
        p.setFont(font(12, true));
        p.drawText(QRect(0, 27, 104, 20), Qt::AlignCenter, QString::fromUtf8(line2));
    } else {
        p.drawText(QRect(0, 0, 104, 53), Qt::AlignCenter, QString::fromUtf8(line1));
    }
    p.end();
    save(img, name);
}

// Toolbar pictures, 32 x 32.
static QImage icon() { QImage i(32, 32, QImage::Format_ARGB32); i.fill(Qt::transparent); return i; }

static void toolCar()
{
    QImage img = icon();
    QPainter p(&img);
    // The bus is 30 wide at x = 1, leaving a 1-pixel margin on both sides of the 32-pixel picture.
    drawBus(p, QRectF(1, 8, 30, 18), QColor(40, 110, 60), QColor(220, 240, 255));
    p.end();
    save(img, "tb_car.png");
}

static void paper(QPainter &p, QColor lines)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 2.5, 19, 27));
    p.setPen(QPen(lines, 2));
    for (int y = 9; y <= 23; y += 5)
        p.drawLine(10, y, 22, y);
}

static void toolSale()
{
    QImage img = icon();
    QPainter p(&img);
    paper(p, QColor(40, 110, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 40));
    // The red dot covers the sheet's lower-right corner and spills past its right edge: the sheet
    // ends at 25.5, the dot at 29.
    p.drawEllipse(QRectF(17, 19, 12, 12));
    p.end();
    save(img, "tb_sale.png");
}

static void toolExpense()
{
    QImage img = icon();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(120, 90, 0));
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(QColor(120, 90, 0));
    p.setFont(font(16, true));
    // The won sign is centred in the same 26-pixel square as the coin.
    p.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("₩"));
    p.end();
    save(img, "tb_expense.png");
}

static void toolBackup()
{
    QImage img = icon();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 80, 150));
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 3, 3);
    p.setBrush(QColor(220, 230, 245));
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 17, 18, 11));
    p.setBrush(QColor(40, 80, 150));
    p.drawRect(QRectF(18, 5, 3, 6));
    p.end();
    save(img, "tb_backup.png");
}

static void toolExit()
{
    QImage img = icon();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 2));
    p.setBrush(QColor(150, 110, 70));
    p.drawRect(QRectF(5, 3, 15, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 30));
    // The arrow runs from inside the brown rectangle to the picture's right edge. Its shaft spans
    // 14 to 23 between y = 13 and 19, and its head spans 23 to a tip at 31,16.
    QPainterPath arrow;
    arrow.moveTo(14, 13);
    arrow.lineTo(23, 13);
    arrow.lineTo(23, 8);
    arrow.lineTo(31, 16);
    arrow.lineTo(23, 24);
    arrow.lineTo(23, 19);
    arrow.lineTo(14, 19);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.end();
    save(img, "tb_exit.png");
}

static void appIcon()
{
    QImage img(64, 64, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(3, 55, 6));
    // A 1-pixel margin around the dark square. The bus, 48 x 28 at 8,18, is centred both ways (8 +
    // 48 + 8 and 18 + 28 + 18 make 64).
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 12, 12);
    drawBus(p, QRectF(8, 18, 48, 28), QColor(185, 220, 185), QColor(3, 55, 6));
    p.end();
    save(img, "pelmora.png");
}

int main(int argc, char **argv)
{
    // Painting text needs the fonts of a running QGuiApplication; the offscreen platform lets it
    // run without a display.
    QGuiApplication app(argc, argv);
    // The first argument names the output folder; without one, the pictures go to the current
    // folder.
    gOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    mainBG();
    loginBG();
    loginButton();
    backupBG();
    backupButton("bk_server.png", "서버 백업", "후 종료", QColor(60, 120, 200), QColor(20, 60, 140));
    backupButton("bk_disk.png", "디스크 백업", "후 종료", QColor(70, 150, 80), QColor(3, 80, 10));
    backupButton("bk_exit.png", "백업 없이", "종료", QColor(150, 150, 150), QColor(80, 80, 80));
    // The empty second line makes backupButton centre the single word.
    backupButton("bk_cancel.png", "취소", "", QColor(220, 120, 60), QColor(160, 60, 20));
    toolCar();
    toolSale();
    toolExpense();
    toolBackup();
    toolExit();
    appIcon();
    return 0;
}
