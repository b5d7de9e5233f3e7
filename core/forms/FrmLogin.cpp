/*
 * Runs the login dialog of the program. Load fills the id from the last one saved (ADMIN when
 * none), shows a hint when that user's stored password is empty, and otherwise fills a remembered
 * password when saving is on. DoLogin checks the id and password against local_user; closeEvent
 * then acts on the result: a good login loads the user's details and shows the main window, and
 * any other close tears the application down and ends the program. Remembered passwords are sealed
 * by UserDataProtection and stored as Base64Encode text in the program's Config settings. LoginOK,
 * IdChanged, PwdTyped and TryCount carry the state between these steps.
 */
#include "core/forms/FrmLogin.h"
#include "core/util/UserDataProtection.h"
#include "core/forms/frmMain.h"
#include "core/util/modCompileEnv.h"
#include "core/forms/modFrmCtrl.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "core/util/modPassword.h"
#include "core/util/modRadix64.h"
#include "core/util/modTwips.h"
#include "platform/RegistryStore.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

const QString FrmLogin::HintText = QStringLiteral("엔터를 치세요");

// The end action lives in a function-local static, so it exists before its first use; by default
// it leaves the event loop with exit code 0.
static std::function<void()> &endHandler()
{
    static std::function<void()> h = [] { QCoreApplication::exit(0); };
    return h;
}

void SetProgramEndHandler(std::function<void()> f)
{
    // An empty function brings back the default exit, so calling the handler never runs an empty
    // std::function, which would throw std::bad_function_call.
    endHandler() = f ? std::move(f) : [] { QCoreApplication::exit(0); };
}

void EndProgram() { endHandler()(); }

QString ProtectLoginPassword(const QString &password)
{
    // An empty result means the sealing failed; callers treat it as nothing to store.
    const auto sealed = UserDataProtection::Protect(password.toUtf8());
    return sealed ? Base64Encode(*sealed) : QString();
}

QString UnprotectLoginPassword(const QString &stored)
{
    // Empty, undecodable or unsealable stored text all give an empty password, so the box stays
    // blank.
    if (stored.isEmpty())
        return QString();
    const auto bytes = Base64Decode(stored);
    if (!bytes)
        return QString();
    const auto plain = UserDataProtection::Unprotect(*bytes);
    return plain ? QString::fromUtf8(*plain) : QString();
}

static QString cfg() { return QStringLiteral("Config"); }

FrmLogin::FrmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLogin"));
    SetTitleButtons(this, TitleClose, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(TwipsToPxX(5340), TwipsToPxY(1740));

    QFont boxFont(QStringLiteral("굴림"));
    boxFont.setPointSizeF(9.75);
    boxFont.setBold(true);
    const QString boxStyle = QStringLiteral("QLineEdit { background: #EEFFEE; }");

    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setGeometry(RectTw(3450, 630, 1650, 315));
    txtPass->setEchoMode(QLineEdit::Password);
    txtPass->setFont(boxFont);
    txtPass->setStyleSheet(boxStyle);
    SelectAllOnFocus(txtPass);

    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setGeometry(RectTw(1230, 630, 1335, 315));
    txtUser->setFont(boxFont);
    txtUser->setStyleSheet(boxStyle);
    SelectAllOnFocus(txtUser);
    // Hidden by default, yet DoLogin still checks the id it holds, which Load fills.
    txtUser->setVisible(false);

    chkSavePwd = new QCheckBox(QStringLiteral("저장"), this);
    chkSavePwd->setObjectName(QStringLiteral("chkSavePwd"));
    chkSavePwd->setGeometry(RectTw(3435, 1080, 690, 225));
    chkSavePwd->setStyleSheet(QStringLiteral("QCheckBox { background: white; }"));

    btnLogin = new QPushButton(QStringLiteral("로그인"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setGeometry(RectTw(4230, 990, 840, 405));
    const QPixmap face = ProgramPicture(QStringLiteral("btnlogin.png"));
    if (!face.isNull()) {
        btnLogin->setText(QString());
        btnLogin->setIcon(face);
        btnLogin->setIconSize(btnLogin->size() - QSize(6, 6));
        btnLogin->setToolTip(QStringLiteral("로그인"));
    }
    // The default button, so Enter in the password box presses it.
    btnLogin->setDefault(true);
    btnLogin->setAutoDefault(true);

    // The password first: the id box is hidden unless the user asks for it.
    InitFormFocus(this, {txtPass, txtUser, chkSavePwd, btnLogin}, txtPass);

    txtPass->installEventFilter(this);
    txtUser->installEventFilter(this);

    connect(btnLogin, &QPushButton::clicked, this, &FrmLogin::DoLogin);
    connect(txtPass, &QLineEdit::textChanged, this, [this] {
        // Load's setText runs before show, so a remembered password filled there does not count as
        // typed.
        if (isVisible())
            PwdTyped = true;
    });
    // Ids are kept in upper case, and the caret is put back because setText moves it to the end:
    // typing "a" after "ADM" gives "ADMA" with the caret still at 4. A new id typed while the
    // empty-password hint shows drops the hint and the password.
    connect(txtUser, &QLineEdit::textEdited, this, [this](const QString &t) {
        const QString up = t.toUpper();
        if (up != t) {
            const int pos = txtUser->cursorPosition();
            txtUser->setText(up);
            txtUser->setCursorPosition(pos);
        }
        if (isVisible() && m_hint) {
            setHint(false);
            txtPass->clear();
        }
    });
    // clicked fires only on a user's click, never on Load's setChecked, so loading does not
    // rewrite the settings.
    connect(chkSavePwd, &QCheckBox::clicked, this, [this] {
        if (isVisible())
            savePasswordChoice();
    });
}

void FrmLogin::setHint(bool on)
{
    // The box stays masked; the hint is only a placeholder.
    m_hint = on;
    txtPass->setPlaceholderText(on ? HintText : QString());
}

void FrmLogin::savePasswordChoice()
{
    const bool on = chkSavePwd->isChecked();
    RegistryStore::SaveSetting(gAppTitle, cfg(), QStringLiteral("SavePWD"), on ? QStringLiteral("1") : QStringLiteral("0"));
    const QString pwd = txtPass->text();
    // Unticked, or ticked with an empty box, still writes the SavePWD choice and wipes the stored
    // password.
    if (!on || pwd.isEmpty()) {
        RegistryStore::SaveSetting(gAppTitle, cfg(), QStringLiteral("passwd"), QString());
        return;
    }
    // Without the keyring (locked, not running) nothing new is remembered, and what was
    // remembered stays for when the keyring is back.
    const QString sealed = ProtectLoginPassword(pwd);
    if (!sealed.isEmpty())
        RegistryStore::SaveSetting(gAppTitle, cfg(), QStringLiteral("passwd"), sealed);
}

bool FrmLogin::CheckLogin(const QString &id, const QString &password)
{
    Recordset rs;
    // Both sides go through upper, so the id matches in any case; a failed query has already shown
    // its message and counts as a failed login.
    if (OpenRecordset(rs, QStringLiteral("SELECT loginpwd FROM local_user WHERE upper(loginid) = upper(?)"), {id}) < 0)
        return false;
    // Every row for the id is tried, so a match in any of them logs in.
    for (; !rs.EOF_(); rs.MoveNext())
        if (MatchPwd(password, rs.Fields(0).toString()))
            return true;
    return false;
}

bool FrmLogin::IsEmptyPassword(const QString &id)
{
    try {
        // No connection, no row (a null value), an empty stored password and a failed query all
        // count as empty, which brings up the first-login hint.
        const QVariant v = gConn ? gConn->scalar(QStringLiteral("SELECT loginpwd FROM local_user WHERE upper(loginid) = upper(?)"), {id})
                                 : QVariant();
        return v.isNull() || v.toString().isEmpty();
    } catch (const DbError &) {
        return true;
    }
}

void FrmLogin::Load()
{
    // Reset on each load, before anything is read from the settings.
    LoginOK = false;
    IdChanged = false;
    setWindowTitle(gAppTitle + QStringLiteral(" 로그인"));
    LoadLoginBG(this);
    // Saving counts as on only when the stored text leads with the number 1: "1" is on, "" or "0"
    // is off.
    chkSavePwd->setChecked(LeadingNumber(RegistryStore::GetSetting(gAppTitle, cfg(), QStringLiteral("SavePWD"))) == 1);
    QString id = RegistryStore::GetSetting(gAppTitle, cfg(), QStringLiteral("RecentID"));
    if (id.isEmpty())
        id = QStringLiteral("ADMIN");
    txtUser->setText(id.toUpper());
    // A user with no password gets the hint, never a remembered password.
    if (IsEmptyPassword(id)) {
        setHint(true);
    } else if (chkSavePwd->isChecked()) {
        const QString stored = RegistryStore::GetSetting(gAppTitle, cfg(), QStringLiteral("passwd"));
        if (!stored.isEmpty())
            txtPass->setText(UnprotectLoginPassword(stored));
    }
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    txtPass->setFocus();
    // Cleared after show and setFocus, so a remembered password filled above is not taken as
    // typed.
    PwdTyped = false;
}

void FrmLogin::DoLogin()
{
    if (txtUser->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("사용자 ID를 입력하세요."));
        if (txtUser->isVisible())
            txtUser->setFocus();
        return;
    }
    // Only tries with an id count towards the limit.
    ++TryCount;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Not trimmed: blanks count.
    const QString password = txtPass->text();
    LoginOK = CheckLogin(txtUser->text(), password);
    QApplication::restoreOverrideCursor();
    if (LoginOK) {
        // RecentID is written only when the id box lost the focus with text other than what it had
        // on gaining it.
        if (IdChanged)
            RegistryStore::SaveSetting(gAppTitle, cfg(), QStringLiteral("RecentID"), txtUser->text());
        // Only a password typed since the box last took the focus is remembered. An empty password
        // is always written, and a failed seal of a non-empty one leaves the old stored value.
        if (chkSavePwd->isChecked() && PwdTyped) {
            const QString sealed = ProtectLoginPassword(password);
            if (!sealed.isEmpty() || password.isEmpty())
                RegistryStore::SaveSetting(gAppTitle, cfg(), QStringLiteral("passwd"), sealed);
        }
        close();
        return;
    }
    // On the third failed try, TryCount 3, the dialog closes with LoginOK false, so closeEvent
    // ends the program.
    if (TryCount >= 3) {
        MsgInfo(QStringLiteral("암호입력 제한 횟수를 초과하여, 프로그램이 종료됩니다."));
        close();
        return;
    }
    MsgInfo(QStringList{QStringLiteral("유저명과 암호가 일치하지 않습니다."), QString(),
                        QStringLiteral("존재하지 않는 유저명이거나,"), QStringLiteral("암호가 잘못 입력되었습니다."),
                        QString(), QStringLiteral("※최초 접속인 경우, 암호란을 비우고 엔터키를 치세요.")}
                .join("\r\n"));
    txtPass->setFocus();
    txtPass->selectAll();
}

void FrmLogin::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Answering no leaves the dialog open, with LoginOK unchanged.
        if (MsgYesNo(QStringLiteral("프로그램을 종료하시겠습니까?"), QString(), true) == vbYes) {
            LoginOK = false;
            close();
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmLogin::reject()
{
    // Esc is asked about in keyPressEvent; any other reject is a plain close.
    close();
}

bool FrmLogin::eventFilter(QObject *o, QEvent *e)
{
    if (o == txtPass && e->type() == QEvent::FocusIn) {
        txtPass->selectAll();
        PwdTyped = false;
    } else if (o == txtUser) {
        if (e->type() == QEvent::FocusIn) {
            // The text on arrival, compared on focus out to set IdChanged.
            m_idReference = txtUser->text();
            txtUser->selectAll();
        } else if (e->type() == QEvent::FocusOut) {
            if (txtUser->text() != m_idReference)
                IdChanged = true;
        } else if (e->type() == QEvent::KeyPress) {
            // Enter, Down and Up go to EnterToTab and are taken here, so Enter in the id box never
            // reaches the default button.
            const int k = VbKeyCode(static_cast<QKeyEvent *>(e));
            if (k == vbKeyReturn || k == vbKeyDown || k == vbKeyUp) {
                EnterToTab(k);
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmLogin::closeEvent(QCloseEvent *e)
{
    // m_closing makes the work below run once; any later close is only accepted.
    if (m_closing) {
        e->accept();
        return;
    }
    m_closing = true;
    e->accept();
    if (LoginOK) {
        gLoginID = txtUser->text();
        try {
            // A failure loading the user's details is shown, but the main window still opens.
            GetLoginUserInfo();
        } catch (const DbError &err) {
            ShowRunError(err.number(), err.description(), QStringLiteral("GetLoginUserInfo"), QStringLiteral("Module"),
                         QStringLiteral("modMain"));
        }
        ShowMainWindow();
    } else {
        // Any close without a good login ends here: Esc answered yes, the title bar's close
        // button, a reject or the third failure.
        DestroyApp();
        EndProgram();
    }
}
