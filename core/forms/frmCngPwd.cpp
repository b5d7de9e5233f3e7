/*
 * A dialog for changing the login password of the user rows with code "00", taking the old
 * password, the new one and the new one again. Only a click on OK runs onOK, which checks the four
 * cases in turn and stops at the first that fails, with a message and the focus on the box to
 * correct. CheckOldPwd and SaveNewPwd are static, so they work without a dialog.
 */
#include "core/forms/frmCngPwd.h"
#include "core/forms/modFrmCtrl.h"
#include "core/db/modMDB_Func.h"
#include "core/launch/modMerulin.h"
#include "core/util/modMsgBox.h"
#include "core/util/modPassword.h"
#include "core/util/modTwips.h"
#include "platform/ChameleonButton.h"
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

// The user code that both the read and the update bind, so the check and the save touch the same
// rows.
static const QString kAdminCode = QStringLiteral("00");

frmCngPwd::frmCngPwd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCngPwd"));
    setWindowTitle(QStringLiteral("로그인 암호변경"));
    SetTitleButtons(this, TitleClose, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(TwipsToPxX(3615), TwipsToPxY(1785));

    QFont labelFont(QStringLiteral("굴림체"));
    labelFont.setPointSizeF(9);
    QFont boxFont(QStringLiteral("굴림"));
    boxFont.setPointSizeF(9.75);
    boxFont.setBold(true);
    static const char *const captions[3] = {"이전 암호:", "새암호:", "재입력:"};
    // Box tops in twips. Each label sits 45 twips lower than its box: the first box is at 97, so
    // its label is at 142.
    static const int tops[3] = {97, 547, 907};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setGeometry(RectTw(232, tops[i] + 45, 915, 195));
        Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label1[i]->setFont(labelFont);
        txtPass[i] = new QLineEdit(this);
        txtPass[i]->setObjectName(QStringLiteral("txtPass_%1").arg(i));
        txtPass[i]->setGeometry(RectTw(1222, tops[i], 2145, 315));
        txtPass[i]->setEchoMode(QLineEdit::Password);
        txtPass[i]->setFont(boxFont);
        txtPass[i]->setStyleSheet(QStringLiteral("QLineEdit { background: #EEFFEE; }"));
        SelectAllOnFocus(txtPass[i]);
    }
    btnOK = new ChameleonButton(QStringLiteral("확인 &O   "), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(RectTw(1170, 1305, 1080, 375));
    btnClose = new ChameleonButton(QStringLiteral("닫기 &C   "), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(RectTw(2250, 1305, 1125, 375));
    // The buttons act on a click only; Enter in a box is no click.
    for (ChameleonButton *b : {btnOK, btnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    InitFormFocus(this, {txtPass[0], txtPass[1], txtPass[2], btnOK, btnClose}, txtPass[0]);
    connect(btnOK, &QPushButton::clicked, this, &frmCngPwd::onOK);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    SetFormStyle(this, true);
    // Centred on the primary screen's free area. If there is no screen, the dialog stays where it
    // was placed.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    txtPass[0]->setFocus();
}

bool frmCngPwd::CheckOldPwd(const QString &password)
{
    Recordset rs;
    bool ok = false;
    // The check passes if any returned row matches, and the loop stops at the first match. If no
    // rows come back, the result is false.
    if (OpenRecordset(rs, QStringLiteral("SELECT loginpwd FROM local_user WHERE code = ?"), {kAdminCode}) > 0) {
        for (int r = 0; r < rs.RecordCount() && !ok; ++r)
            ok = MatchPwd(password, rs.value(r, 0).toString());
    }
    CloseRs(rs);
    return ok;
}

bool frmCngPwd::SaveNewPwd(const QString &password)
{
    // A hash that cannot be made (out of memory) must not store an empty password.
    const std::optional<QString> stored = MakePwdHash(password);
    // An empty optional means no hash was made, so nothing is written.
    if (!stored)
        return false;
    // Counts as saved only when ExecSQL returns more than zero.
    return ExecSQL(QStringLiteral("UPDATE local_user SET loginpwd = ? WHERE code = ?"), {*stored, kAdminCode}) > 0;
}

void frmCngPwd::onOK()
{
    // The old password is taken as typed, but the new one and its repeat are trimmed. So "abc "
    // typed as old and new compares "abc " with "abc", which differ.
    const QString oldPwd = txtPass[0]->text();
    const QString newPwd = txtPass[1]->text().trimmed();
    const QString again = txtPass[2]->text().trimmed();
    if (!CheckOldPwd(oldPwd)) {
        MsgInfo(QStringLiteral("이전암호가 틀립니다."));
        txtPass[0]->setFocus();
        return;
    }
    if (newPwd != again) {
        MsgInfo(QStringLiteral("새암호와 재입력이 같지 않습니다."));
        txtPass[1]->setFocus();
        return;
    }
    if (newPwd == oldPwd) {
        MsgInfo(QStringLiteral("이전암호와 새암호가 동일합니다."));
        txtPass[1]->setFocus();
        return;
    }
    // An empty new password is stored only if the user answers Yes. Any other answer returns the
    // keys to the new-password box.
    if (newPwd.isEmpty()) {
        const QStringList lines{QStringLiteral("새암호가 공란입니다."),
                                QStringLiteral("암호가 없으면 누구나 쉽게 로그인이 가능합니다."), QString(),
                                QStringLiteral("정말 변경하시겠습니까?")};
        if (MsgYesNo(lines.join(QStringLiteral("\r\n"))) != vbYes) {
            txtPass[1]->setFocus();
            return;
        }
    }
    // After a failed save the dialog stays open with its entries, so the user can try again.
    if (SaveNewPwd(newPwd)) {
        ShowNotice(QStringLiteral("자료가 저장되었습니다."), 500);
        accept();
    } else {
        MsgInfo(QStringLiteral("암호저장에 실패했습니다."));
    }
}
