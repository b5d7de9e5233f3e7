/*
 * Converts header and footer code strings, in which "/" starts a code, to and from an editable
 * model, and converts cell text to and from the form an edit box shows. TokenizeHf splits a string
 * into tokens that keep their source position and length. ParseHfDocument walks those tokens with
 * an HfState tracking the running font, and DocBuilder groups them into lines of left, centre and
 * right cells while keeping every code's raw text. WriteHfDocument copies untouched parts back as
 * they were and re-encodes only the edited cells. In cell text, the page number and the page count
 * are held as two private-use characters; HfShownText and HfTextFromShown swap these for their
 * bracketed shown forms around an edit.
 */
#include "grid/print/PrintHeaderCodes.h"
#include <algorithm>

// These two marks stand in cell text for the "/p" and "/pc" codes, and only the shown forms below
// replace them on screen.
const QChar kHfPageNumberMark(0xE000);
const QChar kHfPageCountMark(0xE001);
const char *const kHfPageNumber = "<Page Number>";
const char *const kHfPageCount = "<Page Count>";

// Each mark becomes its shown form and every other character is copied, e.g. "p" followed by the
// number mark gives "p<Page Number>".
QString HfShownText(const QString &text)
{
    QString out;
    for (const QChar ch : text) {
        if (ch == kHfPageNumberMark)
            out += QLatin1String(kHfPageNumber);
        else if (ch == kHfPageCountMark)
            out += QLatin1String(kHfPageCount);
        else
            out += ch;
    }
    return out;
}

// Maps an edited shown string back to stored text. If the shown text is unchanged, `before` is
// returned as is. Otherwise the stretches that shown and was share at the start and at the end are
// cut back to whole characters or marks of `before` and kept from it unchanged; only the middle is
// rebuilt from `shown`.
QString HfTextFromShown(const QString &shown, const QString &before)
{
    const QString was = HfShownText(before);
    if (shown == was)
        return before;
    // What the edit left alone at the start and at the end of the shown text.
    const int most = std::min(shown.size(), was.size());
    int head = 0;
    while (head < most && shown[head] == was[head])
        ++head;
    int tail = 0;
    // Bounding the tail by most - head stops the two stretches from overlapping in the shorter
    // string.
    while (tail < most - head && shown[shown.size() - 1 - tail] == was[was.size() - 1 - tail])
        ++tail;
    auto width = [](QChar ch) {
        return ch == kHfPageNumberMark ? int(qstrlen(kHfPageNumber))
            : ch == kHfPageCountMark   ? int(qstrlen(kHfPageCount))
                                       : 1;
    };
    // Whole characters and marks of `before` inside those two stretches are kept.
    int keptHead = 0, headShown = 0;
    // Worked case: with before = "A", mark, "B", was is "A<Page Number>B"; shown "AX<Page
    // Number>B" gives head 1 and tail 14, keptHead 1 ('A'), keptTail 2 (the mark's 13 plus 'B'),
    // middle "X", and the result "AX", mark, "B". A mark only partly inside a stretch is not kept;
    // it falls into the middle instead.
    while (keptHead < before.size() && headShown + width(before[keptHead]) <= head)
        headShown += width(before[keptHead++]);
    int keptTail = 0, tailShown = 0;
    while (keptTail < before.size() - keptHead
           && tailShown + width(before[before.size() - 1 - keptTail]) <= tail)
        tailShown += width(before[before.size() - 1 - keptTail++]);
    // In between, the marks that stood there may have moved: as many of their shown forms as
    // there were marks, in order, stay marks; any further one was typed and is text.
    const QString between = before.mid(keptHead, before.size() - keptHead - keptTail);
    // These counts cap how many shown forms turn back into marks, so a shown form typed in beyond
    // them stays plain text.
    int pages = int(between.count(kHfPageNumberMark)), counts = int(between.count(kHfPageCountMark));
    const QString middle = shown.mid(headShown, shown.size() - headShown - tailShown);
    const QString pageNo = QLatin1String(kHfPageNumber), pageCount = QLatin1String(kHfPageCount);
    QString out = before.left(keptHead);
    for (int i = 0; i < middle.size();) {
        if (pages > 0 && middle.mid(i, pageNo.size()) == pageNo) {
            out += kHfPageNumberMark;
            --pages;
            i += pageNo.size();
        } else if (counts > 0 && middle.mid(i, pageCount.size()) == pageCount) {
            out += kHfPageCountMark;
            --counts;
            i += pageCount.size();
        } else {
            out += middle[i++];
        }
    }
    return out + before.right(keptTail);
}

bool HfFont::operator==(const HfFont &o) const
{
    // The sizes are compared on size + 1 because qFuzzyCompare fails for values at or near zero;
    // every other field must match exactly.
    return name == o.name && qFuzzyCompare(size + 1, o.size + 1) && bold == o.bold && italic == o.italic
        && underline == o.underline && strike == o.strike;
}

HfFont DefaultHfFont()
{
    HfFont f;
    f.name = QStringLiteral("굴림체");
    f.size = 10;
    return f;
}

// These are the codes that change the running font. DocBuilder gathers them as pendingFonts so
// that they survive when a part's text is replaced.
bool HfToken::isFont() const
{
    switch (type) {
    case HfTok::FontName: case HfTok::FontSize: case HfTok::Bold: case HfTok::Italic:
    case HfTok::Underline: case HfTok::Strike: case HfTok::FontStore: case HfTok::FontSelect:
        return true;
    default:
        return false;
    }
}

// These tokens produce visible text of a part; "//" shows as a single "/".
bool HfToken::isContent() const
{
    return type == HfTok::Text || type == HfTok::Slash || type == HfTok::PageNumber || type == HfTok::PageCount;
}

QVector<HfToken> TokenizeHf(const QString &s, HfParseError *error, int *errorPos)
{
    QVector<HfToken> out;
    if (error)
        *error = HfParseError::None;
    const int n = s.size();
    auto push = [&](HfTok type, int from, int to, const QString &text = QString(), int value = 0) {
        HfToken t;
        t.type = type;
        t.pos = from;
        t.len = to - from;
        t.text = text;
        t.value = value;
        out.push_back(t);
    };
    int i = 0;
    while (i < n) {
        // Everything up to the next slash, or to the end, is a single Text token.
        if (s[i] != QLatin1Char('/')) {
            int j = s.indexOf(QLatin1Char('/'), i);
            if (j < 0)
                j = n;
            push(HfTok::Text, i, j, s.mid(i, j - i));
            i = j;
            continue;
        }
        // A lone "/" at the end becomes an Unknown token covering it.
        if (i + 1 >= n) {
            push(HfTok::Unknown, i, n);
            break;
        }
        const QChar c = s[i + 1];
        if (c == QLatin1Char('/')) {
            push(HfTok::Slash, i, i + 2);
            i += 2;
        } else if (c == QLatin1Char('n') || c == QLatin1Char('l') || c == QLatin1Char('c') || c == QLatin1Char('r')) {
            const HfTok t = c == QLatin1Char('n') ? HfTok::NewLine
                : c == QLatin1Char('l')           ? HfTok::Left
                : c == QLatin1Char('c')           ? HfTok::Center
                                                  : HfTok::Right;
            push(t, i, i + 2);
            i += 2;
        } else if (c == QLatin1Char('p')) {
            // "/pc" takes precedence over "/p", so a literal "c" after a page number has to be
            // kept apart when writing; see HfEscapeText.
            if (i + 2 < n && s[i + 2] == QLatin1Char('c')) {
                push(HfTok::PageCount, i, i + 3);
                i += 3;
            } else {
                push(HfTok::PageNumber, i, i + 2);
                i += 2;
            }
        } else if (c == QLatin1Char('f')) {
            if (i + 2 >= n) {
                push(HfTok::Unknown, i, n);
                break;
            }
            const QChar d = s[i + 2];
            if (d == QLatin1Char('n') || d == QLatin1Char('z')) {
                // The character after n/z opens the quoted value; the value runs to the next quote.
                const int start = i + 4;
                // E.g. for `/fn"Name"` the value runs from i + 4 to the closing quote, and the
                // token spans through that quote. With no closing quote, the error and its
                // position (the start of this "/f" code) are reported, and only the tokens found
                // so far are returned.
                const int close = start <= n ? s.indexOf(QLatin1Char('"'), start) : -1;
                if (close < 0) {
                    if (error)
                        *error = d == QLatin1Char('n') ? HfParseError::FontName : HfParseError::FontSize;
                    if (errorPos)
                        *errorPos = i;
                    return out;
                }
                push(d == QLatin1Char('n') ? HfTok::FontName : HfTok::FontSize, i, close + 1,
                     s.mid(start, close - start));
                i = close + 1;
            } else if (d == QLatin1Char('b') || d == QLatin1Char('i') || d == QLatin1Char('u') || d == QLatin1Char('k')) {
                if (i + 3 >= n) {
                    push(HfTok::Unknown, i, n);
                    break;
                }
                const HfTok t = d == QLatin1Char('b') ? HfTok::Bold
                    : d == QLatin1Char('i')           ? HfTok::Italic
                    : d == QLatin1Char('u')           ? HfTok::Underline
                                                      : HfTok::Strike;
                // The flag is 1 for any fourth character other than '0', so "/fb1" and "/fbx" both
                // turn bold on.
                push(t, i, i + 4, QString(), s[i + 3] != QLatin1Char('0') ? 1 : 0);
                i += 4;
            } else if (d == QLatin1Char('s') && i + 3 < n && s[i + 3].isDigit() && s[i + 3].unicode() < 128) {
                push(HfTok::FontStore, i, i + 4, QString(), s[i + 3].unicode() - '0');
                i += 4;
            } else if (d.isDigit() && d.unicode() < 128) {
                push(HfTok::FontSelect, i, i + 3, QString(), d.unicode() - '0');
                i += 3;
            } else {
                // Any other "/f" code takes three characters as Unknown.
                push(HfTok::Unknown, i, i + 3);
                i += 3;
            }
        } else {
            push(HfTok::Unknown, i, i + 2);
            i += 2;
        }
    }
    return out;
}

void HfState::apply(const HfToken &t)
{
    switch (t.type) {
    case HfTok::FontName: cur.name = t.text; break;
    case HfTok::FontSize: {
        bool ok = false;
        const double v = t.text.trimmed().toDouble(&ok);
        // A size is accepted only if it parses and lies strictly between 0 and 1000; otherwise the
        // previous size stays.
        if (ok && v > 0 && v < 1000)
            cur.size = v;
        break;
    }
    case HfTok::Bold: cur.bold = t.value; break;
    case HfTok::Italic: cur.italic = t.value; break;
    case HfTok::Underline: cur.underline = t.value; break;
    case HfTok::Strike: cur.strike = t.value; break;
    // Selecting a slot that was never stored leaves the font unchanged.
    case HfTok::FontStore: kept[t.value] = cur; has[t.value] = true; break;
    case HfTok::FontSelect:
        if (has[t.value])
            cur = kept[t.value];
        break;
    default: break;
    }
}

bool HfState::operator==(const HfState &o) const
{
    // Slots that were never stored are ignored, so whatever they hold does not affect equality.
    if (cur != o.cur || has != o.has)
        return false;
    for (int i = 0; i < 10; ++i)
        if (has[i] && kept[i] != o.kept[i])
            return false;
    return true;
}

QString HfSizeText(double size)
{
    // Uses up to 7 significant digits with no trailing zeros: 10 gives "10" and 10.5 gives "10.5".
    return QString::number(size, 'g', 7);
}

QString HfFontCodes(const HfFont &f)
{
    // All six settings are written, so the codes set the font fully whatever the running font was;
    // a plain 10-point font ends in `/fz"10"/fb0/fi0/fu0/fk0`.
    auto flag = [](const char *code, bool on) { return QLatin1String(code) + (on ? QLatin1Char('1') : QLatin1Char('0')); };
    return QStringLiteral("/fn\"") + f.name + QStringLiteral("\"/fz\"") + HfSizeText(f.size) + QLatin1Char('"')
        + flag("/fb", f.bold) + flag("/fi", f.italic) + flag("/fu", f.underline) + flag("/fk", f.strike);
}

QString HfEscapeText(const QString &text, const HfFont &font)
{
    QString out;
    bool afterPage = false;
    for (const QChar ch : text) {
        if (ch == kHfPageNumberMark) {
            out += QStringLiteral("/p");
            afterPage = true;
            continue;
        }
        if (ch == kHfPageCountMark) {
            out += QStringLiteral("/pc");
            afterPage = false;
            continue;
        }
        // "/p" followed by "c" would read as the page count: a code that changes nothing parts them.
        if (afterPage && ch == QLatin1Char('c'))
            out += font.bold ? QStringLiteral("/fb1") : QStringLiteral("/fb0");
        out += ch == QLatin1Char('/') ? QStringLiteral("//") : QString(ch);
        afterPage = false;
    }
    return out;
}

QString HfLiteral(const QString &text)
{
    // Only slashes are doubled here; marks are not turned into codes.
    QString out = text;
    out.replace(QLatin1Char('/'), QLatin1String("//"));
    return out;
}

static QString shownText(const HfToken &t)
{
    switch (t.type) {
    case HfTok::Text: return t.text;
    case HfTok::Slash: return QStringLiteral("/");
    case HfTok::PageNumber: return QString(kHfPageNumberMark);
    case HfTok::PageCount: return QString(kHfPageCountMark);
    default: return QString();
    }
}

bool HfDocument::modified() const
{
    for (const HfLine &l : lines)
        for (const HfCell &c : l.cells)
            if (c.modified())
                return true;
    return false;
}

namespace {
// Builds the lines while the tokens pass: codes wait in "pending" until the next token
// shows whether they open a part (an alignment follows), belong to the part's content
// (text follows) or close the line (a new line follows).
struct DocBuilder
{
    // src is held by reference and tokens index into it, so the builder must not outlive the code
    // string it was built from.
    explicit DocBuilder(const QString &codes) : src(codes) {}
    const QString &src;
    HfDocument doc;
    HfLine line;
    HfState st;
    QString pending, pendingFonts;
    // This is the font in force before the first pending code, so that a part or the line's tail
    // can later be restored to it.
    HfFont pendingFontBefore = DefaultHfFont();
    bool segOpen = false;
    bool segHasContent = false;
    HfSegment seg;

    QString raw(const HfToken &t) const { return src.mid(t.pos, t.len); }

    void addPending(const HfToken &t)
    {
        if (pending.isEmpty())
            pendingFontBefore = st.cur;
        pending += raw(t);
        if (t.isFont())
            pendingFonts += raw(t);
    }
    void takePendingIntoContent()
    {
        seg.content += pending;
        seg.contentFonts += pendingFonts;
        pending.clear();
        pendingFonts.clear();
    }
    void openSegment(int part, const QString &align)
    {
        closeSegment();
        seg = HfSegment();
        seg.part = part;
        seg.prefix = pending;
        // The part's prefix is the pending codes that came before its alignment code.
        seg.fontBefore = pending.isEmpty() ? st.cur : pendingFontBefore;
        seg.align = align;
        seg.font = st.cur;
        seg.fontAfter = st.cur;
        pending.clear();
        pendingFonts.clear();
        segOpen = true;
        segHasContent = false;
    }
    void closeSegment()
    {
        if (!segOpen)
            return;
        // When one part occurs in several segments of a line, their texts are joined in the cell,
        // and the cell takes the font of the first segment.
        HfCell &c = line.cells[seg.part];
        if (!c.present) {
            c.present = true;
            c.font = seg.font;
        }
        c.text += seg.text;
        line.segs.push_back(seg);
        segOpen = false;
    }
    void content(const HfToken &t)
    {
        // Content before any alignment code goes into the left part with an empty align, so
        // writing it back adds no alignment code.
        if (!segOpen)
            openSegment(0, QString());
        takePendingIntoContent();
        if (!segHasContent) {
            // The part's font is the font at its first content, so codes between the alignment
            // code and the text count toward it.
            seg.font = st.cur;
            segHasContent = true;
        }
        seg.content += raw(t);
        seg.text += shownText(t);
        seg.fontAfter = st.cur;
    }
    void endLine()
    {
        closeSegment();
        line.tail = pending;
        line.tailFontBefore = pending.isEmpty() ? st.cur : pendingFontBefore;
        pending.clear();
        pendingFonts.clear();
        for (HfCell &c : line.cells) {
            // These originals are what modified() compares against after an edit.
            c.origText = c.text;
            c.origFont = c.font;
        }
        doc.lines.push_back(line);
        line = HfLine();
    }
};
}

HfDocument ParseHfDocument(const QString &codes, HfParseError *error)
{
    HfParseError err = HfParseError::None;
    // errPos starts at the end, so without an error rest stays empty.
    int errPos = codes.size();
    const QVector<HfToken> toks = TokenizeHf(codes, &err, &errPos);
    if (error)
        *error = err;
    DocBuilder b{codes};
    bool lineStarted = false;
    for (const HfToken &t : toks) {
        switch (t.type) {
        case HfTok::NewLine:
            b.endLine();
            lineStarted = false;
            continue;
        case HfTok::Left: case HfTok::Center: case HfTok::Right:
            b.openSegment(t.type == HfTok::Left ? 0 : t.type == HfTok::Center ? 1 : 2, b.raw(t));
            break;
        default:
            if (t.isContent())
                b.content(t);
            else {
                b.addPending(t);
                b.st.apply(t);
            }
            break;
        }
        lineStarted = true;
    }
    if (lineStarted)
        b.endLine();
    const bool lastIsNewLine = !toks.isEmpty() && toks.last().type == HfTok::NewLine;
    // Without an error, an empty input also counts as ending with a newline. With an error, the
    // unread rest follows the lines, so only a newline that really was the last token is recorded.
    b.doc.endsWithNewLine = err == HfParseError::None ? (toks.isEmpty() || lastIsNewLine) : (lastIsNewLine && !lineStarted);
    if (err != HfParseError::None)
        b.doc.rest = codes.mid(errPos);
    return b.doc;
}

// Replays every code of a string from the default state; restore uses it on all of the output
// written so far.
static HfState stateOf(const QString &codes)
{
    HfState st;
    for (const HfToken &t : TokenizeHf(codes))
        st.apply(t);
    return st;
}

static const char *const kAlignCodes[3] = {"/l", "/c", "/r"};

namespace {
struct DocWriter
{
    QString out;

    // Brings the running font back to what the source had at this point.
    void restore(const HfFont &want)
    {
        // Full font codes are written only if the running font at the end of the output differs
        // from the wanted one.
        if (stateOf(out).cur != want)
            out += HfFontCodes(want);
    }
    void changedPart(const HfCell &c, const HfSegment &seg, bool more)
    {
        out += seg.prefix;
        if (c.text.isEmpty()) {
            // The part goes; its font codes stay, later parts may build on them.
            out += seg.contentFonts;
            return;
        }
        const bool fontChanged = c.font != c.origFont;
        if (fontChanged)
            out += HfFontCodes(c.font);
        out += seg.align;
        // Replaced text is followed by the content's old font codes, so that the font state after
        // this part stays as it was in the source.
        if (c.text != c.origText)
            out += HfEscapeText(c.text, c.font) + seg.contentFonts;
        else
            out += seg.content;
        if (fontChanged && more)
            restore(seg.fontAfter);
    }
    void newPart(const HfCell &c, int part, const HfFont *restoreTo)
    {
        // A part the source lacked gets full font codes, its alignment code and its escaped text.
        // It is then restored to the font the source had where it was inserted, so that the source
        // codes after it render unchanged.
        out += HfFontCodes(c.font) + QLatin1String(kAlignCodes[part]) + HfEscapeText(c.text, c.font);
        if (restoreTo)
            restore(*restoreTo);
    }
    void line(const HfLine &l, bool lastLine)
    {
        // New parts go in left-centre-right order among the parts that stood there.
        QVector<int> newParts;
        for (int k = 0; k < 3; ++k)
            if (!l.cells[k].present && !l.cells[k].text.isEmpty())
                newParts << k;
        bool firstOfPart[3] = {true, true, true};
        const bool fromSource = !l.segs.isEmpty() || !l.tail.isEmpty();
        for (int i = 0; i < l.segs.size(); ++i) {
            const HfSegment &seg = l.segs[i];
            // E.g. if the source has left and right parts and a centre part was added, the centre
            // is written just before the right segment.
            while (!newParts.isEmpty() && newParts.first() < seg.part) {
                newPart(l.cells[newParts.first()], newParts.first(), &seg.fontBefore);
                newParts.removeFirst();
            }
            const HfCell &c = l.cells[seg.part];
            if (!c.modified())
                out += seg.prefix + seg.align + seg.content;
            else if (firstOfPart[seg.part])
                changedPart(c, seg, i + 1 < l.segs.size() || !newParts.isEmpty() || !l.tail.isEmpty() || !lastLine);
            else
                out += seg.prefix + seg.contentFonts;
            firstOfPart[seg.part] = false;
        }
        const bool more = !l.tail.isEmpty() || !lastLine;
        for (int k : newParts)
            newPart(l.cells[k], k, fromSource && more ? &l.tailFontBefore : nullptr);
        out += l.tail;
    }
};

bool lineHasSomething(const HfLine &l)
{
    if (!l.tail.isEmpty())
        return true;
    for (const HfCell &c : l.cells)
        if (!c.text.isEmpty() || (c.present && !c.modified()))
            return true;
    return false;
}
}

QString WriteHfDocument(const HfDocument &doc)
{
    int n = doc.lines.size();
    // Trailing lines left with nothing are dropped only after an edit and only when no unparsed
    // rest follows.
    if (doc.rest.isEmpty() && doc.modified()) {
        while (n > 0 && !lineHasSomething(doc.lines[n - 1]))
            --n;
    }
    DocWriter w;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            w.out += QStringLiteral("/n");
        // lastLine is true only for the final line with no rest after it; new parts there need no
        // font restore.
        w.line(doc.lines[i], i == n - 1 && doc.rest.isEmpty());
    }
    if (n > 0 && doc.endsWithNewLine)
        w.out += QStringLiteral("/n");
    return w.out + doc.rest;
}
