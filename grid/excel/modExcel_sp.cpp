#include "grid/excel/modExcel_sp.h"
#include "core/launch/modLaunch.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "grid/excel/Biff8Writer.h"
#include "grid/sheet/fpSpread.h"
#include "platform/SafeFile.h"
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <cerrno>

namespace {

ExcelFileOpener &customOpener()
{
    static ExcelFileOpener opener;
    return opener;
}

QString notOpenedText(const QString &path, DocumentNotOpened why)
{
    const QString what = why == DocumentNotOpened::NoProgram
                             ? QStringLiteral("이 파일을 열 프로그램을 찾지 못했습니다.")
                             : QStringLiteral("이 파일을 열지 못했습니다.");
    return QStringLiteral("엑셀 파일을 저장했습니다.\r\n%1\r\n\r\n%2 파일을 직접 열어 보십시오.")
        .arg(QDir::toNativeSeparators(path), what);
}

// Started, not waited for: the window goes on at once, and the user hears of the file only
// when nothing opened it, whenever the desktop tells so.
void openExported(const QString &path)
{
    if (customOpener()) {
        customOpener()(path);
        return;
    }
    if (!qEnvironmentVariableIsEmpty("PELMORA_NO_OPEN"))
        return;
    OpenDocument(path, [path](DocumentNotOpened why) { MsgInfo(notOpenedText(path, why)); });
}

// A digit of the workbook's default font (9-point 굴림) is 6 pixels wide at 96 dpi; Excel
// counts column widths in such digits.
constexpr double DigitPixels = 6.0;

Biff8Style::HAlign excelHAlign(int hAlign)
{
    switch (hAlign) {
    case Spread::HAlignLeft: return Biff8Style::Left;
    case Spread::HAlignRight: return Biff8Style::Right;
    case Spread::HAlignCenter: return Biff8Style::Center;
    default: return Biff8Style::General;
    }
}

Biff8Style::VAlign excelVAlign(int vAlign)
{
    switch (vAlign) {
    case Spread::VAlignTop: return Biff8Style::Top;
    case Spread::VAlignBottom: return Biff8Style::Bottom;
    default: return Biff8Style::VCenter;
    }
}

// The Excel format that draws a number as the grid's number cell does.
QString numberFormat(const SpreadCellFormat &f)
{
    QString base = f.showSep ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (f.decPlaces > 0)
        base += QLatin1Char('.') + QString(f.decPlaces, QLatin1Char('0'));
    return f.negRed ? base + QStringLiteral(";[Red]-") + base : base;
}

int rowTwips(double gridHeight) { return gridHeight > 0 ? int(gridHeight * Spread::TwipsPerHeightUnit + 0.5) : 0; }

bool failWith(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

struct ExportResult {
    QString path;      // the written file, "" on failure
    QString why;       // the reason of a failure
    bool folderFailed = false;
};

// The export's file Exp<YYMMDD_HHMMSS>.XLS and its log Exp<YYMMDD_HHMMSS>LOG.TXT, each
// written whole under a name that is still free: an export cut off (a crash, kill -9) leaves
// neither an empty log nor a half file under either name, only a hidden half file that the
// next write into the folder removes. When that second's names are taken, the next second's.
ExportResult writeExport(const SpreadSheet &grid, const QString &sheetName, bool bHeaders)
{
    ExportResult res;
    const QString folder = AppPath(QStringLiteral("ExpExcel"));
    if (!QDir().mkpath(folder)) {
        res.folderFailed = true;
        res.why = QStringLiteral("엑셀 파일을 저장할 폴더를 만들 수 없습니다.\r\n%1\r\n\r\n"
                                 "이 폴더를 만들 수 있는지(쓰기 권한, 같은 이름의 파일) 확인하십시오.")
                      .arg(QDir::toNativeSeparators(folder));
        return res;
    }

    Biff8Workbook book;
    QString notBuilt; // why the file could not be made
    QByteArray data;
    if (BuildExcelSheet(grid, book, sheetName, bHeaders, &notBuilt))
        data = book.fileData(&notBuilt);
    const int headRows = bHeaders ? grid.ColHeaderRows() : 0;
    QString xlsPath;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0)
            QThread::msleep(1001 - QTime::currentTime().msec());
        const QString stem =
            folder + QStringLiteral("/Exp") + QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_HHmmss"));
        xlsPath = stem + QStringLiteral(".XLS");
        const QString logPath = stem + QStringLiteral("LOG.TXT");
        if (QFileInfo::exists(xlsPath) || QFileInfo::exists(logPath))
            continue;
        bool ok = !data.isEmpty();
        QString why = notBuilt;
        SafeFile::Failure f;
        if (ok && !SafeFile::WriteNew(xlsPath, data, &f)) {
            if (f.sysError == EEXIST)
                continue; // another export took the name meanwhile
            ok = false;
            why = Biff8Workbook::SaveFailedText(f.reason);
        }
        const QStringList lines{QFileInfo(xlsPath).fileName(),
                                QStringLiteral("시트: ") + sheetName,
                                QStringLiteral("행: %1 (머리행 %2), 열: %3")
                                    .arg(grid.MaxRows() + headRows)
                                    .arg(headRows)
                                    .arg(grid.MaxCols()),
                                ok ? QStringLiteral("결과: 성공") : QStringLiteral("결과: 실패 - ") + why};
        SafeFile::Failure lf;
        if (!SafeFile::WriteNew(logPath, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), &lf)) {
            // No export without its log.
            if (ok)
                QFile::remove(xlsPath);
            if (lf.sysError == EEXIST)
                continue;
            if (ok)
                why = lf.reason;
            ok = false;
            if (f.sysError == 0)
                f = lf;
        }
        if (ok) {
            res.path = xlsPath;
            return res;
        }
        // A failed export leaves no file; its log, when it could be written, tells why.
        res.why = why;
        if (f.sysError != 0 && !QFileInfo(folder).isWritable()) {
            res.folderFailed = true;
            res.why = QStringLiteral("엑셀 파일을 저장할 폴더에 쓸 수 없습니다.\r\n%1\r\n\r\n"
                                     "이 폴더의 쓰기 권한을 확인하십시오.")
                          .arg(QDir::toNativeSeparators(folder));
        }
        return res;
    }
    res.why = QStringLiteral("내보낼 파일 이름이 모두 사용 중입니다: %1").arg(xlsPath);
    return res;
}

void lockAllCells(fpSpread *spr)
{
    const int col = spr->Col(), row = spr->Row(), col2 = spr->Col2(), row2 = spr->Row2();
    const bool block = spr->BlockMode();
    spr->SetBlockMode(false);
    spr->SetCol(-1);
    spr->SetRow(-1);
    spr->SetLock(true);
    spr->SetBlockMode(block);
    spr->SetCol(col);
    spr->SetRow(row);
    spr->SetCol2(col2);
    spr->SetRow2(row2);
}

}  // namespace

void SetExcelFileOpener(ExcelFileOpener opener) { customOpener() = std::move(opener); }

bool BuildExcelSheet(const SpreadSheet &grid, Biff8Workbook &book, const QString &sheetName, bool bHeaders,
                     QString *why)
{
    const int headRows = bHeaders ? grid.ColHeaderRows() : 0;
    const int rows = grid.MaxRows(), cols = grid.MaxCols();
    if (headRows + rows > Biff8Sheet::MaxRows)
        return failWith(why, QStringLiteral("행이 너무 많습니다: %1행 (한 시트에 %2행까지)")
                                 .arg(headRows + rows)
                                 .arg(Biff8Sheet::MaxRows));
    if (cols > Biff8Sheet::MaxCols)
        return failWith(why, QStringLiteral("열이 너무 많습니다: %1열 (한 시트에 %2열까지)")
                                 .arg(cols)
                                 .arg(Biff8Sheet::MaxCols));
    Biff8Sheet *sheet = book.addSheet(sheetName);
    if (!sheet)
        return failWith(why, QStringLiteral("시트 이름으로 쓸 수 없습니다: \"%1\"").arg(sheetName));

    for (int c = 1; c <= cols; ++c) {
        sheet->setColumnWidth(c - 1, grid.ColWidth(c) * Spread::PixelsPerWidthUnit / DigitPixels);
        if (grid.IsColHidden(c))
            sheet->setColumnHidden(c - 1);
    }

    Biff8Style head;
    head.bold = true;
    head.hAlign = Biff8Style::Center;
    head.vAlign = Biff8Style::VCenter;
    const int headStyle = book.addStyle(head);
    for (int k = 1; k <= headRows; ++k) {
        sheet->setRowHeight(k - 1, rowTwips(grid.RowHeight(0)));
        for (int c = 1; c <= cols; ++c) {
            QString text;
            grid.GetText(c, Spread::HeaderRow(k), text);
            if (text.isEmpty())
                sheet->setBlank(k - 1, c - 1, headStyle);
            else
                sheet->setText(k - 1, c - 1, text, headStyle);
        }
    }

    for (int r = 1; r <= rows; ++r) {
        const int out = headRows + r - 1;
        if (grid.IsRowHidden(r))
            sheet->setRowHidden(out);
        sheet->setRowHeight(out, rowTwips(grid.RowHeight(r)));
        for (int c = 1; c <= cols; ++c) {
            const int type = grid.CellTypeAt(c, r);
            QString text;
            if (type == Spread::CellTypeButton)
                text = grid.DisplayText(c, r);
            else
                grid.GetText(c, r, text);
            if (text.isEmpty())
                continue;
            const SpreadCellFormat f = grid.FormatAt(c, r);
            Biff8Style st;
            st.bold = f.font.bold();
            st.hAlign = excelHAlign(f.hAlign);
            st.vAlign = excelVAlign(f.vAlign);
            // Number cells and formula results are numbers; every other cell keeps its text
            // as it stands ("0001" stays a code).
            double value = 0;
            const bool number = !grid.IsErrorAt(c, r) &&
                                (type == Spread::CellTypeNumber || grid.HasFormulaAt(c, r)) &&
                                grid.GetFloat(c, r, value);
            if (number) {
                if (type == Spread::CellTypeNumber)
                    st.numberFormat = numberFormat(f);
                sheet->setNumber(out, c - 1, value, book.addStyle(st));
            } else {
                sheet->setText(out, c - 1, text, book.addStyle(st));
            }
        }
    }

    for (const SpreadSpan &sp : grid.CellSpans()) {
        const int lastCol = std::min(sp.col + sp.numCols - 1, cols);
        if (lastCol > sp.col || sp.numRows > 1)
            sheet->mergeCells(headRows + sp.row - 1, sp.col - 1, headRows + sp.row + sp.numRows - 2, lastCol - 1);
    }

    if (!book.firstError().isEmpty())
        return failWith(why, book.firstError());
    return true;
}

QString ExportToExcelFile(fpSpread *spr, const QString &sSheetName, bool bUnlock, bool bNoAsk, bool bBook,
                          bool bOpen, bool bHeaders)
{
    if (!spr)
        return QString();
    if (spr->DataRowCnt() == 0) {
        MsgInfo(QStringLiteral("엑셀로 보낼 데이터가 없습니다.") + QStringLiteral("\r\n") +
                QStringLiteral("자료 검색후 엑셀로 보내세요."));
        return QString();
    }
    if (!bNoAsk) {
        const QString question = QStringList{QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?"), QString(),
                                             QStringLiteral("※내보낸 자료가 엑셀에서 편집되지 않을 경우,"),
                                             QStringLiteral("엑셀의 메뉴중 [도구] - [보호] -[시트보호 해제]를 클릭하세요.")}
                                     .join(QStringLiteral("\r\n"));
        if (MsgYesNo(question, QString(), true) != vbYes)
            return QString();
    }

    // The sheet is built from reads of the grid alone, so that a failure half-way leaves
    // every row, text and formula of the grid as it was.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ExportResult res = writeExport(*spr, bBook ? QStringLiteral("Sheet1") : sSheetName, bHeaders);
    QApplication::restoreOverrideCursor();

    if (res.folderFailed)
        MsgWarn(res.why);
    if (!res.path.isEmpty()) {
        if (bOpen)
            openExported(res.path);
    } else {
        MsgWarn(QStringLiteral("엑셀로 내보내기에 실패했습니다."));
    }
    if (bUnlock)
        lockAllCells(spr);
    return res.path;
}
