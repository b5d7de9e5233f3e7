/*
 * Shows the grids' right-button popup menu and carries out the chosen item. The item list depends
 * on the caller's flags. The row-height and font-size branches read the grid's current value, ask
 * for a new one through askNumber, apply it, and save the typed answer in the window's settings
 * under the window name plus sSuffix. The other items reset those stored settings, open the
 * report-column dialog, list the sheet keys, or toggle rows by the subtotal tag that IsSubTotalRow
 * checks.
 */
#include "grid/sheet/modGridMenu.h"
#include "core/forms/modFormIni.h"
#include "core/util/modMsgBox.h"
#include "core/util/modWinApi.h"
#include "grid/list/FrmSprRPTCol.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include <QInputDialog>
#include <cmath>

// Runs a modal text dialog filled in with def. A cancel returns a null QString, so callers testing
// isEmpty cannot tell it from an accepted empty answer.
QString GridInputBox(QWidget *parent, const QString &prompt, const QString &title, const QString &def)
{
    QInputDialog dlg(parent);
    dlg.setWindowTitle(title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(def);
    dlg.setInputMode(QInputDialog::TextInput);
    if (dlg.exec() != QDialog::Accepted) return QString();
    return dlg.textValue();
}

namespace {
// Asks until the answer's number is 0 or within lo..hi; "" when cancelled.
QString askNumber(QWidget *frm, const QString &prompt, const QString &title, double current, int lo, int hi, double &v)
{
    // With lo 8 and hi 100, an answer of "5" asks again, while "12" or "0" returns. Any answer
    // whose leading value is 0 ends the loop, so the caller must also check for an empty answer.
    QString answer;
    do {
        answer = GridInputBox(frm, prompt, title, QString::number(current));
        v = Spread::LeadingValue(answer);
    } while (v != 0 && (v < lo || v > hi));
    return answer;
}

// Toggles the hidden state of each row whose subtotal tag equals subtotalRows. With true only
// subtotal rows flip. With false every other row flips, so on a fully shown grid only the
// subtotals stay visible. A second call with the same flag restores the rows.
void flipRows(fpSpread *spr, bool subtotalRows)
{
    for (int r = 1; r <= spr->MaxRows(); ++r) {
        if (IsSubTotalRow(spr, r) != subtotalRows) continue;
        // SetRowHidden takes no row argument and acts on the Row register, so the register is set
        // to r first.
        spr->SetRow(r);
        spr->SetRowHidden(!spr->IsRowHidden(r));
    }
    spr->Refresh();
}
} // namespace

void ShowGridMenu(QWidget *frm, fpSpread *spr, bool bRptCols, const QString &sSuffix, bool bShortcuts, bool bSubtotal)
{
    if (!spr) return;
    QStringList items{QStringLiteral("01그리드 【줄높이】변경"), QStringLiteral("02【글자크기】       변경"),
                      QStringLiteral("-"), QStringLiteral("03폼 및 그리드 설정【초기화】")};
    // The report-column item needs bRptCols, and the shortcut list needs both bRptCols and
    // bShortcuts.
    if (bRptCols) items << QStringLiteral("-") << QStringLiteral("04【보고서】용 칼럼 설정");
    if (bRptCols && bShortcuts) items << QStringLiteral("-") << QStringLiteral("05시트내 【단축키】 목록");
    if (bSubtotal)
        items << QStringLiteral("-") << QStringLiteral("06【소계】숨김/보기") << QStringLiteral("07【소계만】보기/해제");
    items << QStringLiteral("-") << QStringLiteral("00메    뉴      닫    기");

    // The menu is given the window, or the grid itself when frm is null. The switch acts only on
    // ids 1 to 7; any other id does nothing.
    const long id = ShowPopupMenu(frm ? frm : spr, items);
    switch (id) {
    case 1: {
        // The current height of all rows (-1) is truncated, both for the default answer and for
        // the comparison. A cancel, or an answer equal to it, changes and saves nothing.
        const double current = std::trunc(spr->RowHeight(-1));
        double v = 0;
        const QString answer = askNumber(frm, QStringLiteral("변경할 그리드의 줄높이를 입력하세요.(입력범위: 8~100, 0:기본값)"),
                                         QStringLiteral("그리드의 줄높이 변경"), current, 8, 100, v);
        if (answer.isEmpty() || v == current) return;
        if (v != 0) {
            spr->SetRowHeight(-1, v);
            // The header row gets 2 more than the data rows, capped at 20: 12 gives 14, 17 gives
            // 19, and 19 gives 20.
            spr->SetRowHeight(0, v >= 18 ? 20 : v + 2);
        } else {
            // An answer of 0 falls back to ApplyDefaultGridLook, and the "0" is still saved like
            // any other answer.
            ApplyDefaultGridLook(spr);
        }
        // The answer text is saved as typed, not the parsed v.
        SaveSpreadIni_Gn(frm, spr, QStringLiteral("RowHeight"), answer, sSuffix);
        break;
    }
    case 2: {
        // FontSize reads the font at the Col/Row registers, so cell (1,1) stands for the whole
        // grid's size.
        spr->SetCol(1);
        spr->SetRow(1);
        const double current = std::round(spr->FontSize());
        double v = 0;
        const QString answer = askNumber(frm, QStringLiteral("변경할 글자의 크기를 입력하세요.(입력범위: 8~20, 0:기본값)"),
                                         QStringLiteral("그리드내 글자크기 변경"), current, 8, 20, v);
        if (answer.isEmpty() || v == current) return;
        if (v != 0) {
            // Block mode goes off so (-1,-1) addresses every cell. The header row is then set back
            // to 10, so only data cells keep v.
            spr->SetBlockMode(false);
            spr->SetCol(-1);
            spr->SetRow(-1);
            spr->SetFontSize(v);
            spr->SetRow(0);
            spr->SetFontSize(10);
        } else {
            ApplyDefaultGridLook(spr);
        }
        SaveSpreadIni_Gn(frm, spr, QStringLiteral("FontSize"), answer, sSuffix);
        break;
    }
    case 3: {
        const QString ask = QStringLiteral("해당폼의 폼의 위치 및 크기, 그리드의 각 칸의 넓이") + QStringLiteral("\n\n")
            + QStringLiteral(", 줄높이, 글자크기등이 모두 초기화 됩니다.") + QStringLiteral("\n\n")
            + QStringLiteral("초기화 하시겠습니까?");
        if (MsgYesNo(ask, QString(), true) != vbYes) return;
        // The stored settings are keyed by the window name plus sSuffix. With no window the key is
        // sSuffix alone.
        DelFormIni((frm ? frm->objectName() : QString()) + sSuffix);
        ApplyDefaultGridLook(spr);
        MsgInfo(QStringLiteral("초기화를 완료하였습니다.") + QStringLiteral("\n\n")
                + QStringLiteral("현재창을 닫고 다시 열어 주셔야 초기화된 형태가 제대로 보여집니다."));
        break;
    }
    case 4: {
        FrmSprRPTCol dlg(frm);
        dlg.SetParam(frm, spr);
        dlg.exec();
        break;
    }
    case 5:
        ShowSheetShortcuts(spr);
        break;
    case 6:
        flipRows(spr, true);
        break;
    case 7:
        flipRows(spr, false);
        break;
    default:
        break;
    }
}

void ShowSheetShortcuts(fpSpread *spr)
{
    const QStringList lines{QStringLiteral(" - Ctrl + H : 단축키 목록보기"), QStringLiteral(" - Ctrl + F : 찾기"),
                            QStringLiteral(" - Ctrl + E : 행숨김"), QStringLiteral(" - Ctrl + W : 행숨김 취소(아래/위행)")};
    MsgInfo(lines.join(QStringLiteral("\n\n")), QStringLiteral("시트내 단축키 목록"));
    // Focus returns to the grid once the message box is closed.
    if (spr) spr->setFocus();
}
