// Remembering the login password against a real Secret Service, started for this test in a
// private session bus with a fresh keyring.
#include "TestEnv.h"
#include "core/FrmLogin.h"
#include "core/UserDataProtection.h"
#include "core/frmMain.h"
#include "core/modMDB_Func.h"
#include "core/modMain.h"
#include "core/modPassword.h"
#include "core/modRadix64.h"
#include "platform/RegistryStore.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QtTest>
#include <unistd.h>

class TstKeyring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("PELMORA_KEYRING_SESSION"))
            QSKIP("dbus-run-session or gnome-keyring-daemon is not installed");
        SetProgramEndHandler([] {});
    }
    void sealAndOpen();
    void loginRemembersPassword();
};

void TstKeyring::sealAndOpen()
{
    QVERIFY(UserDataProtection::KeyringAvailable());
    const auto sealed = UserDataProtection::Protect("geheim 비밀");
    QVERIFY(sealed);
    QVERIFY(!sealed->contains("geheim"));
    QCOMPARE(*UserDataProtection::Unprotect(*sealed), QByteArray("geheim 비밀"));
    QByteArray tampered = *sealed;
    tampered[tampered.size() - 1] = char(tampered.at(tampered.size() - 1) ^ 1);
    QVERIFY(!UserDataProtection::Unprotect(tampered));
}

void TstKeyring::loginRemembersPassword()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    QVERIFY(InitApp());
    ExecSQL("UPDATE local_user SET loginpwd = ? WHERE loginid = 'ADMIN'", {MakePwdHash("pw1").value()});
    auto *w = new FrmLogin;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FrmLogin> p(w);
    w->Load();
    QTest::keyClicks(w->txtPass, "pw1");
    QTest::mouseClick(w->chkSavePwd, Qt::LeftButton, {}, QPoint(5, 5));
    const QString stored = RegistryStore::GetSetting(gAppTitle, "Config", "passwd");
    QVERIFY(!stored.isEmpty());
    QVERIFY(Base64Decode(stored).has_value());
    QVERIFY(!stored.contains("pw1"));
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
    RegistryStore::SaveSetting(gAppTitle, "Config", "passwd", Base64Encode(QByteArray(60, 'x')));
    auto *w3 = new FrmLogin;
    w3->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FrmLogin> p3(w3);
    w3->Load();
    QCOMPARE(w3->txtPass->text(), QString());
    w3->close();
    QTRY_VERIFY(p3.isNull());
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("PELMORA_KEYRING_SESSION")) {
        const QString drs = QStandardPaths::findExecutable("dbus-run-session");
        const QString gkd = QStandardPaths::findExecutable("gnome-keyring-daemon");
        if (!drs.isEmpty() && !gkd.isEmpty()) {
            // A private bus and a fresh keyring in a temporary home.
            static QTemporaryDir tmp;
            const QByteArray home = (tmp.path() + "/home").toLocal8Bit();
            const QByteArray run = (tmp.path() + "/run").toLocal8Bit();
            QDir().mkpath(QString::fromLocal8Bit(home));
            QDir().mkpath(QString::fromLocal8Bit(run));
            QFile::setPermissions(QString::fromLocal8Bit(run), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            setenv("HOME", home.constData(), 1);
            setenv("XDG_RUNTIME_DIR", run.constData(), 1);
            setenv("PELMORA_KEYRING_SESSION", "1", 1);
            std::vector<char *> args;
            QByteArray d = drs.toLocal8Bit();
            args.push_back(d.data());
            args.push_back(const_cast<char *>("--"));
            args.push_back(const_cast<char *>("sh"));
            args.push_back(const_cast<char *>("-c"));
            args.push_back(const_cast<char *>(
                "printf %s keyring-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; exec \"$@\""));
            args.push_back(const_cast<char *>("sh"));
            for (int i = 0; i < argc; ++i)
                args.push_back(argv[i]);
            args.push_back(nullptr);
            execv(d.constData(), args.data());
        }
    }
    QApplication app(argc, argv);
    TstKeyring t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keyring.moc"
