// The password change dialog driven by keys and clicks on a real database.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/forms/frmCngPwd.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "core/util/modPassword.h"
#include "platform/ChameleonButton.h"
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <sys/resource.h>

// Each test gets a fresh database from init and loses it in cleanup, so passwords changed by one
// test never reach the next; the dialog's checks and saves run on the connection init opened.
class TstCngPwd : public QObject
{
    Q_OBJECT
private:
    // Rebuilt by every init; cleanup calls CloseDB before resetting it.
    std::unique_ptr<TestEnv> env;

    // Reads the stored loginpwd of every row with code '00' in loginid order, so tests with
    // several admin rows get a stable list; a fresh database gives exactly one entry.
    static QStringList storedAdmin()
    {
        Recordset rs;
        QStringList out;
        OpenRecordset(rs, "SELECT loginpwd FROM local_user WHERE code = '00' ORDER BY loginid");
        for (int r = 0; r < rs.RecordCount(); ++r)
            out << rs.value(r, 0).toString();
        CloseRs(rs);
        return out;
    }
    // Replaces a box's text as a user would: select all, Backspace to clear it, then type key by
    // key. An empty text leaves the box empty, and the dialog sees real key events.
    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->createDatabase());
        QVERIFY(env->openDatabase());
    }
    void cleanup()
    {
        CloseDB();
        env.reset();
    }
    void layout();
    void checks_data();
    void checks();
    void allAdminRowsChange();
    void apostropheAndLogin();
    void closeSavesNothing();
    void hashThatCannotBeMadeKeepsOldPassword();
};

// The address space of this process capped a little above what it uses now, so that the
// 64 MiB the password hash needs cannot be had.
class AddressSpaceCap
{
public:
    // VmSize is given in kB and is turned into bytes: at 300000 kB, m_used is 307200000 and the
    // soft limit becomes 307200000 + 25165824 = 332365824. Only rlim_cur is lowered and the hard
    // limit stays as saved, which lets the destructor raise it back.
    AddressSpaceCap()
    {
        getrlimit(RLIMIT_AS, &m_saved);
        QFile f("/proc/self/status");
        f.open(QIODevice::ReadOnly);
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                m_used = line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
        struct rlimit cap = m_saved;
        cap.rlim_cur = rlim_t(m_used + 24 * 1024 * 1024);
        // ok() is false when no VmSize line was found or setrlimit refused, so a cap that never
        // took hold is told apart from a hash that fails.
        m_ok = m_used > 0 && setrlimit(RLIMIT_AS, &cap) == 0;
    }
    // Putting the saved soft limit back when the object leaves scope lets the rest of the test,
    // and later tests, allocate normally again.
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &m_saved); }
    bool ok() const { return m_ok; }

private:
    struct rlimit m_saved {};
    long long m_used = 0;
    bool m_ok = false;
};

// Checks the texts, the starting focus on the old-password box, the hidden echo of all three boxes
// and that Tab moves from old to new to repeat.
void TstCngPwd::layout()
{
    frmCngPwd d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.windowTitle(), QStringLiteral("로그인 암호변경"));
    QCOMPARE(d.Label1[0]->text(), QStringLiteral("이전 암호:"));
    QCOMPARE(d.Label1[1]->text(), QStringLiteral("새암호:"));
    QCOMPARE(d.Label1[2]->text(), QStringLiteral("재입력:"));
    QCOMPARE(d.btnOK->text(), QStringLiteral("확인 &O   "));
    QCOMPARE(d.btnClose->text(), QStringLiteral("닫기 &C   "));
    QCOMPARE(QApplication::focusWidget(), d.txtPass[0]);
    for (QLineEdit *e : d.txtPass)
        QCOMPARE(e->echoMode(), QLineEdit::Password);
    QTest::keyClick(d.txtPass[0], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.txtPass[1]);
    QTest::keyClick(d.txtPass[1], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.txtPass[2]);
}

// Each row sets the stored password, types the three boxes and says what follows a click on OK.
// The old password matches without regard to case ("changed" types ALPHA for alpha), and the
// stored one matches afterwards in any case (GAMMA after gamma). Yet "Alpha" is not refused as
// equal to "alpha", and the new password is trimmed before it is compared.
void TstCngPwd::checks_data()
{
    QTest::addColumn<QString>("stored");   // plain password stored before ("" none)
    QTest::addColumn<QString>("oldPwd");
    QTest::addColumn<QString>("newPwd");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("message");  // last box shown, "" none
    QTest::addColumn<int>("focus");        // box with the focus afterwards, -1 dialog closed
    QTest::addColumn<QString>("nowValid"); // password that matches afterwards
    // A refused old password puts the focus back on box 0; problems with the new one put it on box
    // 1.
    QTest::newRow("wrong old") << "alpha" << "beta" << "gamma" << "gamma" << QStringList{} << "이전암호가 틀립니다." << 0 << "alpha";
    QTest::newRow("empty old, password set") << "alpha" << "" << "gamma" << "gamma" << QStringList{} << "이전암호가 틀립니다." << 0 << "alpha";
    QTest::newRow("mismatch") << "alpha" << "alpha" << "gamma" << "delta" << QStringList{} << "새암호와 재입력이 같지 않습니다." << 1 << "alpha";
    QTest::newRow("same as old") << "alpha" << "alpha" << "alpha" << "alpha" << QStringList{} << "이전암호와 새암호가 동일합니다." << 1 << "alpha";
    QTest::newRow("same once trimmed") << "alpha" << "alpha" << "  alpha " << "alpha" << QStringList{} << "이전암호와 새암호가 동일합니다." << 1 << "alpha";
    const QString emptyQuestion = "새암호가 공란입니다.\r\n암호가 없으면 누구나 쉽게 로그인이 가능합니다.\r\n\r\n정말 변경하시겠습니까?";
    // An empty new password asks first: No keeps the dialog on box 1 with the old password, and
    // Yes closes it with no password stored.
    QTest::newRow("empty, No") << "alpha" << "alpha" << "" << "" << QStringList{"No"} << emptyQuestion << 1 << "alpha";
    QTest::newRow("empty, Yes") << "alpha" << "alpha" << "" << "" << QStringList{"Yes"} << emptyQuestion << -1 << "";
    QTest::newRow("changed") << "alpha" << "ALPHA" << "gamma" << "gamma" << QStringList{} << "" << -1 << "GAMMA";
    QTest::newRow("case only differs") << "alpha" << "alpha" << "Alpha" << "Alpha" << QStringList{} << "" << -1 << "alpha";
    QTest::newRow("blanks trimmed") << "alpha" << "alpha" << " new pass " << "new pass" << QStringList{} << "" << -1 << "new pass";
    QTest::newRow("no password before") << "" << "" << "first" << "first" << QStringList{} << "" << -1 << "first";
}

void TstCngPwd::checks()
{
    QFETCH(QString, stored);
    QFETCH(QString, oldPwd);
    QFETCH(QString, newPwd);
    QFETCH(QString, again);
    QFETCH(QStringList, answers);
    QFETCH(QString, message);
    QFETCH(int, focus);
    QFETCH(QString, nowValid);
    // Stores the row's starting password in hashed form before the dialog opens, replacing the
    // fresh admin password.
    ExecSQL("UPDATE local_user SET loginpwd = ? WHERE code = '00'", {MakePwdHash(stored).value()});
    frmCngPwd d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    type(d.txtPass[0], oldPwd);
    type(d.txtPass[1], newPwd);
    type(d.txtPass[2], again);
    // The queued answers, if any, reply to the boxes the click raises, and each box shown is kept
    // in boxes for the checks below.
    BoxAnswerer box;
    box.answer(answers);
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    // An empty expected message means no box at all; otherwise only the last box shown is
    // compared.
    if (message.isEmpty())
        QVERIFY(box.boxes.isEmpty());
    else
        QCOMPARE(box.boxes.last().text, message);
    // A negative focus stands for a successful change: the dialog must be hidden with Accepted as
    // its result.
    if (focus < 0) {
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    } else {
        QVERIFY(d.isVisible());
        QCOMPARE(d.focusWidget(), d.txtPass[focus]);
    }
    // The admin rows are read back whatever the outcome, so the refused cases also prove that the
    // stored password was left alone.
    const QStringList now = storedAdmin();
    QCOMPARE(now.size(), 1);
    // Confirms which password now logs in, whether the click changed it or not.
    QVERIFY(MatchPwd(nowValid, now.first()));
    // Stored protected, never as the text itself.
    if (!nowValid.isEmpty())
        QVERIFY(IsPwdHash(now.first()));
    else
        QCOMPARE(now.first(), QString());
}

// Adds a second admin row (code '00') and an ordinary user row (code '01') beside the fresh admin
// row, whose password is empty.
void TstCngPwd::allAdminRowsChange()
{
    ExecSQL("INSERT INTO local_user (code, name, loginid, loginpwd) VALUES ('00', '둘째', 'SECOND', ?)", {MakePwdHash("other").value()});
    ExecSQL("INSERT INTO local_user (code, name, loginid, loginpwd) VALUES ('01', '사용자', 'USER', ?)", {MakePwdHash("user").value()});
    // The old password of either row is accepted; the new one goes to both.
    QVERIFY(frmCngPwd::CheckOldPwd("other"));
    // The empty old password is accepted through the original admin row, which still has no
    // password.
    QVERIFY(frmCngPwd::CheckOldPwd(""));
    // The '01' row's password is refused, because only rows with code '00' take part.
    QVERIFY(!frmCngPwd::CheckOldPwd("user"));
    QVERIFY(frmCngPwd::SaveNewPwd("shared"));
    for (const QString &s : storedAdmin())
        QVERIFY(MatchPwd("shared", s));
    // The ordinary user's row keeps its own password after the save.
    QVERIFY(MatchPwd("user", GetSqlValue("SELECT loginpwd FROM local_user WHERE code = '01'").toString()));
}

// Leaves the old-password box empty, which matches the fresh admin row, and saves a password
// containing an apostrophe. Checking it in upper case shows that it was stored intact and is
// matched without regard to case.
void TstCngPwd::apostropheAndLogin()
{
    frmCngPwd d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    type(d.txtPass[1], "it's mine");
    type(d.txtPass[2], "it's mine");
    BoxAnswerer box;
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    QVERIFY(box.boxes.isEmpty());
    QVERIFY(!d.isVisible());
    QVERIFY(MatchPwd("IT'S MINE", storedAdmin().first()));
}

void TstCngPwd::closeSavesNothing()
{
    frmCngPwd d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    type(d.txtPass[1], "x");
    type(d.txtPass[2], "x");
    // Close hides the dialog without saving, so the admin row still holds no password.
    QTest::mouseClick(d.btnClose, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(storedAdmin(), QStringList{QString()});
    // No row at all to change: the save reports failure and the dialog stays.
    ExecSQL("DELETE FROM local_user");
    // With every user row deleted, SaveNewPwd returns false.
    QVERIFY(!frmCngPwd::SaveNewPwd("x"));
    frmCngPwd e;
    e.show();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    BoxAnswerer box;
    // With every box empty on this empty table, the dialog stops at the old-password check,
    // because no admin row exists for the empty password to match.
    QTest::mouseClick(e.btnOK, Qt::LeftButton);
    QCOMPARE(box.texts(), QStringList{"이전암호가 틀립니다."});
}

void TstCngPwd::hashThatCannotBeMadeKeepsOldPassword()
{
    // A password of the time before hashing: checking it needs no memory to speak of.
    ExecSQL("UPDATE local_user SET loginpwd = 'OLD1' WHERE code = '00'");
    // The value kept here is what TestEnv::noticeLines reads at the end.
    const QString log = env->recordNotices();
    frmCngPwd d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // The stored value is OLD1 and the typed one is old1; the old-password check accepts it
    // regardless of case.
    type(d.txtPass[0], "old1");
    type(d.txtPass[1], "new1");
    type(d.txtPass[2], "new1");
    BoxAnswerer box;
    {
        // The cap lasts only for this block, so only the first click runs short of memory; the
        // limit is back before the checks below.
        AddressSpaceCap cap;
        // Without a working cap the failure below cannot be brought about, so the test stops here.
        QVERIFY(cap.ok());
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    }
    // Making the hash fails, so the save reports failure, the dialog stays open and the plain old
    // value remains stored.
    QCOMPARE(box.texts(), QStringList{"암호저장에 실패했습니다."});
    QVERIFY(d.isVisible());
    QCOMPARE(storedAdmin(), QStringList{"OLD1"});
    // With memory again the same dialog saves.
    box.clear();
    // The boxes still hold the typed passwords, so a second click on the same dialog retries the
    // save.
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    QVERIFY(box.boxes.isEmpty());
    QVERIFY(!d.isVisible());
    QVERIFY(MatchPwd("new1", storedAdmin().value(0)));
    // Only the success notice of the second click is expected, and none from the failed first one.
    QCOMPARE(TestEnv::noticeLines(log, 1, 100), QStringList{"자료가 저장되었습니다./T500"});
}

PELMORA_TEST_MAIN(TstCngPwd)
#include "tst_cngpwd.moc"
