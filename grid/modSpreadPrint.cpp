/*
 * Holds the shared print state and turns stored print settings into grid print properties.
 * Settings are read and written through RegistryStore under an application name built from
 * gPrintAppName, in the section gPrintRegKey, so both must be set before any read. The numeric
 * readers fall back to the caller's default whenever a value is absent, not a number, or out of
 * range. ApplyPrintSettings combines those readings with the header and footer strings built here.
 * Open print windows are tracked in one QPointer slot per kind, so a destroyed window reads back
 * as null.
 */
#include "grid/modSpreadPrint.h"
#include "grid/FrmSPPrint_Preview.h"
#include "platform/RegistryStore.h"
#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QPointer>
#include <QPrinter>
#include <cmath>
#include <memory>

QString gPrintAppName;
const PrintSource *gPrintSpread = nullptr;
PrintProps gPrintProps;
QString gPrintRegKey;
int gPrintScaleMethod = 0;
int gPrintZoomType = 0;

// Positions matter: ReadPrintZoomType and SetPreviewZoom use indexes into this table, and
// PreviewZoomTexts lists the texts in the same order.
const PreviewZoom kPreviewZooms[kPreviewZoomCount] = {
    {"200%", 2, 200, 0, 0},       {"150%", 2, 150, 0, 0},     {"100%", 2, 100, 0, 0},
    {"75%", 2, 75, 0, 0},         {"50%", 2, 50, 0, 0},       {"25%", 2, 25, 0, 0},
    {"10%", 2, 10, 0, 0},         {"Page Width", 3, 0, 0, 0}, {"Page Height", 4, 0, 0, 0},
    {"Whole Page", 0, 0, 0, 0},   {"Two Pages", 5, 0, 2, 1},  {"Three Pages", 5, 0, 3, 1},
    {"Four Pages", 5, 0, 2, 2},   {"Six Pages", 5, 0, 3, 2},
};

QStringList PreviewZoomTexts()
{
    QStringList out;
    for (const PreviewZoom &z : kPreviewZooms)
        out << QLatin1String(z.text);
    return out;
}

void SetPreviewZoom(int index)
{
    // An index outside the table is ignored. So is the case where no preview window is tracked, or
    // the tracked one is not an FrmSPPrint_Preview.
    if (index < 0 || index >= kPreviewZoomCount)
        return;
    if (auto *w = qobject_cast<FrmSPPrint_Preview *>(OpenPrintWindow(PrintWindow::Preview)))
        w->SetZoom(kPreviewZooms[index]);
}

// ---- stored settings ----------------------------------------------------------------------

QString PrintSettingsApp() { return gPrintAppName + QStringLiteral("_PritSetUp"); }

QString GetPrintSetting(const QString &key, const QString &def)
{
    return RegistryStore::GetSetting(PrintSettingsApp(), gPrintRegKey, key, def);
}

void SavePrintSetting(const QString &key, const QString &value)
{
    RegistryStore::SaveSetting(PrintSettingsApp(), gPrintRegKey, key, value);
}

static bool readNumber(const QString &key, double &v)
{
    // HasSetting tells an absent key apart from a stored empty value. The value is trimmed and
    // parsed in the C locale, so the decimal mark is always '.', and NaN or infinity are rejected.
    if (!RegistryStore::HasSetting(PrintSettingsApp(), gPrintRegKey, key))
        return false;
    bool ok = false;
    v = QLocale::c().toDouble(GetPrintSetting(key, QString()).trimmed(), &ok);
    return ok && std::isfinite(v);
}

double ReadPrintMargin(const QString &key, double defInches)
{
    double v = 0;
    // Only 0 to 9.995 inches is accepted. A stored "12" or "-1" gives the caller's default.
    if (readNumber(key, v) && v >= 0 && v <= 9.995)
        return v;
    return defInches;
}

int ReadPrintOrientation(int def)
{
    // Any default other than 2 becomes 1. A stored value must be exactly 1 or 2 to be used.
    def = def == 2 ? 2 : 1;
    double v = 0;
    if (readNumber(QStringLiteral("PrintOrientation"), v) && (v == 1 || v == 2))
        return int(v);
    return def;
}

int ReadPrintCheck(int index, int def)
{
    double v = 0;
    // A stored flag must be exactly 0 or 1; a value such as "0.5" falls back to the default.
    if (readNumber(QStringLiteral("CheckBox_%1").arg(index), v) && (v == 0 || v == 1))
        return int(v);
    return def;
}

int ReadPrintZoomType()
{
    double v = 0;
    if (readNumber(QStringLiteral("PrintZoomType"), v)) {
        // The stored number is rounded to the nearest whole index, so 7.6 gives 8. A value that is
        // absent or outside the table yields 8, which is the "Page Height" entry.
        const long long i = std::llround(v);
        if (i >= 0 && i < kPreviewZoomCount)
            return int(i);
    }
    return 8;
}

QString MarginText(double inches)
{
    // Rounds to two decimals and prints with up to six significant digits in the C locale: 1.234
    // gives "1.23" and 0.5 gives "0.5".
    return QLocale::c().toString(std::round(inches * 100) / 100, 'g', 6);
}

// ---- header and footer --------------------------------------------------------------------

QString PrintFontLiterals()
{
    return QStringLiteral("/fn\"굴림체\"/fz\"16\"/fb1/fu0/fs1"
                          "/fn\"굴림체\"/fz\"13\"/fb1/fu0/fs2"
                          "/fn\"굴림체\"/fz\"10\"/fb0/fu0/fs3"
                          "/fn\"굴림체\"/fz\"10\"/fb1/fu0/fs4"
                          "/fn\"굴림체\"/fz\"9\"/fb0/fu0/fs5");
}

QString BuildPrintHeader(const QString &title, const QString &headLeft, const QString &headCenter)
{
    // The pieces are joined in a fixed order: the font block, the title, two line marks, the left
    // text and then the centre text. Each piece is preceded by the codes shown here.
    return PrintFontLiterals() + QStringLiteral("/f1/c") + title + QStringLiteral("/n/n/f2/l") + headLeft
        + QStringLiteral("/f4/c") + headCenter + QStringLiteral("/n");
}

QString BuildPrintFooter(bool printFoot, const QString &footText, const QString &date)
{
    QString t = footText;
    // Windows line breaks in the footer text become the "/n" mark. The line with the page number
    // and print date is appended only when printFoot is set.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("/n"));
    if (printFoot)
        t += PrintFontLiterals() + QStringLiteral("/n/f3/lPage:/p///pc/f5/r출력일:") + date;
    return t;
}

// Uses 1440 twips per inch, rounded to the nearest whole twip: 0.5 inch gives 720.
int InchesToTwips(double inches) { return int(std::lround(inches * 1440)); }

void ApplyPrintSettings(PrintProps &grid, const QString &sTitle, const QString &sHeadLeft,
                        const QString &sHeadCenter, int printOT, double fLeft, double fRight, double fTop,
                        double fBottom, bool bPrintFoot, const QString &sPrintFootText)
{
    grid.PrintMarginTop = InchesToTwips(ReadPrintMargin(QStringLiteral("PrintMarginTop"), fTop));
    grid.PrintMarginBottom = InchesToTwips(ReadPrintMargin(QStringLiteral("PrintMarginBottom"), fBottom));
    grid.PrintMarginLeft = InchesToTwips(ReadPrintMargin(QStringLiteral("PrintMarginLeft"), fLeft));
    grid.PrintMarginRight = InchesToTwips(ReadPrintMargin(QStringLiteral("PrintMarginRight"), fRight));
    grid.PrintOrientation = ReadPrintOrientation(printOT);
    grid.PrintHeader = BuildPrintHeader(sTitle, sHeadLeft, sHeadCenter);
    grid.PrintFooter = BuildPrintFooter(bPrintFoot, sPrintFootText,
                                        QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    // The scaling method is read from checkbox 7 only when gPrintScaleMethod is non-zero;
    // otherwise it is forced to 0.
    if (gPrintScaleMethod != 0)
        grid.PrintScalingMethod = ReadPrintCheck(7, 0);
    else
        grid.PrintScalingMethod = 0;
    grid.PrintType = 0;
    grid.PrintColHeaders = ReadPrintCheck(0, 1);
    grid.PrintRowHeaders = ReadPrintCheck(1, 1);
    grid.PrintGrid = ReadPrintCheck(2, 1);
    grid.PrintBorder = ReadPrintCheck(3, 1);
    grid.PrintColor = ReadPrintCheck(5, 1);
    grid.PrintShadows = ReadPrintCheck(6, 1);
    grid.PageCurrent = 1;
}

// ---- printer ------------------------------------------------------------------------------

static QPrinter *gPrintTarget = nullptr;

QPrinter &PrintPrinter()
{
    // A printer given through SetPrintTarget takes precedence. Otherwise one high-resolution
    // printer is created on first use and kept for the rest of the program's run.
    if (gPrintTarget)
        return *gPrintTarget;
    static std::unique_ptr<QPrinter> own;
    if (!own)
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *own;
}

// Only the pointer is stored, so the caller keeps ownership. Passing null returns to the built-in
// printer.
void SetPrintTarget(QPrinter *printer) { gPrintTarget = printer; }

// ---- open windows -------------------------------------------------------------------------

static QPointer<QDialog> gPrintWindows[4];

// The slot is indexed by the enum's value, and there are four slots.
void TrackPrintWindow(PrintWindow which, QDialog *window) { gPrintWindows[int(which)] = window; }

QDialog *OpenPrintWindow(PrintWindow which) { return gPrintWindows[int(which)].data(); }

void UnloadPrintWindows()
{
    // Only visible windows are closed, with Rejected, and untracked. A tracked window that is
    // hidden stays tracked.
    for (PrintWindow w : {PrintWindow::HeaderFooter, PrintWindow::PageSetup, PrintWindow::PrintDlg,
                          PrintWindow::Preview}) {
        QDialog *d = OpenPrintWindow(w);
        if (d && d->isVisible()) {
            d->done(QDialog::Rejected);
            gPrintWindows[int(w)] = nullptr;
        }
    }
}
