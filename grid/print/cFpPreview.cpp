/*
 * The print entry: SpreadPreview fills the shared print globals from its arguments and the stored
 * settings, then runs the preview dialog modally, and the dialog reads those globals. The grid
 * pointer is cleared once the dialog closes.
 */
#include "grid/print/cFpPreview.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "grid/print/FrmSPPrint_Preview.h"
#include "grid/print/PrintSource.h"
#include "grid/sheet/fpSpread.h"
#include "grid/print/modSpreadPrint.h"
#include <QApplication>

cFpPreview::~cFpPreview() { UnloadPrintWindows(); }

void cFpPreview::SetAppName(const QString &sName) { gPrintAppName = sName; }

QString cFpPreview::AppName() const { return gPrintAppName; }

void cFpPreview::SpreadPreview(const PrintSource &obj, const QString &sRegKey, const QString &sTitle,
                               const QString &sHeadLeft, const QString &sHeadCenter, int printOT, double fLeft,
                               double fRight, double fTop, double fBottom, bool bPrintFoot,
                               int iPrintScalingMethod, const QString &sPrintFootText, QWidget *parent)
{
    // The pointer refers to the caller's object, so it is valid only for the length of this call.
    gPrintSpread = &obj;
    gPrintScaleMethod = iPrintScalingMethod;
    // Resetting drops the properties left by the previous print.
    gPrintProps = PrintProps();
    gPrintProps.PrintScalingMethod = iPrintScalingMethod;
    // A missing name is only reported, and the preview still opens with its settings stored under
    // the bare suffix.
    if (gPrintAppName.isEmpty())
        MsgPlain(QStringLiteral("사용 프로그램이 설정되지 않았습니다."));
    // This must come before ApplyPrintSettings and ReadPrintZoomType, which both read this
    // section.
    gPrintRegKey = sRegKey;
    ApplyPrintSettings(gPrintProps, sTitle, sHeadLeft, sHeadCenter, printOT, fLeft, fRight, fTop, fBottom,
                       bPrintFoot, sPrintFootText);
    gPrintZoomType = ReadPrintZoomType();
    {
        // The inner scope destroys the dialog before the global is cleared.
        FrmSPPrint_Preview preview(parent ? parent->window() : QApplication::activeWindow());
        preview.exec();
    }
    gPrintSpread = nullptr; // the grid belongs to the caller; no print window is open now
}

void cFpPreview::SpreadPreview(fpSpread *obj, const QString &sRegKey, const QString &sTitle,
                               const QString &sHeadLeft, const QString &sHeadCenter, int printOT, double fLeft,
                               double fRight, double fTop, double fBottom, bool bPrintFoot,
                               int iPrintScalingMethod, const QString &sPrintFootText)
{
    if (!obj)
        return;
    // The adapter lives on this frame, so it stays valid for the whole modal preview.
    const GridPrintSource src(*obj);
    SpreadPreview(src, sRegKey, sTitle, sHeadLeft, sHeadCenter, printOT, fLeft, fRight, fTop, fBottom, bPrintFoot,
                  iPrintScalingMethod, sPrintFootText, obj);
}

cFpPreview *FpPreview()
{
    if (auto *p = dynamic_cast<cFpPreview *>(gPreview))
        return p;
    // This instance is made once, on the first call with no gPreview, and is never deleted.
    static cFpPreview *own = new cFpPreview; // no name: SpreadPreview says so and prints all the same
    return own;
}

void RegisterPrintEntry()
{
    RegisterPreviewFactory([] { return new cFpPreview; });
}
