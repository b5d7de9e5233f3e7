#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class Biff8Workbook;

// The look of a cell in an Excel 97-2003 (BIFF8) workbook. Styles are registered with
// Biff8Workbook::addStyle and cells refer to them by the index it returns; 0 is the plain style.
struct Biff8Style {
    enum HAlign { General = 0, Left = 1, Center = 2, Right = 3 };
    enum VAlign { Top = 0, VCenter = 1, Bottom = 2 };
    bool bold = false;
    HAlign hAlign = General;
    VAlign vAlign = Bottom;
    bool wrap = false;
    bool border = false;   // thin lines on all four sides
    QString numberFormat;  // Excel format text, "" for General ("#,##0", "#,##0;[Red]-#,##0", ...)
    bool operator==(const Biff8Style &o) const
    {
        return bold == o.bold && hAlign == o.hAlign && vAlign == o.vAlign && wrap == o.wrap &&
               border == o.border && numberFormat == o.numberFormat;
    }
};

// One worksheet. Rows and columns count from 0, up to 65,536 rows and 256 columns; a cell
// beyond them is refused: the call returns false and the workbook will not save, so that
// a sheet is never cut short silently.
class Biff8Sheet
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxCols = 256;
    static constexpr int MaxTextLength = 32767;

    const QString &name() const { return m_name; }

    bool setNumber(int row, int col, double value, int style = 0);
    bool setText(int row, int col, const QString &text, int style = 0);
    // An empty cell that still carries a style (a bold, bordered header cell with no text).
    bool setBlank(int row, int col, int style);

    // Width in characters of the digit "0" of the default font (Excel's own unit).
    bool setColumnWidth(int col, double characters);
    bool setColumnHidden(int col, bool hidden = true);
    bool setRowHidden(int row, bool hidden = true);
    // Height in twips (1/20 point); 0 returns the row to the default height.
    bool setRowHeight(int row, int twips);
    bool mergeCells(int firstRow, int firstCol, int lastRow, int lastCol);

    int rowCount() const { return int(m_rows.size()); }  // one past the last row touched

private:
    friend class Biff8Workbook;
    Biff8Sheet(Biff8Workbook *book, const QString &name) : m_book(book), m_name(name) {}

    enum CellType : quint8 { Empty = 0, Number, Text, Blank, Error };
    struct Cell {
        double number = 0;
        quint32 sst = 0;
        quint16 style = 0;
        CellType type = Empty;
    };
    struct Row {
        std::vector<Cell> cells;
        quint16 height = 0;  // twips, 0 for the default
        bool hidden = false;
    };
    struct Column {
        quint16 width = 0;  // 1/256 character, 0 for the default
        bool hidden = false;
        bool set = false;
    };
    struct Merge {
        quint16 r1, r2, c1, c2;
    };

    Cell *cellAt(int row, int col, int style);
    Row *rowAt(int row);
    bool refuse(const QString &why);

    Biff8Workbook *m_book;
    QString m_name;
    std::vector<Row> m_rows;
    QVector<Column> m_cols;
    QVector<Merge> m_merges;
};

// A workbook of one or more sheets, saved as an Excel 97-2003 file (".XLS"): a BIFF8
// workbook stream inside an OLE2 compound file. Text is kept exactly (Unicode, Hangul
// included).
class Biff8Workbook
{
public:
    Biff8Workbook();
    ~Biff8Workbook();
    Biff8Workbook(const Biff8Workbook &) = delete;
    Biff8Workbook &operator=(const Biff8Workbook &) = delete;

    // A new sheet; nullptr when the name is empty, longer than 31 characters, holds one of
    // : \ / ? * [ ] or repeats another sheet's name.
    Biff8Sheet *addSheet(const QString &name);
    Biff8Sheet *sheet(int index) const;

    // The index of a style for the cell setters, the same index for an equal style.
    int addStyle(const Biff8Style &style);

    // The first refusal of any sheet (a cell beyond the limits, a text too long), "" if none.
    QString firstError() const { return m_error; }

    // The workbook stream alone (BIFF8 records); empty with a reason when it cannot be built.
    QByteArray workbookStream(QString *error = nullptr) const;

    // The whole file (the stream inside its compound file); empty with a reason when it
    // cannot be built.
    QByteArray fileData(QString *error = nullptr) const;

    // Writes the file under a temporary name and renames it at the end, so that a failure
    // (a refused cell, a folder that cannot be written, a full disk) leaves no file behind.
    bool save(const QString &path, QString *error = nullptr) const;
    // The reason of a save the disk refused, from SafeFile's reason.
    static QString SaveFailedText(const QString &reason);

private:
    friend class Biff8Sheet;
    quint32 sharedString(const QString &text);
    void noteError(const QString &why);

    class Writer;
    QString m_fontFamily;
    double m_fontPoints;
    std::vector<std::unique_ptr<Biff8Sheet>> m_sheets;
    QVector<Biff8Style> m_styles;
    QVector<QString> m_strings;
    QHash<QString, quint32> m_stringIndex;
    QString m_error;
};
