#pragma once
#include <QColor>
#include <QImage>
#include <QString>

class QIcon;
class QPixmap;
class QWidget;

// Pictures of the program, compiled in: "mainbg.jpg", "loginbg.jpg", "btnlogin.png",
// "backupbg.png", "bk_server.png" …, "tb_car.png" …; the program's icon is ProgramIcon.
QPixmap ProgramPicture(const QString &name);
QIcon ProgramIcon();
// Writes the default logo and the login background into the program folder's Image folder
// when they are missing there or are still an earlier version's default picture.
void EnsureDefaultPictures();

// Background settings of the main window (maker-wide settings, not the program's own).
namespace MainBG {
extern const char *const App;        // "Kestrova공통"
extern const char *const Section;    // "메인배경"
extern const char *const KeyColor;   // "배경색상"
extern const char *const KeyLogo;    // "로고파일경로"
extern const char *const KeyLayout;  // "로고배치형태"
constexpr long DefaultColor = 15856113; // 0xF1F1F1
QString DefaultLogoPath();
// The stored colour; a value that is not a colour number gives the default and, when
// report is set, a message.
long StoredColor(bool report = false);
QString StoredLogoPath();
}

// A Windows colour value (0x00BBGGRR) and back.
QColor VbColor(long colour);
long ToVbColor(const QColor &c);

extern bool gLogoLoaded;
extern QImage gLogoPicture;
extern int gLogoWidth;   // pixels
extern int gLogoHeight;  // pixels
extern int gLogoLayout;  // 0 tiles, 1 centred

// The login window's background picture, when Image/loginbg.jpg is there.
void LoadLoginBG(QWidget *window);
// The main window's colour and logo. The form is the main window (its MDI area carries the
// background) or the area itself.
void LoadMainBG(QWidget *form);
void ReDrawMainBG(QWidget *form);
void UnloadMainBG();
void SetLogoLayout(int layout, QWidget *form);
// One of the seven commands of the background menu (1 to 7).
void MainBGSetup(long command, QWidget *form);
// The main window's current background colour.
QColor MainBGColor();
