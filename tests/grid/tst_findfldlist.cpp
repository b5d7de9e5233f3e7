// The search-field chooser: defaults, stored ticks and modes, what the user changes while it
// is shown, and the conditions it builds, run against a real database.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/db/DbConnection.h"
#include "core/util/modMain.h"
#include "grid/list/FrmFindFldList.h"
#include "platform/RegistryStore.h"
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {
QString setting(const QString &key) { return RegistryStore::GetSetting(gAppTitle, QStringLiteral("Config"), key, QStringLiteral("<none>")); }
// Writes to the same section that setting() reads, so a test can seed ticks and modes before
// ReadSetting runs.
void store(const QString &key, const QString &v) { RegistryStore::SaveSetting(gAppTitle, QStringLiteral("Config"), key, v); }

// The vehicle pop-up's fields.
void addFields(FrmFindFldList &f)
{
    // Stored keys are built from this name: row i's tick is under "FBCar_sel_i" and its mode under
    // "FBCar_sel_i_OP", as the tests read them.
    f.SetParentName(QStringLiteral("FBCar_sel"));
    f.AddFItem(QStringLiteral("차량코드"), QStringLiteral("code"), QStringLiteral("s*"));
    f.AddFItem(QStringLiteral("등록번호"), QStringLiteral("carno"), QStringLiteral("*s*"));
    // Two column names separated by a comma: conditions shows that each one gets its own LIKE, and
    // the pair is grouped in parentheses.
    f.AddFItem(QStringLiteral("기사명/비고"), QStringLiteral("dname,bigo"), QStringLiteral("*s*"));
    f.AddFItem(QStringLiteral("휴대폰"), QStringLiteral("hpno"), QStringLiteral("="));
}

// Returns IsTicked for every row in list order, so a whole tick pattern can be compared in one
// QCOMPARE.
QList<bool> ticks(const FrmFindFldList &f)
{
    QList<bool> t;
    for (int i = 0; i < f.lstFindFld->count(); ++i) t << f.IsTicked(i);
    return t;
}
} // namespace

class TstFindFldList : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test, because every stored key lives under gAppTitle.
    void init() { gAppTitle = QStringLiteral("Pelmora"); }
    void defaultsAndStoredTicks();
    void storedModeReplacesDefault();
    void noRowsLeavesAllTicked();
    void userChangesAreStoredOnlyWhileShown();
    void conditions_data();
    void conditions();
    void conditionsRunOnDatabase();
};

void TstFindFldList::defaultsAndStoredTicks()
{
    TestEnv env;
    // Row 1 gets a default tick from SelDefFItem(1), and the stored "0" overrides it. Row 3 has no
    // default, and the stored "1" ticks it. Row 0 keeps its default, which gives the pattern
    // checked below.
    store(QStringLiteral("FBCar_sel_1"), QStringLiteral("0")); // the user unticked it once
    store(QStringLiteral("FBCar_sel_3"), QStringLiteral("1"));
    FrmFindFldList f;
    QCOMPARE(f.windowTitle(), QStringLiteral("검색범위 선택"));
    QCOMPARE(f.cmbFindOP->count(), 4);
    QCOMPARE(f.cmbFindOP->currentIndex(), 0);
    addFields(f);
    f.SelDefFItem(0);
    f.SelDefFItem(1);
    // Called after AddFItem and SelDefFItem, so that stored values are laid over the defaults.
    f.ReadSetting();
    QCOMPARE(ticks(f), QList<bool>({true, false, false, true}));
    QCOMPARE(f.SelCount(), 2);
    // Only 2 of the 4 rows are ticked, so the all-box stays unticked.
    QVERIFY(!f.chkAll->isChecked());
    QCOMPARE(setting(QStringLiteral("FBCar_sel_0")), QStringLiteral("<none>")); // nothing stored yet
}

void TstFindFldList::storedModeReplacesDefault()
{
    TestEnv env;
    store(QStringLiteral("FBCar_sel_0_OP"), QStringLiteral("="));
    // A stored empty mode does not replace the default, so row 1 keeps "*s*", while row 0's stored
    // "=" does replace "s*".
    store(QStringLiteral("FBCar_sel_1_OP"), QString());
    FrmFindFldList f;
    addFields(f);
    f.ReadSetting();
    QCOMPARE(f.ModeAt(0), QStringLiteral("="));
    QCOMPARE(f.ModeAt(1), QStringLiteral("*s*"));
}

void TstFindFldList::noRowsLeavesAllTicked()
{
    TestEnv env;
    FrmFindFldList f;
    f.SetParentName(QStringLiteral("X"));
    f.ReadSetting();
    // With no rows at all, the all-box ends up ticked and GetSQL yields empty condition text.
    QVERIFY(f.chkAll->isChecked());
    QCOMPARE(f.GetSQL(QStringLiteral("a")).text, QString());
}

void TstFindFldList::userChangesAreStoredOnlyWhileShown()
{
    TestEnv env;
    FrmFindFldList f;
    addFields(f);
    f.SelDefFItem(0);
    f.ReadSetting();
    // Before exec the dialog is hidden, so this change neither stores anything nor alters row 0's
    // mode.
    f.cmbFindOP->setCurrentIndex(3); // hidden: nothing stored, nothing changed
    QCOMPARE(f.ModeAt(0), QStringLiteral("s*"));
    // The zero-delay timer runs once exec has shown the dialog and started its loop; the final
    // btnClose click ends exec.
    QTimer::singleShot(0, [&]() {
        // Picking a mode before any row is current stores nothing.
        f.cmbFindOP->setCurrentIndex(2);
        QCOMPARE(setting(QStringLiteral("FBCar_sel_0_OP")), QStringLiteral("<none>"));
        // Row 1 becomes current: the mode box shows its mode.
        f.lstFindFld->setCurrentRow(1);
        QCOMPARE(f.cmbFindOP->currentText(), QStringLiteral("*s*: 검색어를 포함"));
        // Index 3 is the "=" mode: it is stored under row 1's key and applied to that row at once.
        f.cmbFindOP->setCurrentIndex(3);
        QCOMPARE(setting(QStringLiteral("FBCar_sel_1_OP")), QStringLiteral("="));
        QCOMPARE(f.ModeAt(1), QStringLiteral("="));
        f.lstFindFld->item(2)->setCheckState(Qt::Checked);
        QCOMPARE(setting(QStringLiteral("FBCar_sel_2")), QStringLiteral("1"));
        // The first click ticks and stores every row; the second unticks them all, storing "0" for
        // each.
        f.chkAll->click(); // now ticked: all rows, each stored
        QCOMPARE(setting(QStringLiteral("FBCar_sel_3")), QStringLiteral("1"));
        f.chkAll->click();
        QCOMPARE(ticks(f), QList<bool>({false, false, false, false}));
        QCOMPARE(setting(QStringLiteral("FBCar_sel_0")), QStringLiteral("0"));
        f.btnClose->click();
    });
    f.exec();
    QVERIFY(f.isHidden());
    QCOMPARE(f.lstFindFld->count(), 4); // the instance keeps its rows for the next showing
}

void TstFindFldList::conditions_data()
{
    // Each row gives the rows to tick, the typed word, the expected condition text and the values
    // bound to its "?" marks in order.
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("params");
    QTest::newRow("none") << QList<int>() << "x" << "" << QVariantList();
    // "s*" binds word+"%" and "*s*" binds "%"+word+"%"; the word never appears in the text, only
    // in params.
    QTest::newRow("begins with") << QList<int>({0}) << "01" << "code LIKE ? ESCAPE '\\'" << QVariantList({"01%"});
    QTest::newRow("three rows in order, two names in one")
        << QList<int>({0, 1, 2}) << "ab" << "code LIKE ? ESCAPE '\\' OR carno LIKE ? ESCAPE '\\' OR (dname LIKE ? ESCAPE '\\' OR bigo LIKE ? ESCAPE '\\')"
        << QVariantList({"ab%", "%ab%", "%ab%", "%ab%"});
    // With "=" on hpno, eleven digits are bound dashed as 3-4-4. A 4-character word or an already
    // dashed number is bound as typed.
    QTest::newRow("phone number dashed") << QList<int>({3}) << "01012345678" << "hpno = ?" << QVariantList({"010-1234-5678"});
    QTest::newRow("phone, 4 characters") << QList<int>({3}) << "1234" << "hpno = ?" << QVariantList({"1234"});
    QTest::newRow("phone as typed with dashes") << QList<int>({3}) << "02-1234-5678" << "hpno = ?" << QVariantList({"02-1234-5678"});
    QTest::newRow("quote stays a value") << QList<int>({1}) << "a'; DROP TABLE car; --" << "carno LIKE ? ESCAPE '\\'"
                                         << QVariantList({"%a'; DROP TABLE car; --%"});
    // A typed "_" or "%" is escaped with a backslash to match ESCAPE '\', so "5_0%" binds
    // "%5\_0\%%".
    QTest::newRow("wildcards as typed") << QList<int>({1}) << "5_0%" << "carno LIKE ? ESCAPE '\\'"
                                        << QVariantList({"%5\\_0\\%%"});
}

void TstFindFldList::conditions()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, word);
    QFETCH(QString, text);
    QFETCH(QVariantList, params);
    TestEnv env;
    FrmFindFldList f;
    addFields(f);
    // Ticking the list items directly, without ReadSetting, is enough for GetSQL to see the rows.
    for (int i : ticked) f.lstFindFld->item(i)->setCheckState(Qt::Checked);
    const SqlCond c = f.GetSQL(word);
    QCOMPARE(c.text, text);
    QCOMPARE(c.params, params);
}

void TstFindFldList::conditionsRunOnDatabase()
{
    TestEnv env;
    DbConnection db;
    db.open(env.root() + QStringLiteral("/t.db"), QByteArray(), false, true);
    db.execScript(QStringLiteral("CREATE TABLE car(code TEXT, carno TEXT, dname TEXT, bigo TEXT, hpno TEXT);"
                                 "INSERT INTO car VALUES('0001','서울12가3456','홍길동','','010-1234-5678');"
                                 "INSERT INTO car VALUES('0002','부산34나','김철수','길동 대리','');"
                                 "INSERT INTO car VALUES('1001','대구','','','02-1234-5678');"));
    FrmFindFldList f;
    addFields(f);
    auto codes = [&](const QString &word) {
        const SqlCond c = f.GetSQL(word);
        QStringList out;
        // The condition is wrapped in parentheses because it may be several ORs, and the params
        // are bound in "?" order.
        Recordset rs = db.query(QStringLiteral("SELECT code FROM car WHERE (") + c.text + QStringLiteral(") ORDER BY code"), c.params);
        for (; !rs.EOF_(); rs.MoveNext()) out << rs.Fields(0).toString();
        return out;
    };
    f.lstFindFld->item(2)->setCheckState(Qt::Checked);
    // Row 2 covers dname and bigo: "길동" is found in 0001's dname and in 0002's bigo.
    QCOMPARE(codes(QStringLiteral("길동")), QStringList({"0001", "0002"}));
    f.lstFindFld->item(2)->setCheckState(Qt::Unchecked);
    f.lstFindFld->item(3)->setCheckState(Qt::Checked);
    // The typed digits find the number stored with dashes.
    QCOMPARE(codes(QStringLiteral("01012345678")), QStringList({"0001"}));
    f.lstFindFld->item(0)->setCheckState(Qt::Checked);
    // Rows 0 and 3 are ticked: only "1001" begins with "1", and no phone equals "1".
    QCOMPARE(codes(QStringLiteral("1")), QStringList({"1001"}));
    // The quote text is bound as a plain value, so it matches nothing.
    QCOMPARE(codes(QStringLiteral("0' OR '1'='1")), QStringList());
    // "_" is no wildcard: it stands for itself, not for any one character.
    QCOMPARE(codes(QStringLiteral("_0")), QStringList());
}

PELMORA_TEST_MAIN(TstFindFldList)
#include "tst_findfldlist.moc"
