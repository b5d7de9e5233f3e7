// The Excel 97-2003 writer, checked by reading its files back with xlrd.
#include "AppTest.h"
#include "grid/excel/Biff8Writer.h"
#include "grid/excel/CompoundFile.h"
#include "xls_read.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <sys/resource.h>

namespace {

// Returns the read-back cell as [type, value, XF index]. An empty array comes back when the row or
// column lies past the data xlrd stored, so callers see a missing cell rather than a crash.
QJsonArray cell(const QJsonObject &book, int sheet, int row, int col)
{
    const QJsonArray rows = book["sheets"].toArray()[sheet].toObject()["cells"].toArray();
    if (row >= rows.size())
        return {};
    const QJsonArray r = rows[row].toArray();
    return col < r.size() ? r[col].toArray() : QJsonArray();
}

QJsonObject xfOf(const QJsonObject &book, const QJsonArray &cell)
{
    // The third element of the cell is its XF index into the book's "xfs" list.
    return book["xfs"].toArray()[cell[2].toInt()].toObject();
}

bool boldAt(const QJsonObject &book, const QJsonArray &c)
{
    const QJsonObject font = book["fonts"].toArray()[xfOf(book, c)["font"].toInt()].toObject();
    // Both the flag and weight 700 must hold. A font marked bold with another weight, or weight
    // 700 without the flag, does not count.
    return font["bold"].toBool() && font["weight"].toInt() == 700;
}

// Hidden entries are included, so a leftover dot-file or temporary file also shows up in the
// comparisons.
QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

// The records of a workbook stream: id, data length and position of the record header.
struct Record {
    quint16 id;
    int length;
    int pos;
};
// Walks little-endian 4-byte headers (id, then data length) from offset 0 and skips over each
// record's data. For example, header 09 08 10 00 gives id 0x0809 and length 16, and the next
// header is at p = 20. The walk ends when fewer than 4 bytes remain.
QVector<Record> records(const QByteArray &s)
{
    QVector<Record> out;
    for (int p = 0; p + 4 <= s.size();) {
        const quint16 id = qFromLittleEndian<quint16>(s.constData() + p);
        const quint16 len = qFromLittleEndian<quint16>(s.constData() + p + 2);
        out.append({id, len, p});
        p += 4 + len;
        if (id == 0x000A && out.size() > 1 && p >= s.size())
            break;
    }
    return out;
}

// A text that mixes plain, accented, Hangul and a surrogate pair, by seed.
QString mixedText(int seed, int length)
{
    // Mixes ASCII, a Latin-1 accented letter and Hangul, so generated text can be narrow or wide.
    static const QString pool = QStringLiteral("abcXYZ 019-é가나다라마바사한글운행전표");
    QString s;
    for (int i = 0; s.size() < length; ++i) {
        // Every position with (seed + i) % 97 == 5 gets the two-unit surrogate pair. For seed 3
        // that is i = 2. The other positions take pool[(seed*7 + i*13) % pool.size()].
        if ((seed + i) % 97 == 5)
            s += QString::fromUcs4(U"\U0001F69A");  // a lorry, outside the basic plane
        else
            s += pool[(seed * 7 + i * 13) % pool.size()];
    }
    // The pair can add one unit past length, and truncation can then leave a lone high surrogate
    // at the end. The 'x' keeps the text valid UTF-16 at exactly length units.
    s.truncate(length);
    if (s.endsWith(QChar::highSurrogate(0x1F69A)))
        s[s.size() - 1] = QChar('x');
    return s;
}

}  // namespace

// Each slot builds a workbook or compound file, saves it and checks the bytes or xlrd's reading of
// them. The Record walker inspects the raw workbook stream directly.
class TstBiff8 : public QObject
{
    Q_OBJECT
private slots:
    void valuesReadBackExactly();
    void formattingReadsBack();
    void sharedStringsAcrossContinueRecords();
    void sheetNames_data();
    void sheetNames();
    void largeSheetUsesDifat();
    void limitsAreRefusedNotCut();
    void failedSaveLeavesNoFile_data();
    void failedSaveLeavesNoFile();
    void fullDiskLeavesOldFileAlone();
    void compoundFileWithSeveralStreams();
};

void TstBiff8::valuesReadBackExactly()
{
    // The values include -2^29, 2^29 - 1 and 2^29 (536870912), fractions with no exact binary
    // form, a large integer, 1e300 and the smallest denormal.
    const QVector<double> numbers{0,
                                  1,
                                  -1,
                                  123456,
                                  -536870912,
                                  536870911,
                                  536870912,
                                  1234567890123.0,
                                  0.1,
                                  1.5,
                                  123.45,
                                  -0.01,
                                  3.14159265358979,
                                  1e300,
                                  -2.5e-10,
                                  std::numeric_limits<double>::denorm_min(),
                                  99999999999.99};
    // The set covers an empty string, surrounding spaces, a newline, a surrogate pair and "1234",
    // which must stay text rather than turn into a number.
    const QStringList texts{QString(),
                            QStringLiteral("plain ASCII"),
                            QStringLiteral("café ÿ"),
                            QStringLiteral("운행전표 [합 계]"),
                            QStringLiteral("혼합 mixed 123"),
                            QStringLiteral("  leading and trailing  "),
                            QStringLiteral("줄\n바꿈"),
                            QString::fromUcs4(U"lorry \U0001F69A 화물"),
                            QStringLiteral("1234")};
    Biff8Workbook book;
    Biff8Sheet *s = book.addSheet(QStringLiteral("매출현황"));
    Biff8Sheet *s2 = book.addSheet(QStringLiteral("Sheet2"));
    QVERIFY(s && s2);
    for (int i = 0; i < numbers.size(); ++i)
        QVERIFY(s->setNumber(i, 0, numbers[i]));
    for (int i = 0; i < texts.size(); ++i) {
        QVERIFY(s->setText(i, 1, texts[i]));
        QVERIFY(s2->setText(i, 3, texts[i]));  // shared strings used twice
    }
    // NaN and infinity are accepted, but they read back as type 5 (an error cell), not as numbers.
    QVERIFY(s->setNumber(0, 2, std::nan("")));
    QVERIFY(s->setNumber(1, 2, INFINITY));
    QVERIFY(s->setText(2, 2, QStringLiteral("덮어쓸 글")));
    // The text first written here is replaced, so the cell reads back as number 7, not as text.
    QVERIFY(s->setNumber(2, 2, 7));  // a cell set twice keeps the last value
    QTemporaryDir dir;
    const QString path = dir.filePath("values.xls");
    QString err;
    QVERIFY2(book.save(path, &err), qPrintable(err));

    READ_XLS(x, path);
    // xlrd reports 80 for BIFF8, and codepage 1200 marks UTF-16 text.
    QCOMPARE(x["biff"].toInt(), 80);
    QCOMPARE(x["codepage"].toInt(), 1200);
    const QJsonArray sheets = x["sheets"].toArray();
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets[0].toObject()["name"].toString(), QStringLiteral("매출현황"));
    QCOMPARE(sheets[1].toObject()["name"].toString(), QStringLiteral("Sheet2"));
    for (int i = 0; i < numbers.size(); ++i) {
        const QJsonArray c = cell(x, 0, i, 0);
        // xlrd cell types: 1 text, 2 number, 5 error, 6 blank.
        QCOMPARE(c[0].toInt(), 2);  // number
        QCOMPARE(c[1].toDouble(), numbers[i]);
    }
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(cell(x, 0, i, 1)[0].toInt(), 1);  // text, "1234" too
        QCOMPARE(cell(x, 0, i, 1)[1].toString(), texts[i]);
        QCOMPARE(cell(x, 1, i, 3)[1].toString(), texts[i]);
    }
    QCOMPARE(cell(x, 0, 0, 2)[0].toInt(), 5);  // #NUM!
    QCOMPARE(cell(x, 0, 1, 2)[0].toInt(), 5);
    QCOMPARE(cell(x, 0, 2, 2)[0].toInt(), 2);
    QCOMPARE(cell(x, 0, 2, 2)[1].toDouble(), 7.0);
    // 17 rows, because the number column is longer than the 9 texts. Columns 0 to 2 give ncols 3.
    QCOMPARE(sheets[0].toObject()["nrows"].toInt(), int(numbers.size()));
    QCOMPARE(sheets[0].toObject()["ncols"].toInt(), 3);
}

void TstBiff8::formattingReadsBack()
{
    Biff8Workbook book;
    Biff8Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
    Biff8Style head;
    head.bold = true;
    head.hAlign = Biff8Style::Center;
    head.vAlign = Biff8Style::VCenter;
    head.border = true;
    // addStyle returns an index for setText, setNumber and setBlank. Adding an equal style returns
    // the same index, so only one XF is written for it.
    const int headStyle = book.addStyle(head);
    QCOMPARE(book.addStyle(head), headStyle);  // equal styles share one format
    Biff8Style thousands;
    thousands.numberFormat = QStringLiteral("#,##0");
    Biff8Style redNegative;
    redNegative.numberFormat = QStringLiteral("#,##0;[Red]-#,##0");
    redNegative.hAlign = Biff8Style::Right;
    Biff8Style wrapped;
    wrapped.wrap = true;
    wrapped.hAlign = Biff8Style::Left;
    wrapped.vAlign = Biff8Style::Top;
    const int thousandsStyle = book.addStyle(thousands);
    const int redStyle = book.addStyle(redNegative);
    const int wrapStyle = book.addStyle(wrapped);

    QVERIFY(s->setText(0, 0, QStringLiteral("차량"), headStyle));
    QVERIFY(s->setText(0, 1, QStringLiteral("금액"), headStyle));
    // A blank cell with a style is still written and reads back as type 6, so the header border
    // spans all three columns.
    QVERIFY(s->setBlank(0, 2, headStyle));
    QVERIFY(s->setText(1, 0, QStringLiteral("0001"), wrapStyle));
    QVERIFY(s->setNumber(1, 1, 1234567, thousandsStyle));
    QVERIFY(s->setNumber(1, 2, -98765, redStyle));
    QVERIFY(s->setText(2, 0, QStringLiteral("숨은 행")));
    QVERIFY(s->setRowHidden(2));
    // Row 40 has no cells, yet it must appear among the hidden rows.
    QVERIFY(s->setRowHidden(40));  // a hidden row without cells
    QVERIFY(s->setRowHeight(1, 600));
    // xlrd reports widths in 1/256 of a character. 12.5 becomes 3200, 20 becomes 5120 and 3
    // becomes 768.
    QVERIFY(s->setColumnWidth(0, 12.5));
    QVERIFY(s->setColumnWidth(1, 20));
    QVERIFY(s->setColumnWidth(2, 20));
    // Column 4 is hidden without a width, and column 5 is hidden after getting one. Both must be
    // listed as hidden.
    QVERIFY(s->setColumnHidden(4));
    QVERIFY(s->setColumnWidth(5, 3));
    QVERIFY(s->setColumnHidden(5));
    // Arguments are first row, first column, last row and last column, all inclusive. xlrd reports
    // the range half-open as (3, 4, 0, 3).
    QVERIFY(s->mergeCells(3, 0, 3, 2));
    QVERIFY(s->setText(3, 0, QStringLiteral("병합")));
    QTemporaryDir dir;
    const QString path = dir.filePath("format.xls");
    QString err;
    QVERIFY2(book.save(path, &err), qPrintable(err));

    READ_XLS(x, path);
    const QJsonObject sh = x["sheets"].toArray()[0].toObject();
    for (int c = 0; c < 3; ++c) {
        const QJsonArray hc = cell(x, 0, 0, c);
        QVERIFY2(boldAt(x, hc), qPrintable(QString::number(c)));
        // xlrd alignment codes: halign 2 is centred and 3 is right; valign 1 is centred and 0 is
        // top.
        QCOMPARE(xfOf(x, hc)["halign"].toInt(), 2);
        QCOMPARE(xfOf(x, hc)["valign"].toInt(), 1);
        // All four sides carry line style 1. The wrapped cell below has no border, so it reads
        // back as 0 on every side.
        QCOMPARE(xfOf(x, hc)["border"].toArray(), QJsonArray({1, 1, 1, 1}));
    }
    QCOMPARE(cell(x, 0, 0, 2)[0].toInt(), 6);  // blank with a format
    QVERIFY(!boldAt(x, cell(x, 0, 1, 1)));
    QCOMPARE(xfOf(x, cell(x, 0, 1, 1))["format"].toString(), QStringLiteral("#,##0"));
    QCOMPARE(xfOf(x, cell(x, 0, 1, 2))["format"].toString(), QStringLiteral("#,##0;[Red]-#,##0"));
    QCOMPARE(xfOf(x, cell(x, 0, 1, 2))["halign"].toInt(), 3);
    QCOMPARE(xfOf(x, cell(x, 0, 1, 0))["wrap"].toInt(), 1);
    QCOMPARE(xfOf(x, cell(x, 0, 1, 0))["valign"].toInt(), 0);
    QCOMPARE(xfOf(x, cell(x, 0, 1, 0))["border"].toArray(), QJsonArray({0, 0, 0, 0}));
    // A cell set without a style falls back to the "General" format.
    QCOMPARE(xfOf(x, cell(x, 0, 2, 0))["format"].toString(), QStringLiteral("General"));
    QCOMPARE(cell(x, 0, 1, 2)[1].toDouble(), -98765.0);

    QCOMPARE(sh["rowhidden"].toArray(), QJsonArray({2, 40}));
    QCOMPARE(sh["rowheight"].toObject()["1"].toInt(), 600);
    const QJsonObject widths = sh["colwidth"].toObject();
    QCOMPARE(widths["0"].toInt(), 3200);
    QCOMPARE(widths["1"].toInt(), 5120);
    QCOMPARE(widths["2"].toInt(), 5120);
    QCOMPARE(widths["5"].toInt(), 768);
    QCOMPARE(sh["colhidden"].toArray(), QJsonArray({4, 5}));
    QCOMPARE(sh["merged"].toArray(), QJsonArray({QJsonArray({3, 4, 0, 3})}));
}

void TstBiff8::sharedStringsAcrossContinueRecords()
{
    // Lengths chosen so that record boundaries fall before a header, inside a header's
    // reach, and inside the characters of narrow, wide and surrogate-pair text.
    Biff8Workbook book;
    Biff8Sheet *s = book.addSheet(QStringLiteral("SST"));
    QStringList texts;
    for (int i = 0; i < 1500; ++i) {
        // Lengths run from 1 to 311. For i = 3, length 112 gives 112 'd' characters, and the
        // appended "3" makes 113. The appended index keeps every text unique, so each gets its own
        // shared-string entry.
        const int len = 1 + (i * 37) % 311;
        QString t = (i % 3 == 0) ? QString(len, QChar('a' + i % 26)) : mixedText(i, len);
        texts << t + QString::number(i);
    }
    texts << QString(9000, QChar('x'))                     // longer than a record, narrow
          << QString(8000, QChar(0xD55C))                  // 16,000 bytes of Hangul
          << QString(Biff8Sheet::MaxTextLength, QChar('z'))  // the longest a cell holds
          << mixedText(3, Biff8Sheet::MaxTextLength);
    for (int i = 0; i < texts.size(); ++i)
        QVERIFY(s->setText(i, i % 5, texts[i]));
    QString err;
    // workbookStream returns the BIFF records without the compound-file wrapper, so record layout
    // can be checked byte by byte. On failure it is empty and err holds the reason.
    const QByteArray stream = book.workbookStream(&err);
    QVERIFY2(!stream.isEmpty(), qPrintable(err));

    // Every record within the BIFF8 size limit; the SST goes on in CONTINUE records.
    const QVector<Record> recs = records(stream);
    int sstAt = -1, extAt = -1, continues = 0;
    for (int i = 0; i < recs.size(); ++i) {
        // 8224 is the BIFF8 limit on record data length. 0x00FC is SST, 0x00FF is EXTSST and
        // 0x003C is CONTINUE.
        QVERIFY(recs[i].length <= 8224);
        if (recs[i].id == 0x00FC)
            sstAt = i;
        if (recs[i].id == 0x00FF)
            extAt = i;
        // Counts only the CONTINUE records between SST and EXTSST, which carry the rest of the
        // shared strings.
        if (sstAt >= 0 && extAt < 0 && recs[i].id == 0x003C)
            ++continues;
    }
    // EXTSST must come right after the SST and its CONTINUE records.
    QVERIFY(sstAt >= 0 && extAt == sstAt + continues + 1);
    QVERIFY(continues > 20);

    // EXTSST: each bucket points at the header of the string it starts with.
    const QByteArray ext = stream.mid(recs[extAt].pos + 4, recs[extAt].length);
    const int perBucket = qFromLittleEndian<quint16>(ext.constData());
    // With 1504 texts: 1504 / 128 + 1 = 12, which is above the floor of 8, so each bucket covers
    // 12 strings.
    QCOMPARE(perBucket, std::max(int(texts.size()) / 128 + 1, 8));
    // Each bucket takes 8 bytes: a 4-byte stream offset, a 2-byte in-record offset and 2 unused
    // bytes. 1504 strings at 12 per bucket rounds up to 126 buckets.
    const int buckets = (ext.size() - 2) / 8;
    QCOMPARE(buckets, (int(texts.size()) + perBucket - 1) / perBucket);
    for (int b = 0; b < buckets; ++b) {
        const quint32 ib = qFromLittleEndian<quint32>(ext.constData() + 2 + 8 * b);
        const quint16 cb = qFromLittleEndian<quint16>(ext.constData() + 6 + 8 * b);
        int owner = -1;
        // Finds the SST or CONTINUE record whose data holds the bucket's offset. A header split
        // from its string's start would leave no owner.
        for (int i = sstAt; i < extAt; ++i)
            if (int(ib) >= recs[i].pos + 4 && int(ib) < recs[i].pos + 4 + recs[i].length)
                owner = i;
        QVERIFY2(owner >= 0, qPrintable(QString("bucket %1").arg(b)));
        // cb counts from the start of the owning record's header, not from its data.
        QCOMPARE(int(cb), int(ib) - recs[owner].pos);
        const QString &expected = texts[b * perBucket];
        // At the offset sits the string's 2-byte character count, followed by its option byte.
        QCOMPARE(int(qFromLittleEndian<quint16>(stream.constData() + ib)), int(expected.size()));
        const bool wide = std::any_of(expected.begin(), expected.end(), [](QChar c) { return c.unicode() > 0xFF; });
        // The option byte must be exactly 1 for 16-bit text or 0 for 8-bit text. Text is 8-bit
        // only when no character is above 0xFF, and no other flag may be set.
        QCOMPARE(int(stream[ib + 2]), wide ? 1 : 0);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("sst.xls");
    QVERIFY2(book.save(path, &err), qPrintable(err));
    READ_XLS(x, path);
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(cell(x, 0, i, i % 5)[1].toString(), texts[i]);
}

void TstBiff8::sheetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "Sheet1" << true;
    QTest::newRow("hangul") << "차량별 운행현황" << true;
    // The limit is 31 characters whatever the script: 31 Hangul syllables pass and 32 ASCII
    // letters fail.
    QTest::newRow("31 characters") << QString(31, QChar(0xAC00)) << true;
    QTest::newRow("32 characters") << QString(32, QChar('a')) << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "1/2" << false;
    QTest::newRow("bracket") << "[합계]" << false;
    QTest::newRow("colon") << "a:b" << false;
    QTest::newRow("question") << "a?" << false;
    QTest::newRow("apostrophe first") << "'a" << false;
    // "FIRST" clashes with the sheet "First" added in the test body, so names must differ in more
    // than case.
    QTest::newRow("same as another, other case") << "FIRST" << false;
}

void TstBiff8::sheetNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    Biff8Workbook book;
    QVERIFY(book.addSheet(QStringLiteral("First")));
    Biff8Sheet *s = book.addSheet(name);
    // A refused name yields a null sheet rather than an altered name.
    QCOMPARE(s != nullptr, accepted);
    if (!accepted)
        return;
    s->setText(0, 0, name);
    QTemporaryDir dir;
    const QString path = dir.filePath("names.xls");
    QString err;
    QVERIFY2(book.save(path, &err), qPrintable(err));
    READ_XLS(x, path);
    // Index 1, because "First" is always sheet 0.
    QCOMPARE(x["sheets"].toArray()[1].toObject()["name"].toString(), name);
}

void TstBiff8::largeSheetUsesDifat()
{
    // 65000 rows by 9 columns gives 585,000 cells, enough to need more FAT sectors than the header
    // lists.
    constexpr int rows = 65000, cols = 9;
    Biff8Workbook book;
    Biff8Sheet *s = book.addSheet(QStringLiteral("대용량"));
    const int money = book.addStyle([] {
        Biff8Style st;
        st.numberFormat = QStringLiteral("#,##0;[Red]-#,##0");
        return st;
    }());
    auto textAt = [](int r, int c) {
        return c == 1 ? QStringLiteral("거래처-%1 화물운송").arg(r) : QStringLiteral("%1행 %2열 메모 café").arg(r).arg(c);
    };
    // Column 2 gives r*1000 - 7 and column 4 gives r/8 - 3000. The other number column gives
    // r*1.01.
    auto numberAt = [](int r, int c) { return c == 2 ? r * 1000.0 - 7 : (c == 4 ? r / 8.0 - 3000 : r * 1.01); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Text goes in columns 0, 1, 3, 6, 7 and 8, numbers in columns 2, 4 and 5. Column 0
            // repeats a padded r % 400: row 1234 gives "0034".
            if (c == 0 || c == 1 || c == 3 || c >= 6)
                s->setText(r, c, c == 0 ? QStringLiteral("%1").arg(r % 400, 4, 10, QChar('0')) : textAt(r, c));
            else
                s->setNumber(r, c, numberAt(r, c), money);
        }
    QTemporaryDir dir;
    const QString path = dir.filePath("large.xls");
    QString err;
    QVERIFY2(book.save(path, &err), qPrintable(err));

    // Over 109 FAT sectors: the header's list is not enough and DIFAT sectors follow.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray header = f.read(512);
    // Header offset 44 holds the FAT sector count and offset 72 the DIFAT sector count.
    QVERIFY(qFromLittleEndian<quint32>(header.constData() + 44) > 109);
    QVERIFY(qFromLittleEndian<quint32>(header.constData() + 72) >= 1);
    // A compound file is a whole number of 512-byte sectors.
    QCOMPARE(f.size() % 512, 0);

    READ_XLS(x, path);
    const QJsonObject sh = x["sheets"].toArray()[0].toObject();
    QCOMPARE(sh["nrows"].toInt(), rows);
    QCOMPARE(sh["ncols"].toInt(), cols);
    const QJsonArray all = sh["cells"].toArray();
    for (int r = 0; r < rows; ++r) {
        const QJsonArray row = all[r].toArray();
        for (int c = 0; c < cols; ++c) {
            const QJsonArray v = row[c].toArray();
            if (c == 0 || c == 1 || c == 3 || c >= 6) {
                const QString want = c == 0 ? QStringLiteral("%1").arg(r % 400, 4, 10, QChar('0')) : textAt(r, c);
                // Uses QFAIL instead of a QCOMPARE per cell, so the message names the first wrong
                // row and column and the loop over all cells stops there.
                if (v[0].toInt() != 1 || v[1].toString() != want)
                    QFAIL(qPrintable(QString("row %1 col %2: %3").arg(r).arg(c).arg(v[1].toString())));
            } else if (v[0].toInt() != 2 || v[1].toDouble() != numberAt(r, c)) {
                QFAIL(qPrintable(QString("row %1 col %2: %3").arg(r).arg(c).arg(v[1].toDouble())));
            }
        }
    }
}

void TstBiff8::limitsAreRefusedNotCut()
{
    QTemporaryDir dir;
    QString err;
    {
        // The last row and column are still allowed.
        Biff8Workbook book;
        Biff8Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
        // MaxRows - 1 and MaxCols - 1 are the last allowed indexes. Reading back, nrows and ncols
        // equal the limits themselves.
        QVERIFY(s->setNumber(Biff8Sheet::MaxRows - 1, Biff8Sheet::MaxCols - 1, 42));
        QVERIFY(s->setText(0, 0, QStringLiteral("처음")));
        QVERIFY2(book.save(dir.filePath("edge.xls"), &err), qPrintable(err));
        READ_XLS(x, dir.filePath("edge.xls"), false);
        QCOMPARE(x["sheets"].toArray()[0].toObject()["nrows"].toInt(), Biff8Sheet::MaxRows);
        QCOMPARE(x["sheets"].toArray()[0].toObject()["ncols"].toInt(), Biff8Sheet::MaxCols);
    }
    struct Case {
        const char *what;
        std::function<bool(Biff8Sheet *)> set;
    };
    // Each case makes one call that must be refused. None of them may be cut down to fit.
    const QVector<Case> cases{
        {"row past the limit", [](Biff8Sheet *s) { return s->setNumber(Biff8Sheet::MaxRows, 0, 1); }},
        {"column past the limit", [](Biff8Sheet *s) { return s->setText(0, Biff8Sheet::MaxCols, "x"); }},
        {"negative row", [](Biff8Sheet *s) { return s->setNumber(-1, 0, 1); }},
        {"hidden row past the limit", [](Biff8Sheet *s) { return s->setRowHidden(Biff8Sheet::MaxRows); }},
        {"text too long",
         [](Biff8Sheet *s) { return s->setText(0, 0, QString(Biff8Sheet::MaxTextLength + 1, 'a')); }},
        {"unknown style", [](Biff8Sheet *s) { return s->setNumber(0, 0, 1, 99); }},
    };
    for (const Case &c : cases) {
        Biff8Workbook book;
        Biff8Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
        // A hundred valid cells come first, so the failed save is not down to an empty sheet.
        for (int r = 0; r < 100; ++r)
            s->setNumber(r, 0, r);
        QVERIFY2(!c.set(s), c.what);
        s->setNumber(100, 0, 1);  // later cells do not clear the refusal
        const QString path = dir.filePath("refused.xls");
        err.clear();
        // One refused call fails the whole save. The error returned matches firstError, and no
        // file is created.
        QVERIFY2(!book.save(path, &err), c.what);
        QVERIFY2(!err.isEmpty(), c.what);
        QCOMPARE(book.firstError(), err);
        QVERIFY2(!QFile::exists(path), c.what);
    }
    // A workbook with no sheet cannot be saved.
    Biff8Workbook empty;
    QVERIFY(!empty.save(dir.filePath("nosheet.xls"), &err));
    QVERIFY(!QFile::exists(dir.filePath("nosheet.xls")));
    // After every refusal, only the file saved at the limit exists, and no temporary file is left
    // behind.
    QCOMPARE(filesIn(dir.path()), QStringList{"edge.xls"});
}

void TstBiff8::failedSaveLeavesNoFile_data()
{
    QTest::addColumn<QString>("relative");
    // Three ways the target cannot be written: its folder is absent, its folder is a plain file,
    // or the target is itself a folder.
    QTest::newRow("folder missing") << "missing/out.xls";
    QTest::newRow("folder is a file") << "plain.txt/out.xls";
    QTest::newRow("target is a folder") << "folder";
}

void TstBiff8::failedSaveLeavesNoFile()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("x");
    plain.close();
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    Biff8Workbook book;
    book.addSheet(QStringLiteral("Sheet1"))->setText(0, 0, QStringLiteral("내용"));
    QString err;
    QVERIFY(!book.save(dir.filePath(relative), &err));
    QVERIFY(!err.isEmpty());
    // A failed save must leave neither a partial file nor a temporary file next to the target or
    // inside "folder".
    QCOMPARE(filesIn(dir.path()), QStringList{"plain.txt"});
    QVERIFY(QDir(dir.filePath("folder")).isEmpty());
}

void TstBiff8::fullDiskLeavesOldFileAlone()
{
    // A file-size limit makes writes fail the way a full disk does, for root as well.
    QTemporaryDir dir;
    const QString path = dir.filePath("report.xls");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("previous export");
    old.close();
    Biff8Workbook book;
    Biff8Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
    for (int r = 0; r < 20000; ++r)
        s->setText(r, 0, QStringLiteral("행 %1").arg(r));

    struct rlimit saved;
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The 20000 text cells need well over 64 KiB, so the save runs into the limit.
    small.rlim_cur = 64 * 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    QString err;
    const bool saved1 = book.save(path, &err);
    // The limit and the handler are restored before any QVERIFY, so a failing check cannot leave
    // them in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved1);
    QVERIFY(!err.isEmpty());
    // The earlier file keeps its content, and no temporary file remains beside it.
    QCOMPARE(filesIn(dir.path()), QStringList{"report.xls"});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("previous export"));
    old.close();
    // The same book saves once the limit is gone, so the failure left the book unchanged.
    QVERIFY2(book.save(path, &err), qPrintable(err));  // with room again it works
}

void TstBiff8::compoundFileWithSeveralStreams()
{
    // Sizes around the sector size and the mini-stream cutoff, names that sort by length first.
    const QVector<QPair<QString, int>> streams{{"Workbook", 70000}, {"A", 1},          {"bb", 512},
                                             {"Ccc", 4096},       {"dddd", 4097},    {"\x05Summary", 513},
                                             {"한글 이름", 12345}};
    CompoundFile cf;
    QHash<QString, QByteArray> data;
    for (const auto &sp : streams) {
        QByteArray d(sp.second, Qt::Uninitialized);
        // Each byte is (i*31 + size) & 0xFF, so every stream's content differs. For "A", byte 0 is
        // 1.
        for (int i = 0; i < d.size(); ++i)
            d[i] = char((i * 31 + sp.second) & 0xFF);
        data.insert(sp.first, d);
        QVERIFY(cf.addStream(sp.first, d));
    }
    // Names are compared without case, so "workbook" clashes with "Workbook".
    QVERIFY(!cf.addStream(QStringLiteral("workbook"), "x"));   // same name without case
    // 32 characters is one more than a stream name may hold.
    QVERIFY(!cf.addStream(QString(32, QChar('n')), "x"));      // name too long
    QBuffer buf;
    QVERIFY(buf.open(QIODevice::WriteOnly));
    QString err;
    QVERIFY2(cf.write(&buf, &err), qPrintable(err));
    // fileSize must predict exactly the bytes that write produces.
    QCOMPARE(buf.size(), cf.fileSize());
    QTemporaryDir dir;
    QFile f(dir.filePath("streams.cfb"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(buf.data());
    f.close();

    QStringList names;
    for (const auto &sp : streams)
        names << sp.first;
    READ_XLS(x, f.fileName(), true, names);
    const QJsonObject got = x["streams"].toObject();
    for (const auto &sp : streams) {
        const QByteArray back = QByteArray::fromBase64(got[sp.first].toString().toLatin1());
        // Short streams come back padded with zeros to the mini-stream cutoff.
        QCOMPARE(back.size(), std::max(sp.second, CompoundFile::MiniStreamCutoff));
        QCOMPARE(back.left(sp.second), data[sp.first]);
        QCOMPARE(back.mid(sp.second), QByteArray(back.size() - sp.second, '\0'));
    }
}

PELMORA_TEST_MAIN(TstBiff8)
#include "tst_biff8.moc"
