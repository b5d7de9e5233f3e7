// The login window driven by keys, the stored password forms and the Base64 codec.
#include "AppTest.h"
#include "EventOrder.h"
#include "TestEnv.h"
#include "core/forms/FrmLogin.h"
#include "core/forms/frmMain.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "core/util/modPassword.h"
#include "core/util/modRadix64.h"
#include "platform/RegistryStore.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

// Drives FrmLogin through real key and mouse events against a test database, and checks MatchPwd,
// MakePwdHash and the Base64 helpers directly. Every test runs with the program-end handler
// replaced by a counter. Ending the program therefore shows up in ended instead of stopping the
// test run.
class TstLogin : public QObject
{
    Q_OBJECT
private:
    // Counts calls of the program-end handler installed by init(). It is reset before each test,
    // so a test can assert exactly one end (third failure, Esc answered yes, close box) or none.
    int ended = 0;
    // Returns the login window as a QPointer, so tests can wait for it to turn null once it
    // deletes itself on close. storedPwd becomes ADMIN's stored password and may be a hash, a
    // plain old value or empty.
    QPointer<FrmLogin> openLogin(TestEnv &e, const QString &storedPwd)
    {
        // The database is built and the app started only when there is no connection yet, so a
        // test that reopened the database keeps it. The QVERIFYs sit in a void lambda because a
        // failing QVERIFY returns, which this QPointer-returning method cannot do. A failure is
        // still recorded.
        if (!gConn)
            [&] { QVERIFY(e.createDatabase()); QVERIFY(InitApp()); }();
        // The password is bound as a parameter, so hashes containing '$' and values with
        // apostrophes reach the row unchanged.
        ExecSQL("UPDATE local_user SET loginpwd = ? WHERE loginid = 'ADMIN'", {storedPwd});
        auto *w = new FrmLogin;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Load();
        return w;
    }
    // Select-all plus Backspace empties the box first, so a retry after a failed attempt replaces
    // the old text instead of appending to it; Return then submits.
    void typePassword(FrmLogin *w, const QString &pwd)
    {
        w->txtPass->setFocus();
        w->txtPass->selectAll();
        QTest::keyClick(w->txtPass, Qt::Key_Backspace);
        QTest::keyClicks(w->txtPass, pwd);
        QTest::keyClick(w->txtPass, Qt::Key_Return);
    }

private slots:
    void init()
    {
        ended = 0;
        SetProgramEndHandler([this] { ++ended; });
    }
    // Deletes any main window left by a successful login before DestroyApp, so the next test
    // starts without a main window.
    void cleanup()
    {
        if (MainWindow())
            delete MainWindow();
        DestroyApp();
    }
    void matchPwd_data();
    void matchPwd();
    void hashIsSaltedAndMarked();
    void base64Encode_data();
    void base64Encode();
    void base64Decode_data();
    void base64Decode();
    void successShowsMainWindow();
    void threeFailuresEndProgram();
    void emptyIdNotCounted();
    void emptyPasswordHint();
    void escapeAsks_data();
    void escapeAsks();
    void closeBoxEndsWithoutQuestion();
    void recentId();
    void rememberWithoutKeyring();
};

void TstLogin::matchPwd_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("match");
    // One hash shared by the rows below. Against it, case does not matter ("sECRET 1" matches) but
    // a leading blank does. A stored value without the hash marker is compared as plain text, also
    // without case.
    const QString h = MakePwdHash("Secret 1").value();
    QTest::newRow("empty both") << "" << "" << true;
    QTest::newRow("empty typed, hash stored") << "" << h << false;
    QTest::newRow("typed, empty stored") << "x" << "" << false;
    QTest::newRow("hash exact") << "Secret 1" << h << true;
    QTest::newRow("hash caps lock") << "sECRET 1" << h << true;
    QTest::newRow("hash blanks count") << " Secret 1" << h << false;
    QTest::newRow("hash wrong") << "Secret 2" << h << false;
    QTest::newRow("plain old value") << "abc" << "abc" << true;
    QTest::newRow("plain without case") << "ABC" << "abc" << true;
    QTest::newRow("plain wrong") << "abd" << "abc" << false;
    QTest::newRow("apostrophe") << "o'k" << MakePwdHash("o'k").value() << true;
    QTest::newRow("hangul") << "비밀번호" << MakePwdHash("비밀번호").value() << true;
    // A value that carries the argon2id marker but cannot be parsed gives false rather than an
    // error.
    QTest::newRow("broken hash") << "x" << "$argon2id$v=19$garbage" << false;
}

void TstLogin::matchPwd()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, match);
    QCOMPARE(MatchPwd(typed, stored), match);
}

void TstLogin::hashIsSaltedAndMarked()
{
    // An empty password hashes to an empty string, which is how the "empty both" row can match.
    QCOMPARE(MakePwdHash("").value(), QString());
    const QString a = MakePwdHash("pw").value(), b = MakePwdHash("pw").value();
    QVERIFY(a.startsWith("$argon2id$"));
    // Two hashes of the same text differ, so each call draws a new salt.
    QVERIFY(a != b);
    // A password long enough that the random salt and hash cannot hold it by chance.
    const QString plain = QStringLiteral("correct-horse-battery");
    QVERIFY(!MakePwdHash(plain).value().contains(plain, Qt::CaseInsensitive));
}

void TstLogin::base64Encode_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("1") << QByteArray("f") << "Zg==";
    QTest::newRow("2") << QByteArray("fo") << "Zm8=";
    QTest::newRow("3") << QByteArray("foo") << "Zm9v";
    QTest::newRow("6") << QByteArray("foobar") << "Zm9vYmFy";
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3) << "AP/+";
}

void TstLogin::base64Encode()
{
    QFETCH(QByteArray, in);
    QFETCH(QString, out);
    QCOMPARE(Base64Encode(in), out);
    // These checks do not depend on the row and repeat for each one. 57 bytes make 19 groups of 3,
    // giving 76 characters. 3000 bytes make 1000 groups, giving 4000, and no line break is
    // inserted at any length.
    QCOMPARE(Base64Encode(QByteArray(57, 'a')).size(), 76);
    QCOMPARE(Base64Encode(QByteArray(3000, 'a')).size(), 4000);
    QVERIFY(!Base64Encode(QByteArray(3000, 'a')).contains('\n'));
    // The text form gives no value for Hangul input; for ASCII it encodes like the bytes.
    QVERIFY(!Base64EncodeText("한글").has_value());
    QCOMPARE(*Base64EncodeText("foo"), QString("Zm9v"));
}

void TstLogin::base64Decode_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("empty") << "" << true << QByteArray();
    QTest::newRow("==") << "Zg==" << true << QByteArray("f");
    QTest::newRow("=") << "Zm8=" << true << QByteArray("fo");
    QTest::newRow("none") << "Zm9v" << true << QByteArray("foo");
    // A trailing two-character fragment is dropped, so "Zm9vYm" decodes to "foo" only. Line
    // breaks, blanks and characters outside the alphabet make the whole decode fail instead.
    QTest::newRow("trailing partial dropped") << "Zm9vYm" << true << QByteArray("foo");
    QTest::newRow("line break") << "Zm9v\r\nYmFy" << false << QByteArray();
    QTest::newRow("blank") << "Zm9v YmFy" << false << QByteArray();
    QTest::newRow("hangul") << "가나다라" << false << QByteArray();
}

void TstLogin::base64Decode()
{
    QFETCH(QString, in);
    QFETCH(bool, ok);
    QFETCH(QByteArray, out);
    const auto r = Base64Decode(in);
    QCOMPARE(r.has_value(), ok);
    if (ok)
        QCOMPARE(*r, out);
    const QByteArray bin("\x01\x02\x03\xfa\xfb\x00\x10", 7);
    // Round trip over bytes that include 0x00 and values above 0x7f, once per row.
    QCOMPARE(*Base64Decode(Base64Encode(bin)), bin);
}

void TstLogin::successShowsMainWindow()
{
    TestEnv e;
    auto w = openLogin(e, MakePwdHash("pw1").value());
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), gAppTitle + " 로그인");
    QCOMPARE(w->txtPass->echoMode(), QLineEdit::Password);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_COMPARE(QApplication::focusWidget(), w->txtPass);
    BoxAnswerer boxes;
    // "PW1" against the hash of "pw1" succeeds, because the hash comparison ignores case.
    typePassword(w, "PW1");
    QTRY_VERIFY(w.isNull());
    QVERIFY(boxes.boxes.isEmpty());
    // Success shows no message box, opens the main window, fills the login globals from ADMIN's
    // row and does not end the program.
    QVERIFY(MainWindow() && MainWindow()->isVisible());
    QCOMPARE(gLoginID, QString("ADMIN"));
    QCOMPARE(LoginUserCode, QString("00"));
    QCOMPARE(LoginUserName, QString("관리자"));
    QCOMPARE(ended, 0);
    QVERIFY(gConn && gConn->isOpen());
}

void TstLogin::threeFailuresEndProgram()
{
    TestEnv e;
    auto w = openLogin(e, MakePwdHash("pw1").value());
    BoxAnswerer boxes;
    typePassword(w, "wrong");
    QTRY_COMPARE(boxes.boxes.size(), 1);
    // Only the opening of the message is fixed here; the text continues.
    QVERIFY(boxes.boxes[0].text.startsWith("유저명과 암호가 일치하지 않습니다.\r\n\r\n존재하지 않는 유저명이거나,"));
    QCOMPARE(boxes.boxes[0].icon, QString("info"));
    // TryCount counts failed attempts only.
    QCOMPARE(w->TryCount, 1);
    // A leading blank is kept, so this second attempt fails even though the password itself is
    // pw1. After two failures the window is still open.
    typePassword(w, " pw1"); // not trimmed
    QTRY_COMPARE(boxes.boxes.size(), 2);
    QVERIFY(!w.isNull());
    // The third failure shows the limit message, ends the program once, and leaves neither a
    // connection nor a main window.
    typePassword(w, "nope");
    QTRY_VERIFY(w.isNull());
    QCOMPARE(boxes.texts().last(), QString("암호입력 제한 횟수를 초과하여, 프로그램이 종료됩니다."));
    QCOMPARE(ended, 1);
    QVERIFY(!gConn);
    QVERIFY(!MainWindow());
}

void TstLogin::emptyIdNotCounted()
{
    TestEnv e;
    auto w = openLogin(e, "");
    w->txtUser->setText("  ");
    BoxAnswerer boxes;
    // DoLogin is called directly with a blank-only ID. The ID is refused with one message before
    // any password check, and TryCount stays 0.
    w->DoLogin();
    QCOMPARE(boxes.texts(), QStringList{"사용자 ID를 입력하세요."});
    QCOMPARE(w->TryCount, 0);
    w->LoginOK = false;
}

void TstLogin::emptyPasswordHint()
{
    TestEnv e;
    auto w = openLogin(e, "");
    // Always masked: the hint is a placeholder, never text.
    QCOMPARE(w->txtPass->text(), QString());
    // With an empty stored password the hint is only a placeholder. Return with empty text matches
    // the empty stored value and logs in.
    QCOMPARE(w->txtPass->placeholderText(), FrmLogin::HintText);
    QCOMPARE(w->txtPass->echoMode(), QLineEdit::Password);
    QTest::keyClick(w->txtPass, Qt::Key_Return);
    QTRY_VERIFY(w.isNull());
    QVERIFY(MainWindow());
}

void TstLogin::escapeAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("yes") << "Yes" << true;
    QTest::newRow("no") << "No" << false;
    // An empty answer queues nothing, so the box takes its default, and that default closes the
    // program.
    QTest::newRow("enter takes the default yes") << "" << true;
}

void TstLogin::escapeAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    TestEnv e;
    auto w = openLogin(e, MakePwdHash("x").value());
    BoxAnswerer boxes;
    if (!answer.isEmpty())
        boxes.answer({answer});
    QTest::keyClick(w->txtPass, Qt::Key_Escape);
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QString("프로그램을 종료하시겠습니까?"));
    QCOMPARE(boxes.boxes[0].icon, QString("question"));
    // A closing window goes at the next turn of the event loop, later on a busy machine.
    if (closes)
        QTRY_VERIFY(w.isNull());
    else
        QVERIFY(eventorder::runQueued());
    QCOMPARE(w.isNull(), closes);
    QCOMPARE(ended, closes ? 1 : 0);
    // The window is closed only after the checks, so the end this close triggers is not counted.
    if (!closes)
        w->close();
}

void TstLogin::closeBoxEndsWithoutQuestion()
{
    TestEnv e;
    auto w = openLogin(e, MakePwdHash("x").value());
    BoxAnswerer boxes;
    // Closing the window directly ends the program with no question and drops the connection.
    w->close();
    QTRY_VERIFY(w.isNull());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(ended, 1);
    QVERIFY(!gConn);
}

void TstLogin::recentId()
{
    TestEnv e;
    auto w = openLogin(e, "");
    // With no RecentID saved, ADMIN's ID is filled in.
    QCOMPARE(w->txtUser->text(), QString("ADMIN"));
    w->close();
    // The close above ended the program and dropped the connection, so the database is opened
    // again before the second user is added.
    QVERIFY(e.openDatabase());
    ExecSQL("INSERT INTO local_user (code, name, loginid, loginpwd) VALUES ('01', '김기사', 'kim', ?)", {MakePwdHash("k").value()});
    RegistryStore::SaveSetting(gAppTitle, "Config", "RecentID", "kim");
    auto w2 = new FrmLogin;
    w2->setAttribute(Qt::WA_DeleteOnClose);
    w2->Load();
    QPointer<FrmLogin> p(w2);
    // The saved ID "kim" is shown upper-cased. The login below still succeeds with that ID and the
    // password "K" against the hash of "k".
    QCOMPARE(w2->txtUser->text(), QString("KIM"));
    // The hint is absent because this user has a password stored.
    QVERIFY(w2->txtPass->placeholderText().isEmpty());
    typePassword(w2, "K");
    QTRY_VERIFY(p.isNull());
    QCOMPARE(LoginUserCode, QString("01"));
    QCOMPARE(LoginUserName, QString("김기사"));
}

void TstLogin::rememberWithoutKeyring()
{
    // No session bus here: nothing can be protected, so nothing is remembered.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    TestEnv e;
    auto w = openLogin(e, MakePwdHash("pw1").value());
    QTest::keyClicks(w->txtPass, "pw1");
    // Ticking the box writes SavePWD at once, but no password value is written, because nothing
    // can protect it without a bus.
    QTest::mouseClick(w->chkSavePwd, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(w->chkSavePwd->isChecked());
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", "SavePWD"), QString("1"));
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", "passwd"), QString());
    QTest::keyClick(w->txtPass, Qt::Key_Return);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", "passwd"), QString());
    // Besides the passwd key, the raw settings file is searched, so the typed password appears
    // nowhere in it.
    QFile f(RegistryStore::FilePath(gAppTitle));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("pw1"));
}

PELMORA_TEST_MAIN(TstLogin)
#include "tst_login.moc"
