#pragma once
#include "core/forms/PreviewEntry.h"

class PrintSource;
class QWidget;
class fpSpread;

// The print entry: every list and report window prints its grid through SpreadPreview.
// The program holds one instance, gPreview; deleting it unloads the print windows still open.
class cFpPreview : public PreviewEntry
{
public:
    cFpPreview() = default;
    ~cFpPreview() override;
    void SetAppName(const QString &sName) override;
    QString AppName() const override;

    // Prepares the print settings of sRegKey, builds the header and footer and shows the
    // preview modally; returns when the preview has closed. printOT 1 portrait, 2 landscape;
    // margins in inches; iPrintScalingMethod 0 offers no fit to page; sPrintFootText lines
    // are separated by CR LF.
    void SpreadPreview(const PrintSource &obj, const QString &sRegKey, const QString &sTitle,
                       const QString &sHeadLeft, const QString &sHeadCenter, int printOT, double fLeft,
                       double fRight, double fTop, double fBottom, bool bPrintFoot, int iPrintScalingMethod,
                       const QString &sPrintFootText, QWidget *parent = nullptr);
    // The same for a grid control; the preview opens over the grid's window.
    void SpreadPreview(fpSpread *obj, const QString &sRegKey, const QString &sTitle, const QString &sHeadLeft,
                       const QString &sHeadCenter, int printOT, double fLeft, double fRight, double fTop,
                       double fBottom, bool bPrintFoot, int iPrintScalingMethod, const QString &sPrintFootText);
};

// The print entry of the program (gPreview), or one of its own while there is none.
cFpPreview *FpPreview();
// Makes the start-up create a cFpPreview as gPreview.
void RegisterPrintEntry();
