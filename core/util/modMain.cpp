/*
 * Starts the program and holds its application-wide state. Main takes the single-instance lock and
 * calls StartUp. StartUp calls InitApp, which finds the database folder from the stored settings
 * (the program's own DBS folder or a network drive), reads the database key, opens dbMain.mdb,
 * upgrades its schema and loads the area names; StartUp then shows the login window. DestroyApp
 * closes the database and frees the preview entry that InitApp created. GetOption and
 * GetLoginUserInfo query the open database, so they rely on InitApp having succeeded.
 */
#include "core/util/modMain.h"
#include "core/db/DbKey.h"
#include "core/db/DbSchema.h"
#include "core/forms/FrmLogin.h"
#include "core/forms/PreviewEntry.h"
#include "core/util/modAreaPart.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMsgBox.h"
#include "platform/AppPaths.h"
#include "platform/NetDrive.h"
#include "platform/RegistryStore.h"
#include "platform/SingleInstance.h"
#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

QString gAppTitle = QStringLiteral("Pelmora");
QString gDBFile;
QString gDBPath;
int gCSType = 0;
PreviewEntry *gPreview = nullptr;
int gDecPlace = 0;
QString gPrintHeadLeft;
QString gLoginID;
QString LoginUserCode;
QString LoginUserName;

namespace Setting {
const char *const SecEnv = "환경설정";
const char *const SecConfig = "Config";
}

// Turns the UTF-8 literals used for setting names and messages into QString.
static QString S(const char *utf8) { return QString::fromUtf8(utf8); }

QString AppPath(const QString &rel)
{
    const QString base = AppPaths::programFolder();
    return rel.isEmpty() ? base : base + "/" + rel;
}

// Optional spaces and sign, then digits: " -12ab" matches " -12", which trims to -12, while "ab12"
// gives 0. A digit run too long for long long also gives 0, because toLongLong fails on it.
long long LeadingNumber(const QString &text)
{
    static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?[0-9]+"));
    const auto m = lead.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toLongLong() : 0;
}

// Accepts "1.", ".5" and "1.5": "1.5pt" gives 1.5 with found true, and "pt" gives 0.0 with found
// false, so the caller can tell a real zero from no number.
double LeadingReal(const QString &text, bool *found)
{
    static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)"));
    const auto m = lead.match(text);
    if (found)
        *found = m.hasMatch();
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

QString LocalDBPath() { return NetDrive::instance()->LocalPath(gDBPath); }

// The global and the stored setting change together, so the next start reads the same folder.
void SetDBPath(const QString &path)
{
    gDBPath = path;
    RegistryStore::SaveSetting(gAppTitle, S(Setting::SecConfig), S("DB경로"), path);
}

static bool folderExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

static QString serverNotFoundText()
{
    const QStringList lines{
        S("서버 컴퓨터를 찾을 수 없습니다."),
        S("다음 사항을 확인바랍니다."),
        QString(),
        S("1. 서버컴퓨터가 켜져 있는지 확인하세요."),
        QString(),
        S("2. 서버컴퓨터를 현 컴퓨터보다 늦게 켰는지 확인하세요."),
        S("   서버컴퓨터는 항상 제일 먼저 켜야 하며,"),
        S("   완전히 부팅후 다른 컴퓨터를 켜야 합니다."),
        QString(),
        S("3. 서버컴퓨터의 이름이 바뀌었는지 확인하세요."),
        QString(),
        S("4. 서버컴퓨터를 다른 컴퓨터로 이전 했는지 확인하세요."),
        QString(),
        S("5. 위 모든 사항이 아니라면 윈도우탐색기에서"),
        S("   서버컴퓨터에 접근이 가능한지 확인하세요."),
        S("   서버컴퓨터를 찾을수 없거나 접근이 불가능하다면"),
        S("   네트워크 장애이므로 컴퓨터를 구매한 곳이나"),
        S("   네트워크 공사를 한 업체에 문의하셔서 장애를 복구하시면 됩니다."),
        QString(),
        QString(),
        S("※ 만약, 현 컴퓨터의 DB로 연결하고자 할 경우"),
        "[" + AppPath() + S("]폴더안의 [Sondrake.exe]를 실행하시면 됩니다."),
    };
    return lines.join("\r\n");
}

bool InitApp()
{
    // The preview entry is rebuilt on each call, and the old one is deleted first so a repeated
    // InitApp does not leak it.
    delete gPreview;
    gPreview = CreatePreviewEntry();
    gPreview->SetAppName(gAppTitle);
    gSpreadShadow = true;
    gSubTotalMode = 1;

    // 0 keeps the database in the program's DBS folder; any other number reads a stored path that
    // may be on a network drive. A stored value that does not start with a number reads as 0.
    gCSType = int(LeadingNumber(RegistryStore::GetSetting(gAppTitle, S(Setting::SecEnv), S("CSType"), S("0"))));
    if (gCSType == 0) {
        // In local mode the stored path is overwritten with the program's own DBS folder on every
        // start.
        SetDBPath(AppPath(S("DBS")));
        if (!folderExists(LocalDBPath())) {
            MsgInfo(S("데이터베이스 파일을 찾을수 없습니다.") + "\r\n" + gDBPath);
            return false;
        }
    } else {
        gDBPath = RegistryStore::GetSetting(gAppTitle, S(Setting::SecConfig), S("DB경로"), AppPath(S("DBS")));
        if (gDBPath.isEmpty())
            SetDBPath(AppPath(S("DBS")));
        // A reconnection is tried only when both the network path and the drive are stored;
        // otherwise start-up carries on to the key and OpenDB with the unreachable path.
        if (!folderExists(LocalDBPath())) {
            const QString netPath = RegistryStore::GetSetting(gAppTitle, S(Setting::SecEnv), S("네트웍경로"));
            const QString netDrive = RegistryStore::GetSetting(gAppTitle, S(Setting::SecEnv), S("네트웍드라이브"));
            if (!netPath.isEmpty() && !netDrive.isEmpty()) {
                // left(2) takes the drive letter and colon ("Z:\DBS" gives "Z:"). The old mapping
                // on that letter is cancelled first, so the connection can take the letter again.
                const QString drive = gDBPath.left(2);
                NetDrive *nd = NetDrive::instance();
                nd->CancelNetConnection(drive);
                const QString got = nd->ConnectNetDrive(netPath, QString(), drive, false);
                if (got.isEmpty()) {
                    MsgInfo(serverNotFoundText());
                    return false;
                }
                // When the connection lands on another drive, for example "Y:", the database path
                // becomes "Y:\DBS" and the stored drive is updated to match.
                if (got != netDrive) {
                    SetDBPath(got + "\\DBS");
                    RegistryStore::SaveSetting(gAppTitle, S(Setting::SecEnv), S("네트웍드라이브"), got);
                }
            }
        }
    }

    // The key is needed to open the database, so a failure to read it ends start-up with the key's
    // own error text.
    QByteArray key;
    QString keyError;
    if (!DbKey::Read(&key, &keyError)) {
        MsgWarn(S("DB 연결 실패") + "\r\n" + keyError, S("오류"));
        return false;
    }
    const QString file = LocalDBPath() + "/dbMain.mdb";
    if (!OpenDB(file, key, false))
        return false;
    // gDBFile takes the opened file only after OpenDB succeeds.
    gDBFile = file;
    try {
        // A database of an older program version is brought up to date; a current one is
        // not written to.
        DbSchema::Upgrade(*gConn);
        LoadAreaPartNames();
    } catch (const DbError &e) {
        ShowRunError(e.number(), e.description(), S("InitApp"), S("Module"), S("modMain"));
        // On a schema or area-name error the database is closed, so a failed InitApp leaves no
        // connection open.
        CloseDB();
        return false;
    }
    return true;
}

// A failure while closing is shown rather than thrown, so the preview entry is still freed.
void DestroyApp()
{
    try {
        CloseDB();
    } catch (const std::exception &e) {
        ShowRunError(0, QString::fromUtf8(e.what()), S("DestroyApp"), S("Module"), S("modMain"));
    }
    delete gPreview;
    gPreview = nullptr;
}

bool StartUp()
{
    // The default file path is set before InitApp, which replaces it only after a successful open.
    gDBFile = AppPath(S("DBS/dbMain.mdb"));
    if (!InitApp())
        return false;
    // The login window deletes itself when it closes, so StartUp keeps no pointer to it.
    auto *login = new FrmLogin;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->Load();
    return true;
}

int Main()
{
    // Held while the program runs; the kernel lets go of it however the process ends.
    SingleInstance instance(QStringLiteral("Pelmora"));
    // HeldElsewhere stops with exit code 1; Unavailable only warns, and start-up goes on.
    const SingleInstance::Result lock = instance.acquire();
    if (lock == SingleInstance::Result::HeldElsewhere) {
        MsgInfo(S("이미 프로그램이 실행 중입니다."));
        return 1;
    }
    gAppTitle = QStringLiteral("Pelmora");
    // The program still starts, but the user learns that a second copy is not refused.
    if (lock == SingleInstance::Result::Unavailable)
        MsgWarn(S("프로그램이 이미 실행 중인지 확인할 수 없어, 두 번 실행되는 것을 막을 수 없습니다.") + "\r\n"
                + instance.unavailableReason() + "\r\n"
                + S("다른 사용자가 이 프로그램을 실행 중이면 함께 쓰지 마시고, 관리자에게 잠금 폴더의 권한을 확인해 달라고 하세요."));
    if (!StartUp()) {
        // The lock is released on both ways out: a failed start and the end of the event loop.
        instance.release();
        return 1;
    }
    const int rc = QApplication::exec();
    instance.release();
    return rc;
}

// Reads one option value. A missing row is inserted with def, so GetOption("x", "1") stores ("x",
// "1") the first time and returns "1". A negative count or a null value becomes a DbError, which
// is shown, and def is returned.
QString GetOption(const QString &name, const QString &def)
{
    Recordset rs;
    try {
        const long n = OpenRecordset(rs, QStringLiteral("SELECT optvalue FROM options WHERE optname = ?"), {name});
        if (n < 0)
            throw DbError(DbErr::ObjectNotFound, QStringLiteral("options 테이블을 읽을 수 없습니다."));
        if (n != 0) {
            const QVariant v = rs.Fields(QStringLiteral("optvalue"));
            if (v.isNull())
                throw DbError(94, QStringLiteral("Null 사용이 잘못되었습니다."));
            CloseRs(rs);
            return v.toString();
        }
        ExecSQL(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES (?, ?)"), {name, def});
        CloseRs(rs);
        return def;
    } catch (const DbError &e) {
        CloseRs(rs);
        ShowErrMsg(S("프로그램 수행도중 오류가 발생했습니다."), e.number(), e.description());
        return def;
    }
}

void GetLoginUserInfo()
{
    Recordset rs;
    // The login id is matched without regard to case, and only the first row is used. When no row
    // matches, the previous code and name stay as they were.
    if (OpenRecordset(rs, QStringLiteral("SELECT code, name FROM local_user WHERE upper(loginid) = upper(?)"), {gLoginID}) > 0) {
        LoginUserCode = rs.Fields(0).toString();
        LoginUserName = rs.Fields(1).toString();
    }
    CloseRs(rs);
}
