// The header/footer code language: tokenizer, editor document (read → write), renderer lines.
#include "AppTest.h"
#include "grid/print/PrintHeaderCodes.h"
#include "grid/print/PrintRenderer.h"
#include "grid/print/modSpreadPrint.h"
#include <QtTest>

namespace {
// What the renderer makes of a header: one text per line, "left|centre|right", the page
// number as #, the page count as ##, each run followed by its font when withFonts.
QString rendered(const QString &codes, bool withFonts = false)
{
    QStringList out;
    for (const PrintRenderer::Line &l : PrintRenderer::LayoutHeaderFooter(codes)) {
        QStringList parts;
        for (const auto &runs : l.parts) {
            QString s;
            for (const PrintRenderer::Run &r : runs) {
                s += r.kind == 1 ? QStringLiteral("#") : r.kind == 2 ? QStringLiteral("##") : r.text;
                if (withFonts)
                    s += QStringLiteral("{%1 %2%3}").arg(r.font.name, HfSizeText(r.font.size), r.font.bold ? "b" : "");
            }
            parts << s;
        }
        out << parts.join('|');
    }
    return out.join('\n');
}

QString fontText(const HfFont &f)
{
    return QStringLiteral("%1 %2%3%4%5%6").arg(f.name, HfSizeText(f.size), f.bold ? "b" : "", f.italic ? "i" : "",
                                              f.underline ? "u" : "", f.strike ? "k" : "");
}

const QString kDate = QStringLiteral("2024.03.05");
const QString kPage(kHfPageNumberMark);
const QString kCount(kHfPageCountMark);
}

class TestPrintCodes : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void tokens();
    void standardHeaderInEditor();
    void standardFooterInEditor();
    void editorFormReadsBack();
    void editsKeepTheRest();
    void newTextsAndSlashes();
    void emptyAndDroppedLines();
    void editedShownText_data();
    void editedShownText();
    void unterminatedFontName();
};

void TestPrintCodes::roundTrip_data()
{
    QTest::addColumn<QString>("codes");
    const QString F = PrintFontLiterals();
    QTest::newRow("standard header") << BuildPrintHeader(QStringLiteral("운행전표"), QString(),
                                                         QStringLiteral("기간 : 2024.01.01 ~ 2024.01.31"));
    QTest::newRow("standard header, empty parts") << BuildPrintHeader(QStringLiteral("차량관리"), QString(), QString());
    QTest::newRow("standard footer") << BuildPrintFooter(true, QString(), kDate);
    QTest::newRow("footer text and page line") << BuildPrintFooter(true, QStringLiteral("A\r\nB"), kDate);
    QTest::newRow("footer text only") << BuildPrintFooter(false, QStringLiteral("A\r\nB"), kDate);
    QTest::newRow("editor form")
        << QStringLiteral("/fn\"굴림\"/fz\"10\"/fb0/fi0/fu0/fk0/l왼쪽/fn\"Arial\"/fz\"12\"/fb1/fi1/fu1/fk1/r/p/n");
    QTest::newRow("only line 2") << QStringLiteral("/n/fn\"굴림\"/fz\"10\"/fb0/fi0/fu0/fk0/cX/n");
    QTest::newRow("three new lines") << QStringLiteral("/n/n/nA");
    QTest::newRow("empty") << QString();
    QTest::newRow("slashes") << QStringLiteral("/l서울//경기 a//b/r//");
    QTest::newRow("size 9.75") << QStringLiteral("/fz\"9.75\"/cT/n");
    QTest::newRow("unknown codes") << QStringLiteral("/x/lA/fq/cB/");
    QTest::newRow("part twice in a line") << QStringLiteral("/lA/cB/lC/n");
    QTest::newRow("text before any part") << QStringLiteral("plain/n/rX");
    QTest::newRow("trailing empty lines") << QStringLiteral("A/n/n");
    QTest::newRow("font codes at the end") << QStringLiteral("/lA/fb1/n/fs3");
    QTest::newRow("long text") << (QStringLiteral("/l") + QString(150, QChar(u'가')) + QStringLiteral("/n"));
    QTest::newRow("one character at the end") << QStringLiteral("/f1/lA");
    QTest::newRow("unterminated font name") << QStringLiteral("/lA/n/fn\"굴림");
    QTest::newRow("page count and c") << QStringLiteral("/p/fb0cm/pc");
    QTest::newRow("kept fonts only") << F;
}

void TestPrintCodes::roundTrip()
{
    QFETCH(QString, codes);
    HfParseError err = HfParseError::None;
    const HfDocument doc = ParseHfDocument(codes, &err);
    QCOMPARE(WriteHfDocument(doc), codes);
}

void TestPrintCodes::tokens()
{
    const QVector<HfToken> t = TokenizeHf(QStringLiteral("/fn\"굴림체\"/fz\"16\"/fb1/fs1/f1/cA//B/p/pc/n"));
    QVector<HfTok> types;
    for (const HfToken &x : t)
        types << x.type;
    const QVector<HfTok> want{HfTok::FontName, HfTok::FontSize, HfTok::Bold, HfTok::FontStore, HfTok::FontSelect,
                              HfTok::Center, HfTok::Text, HfTok::Slash, HfTok::Text, HfTok::PageNumber,
                              HfTok::PageCount, HfTok::NewLine};
    QCOMPARE(types, want);
    QCOMPARE(t[0].text, QStringLiteral("굴림체"));
    QCOMPARE(t[3].value, 1);
    QCOMPARE(t[4].value, 1);

    // The standard header renders with the kept fonts it selects.
    QCOMPARE(rendered(BuildPrintHeader(QStringLiteral("제목"), QStringLiteral("L"), QStringLiteral("C")), true),
             QStringLiteral("|제목{굴림체 16b}|\n||\nL{굴림체 13b}|C{굴림체 10b}|"));
    QCOMPARE(rendered(BuildPrintFooter(true, QString(), kDate), true),
             QStringLiteral("||\nPage:{굴림체 10}#{굴림체 10}/{굴림체 10}##{굴림체 10}||출력일:2024.03.05{굴림체 9}"));
    // A text that no code follows is read to its end, whatever its length.
    QCOMPARE(rendered(QStringLiteral("/lA")), QStringLiteral("A||"));
    QCOMPARE(rendered(QStringLiteral("/c") + QString(120, 'x')), QStringLiteral("|") + QString(120, 'x') + "|");
}

void TestPrintCodes::standardHeaderInEditor()
{
    const QString codes = BuildPrintHeader(QStringLiteral("운행전표"), QStringLiteral("왼쪽"), QStringLiteral("기간"));
    HfParseError err = HfParseError::FontName;
    const HfDocument doc = ParseHfDocument(codes, &err);
    QCOMPARE(err, HfParseError::None);
    QCOMPARE(doc.lines.size(), 3);
    QCOMPARE(doc.lines[0].cells[1].text, QStringLiteral("운행전표"));
    QCOMPARE(fontText(doc.lines[0].cells[1].font), QStringLiteral("굴림체 16b"));
    QVERIFY(!doc.lines[0].cells[0].present);
    QVERIFY(!doc.lines[1].cells[0].present && !doc.lines[1].cells[1].present);
    QCOMPARE(doc.lines[2].cells[0].text, QStringLiteral("왼쪽"));
    QCOMPARE(fontText(doc.lines[2].cells[0].font), QStringLiteral("굴림체 13b"));
    QCOMPARE(doc.lines[2].cells[1].text, QStringLiteral("기간"));
    QCOMPARE(fontText(doc.lines[2].cells[1].font), QStringLiteral("굴림체 10b"));
}

void TestPrintCodes::standardFooterInEditor()
{
    HfParseError err = HfParseError::FontName;
    const HfDocument doc = ParseHfDocument(BuildPrintFooter(true, QStringLiteral("비고"), kDate), &err);
    QCOMPARE(err, HfParseError::None);
    QCOMPARE(doc.lines.size(), 2);
    // The page line keeps its text, the page number and the page count in one part.
    QCOMPARE(doc.lines[0].cells[0].text, QStringLiteral("비고"));
    QCOMPARE(doc.lines[1].cells[0].text, QStringLiteral("Page:") + kPage + QLatin1Char('/') + kCount);
    QCOMPARE(HfShownText(doc.lines[1].cells[0].text), QStringLiteral("Page:<Page Number>/<Page Count>"));
    QCOMPARE(fontText(doc.lines[1].cells[0].font), QStringLiteral("굴림체 10"));
    QCOMPARE(doc.lines[1].cells[2].text, QStringLiteral("출력일:") + kDate);
    QCOMPARE(fontText(doc.lines[1].cells[2].font), QStringLiteral("굴림체 9"));
}

void TestPrintCodes::editorFormReadsBack()
{
    // A fresh document as the editor fills it: written in full codes, read back into the same cells.
    HfDocument doc;
    doc.lines.resize(3);
    HfFont arial{QStringLiteral("Arial"), 12, true, true, false, true};
    doc.lines[0].cells[0].text = QStringLiteral("A");
    doc.lines[0].cells[2].text = kPage;
    doc.lines[0].cells[2].font = arial;
    doc.lines[2].cells[1].text = QStringLiteral("C");
    const QString written = WriteHfDocument(doc);
    QCOMPARE(written, QStringLiteral("/fn\"굴림체\"/fz\"10\"/fb0/fi0/fu0/fk0/lA"
                                     "/fn\"Arial\"/fz\"12\"/fb1/fi1/fu0/fk1/r/p/n/n"
                                     "/fn\"굴림체\"/fz\"10\"/fb0/fi0/fu0/fk0/cC/n"));
    const HfDocument back = ParseHfDocument(written);
    QCOMPARE(back.lines.size(), 3);
    QCOMPARE(back.lines[0].cells[0].text, QStringLiteral("A"));
    QCOMPARE(back.lines[0].cells[2].text, QString(kPage));
    QVERIFY(back.lines[0].cells[2].font == arial);
    QCOMPARE(back.lines[2].cells[1].text, QStringLiteral("C"));
    QCOMPARE(WriteHfDocument(back), written);
    // A font size of 9.75 is written and read as 9.75.
    HfDocument sized;
    sized.lines.resize(1);
    sized.lines[0].cells[0].text = QStringLiteral("x");
    sized.lines[0].cells[0].font.size = 9.75;
    const QString s = WriteHfDocument(sized);
    QVERIFY2(s.contains(QStringLiteral("/fz\"9.75\"")), qPrintable(s));
    QCOMPARE(ParseHfDocument(s).lines[0].cells[0].font.size, 9.75);
}

void TestPrintCodes::editsKeepTheRest()
{
    const QString header = BuildPrintHeader(QStringLiteral("운행전표"), QString(), QStringLiteral("기간"));
    // New title: line 3 keeps the fonts it selects from the kept fonts of line 1.
    HfDocument doc = ParseHfDocument(header);
    doc.lines[0].cells[1].text = QStringLiteral("여비지출");
    QString out = WriteHfDocument(doc);
    QCOMPARE(rendered(out, true), QStringLiteral("|여비지출{굴림체 16b}|\n||\n|기간{굴림체 10b}|"));

    // The title in another font: the parts after it keep theirs.
    doc = ParseHfDocument(header);
    doc.lines[0].cells[1].font = HfFont{QStringLiteral("Arial"), 20, false, false, false, false};
    out = WriteHfDocument(doc);
    QCOMPARE(rendered(out, true), QStringLiteral("|운행전표{Arial 20}|\n||\n|기간{굴림체 10b}|"));

    // The title cleared: it goes, the kept fonts stay for line 3.
    doc = ParseHfDocument(header);
    doc.lines[0].cells[1].text.clear();
    out = WriteHfDocument(doc);
    QCOMPARE(rendered(out, true), QStringLiteral("||\n||\n|기간{굴림체 10b}|"));

    // A part added to a line of the source: the part after it keeps its font.
    doc = ParseHfDocument(QStringLiteral("/fz\"14\"/fb1/cMid/rR/n"));
    doc.lines[0].cells[0].text = QStringLiteral("Left");
    out = WriteHfDocument(doc);
    QCOMPARE(rendered(out, true), QStringLiteral("Left{굴림체 10}|Mid{굴림체 14b}|R{굴림체 14b}"));

    // The page line edited in the footer.
    doc = ParseHfDocument(BuildPrintFooter(true, QString(), kDate));
    doc.lines[1].cells[0].text = kPage + QStringLiteral(" / ") + kCount + QStringLiteral(" 쪽");
    out = WriteHfDocument(doc);
    QCOMPARE(rendered(out), QStringLiteral("||\n# / ## 쪽||출력일:2024.03.05"));
}

void TestPrintCodes::newTextsAndSlashes()
{
    // A "/" typed in a part, or in an office name, prints as itself.
    HfDocument doc;
    doc.lines.resize(1);
    doc.lines[0].cells[0].text = QStringLiteral("서울/경기");
    doc.lines[0].cells[2].text = kPage + QStringLiteral("cm/n");
    const QString out = WriteHfDocument(doc);
    QCOMPARE(rendered(out), QStringLiteral("서울/경기||#cm/n"));
    QCOMPARE(ParseHfDocument(out).lines[0].cells[2].text, kPage + QStringLiteral("cm/n"));
    // A text typed as the editor shows the page codes prints as that text, also once read back.
    HfDocument typed;
    typed.lines.resize(1);
    typed.lines[0].cells[0].text = QStringLiteral("<Page Number>");
    typed.lines[0].cells[1].text = QStringLiteral("<Page Count> 쪽");
    const QString written = WriteHfDocument(typed);
    QCOMPARE(rendered(written), QStringLiteral("<Page Number>|<Page Count> 쪽|"));
    const HfDocument again = ParseHfDocument(written);
    QCOMPARE(again.lines[0].cells[0].text, QStringLiteral("<Page Number>"));
    QCOMPARE(WriteHfDocument(again), written);
    // The standard header with such a name: it reads as text.
    QCOMPARE(rendered(BuildPrintHeader(QStringLiteral("A"), QString(), QStringLiteral("서울/경기"))),
             QStringLiteral("|A|\n||\n|서울/경기|"));
    // So do a title and a footer text.
    QCOMPARE(rendered(BuildPrintHeader(QStringLiteral("A/n B"), QStringLiteral("/l"), QString())),
             QStringLiteral("|A/n B|\n||\n/l||"));
    QCOMPARE(rendered(BuildPrintFooter(false, QStringLiteral("x/p\r\ny/"), kDate)), QStringLiteral("x/p||\ny/||"));
}

void TestPrintCodes::emptyAndDroppedLines()
{
    // Only line 2 filled: begins with the empty line 1, ends after line 2.
    HfDocument doc;
    doc.lines.resize(9);
    doc.lines[1].cells[1].text = QStringLiteral("X");
    QCOMPARE(WriteHfDocument(doc), QStringLiteral("/n/fn\"굴림체\"/fz\"10\"/fb0/fi0/fu0/fk0/cX/n"));
    // All parts emptied: nothing is left.
    HfDocument back = ParseHfDocument(WriteHfDocument(doc));
    back.lines[1].cells[1].text.clear();
    QCOMPARE(WriteHfDocument(back), QString());
    // Three new lines in a row move down three lines.
    const HfDocument three = ParseHfDocument(QStringLiteral("/n/n/n/lA"));
    QCOMPARE(three.lines.size(), 4);
    QCOMPARE(three.lines[3].cells[0].text, QStringLiteral("A"));
}

void TestPrintCodes::editedShownText_data()
{
    // The page codes as the editor reads them from codes of any earlier version (P page
    // number, C page count), the cell as the user left it, and the text it stands for.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("after");
    QTest::newRow("untouched") << "Page:P/C" << "Page:<Page Number>/<Page Count>" << "Page:P/C";
    QTest::newRow("typed into an empty cell") << "" << "<Page Number>" << "<Page Number>";
    QTest::newRow("typed into a text") << "Seite " << "Seite <Page Number>" << "Seite <Page Number>";
    QTest::newRow("text before a mark changed") << "Page:P/C" << "쪽:<Page Number>/<Page Count>" << "쪽:P/C";
    QTest::newRow("both ends changed") << "Page:P/C" << "<Page Number> / <Page Count> 쪽" << "P / C 쪽";
    QTest::newRow("one more typed") << "P" << "<Page Number> <Page Number>" << "P <Page Number>";
    QTest::newRow("mark cut into") << "Page:P" << "Page:<Page Nu" << "Page:<Page Nu";
    QTest::newRow("mark deleted") << "P of C" << "<Page Number> of " << "P of ";
    QTest::newRow("emptied") << "Page:P" << "" << "";
}

void TestPrintCodes::editedShownText()
{
    QFETCH(QString, before);
    QFETCH(QString, shown);
    QFETCH(QString, after);
    auto marks = [](QString t) {
        for (int i = 0; i < t.size(); ++i)
            if (t[i] == QLatin1Char('P') || t[i] == QLatin1Char('C'))
                if ((i == 0 || !t[i - 1].isLetter()) && (i + 1 == t.size() || !t[i + 1].isLetter()))
                    t[i] = t[i] == QLatin1Char('P') ? kHfPageNumberMark : kHfPageCountMark;
        return t;
    };
    QCOMPARE(HfTextFromShown(shown, marks(before)), marks(after));
}

void TestPrintCodes::unterminatedFontName()
{
    HfParseError err = HfParseError::None;
    const QString codes = QStringLiteral("/lA/n/fn\"굴림/cB");
    const HfDocument doc = ParseHfDocument(codes, &err);
    QCOMPARE(err, HfParseError::FontName);
    QCOMPARE(doc.lines.size(), 1);
    QCOMPARE(doc.lines[0].cells[0].text, QStringLiteral("A"));
    QCOMPARE(doc.rest, QStringLiteral("/fn\"굴림/cB"));
    HfDocument edited = doc;
    edited.lines[0].cells[0].text = QStringLiteral("Z");
    // What could not be read is written back as it stood.
    QVERIFY(WriteHfDocument(edited).endsWith(QStringLiteral("/n/fn\"굴림/cB")));
    QCOMPARE(ParseHfDocument(QStringLiteral("/fz\"12"), &err).lines.size(), 0);
    QCOMPARE(err, HfParseError::FontSize);
}

PELMORA_TEST_MAIN(TestPrintCodes)
#include "tst_printcodes.moc"
