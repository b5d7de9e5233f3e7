/*
 * Tests how MakeSearchWhere and MakeLikeCond turn a field list, a search text and a search mode
 * into SQL condition text with bound parameters, and which rows those conditions find in a real
 * database. The rows are chosen to carry quotes, brackets, percent signs, underscores,
 * backslashes, a NUL, Hangul and injection-like text. Other tests check that field names outside
 * the allowed list are refused, how IsUsedIn reports references and errors, and how
 * FillSearchModeCombo fills a combo box. initTestCase creates, opens and seeds the database that
 * every later test reads. cleanupTestCase deletes the environment at the end.
 */
#include "AppTest.h"
#include "TestEnv.h"
#include "core/db/modDBMS_comn.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modTemplate.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest>

// Search conditions built here and run against a real database: what a search finds.
class TstSearchCond : public QObject
{
    Q_OBJECT
    TestEnv *env = nullptr;
    // The only field names MakeSearchWhere may accept; unknownFieldRefused shows that any other
    // name raises DbError.
    const QStringList fields{"code", "carno", "bigo"};

    // Wraps the condition in parentheses and ANDs it with part = 1, so an OR inside it cannot
    // reach rows of other parts such as Z01. Results are ordered by code so they can be compared
    // with fixed lists.
    QStringList find(const QString &fieldList, const QString &text, const QString &mode)
    {
        const SqlCond c = MakeSearchWhere(fieldList, text, mode, fields);
        // The values in c.params are bound to the ? placeholders in c.text in order and are never
        // spliced into the statement.
        Recordset rs = gConn->query("SELECT code FROM car WHERE part = 1 AND (" + c.text + ") ORDER BY code", c.params);
        QStringList out;
        for (int r = 0; r < rs.RecordCount(); ++r)
            out << rs.value(r, 0).toString();
        return out;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void conditionText_data();
    void conditionText();
    void severalFields();
    void foundRows_data();
    void foundRows();
    void unknownFieldRefused();
    void usedIn();
    void usedInFailureGoesUp();
    void fillPlainCombo();
};

// Each car row in part 1 has a bigo value carrying one character that means something to LIKE or
// to SQL: a bracket, a quote, a percent sign, a backslash or an underscore.
void TstSearchCond::initTestCase()
{
    env = new TestEnv;
    QVERIFY(env->createDatabase());
    QVERIFY(env->openDatabase());
    ExecSQL("INSERT INTO office (code, name) VALUES (1, '본사'), (2, '지점')");
    const char *cars[][3] = {{"A01", "12가3456", "A[1]"}, {"A02", "34나1234", "O'Neil"}, {"B12", "12다0001", "10%x"},
                             {"C03", "99라9999", "100\\원"}, {"X9_", "ABC", "a_b"}};
    for (auto &c : cars)
        ExecSQL("INSERT INTO car (code, part, carno, bigo) VALUES (?, 1, ?, ?)", {c[0], c[1], c[2]});
    // Z01 sits in part 2 and has the same carno "12" that part 1 rows start with, so any row from
    // it proves that the part filter failed. This makes six car rows, which unknownFieldRefused
    // counts.
    ExecSQL("INSERT INTO car (code, part, carno) VALUES ('Z01', 2, '12')");
    // The sale_m and sale_d rows make car A02 referenced exactly once, which the usedIn test looks
    // for.
    ExecSQL("INSERT INTO sale_m (sno, part, dealdate) VALUES (1, 1, '2024-05-04')");
    ExecSQL("INSERT INTO sale_d (mno, seq, ccode) VALUES (1, 1, 'A02')");
}

void TstSearchCond::cleanupTestCase()
{
    delete env;
    env = nullptr;
}

void TstSearchCond::conditionText_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cond");
    QTest::addColumn<QString>("value");
    // All three LIKE modes give this same text and differ only in the bound value.
    const QString like = "code LIKE ? ESCAPE '\\'";
    // A mode may be a whole combo item text or only its leading pattern, and both forms give the
    // same condition.
    QTest::newRow("contains item") << "*s*: 검색어를 포함" << "12" << like << "%12%";
    QTest::newRow("contains code") << "*s*" << "12" << like << "%12%";
    QTest::newRow("starts") << "s* : 검색어로 시작" << "A" << like << "A%";
    QTest::newRow("ends") << "*s : 검색어로 끝남" << "1" << like << "%1";
    QTest::newRow("equals item") << "=  : 검색어와 일치" << "A[1]" << "code = ?" << "A[1]";
    QTest::newRow("equals code") << "=" << "A[1]" << "code = ?" << "A[1]";
    QTest::newRow("quote") << "s*" << "O'Neil" << like << "O'Neil%";
    // Everything after the NUL is dropped, so only "ab" is searched and the bound value is %ab%.
    QTest::newRow("nul cut") << "*s*" << QString("ab") + QChar(0) + "' OR 1=1 --" << like << "%ab%";
    QTest::newRow("wildcards escaped") << "*s*" << "1_%\\" << like << "%1\\_\\%\\\\%";
    // Equality binds the text unchanged because = gives no special meaning to wildcards.
    QTest::newRow("equals keeps wildcards") << "=" << "1_%" << "code = ?" << "1_%";
}

void TstSearchCond::conditionText()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QString, cond);
    QFETCH(QString, value);
    const SqlCond c = MakeSearchWhere("code", text, mode, fields);
    QCOMPARE(c.text, cond);
    QCOMPARE(c.params, QVariantList{value});
    // The first three characters, trimmed, give the bare pattern: "s* : …" becomes "s*" and "=  :
    // …" becomes "=". cond.mid(5) drops "code ", so "code = ?" must match the operator text " =
    // ?".
    const SqlCond op = MakeLikeCond(mode.left(3).trimmed(), text);
    QCOMPARE(op.text, " " + cond.mid(5));
}

void TstSearchCond::severalFields()
{
    // Field names are separated by bare commas. Each field gets its own LIKE, the LIKEs are joined
    // by OR inside parentheses, and each field gets one parameter.
    const SqlCond c = MakeSearchWhere("code,carno", "A", "s* : 검색어로 시작", fields);
    QCOMPARE(c.text, QString("(code LIKE ? ESCAPE '\\' OR carno LIKE ? ESCAPE '\\')"));
    QCOMPARE(c.params, (QVariantList{"A%", "A%"}));
    // "12" as a prefix finds A01 (12가3456) and B12 (12다0001) through carno, but not code B12. Z01
    // also starts with 12 but is in part 2.
    QCOMPARE(find("code,carno", "12", "s*"), (QStringList{"A01", "B12"}));
}

void TstSearchCond::foundRows_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("rows");
    // The codes A01, A02 and C03 contain 0, while B12 and X9_ do not.
    QTest::newRow("contains") << "code" << "0" << "*s*" << QStringList{"A01", "A02", "C03"};
    QTest::newRow("ends") << "code" << "2" << "*s" << QStringList{"A02", "B12"};
    QTest::newRow("bracket contains") << "bigo" << "A[1]" << "*s*" << QStringList{"A01"};
    QTest::newRow("bracket equals") << "bigo" << "A[1]" << "=" << QStringList{"A01"};
    // A lone "[" stays literal, so half a bracket pair still finds A01.
    QTest::newRow("bracket half") << "bigo" << "[1" << "*s*" << QStringList{"A01"};
    QTest::newRow("quote contains") << "bigo" << "O'Neil" << "*s*" << QStringList{"A02"};
    QTest::newRow("quote equals") << "bigo" << "O'Neil" << "=  : 검색어와 일치" << QStringList{"A02"};
    QTest::newRow("quote starts") << "bigo" << "O'" << "s*" << QStringList{"A02"};
    // "%" and "_" are what they are, in every mode.
    QTest::newRow("percent starts") << "bigo" << "10%" << "s*" << QStringList{"B12"};
    QTest::newRow("percent alone") << "bigo" << "%" << "*s*" << QStringList{"B12"};
    QTest::newRow("percent ends") << "bigo" << "%x" << "*s" << QStringList{"B12"};
    QTest::newRow("underscore starts") << "bigo" << "a_" << "s*" << QStringList{"X9_"};
    QTest::newRow("underscore alone") << "code" << "_" << "*s*" << QStringList{"X9_"};
    QTest::newRow("underscore ends") << "code" << "9_" << "*s" << QStringList{"X9_"};
    // If _ were a wildcard, "A_1" would match A01. Because it is escaped, only a literal
    // underscore can match, and no code has one in that place.
    QTest::newRow("underscore not any letter") << "code" << "A_1" << "*s*" << QStringList{};
    // Only C03's bigo value contains a backslash.
    QTest::newRow("backslash") << "bigo" << "\\" << "*s*" << QStringList{"C03"};
    QTest::newRow("hangul") << "carno" << QString::fromUtf8("가") << "*s*" << QStringList{"A01"};
    QTest::newRow("injection bound") << "code" << "' OR '1'='1" << "*s*" << QStringList{};
    // The only exact carno "12" belongs to Z01 in part 2, so find returns nothing.
    QTest::newRow("other office not found") << "carno" << "12" << "=" << QStringList{};
}

void TstSearchCond::foundRows()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, mode);
    QFETCH(QStringList, rows);
    QCOMPARE(find(field, text, mode), rows);
}

void TstSearchCond::unknownFieldRefused()
{
    // The bad field lists are an unknown name, a name followed by a statement, an allowed name
    // with an unknown one, a list with a space after the comma, and an empty list.
    for (const QString &bad : QStringList{"driver", "code;DROP TABLE car", "code,name", "code, carno", ""}) {
        bool raised = false;
        try {
            MakeSearchWhere(bad, "x", "*s*", fields);
        } catch (const DbError &) {
            raised = true;
        }
        QVERIFY2(raised, qPrintable(bad));
    }
    // All six seeded rows remain, so none of the refused inputs ran anything.
    QCOMPARE(GetCount("car"), 6LL);
}

void TstSearchCond::usedIn()
{
    // boxes collects the message boxes shown while it lives, which texts() and boxes expose below.
    BoxAnswerer boxes;
    // Only this call passes true as the last argument, and only it shows a box. That box names the
    // label given and uses the info icon, so the count at the end stays 1.
    QVERIFY(IsUsedIn("car", "part", 1, false, "차량", true));
    QCOMPARE(boxes.texts(), QStringList{"해당 데이터가 「차량」에서 사용중이기 때문에 삭제할 수 없습니다."});
    QCOMPARE(boxes.boxes[0].icon, QString("info"));
    QVERIFY(!IsUsedIn("car", "part", 3, false, "차량", true));
    QVERIFY(IsUsedIn("sale_d", "ccode", "a02", true, "운행일보", false)); // codes compare without case
    QVERIFY(!IsUsedIn("sale_d", "ccode", "A01", true, "운행일보", false));
    // The extra condition and its parameter narrow the match: only Z01 is in part 2, so the same
    // part with code A01 finds nothing.
    QVERIFY(IsUsedIn("car", "part", "2", false, "차량", false, "code = ?", {"Z01"}));
    QVERIFY(!IsUsedIn("car", "part", 2, false, "차량", false, "code = ?", {"A01"}));
    // The quote text is bound as a value, so it matches no stored code.
    QVERIFY(!IsUsedIn("sale_d", "ccode", "A02' OR '1'='1", true, "운행일보", false));
    QCOMPARE(boxes.boxes.size(), 1);
}

void TstSearchCond::usedInFailureGoesUp()
{
    // A DbError is expected from each of the three calls below, and no box may be shown even
    // though each call asks for one.
    BoxAnswerer boxes;
    int raised = 0;
    try {
        IsUsedIn("no_such_table", "code", "1", true, "x", true);
    } catch (const DbError &) {
        ++raised;
    }
    try {
        IsUsedIn("car", "part", "abc", false, "x", true);
    } catch (const DbError &) {
        ++raised;
    }
    try {
        IsUsedIn("car", "part; DROP TABLE car", 1, false, "x", true);
    } catch (const DbError &) {
        ++raised;
    }
    QCOMPARE(raised, 3);
    QVERIFY(boxes.boxes.isEmpty());
}

void TstSearchCond::fillPlainCombo()
{
    QComboBox combo;
    combo.addItem("old");
    // The old item is replaced, leaving four modes, and index 1 is selected.
    FillSearchModeCombo(&combo, 1);
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.currentText(), QString("s* : 검색어로 시작"));
    QCOMPARE(combo.itemText(3), QString("=  : 검색어와 일치"));
    // An index outside 0 to 3, whether 4 or -1, leaves nothing selected and the item count
    // unchanged.
    FillSearchModeCombo(&combo, 4);
    QCOMPARE(combo.currentIndex(), -1);
    FillSearchModeCombo(&combo, -1);
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.count(), 4);
}

PELMORA_TEST_MAIN(TstSearchCond)
#include "tst_searchcond.moc"
