#include "grid/print/modSpreadPrint.h"
#include "grid/print/FrmSPPrint_Preview.h"
#include "grid/print/PrintQueue.h"
#include "platform/RegistryStore.h"
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <memory>

QString gPrintAppName;
const PrintSource *gPrintSpread = nullptr;
PrintProps gPrintProps;
QString gPrintRegKey;
int gPrintScaleMethod = 0;
int gPrintZoomType = 0;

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
    if (!RegistryStore::HasSetting(PrintSettingsApp(), gPrintRegKey, key))
        return false;
    bool ok = false;
    v = QLocale::c().toDouble(GetPrintSetting(key, QString()).trimmed(), &ok);
    return ok && std::isfinite(v);
}

double ReadPrintMargin(const QString &key, double defInches)
{
    double v = 0;
    if (readNumber(key, v) && v >= 0 && v <= 9.995)
        return v;
    return defInches;
}

int ReadPrintOrientation(int def)
{
    def = def == 2 ? 2 : 1;
    double v = 0;
    if (readNumber(QStringLiteral("PrintOrientation"), v) && (v == 1 || v == 2))
        return int(v);
    return def;
}

int ReadPrintCheck(int index, int def)
{
    double v = 0;
    if (readNumber(QStringLiteral("CheckBox_%1").arg(index), v) && (v == 0 || v == 1))
        return int(v);
    return def;
}

int ReadPrintZoomType()
{
    double v = 0;
    if (readNumber(QStringLiteral("PrintZoomType"), v)) {
        const long long i = std::llround(v);
        if (i >= 0 && i < kPreviewZoomCount)
            return int(i);
    }
    return 8;
}

QString MarginText(double inches)
{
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
    // The texts come from captions and data (an office named "서울/경기"): they print as they stand.
    return PrintFontLiterals() + QStringLiteral("/f1/c") + HfLiteral(title) + QStringLiteral("/n/n/f2/l")
        + HfLiteral(headLeft) + QStringLiteral("/f4/c") + HfLiteral(headCenter) + QStringLiteral("/n");
}

QString BuildPrintFooter(bool printFoot, const QString &footText, const QString &date)
{
    QString t = HfLiteral(footText);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("/n"));
    if (printFoot)
        t += PrintFontLiterals() + QStringLiteral("/n/f3/lPage:/p///pc/f5/r출력일:") + HfLiteral(date);
    return t;
}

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
    grid.PrintJobName = sTitle.isEmpty() ? gPrintRegKey : sTitle;
    grid.PrintFooter = BuildPrintFooter(bPrintFoot, sPrintFootText,
                                        QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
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
static std::unique_ptr<QPrinter> gOwnPrinter;

// What the printer dialog chose is kept in the stored print settings, so that it outlives
// the run: a queue for every window, under its own section, and a file for each window, in
// the window's section.
static const QString kChoiceSection = QStringLiteral("Printer");
static const QString kQueueKey = QStringLiteral("Queue");
static const QString kFileKey = QStringLiteral("PrintFile");

// The queue picked in the printer dialog; empty: the system's default.
static QString chosenQueue()
{
    return RegistryStore::GetSetting(PrintSettingsApp(), kChoiceSection, kQueueKey);
}

// A file picked in the printer dialog as the output of a printing window, and the file as the
// printer dialog saw it (and asked about it); "" when this run has not seen it.
struct ChosenFile
{
    QString path;
    QString seen;
};
static QHash<QString, QString> gSeenFiles; // by settings key

// The printing window's file, or nullptr.
static std::unique_ptr<ChosenFile> chosenFile()
{
    const QString path = GetPrintSetting(kFileKey, QString());
    if (path.isEmpty())
        return nullptr;
    return std::make_unique<ChosenFile>(ChosenFile{path, gSeenFiles.value(gPrintRegKey + QLatin1Char('\n') + path)});
}

// Size and time of a file, "" when there is none: tells whether it changed since.
static QString fileStamp(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return QString();
    return QString::number(fi.size()) + QLatin1Char('@')
        + QString::number(fi.lastModified().toMSecsSinceEpoch());
}

QPrinter &PrintPrinter()
{
    if (gPrintTarget)
        return *gPrintTarget;
    if (!gOwnPrinter) {
        // Made for the system's default printer, which Qt asks the print service for.
        const PrintServiceForQt qt;
        gOwnPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *gOwnPrinter;
}

void PreparePrinterChoice()
{
    if (gPrintTarget)
        return;
    QPrinter &own = PrintPrinter();
    if (const auto file = chosenFile()) {
        if (own.outputFormat() != QPrinter::PdfFormat || own.outputFileName() != file->path) {
            own.setOutputFormat(QPrinter::PdfFormat);
            own.setOutputFileName(file->path);
        }
        return;
    }
    // On a queue already, or on none (made while the service did not answer): the queue is
    // looked up at the print.
    if (own.outputFormat() != QPrinter::PdfFormat || own.outputFileName().isEmpty())
        return;
    // Another window's file: back to the queue, which Qt looks up with the service.
    const PrintServiceForQt qt;
    if (!qt.Answers())
        return;
    own.setOutputFileName(QString()); // the system's default printer
    const QString queue = chosenQueue();
    if (!queue.isEmpty())
        own.setPrinterName(queue);
}

QString ChosenPrintFile()
{
    if (gPrintTarget)
        return QString();
    const auto file = chosenFile();
    return file ? file->path : QString();
}

void NotePrinterChoice()
{
    if (gPrintTarget)
        return;
    const QPrinter &p = PrintPrinter();
    // A file is kept for the window that printed into it; a queue for every window without one.
    if (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty()) {
        const QString path = p.outputFileName();
        gSeenFiles.insert(gPrintRegKey + QLatin1Char('\n') + path, fileStamp(path));
        SavePrintSetting(kFileKey, path);
    } else if (p.outputFormat() == QPrinter::NativeFormat) {
        RegistryStore::DeleteSetting(PrintSettingsApp(), gPrintRegKey, kFileKey);
        RegistryStore::SaveSetting(PrintSettingsApp(), kChoiceSection, kQueueKey, p.printerName());
    }
}

QString PrintFileToConfirm()
{
    if (gPrintTarget)
        return QString();
    const auto chosen = chosenFile();
    if (!chosen)
        return QString();
    const QString now = fileStamp(chosen->path);
    // The printer dialog asked about a file that was there when it was chosen; one chosen in
    // an earlier run is asked about while it is there.
    return now.isEmpty() || now == chosen->seen ? QString() : chosen->path;
}

QPrinter *PrinterForPrint(QString *error)
{
    if (gPrintTarget)
        return gPrintTarget;
    if (chosenFile()) {
        PreparePrinterChoice();
        return &PrintPrinter();
    }
    QPrinter &own = PrintPrinter();
    // Looked up at each print: a printer made while the print service was down prints nowhere,
    // and the default may have changed since. Every question goes to the service with a limit
    // of time; Qt is asked only while the service answers.
    QString name = chosenQueue();
    if (name.isEmpty()) {
        QStringList names;
        if (!PrintQueueNames(&names, &name, error))
            return nullptr;
        if (name.isEmpty()) {
            if (error)
                *error = names.isEmpty()
                    ? QStringLiteral("사용할 수 있는 프린터가 없어 인쇄하지 않았습니다.\r\n프린터를 설치하거나 관리자에게 문의하십시오.")
                    : QStringLiteral("기본 프린터가 정해져 있지 않습니다.\r\n프린터 설정에서 인쇄할 프린터를 고르십시오.");
            return nullptr;
        }
    }
    if (!PrintQueueReady(name, error))
        return nullptr;
    if (own.outputFormat() != QPrinter::NativeFormat || own.printerName() != name) {
        const PrintServiceForQt qt;
        if (!qt.Answers()) {
            if (error)
                *error = qt.Cancelled() ? PrintCancelledMessage(name) : PrintServiceDownMessage(name);
            return nullptr;
        }
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull()) {
            if (error)
                *error = QStringLiteral("프린터 '%1'을(를) 찾을 수 없어 인쇄하지 않았습니다.\r\n프린터 설정에서 다른 프린터를 고르십시오.").arg(name);
            return nullptr;
        }
        gOwnPrinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    return gOwnPrinter.get();
}

void SetPrintTarget(QPrinter *printer) { gPrintTarget = printer; }

// ---- open windows -------------------------------------------------------------------------

static QPointer<QDialog> gPrintWindows[4];

void TrackPrintWindow(PrintWindow which, QDialog *window) { gPrintWindows[int(which)] = window; }

QDialog *OpenPrintWindow(PrintWindow which) { return gPrintWindows[int(which)].data(); }

void UnloadPrintWindows()
{
    for (PrintWindow w : {PrintWindow::HeaderFooter, PrintWindow::PageSetup, PrintWindow::PrintDlg,
                          PrintWindow::Preview}) {
        QDialog *d = OpenPrintWindow(w);
        if (d && d->isVisible()) {
            d->done(QDialog::Rejected);
            gPrintWindows[int(w)] = nullptr;
        }
    }
}
