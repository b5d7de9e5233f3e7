#pragma once
// Export of a grid to an Excel 97-2003 file in the program folder's ExpExcel folder, opened
// afterwards with the desktop's handler for the file.
#include <QString>
#include <functional>

class fpSpread;
class SpreadSheet;
class Biff8Workbook;

// Asks (unless bNoAsk), writes ExpExcel/Exp<YYMMDD_HHMMSS>.XLS and its log
// Exp<YYMMDD_HHMMSS>LOG.TXT, starts the opening of the file (bOpen; not waited for: when
// nothing opens it, a message says later where it was saved) and returns its path; "" when
// nothing was written. The grid is only read: its rows, texts and formulas are never touched. With bUnlock
// every cell of the grid is locked afterwards. bHeaders puts the column-header rows first,
// bold and centred. bBook names the sheet "Sheet1" instead of sSheetName.
QString ExportToExcelFile(fpSpread *spr, const QString &sSheetName, bool bUnlock, bool bNoAsk, bool bBook,
                          bool bOpen, bool bHeaders);

// The sheet of an export, built from the grid into the workbook: header rows (bHeaders), then
// rows 1..MaxRows with the values as computed, number formats, widths, hidden rows and
// columns, spans. False with a reason when the grid does not fit a sheet (65,536 rows
// including the header rows, 256 columns) or the sheet name is refused.
bool BuildExcelSheet(const SpreadSheet &grid, Biff8Workbook &book, const QString &sheetName, bool bHeaders,
                     QString *why);

// What opens an exported file: by default the desktop's opener, OpenDocument (skipped when
// the environment variable PELMORA_NO_OPEN is set); tests put their own in, which counts as
// opened. An empty function brings the default back.
using ExcelFileOpener = std::function<void(const QString &path)>;
void SetExcelFileOpener(ExcelFileOpener opener);
