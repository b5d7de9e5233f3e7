// The zip-code lookup over a small zip-code database of its own: the search an opener runs,
// zip codes digit by digit, towns by the beginning of their name, the user's own search and
// choice, a missing database and the download of a newer one.
#include "AppTest.h"
#include "EventOrder.h"
#include "MasterFixture.h"
#include "masterdata/frmZipcode.h"
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

using namespace MasterFixture;

namespace {

// Records the addresses the program hands to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Each address in the order it was handed over; download expects exactly one entry after Yes
    // and none after No.
    QList<QUrl> urls;
public slots:
    // Must stay a slot named open: setUrlHandler in download calls it by that name for every https
    // address.
    void open(const QUrl &url) { urls << url; }
};

// Rows are picked for the search cases: "135-081" is stored with its dash, "30000" has five
// digits, the 빈동 row has an empty zip code, 가_동 sits beside 가나동 so that a wildcard "_" would find
// both, and '따옴동 begins with a quote.
void createPostDatabase(const QString &path)
{
    DbConnection c;
    c.open(path, QByteArray(), false, true);
    c.exec("CREATE TABLE Post (ZIPCODE TEXT, SIDO TEXT, GUGUN TEXT, DONG TEXT, BUNJI TEXT)");
    const QVector<QStringList> rows{
        {"135080", "서울", "강남구", "역삼동", "1~100"},
        {"135-081", "서울", "강남구", "역삼1동", ""},
        {"612020", "부산", "해운대구", "우동", "산1"},
        {"30000", "세종", "", "조치원읍", ""},
        {"", "오류", "", "빈동", ""},
        {"777777", "경기", "가평군", "가_동", ""},
        {"777778", "경기", "가평군", "가나동", ""},
        {"888888", "전남", "구례군", "'따옴동", ""},
    };
    // Values are bound as parameters, so the quote in '따옴동 is stored as it stands.
    for (const QStringList &r : rows)
        c.exec("INSERT INTO Post VALUES (?, ?, ?, ?, ?)", {r[0], r[1], r[2], r[3], r[4]});
    c.close();
}

// SHA-256 over the whole file; readsOnly compares it before and after searching.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TstZipcode : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { printkit::prepare(); }
    void init();
    void cleanup();
    void missingDatabase();
    void emptyTextAsksForTheDialog();
    void searches_data();
    void searches();
    void emptyZipCodeOfASingleHit();
    void userSearchAndChoice();
    void chooseWithoutRow();
    void readsOnly();
    void download();

private:
    // Created in init and reset in cleanup, so each test function and each data row gets its own
    // environment.
    std::unique_ptr<Env> m_env;
};

void TstZipcode::init()
{
    m_env = std::make_unique<Env>();
    // Rebuilt before every test, so the file that missingDatabase and download delete is there
    // again for the next one.
    createPostDatabase(frmZipcode::DatabasePath());
}

void TstZipcode::cleanup() { m_env.reset(); }

void TstZipcode::missingDatabase()
{
    QFile::remove(frmZipcode::DatabasePath());
    BoxAnswerer boxes;
    frmZipcode d;
    QCOMPARE(boxes.boxes.size(), 1);
    // The path follows on its own line after a CR LF.
    QCOMPARE(boxes.boxes[0].text, "우편번호 DB를 찾을 수 없습니다.\r\n" + frmZipcode::DatabasePath());
    QCOMPARE(boxes.boxes[0].icon, QString("warn"));
    QVERIFY(!d.IsConnected());
    // With no database the result is 0, the same as a search without a hit.
    QCOMPARE(d.InitForm("역삼"), 0);
    // Shown, it closes itself: it is gone before anything the test queues once it shows.
    bool stillShown = false;
    // The single shot fires only once exec's loop runs; afterQueued then waits out what is already
    // queued, records whether the dialog is still shown and rejects it so exec returns either way.
    QTimer::singleShot(0, &d, [&] {
        eventorder::afterQueued(&d, [&] {
            stillShown = d.isVisible();
            d.reject();
        });
    });
    d.exec();
    QVERIFY(!stillShown);
    // Opening the dialog does not create the missing file.
    QVERIFY(!QFile::exists(frmZipcode::DatabasePath()));
}

void TstZipcode::emptyTextAsksForTheDialog()
{
    frmZipcode d;
    QVERIFY(d.IsConnected());
    // Results as the data rows show them: 0 no usable hit, 1 one hit with Post and Addr filled, 2
    // the user has to choose; empty text asks for the dialog.
    QCOMPARE(d.InitForm(""), 2);
    QCOMPARE(d.spList->MaxRows(), 0);
    QCOMPARE(d.Post(), QString());
}

void TstZipcode::searches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("zips");
    QTest::addColumn<QString>("post");
    QTest::addColumn<QString>("addr");
    // Six digits get a dash after the third: "135080" gives "135-080"; Addr joins SIDO, GUGUN and
    // DONG with spaces, so the empty GUGUN of 30000 leaves two spaces.
    QTest::newRow("zip digits") << "135080" << 1 << QStringList{"135080"} << "135-080" << "서울 강남구 역삼동";
    QTest::newRow("zip with a dash") << "135-080" << 1 << QStringList{"135080"} << "135-080" << "서울 강남구 역삼동";
    QTest::newRow("stored with a dash") << "135081" << 1 << QStringList{"135-081"} << "135-081" << "서울 강남구 역삼1동";
    QTest::newRow("dashes anywhere") << "1-3-5-0-8-1" << 1 << QStringList{"135-081"} << "135-081" << "서울 강남구 역삼1동";
    // A zip code matches only whole, never as a prefix.
    QTest::newRow("zip is no prefix") << "1350" << 0 << QStringList{} << "" << "";
    QTest::newRow("other length unchanged") << "30000" << 1 << QStringList{"30000"} << "30000" << "세종  조치원읍";
    // Two hits give 2 and leave Post and Addr empty; the grid lists "135-081" before "135080".
    QTest::newRow("town by its beginning") << "역삼" << 2 << QStringList{"135-081", "135080"} << "" << "";
    QTest::newRow("not a later part") << "삼" << 0 << QStringList{} << "" << "";
    QTest::newRow("underscore stands for itself") << "가_" << 1 << QStringList{"777777"} << "777-777" << "경기 가평군 가_동";
    // "%" and the statement text find nothing, so the search text is taken literally.
    QTest::newRow("percent stands for itself") << "%" << 0 << QStringList{} << "" << "";
    QTest::newRow("quote") << "'따" << 1 << QStringList{"888888"} << "888-888" << "전남 구례군 '따옴동";
    QTest::newRow("statement text") << "x' OR '1'='1" << 0 << QStringList{} << "" << "";
}

void TstZipcode::searches()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QStringList, zips);
    QFETCH(QString, post);
    QFETCH(QString, addr);
    frmZipcode d;
    BoxAnswerer boxes;
    QCOMPARE(d.InitForm(text), result);
    QStringList got;
    // Grid rows start at 1; column 1 holds the zip code as stored, dash included.
    for (int r = 1; r <= d.spList->MaxRows(); ++r)
        got << d.spList->CellText(1, r);
    QCOMPARE(got, zips);
    QCOMPARE(d.Post(), post);
    QCOMPARE(d.Addr(), addr);
    // Queued events are run too, so a box shown later still fails the check.
    QVERIFY(eventorder::runQueued());
    QVERIFY(boxes.boxes.isEmpty());
}

void TstZipcode::emptyZipCodeOfASingleHit()
{
    frmZipcode d;
    BoxAnswerer boxes;
    // "빈" finds only the row with the empty zip code: a single hit, but the result is 0 with an
    // info box.
    QCOMPARE(d.InitForm("빈"), 0);
    QCOMPARE(boxes.texts(), QStringList{"데이터에 문제가 있어 우편번호를 찾을 수 없습니다."});
    QCOMPARE(boxes.boxes[0].icon, QString("info"));
    QCOMPARE(d.Post(), QString());
}

// Enter in the search box: asks for a word, says what was not found, lists what was; Enter
// on a grid row chooses it.
void TstZipcode::userSearchAndChoice()
{
    frmZipcode d;
    QCOMPARE(d.windowTitle(), QString("우편번호 검색"));
    QCOMPARE(d.InitForm(""), 2);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.txtInput->hasFocus());
    BoxAnswerer boxes;
    // Enter on the empty box gives the first message.
    QTest::keyClick(d.txtInput, Qt::Key_Return);
    type(d.txtInput, "없는동");
    QTest::keyClick(d.txtInput, Qt::Key_Return);
    // The second message quotes the search word.
    QCOMPARE(boxes.texts(), (QStringList{"검색어를 입력하세요.", "'없는동' 를 찾을 수 없습니다."}));
    QTRY_VERIFY(d.txtInput->hasFocus());
    d.txtInput->setText("역삼");
    QTest::keyClick(d.txtInput, Qt::Key_Return);
    QCOMPARE(d.spList->MaxRows(), 2);
    QVERIFY(d.spList->hasFocus());
    // Columns 4 and 5 are town and lot; row 2 is the 135080 row.
    QCOMPARE(d.spList->CellText(4, 2), QString("역삼동"));
    QCOMPARE(d.spList->CellText(5, 2), QString("1~100"));
    // Down moves to row 2; Enter there accepts and hides the dialog with that row's values.
    QTest::keyClick(d.spList, Qt::Key_Down);
    QCOMPARE(d.spList->ActiveRow(), 2);
    QTest::keyClick(d.spList, Qt::Key_Return);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.Post(), QString("135-080"));
    QCOMPARE(d.Addr(), QString("서울 강남구 역삼동"));
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TstZipcode::chooseWithoutRow()
{
    frmZipcode d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    BoxAnswerer boxes;
    // The select button with an empty grid and Enter on the row listed for 빈동, whose zip code is
    // empty, each give the same box and leave the dialog open.
    d.btnSel->click();
    d.txtInput->setText("빈동");
    QTest::keyClick(d.txtInput, Qt::Key_Return);
    QTest::keyClick(d.spList, Qt::Key_Return);
    QCOMPARE(boxes.texts(), (QStringList{"리스트에서 선택하세요.", "리스트에서 선택하세요."}));
    QVERIFY(d.isVisible());
    QCOMPARE(d.Post(), QString());
    // Esc closes without a result.
    QTest::keyClick(d.spList, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.Post(), QString());
}

void TstZipcode::readsOnly()
{
    const QByteArray before = fileHash(frmZipcode::DatabasePath());
    {
        frmZipcode d;
        d.InitForm("역삼");
        d.InitForm("135080");
    }
    QCOMPARE(fileHash(frmZipcode::DatabasePath()), before);
    // "-journal" is SQLite's rollback journal; none is left, so nothing was written.
    QVERIFY(!QFile::exists(frmZipcode::DatabasePath() + "-journal"));
}

// The question first; Yes closes the database, so that the file can be replaced, hands the
// download address to the desktop and closes the dialog.
void TstZipcode::download()
{
    UrlRecorder rec;
    // Routes every https address the program opens to rec.open instead of the desktop.
    QDesktopServices::setUrlHandler("https", &rec, "open");
    frmZipcode d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    BoxAnswerer boxes;
    // After No nothing changes: no address handed over, the database stays open and the dialog
    // stays shown.
    boxes.answer({"No"});
    d.btnDBUpdate->click();
    QCOMPARE(boxes.texts(), QStringList{"정말 최신 우편번호를 다운로드 하시겠습니까?"});
    QVERIFY(rec.urls.isEmpty());
    QVERIFY(d.IsConnected());
    QVERIFY(d.isVisible());
    boxes.answer({"Yes"});
    d.btnDBUpdate->click();
    // Unset right after the click, before any check can return early, so the handler never
    // outlives rec.
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(rec.urls, QList<QUrl>{QUrl(frmZipcode::DownloadAddress())});
    QVERIFY(frmZipcode::DownloadAddress().endsWith("/download/zipcode/adozip/dbPost.zip"));
    QVERIFY(!d.IsConnected());
    QVERIFY(!d.isVisible());
    // The file can be replaced now.
    QVERIFY(QFile::remove(frmZipcode::DatabasePath()));
}

PELMORA_TEST_MAIN(TstZipcode)
#include "tst_zipcode.moc"
