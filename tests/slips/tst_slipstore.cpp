// Storing slips without a window, on a real encrypted database: new slips with their first
// line, line numbers, cell updates with the total computed by the database, deletes, refused
// input, failures that roll back and changes made meanwhile on another computer.
#include "AppTest.h"
#include "BusyWaits.h"
#include "SlipFixture.h"
#include "slips/modSlipSave.h"

namespace {
// Builds the seven cells of a sale line in screen column order, the first cell being column 1:
// vehicle code, qnt, hesu, card, cash, an empty cell where the computed total sits (column 6,
// which UpdateCell refuses as NotEditable), and the remark. Amounts are passed as text, so callers
// can give separators, blanks or an empty string as a user would type them.
QStringList saleCells(const QString &code, const QString &qnt, const QString &hesu, const QString &card,
                      const QString &cash, const QString &bigo = QString())
{
    return {code, qnt, hesu, card, cash, QString(), bigo};
}
}

// Each slot builds its own SlipFixture and checks f.ready before anything else, so no slot depends
// on rows another left behind. Stores made without a connection write where gConn reads, which is
// how the slots check the stored rows directly; f.other() gives a second connection that stands
// for another computer.
class TstSlipStore : public QObject
{
    Q_OBJECT
private slots:
    void newSlipWithFirstLine_data();
    void newSlipWithFirstLine();
    void sameDateQuestion();
    void vehicleCheck_data();
    void vehicleCheck();
    void amounts_data();
    void amounts();
    void totalComputedByDatabase();
    void lineNumbers();
    void failedLineLeavesNoMaster();
    void lastLineTakesSlip_data();
    void lastLineTakesSlip();
    void busyDatabase();
    void busyChecksWaitOnce_data();
    void busyChecksWaitOnce();
    void changedOnAnotherComputer();
    void officeAndDate();
    void loadWritesNothing();
    void badHeader_data();
    void badHeader();
};

// Runs the slot once per slip kind; the kind travels as an int and is cast back to SlipStore::Kind
// when fetched.
void TstSlipStore::newSlipWithFirstLine_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("trip") << int(SlipStore::Sale);
    QTest::newRow("expense") << int(SlipStore::Expense);
}

void TstSlipStore::newSlipWithFirstLine()
{
    QFETCH(int, kind);
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore st{SlipStore::Kind(kind)};
    const bool sale = kind == SlipStore::Sale;
    const QStringList first = sale ? saleCells("0001", "2", "1,000", "2000", "", "첫줄") : QStringList{"0001", "주유", "35,000"};
    // The arguments are slip number (0 for none yet), office, deal date, writer and the cells; the
    // master row checked below shows writer "00", so LoginUserCode holds "00" under this fixture.
    SlipResult r = st.InsertLine(0, 1, "2024-03-05", LoginUserCode, first);
    QVERIFY(r.ok());
    QVERIFY(r.newSlip);
    QVERIFY(r.sno > 0);
    QCOMPARE(r.seq, 1LL);
    const QString m = st.masterTable(), d = st.lineTable();
    Recordset rs = gConn->query("SELECT part, writer, dealdate, bigo FROM " + m + " WHERE sno = ?", {r.sno});
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.value(0, 0).toInt(), 1);
    QCOMPARE(rs.value(0, 1).toString(), QString("00"));
    QCOMPARE(rs.value(0, 2).toString(), QString("2024-03-05"));
    // The master bigo stays empty even though the first line carries a remark: the remark goes
    // only to the line's bigo.
    QCOMPARE(rs.value(0, 3).toString(), QString(""));
    if (sale) {
        rs = gConn->query("SELECT ccode, qnt, hesu, card, cash, total, bigo FROM sale_d WHERE mno = ? AND seq = 1", {r.sno});
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.value(0, 0).toString(), QString("0001"));
        QCOMPARE(rs.value(0, 1).toLongLong(), 2LL);
        QCOMPARE(rs.value(0, 2).toLongLong(), 1000LL);
        QCOMPARE(rs.value(0, 3).toLongLong(), 2000LL);
        QCOMPARE(rs.value(0, 4).toLongLong(), 0LL); // an empty amount is 0, never null
        // The total is hesu + card + cash with qnt left out: 1000 + 2000 + 0 = 3000, the typed
        // "1,000" having been stored as 1000.
        QCOMPARE(rs.value(0, 5).toLongLong(), 3000LL);
        QCOMPARE(rs.value(0, 6).toString(), QString("첫줄"));
    } else {
        rs = gConn->query("SELECT ccode, remarks, total FROM expense_d WHERE mno = ? AND seq = 1", {r.sno});
        QCOMPARE(rs.value(0, 1).toString(), QString("주유"));
        // An expense line has a single amount, so the typed "35,000" lands in total as 35000.
        QCOMPARE(rs.value(0, 2).toLongLong(), 35000LL);
    }
    // The next line of the same slip: the next number, no second master row.
    const SlipResult r2 = st.InsertLine(r.sno, 1, "2024-03-05", LoginUserCode,
                                        sale ? saleCells("0002", "", "5", "", "") : QStringList{"0002", "", "5"});
    QVERIFY(r2.ok());
    QVERIFY(!r2.newSlip);
    QCOMPARE(r2.sno, r.sno);
    // The second line gets seq 2 and reports newSlip false, and the counts below confirm no second
    // master row was made.
    QCOMPARE(r2.seq, 2LL);
    QCOMPARE(f.count("SELECT COUNT(*) FROM " + m), 1LL);
    QCOMPARE(f.count("SELECT COUNT(*) FROM " + d + " WHERE mno = ?", {r.sno}), 2LL);

    // LoadSlip returns the header fields and the lines in seq order, so the second line is at
    // index 1.
    const SlipData data = st.LoadSlip(r.sno);
    QVERIFY(data.found);
    QCOMPARE(data.part, 1);
    QCOMPARE(data.dealdate, QString("2024-03-05"));
    QCOMPARE(data.lines.size(), 2);
    QCOMPARE(data.lines[1].seq, 2LL);
    QCOMPARE(st.cellText(data.lines[0], 1), QString("0001"));
    // Column 3 is hesu on a sale line and the amount on an expense line; either comes back as
    // plain digits without the separators it was typed with.
    QCOMPARE(st.cellText(data.lines[0], sale ? 3 : 3), QString(sale ? "1000" : "35000"));
    // seqCol gives the column that shows the line number, so its text for the second line is "2".
    QCOMPARE(st.cellText(data.lines[1], st.seqCol()), QString("2"));

    // Deleting the slip takes its lines with it.
    QVERIFY(st.DeleteSlip(r.sno).ok());
    QCOMPARE(f.count("SELECT COUNT(*) FROM " + m), 0LL);
    QCOMPARE(f.count("SELECT COUNT(*) FROM " + d), 0LL);
    QVERIFY(!st.LoadSlip(r.sno).found);
    // A deleted slip's number is never handed out again.
    const SlipResult r3 = st.InsertLine(0, 1, "2024-03-06", LoginUserCode, first);
    QVERIFY(r3.ok());
    // Larger, not merely different: after the only slip was deleted both tables are empty, yet the
    // new master does not reuse the old number.
    QVERIFY(r3.sno > r.sno);
}

// The ask callback passed to InsertLine is the same-date question; here it is called when a new
// sale slip would open on a date that already has one, and its return decides whether anything is
// stored.
void TstSlipStore::sameDateQuestion()
{
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore sale(SlipStore::Sale), exp(SlipStore::Expense);
    int asked = 0;
    bool answer = false;
    // Counts each call and returns whatever answer holds at that moment, so the slot can switch
    // the reply between saves.
    auto ask = [&] { ++asked; return answer; };
    // The first slip of a date asks nothing.
    const SlipResult a = sale.InsertLine(0, 1, "2024-05-01", "00", saleCells("0001", "", "1", "", ""), ask);
    QVERIFY(a.ok());
    QCOMPARE(asked, 0);
    // Another office, same date: asked; No stores nothing.
    SlipResult b = sale.InsertLine(0, 2, "2024-05-01", "00", saleCells("0101", "", "1", "", ""), ask);
    QCOMPARE(asked, 1);
    // Declined stores neither master nor line; the counts of one and one below are slip a's.
    QCOMPARE(b.status, SlipStatus::Declined);
    QCOMPARE(f.count("SELECT COUNT(*) FROM sale_m"), 1LL);
    QCOMPARE(f.count("SELECT COUNT(*) FROM sale_d"), 1LL);
    answer = true;
    // With the answer now true the same save is asked again, the second call, and goes through.
    b = sale.InsertLine(0, 2, "2024-05-01", "00", saleCells("0101", "", "1", "", ""), ask);
    QCOMPARE(asked, 2);
    QVERIFY(b.ok());
    // The second line of a slip asks nothing.
    QVERIFY(sale.InsertLine(b.sno, 2, "2024-05-01", "00", saleCells("0101", "", "2", "", ""), ask).ok());
    QCOMPARE(asked, 2);
    // A refused value is refused before the question.
    QCOMPARE(sale.InsertLine(0, 1, "2024-05-01", "00", saleCells("0001", "", "x", "", ""), ask).status,
             SlipStatus::BadNumber);
    // A bad amount returns BadNumber and the question is never reached, so asked stays at 2.
    QCOMPARE(asked, 2);
    // Travel-expense slips never ask.
    QVERIFY(exp.InsertLine(0, 1, "2024-05-01", "00", {"0001", "", "1"}, ask).ok());
    QVERIFY(exp.InsertLine(0, 2, "2024-05-01", "00", {"0101", "", "1"}, ask).ok());
    // Both expense slips open on the same date in different offices without a single call to ask.
    QCOMPARE(asked, 2);
}

// Each row gives the vehicle code typed for an office and what is stored. A hidden vehicle of the
// office is accepted, and lower case is stored upper case only when the upper-case code belongs to
// the office: "ab12" becomes AB12 for office 1 but is refused for office 2. Another office's
// vehicle, an unknown code, an empty cell and a value with quotes are all refused.
void TstSlipStore::vehicleCheck_data()
{
    QTest::addColumn<int>("office");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // "" = refused
    QTest::newRow("own vehicle") << 1 << "0002" << "0002";
    QTest::newRow("hidden vehicle of the office") << 1 << "0003" << "0003";
    QTest::newRow("lower case of own vehicle") << 1 << "ab12" << "AB12";
    QTest::newRow("another office's vehicle") << 1 << "0101" << "";
    QTest::newRow("lower case of another office's") << 2 << "ab12" << "";
    QTest::newRow("no such vehicle") << 1 << "9999" << "";
    QTest::newRow("empty") << 1 << "" << "";
    QTest::newRow("quote") << 1 << "0' OR '1'='1" << "";
}

// Checks every row on three paths for both kinds: the first line of a new slip, UpdateCell on
// column 1 of a saved line, and a further InsertLine on that saved slip. A refusal leaves no
// master, keeps the old code, or adds no line respectively; the first path also checks the
// BadVehicle status and its message.
void TstSlipStore::vehicleCheck()
{
    QFETCH(int, office);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    SlipFixture f;
    QVERIFY(f.ready);
    for (SlipStore::Kind k : {SlipStore::Sale, SlipStore::Expense}) {
        const SlipStore st(k);
        const QStringList cells = k == SlipStore::Sale ? saleCells(typed, "", "", "", "") : QStringList{typed, "", ""};
        // On the blank line of a new slip.
        const SlipResult r = st.InsertLine(0, office, "2024-06-01", "00", cells, [] { return true; });
        if (stored.isEmpty()) {
            QCOMPARE(r.status, SlipStatus::BadVehicle);
            QCOMPARE(st.Message(r), QString("해당 사업장에 존재하지 않는 차량코드입니다."));
            QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.masterTable()), 0LL);
            QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.lineTable()), 0LL);
        } else {
            QVERIFY(r.ok());
            QCOMPARE(r.value, stored);
            QCOMPARE(gConn->scalar("SELECT ccode FROM " + st.lineTable()).toString(), stored);
        }
        // On a saved line.
        const QString own = office == 1 ? "0001" : "0101";
        const SlipResult base = st.InsertLine(0, office, "2024-06-02", "00",
                                              k == SlipStore::Sale ? saleCells(own, "", "7", "", "") : QStringList{own, "", "7"},
                                              [] { return true; });
        QVERIFY(base.ok());
        const SlipResult u = st.UpdateCell(base.sno, base.seq, 1, typed, office);
        QCOMPARE(u.ok(), !stored.isEmpty());
        QCOMPARE(gConn->scalar("SELECT ccode FROM " + st.lineTable() + " WHERE mno = ? AND seq = ?", {base.sno, base.seq})
                     .toString(),
                 stored.isEmpty() ? own : stored);
        // A line stored through an amount is checked the same: the proposed code may be empty.
        const SlipResult viaAmount = st.InsertLine(base.sno, office, "", "00",
                                                   k == SlipStore::Sale ? saleCells(typed, "", "1", "", "") : QStringList{typed, "", "1"});
        QCOMPARE(viaAmount.ok(), !stored.isEmpty());
        // One line if the code was refused, two if the second line was added with the stored code.
        QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.lineTable() + " WHERE mno = ?", {base.sno}), stored.isEmpty() ? 1LL : 2LL);
        if (!stored.isEmpty())
            QCOMPARE(gConn->scalar("SELECT ccode FROM " + st.lineTable() + " WHERE mno = ? AND seq = 2", {base.sno}).toString(), stored);
        gConn->exec("DELETE FROM " + st.masterTable());
    }
}

// Amounts run from -999,999,999,999 to 999,999,999,999. Separators, surrounding blanks, leading
// zeros and a ".00" ending are accepted and an empty cell is 0; a value past either limit is
// OutOfRange however many digits it has, while letters, fractions or two signs are BadNumber. The
// stored column only matters for Ok rows.
void TstSlipStore::amounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<qlonglong>("stored");
    QTest::newRow("plain") << "1200" << int(SlipStatus::Ok) << 1200LL;
    QTest::newRow("pasted with separators") << "1,234,567" << int(SlipStatus::Ok) << 1234567LL;
    QTest::newRow("blanks around") << "  42 " << int(SlipStatus::Ok) << 42LL;
    QTest::newRow("empty is 0") << "" << int(SlipStatus::Ok) << 0LL;
    QTest::newRow("negative") << "-5,000" << int(SlipStatus::Ok) << -5000LL;
    QTest::newRow("upper limit") << "999,999,999,999" << int(SlipStatus::Ok) << 999999999999LL;
    QTest::newRow("lower limit") << "-999999999999" << int(SlipStatus::Ok) << -999999999999LL;
    QTest::newRow("leading zeros") << "0000000000000012" << int(SlipStatus::Ok) << 12LL;
    QTest::newRow("whole with .00") << "15.00" << int(SlipStatus::Ok) << 15LL;
    QTest::newRow("beyond upper") << "1,000,000,000,000" << int(SlipStatus::OutOfRange) << 0LL;
    QTest::newRow("beyond lower") << "-1000000000000" << int(SlipStatus::OutOfRange) << 0LL;
    QTest::newRow("far beyond") << "99999999999999999999999" << int(SlipStatus::OutOfRange) << 0LL;
    QTest::newRow("letters") << "abc" << int(SlipStatus::BadNumber) << 0LL;
    QTest::newRow("number then letters") << "12ab" << int(SlipStatus::BadNumber) << 0LL;
    QTest::newRow("fraction") << "12.5" << int(SlipStatus::BadNumber) << 0LL;
    QTest::newRow("two signs") << "--3" << int(SlipStatus::BadNumber) << 0LL;
}

// Each row goes through three saves that must give the same status: the card cell of a new sale
// line, each of the four amount columns of a saved sale line, and the amount of a new expense
// line.
void TstSlipStore::amounts()
{
    QFETCH(QString, typed);
    QFETCH(int, status);
    QFETCH(qlonglong, stored);
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore sale(SlipStore::Sale), exp(SlipStore::Expense);
    const bool ok = status == int(SlipStatus::Ok);
    // A new line: refused values store nothing at all.
    SlipResult r = sale.InsertLine(0, 1, "2024-01-02", "00", saleCells("0001", "", "", typed, ""));
    QCOMPARE(int(r.status), status);
    // A refused amount leaves no master row either, not only no line.
    QCOMPARE(f.count("SELECT COUNT(*) FROM sale_m"), ok ? 1LL : 0LL);
    if (ok)
        QCOMPARE(f.count("SELECT card FROM sale_d"), qlonglong(stored));
    else
        QVERIFY(sale.Message(r).contains("카드금액"));
    // A saved line: refused values leave the stored one.
    const SlipResult base = sale.InsertLine(0, 1, "2024-01-03", "00", saleCells("0001", "3", "10", "20", "30"));
    QVERIFY(base.ok());
    // Columns 2 to 5 are qnt, hesu, card and cash, which the select below reads in that order.
    for (int col : {2, 3, 4, 5}) {
        r = sale.UpdateCell(base.sno, base.seq, col, typed, 1);
        QCOMPARE(int(r.status), status);
    }
    Recordset rs = gConn->query("SELECT qnt, hesu, card, cash, total FROM sale_d WHERE mno = ?", {base.sno});
    if (ok) {
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rs.value(0, i).toLongLong(), qlonglong(stored));
        // The total adds hesu, card and cash, so all four set to 1200 give 3600.
        QCOMPARE(rs.value(0, 4).toLongLong(), 3 * qlonglong(stored));
    } else {
        // Refused updates keep qnt at 3 and the total at 60, the sum of hesu 10, card 20 and cash
        // 30 from the base line.
        QCOMPARE(rs.value(0, 0).toLongLong(), 3LL);
        QCOMPARE(rs.value(0, 4).toLongLong(), 60LL);
    }
    // The amount of an expense line is its third cell; the second, "x", is the remark.
    const SlipResult e = exp.InsertLine(0, 1, "2024-01-02", "00", {"0001", "x", typed});
    QCOMPARE(int(e.status), status);
    if (!ok)
        QVERIFY(exp.Message(e).contains("금액"));
}

// Two connections edit different amounts of one line, each from its own stale view; the total must
// come from the row as stored, not from what either caller saw.
void TstSlipStore::totalComputedByDatabase()
{
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore st(SlipStore::Sale);
    const SlipResult r = st.InsertLine(0, 1, "2024-02-01", "00", saleCells("0001", "1", "100", "200", "300"));
    QVERIFY(r.ok());
    // Two computers change different amounts of one line, each from its stale screen.
    auto second = f.other();
    const SlipStore st2(SlipStore::Sale, second.get());
    QVERIFY(st.UpdateCell(r.sno, r.seq, 3, "1000", 1).ok());
    const SlipResult u2 = st2.UpdateCell(r.sno, r.seq, 4, "2000", 1);
    QVERIFY(u2.ok());
    // Hesu 1000 from the first connection, card 2000 from the second and the untouched cash 300
    // give 3300; a total built from the second caller's view would have missed the first change.
    QCOMPARE(f.count("SELECT total FROM sale_d WHERE mno = ?", {r.sno}), 1000LL + 2000 + 300);
    // The line as stored comes back, the other computer's change included.
    QCOMPARE(u2.line.hesu, 1000LL);
    // u2.line is the row read back after the save, so it already shows the hesu 1000 written
    // through the other connection.
    QCOMPARE(u2.line.total, 3300LL);
    // Any column of the line rewrites its total, the remark and the vehicle too.
    gConn->exec("UPDATE sale_d SET total = 1 WHERE mno = ?", {r.sno});
    // The total is first set to 1 by hand; saving only the remark, column 7, brings it back to
    // 3300, so the total is rewritten on any column change.
    QVERIFY(st.UpdateCell(r.sno, r.seq, 7, "비고", 1).ok());
    QCOMPARE(f.count("SELECT total FROM sale_d WHERE mno = ?", {r.sno}), 3300LL);
    gConn->exec("UPDATE sale_d SET total = 1 WHERE mno = ?", {r.sno});
    // Column 2 is qnt; setting it to 9 rewrites the total but leaves it at 3300, since qnt is not
    // part of the sum.
    QVERIFY(st.UpdateCell(r.sno, r.seq, 2, "9", 1).ok());
    QCOMPARE(f.count("SELECT total FROM sale_d WHERE mno = ?", {r.sno}), 3300LL);
    // Emptying an amount stores 0.
    QVERIFY(st.UpdateCell(r.sno, r.seq, 5, "", 1).ok());
    QCOMPARE(f.count("SELECT cash FROM sale_d WHERE mno = ?", {r.sno}), 0LL);
    // Cash 300 emptied to 0 takes the total from 3300 to 3000.
    QCOMPARE(f.count("SELECT total FROM sale_d WHERE mno = ?", {r.sno}), 3000LL);
    // The computed column is not edited; the expense amount is the total itself.
    QCOMPARE(st.UpdateCell(r.sno, r.seq, 6, "5", 1).status, SlipStatus::NotEditable);
    const SlipStore ex(SlipStore::Expense);
    const SlipResult e = ex.InsertLine(0, 1, "2024-02-01", "00", {"0001", "식대", "8000"});
    // On an expense line column 3 is the amount and therefore the total, so emptying it stores 0.
    QVERIFY(ex.UpdateCell(e.sno, e.seq, 3, "", 1).ok());
    QCOMPARE(f.count("SELECT total FROM expense_d WHERE mno = ?", {e.sno}), 0LL);
    QVERIFY(ex.UpdateCell(e.sno, e.seq, 2, "숙박 '1박'", 1).ok());
    // A remark with single quotes is stored exactly as typed.
    QCOMPARE(gConn->scalar("SELECT remarks FROM expense_d WHERE mno = ?", {e.sno}).toString(), QString("숙박 '1박'"));
}

// Line numbers follow the largest seq still stored, not a count of all lines ever added.
void TstSlipStore::lineNumbers()
{
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore st(SlipStore::Expense);
    long long sno = 0;
    for (int i = 1; i <= 4; ++i) {
        const SlipResult r = st.InsertLine(sno, 1, "2024-02-02", "00", {"0001", "", QString::number(i)});
        QVERIFY(r.ok());
        QCOMPARE(r.seq, (long long)i);
        sno = r.sno;
    }
    // The largest line deleted: its number comes again; any other leaves a gap.
    QVERIFY(st.DeleteLine(sno, 4).ok());
    QCOMPARE(st.InsertLine(sno, 1, "", "00", {"0001", "", "9"}).seq, 4LL);
    QVERIFY(st.DeleteLine(sno, 2).ok());
    // Deleting 2 leaves 1, 3 and 4; the next line is 4 + 1 = 5 and seq 2 stays empty.
    QCOMPARE(st.InsertLine(sno, 1, "", "00", {"0001", "", "9"}).seq, 5LL);
    QCOMPARE(f.count("SELECT COUNT(*) FROM expense_d WHERE mno = ? AND seq = 2", {sno}), 0LL);
    // A negative seq is refused as BadSeq.
    QCOMPARE(st.UpdateCell(sno, -1, 3, "1", 1).status, SlipStatus::BadSeq);
    QCOMPARE(st.Message(st.UpdateCell(sno, -1, 3, "1", 1)), QString("내역순번 정의 오류입니다."));
}

// For each kind the engine is made to refuse inserts with a trigger, first on the line table and
// then on the master table, to check that a failed save leaves nothing behind and the next save
// still works.
void TstSlipStore::failedLineLeavesNoMaster()
{
    SlipFixture f;
    QVERIFY(f.ready);
    for (SlipStore::Kind k : {SlipStore::Sale, SlipStore::Expense}) {
        const SlipStore st(k);
        const QStringList cells = k == SlipStore::Sale ? saleCells("0001", "", "1", "", "") : QStringList{"0001", "", "1"};
        const SlipResult ok = st.InsertLine(0, 1, "2024-04-01", "00", cells, [] { return true; });
        QVERIFY(ok.ok());
        // The engine refuses every further line.
        gConn->exec("CREATE TRIGGER refuse BEFORE INSERT ON " + st.lineTable() + " BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
        SlipResult r = st.InsertLine(0, 1, "2024-04-02", "00", cells, [] { return true; });
        QCOMPARE(r.status, SlipStatus::DetailFailed);
        // No slip number comes back and the master count stays at 1, the slip made above: no
        // master row remains for the refused line.
        QCOMPARE(r.sno, 0LL);
        QVERIFY(st.Message(r).startsWith("자료 저장중 Detail에서 오류가 발생했습니다."));
        QVERIFY(st.Message(r).contains("disk trouble"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.masterTable()), 1LL); // no master without lines
        r = st.InsertLine(ok.sno, 1, "", "00", cells);
        QCOMPARE(r.status, SlipStatus::DetailFailed);
        // Adding to the existing slip fails the same way and leaves its single line alone.
        QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.lineTable()), 1LL);
        gConn->exec("DROP TRIGGER refuse");
        // The master insert itself refused.
        gConn->exec("CREATE TRIGGER refuse BEFORE INSERT ON " + st.masterTable() + " BEGIN SELECT RAISE(ABORT, 'no'); END");
        r = st.InsertLine(0, 1, "2024-04-03", "00", cells, [] { return true; });
        // A refused master insert gives MasterFailed, distinct from DetailFailed, and its message
        // names Master rather than Detail.
        QCOMPARE(r.status, SlipStatus::MasterFailed);
        QVERIFY(st.Message(r).startsWith("자료 저장중 Master에서 오류가 발생했습니다."));
        gConn->exec("DROP TRIGGER refuse");
        // Nothing is left open: the next save works.
        QVERIFY(st.InsertLine(ok.sno, 1, "", "00", cells).ok());
    }
}

// Runs lastLineTakesSlip once per slip kind.
void TstSlipStore::lastLineTakesSlip_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("trip") << int(SlipStore::Sale);
    QTest::newRow("expense") << int(SlipStore::Expense);
}

// The last line deleted takes its master row: the date counts no slip, the office no use.
// A master delete that fails keeps the line as well.
void TstSlipStore::lastLineTakesSlip()
{
    QFETCH(int, kind);
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore st{SlipStore::Kind(kind)};
    const bool sale = kind == SlipStore::Sale;
    auto cells = [&](const QString &a) { return sale ? saleCells("0001", "", a, "", "") : QStringList{"0001", "", a}; };
    const SlipResult a = st.InsertLine(0, 1, "2024-04-10", "00", cells("1"));
    const SlipResult b = st.InsertLine(a.sno, 1, "", "00", cells("2"));
    QVERIFY(a.ok() && b.ok());
    // Deleting one of two lines leaves the slip: slipDeleted is false and the master row stays.
    SlipResult r = st.DeleteLine(a.sno, a.seq);
    QVERIFY(r.ok());
    QVERIFY(!r.slipDeleted);
    QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.masterTable()), 1LL);

    // The master delete refused by the engine: nothing of the slip goes.
    gConn->exec("CREATE TEMP TRIGGER refuse BEFORE DELETE ON " + st.masterTable() + " BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    // With the master delete refused, deleting the last line fails as a whole: line and master are
    // both still there, so the two deletes succeed or fail together.
    r = st.DeleteLine(a.sno, b.seq);
    QCOMPARE(r.status, SlipStatus::LineDeleteFailed);
    QVERIFY(!r.slipDeleted);
    QVERIFY(st.Message(r).startsWith("삭제도중 오류가 발생했습니다."));
    QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.lineTable() + " WHERE mno = ? AND seq = ?", {a.sno, b.seq}), 1LL);
    QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.masterTable()), 1LL);
    gConn->exec("DROP TRIGGER refuse");

    // Without the trigger the same delete removes the last line and its master, reported through
    // slipDeleted.
    r = st.DeleteLine(a.sno, b.seq);
    QVERIFY(r.ok());
    QVERIFY(r.slipDeleted);
    QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.masterTable()), 0LL);
    QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.lineTable()), 0LL);
    QVERIFY(!st.LoadSlip(a.sno).found);
    // Only the sale kind is checked for its count of slips on the date.
    if (sale)
        QCOMPARE(st.CountSlipsOn("2024-04-10"), 0LL);
    // Another computer still showing the slip stores nothing under its number.
    QCOMPARE(st.InsertLine(a.sno, 1, "", "00", cells("3")).status, SlipStatus::SlipGone);
    // The refused InsertLine on the vanished number stores no line.
    QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.lineTable()), 0LL);
}

// Another connection holds a write transaction, and every kind of save through gConn must fail
// with its own status, report DbErr::Locked where checked, and change nothing.
void TstSlipStore::busyDatabase()
{
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore st(SlipStore::Sale);
    const SlipResult base = st.InsertLine(0, 1, "2024-07-01", "00", saleCells("0001", "", "5", "", ""));
    QVERIFY(base.ok());
    auto second = f.other();
    // BEGIN IMMEDIATE takes SQLite's write lock at once; the update after it leaves the
    // transaction holding a real change until the rollback.
    second->exec("BEGIN IMMEDIATE");
    second->exec("UPDATE office SET bigo = 'x'");
    {
        // Each save stops at its first wait.
        const BusyWaits waits(gConn->handle(), 30000);
        // A new-slip save fails at its master insert, so its status is MasterFailed; the save into
        // an existing slip just after fails at its line insert and gives DetailFailed.
        SlipResult r = st.InsertLine(0, 1, "2024-07-02", "00", saleCells("0001", "", "5", "", ""), [] { return true; });
        QCOMPARE(r.status, SlipStatus::MasterFailed);
        QCOMPARE(r.errNumber, DbErr::Locked);
        QVERIFY(st.Message(r).contains("다른 컴퓨터에서 자료를 저장하는 중"));
        QCOMPARE(waits.count(), 1);
        r = st.InsertLine(base.sno, 1, "", "00", saleCells("0002", "", "5", "", ""));
        QCOMPARE(r.status, SlipStatus::DetailFailed);
        QCOMPARE(waits.count(), 2);
        r = st.UpdateCell(base.sno, base.seq, 3, "77", 1);
        QCOMPARE(r.status, SlipStatus::UpdateFailed);
        QVERIFY(st.Message(r).startsWith("자료를 수정하는 중 오류가 발생했습니다."));
        QCOMPARE(waits.count(), 3);
        QCOMPARE(st.DeleteLine(base.sno, base.seq).status, SlipStatus::LineDeleteFailed);
        QCOMPARE(waits.count(), 4);
        QCOMPARE(st.DeleteSlip(base.sno).status, SlipStatus::SlipDeleteFailed);
        QCOMPARE(waits.count(), 5);
        // Changing the date fails as UpdateFailed, the same status as a cell update.
        QCOMPARE(st.UpdateDate(base.sno, "2024-07-09").status, SlipStatus::UpdateFailed);
        QCOMPARE(waits.count(), 6);
    }
    // After the rollback every row is as before the busy saves: one master, one line with hesu 5,
    // and the original date.
    second->exec("ROLLBACK");
    QCOMPARE(f.count("SELECT COUNT(*) FROM sale_m"), 1LL);
    QCOMPARE(f.count("SELECT COUNT(*) FROM sale_d"), 1LL);
    QCOMPARE(f.count("SELECT hesu FROM sale_d"), 5LL);
    QCOMPARE(gConn->scalar("SELECT dealdate FROM sale_m").toString(), QString("2024-07-01"));
    // Free again: the same saves go through.
    QVERIFY(st.UpdateCell(base.sno, base.seq, 3, "77", 1).ok());
    QVERIFY(st.InsertLine(base.sno, 1, "", "00", saleCells("0002", "", "5", "", "")).ok());
}

// Runs busyChecksWaitOnce once per slip kind.
void TstSlipStore::busyChecksWaitOnce_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("trip") << int(SlipStore::Sale);
    QTest::newRow("expense") << int(SlipStore::Expense);
}

// Another computer holds the database so that not even a read gets through: the checks before
// a save fail once, the save stops with the busy reason, nothing is asked and nothing stored.
void TstSlipStore::busyChecksWaitOnce()
{
    QFETCH(int, kind);
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore st{SlipStore::Kind(kind)};
    const bool sale = kind == SlipStore::Sale;
    const QStringList cells = sale ? saleCells("0001", "", "5", "", "") : QStringList{"0001", "", "5"};
    const SlipResult base = st.InsertLine(0, 1, "2024-07-01", "00", cells);
    QVERIFY(base.ok());
    auto second = f.other();
    second->exec("BEGIN EXCLUSIVE");
    int asked = 0;
    SlipResult r;
    {
        // SaveFailed rather than MasterFailed marks a failure in the checks, not in an insert, and
        // waits.count shows the lock was met only once in the whole save.
        const BusyWaits waits(gConn->handle(), 200);
        r = st.InsertLine(0, 1, "2024-07-01", "00", cells, [&] { ++asked; return true; });
        QCOMPARE(waits.count(), 1);
    }
    QCOMPARE(r.status, SlipStatus::SaveFailed);
    QCOMPARE(r.errNumber, DbErr::Locked);
    QVERIFY(st.Message(r).startsWith("자료를 저장하는 중 오류가 발생했습니다."));
    QVERIFY(st.Message(r).contains("다른 컴퓨터에서 자료를 저장하는 중"));
    QCOMPARE(asked, 0);
    // A vehicle check that cannot be read is no unknown vehicle.
    r = st.UpdateCell(base.sno, base.seq, 1, "0002", 1);
    QCOMPARE(r.status, SlipStatus::UpdateFailed);
    QVERIFY(st.Message(r).contains("다른 컴퓨터에서 자료를 저장하는 중"));
    second->exec("ROLLBACK");
    f.setBusyWait(30000);
    // Still only the base master, and the base line keeps vehicle 0001 despite the refused update.
    QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.masterTable()), 1LL);
    QCOMPARE(gConn->scalar("SELECT ccode FROM " + st.lineTable()).toString(), QString("0001"));
    // Free again: the same save goes through, the question asked for the trip slip.
    QVERIFY(st.InsertLine(0, 1, "2024-07-01", "00", cells, [&] { ++asked; return true; }).ok());
    // The sale store asks once because base already holds 2024-07-01, even though both slips are
    // office 1; the expense store never asks.
    QCOMPARE(asked, sale ? 1 : 0);
}

// Two connections act on one slip: their inserts get distinct seqs, and a line or slip removed
// through one makes the other's updates, deletes and inserts fail as LineGone or SlipGone without
// storing anything.
void TstSlipStore::changedOnAnotherComputer()
{
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore st(SlipStore::Sale);
    auto second = f.other();
    const SlipStore st2(SlipStore::Sale, second.get());
    const SlipResult a = st.InsertLine(0, 1, "2024-08-01", "00", saleCells("0001", "", "1", "", ""));
    // Two computers add to one slip: different numbers, both stored.
    const SlipResult b1 = st.InsertLine(a.sno, 1, "", "00", saleCells("0002", "", "2", "", ""));
    const SlipResult b2 = st2.InsertLine(a.sno, 1, "", "00", saleCells("AB12", "", "3", "", ""));
    QVERIFY(b1.ok() && b2.ok());
    QVERIFY(b1.seq != b2.seq);
    // A line deleted on the other computer: the update and the delete meet no row.
    QVERIFY(st2.DeleteLine(a.sno, b1.seq).ok());
    SlipResult r = st.UpdateCell(a.sno, b1.seq, 3, "50", 1);
    // The update through the first connection reaches no row and reports LineGone instead of
    // success.
    QCOMPARE(r.status, SlipStatus::LineGone);
    QVERIFY(st.Message(r).contains("다른 컴퓨터에서 이미 삭제된 내역입니다"));
    r = st.DeleteLine(a.sno, b1.seq);
    // The delete of that line also reports LineGone, while its message begins with the general
    // delete failure text.
    QCOMPARE(r.status, SlipStatus::LineGone);
    QVERIFY(st.Message(r).startsWith("삭제도중 오류가 발생했습니다."));
    QCOMPARE(f.count("SELECT COUNT(*) FROM sale_d WHERE mno = ? AND seq = ?", {a.sno, b1.seq}), 0LL);
    // The whole slip deleted there: a new line is not stored under a slip that is gone.
    QVERIFY(st2.DeleteSlip(a.sno).ok());
    r = st.InsertLine(a.sno, 1, "", "00", saleCells("0001", "", "1", "", ""));
    QCOMPARE(r.status, SlipStatus::SlipGone);
    // The message for a vanished slip carries the slip number.
    QCOMPARE(st.Message(r), QString("운행전표 자료를 찾을 수 없습니다.(코드:%1)").arg(a.sno));
    QCOMPARE(f.count("SELECT COUNT(*) FROM sale_d"), 0LL);
    // Date and office changes on the vanished slip report SlipGone as well.
    QCOMPARE(st.UpdateDate(a.sno, "2024-08-02").status, SlipStatus::SlipGone);
    QCOMPARE(st.UpdateOffice(a.sno, 2).status, SlipStatus::SlipGone);
    r = st.DeleteSlip(a.sno);
    QCOMPARE(r.status, SlipStatus::SlipGone);
    QVERIFY(st.Message(r).startsWith("삭제도중 오류가 발생하였습니다."));
    // Message from an expense store on a sale result gives a text with the same first four
    // characters, so that start does not depend on the store's kind.
    QCOMPARE(SlipStore(SlipStore::Expense).Message(r).left(4), QString("삭제도중"));
}

// Date changes accept only complete, real dates and keep the stored date on refusal; the office
// may change only on a slip without lines.
void TstSlipStore::officeAndDate()
{
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore st(SlipStore::Expense);
    const SlipResult a = st.InsertLine(0, 1, "2024-09-01", "00", {"0001", "", "1"});
    QVERIFY(st.UpdateDate(a.sno, "2024-09-30").ok());
    QCOMPARE(gConn->scalar("SELECT dealdate FROM expense_m").toString(), QString("2024-09-30"));
    QCOMPARE(st.UpdateDate(a.sno, "2024-09-3_").status, SlipStatus::BadDate);
    // February 30 is refused as BadDate though every character of the date is filled in.
    QCOMPARE(st.UpdateDate(a.sno, "2024-02-30").status, SlipStatus::BadDate);
    QCOMPARE(st.UpdateDate(a.sno, "").status, SlipStatus::BadDate);
    QCOMPARE(gConn->scalar("SELECT dealdate FROM expense_m").toString(), QString("2024-09-30"));
    // The office of a slip with lines stays; once they are gone it may change.
    SlipResult r = st.UpdateOffice(a.sno, 2);
    QCOMPARE(r.status, SlipStatus::HasLines);
    QCOMPARE(st.Message(r), QString("자료가 입력된 경우 사업장은 변경할 수 없습니다."));
    // A slip without lines (as an older database may hold one) may change its office.
    gConn->exec("INSERT INTO expense_m (part, writer, dealdate, bigo) VALUES (1, '00', '2024-09-02', '')");
    // A master row inserted straight into the table has no lines, which is why UpdateOffice
    // accepts it.
    const long long bare = gConn->lastInsertId();
    QVERIFY(st.UpdateOffice(bare, 2).ok());
    QCOMPARE(f.count("SELECT part FROM expense_m WHERE sno = ?", {bare}), 2LL);
    // Slip a keeps office 1: the change touched the bare slip only.
    QCOMPARE(f.count("SELECT part FROM expense_m WHERE sno = ?", {a.sno}), 1LL);
    // Slip number 0 stands for no slip and gives NoSlip with its own message.
    QCOMPARE(st.UpdateDate(0, "2024-09-30").status, SlipStatus::NoSlip);
    QCOMPARE(st.Message(st.UpdateDate(0, "2024-09-30")), QString("전표코드 정의 오류입니다."));
}

// LoadSlip must not write: the connection's change count and the file's bytes are compared before
// and after two loads, one of them for a number with no slip.
void TstSlipStore::loadWritesNothing()
{
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore st(SlipStore::Sale);
    const SlipResult a = st.InsertLine(0, 1, "2024-10-01", "00", saleCells("0001", "1", "2", "3", "4", "x"));
    // sqlite3_total_changes counts rows changed through this connection, so any write done by
    // LoadSlip would raise it.
    const int before = sqlite3_total_changes(gConn->handle());
    const QByteArray file = [&] { QFile q(f.env.dbFile()); q.open(QIODevice::ReadOnly); return q.readAll(); }();
    const SlipData d = st.LoadSlip(a.sno);
    QVERIFY(d.found);
    QCOMPARE(d.lines.size(), 1);
    // Total 9 is hesu 2 + card 3 + cash 4; qnt 1 is not in the sum.
    QCOMPARE(d.lines[0].total, 9LL);
    // text holds the line's remark, the sixth saleCells argument.
    QCOMPARE(d.lines[0].text, QString("x"));
    QVERIFY(!st.LoadSlip(a.sno + 100).found);
    QCOMPARE(sqlite3_total_changes(gConn->handle()), before);
    QFile q(f.env.dbFile());
    QVERIFY(q.open(QIODevice::ReadOnly));
    QVERIFY(q.readAll() == file);
}

// An incomplete, empty, nonexistent or slash-separated date is BadDate, office -1 is NoOffice, and
// 29 February passes in 2024 but not in 2023.
void TstSlipStore::badHeader_data()
{
    QTest::addColumn<int>("office");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("status");
    QTest::newRow("incomplete date") << 1 << "2024-03-__" << int(SlipStatus::BadDate);
    QTest::newRow("empty date") << 1 << "" << int(SlipStatus::BadDate);
    QTest::newRow("no such day") << 1 << "2023-02-29" << int(SlipStatus::BadDate);
    QTest::newRow("other form") << 1 << "2024/03/01" << int(SlipStatus::BadDate);
    QTest::newRow("no office") << -1 << "2024-03-01" << int(SlipStatus::NoOffice);
    QTest::newRow("leap day") << 1 << "2024-02-29" << int(SlipStatus::Ok);
}

// For both kinds a refused header leaves the master table empty and gives a non-empty message,
// while the leap-day row stores one master.
void TstSlipStore::badHeader()
{
    QFETCH(int, office);
    QFETCH(QString, date);
    QFETCH(int, status);
    SlipFixture f;
    QVERIFY(f.ready);
    for (SlipStore::Kind k : {SlipStore::Sale, SlipStore::Expense}) {
        const SlipStore st(k);
        const QStringList cells = k == SlipStore::Sale ? saleCells("0001", "", "1", "", "") : QStringList{"0001", "", "1"};
        const SlipResult r = st.InsertLine(0, office, date, "00", cells);
        QCOMPARE(int(r.status), status);
        QCOMPARE(f.count("SELECT COUNT(*) FROM " + st.masterTable()), status == int(SlipStatus::Ok) ? 1LL : 0LL);
        if (status != int(SlipStatus::Ok))
            QVERIFY(!st.Message(r).isEmpty());
    }
}

PELMORA_TEST_MAIN(TstSlipStore)
#include "tst_slipstore.moc"
