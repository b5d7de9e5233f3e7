// The network setup dialog driven by mouse clicks: its states, the folder browser, the
// connect button, saving as server or client, and the share search against a private Samba
// server on loopback (only the workgroup level is made up). At the end the whole road: search,
// a real mount of the found share and the next start on the mapped drive.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/network/FrmTool_NTSetup.h"
#include "core/network/NetResource.h"
#include "core/util/modMain.h"
#include "core/network/modNTDrv.h"
#include "core/util/modTwips.h"
#include "net/NetFixture.h"
#include "platform/ChameleonButton.h"
#include "platform/RegistryStore.h"
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Turns a UTF-8 literal into a QString, so the Korean setting keys and messages compare exactly
// with what the dialog uses.
QString S(const char *s) { return QString::fromUtf8(s); }
// Reads from the same settings section that envSet writes, so a test checks exactly what the
// dialog stored there.
QString envGet(const char *key) { return RegistryStore::GetSetting(gAppTitle, S("환경설정"), S(key)); }
void envSet(const char *key, const QString &v) { RegistryStore::SaveSetting(gAppTitle, S("환경설정"), S(key), v); }

// Returns the raw settings file, or an empty array when it cannot be opened. Comparing two
// snapshots proves that a click wrote nothing at all, not only that the checked keys kept their
// values.
QByteArray settingsBytes()
{
    QFile f(RegistryStore::FilePath(gAppTitle));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A drive layer that answers as told and records its calls.
class FakeDrive : public NetDrive
{
public:
    QString answer;
    // One entry per call, in call order, such as "connect remote|drive|forced" or "cancel drive".
    // Tests compare the whole list, so any extra call makes them fail.
    QStringList calls;
    // The unnamed second argument is neither recorded nor used. For example, remote \\srv\share
    // with an empty drive and forced true records "connect \\srv\share||forced".
    QString ConnectNetDrive(const QString &remote, const QString &, const QString &drive, bool forced) override
    {
        calls << QString("connect %1|%2|%3").arg(remote, drive, forced ? "forced" : "-");
        return answer;
    }
    bool CancelNetConnection(const QString &drive) override
    {
        calls << "cancel " + drive;
        // Records the call and then reports that cancelling failed.
        return false;
    }
};

// Clicks the centre of the button through the event system, so the dialog's click handlers run as
// they would for a user.
void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center()); }

// The dialog as a test opens it: loaded and shown.
struct Dialog
{
    FrmTool_NTSetup dlg;
    Dialog()
    {
        // Load runs before show, so each test sets the settings and gCSType before it constructs a
        // Dialog.
        dlg.Load();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    }
    // Selects the client option, then clicks the auto-search box only when its state differs from
    // the wanted one, because each click flips it.
    void client(bool autoSearch)
    {
        click(dlg.optCSType[1]);
        if (dlg.chkAutoFindSvr->isChecked() != autoSearch)
            click(dlg.chkAutoFindSvr);
    }
    // Searches the dialog's nodes one by one for the key and returns nullptr when no node matches.
    QTreeWidgetItem *node(const QString &key) const
    {
        for (QTreeWidgetItem *n : dlg.Nodes())
            if (FrmTool_NTSetup::NodeKey(n) == key)
                return n;
        return nullptr;
    }
};

// The message shown after a successful save; tests look for it among all boxes with hasBox.
QString savedText()
{
    return S("설정이 저장되었습니다.\r\n프로그램을 다시 시작해야 정상적으로 적용됩니다.\r\n\r\n프로그램을 종료후 다시 시작하세요.");
}

// Builds the message the search reports when it finds no server; the share name searched for is
// appended at the end, so noServerText("pelmora") ends in "pelmora".
QString noServerText(const QString &share)
{
    return S("네트워크상에서 서버를 찾을 수 없습니다.\r\n먼저, 서버 컴퓨터의 해당 프로그램 폴더를 읽기/쓰기권한으로 공유하세요.\r\n\r\n찾을 공유명:")
           + share;
}

// True when any recorded box had exactly this text; other boxes may have appeared as well.
bool hasBox(const BoxAnswerer &b, const QString &text)
{
    return b.texts().contains(text);
}
}

// Qt Test runs each private slot as a test in declaration order. It calls cleanup after every
// test, and calls initTestCase and cleanupTestCase once around them all.
class TstNtSetup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void firstOpen();
    void clientOpen();
    void optionsAndAdvanced();
    void browseFolder();
    void folderToServerPath_data();
    void folderToServerPath();
    void connectButton_data();
    void connectButton();
    void serverSave();
    void clientSaveAsTyped_data();
    void clientSaveAsTyped();
    void searchFindsOneShare();
    void searchMessages_data();
    void searchMessages();
    void searchConnectsAndNextStartMaps();

private:
    // Started once in initTestCase and stopped in cleanupTestCase. m_smbError holds the failure
    // text from start, and tests that need the server skip when it is non-empty.
    std::unique_ptr<NetFixture::SmbServer> m_smb;
    QString m_smbError;
    // The search asks the private server; the workgroup level lists the given servers.
    NetFixture::LayeredBrowser *browser(const QStringList &servers, int port = 0, int timeoutMs = 5000)
    {
        // A port of 0 selects the private server's port, while another port points the browser
        // elsewhere, as searchMessages does with a silent server. The browser becomes the global
        // instance, which cleanup clears after every test.
        auto *b = new NetFixture::LayeredBrowser(port ? port : m_smb->port(), timeoutMs);
        // The workgroup level lists exactly these server names, all under TESTGRP.
        b->servers = {{"TESTGRP", servers}};
        NetBrowser::setInstance(b);
        return b;
    }
};

void TstNtSetup::initTestCase()
{
    // Its result is discarded here; searchConnectsAndNextStartMaps calls it again and skips when
    // the reason is non-empty.
    NetFixture::mountUnavailableReason();
    m_smb = std::make_unique<NetFixture::SmbServer>("Pelmora");
    m_smbError = m_smb->start();
}

void TstNtSetup::cleanupTestCase() { m_smb.reset(); }

void TstNtSetup::cleanup()
{
    // Clearing both global layers and gCSType keeps a fake drive, a browser or a client state set
    // by one test out of the next test.
    NetDrive::setInstance(nullptr);
    NetBrowser::setInstance(nullptr);
    gCSType = 0;
}

void TstNtSetup::firstOpen()
{
    TestEnv env;
    gCSType = 0;
    Dialog d;
    FrmTool_NTSetup &dlg = d.dlg;
    QCOMPARE(dlg.windowTitle(), S("네트워크 설정"));
    // With gCSType at 0 the server option is selected, and both inputs and the advanced frame
    // start disabled, with the frame hidden.
    QVERIFY(dlg.optCSType[0]->isChecked());
    QVERIFY(dlg.txtInput[0]->text().isEmpty() && dlg.txtInput[1]->text().isEmpty());
    QVERIFY(!dlg.txtInput[0]->isEnabled() && !dlg.txtInput[1]->isEnabled());
    QVERIFY(!dlg.FraSvrSetup->isEnabled());
    QVERIFY(dlg.FraSvrSetup->isHidden());
    QVERIFY(dlg.chkAutoFindSvr->isChecked());
    QVERIFY(dlg.btnAutoNTDrv->isEnabledTo(dlg.FraSvrSetup));
    QVERIFY(dlg.lblStatus->isHidden());
    QVERIFY(!dlg.tvwNetwork->isVisible());
    // The full height is a fixed twip value converted to pixels. While the advanced frame is
    // hidden, the dialog is shorter by two further twip amounts.
    QCOMPARE(dlg.FullHeight(), TwipsToPxY(2295));
    QCOMPARE(dlg.height(), dlg.FullHeight() - TwipsToPxY(1230) - TwipsToPxY(100));
    // No key saves: Enter in a box is no click of a button.
    for (ChameleonButton *b : {dlg.btnSave, dlg.btnClose, dlg.btnPath, dlg.btnAutoNTDrv})
        QVERIFY(!b->autoDefault() && !b->isDefault());
}

void TstNtSetup::clientOpen()
{
    TestEnv env;
    envSet("네트웍경로", "\\\\srv\\Pelmora");
    envSet("네트웍드라이브", "Z:");
    // Client state with a stored path and drive: Load must copy both into the inputs and enable
    // them.
    gCSType = 1;
    Dialog d;
    FrmTool_NTSetup &dlg = d.dlg;
    QVERIFY(dlg.optCSType[1]->isChecked());
    QCOMPARE(dlg.txtInput[0]->text(), QString("\\\\srv\\Pelmora"));
    QCOMPARE(dlg.txtInput[1]->text(), QString("Z:"));
    QVERIFY(dlg.txtInput[0]->isEnabled() && dlg.txtInput[1]->isEnabled());
    QVERIFY(dlg.chkAutoFindSvr->isEnabled() && dlg.chkAutoFindSvr->isChecked());
    // A drive already set: nothing to connect.
    QVERIFY(!dlg.btnAutoNTDrv->isEnabledTo(dlg.FraSvrSetup));
}

void TstNtSetup::optionsAndAdvanced()
{
    TestEnv env;
    Dialog d;
    FrmTool_NTSetup &dlg = d.dlg;
    // Opening the advanced options shows the frame and grows the dialog to its full height; a
    // second click near the end hides the frame and restores the shorter height.
    click(dlg.chkAdven);
    QVERIFY(dlg.FraSvrSetup->isVisible());
    QCOMPARE(dlg.height(), dlg.FullHeight());

    click(dlg.optCSType[1]);
    QVERIFY(dlg.FraSvrSetup->isEnabled() && dlg.txtInput[0]->isEnabled());
    QVERIFY(dlg.chkAutoFindSvr->isEnabled());
    click(dlg.chkAutoFindSvr); // changes nothing else
    QVERIFY(!dlg.chkAutoFindSvr->isChecked());
    QVERIFY(dlg.txtInput[0]->isEnabled());
    // Enter in a box moves on to the next field, Up back.
    dlg.txtInput[0]->setFocus();
    // Return in the first input moves focus to the path button. QTRY_COMPARE polls because the
    // focus change can arrive through the event loop.
    QTest::keyClick(dlg.txtInput[0], Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dlg.btnPath));
    // Switching back to the server option disables the inputs and the frame again.
    click(dlg.optCSType[0]);
    QVERIFY(!dlg.txtInput[0]->isEnabled() && !dlg.FraSvrSetup->isEnabled());
    // The client without the automatic search: the inputs stay closed.
    click(dlg.optCSType[1]);
    // The auto-search box is still unchecked from the earlier click. Unchecking it earlier left
    // the input enabled, but choosing client again with search off keeps the input disabled.
    QVERIFY(!dlg.txtInput[0]->isEnabled());

    click(dlg.chkAdven);
    QVERIFY(dlg.FraSvrSetup->isHidden());
    QCOMPARE(dlg.height(), dlg.FullHeight() - TwipsToPxY(1230) - TwipsToPxY(100));
    // Close hides the dialog without any message box being answered.
    click(dlg.btnClose);
    QVERIFY(!dlg.isVisible());
}

void TstNtSetup::browseFolder()
{
    TestEnv env;
    envSet("네트웍드라이브", "Z:");
    gCSType = 1;
    Dialog d;
    FrmTool_NTSetup &dlg = d.dlg;
    // With a drive already stored, the connect button starts disabled, as in clientOpen.
    QVERIFY(!dlg.btnAutoNTDrv->isEnabled());
    const QString folder = env.root() + "/server-folder";
    QDir().mkpath(folder);
    BoxAnswerer boxes;
    QString title;
    bool cancel = false;
    // Runs for each other modal window. It ignores anything that is not a visible QFileDialog,
    // records the title, then rejects the dialog or accepts it with folder as its directory,
    // depending on cancel.
    boxes.onOtherModal([&](QWidget *w) {
        auto *fd = qobject_cast<QFileDialog *>(w);
        if (!fd || !fd->isVisible())
            return;
        title = fd->windowTitle();
        if (cancel) {
            fd->reject();
        } else {
            // The folder shown is the choice when nothing in it is selected.
            fd->setDirectory(folder);
            // Closes through QDialog::done with Accepted, so the file dialog returns as if the
            // user had confirmed.
            static_cast<QDialog *>(fd)->done(QDialog::Accepted);
        }
    });
    click(dlg.chkAdven);
    click(dlg.btnPath);
    // The title names the program folder Pelmora in corner brackets.
    QCOMPARE(title, S("서버 경로 설정(서버내『Pelmora』폴더를 선택하세요.)"));
    // Choosing a folder fills the path, clears the drive and enables connect, even though a drive
    // was stored before.
    QCOMPARE(dlg.txtInput[0]->text(), folder);
    QVERIFY(dlg.txtInput[1]->text().isEmpty());
    QVERIFY(dlg.btnAutoNTDrv->isEnabled());

    dlg.txtInput[1]->setText("Z:");
    // Cancelling is not a no-op: it clears both inputs, keeps connect enabled and shows no message
    // box.
    cancel = true;
    click(dlg.btnPath);
    QVERIFY(dlg.txtInput[0]->text().isEmpty());
    QVERIFY(dlg.txtInput[1]->text().isEmpty());
    QVERIFY(dlg.btnAutoNTDrv->isEnabled());
    QVERIFY(boxes.boxes.isEmpty());
}

void TstNtSetup::folderToServerPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    // Only a gvfs SMB mount at the share's root becomes a UNC path; server=srv1,share=pelmora
    // gives \\srv1\pelmora. A folder below the share and a local folder come back unchanged.
    QTest::newRow("desktop network share") << "/run/user/1000/gvfs/smb-share:server=srv1,share=pelmora"
                                           << "\\\\srv1\\pelmora";
    QTest::newRow("folder inside the share") << "/run/user/1000/gvfs/smb-share:server=srv1,share=p/DBS"
                                             << "/run/user/1000/gvfs/smb-share:server=srv1,share=p/DBS";
    QTest::newRow("local folder") << "/home/u/Pelmora" << "/home/u/Pelmora";
}

void TstNtSetup::folderToServerPath()
{
    QFETCH(QString, folder);
    // QTEST compares the result with the "path" column of the current row.
    QTEST(FrmTool_NTSetup::FolderToServerPath(folder), "path");
}

void TstNtSetup::connectButton_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("real");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("drive");
    // Each row gives the typed path, whether the real Linux drive layer is used, the start of the
    // expected message, and the drive expected in the second input. An empty path is refused
    // before any connect.
    QTest::newRow("no path") << "" << false << S("서버경로를 먼저 설정하세요.") << "";
    // Shell characters and option-like text go to the real layer, which must answer with a message
    // and leave the drive empty.
    QTest::newRow("shell characters") << "\\\\srv\\sh;rm" << true << S("드라이브 연결이 실패되었습니다.") << "";
    QTest::newRow("options") << "\\\\srv\\share -o x" << true << S("드라이브 연결이 실패되었습니다.") << "";
    // Leading and trailing spaces are trimmed before connecting, as the recorded call \\srv\share
    // shows.
    QTest::newRow("connected") << "  \\\\srv\\share " << false << "" << "H:";
}

void TstNtSetup::connectButton()
{
    QFETCH(QString, typed);
    QFETCH(bool, real);
    QFETCH(QString, box);
    QFETCH(QString, drive);
    TestEnv env;
    // Only the fake rows keep a pointer for checking calls; the other rows install the real
    // LinuxNetDrive.
    FakeDrive *fake = real ? nullptr : new FakeDrive;
    if (fake) {
        fake->answer = "H:";
        NetDrive::setInstance(fake);
    } else {
        NetDrive::setInstance(new LinuxNetDrive);
    }
    Dialog d;
    FrmTool_NTSetup &dlg = d.dlg;
    click(dlg.chkAdven);
    d.client(true);
    dlg.txtInput[0]->setText(typed);
    const QByteArray before = settingsBytes();
    BoxAnswerer boxes;
    click(dlg.btnAutoNTDrv);
    QCOMPARE(dlg.txtInput[1]->text(), drive);
    // The connect button stays enabled exactly when no drive was filled in; the connected row gets
    // H: and a disabled button.
    QCOMPARE(dlg.btnAutoNTDrv->isEnabled(), drive.isEmpty());
    // Connecting on its own writes nothing to the settings file.
    QCOMPARE(settingsBytes(), before);
    if (box.isEmpty()) {
        QVERIFY(fake);
        // The call is forced and passes an empty drive argument; the fake's answer H: is what
        // lands in the second input.
        QCOMPARE(fake->calls, QStringList{"connect \\\\srv\\share||forced"});
    } else {
        QVERIFY(!boxes.boxes.isEmpty());
        // Only the start is compared, and the full text is printed on failure.
        QVERIFY2(boxes.boxes[0].text.startsWith(box), qPrintable(boxes.boxes[0].text));
    }
}

void TstNtSetup::serverSave()
{
    TestEnv env;
    envSet("네트웍경로", "\\\\old\\Pelmora");
    envSet("네트웍드라이브", "Y:");
    // The starting state is a client on drive Y:, with the database path on that drive.
    RegistryStore::SaveSetting(gAppTitle, "Config", S("DB경로"), "Y:\\DBS");
    gCSType = 1;
    auto *fake = new FakeDrive;
    NetDrive::setInstance(fake);
    Dialog d;
    BoxAnswerer boxes;
    click(d.dlg.optCSType[0]);
    click(d.dlg.btnSave);
    QVERIFY(hasBox(boxes, savedText()));
    QVERIFY(!d.dlg.isVisible());
    QCOMPARE(gCSType, 0);
    QCOMPARE(envGet("CSType"), QString("0"));
    // Saving as server points the database path at the program's own DBS folder, both in the
    // settings and in gDBPath.
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", S("DB경로")), AppPath("DBS"));
    QCOMPARE(gDBPath, AppPath("DBS"));
    // The client's path and drive stay as they were.
    QCOMPARE(envGet("네트웍경로"), QString("\\\\old\\Pelmora"));
    QCOMPARE(envGet("네트웍드라이브"), QString("Y:"));
    // Saving as server neither connects nor cancels any drive.
    QVERIFY(fake->calls.isEmpty());
}

void TstNtSetup::clientSaveAsTyped_data()
{
    QTest::addColumn<QString>("drive");
    QTest::addColumn<bool>("saved");
    QTest::newRow("path and drive") << "Q:" << true;
    // Any non-empty text counts as a filled drive, so "0" is saved; only an empty drive is
    // refused.
    QTest::newRow("drive 0 counts as filled") << "0" << true;
    QTest::newRow("drive missing") << "" << false;
}

void TstNtSetup::clientSaveAsTyped()
{
    QFETCH(QString, drive);
    QFETCH(bool, saved);
    TestEnv env;
    auto *fake = new FakeDrive;
    NetDrive::setInstance(fake);
    Dialog d;
    FrmTool_NTSetup &dlg = d.dlg;
    click(dlg.chkAdven);
    d.client(true);
    click(dlg.chkAutoFindSvr); // search off: the typed values are stored as they are
    QVERIFY(!dlg.chkAutoFindSvr->isChecked());
    dlg.txtInput[0]->setText("\\\\srv\\Pelmora");
    dlg.txtInput[1]->setText(drive);
    const QByteArray before = settingsBytes();
    BoxAnswerer boxes;
    click(dlg.btnSave);
    QVERIFY(fake->calls.isEmpty());
    if (saved) {
        QVERIFY(hasBox(boxes, savedText()));
        QCOMPARE(envGet("CSType"), QString("1"));
        QCOMPARE(gCSType, 1);
        QCOMPARE(envGet("네트웍경로"), QString("\\\\srv\\Pelmora"));
        QCOMPARE(envGet("네트웍드라이브"), drive);
        // The database path is the drive followed by \DBS, so Q: gives Q:\DBS and 0 gives 0\DBS.
        QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", S("DB경로")), drive + "\\DBS");
        QVERIFY(!dlg.isVisible());
    } else {
        // A refusal shows exactly one box, leaves the settings file and gCSType untouched, keeps
        // the dialog open and puts focus on the drive input.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, S("[네트웍 Drive]은(는) 필수 입력 사항입니다."));
        QCOMPARE(boxes.boxes[0].title, S("필수입력"));
        QCOMPARE(settingsBytes(), before);
        QCOMPARE(gCSType, 0);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.focusWidget(), static_cast<QWidget *>(dlg.txtInput[1]));
    }
}

void TstNtSetup::searchFindsOneShare()
{
    if (!m_smbError.isEmpty())
        QSKIP(qPrintable("no Samba server here: " + m_smbError));
    TestEnv env;
    // The program folder name Pelmora is the share name the search looks for; the lowercase row in
    // searchMessages shows that case matters.
    qputenv("PELMORA_HOME", (env.root() + "/Pelmora").toLocal8Bit());
    // The workgroup lists one server, the loopback one running the private Samba server.
    browser({"\\\\127.0.0.1"});
    auto *fake = new FakeDrive;
    fake->answer = "J:";
    NetDrive::setInstance(fake);
    Dialog d;
    FrmTool_NTSetup &dlg = d.dlg;
    click(dlg.chkAdven);
    d.client(true);
    // Both typed values are replaced by the search result: the path by the found share, and the
    // drive by the fake's answer J: rather than Q:.
    dlg.txtInput[0]->setText("\\\\typed\\away");
    dlg.txtInput[1]->setText("Q:");
    BoxAnswerer boxes;
    click(dlg.btnSave);
    // The typed path gives way to the search; the found share is connected and stored.
    QCOMPARE(fake->calls, QStringList{"connect \\\\127.0.0.1\\Pelmora||forced"});
    QVERIFY(hasBox(boxes, savedText()));
    QCOMPARE(envGet("네트웍경로"), QString("\\\\127.0.0.1\\Pelmora"));
    QCOMPARE(envGet("네트웍드라이브"), QString("J:"));
    QCOMPARE(envGet("CSType"), QString("1"));
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", S("DB경로")), QString("J:\\DBS"));
    // The status label is hidden again once the search ends.
    QVERIFY(dlg.lblStatus->isHidden());

    // The search tree: every container opened, shares and printers left closed.
    struct Want { QString key, text, type, tag; };
    // Expected nodes in tree order. Tag Y marks a node the search expanded, and N one it left
    // closed. Each closed share carries one FAKE child, while the printer carries none.
    const QList<Want> want{
        {"_ROOT", "Entire Network", "root", "Y"},
        {SmbNetBrowser::ProviderName(), SmbNetBrowser::ProviderName(), "network", "Y"},
        {"TESTGRP", "TESTGRP", "domain", "Y"},
        {"\\\\127.0.0.1", "127.0.0.1", "server", "Y"},
        {"\\\\127.0.0.1\\Pelmora", "Pelmora", "share", "N"},
        {"\\\\127.0.0.1\\Pelmora_FAKE", "FAKE", "server", ""},
        {"\\\\127.0.0.1\\other", "other", "share", "N"},
        {"\\\\127.0.0.1\\other_FAKE", "FAKE", "server", ""},
        {"\\\\127.0.0.1\\laser", "laser", "printer", "N"},
    };
    const QList<QTreeWidgetItem *> nodes = dlg.Nodes();
    QCOMPARE(nodes.size(), want.size());
    for (int i = 0; i < nodes.size(); ++i) {
        QCOMPARE(FrmTool_NTSetup::NodeKey(nodes[i]), want[i].key);
        QCOMPARE(nodes[i]->text(0), want[i].text);
        QCOMPARE(FrmTool_NTSetup::NodeType(nodes[i]), want[i].type);
        QCOMPARE(FrmTool_NTSetup::NodeTag(nodes[i]), want[i].tag);
    }
    // The printer has no child, so the tree offers nothing to expand there.
    QCOMPARE(d.node("\\\\127.0.0.1\\laser")->childCount(), 0);
    QCOMPARE(d.node("\\\\127.0.0.1")->parent(), d.node("TESTGRP"));
    // Opening a share node in the tree fills it: a share holds nothing.
    QTreeWidgetItem *other = d.node("\\\\127.0.0.1\\other");
    // Expanding the share fetches its contents: the tag becomes Y, the FAKE child is removed, and
    // nothing replaces it.
    dlg.tvwNetwork->expandItem(other);
    QCOMPARE(FrmTool_NTSetup::NodeTag(other), QString("Y"));
    QVERIFY(!d.node("\\\\127.0.0.1\\other_FAKE"));
    QCOMPARE(other->childCount(), 0);
}

void TstNtSetup::searchMessages_data()
{
    // Columns: the program folder name, the servers listed under the workgroup, whether the
    // browser is pointed at a silent port, and the single expected message.
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("message");
    // The server shares Pelmora, so a search for pelmora finds nothing.
    QTest::newRow("share name differs in letter case")
        << "pelmora" << QStringList{"\\\\127.0.0.1"} << false << noServerText("pelmora");
    QTest::newRow("two servers")
        << "Pelmora" << QStringList{"\\\\127.0.0.1", "\\\\127.1"} << false
        << S("네트워크상에 서버가 2개이상 존재합니다.\r\n사용하지 않는 서버는 공유를 제거해 주세요.\r\n\r\n서버목록\r\n")
               + QString(37, '=') + "\r\n\\\\127.0.0.1\\Pelmora\r\n\\\\127.1\\Pelmora";
    QTest::newRow("server does not answer")
        << "Pelmora" << QStringList{"\\\\127.0.0.1"} << true << noServerText("Pelmora");
    QTest::newRow("no server at all") << "Pelmora" << QStringList{} << false << noServerText("Pelmora");
}

void TstNtSetup::searchMessages()
{
    QFETCH(QString, programFolder);
    QFETCH(QStringList, servers);
    QFETCH(bool, silent);
    QFETCH(QString, message);
    // The silent row and the row with no servers run without Samba; the other rows need it.
    if (!m_smbError.isEmpty() && !silent && !servers.isEmpty())
        QSKIP(qPrintable("no Samba server here: " + m_smbError));
    TestEnv env;
    qputenv("PELMORA_HOME", (env.root() + "/" + programFolder).toLocal8Bit());
    // quiet accepts a port but never answers, and only the silent row points the browser at it.
    NetFixture::SilentServer quiet;
    browser(servers, silent ? quiet.port() : 0, 1000);
    auto *fake = new FakeDrive;
    fake->answer = "J:";
    NetDrive::setInstance(fake);
    // A stored path that the failed search must leave in the settings file unchanged.
    envSet("네트웍경로", "\\\\before\\Pelmora");
    Dialog d;
    FrmTool_NTSetup &dlg = d.dlg;
    d.client(true);
    const QByteArray before = settingsBytes();
    BoxAnswerer boxes;
    // Reset to -1 so the check after Save can tell whether any connection recorded a timeout.
    NetFixture::smbTimeoutMs = -1;
    click(dlg.btnSave);
    // A server that does not answer is given up after the browser's second, not the SMB
    // library's own twenty: every connection the search made waited by that second.
    if (silent)
        QCOMPARE(NetFixture::smbTimeoutMs.load(), 1000);
    // In the other rows, either no connection recorded a timeout or it recorded the same 1000 ms.
    QVERIFY(NetFixture::smbTimeoutMs == -1 || NetFixture::smbTimeoutMs == 1000);
    // Exactly one box appears, and it has exactly the expected text.
    QCOMPARE(boxes.texts(), QStringList{message});
    QVERIFY(fake->calls.isEmpty());
    QCOMPARE(settingsBytes(), before);
    // A failed search clears both inputs, keeps the dialog open and leaves gCSType at 0.
    QVERIFY(dlg.txtInput[0]->text().isEmpty());
    QVERIFY(dlg.txtInput[1]->text().isEmpty());
    QVERIFY(dlg.isVisible());
    QCOMPARE(gCSType, 0);
}

void TstNtSetup::searchConnectsAndNextStartMaps()
{
    if (!m_smbError.isEmpty())
        QSKIP(qPrintable("no Samba server here: " + m_smbError));
    const QString why = NetFixture::mountUnavailableReason();
    if (!why.isEmpty())
        QSKIP(qPrintable("cannot mount here: " + why));
    TestEnv env;
    // The server's share is this program folder; the fstab gives it to the letter H:.
    const QString home = env.root() + "/Pelmora";
    qputenv("PELMORA_HOME", home.toLocal8Bit());
    // The database created under env.home is moved into the program folder, so the share carries
    // DBS/dbMain.mdb.
    QVERIFY(env.createDatabase());
    QDir().mkpath(home);
    QVERIFY(QDir().rename(env.home() + "/DBS", home + "/DBS"));
    const QString drives = env.root() + "/drives";
    const QString fstab = env.root() + "/fstab";
    // Every mount of this test goes, whatever happens.
    struct Unmount
    {
        QString root;
        ~Unmount()
        {
            NetFixture::unmountUnder(root);
            qunsetenv("PELMORA_FSTAB");
        }
    } unmount{env.root()};
    // A single fstab line bind-mounts the program folder at drives/H, and its x-pelmora.share
    // option names the share that the search will find.
    QVERIFY(NetFixture::writeFile(fstab, home + " " + drives + "/H none bind,user,noauto,x-pelmora.share=//127.0.0.1/Pelmora 0 0\n"));
    qputenv("PELMORA_FSTAB", fstab.toLocal8Bit());
    // Unlike the other tests, this one installs the real drive layer.
    InstallLinuxNetDrive();
    browser({"\\\\127.0.0.1"});
    {
        // Scoped so the dialog is destroyed before the mount checks and the start-up below.
        Dialog d;
        d.client(true);
        BoxAnswerer boxes;
        click(d.dlg.btnSave);
        QVERIFY(hasBox(boxes, savedText()));
    }
    QVERIFY(NetFixture::mountPointsUnder(env.root()).contains(drives + "/H"));
    QCOMPARE(envGet("네트웍경로"), QString("\\\\127.0.0.1\\Pelmora"));
    QCOMPARE(envGet("네트웍드라이브"), QString("H:"));
    // The database is reachable through the mounted drive.
    QVERIFY(QFile::exists(drives + "/H/DBS/dbMain.mdb"));

    // The drive is lost before the next start; the start maps it again and opens the data.
    NetFixture::unmountUnder(env.root());
    BoxAnswerer boxes;
    // The result is kept and checked after DestroyApp, so the teardown runs even when the start
    // fails.
    const bool started = InitApp();
    DestroyApp();
    QVERIFY(started);
    QVERIFY(NetFixture::mountPointsUnder(env.root()).contains(drives + "/H"));
    // The database file resolves through the remapped drive, and the start shows no message box.
    QCOMPARE(gDBFile, drives + "/H/DBS/dbMain.mdb");
    QVERIFY(boxes.boxes.isEmpty());
}

PELMORA_TEST_MAIN(TstNtSetup)
#include "tst_ntsetup.moc"
