#pragma once
#include "grid/print/PrintRenderer.h"
#include <QString>
#include <QStringList>

class PrintSource;
class QDialog;
class QPrinter;

// The print state shared by the print entry and the four print windows. It lives for the
// whole run and keeps the values of the last print until the next SpreadPreview.
extern QString gPrintAppName;     // the print settings live under this name + "_PritSetUp"
extern const PrintSource *gPrintSpread; // the grid being printed (only during SpreadPreview)
extern PrintProps gPrintProps;    // its print properties
extern QString gPrintRegKey;      // section of the stored print settings: the window's name
extern int gPrintScaleMethod;     // the caller's scaling method; 0: no fit-to-page option
extern int gPrintZoomType;        // index into the preview zoom list

// ---- stored print settings (application gPrintAppName + "_PritSetUp", section gPrintRegKey)
QString PrintSettingsApp();
QString GetPrintSetting(const QString &key, const QString &def);
void SavePrintSetting(const QString &key, const QString &value);
// Print margins are kept in inches and laid out in twips.
int InchesToTwips(double inches);
// A stored value that is not a number or out of range reads as the default.
double ReadPrintMargin(const QString &key, double defInches); // 0 .. 9.99 inches
int ReadPrintOrientation(int def);                             // 1 or 2
int ReadPrintCheck(int index, int def);                        // CheckBox_<index>: 0 or 1
int ReadPrintZoomType();                                       // 0 .. 13, default 8
// Shortest decimal text of a margin: 0.50 → "0.5", 1.00 → "1".
QString MarginText(double inches);

// ---- header and footer of a print
QString PrintFontLiterals();   // the five fonts, kept as fonts 1 to 5
QString BuildPrintHeader(const QString &title, const QString &headLeft, const QString &headCenter);
// footText lines are separated by CR LF; date as "YYYY.MM.DD".
QString BuildPrintFooter(bool printFoot, const QString &footText, const QString &date);

// Prepares the print properties from the stored settings of gPrintRegKey and the caller's defaults.
void ApplyPrintSettings(PrintProps &grid, const QString &sTitle, const QString &sHeadLeft,
                        const QString &sHeadCenter, int printOT, double fLeft, double fRight, double fTop,
                        double fBottom, bool bPrintFoot, const QString &sPrintFootText);

// ---- preview zoom list
struct PreviewZoom
{
    const char *text;
    int viewType;     // 0 whole page, 2 percentage, 3 page width, 4 page height, 5 several pages
    int percent;
    int across, down;
};
constexpr int kPreviewZoomCount = 14;
extern const PreviewZoom kPreviewZooms[kPreviewZoomCount];
QStringList PreviewZoomTexts();
// Sets the view of the open preview's page view; any other index changes nothing.
void SetPreviewZoom(int index);

// ---- the printer
// The printer that the printer dialog sets up and the preview lays its pages out for.
QPrinter &PrintPrinter();
// Sets the printer to what was chosen for the printing window (gPrintRegKey): its file, else
// the queue; made before the printer dialog shows it.
void PreparePrinterChoice();
// The file chosen for the printing window, or "".
QString ChosenPrintFile();
// Keeps what the printer dialog chose, once it was accepted: a file for the printing window's
// prints, a queue for every window without a file, each until the next choice.
void NotePrinterChoice();
// The printing window's file when the print would replace it and the printer dialog did not
// ask about it as it is now (made, or printed into, since); otherwise "".
QString PrintFileToConfirm();
// The printer to print on now: the printing window's file, else the queue chosen in the
// printer dialog, else the system's default as it is now; nullptr with a message when there
// is none or it cannot be reached.
QPrinter *PrinterForPrint(QString *error);
// Prints there instead of the own printer (tests); nullptr goes back to the own one.
void SetPrintTarget(QPrinter *printer);

// ---- the open print windows
enum class PrintWindow { HeaderFooter, PageSetup, PrintDlg, Preview };
void TrackPrintWindow(PrintWindow which, QDialog *window); // until the window is destroyed
QDialog *OpenPrintWindow(PrintWindow which);
// Unloads the open ones: header/footer editor, page setup, print dialog, preview.
void UnloadPrintWindows();
