// Report queries and the income/expense merge on a real database, without the windows.
#include "AppTest.h"
#include "RptFixture.h"
#include "TestEnv.h"
#include "reports/RptQuery.h"
#include <QtTest>
#include <map>

using namespace RptFixture;

// Qt Test runs init before and cleanup after every test function, so each one starts on a freshly
// created and filled database; failedQuery's dropped table and the extra lines of the merge tests
// never reach another test.
class TstRptQuery : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void compareText_data();
    void compareText();
    void car1_data();
    void car1();
    void car7();
    void car4();
    void rankKeepsOrderOfEqualNets();
    void sales_data();
    void sales();
    void expenseLines_data();
    void expenseLines();
    void mergeFollowsDatabaseOrder();
    void manyVehiclesEachOnItsOwnDays();
    void filterIsBound();
    void failedQuery();

private:
    // Held by pointer so that cleanup can destroy the environment, and with it the database,
    // between test functions.
    std::unique_ptr<TestEnv> m_env;
};

void TstRptQuery::init()
{
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->createDatabase());
    QVERIFY(m_env->openDatabase());
    fill();
}

void TstRptQuery::cleanup() { m_env.reset(); }

void TstRptQuery::compareText_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("noCase");
    QTest::addColumn<int>("expected");
    // A text that is a prefix of another sorts first; the car1 rows below keep this order, putting
    // "12" before "120".
    QTest::newRow("prefix shorter first") << "12" << "120" << true << -1;
    QTest::newRow("digits") << "0009" << "0010" << true << -1;
    QTest::newRow("nocase equal") << "ab" << "AB" << true << 0;
    QTest::newRow("binary upper first") << "AB" << "ab" << false << -1;
    QTest::newRow("nocase letter after digit") << "a1" << "9Z" << true << 1;
    // In the binary rows "_" lies between the upper and lower letters, so only folding "A" to "a"
    // puts "_" first here.
    QTest::newRow("nocase folds to lower: underscore first") << "_" << "A" << true << -1;
    QTest::newRow("binary underscore after upper") << "_" << "A" << false << 1;
    QTest::newRow("binary underscore before lower") << "_" << "a" << false << -1;
    QTest::newRow("hangul") << "가" << "나" << true << -1;
    // Compared as UTF-16 code units, the emoji's leading surrogate would come before U+E000; the
    // expected 1 is code-point order, and the database check below must agree.
    QTest::newRow("beyond BMP after private use") << QString::fromUcs4(U"\U0001F600") << QString(QChar(0xE000))
                                                  << false << 1;
    QTest::newRow("dates") << "2024-03-02" << "2024-03-10" << false << -1;
}

// The merge must order texts as the database does; ask the database itself as the judge.
void TstRptQuery::compareText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, noCase);
    QFETCH(int, expected);
    // CompareText is checked first against the table, then the database computes the same
    // three-way result under the chosen collation; the texts are bound as parameters, so quotes in
    // them cannot alter the statement.
    QCOMPARE(RptQuery::CompareText(a, b, noCase), expected);
    const QString coll = noCase ? "NOCASE" : "BINARY";
    const int db = gConn->scalar("SELECT CASE WHEN ? < ? COLLATE " + coll + " THEN -1 WHEN ? = ? COLLATE " + coll +
                                     " THEN 0 ELSE 1 END",
                                 {a, b, a, b})
                       .toInt();
    QCOMPARE(db, expected);
}

void TstRptQuery::car1_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("rows");
    // Each row is code, date, three sale figures, their sum (1100+2200+3300=6600), then the
    // expense; a side with no lines leaves its fields empty, as for 0002 with only an expense.
    const QStringList all{
        "0001|2024-03-01|1100|2200|3300|6600|500",
        "0001|2024-03-02|10|20|30|60|",
        "0002|2024-03-05|||||720",
        "12|2024-03-01|100|0|0|100|",
        "12|2024-03-02|||||40",
        "120|2024-03-01|0|50|0|50|30",
    };
    QTest::newRow("all vehicles") << "" << "" << all;
    QTest::newRow("lowest only") << "12" << "" << all.mid(3);
    QTest::newRow("highest only") << "" << "12" << all.mid(0, 5);
    QTest::newRow("both bounds") << "0002" << "12" << all.mid(2, 3);
    // The bounds compare as text: "0001" and "0002" sort below "1", and "120" above "12", so only
    // the two rows of 12 are left.
    QTest::newRow("bounds as text: 1 up to 12") << "1" << "12" << all.mid(3, 2);
    // Every code of the fixture sorts below "5" as text.
    QTest::newRow("no vehicle inside") << "5" << "9" << QStringList();
}

void TstRptQuery::car1()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, rows);
    RptRows got;
    QVERIFY(RptQuery::Car1(march(from, to), got));
    QCOMPARE(text(got), rows);
}

void TstRptQuery::car7()
{
    RptRows got;
    // One row per day over all vehicles: on 2024-03-01, 1100+100+0=1200, a total of
    // 6600+100+50=6750, and expenses of 500+30=530.
    QVERIFY(RptQuery::Car7(march(), got));
    QCOMPARE(text(got), (QStringList{"2024-03-01|1200|2250|3300|6750|530", "2024-03-02|10|20|30|60|40",
                                     "2024-03-05|||||720"}));
    // Reversed period: nothing, and no failure.
    RptFilter f = march();
    // date1 now lies after date2.
    std::swap(f.date1, f.date2);
    QVERIFY(RptQuery::Car7(f, got));
    QVERIFY(got.isEmpty());
}

void TstRptQuery::car4()
{
    RptFilter f = march();
    f.date1 = "2024-01-01";
    f.date2 = "2024-12-31";
    RptRows got;
    QVERIFY(RptQuery::Car4(f, got));
    // Rows are month, rank, code and figures; the March figures sum both March days of 0001
    // (1100+10=1110, 6600+60=6660), and the rank starts again at 1 in each month.
    QCOMPARE(text(got), (QStringList{
                            "2024-02|1|0001|5|5|5|15|",
                            "2024-03|1|0001|1110|2220|3330|6660|500",
                            "2024-03|2|12|100|0|0|100|40",
                            "2024-03|3|120|0|50|0|50|30",
                            "2024-03|4|0002|||||720",
                            "2024-04|1|12|1|1|1|3|",
                            "2024-04|2|0001|||||9",
                        }));
}

void TstRptQuery::rankKeepsOrderOfEqualNets()
{
    RptRows rows(QVector<RptRow>{
        {"2024-01", {}, "A", 0, 0, 0, 100, 0},  {"2024-01", {}, "B", 0, 0, 0, 400, 100},
        {"2024-01", {}, "C", 0, 0, 0, 300, 0},  {"2024-01", {}, "D", {}, {}, {}, {}, 50},
        {"2024-02", {}, "A", 0, 0, 0, 5, 0},    {"2024-02", {}, "B", 0, 0, 0, 5, 0},
    });
    // In these rows, column 1 is the month, 2 the rank written, 7 the total and 8 the expense. B
    // nets 400−100=300, equal to C's 300, and stays before C. D has no total, nets −50 and comes
    // last.
    RptQuery::RankWithinMonth(rows, 1, 2, 7, 8);
    QStringList got;
    for (int r = 0; r < rows.size(); ++r)
        got << rows.text(r, 1) + " " + rows.text(r, 2) + " " + rows.text(r, 3);
    QCOMPARE(got, (QStringList{"2024-01 1 B", "2024-01 2 C", "2024-01 3 A", "2024-01 4 D", "2024-02 1 A",
                               "2024-02 2 B"}));
}

void TstRptQuery::sales_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("rows");
    // Sales alone, by date and then by vehicle: 0002, which has only an expense, does not appear.
    QTest::newRow("car2") << 2 << "" << ""
                          << QStringList{"2024-03-01|0001|1100|2200|3300|6600", "2024-03-01|12|100|0|0|100",
                                         "2024-03-01|120|0|50|0|50", "2024-03-02|0001|10|20|30|60"};
    QTest::newRow("car2 from 12") << 2 << "12" << ""
                                  << QStringList{"2024-03-01|12|100|0|0|100", "2024-03-01|120|0|50|0|50"};
    // Per vehicle, the total comes before the three figures it sums.
    QTest::newRow("car3") << 3 << "" << ""
                          << QStringList{"0001|6660|1110|2220|3330", "12|100|100|0|0", "120|50|0|50|0"};
    QTest::newRow("car3 up to 12") << 3 << "" << "12" << QStringList{"0001|6660|1110|2220|3330", "12|100|100|0|0"};
}

void TstRptQuery::sales()
{
    QFETCH(int, report);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, rows);
    RptRows got;
    QVERIFY(report == 2 ? RptQuery::Car2(march(from, to), got) : RptQuery::Car3(march(from, to), got));
    QCOMPARE(text(got), rows);
}

void TstRptQuery::expenseLines_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QStringList>("rows");
    // Each expense line stays a row of its own with its text: 0002's 700 and 20 on 2024-03-05 are
    // the 720 that car1 shows as one sum.
    QTest::newRow("car5 by day") << 5
                                 << QStringList{"2024-03-01|0001|500|주유", "2024-03-01|120|30|식대",
                                                "2024-03-02|12|40|통행료", "2024-03-05|0002|700|",
                                                "2024-03-05|0002|20|세차"};
    QTest::newRow("car6 by vehicle") << 6
                                     << QStringList{"0001|2024-03-01|500|주유", "0002|2024-03-05|700|",
                                                    "0002|2024-03-05|20|세차", "12|2024-03-02|40|통행료",
                                                    "120|2024-03-01|30|식대"};
}

void TstRptQuery::expenseLines()
{
    QFETCH(int, report);
    QFETCH(QStringList, rows);
    RptRows got;
    QVERIFY(report == 5 ? RptQuery::Car5(march(), got) : RptQuery::Car6(march(), got));
    QCOMPARE(text(got), rows);
}

// Codes whose joined key texts order differently from the fields ("12"+"2024-03-02" sorts
// after "120"+"2024-03-01" as one text) and codes differing in case: one vehicle-day, one row.
void TstRptQuery::mergeFollowsDatabaseOrder()
{
    // Office 3 holds only these lines. The sale of "ab" and the expense of "AB" fall on the same
    // day, and the expected rows show them merged into one, spelt as the sale has it.
    addSale(3, "2024-03-01", {{"12", 1, 0, 0, 1}, {"120", 2, 0, 0, 2}, {"ab", 3, 0, 0, 3}});
    addSale(3, "2024-03-02", {{"12", 4, 0, 0, 4}});
    addExpense(3, "2024-03-01", {{"120", "", 20}, {"AB", "", 30}});
    addExpense(3, "2024-03-02", {{"12", "", 10}});
    RptFilter f = march();
    f.office = 3;
    RptRows got;
    QVERIFY(RptQuery::Car1(f, got));
    QCOMPARE(text(got), (QStringList{"12|2024-03-01|1|0|0|1|", "12|2024-03-02|4|0|0|4|10",
                                     "120|2024-03-01|2|0|0|2|20", "ab|2024-03-01|3|0|0|3|30"}));
}

// Hundreds of vehicles, each on days of its own after one common day: sums and order stay
// right however the lines spread over vehicles and days (dates given out of order too).
void TstRptQuery::manyVehiclesEachOnItsOwnDays()
{
    const int n = 600;
    std::map<std::pair<QString, QString>, std::pair<qint64, qint64>> want; // (code, date) -> (income, expense)
    {
        // All the inserts go in one transaction, committed before the query runs.
        DbTransaction tx(*gConn);
        QVector<SaleLine> first;
        for (int i = 0; i < n; ++i)
            first.append({QString("V%1").arg(i, 3, 10, QChar('0')), 1, 0, 0, 1});
        addSale(4, "2023-01-01", first);
        for (const SaleLine &l : first)
            want[{l.ccode, "2023-01-01"}].first += 1;
        for (int i = n - 1; i >= 0; --i) {
            const QString code = QString("V%1").arg(i, 3, 10, QChar('0'));
            // Each vehicle gets a day of its own. The last, V599, falls on 2024-08-23, inside the
            // period that ends 2024-12-31.
            const QString date = QDate(2023, 1, 2).addDays(i).toString("yyyy-MM-dd");
            // Two sale lines, i and 1, so the day's income is i+1. V000 thus shows income 1 and
            // expense 0, which is written as "0" rather than left empty.
            addSale(4, date, {{code, i, 0, 0, i}, {code, 1, 0, 0, 1}});
            addExpense(4, date, {{code, "", 2 * i}});
            want[{code, date}].first += i + 1;
            want[{code, date}].second += 2 * i;
        }
        tx.commit();
    }
    RptFilter f;
    f.office = 4;
    f.date1 = "2023-01-01";
    f.date2 = "2024-12-31";
    RptRows got;
    QVERIFY(RptQuery::Car1(f, got));
    QStringList expected;
    // The map already iterates in (code, date) order, the order the query must give.
    for (const auto &[k, v] : want)
        expected << QString("%1|%2|%3|0|0|%3|%4")
                        .arg(k.first, k.second)
                        .arg(v.first)
                        .arg(k.second == "2023-01-01" ? QString() : QString::number(v.second));
    QCOMPARE(text(got), expected);
}

// A vehicle bound that looks like SQL stays a plain text.
void TstRptQuery::filterIsBound()
{
    QVariantList p;
    RptFilter f = march("0' OR '1'='1", "x");
    // FilterSql returns the condition text and appends its values to p in order: office, both
    // dates, both vehicle bounds.
    const QString where = RptQuery::FilterSql(f, p);
    QVERIFY(!where.contains("OR"));
    QCOMPARE(p, (QVariantList{1LL, "2024-03-01", "2024-03-31", "0' OR '1'='1", "x"}));
    RptRows got;
    QVERIFY(RptQuery::Car5(f, got));
    // Every code of the fixture sorts above "0' OR ..." and below "x".
    QCOMPARE(got.size(), 5);
}

void TstRptQuery::failedQuery()
{
    // Without the expense table, every query that reads expenses fails.
    gConn->exec("DROP TABLE expense_d");
    BoxAnswerer boxes;
    // got starts with one row so that the test can see that a failed query empties it.
    RptRows got(QVector<RptRow>{{1}});
    QVERIFY(!RptQuery::Car1(march(), got));
    QVERIFY(got.isEmpty());
    // Each failure shows exactly one message box, which BoxAnswerer records.
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(!RptQuery::Car5(march(), got));
    QCOMPARE(boxes.boxes.size(), 2);
    // Sales alone still answer.
    QVERIFY(RptQuery::Car2(march(), got));
    // The same four rows as the "car2" case of sales.
    QCOMPARE(got.size(), 4);
}

PELMORA_TEST_MAIN(TstRptQuery)
#include "tst_rptquery.moc"
