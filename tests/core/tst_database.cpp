// The data layer on real SQLCipher files: opening, keys, the query helpers, the options table.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/db/DbConnection.h"
#include "core/db/DbSchema.h"
#include "core/db/modAdoDB.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "platform/RegistryStore.h"
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// Each test builds its own TestEnv, so every case starts from a new database file; the helpers
// under test work on the one open connection gConn, which OpenDB and TestEnv::openDatabase set and
// CloseDB clears.
class TstDatabase : public QObject
{
    Q_OBJECT
private slots:
    void openWithKeyAndPlain();
    void wrongKeyOrNotADatabase_data();
    void wrongKeyOrNotADatabase();
    void missingFileIsNotCreated();
    void foreignKeysCascade();
    void getSqlValue();
    void execSqlFailure();
    void countAndNextMax();
    void nextCode_data();
    void nextCode();
    void openRecordset();
    void eachRecordReadsInPlace();
    void isDuplicate();
    void isExistNumAndIdentity();
    void sqlQuote_data();
    void sqlQuote();
    void identifiersFromInputRefused();
    void boundValuesNeverChangeSql();
    void getOption();
    void mdacCheck_data();
    void mdacCheck();
    void openConnectionSecondFile();
};

void TstDatabase::openWithKeyAndPlain()
{
    TestEnv env;
    // The key k1 encrypts the file. The fresh file already holds the ADMIN row with code '00' and
    // the current schema version.
    QVERIFY(env.createDatabase("k1"));
    QVERIFY(env.openDatabase());
    QVERIFY(gConn && gConn->isOpen());
    QCOMPARE(GetSqlValue("SELECT loginid FROM local_user WHERE code = ?", {"00"}).toString(), QString("ADMIN"));
    QCOMPARE(DbSchema::Version(*gConn), DbSchema::CurrentVersion);
    // CloseDB leaves gConn null, so later helpers see no connection at all.
    CloseDB();
    QVERIFY(gConn == nullptr);
    CloseDB(); // harmless twice

    // The file is encrypted: without the key it does not read.
    DbConnection raw;
    // Opening with an empty key must throw DbError rather than read the file.
    QVERIFY_THROWS_EXCEPTION(DbError, raw.open(env.dbFile(), QByteArray()));

    TestEnv plain;
    // An empty key makes an unencrypted file. Its first 15 bytes are the standard SQLite header
    // text, which an encrypted file does not show.
    QVERIFY(plain.createDatabase(QByteArray()));
    QVERIFY(plain.openDatabase());
    QFile f(plain.dbFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(15) == QByteArray("SQLite format 3"));
}

void TstDatabase::wrongKeyOrNotADatabase_data()
{
    // A row with empty content keeps the encrypted file as created with k1, so only the key
    // differs; other content overwrites the file first.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("wrong key") << QByteArray() << QByteArray("other");
    QTest::newRow("text file") << QByteArray("just some text, not a database\n") << QByteArray("k1");
    // An empty key on an encrypted file fails the same way as a wrong key.
    QTest::newRow("empty key on encrypted") << QByteArray() << QByteArray();
}

void TstDatabase::wrongKeyOrNotADatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, key);
    TestEnv env;
    QVERIFY(env.createDatabase("k1"));
    if (!content.isEmpty()) {
        QFile f(env.dbFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // The bytes are read before and after the failed open to show that the attempt writes nothing
    // into the file.
    const QByteArray before = [&] { QFile f(env.dbFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    BoxAnswerer boxes;
    // The third argument false asks for a writable open, as opposed to the read-only open in
    // execSqlFailure. On failure the call returns false and raises one box, which is checked field
    // by field below.
    QVERIFY(!OpenDB(env.dbFile(), key, false));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("오류"));
    QVERIFY(boxes.boxes[0].text.startsWith("DB 연결 실패\r\n"));
    // The engine's number stays; its words are said in Korean.
    QCOMPARE(boxes.boxes[0].text, QString("DB 연결 실패\r\n65562 : 데이터베이스 암호가 틀렸거나 데이터베이스 파일이 아닙니다."));
    QCOMPARE(boxes.boxes[0].icon, QString("warn"));
    const QByteArray after = [&] { QFile f(env.dbFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QCOMPARE(after, before); // nothing written
    // A failed open leaves gConn allocated but not open, so CloseDB is still needed.
    QVERIFY(gConn && !gConn->isOpen());
    CloseDB();
}

void TstDatabase::missingFileIsNotCreated()
{
    TestEnv env;
    const QString path = env.home() + "/DBS/none.mdb";
    BoxAnswerer boxes;
    // The failed open must leave no file at the path and show one box.
    QVERIFY(!OpenDB(path, "k", false));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith("DB 연결 실패"));
    CloseDB();
}

void TstDatabase::foreignKeysCascade()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    // The connection OpenDB makes has foreign keys switched on and uses the delete journal mode;
    // the cascade below depends on the foreign keys.
    QCOMPARE(gConn->scalar("PRAGMA foreign_keys").toInt(), 1);
    QCOMPARE(gConn->scalar("PRAGMA journal_mode").toString(), QString("delete"));
    ExecSQL("INSERT INTO sale_m (part, writer, dealdate) VALUES (?, ?, ?)", {1, "00", "2026-12-01"});
    // GetIdentity gives the sno of the master row just inserted, which each detail line refers to
    // through mno.
    const qint64 sno = GetIdentity();
    for (int s = 1; s <= 3; ++s)
        QCOMPARE(ExecSQL("INSERT INTO sale_d (mno, seq, ccode, hesu, card, cash, total) VALUES (?,?,?,?,?,?,?)",
                         {sno, s, "0001", 100, 200, 300, 600}), 1);
    QCOMPARE(GetCount("sale_d", "mno = ?", {sno}), 3LL);
    // Deleting the master removes its three lines by cascade, which leaves sale_d empty.
    QCOMPARE(ExecSQL("DELETE FROM sale_m WHERE sno = ?", {sno}), 1);
    QCOMPARE(GetCount("sale_d"), 0LL);
    // A line without its master is refused.
    BoxAnswerer boxes;
    // When the foreign key refuses the row, ExecSQL reports 0 affected rows and one box instead of
    // throwing.
    QCOMPARE(ExecSQL("INSERT INTO sale_d (mno, seq, ccode) VALUES (?,?,?)", {999, 1, "0001"}), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    // Amounts hold the full range of the entry grid.
    ExecSQL("INSERT INTO expense_m (part, writer, dealdate) VALUES (1, '00', '2026-12-01')");
    const qint64 eno = GetIdentity();
    // 999999999999 needs more than 32 bits. It must come back unchanged, so total keeps 64-bit
    // integers.
    ExecSQL("INSERT INTO expense_d (mno, seq, ccode, total) VALUES (?, 1, '0001', ?)", {eno, 999999999999LL});
    QCOMPARE(GetSqlValue("SELECT total FROM expense_d WHERE mno = ?", {eno}).toLongLong(), 999999999999LL);
}

void TstDatabase::getSqlValue()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    // A query with no matching row and a NULL value both come back as an empty QString, so callers
    // cannot tell either from empty text.
    QCOMPARE(GetSqlValue("SELECT name FROM office WHERE code = ?", {5}), QVariant(QString()));
    ExecSQL("INSERT INTO options (optname, optvalue) VALUES ('n', NULL)");
    QCOMPARE(GetSqlValue("SELECT optvalue FROM options WHERE optname = 'n'"), QVariant(QString()));
    QCOMPARE(GetSqlValue("SELECT 41 + 1").toInt(), 42);
    // A broken query throws DbError from GetSqlValue, unlike ExecSQL, which shows a box.
    QVERIFY_THROWS_EXCEPTION(DbError, GetSqlValue("SELECT nothing FROM nowhere"));
}

void TstDatabase::execSqlFailure()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    BoxAnswerer boxes;
    // By default a failed ExecSQL returns 0 and shows a box whose text begins with the error
    // number.
    QCOMPARE(ExecSQL("UPDATE nowhere SET a = 1"), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith("Error 3011: "));
    boxes.clear();
    // The third argument true keeps the box from showing. With the fourth also true a DbError is
    // thrown, carrying DbErr::ObjectNotFound for the missing table.
    QCOMPARE(ExecSQL("UPDATE nowhere SET a = 1", {}, true), 0);
    QCOMPARE(boxes.boxes.size(), 0);
    bool raised = false;
    try {
        ExecSQL("UPDATE nowhere SET a = 1", {}, true, true);
    } catch (const DbError &e) {
        raised = e.number() == DbErr::ObjectNotFound;
    }
    QVERIFY(raised);
    CloseDB();
    // Read-only open: the write gets the read-only wording.
    QVERIFY(OpenDB(env.dbFile(), env.key(), true));
    boxes.clear();
    QCOMPARE(ExecSQL("INSERT INTO options (optname, optvalue) VALUES ('a', 'b')"), 0);
    QCOMPARE(boxes.texts(), QStringList{"읽기전용으로 DB가 열렸기 때문에 쓰기를 할 수 없습니다."});
    // No connection at all.
    CloseDB();
    boxes.clear();
    Recordset rs;
    // With no connection, OpenRecordset returns -1, and its box carries the SQL after a carriage
    // return.
    QCOMPARE(OpenRecordset(rs, "SELECT 1"), -1L);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("MDB 오류"));
    QVERIFY(boxes.boxes[0].text.startsWith("Data Base MDB가 선언되지 않았습니다.\rSELECT 1"));
}

void TstDatabase::countAndNextMax()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    ExecSQL("INSERT INTO sale_m (part, dealdate) VALUES (1, '2026-01-01')");
    const qint64 sno = GetIdentity();
    // GetNextMax gives the largest seq within the filter plus one, and 1 when no row matches;
    // after seq 7 it gives 8.
    QCOMPARE(GetNextMax("sale_d", "seq", "mno = ?", {sno}), 1LL);
    ExecSQL("INSERT INTO sale_d (mno, seq, ccode) VALUES (?, 7, 'A')", {sno});
    QCOMPARE(GetNextMax("sale_d", "seq", "mno = ?", {sno}), 8LL);
    QCOMPARE(GetCount("sale_d", "mno = ?", {sno}), 1LL);
    // Without a filter, GetCount counts the whole table.
    QCOMPARE(GetCount("sale_d"), 1LL);
}

void TstDatabase::nextCode_data()
{
    // Only codes of exactly the asked width made of digits alone count. The next code is their
    // maximum plus one, zero-padded to the width, and 0001 when none count: for 0041 and 0002 the
    // maximum is 41, so 0042.
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("next");
    QTest::newRow("none") << QStringList{} << "0001";
    QTest::newRow("0041") << QStringList{"0041", "0002"} << "0042";
    QTest::newRow("gaps") << QStringList{"0001", "0005"} << "0006";
    // 12 and 00123 have the wrong width, and A001 and ABCD have letters, so only 0007 counts.
    QTest::newRow("other widths and letters ignored") << QStringList{"12", "00123", "A001", "0007", "ABCD"} << "0008";
    QTest::newRow("only non-numeric") << QStringList{"ABCD", "12"} << "0001";
    // Each of these has four characters, but a sign, blanks or an exponent keep them from
    // counting.
    QTest::newRow("signs and blanks do not count") << QStringList{"-123", " 12 ", "1e10", "0003"} << "0004";
    QTest::newRow("0123") << QStringList{"0123"} << "0124";
    QTest::newRow("9998") << QStringList{"9998"} << "9999";
    // An empty next stands for overflow: after 9999 no four-digit code is left.
    QTest::newRow("9999 refused") << QStringList{"9999"} << "";
}

void TstDatabase::nextCode()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, next);
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    for (const QString &c : codes)
        ExecSQL("INSERT INTO car (code, part) VALUES (?, 1)", {c});
    if (next.isEmpty()) {
        bool refused = false;
        try {
            // Past 9999, GetNextCode throws DbError with DbErr::Overflow instead of returning a
            // code longer than asked.
            GetNextCode("car", "code", 4);
        } catch (const DbError &e) {
            refused = e.number() == DbErr::Overflow;
        }
        QVERIFY(refused);
        // At width 5 the four-character 9999 no longer counts, so numbering starts again at 00001.
        QCOMPARE(GetNextCode("car", "code", 5), QString("00001"));
        return;
    }
    QCOMPARE(GetNextCode("car", "code", 4), next);
    // The filter part = 2 matches none of the codes, since all were inserted with part 1.
    QCOMPARE(GetNextCode("car", "code", 4, "part = ?", {2}), QString("0001"));
}

void TstDatabase::openRecordset()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    Recordset rs;
    // OpenRecordset returns the number of records, here 0, and leaves an open recordset at EOF.
    QCOMPARE(OpenRecordset(rs, "SELECT * FROM office"), 0L);
    QVERIFY(rs.isOpen());
    QVERIFY(rs.EOF_());
    for (int i = 1; i <= 3; ++i)
        ExecSQL("INSERT INTO office (code, name) VALUES (?, ?)", {i, QString("사업장%1").arg(i)});
    // The variable is reused without closing it in between.
    QCOMPARE(OpenRecordset(rs, "SELECT code, name FROM office ORDER BY code"), 3L);
    // Fields takes a column name or an index; after MoveNext the second record, code 2, is
    // current.
    QCOMPARE(rs.Fields("name").toString(), QString("사업장1"));
    rs.MoveNext();
    QCOMPARE(rs.Fields(0).toInt(), 2);
    CloseRs(rs);
    QVERIFY(!rs.isOpen());
    // Closing an already closed recordset is accepted.
    CloseRs(rs);

    BoxAnswerer boxes;
    const QString bad = "SELECT * FROM ofice";
    // A failed query returns -1, and the box title tells the kinds apart: Query for an unknown
    // table, with the SQL appended, and ERROR for a syntax error.
    QCOMPARE(OpenRecordset(rs, bad), -1L);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("Query"));
    QCOMPARE(boxes.boxes[0].text, QString("Jet Data Base Engine의 식을 확인하세요.\r") + bad);
    boxes.clear();
    QCOMPARE(OpenRecordset(rs, "SELEC 1"), -1L);
    QCOMPARE(boxes.boxes[0].title, QString("ERROR"));
}

void TstDatabase::eachRecordReadsInPlace()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    for (int i = 1; i <= 3; ++i)
        ExecSQL("INSERT INTO office (code, name) VALUES (?, ?)", {i, QString("사업장%1").arg(i)});
    QStringList seen;
    // EachRecord binds the values, calls the lambda once per row with a DbRow and returns the row
    // count. NULLIF makes the second row's name null, which isNull reports and text, utf8 and
    // value give as empty. 9007199254740993 is 2^53 + 1, which a double cannot hold, so int64
    // returning it exactly shows the integer is not read through a double; code * 1.5 gives 1.5, 3
    // and 4.5.
    const long n = EachRecord("SELECT code, NULLIF(name, '사업장2'), code * 1.5, 9007199254740993 FROM office WHERE code >= ? ORDER BY code",
                              {1}, [&](const DbRow &r) {
                                  QCOMPARE(r.count(), 4);
                                  seen << QString("%1|%2|%3|%4|%5|%6")
                                              .arg(r.int64(0))
                                              .arg(r.isNull(1) ? "null" : r.text(1))
                                              .arg(QString::fromUtf8(r.utf8(1)))
                                              .arg(r.real(2))
                                              .arg(r.int64(3))
                                              .arg(r.value(1).toString());
                              });
    QCOMPARE(n, 3L);
    QCOMPARE(seen, QStringList({"1|사업장1|사업장1|1.5|9007199254740993|사업장1", "2|null||3|9007199254740993|",
                                "3|사업장3|사업장3|4.5|9007199254740993|사업장3"}));
    // No matching row returns 0 and never calls the lambda.
    QCOMPARE(EachRecord("SELECT code FROM office WHERE code > ?", {9}, [](const DbRow &) { QFAIL("no row"); }), 0L);

    // A failed query shows the query box once and hands no row.
    BoxAnswerer boxes;
    int rows = 0;
    // A failed query returns -1 without calling the lambda.
    QCOMPARE(EachRecord("SELECT code FROM ofice", {}, [&](const DbRow &) { ++rows; }), -1L);
    QCOMPARE(rows, 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("Query"));
    // A wrong number of values is refused before anything runs.
    boxes.clear();
    // One placeholder with no value given is refused with -1 and one box, before any row is read.
    QCOMPARE(EachRecord("SELECT code FROM office WHERE code = ?", {}, [&](const DbRow &) { ++rows; }), -1L);
    QCOMPARE(rows, 0);
    QCOMPARE(boxes.boxes.size(), 1);
}

void TstDatabase::isDuplicate()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    ExecSQL("INSERT INTO car (code, part) VALUES ('AB12', 1)");
    BoxAnswerer boxes;
    QVERIFY(!IsDuplicate("car", "code", "ZZ99"));
    QVERIFY(IsDuplicate("car", "code", "AB12"));
    QVERIFY(IsDuplicate("car", "code", "ab12")); // codes compare without case
    // The text from the NUL on is dropped, as SqlQuote does, so this compares as AB12.
    QVERIFY(IsDuplicate("car", "code", QString("AB12") + QChar(0) + "junk"));
    // Without the ask flag no question is shown.
    QCOMPARE(boxes.boxes.size(), 0);
    boxes.answer({"Yes"});
    // With the ask flag set, a duplicate raises a question titled after the given label. Answering
    // Yes returns false, so the caller goes on and registers the code.
    QVERIFY(!IsDuplicate("car", "code", "AB12", "part = ?", {1}, true, "차량코드"));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("동일 차량코드 발견"));
    QCOMPARE(boxes.boxes[0].text, QString("『AB12』는 이미 등록된 차량코드입니다.\r\n\r\n그래도, 등록하시겠습니까?"));
    boxes.clear();
    // No is the default answer.
    QVERIFY(IsDuplicate("car", "code", "AB12", QString(), {}, true, "차량코드", "보이는글"));
    QVERIFY(boxes.boxes[0].text.startsWith("『보이는글』"));
}

void TstDatabase::isExistNumAndIdentity()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    QVERIFY(!IsExistNum("office", "code", 3));
    ExecSQL("INSERT INTO office (code, name) VALUES (3, 'x')");
    QVERIFY(IsExistNum("office", "code", 3));
    // The row just inserted does not meet the filter hidden = 1, so IsExistNum finds nothing.
    QVERIFY(!IsExistNum("office", "code", 3, "hidden = ?", {1}));
    ExecSQL("INSERT INTO expense_m (part, dealdate) VALUES (1, '2026-01-01')");
    // GetIdentity returns the sno of the latest insert, and the next insert gets a + 1.
    const qint64 a = GetIdentity();
    ExecSQL("INSERT INTO expense_m (part, dealdate) VALUES (1, '2026-01-02')");
    QCOMPARE(GetIdentity(), a + 1);
    // A deleted slip's number is never handed out again.
    ExecSQL("DELETE FROM expense_m WHERE sno = ?", {a + 1});
    ExecSQL("INSERT INTO expense_m (part, dealdate) VALUES (1, '2026-01-03')");
    QCOMPARE(GetIdentity(), a + 2);
}

void TstDatabase::sqlQuote_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // An apostrophe is doubled so the text can sit inside a quoted SQL literal.
    QTest::newRow("apostrophe") << "O'Neil" << "O''Neil";
    // Everything from the NUL on is dropped, the apostrophe after it included, which leaves ab.
    QTest::newRow("nul") << QString("ab") + QChar(0) + "c'd" << "ab";
    QTest::newRow("plain") << "사업장" << "사업장";
}

void TstDatabase::sqlQuote()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(SqlQuote(in), out);
}

void TstDatabase::identifiersFromInputRefused()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    // Names that are not plain identifiers make these helpers throw DbError. The office table
    // still answers GetCount afterwards, so the DROP never ran.
    QVERIFY_THROWS_EXCEPTION(DbError, GetCount("office; DROP TABLE office"));
    QVERIFY_THROWS_EXCEPTION(DbError, GetNextMax("sale_d", "seq) FROM sale_d --"));
    QVERIFY_THROWS_EXCEPTION(DbError, IsDuplicate("car", "code = code OR 1", "x"));
    QCOMPARE(GetCount("office"), 0LL);
}

void TstDatabase::boundValuesNeverChangeSql()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    // As a bound value the text is stored as it is and cannot end the statement, so local_user
    // keeps its one row.
    const QString evil = "x'); DELETE FROM local_user; --";
    QCOMPARE(ExecSQL("INSERT INTO options (optname, optvalue) VALUES (?, ?)", {evil, "v"}), 1);
    QCOMPARE(GetCount("local_user"), 1LL);
    QCOMPARE(GetSqlValue("SELECT optvalue FROM options WHERE optname = ?", {evil}).toString(), QString("v"));
    // A wrong number of values is refused, not guessed.
    QVERIFY_THROWS_EXCEPTION(DbError, GetSqlValue("SELECT ? + ?", {1}));
}

void TstDatabase::getOption()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    // A missing option is written with its default and returned. A second call returns the stored
    // 1, ignores the new default and adds no row.
    QCOMPARE(GetOption("AutoCode", "1"), QString("1"));
    QCOMPARE(GetCount("options", "optname = ?", {"AutoCode"}), 1LL);
    QCOMPARE(GetOption("AutoCode", "0"), QString("1"));
    QCOMPARE(GetCount("options", "optname = ?", {"AutoCode"}), 1LL);
    ExecSQL("INSERT INTO options (optname, optvalue) VALUES ('nul', NULL)");
    BoxAnswerer boxes;
    // A NULL stored value gives the default back and raises the general error box with an error
    // number and a description.
    QCOMPARE(GetOption("nul", "d"), QString("d"));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("오류"));
    QVERIFY(boxes.boxes[0].text.startsWith("프로그램 수행도중 오류가 발생했습니다.\r\n오류번호 : "));
    QVERIFY(boxes.boxes[0].text.contains("\r\n오류내용 : "));
}

void TstDatabase::mdacCheck_data()
{
    // version is what the injected source reports, skip is a stored MDAC_SKIP setting, answer
    // replies to the question, opened is the result of OpenDB and asked says whether the question
    // showed.
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("skip");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("asked");
    // Versions of 2.0 and up pass without asking. 10.0 passing shows that the version is compared
    // as a number, not as text, where 10.0 would sort before 2.
    QTest::newRow("engine") << "3.4.1" << "" << "" << true << false;
    QTest::newRow("2.81") << "2.81.1117" << "" << "" << true << false;
    QTest::newRow("10.0") << "10.0" << "" << "" << true << false;
    // A missing or low version asks: No stops the open, Cancel opens anyway and stores MDAC_SKIP,
    // and a stored skip suppresses the question even with no version.
    QTest::newRow("missing, No") << "" << "" << "No" << false << true;
    QTest::newRow("1.5, Cancel goes on") << "1.5" << "" << "Cancel" << true << true;
    QTest::newRow("missing, skipped") << "" << "1" << "" << true << false;
}

void TstDatabase::mdacCheck()
{
    QFETCH(QString, version);
    QFETCH(QString, skip);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    QFETCH(bool, asked);
    TestEnv env;
    QVERIFY(env.createDatabase());
    if (!skip.isEmpty())
        RegistryStore::SaveSetting(gAppTitle, "Config", "MDAC_SKIP", skip);
    // OpenDB checks the version this source returns instead of the engine's own; it is reset to
    // nullptr below so later tests check the real engine.
    SetMDACVersionSource([version] { return version; });
    BoxAnswerer boxes;
    if (!answer.isEmpty())
        boxes.answer({answer});
    QCOMPARE(OpenDB(env.dbFile(), env.key(), false), opened);
    QCOMPARE(boxes.boxes.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(boxes.boxes[0].title, QString("MDAC누락"));
        QVERIFY(boxes.boxes[0].text.startsWith("MDAC(Microsoft Data Access Components)가 설치 되어 있지 않거나 버전이 낮습니다.(현재Ver:" + version + ")\r\n"));
    }
    if (answer == "Cancel") {
        // Cancel stores MDAC_SKIP as 1 in the Config section, so the next open does not ask again.
        QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", "MDAC_SKIP"), QString("1"));
        CloseDB();
        boxes.clear();
        QVERIFY(OpenDB(env.dbFile(), env.key(), false));
        QCOMPARE(boxes.boxes.size(), 0);
    }
    CloseDB();
    SetMDACVersionSource(nullptr);
    // The real engine's version string must itself read as at least 2.0, so ordinary opens never
    // raise the question.
    QVERIFY(MDACVersionNumber(DbConnection::engineVersion()) >= 2.0);
}

void TstDatabase::openConnectionSecondFile()
{
    TestEnv env;
    const QString post = env.home() + "/post.db";
    {
        // The file is made and filled in its own scope, so this connection object is destroyed
        // before OpenConnection opens the file again.
        DbConnection c;
        c.open(post, QByteArray(), false, true);
        c.exec("CREATE TABLE Post (ZIPCODE TEXT, SIDO TEXT)");
        c.exec("INSERT INTO Post VALUES (?, ?)", {"123-456", "서울"});
    }
    DbConnection conn;
    // OpenConnection and OpenRs work on a connection passed to them, separate from gConn; here
    // that is a plain file opened with an empty key.
    QVERIFY(OpenConnection(conn, post, QByteArray()));
    Recordset rs;
    QVERIFY(OpenRs(conn, rs, "SELECT SIDO FROM Post WHERE ZIPCODE = ?", {"123-456"}));
    QCOMPARE(rs.Fields(0).toString(), QString("서울"));
    CloseObj(rs);
    CloseObj(conn);
    BoxAnswerer boxes;
    DbConnection none;
    // A missing file makes OpenConnection return false with one box.
    QVERIFY(!OpenConnection(none, env.home() + "/missing.db", QByteArray()));
    QCOMPARE(boxes.boxes.size(), 1);
}

PELMORA_TEST_MAIN(TstDatabase)
#include "tst_database.moc"
