#pragma once
#include <QString>
#include <vector>

// R1C1 formulas of the grid: numbers, cell references (R1C3, RC5, R[-1]C, RC[2]), ranges
// (R1C3:R9C3), SUM(...), + - * /, unary minus and parentheses. Parsing gives a small tree kept
// in one vector; evaluation is done by the sheet, which knows the cells.
namespace SpreadFormula {

// One reference. A relative part counts from the formula's own cell; an absolute part is a
// 1-based row or column.
struct Ref
{
    int row = 0;
    bool rowRel = true;
    int col = 0;
    bool colRel = true;
};

enum class Kind : unsigned char { Num, Cell, Range, Neg, Add, Sub, Mul, Div, Paren, Sum };

struct Node
{
    Kind kind = Kind::Num;
    double num = 0;
    Ref a, b;                 // Cell: a; Range: a..b
    int left = -1, right = -1; // operands (Neg/Paren: left only)
    std::vector<int> args;    // Sum
};

// Error values a formula can yield; their texts are what the cell shows.
enum Error { NoError = 0, ErrRef, ErrDiv0, ErrValue, ErrCycle, ErrSyntax };
QString ErrorText(int err);

struct Parsed
{
    bool ok = false;
    QString source;            // as given
    std::vector<Node> nodes;
    int root = -1;
};

Parsed Parse(const QString &text);
// The formula written back in R1C1 form ("SUM(R1C3:R9C3)", "RC3+RC4+RC5"). With a position,
// relative parts that were stored resolved (see Resolve) are written relative again.
QString Write(const Parsed &p);

// Turns every relative part into an absolute one for a formula that lives in one cell, so
// that rows inserted or deleted elsewhere can move its references.
void Resolve(Parsed &p, int row, int col);
// Writes a resolved formula back, relative parts relative to (row, col).
QString WriteResolved(const Parsed &p, int row, int col);

// Moves absolute row references for rows inserted at (count > 0) or deleted from (count < 0)
// row `at`. A single reference into deleted rows becomes invalid (row 0 = #REF!); a range
// shrinks, and one whose rows are all deleted becomes invalid.
void ShiftRows(Parsed &p, int at, int count, bool onlyAbsolute);

} // namespace SpreadFormula
