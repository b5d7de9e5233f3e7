/*
 * Builds an Excel 97-2003 workbook in memory and turns it into a BIFF8 record stream. Each sheet
 * keeps its cells in per-row vectors. The workbook owns the styles and the shared strings and
 * removes duplicates from both. Any refused call is recorded once through noteError, and that
 * makes workbookStream fail later. workbookStream writes the globals (fonts, formats, XFs, sheet
 * list, SST) and then each sheet, patching every BOUNDSHEET position once that sheet's BOF offset
 * is known. fileData wraps the stream in a compound file, and save hands those bytes to SafeFile.
 */
#include "grid/excel/Biff8Writer.h"
#include "platform/SafeFile.h"
#include "grid/excel/CompoundFile.h"
#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Record identifiers.
enum : quint16 {
    rtBOF = 0x0809,
    rtEOF = 0x000A,
    rtInterfaceHdr = 0x00E1,
    rtMms = 0x00C1,
    rtInterfaceEnd = 0x00E2,
    rtCodePage = 0x0042,
    rtWindow1 = 0x003D,
    rtBackup = 0x0040,
    rtHideObj = 0x008D,
    rtDateMode = 0x0022,
    rtPrecision = 0x000E,
    rtBookBool = 0x00DA,
    rtFont = 0x0031,
    rtFormat = 0x041E,
    rtXF = 0x00E0,
    rtStyle = 0x0293,
    rtBoundSheet = 0x0085,
    rtSST = 0x00FC,
    rtContinue = 0x003C,
    rtExtSST = 0x00FF,
    rtDefColWidth = 0x0055,
    rtColInfo = 0x007D,
    rtDimensions = 0x0200,
    rtRow = 0x0208,
    rtNumber = 0x0203,
    rtRK = 0x027E,
    rtLabelSst = 0x00FD,
    rtBlank = 0x0201,
    rtBoolErr = 0x0205,
    rtWindow2 = 0x023E,
    rtMergeCells = 0x00E5,
};

// Largest data part of one record: end() asserts it, room() measures against it, and the SST loop
// starts a CONTINUE record when a string would pass it.
constexpr int MaxRecordData = 8224;
// A cell style index i becomes XF StyleXfCount + i, so style 0 is XF 15.
constexpr int StyleXfCount = 15;  // XF 0-14 are style XFs, XF 15 the plain cell XF
constexpr quint16 BoldFontIndex = 5;  // font 4 does not exist in BIFF files
// Custom FORMAT records are numbered from here in order of first use, so the third distinct custom
// format gets 166.
constexpr quint16 FirstCustomFormat = 164;
constexpr quint16 DefaultColumnWidth = 2340;  // 8.43 characters
constexpr quint16 DefaultRowHeight = 255;     // twips
constexpr quint8 ErrNum = 0x24;               // #NUM!

// Decides compressed or UTF-16 storage for every string written. Empty text counts as fitting, and
// any unit above 0xFF, surrogate halves included, forces the wide form.
bool fitsLatin1(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// The 30-bit RK form of a number, when it holds the number exactly.
bool toRk(double v, quint32 *rk)
{
    // Accepts only whole values in the signed 30-bit range; NaN fails the range test because every
    // comparison with NaN is false.
    auto asInt = [](double d, qint32 *out) {
        if (!(d >= -536870912.0 && d <= 536870911.0) || d != std::floor(d))
            return false;
        *out = qint32(d);
        return true;
    };
    qint32 i;
    // Integer form: the value shifted left by two with bit 1 set, so 5 becomes (5<<2)|2 = 22.
    // Negative zero skips this form because the integer would lose its sign.
    if (asInt(v, &i) && !(v == 0 && std::signbit(v))) {
        *rk = (quint32(i) << 2) | 2u;
        return true;
    }
    // A double whose low 34 bits are zero is fully held by the top 30 bits of its upper word, and
    // that word's two low bits are already zero, so the mask loses nothing; 0.5 gives 0x3FE00000
    // with no flags.
    auto highBitsOnly = [](double d, quint32 *out) {
        quint64 bits;
        std::memcpy(&bits, &d, 8);
        if (bits & 0x3FFFFFFFFull)
            return false;
        *out = quint32(bits >> 32);
        return true;
    };
    quint32 hi;
    if (highBitsOnly(v, &hi)) {
        *rk = hi & ~3u;
        return true;
    }
    // Integer form of the value times 100, with both flag bits set: an x100 of 1234 gives
    // (1234<<2)|3 = 4939. The division check makes sure a reader dividing by 100 gets v exactly.
    const double x100 = v * 100.0;
    if (asInt(x100, &i) && double(i) / 100.0 == v) {
        *rk = (quint32(i) << 2) | 3u;
        return true;
    }
    // Last chance: x100 in the 30-bit float form with flag 1. It is kept only if dividing the
    // rebuilt double by 100 gives back v.
    if (highBitsOnly(x100, &hi)) {
        double back;
        const quint64 bits = quint64(hi & ~3u) << 32;
        std::memcpy(&back, &bits, 8);
        if (back / 100.0 == v) {
            *rk = (hi & ~3u) | 1u;
            return true;
        }
    }
    // No RK form is exact, so the caller writes a full 8-byte NUMBER record instead.
    return false;
}

// Maps a format text to its built-in number. Both the empty text and "General" give 0, and
// matching is exact and case-sensitive; -1 sends the text to its own FORMAT record.
int builtinFormat(const QString &f)
{
    static const QHash<QString, int> builtins{
        {QString(), 0},           {QStringLiteral("General"), 0},  {QStringLiteral("0"), 1},
        {QStringLiteral("0.00"), 2}, {QStringLiteral("#,##0"), 3},    {QStringLiteral("#,##0.00"), 4},
        {QStringLiteral("0%"), 9},   {QStringLiteral("0.00%"), 10},   {QStringLiteral("0.00E+00"), 11},
        {QStringLiteral("@"), 49},
    };
    return builtins.value(f, -1);
}

}  // namespace

// Serialises records into the workbook stream.
class Biff8Workbook::Writer
{
public:
    // The whole stream. Offsets into it are the stream positions stored in BOUNDSHEET and EXTSST.
    QByteArray buf;

    // Writes the id and a zero length to be patched by end(). Only one record can be open at a
    // time, because begin overwrites m_start.
    void begin(quint16 id)
    {
        m_start = buf.size();
        u16(id);
        u16(0);
    }
    void end()
    {
        // Length counts only the bytes after the 4-byte header.
        const int len = buf.size() - m_start - 4;
        Q_ASSERT(len <= MaxRecordData);
        qToLittleEndian(quint16(len), buf.data() + m_start + 2);
    }
    int recordStart() const { return m_start; }
    // Bytes still allowed in the open record; the SST loop uses this to decide where to split.
    int room() const { return MaxRecordData - (buf.size() - m_start - 4); }

    void u8(quint8 v) { buf.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        buf.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        buf.append(b, 4);
    }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        buf.append(b, 8);
    }
    // Characters [from, from+n) of s, one byte each (compressed) or UTF-16LE.
    void chars(const QString &s, int from, int n, bool wide)
    {
        // Grows the buffer once and fills it in place. The compressed branch keeps only the low
        // byte of each unit, so callers check fitsLatin1 first.
        const int at = buf.size();
        buf.resize(at + n * (wide ? 2 : 1));
        char *p = buf.data() + at;
        const QChar *c = s.constData() + from;
        if (wide)
            for (int i = 0; i < n; ++i)
                qToLittleEndian(c[i].unicode(), p + 2 * i);
        else
            for (int i = 0; i < n; ++i)
                p[i] = char(c[i].unicode());
    }
    // A string with an 8-bit (short) or 16-bit length, its option byte and its characters.
    void string(const QString &s, bool shortLength)
    {
        // The length counts UTF-16 units, the same units chars() writes. The callers limit it:
        // sheet names to 31 and format texts to 255.
        const bool wide = !fitsLatin1(s);
        if (shortLength)
            u8(quint8(s.size()));
        else
            u16(quint16(s.size()));
        u8(wide ? 1 : 0);
        chars(s, 0, int(s.size()), wide);
    }
    // Overwrites four bytes already written; this fills in BOUNDSHEET stream positions.
    void patch32(int at, quint32 v) { qToLittleEndian(v, buf.data() + at); }

    void simple(quint16 id, quint16 value)
    {
        begin(id);
        u16(value);
        end();
    }
    // Opens the globals (type 0x0005) and each worksheet (type 0x0010).
    void bof(quint16 type)
    {
        begin(rtBOF);
        u16(0x0600);  // BIFF8
        u16(type);
        u16(0x0DBB);  // build
        u16(0x07CC);  // year
        u32(0);       // file history
        u32(6);       // lowest version that can read it
        end();
    }
    void eof()
    {
        begin(rtEOF);
        end();
    }

private:
    // Offset of the open record's header in buf.
    int m_start = 0;
};

// ---- sheet ----

bool Biff8Sheet::refuse(const QString &why)
{
    // noteError keeps only the first refusal. Returning false lets every setter return this call
    // directly.
    m_book->noteError(why);
    return false;
}

Biff8Sheet::Row *Biff8Sheet::rowAt(int row)
{
    // Grows m_rows to reach the row, so touching row 99 alone creates 100 rows. Rows with no
    // cells, no hidden flag and no height are skipped when written.
    if (row < 0 || row >= MaxRows) {
        refuse(QStringLiteral("시트 \"%1\": %2행은 엑셀 97-2003 시트의 최대 %3행을 넘습니다.")
                   .arg(m_name)
                   .arg(row + 1)
                   .arg(MaxRows));
        return nullptr;
    }
    if (size_t(row) >= m_rows.size())
        m_rows.resize(size_t(row) + 1);
    return &m_rows[size_t(row)];
}

// Column and style are checked before rowAt, so a call refused for either leaves the rows
// unchanged. The style is replaced on every call, and the caller sets the type.
Biff8Sheet::Cell *Biff8Sheet::cellAt(int row, int col, int style)
{
    if (col < 0 || col >= MaxCols) {
        refuse(QStringLiteral("시트 \"%1\": %2열은 엑셀 97-2003 시트의 최대 %3열을 넘습니다.")
                   .arg(m_name)
                   .arg(col + 1)
                   .arg(MaxCols));
        return nullptr;
    }
    if (style < 0 || style >= m_book->m_styles.size()) {
        refuse(QStringLiteral("시트 \"%1\": 없는 셀 서식 %2").arg(m_name).arg(style));
        return nullptr;
    }
    Row *r = rowAt(row);
    if (!r)
        return nullptr;
    if (size_t(col) >= r->cells.size())
        r->cells.resize(size_t(col) + 1);
    Cell &c = r->cells[size_t(col)];
    c.style = quint16(style);
    return &c;
}

bool Biff8Sheet::setNumber(int row, int col, double value, int style)
{
    Cell *c = cellAt(row, col, style);
    if (!c)
        return false;
    // Excel has no infinite or undefined numbers: such a value shows as #NUM!.
    c->type = std::isfinite(value) ? Number : Error;
    // The value is kept even for Error cells, but those are written as #NUM! only.
    c->number = value;
    return true;
}

bool Biff8Sheet::setText(int row, int col, const QString &text, int style)
{
    // Checked before cellAt, so text that is too long leaves the cell and the string table
    // untouched.
    if (text.size() > MaxTextLength)
        return refuse(QStringLiteral("시트 \"%1\": %2행 %3열의 글자가 엑셀 셀의 최대 %4자보다 깁니다.")
                          .arg(m_name)
                          .arg(row + 1)
                          .arg(col + 1)
                          .arg(MaxTextLength));
    Cell *c = cellAt(row, col, style);
    if (!c)
        return false;
    c->type = Text;
    // Equal texts share one index, so two cells with the same text write one SST entry.
    c->sst = m_book->sharedString(text);
    return true;
}

bool Biff8Sheet::setBlank(int row, int col, int style)
{
    Cell *c = cellAt(row, col, style);
    if (!c)
        return false;
    c->type = Blank;
    return true;
}

bool Biff8Sheet::setColumnWidth(int col, double characters)
{
    if (col < 0 || col >= MaxCols)
        return refuse(QStringLiteral("시트 \"%1\": 없는 열 %2").arg(m_name).arg(col + 1));
    // Columns created in between stay unset and produce no COLINFO record.
    if (m_cols.size() <= col)
        m_cols.resize(col + 1);
    // Characters are clamped to 0..255 and stored in 1/256 units, so 10.5 becomes 2688. Width 0
    // means default.
    const double units = std::round(std::clamp(characters, 0.0, 255.0) * 256.0);
    m_cols[col].width = quint16(std::min(units, 65535.0));
    m_cols[col].set = true;
    return true;
}

bool Biff8Sheet::setColumnHidden(int col, bool hidden)
{
    if (col < 0 || col >= MaxCols)
        return refuse(QStringLiteral("시트 \"%1\": 없는 열 %2").arg(m_name).arg(col + 1));
    if (m_cols.size() <= col)
        m_cols.resize(col + 1);
    m_cols[col].hidden = hidden;
    m_cols[col].set = true;
    return true;
}

bool Biff8Sheet::setRowHidden(int row, bool hidden)
{
    Row *r = rowAt(row);
    if (!r)
        return false;
    r->hidden = hidden;
    return true;
}

bool Biff8Sheet::setRowHeight(int row, int twips)
{
    Row *r = rowAt(row);
    if (!r)
        return false;
    // Clamped to 0..8190 twips; 0 returns the row to the default height.
    r->height = quint16(std::clamp(twips, 0, 8190));
    return true;
}

bool Biff8Sheet::mergeCells(int firstRow, int firstCol, int lastRow, int lastCol)
{
    // Only the bounds and the order of each corner are checked.
    if (firstRow < 0 || lastRow >= MaxRows || firstCol < 0 || lastCol >= MaxCols || firstRow > lastRow ||
        firstCol > lastCol)
        return refuse(QStringLiteral("시트 \"%1\": 잘못된 병합 범위").arg(m_name));
    // Stored in the row-row-column-column order that MERGECELLS is written in.
    m_merges.append({quint16(firstRow), quint16(lastRow), quint16(firstCol), quint16(lastCol)});
    return true;
}

// ---- workbook ----

Biff8Workbook::Biff8Workbook() : m_fontFamily(QStringLiteral("굴림")), m_fontPoints(9)
{
    // Style 0 is the default Biff8Style, so registering an equal default style returns 0.
    m_styles.append(Biff8Style());
}

Biff8Workbook::~Biff8Workbook() = default;

Biff8Sheet *Biff8Workbook::addSheet(const QString &name)
{
    // Besides these characters, control characters below 0x20 and a leading or trailing apostrophe
    // are refused. These refusals return nullptr without noteError, so they do not block saving.
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    if (name.isEmpty() || name.size() > 31 || name.startsWith(QLatin1Char('\'')) ||
        name.endsWith(QLatin1Char('\'')))
        return nullptr;
    for (QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return nullptr;
    for (const auto &s : m_sheets)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return nullptr;
    // Each sheet is held by a unique_ptr, so its address stays the same as the vector grows and
    // the returned pointer keeps working.
    m_sheets.push_back(std::unique_ptr<Biff8Sheet>(new Biff8Sheet(this, name)));
    return m_sheets.back().get();
}

Biff8Sheet *Biff8Workbook::sheet(int index) const
{
    return index >= 0 && size_t(index) < m_sheets.size() ? m_sheets[size_t(index)].get() : nullptr;
}

int Biff8Workbook::addStyle(const Biff8Style &style)
{
    // Linear search with operator== over every field.
    const int found = m_styles.indexOf(style);
    if (found >= 0)
        return found;
    m_styles.append(style);
    return int(m_styles.size()) - 1;
}

quint32 Biff8Workbook::sharedString(const QString &text)
{
    // The index is the position in m_strings, in order of first use. m_stringIndex gives the index
    // back for a repeated text.
    auto it = m_stringIndex.constFind(text);
    if (it != m_stringIndex.constEnd())
        return it.value();
    const quint32 index = quint32(m_strings.size());
    m_strings.append(text);
    m_stringIndex.insert(text, index);
    return index;
}

void Biff8Workbook::noteError(const QString &why)
{
    // Later refusals are dropped, so the message always names the first problem.
    if (m_error.isEmpty())
        m_error = why;
}

QByteArray Biff8Workbook::workbookStream(QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    // A single refusal on any sheet blocks the whole stream.
    if (!m_error.isEmpty())
        return fail(m_error);
    if (m_sheets.empty())
        return fail(QStringLiteral("통합 문서에 시트가 없습니다."));
    // Excel 97 reads at most 4,050 cell formats.
    if (m_styles.size() > 4000)
        return fail(QStringLiteral("셀 서식이 너무 많습니다."));

    // Counts every text cell, repeats included, for the SST header. The number of distinct strings
    // is m_strings.size().
    quint64 textCells = 0;
    size_t cellCount = 0;
    for (const auto &s : m_sheets)
        for (const auto &r : s->m_rows) {
            cellCount += r.cells.size();
            for (const auto &c : r.cells)
                textCells += c.type == Biff8Sheet::Text;
        }

    Writer w;
    // Only a capacity hint: 4096 bytes plus 14 per cell and 16 per string, capped at 1 GiB.
    w.buf.reserve(int(std::min<quint64>(1u << 30, 4096 + cellCount * 14 + quint64(m_strings.size()) * 16)));

    // Globals.
    w.bof(0x0005);
    w.simple(rtInterfaceHdr, 1200);
    w.begin(rtMms);
    w.u16(0);
    w.end();
    w.begin(rtInterfaceEnd);
    w.end();
    w.simple(rtCodePage, 1200);  // strings are Unicode
    w.begin(rtWindow1);
    w.u16(240);
    w.u16(120);
    w.u16(16000);
    w.u16(9000);
    w.u16(0x0038);  // horizontal and vertical scroll bars, sheet tabs
    w.u16(0);       // active sheet
    w.u16(0);       // first visible tab
    w.u16(1);       // selected tabs
    w.u16(600);     // tab bar width ratio
    w.end();
    w.simple(rtBackup, 0);
    w.simple(rtHideObj, 0);
    w.simple(rtDateMode, 0);
    w.simple(rtPrecision, 1);
    w.simple(rtBookBool, 0);

    // Any unit at or above 0x1100 in the family name selects the Hangul character set. The default
    // family is Hangul, so it gets 129.
    bool hangulFont = false;
    for (QChar c : m_fontFamily)
        hangulFont |= (c.unicode() >= 0x1100);
    auto font = [&](bool bold) {
        w.begin(rtFont);
        // Height is in twentieths of a point, so the default 9 points gives 180.
        w.u16(quint16(std::lround(m_fontPoints * 20)));
        w.u16(bold ? 1 : 0);  // the old bold flag, still read by some programs
        w.u16(0x7FFF);        // automatic colour
        w.u16(bold ? 700 : 400);
        w.u16(0);
        w.u8(0);
        w.u8(0);
        w.u8(hangulFont ? 129 : 0);  // Hangul character set
        w.u8(0);
        w.string(m_fontFamily, true);
        w.end();
    };
    // Regular fonts take indices 0-3. Readers skip index 4, so the fifth FONT record becomes index
    // 5.
    for (int i = 0; i < 4; ++i)
        font(false);
    font(true);  // index 5

    // Number formats: the built-in ones by number, the others as FORMAT records.
    QHash<QString, quint16> customFormats;
    QVector<quint16> styleFormat;
    // styleFormat runs parallel to m_styles. A FORMAT record is written only the first time a
    // custom text appears, and the text is cut to 255 units.
    for (const Biff8Style &st : m_styles) {
        int f = builtinFormat(st.numberFormat);
        if (f < 0) {
            auto it = customFormats.constFind(st.numberFormat);
            if (it == customFormats.constEnd()) {
                f = FirstCustomFormat + int(customFormats.size());
                customFormats.insert(st.numberFormat, quint16(f));
                w.begin(rtFormat);
                w.u16(quint16(f));
                w.string(st.numberFormat.left(255), false);
                w.end();
            } else {
                f = it.value();
            }
        }
        styleFormat.append(quint16(f));
    }

    auto xf = [&](quint16 fontIndex, quint16 format, bool styleXf, quint8 align, quint8 usedAttributes,
                  bool border) {
        w.begin(rtXF);
        w.u16(fontIndex);
        w.u16(format);
        w.u16(styleXf ? 0xFFF5 : 0x0001);  // locked; a style XF has no parent, a cell XF the Normal style
        w.u8(align);
        w.u8(0);
        w.u8(0);
        w.u8(usedAttributes);
        constexpr quint32 thin = 1, black = 8;
        // Thin line style in four 4-bit side fields, with colour index 8 in the 7-bit fields at
        // bits 16 and 23 here and at bits 0 and 7 in the next word.
        w.u32(border ? (thin | thin << 4 | thin << 8 | thin << 12 | black << 16 | black << 23) : 0);
        w.u32(border ? (black | black << 7) : 0);
        w.u16(0x20C0);  // pattern colours: automatic
        w.end();
    };
    constexpr quint8 bottomAligned = 2 << 4;
    // XF 0 is the Normal style XF that the STYLE record names.
    xf(0, 0, true, bottomAligned, 0x00, false);
    for (int i = 1; i < StyleXfCount; ++i)
        xf(i <= 2 ? 1 : (i <= 4 ? 2 : 0), 0, true, bottomAligned, 0xF4, false);
    // Cell XFs follow in m_styles order. Alignment packs hAlign into bits 0-2, wrap into bit 3 and
    // vAlign into bits 4-6, so Center, wrap and VCenter give 2|8|16 = 26.
    for (int i = 0; i < m_styles.size(); ++i) {
        const Biff8Style &st = m_styles[i];
        const quint8 align = quint8((st.hAlign & 7) | (st.wrap ? 8 : 0) | ((st.vAlign & 7) << 4));
        xf(st.bold ? BoldFontIndex : 0, styleFormat[i], false, align, i == 0 ? 0x00 : 0xFC, st.border);
    }

    w.begin(rtStyle);
    w.u16(0x8000);  // built-in style on XF 0
    w.u8(0);        // Normal
    w.u8(0xFF);
    w.end();

    // Offset of each BOUNDSHEET position field, patched when that sheet's BOF is written; the
    // globals must therefore be written before any sheet.
    QVector<int> sheetPositionAt;
    for (const auto &s : m_sheets) {
        w.begin(rtBoundSheet);
        sheetPositionAt.append(w.buf.size());
        w.u32(0);  // stream position of the sheet's BOF, filled in below
        w.u8(0);   // visible
        w.u8(0);   // worksheet
        w.string(s->name(), true);
        w.end();
    }

    // Shared strings. A string's header never splits; its characters may, and the part in
    // the next CONTINUE record starts again with the option byte. A character (a surrogate
    // pair included) is never split.
    const quint32 unique = quint32(m_strings.size());
    // Strings per EXTSST bucket, at least 8: 2000 strings give 2000/128+1 = 16.
    const quint32 perBucket = std::max<quint32>(unique / 128 + 1, 8);
    struct Bucket {
        quint32 streamPos;
        quint16 recordOffset;
    };
    QVector<Bucket> buckets;
    w.begin(rtSST);
    w.u32(quint32(std::min<quint64>(textCells, 0xFFFFFFFFu)));
    w.u32(unique);
    for (quint32 i = 0; i < unique; ++i) {
        const QString &s = m_strings[int(i)];
        const bool wide = !fitsLatin1(s);
        const int charSize = wide ? 2 : 1;
        const int len = int(s.size());
        // The 3-byte header plus the first character must fit, so a header never sits alone at the
        // end of a record. An empty string needs only the 3 bytes.
        if (w.room() < 3 + (len > 0 ? charSize : 0)) {
            w.end();
            w.begin(rtContinue);
        }
        if (i % perBucket == 0)
            buckets.append({quint32(w.buf.size()), quint16(w.buf.size() - w.recordStart())});
        w.u16(quint16(len));
        w.u8(wide ? 1 : 0);
        int done = 0;
        while (done < len) {
            // Takes as many characters as fit, one fewer when the last would be a high surrogate
            // whose low half falls in the next part.
            int n = std::min(len - done, w.room() / charSize);
            if (n > 0 && done + n < len && s[done + n - 1].isHighSurrogate())
                --n;
            // Record is full: the next CONTINUE repeats the option byte and the loop tries again.
            if (n == 0) {
                w.end();
                w.begin(rtContinue);
                w.u8(wide ? 1 : 0);
                continue;
            }
            w.chars(s, done, n, wide);
            done += n;
        }
    }
    w.end();
    // Lists the start of every bucket so a reader can seek into the SST.
    w.begin(rtExtSST);
    w.u16(quint16(perBucket));
    for (const Bucket &b : buckets) {
        w.u32(b.streamPos);
        w.u16(b.recordOffset);
        w.u16(0);
    }
    w.end();
    w.eof();

    // Worksheets.
    for (size_t si = 0; si < m_sheets.size(); ++si) {
        const Biff8Sheet &s = *m_sheets[si];
        // Patched before bof() writes, so the position is that of this sheet's BOF.
        w.patch32(sheetPositionAt[int(si)], quint32(w.buf.size()));
        w.bof(0x0010);
        w.simple(rtDefColWidth, 8);

        // Neighbouring columns with the same set, width and hidden values form one run. Width 10
        // on columns 2 and 3 gives one COLINFO covering 2..3, and runs that are not set are
        // skipped.
        for (int c = 0; c < s.m_cols.size();) {
            const Biff8Sheet::Column &col = s.m_cols[c];
            int last = c;
            while (last + 1 < s.m_cols.size() && s.m_cols[last + 1].set == col.set &&
                   s.m_cols[last + 1].width == col.width && s.m_cols[last + 1].hidden == col.hidden)
                ++last;
            if (col.set) {
                w.begin(rtColInfo);
                w.u16(quint16(c));
                w.u16(quint16(last));
                w.u16(col.width ? col.width : DefaultColumnWidth);
                w.u16(StyleXfCount);
                // Bit 0 marks hidden and bit 1 a custom width. A column with width 0 writes the
                // default width without the custom bit.
                w.u16(quint16((col.hidden ? 1 : 0) | (col.width ? 2 : 0)));
                w.u16(0);
                w.end();
            }
            c = last + 1;
        }

        // Used range.
        int firstRow = -1, lastRow = -1, firstCol = Biff8Sheet::MaxCols, lastCol = -1;
        for (size_t r = 0; r < s.m_rows.size(); ++r) {
            const auto &cells = s.m_rows[r].cells;
            for (size_t c = 0; c < cells.size(); ++c)
                if (cells[c].type != Biff8Sheet::Empty) {
                    if (firstRow < 0)
                        firstRow = int(r);
                    lastRow = int(r);
                    firstCol = std::min(firstCol, int(c));
                    lastCol = std::max(lastCol, int(c));
                }
        }
        w.begin(rtDimensions);
        w.u32(firstRow < 0 ? 0 : quint32(firstRow));
        w.u32(firstRow < 0 ? 0 : quint32(lastRow + 1));
        w.u16(firstRow < 0 ? 0 : quint16(firstCol));
        w.u16(firstRow < 0 ? 0 : quint16(lastCol + 1));
        w.u16(0);
        w.end();

        // Rows in blocks of 32: the block's ROW records, then its cells.
        const size_t rowCount = s.m_rows.size();
        // Each block of 32 rows writes its ROW records first and then the cells of those rows.
        for (size_t block = 0; block < rowCount; block += 32) {
            const size_t blockEnd = std::min(rowCount, block + 32);
            for (size_t r = block; r < blockEnd; ++r) {
                const Biff8Sheet::Row &row = s.m_rows[r];
                int cMin = -1, cMax = -1;
                for (size_t c = 0; c < row.cells.size(); ++c)
                    if (row.cells[c].type != Biff8Sheet::Empty) {
                        if (cMin < 0)
                            cMin = int(c);
                        cMax = int(c);
                    }
                // A row with no cells, not hidden and of default height gets no ROW record.
                if (cMin < 0 && !row.hidden && !row.height)
                    continue;
                w.begin(rtRow);
                w.u16(quint16(r));
                w.u16(cMin < 0 ? 0 : quint16(cMin));
                w.u16(cMin < 0 ? 0 : quint16(cMax + 1));
                w.u16(row.height ? row.height : DefaultRowHeight);
                w.u16(0);
                w.u16(0);
                // Bit 0x100 is always set, 0x20 marks hidden and 0x40 a custom height, and the top
                // 16 bits name XF 15.
                w.u32(0x0100u | (row.hidden ? 0x20u : 0u) | (row.height ? 0x40u : 0u) | (quint32(StyleXfCount) << 16));
                w.end();
            }
            for (size_t r = block; r < blockEnd; ++r) {
                const auto &cells = s.m_rows[r].cells;
                for (size_t c = 0; c < cells.size(); ++c) {
                    const Biff8Sheet::Cell &cell = cells[c];
                    if (cell.type == Biff8Sheet::Empty)
                        continue;
                    const quint16 xfIndex = quint16(StyleXfCount + cell.style);
                    quint32 rk = 0;
                    switch (cell.type) {
                    case Biff8Sheet::Number:
                        // An RK record carries 10 data bytes against NUMBER's 14.
                        if (toRk(cell.number, &rk)) {
                            w.begin(rtRK);
                            w.u16(quint16(r));
                            w.u16(quint16(c));
                            w.u16(xfIndex);
                            w.u32(rk);
                        } else {
                            w.begin(rtNumber);
                            w.u16(quint16(r));
                            w.u16(quint16(c));
                            w.u16(xfIndex);
                            w.f64(cell.number);
                        }
                        break;
                    case Biff8Sheet::Text:
                        w.begin(rtLabelSst);
                        w.u16(quint16(r));
                        w.u16(quint16(c));
                        w.u16(xfIndex);
                        w.u32(cell.sst);
                        break;
                    case Biff8Sheet::Error:
                        w.begin(rtBoolErr);
                        w.u16(quint16(r));
                        w.u16(quint16(c));
                        w.u16(xfIndex);
                        w.u8(ErrNum);
                        // The second byte marks the first byte as an error code and not a boolean.
                        w.u8(1);
                        break;
                    default:
                        w.begin(rtBlank);
                        w.u16(quint16(r));
                        w.u16(quint16(c));
                        w.u16(xfIndex);
                        break;
                    }
                    w.end();
                }
            }
        }

        w.begin(rtWindow2);
        // Grid lines, headers, zeros, automatic grid colour, outline symbols; the first sheet selected.
        w.u16(si == 0 ? 0x06B6 : 0x00B6);
        w.u16(0);
        w.u16(0);
        w.u16(0x40);
        w.u16(0);
        w.u16(0);
        w.u16(0);
        w.u32(0);
        w.end();

        // At most 1026 ranges per record: 2 + 1026 × 8 = 8210 bytes, which stays under
        // MaxRecordData.
        for (int i = 0; i < s.m_merges.size(); i += 1026) {
            const int n = std::min<int>(1026, int(s.m_merges.size()) - i);
            w.begin(rtMergeCells);
            w.u16(quint16(n));
            for (int k = i; k < i + n; ++k) {
                const auto &m = s.m_merges[k];
                w.u16(m.r1);
                w.u16(m.r2);
                w.u16(m.c1);
                w.u16(m.c2);
            }
            w.end();
        }
        w.eof();
    }
    return w.buf;
}

QByteArray Biff8Workbook::fileData(QString *error) const
{
    // An empty stream means failure, and workbookStream has already filled in the error.
    const QByteArray stream = workbookStream(error);
    if (stream.isEmpty())
        return QByteArray();
    CompoundFile file;
    // The stream is stored under the name "Workbook" in the compound file.
    file.addStream(QStringLiteral("Workbook"), stream);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (!file.write(&out, error))
        return QByteArray();
    return out.data();
}

bool Biff8Workbook::save(const QString &path, QString *error) const
{
    const QByteArray data = fileData(error);
    if (data.isEmpty())
        return false;
    SafeFile::Failure f;
    // SafeFile reports its reason in f, which is passed to SaveFailedText for the caller.
    if (!SafeFile::Write(path, data, &f)) {
        if (error)
            *error = SaveFailedText(f.reason);
        return false;
    }
    return true;
}

// Puts a fixed message in front of SafeFile's reason.
QString Biff8Workbook::SaveFailedText(const QString &reason)
{
    return QStringLiteral("파일을 저장할 수 없습니다: ") + reason;
}
