// A keyring that was never set up: the secret service starts on demand on a private bus and
// finds an empty keyring folder. Storing anything there would make it prompt for the
// password of a new keyring; a prompter of the test's own holds every such prompt until the
// end of the test.
#include "controls/AppRules.h"
#include "EventOrder.h"
#include "KeyringPrompter.h"
#include "KeyringSession.h"
#include "TestEnv.h"
#include "core/forms/FrmLogin.h"
#include "core/util/UserDataProtection.h"
#include "core/forms/frmMain.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "core/util/modPassword.h"
#include "core/util/modRadix64.h"
#include "platform/RegistryStore.h"
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace {
QStringList keyringFiles()
{
    return QDir(QDir::homePath() + "/.local/share/keyrings").entryList(QDir::Files);
}
}

class TstKeyringFresh : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void neverSetUpCountsAsNone();

private:
    HeldPrompter *m_prompter = nullptr;
};

void TstKeyringFresh::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("PELMORA_KEYRING_SESSION"))
        QSKIP("dbus-run-session or gnome-keyring-daemon is not installed");
    SetProgramEndHandler([] {});
    m_prompter = new HeldPrompter;
    QVERIFY(m_prompter->registerOnBus());
    // Nothing runs yet: the secret service is started by the first question.
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")));
    QVERIFY(keyringFiles().isEmpty());
}

void TstKeyringFresh::cleanupTestCase()
{
    // Every prompt, if one was asked, has its answer now, and the program takes it.
    if (m_prompter) {
        m_prompter->release();
        QCOMPARE(m_prompter->answered, m_prompter->asked);
        QVERIFY(eventorder::runQueued());
    }
}

void TstKeyringFresh::neverSetUpCountsAsNone()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    QVERIFY(InitApp());
    ExecSQL("UPDATE local_user SET loginpwd = ? WHERE loginid = 'ADMIN'", {MakePwdHash("pw1").value()});
    UserDataProtection::ForgetKeyringAnswer();

    auto *w = new FrmLogin;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FrmLogin> p(w);
    w->Load();
    QTest::keyClicks(w->txtPass, "pw1");
    QTest::mouseClick(w->chkSavePwd, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(w->chkSavePwd->isChecked());
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", "SavePWD"), QString("1"));
    // Without a keyring nothing is remembered, and the keyring was not asked to make one.
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", "passwd"), QString());
    QCOMPARE(m_prompter->asked, 0);
    QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")));
    // Enter still belongs to the login window.
    QTest::keyClick(w->txtPass, Qt::Key_Return);
    QTRY_VERIFY(p.isNull());
    delete MainWindow();
    QCOMPARE(m_prompter->asked, 0);
    QCOMPARE(keyringFiles(), QStringList());

    // The next start, with a password remembered from elsewhere, does not wait either.
    QVERIFY(InitApp());
    RegistryStore::SaveSetting(gAppTitle, "Config", "passwd", Base64Encode(QByteArray(60, 'x')));
    UserDataProtection::ForgetKeyringAnswer();
    auto *again = new FrmLogin;
    again->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FrmLogin> p2(again);
    again->Load();
    QCOMPARE(m_prompter->asked, 0);
    QVERIFY(again->chkSavePwd->isChecked());
    QCOMPARE(again->txtPass->text(), QString());
    QTest::keyClicks(again->txtPass, "pw1");
    QTest::keyClick(again->txtPass, Qt::Key_Return);
    QTRY_VERIFY(p2.isNull());
    delete MainWindow();
    QCOMPARE(m_prompter->asked, 0);
    QCOMPARE(keyringFiles(), QStringList());
}

int main(int argc, char **argv)
{
    EnterKeyringSession(argc, argv, false);
    QApplication app(argc, argv);
    InstallAppRules(app);
    TstKeyringFresh t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keyringfresh.moc"
