#pragma once
#include <QString>
#include <QVector>
#include <array>

// The page header/footer code language: plain text prints, "/" starts a code.
//   /n new line  /l /c /r left, centre, right part  /p page  /pc pages  // a "/"
//   /fn"name" /fz"size" /fb /fi /fu /fk + 0|1   font name, size, bold, italic, underline, strikethrough
//   /fs + digit  keep the font defined so far under that number   /f + digit  use that font
// One tokenizer reads it for the page renderer and for the header/footer editor.

struct HfFont
{
    QString name;
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const HfFont &o) const;
    bool operator!=(const HfFont &o) const { return !(*this == o); }
};

// The font a header or footer starts with.
HfFont DefaultHfFont();

enum class HfTok {
    Text, NewLine, Left, Center, Right, PageNumber, PageCount, Slash,
    FontName, FontSize, Bold, Italic, Underline, Strike, FontStore, FontSelect, Unknown
};

struct HfToken
{
    HfTok type = HfTok::Text;
    QString text;   // Text: the text; FontName/FontSize: what stands between the quotes
    int value = 0;  // Bold..Strike: 1 on, 0 off; FontStore/FontSelect: the font number
    int pos = 0;    // where the token stands in the source, and its length
    int len = 0;
    bool isFont() const;
    bool isContent() const; // prints something: text, "/", page number or count
};

enum class HfParseError { None, FontName, FontSize };

// Splits a header/footer text into tokens. A font name or size without its closing quote
// ends the reading: the error says which, and the tokens stop before it (errorPos).
QVector<HfToken> TokenizeHf(const QString &codes, HfParseError *error = nullptr, int *errorPos = nullptr);

// The running font state: the font defined so far and the kept fonts 0..9.
struct HfState
{
    HfFont cur = DefaultHfFont();
    std::array<HfFont, 10> kept;
    std::array<bool, 10> has{};
    void apply(const HfToken &t);
    bool operator==(const HfState &o) const;
};

// Codes that define a font completely: /fn"…"/fz"…"/fb./fi./fu./fk.
QString HfFontCodes(const HfFont &f);
// A font size as the codes write it: 10 → "10", 9.75 → "9.75".
QString HfSizeText(double size);

// A part's text keeps the page codes as marks of their own, which no typed text holds, so that
// a text typed as "<Page Number>" stays that text.
extern const QChar kHfPageNumberMark;
extern const QChar kHfPageCountMark;
// What the editor shows for the marks.
extern const char *const kHfPageNumber; // "<Page Number>"
extern const char *const kHfPageCount;  // "<Page Count>"
// A part's text as the editor shows it: the marks as kHfPageNumber / kHfPageCount.
QString HfShownText(const QString &text);
// The part's text after the user edited its shown form, `before` being the text it showed:
// a mark stays where the edit left its shown form whole, and in the stretch the edit changed
// as many shown forms as that stretch held marks stay marks, in order; everything else,
// a typed "<Page Number>" too, is text.
QString HfTextFromShown(const QString &shown, const QString &before);

// The header or footer as the editor sees it: lines of three parts (left, centre, right).
// Each line keeps its pieces as they were written, so that what is not changed is written
// back exactly as it stood.
struct HfSegment
{
    int part = 0;           // 0 left, 1 centre, 2 right
    QString prefix;         // the codes before its alignment code, as written
    QString align;          // its alignment code as written; empty when its text began the line
    QString content;        // its text and codes as written
    QString contentFonts;   // the font codes inside its content, in order
    QString text;           // its text, the page codes as marks
    HfFont font;            // font of its text
    HfFont fontBefore;      // font in effect where it began, and after it
    HfFont fontAfter;
};

struct HfCell
{
    QString text;           // its text, the page codes as kHfPageNumberMark / kHfPageCountMark
    HfFont font = DefaultHfFont();
    bool present = false;   // read from the source
    QString origText;
    HfFont origFont = DefaultHfFont();
    bool modified() const { return present ? (text != origText || font != origFont) : !text.isEmpty(); }
};

struct HfLine
{
    HfCell cells[3];        // left, centre, right
    QVector<HfSegment> segs; // in the order they stood
    QString tail;           // codes after the last part of the line, as written
    HfFont tailFontBefore = DefaultHfFont();
};

struct HfDocument
{
    QVector<HfLine> lines;
    bool endsWithNewLine = true;
    QString rest;           // what a reading error left unread; written back unchanged
    bool modified() const;
};

// Reads a header/footer into lines and parts; on an error the lines read so far stay.
HfDocument ParseHfDocument(const QString &codes, HfParseError *error = nullptr);
// Writes the lines back: untouched parts as they stood, changed ones with their full font.
// Empty lines after the last one with something in it are dropped once anything changed.
QString WriteHfDocument(const HfDocument &doc);
// The code text of a part's text: "/" as "//", the page marks as /p and /pc.
QString HfEscapeText(const QString &text, const HfFont &font);
// A text from data or a caption as it must stand in the codes to print as itself: every "/"
// doubled, so that nothing in it is read as a code.
QString HfLiteral(const QString &text);
