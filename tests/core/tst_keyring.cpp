// Remembering the login password against a real Secret Service, started for this test in a
// private session bus with a fresh keyring.
#include "controls/AppRules.h"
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
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QtTest>
#include <unistd.h>

class TstKeyring : public QObject
{
    Q_OBJECT
private slots:
    // The whole test case is skipped when PELMORA_KEYRING_SESSION is unset or empty.
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("PELMORA_KEYRING_SESSION"))
            QSKIP("dbus-run-session or gnome-keyring-daemon is not installed");
        SetProgramEndHandler([] {});
        // The prompter is registered on the bus before any test; its asked count is read later to
        // show that no prompt was raised.
        m_prompter = new HeldPrompter;
        QVERIFY(m_prompter->registerOnBus());
    }
    void cleanupTestCase()
    {
        // m_prompter stays null when the test case was skipped, so release is called only if it
        // was created.
        if (m_prompter)
            m_prompter->release();
    }
    void sealAndOpen();
    void loginRemembersPassword();
    void lockedKeyringIsLeftAtOnce();

private:
    HeldPrompter *m_prompter = nullptr;
};

namespace {
// These are the Secret Service bus name and the path of its default collection alias.
const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kDefault = QStringLiteral("/org/freedesktop/secrets/aliases/default");

// Asks the service to lock the default collection; success is judged only by getting a reply
// rather than an error.
bool lockDefaultCollection()
{
    QDBusMessage m = QDBusMessage::createMethodCall(kSecrets, "/org/freedesktop/secrets",
                                                    "org.freedesktop.Secret.Service", "Lock");
    m << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kDefault)});
    return QDBusConnection::sessionBus().call(m).type() == QDBusMessage::ReplyMessage;
}

// Reads the collection's Locked property; a failed call has no arguments and so reads as unlocked.
bool defaultCollectionLocked()
{
    QDBusMessage m = QDBusMessage::createMethodCall(kSecrets, kDefault, "org.freedesktop.DBus.Properties", "Get");
    m << QString("org.freedesktop.Secret.Collection") << QString("Locked");
    const QDBusMessage r = QDBusConnection::sessionBus().call(m);
    return r.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

// The keyring's own way to unlock with its password, without a prompt.
bool unlockDefaultCollection()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage open = QDBusMessage::createMethodCall(kSecrets, "/org/freedesktop/secrets",
                                                       "org.freedesktop.Secret.Service", "OpenSession");
    // A plain session takes an empty input and returns the session path as its second reply
    // argument, which the secret structure below must name.
    open << QString("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage opened = bus.call(open);
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2)
        return false;
    const QDBusObjectPath session = opened.arguments().at(1).value<QDBusObjectPath>();
    QDBusArgument secret;
    secret.beginStructure();
    // The secret structure holds the session, empty parameters, the password bytes and their
    // content type.
    secret << session << QByteArray() << QByteArray("keyring-test") << QString("text/plain");
    secret.endStructure();
    QDBusMessage unlock = QDBusMessage::createMethodCall(
        kSecrets, "/org/freedesktop/secrets", "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
        "UnlockWithMasterPassword");
    // The unlock is aimed at the login collection, and success is then checked through the default
    // alias.
    unlock << QVariant::fromValue(QDBusObjectPath("/org/freedesktop/secrets/collection/login"))
           << QVariant::fromValue(secret);
    const QDBusMessage r = bus.call(unlock);
    if (r.type() != QDBusMessage::ReplyMessage)
        qWarning("%s", qPrintable(r.errorMessage()));
    // Success needs both a normal reply and the default collection reporting unlocked.
    return r.type() == QDBusMessage::ReplyMessage && !defaultCollectionLocked();
}
}

void TstKeyring::sealAndOpen()
{
    QVERIFY(UserDataProtection::KeyringAvailable());
    // Sealing must hide the plain text, and unsealing returns the same UTF-8 bytes.
    const auto sealed = UserDataProtection::Protect("geheim 비밀");
    QVERIFY(sealed);
    QVERIFY(!sealed->contains("geheim"));
    QCOMPARE(*UserDataProtection::Unprotect(*sealed), QByteArray("geheim 비밀"));
    QByteArray tampered = *sealed;
    // Flipping the lowest bit of the last byte must make Unprotect fail, so altered data is
    // rejected rather than opened.
    tampered[tampered.size() - 1] = char(tampered.at(tampered.size() - 1) ^ 1);
    QVERIFY(!UserDataProtection::Unprotect(tampered));
}

void TstKeyring::loginRemembersPassword()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    QVERIFY(InitApp());
    // The ADMIN login password is set to the hash of pw1 so the typed password logs in.
    ExecSQL("UPDATE local_user SET loginpwd = ? WHERE loginid = 'ADMIN'", {MakePwdHash("pw1").value()});
    auto *w = new FrmLogin;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FrmLogin> p(w);
    w->Load();
    QTest::keyClicks(w->txtPass, "pw1");
    // Ticking the box stores the sealed password at once, before login, as Base64 text that does
    // not contain it.
    QTest::mouseClick(w->chkSavePwd, Qt::LeftButton, {}, QPoint(5, 5));
    const QString stored = RegistryStore::GetSetting(gAppTitle, "Config", "passwd");
    QVERIFY(!stored.isEmpty());
    QVERIFY(Base64Decode(stored).has_value());
    QVERIFY(!stored.contains("pw1"));
    // Return logs in and the form deletes itself; the main window it leaves is deleted before the
    // next start.
    QTest::keyClick(w->txtPass, Qt::Key_Return);
    QTRY_VERIFY(p.isNull());
    delete MainWindow();

    // The next start fills the box with it.
    auto *w2 = new FrmLogin;
    w2->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FrmLogin> p2(w2);
    w2->Load();
    QVERIFY(w2->chkSavePwd->isChecked());
    QCOMPARE(w2->txtPass->text(), QString("pw1"));
    w2->close();
    QTRY_VERIFY(p2.isNull());

    // A value this user's key cannot open leaves the box empty.
    QVERIFY(InitApp());
    // Sixty x bytes decode from Base64 but are not data this key sealed.
    RegistryStore::SaveSetting(gAppTitle, "Config", "passwd", Base64Encode(QByteArray(60, 'x')));
    auto *w3 = new FrmLogin;
    w3->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FrmLogin> p3(w3);
    w3->Load();
    QCOMPARE(w3->txtPass->text(), QString());
    w3->close();
    QTRY_VERIFY(p3.isNull());
}

void TstKeyring::lockedKeyringIsLeftAtOnce()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    QVERIFY(InitApp());
    ExecSQL("UPDATE local_user SET loginpwd = ? WHERE loginid = 'ADMIN'", {MakePwdHash("pw1").value()});
    UserDataProtection::ForgetKeyringAnswer();
    // The password is sealed while the keyring is open, and SavePWD is set so the next form tries
    // to fill it.
    const auto sealed = UserDataProtection::Protect("pw1");
    QVERIFY(sealed);
    const QString remembered = Base64Encode(*sealed);
    RegistryStore::SaveSetting(gAppTitle, "Config", "SavePWD", "1");
    RegistryStore::SaveSetting(gAppTitle, "Config", "passwd", remembered);

    // The next start finds the keyring locked.
    QVERIFY(lockDefaultCollection());
    QVERIFY(defaultCollectionLocked());
    UserDataProtection::ForgetKeyringAnswer();
    auto *w = new FrmLogin;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FrmLogin> p(w);
    w->Load();
    // With the collection locked the box stays empty, yet typing the password still logs in.
    QCOMPARE(w->txtPass->text(), QString());
    QTest::keyClicks(w->txtPass, "pw1");
    QTest::keyClick(w->txtPass, Qt::Key_Return);
    QTRY_VERIFY(p.isNull());
    // Finished with no prompt asked: the login did not wait for the keyring's password.
    QCOMPARE(m_prompter->asked, 0);
    delete MainWindow();
    // The login left the collection locked.
    QVERIFY(defaultCollectionLocked());
    // What was remembered stays for when the keyring is open again.
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", "passwd"), remembered);
    // Nothing new sealed, no key replaced: unlocked again, the key opens what it sealed
    // before.
    QVERIFY(unlockDefaultCollection());
    UserDataProtection::ForgetKeyringAnswer();
    // value_or keeps a failed open from dereferencing an empty result and makes it show as a
    // mismatch.
    QCOMPARE(UserDataProtection::Unprotect(*sealed).value_or("<none>"), QByteArray("pw1"));
    QVERIFY(InitApp());
    auto *again = new FrmLogin;
    again->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FrmLogin> p2(again);
    again->Load();
    QCOMPARE(again->txtPass->text(), QString("pw1"));
    again->close();
    QTRY_VERIFY(p2.isNull());

    // Ticking the box while the keyring is locked does not wait either.
    QVERIFY(lockDefaultCollection());
    UserDataProtection::ForgetKeyringAnswer();
    QVERIFY(InitApp());
    auto *third = new FrmLogin;
    third->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FrmLogin> p3(third);
    third->Load();
    QTest::keyClicks(third->txtPass, "pw2");
    // SavePWD is still set, so the box starts ticked; the two clicks untick it and tick it again
    // while the keyring is locked.
    QTest::mouseClick(third->chkSavePwd, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(third->chkSavePwd, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(third->chkSavePwd->isChecked());
    QCOMPARE(m_prompter->asked, 0);
    third->close();
    QTRY_VERIFY(p3.isNull());
    // The keyring is left unlocked when the test case ends.
    QVERIFY(unlockDefaultCollection());
}

int main(int argc, char **argv)
{
    EnterKeyringSession(argc, argv, true);
    QApplication app(argc, argv);
    InstallAppRules(app);
    TstKeyring t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keyring.moc"
