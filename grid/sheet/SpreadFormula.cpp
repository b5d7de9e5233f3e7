/*
 * Turns R1C1 formula text into a tree of Node values kept in Parsed::nodes, writes trees back as
 * text, and rewrites their references. The recursive-descent Parser appends each node after its
 * operands, so a child always has a smaller index than its parent, and the root is the last node
 * added. Resolve turns relative parts into absolute numbers, once, for a formula that belongs to
 * one cell. ShiftRows moves references for inserted and deleted rows. WriteResolved turns resolved
 * parts back into offsets.
 */
#include "grid/sheet/SpreadFormula.h"
#include <QStringList>
#include <climits>

namespace SpreadFormula {

QString ErrorText(int err)
{
    switch (err) {
    case ErrRef: return QStringLiteral("#REF!");
    case ErrDiv0: return QStringLiteral("#DIV/0!");
    case ErrValue: return QStringLiteral("#VALUE!");
    case ErrCycle: return QStringLiteral("#CYCLE!");
    case ErrSyntax: return QStringLiteral("#SYNTAX!");
    default: return QString();
    }
}

namespace {

class Parser
{
public:
    Parser(const QString &s, Parsed &out) : m_s(s), m_out(out) {}

    // A leading '=' is optional. The whole text, apart from trailing blanks, must be consumed, so
    // "1+2)" fails.
    bool run()
    {
        skip();
        if (peek() == '=') { ++m_p; skip(); }
        int root = expr();
        skip();
        if (root < 0 || m_p != m_s.size())
            return false;
        m_out.root = root;
        return true;
    }

private:
    // Upper-casing lets "r1c1" and "sum(" read like "R1C1" and "SUM(". Past the end it returns a
    // null QChar, which matches none of the tests.
    QChar peek() const { return m_p < m_s.size() ? m_s[m_p].toUpper() : QChar(); }
    void skip() { while (m_p < m_s.size() && m_s[m_p].isSpace()) ++m_p; }
    int add(Node n) { m_out.nodes.push_back(std::move(n)); return int(m_out.nodes.size()) - 1; }

    // Loops rather than recursing on the right, which makes the operators left-associative:
    // "8-3-2" builds Sub(Sub(8,3),2) and evaluates to 3. term() binds tighter, so in "1+2*3" the
    // Mul node sits under the Add node.
    int expr()
    {
        int l = term();
        while (l >= 0) {
            skip();
            QChar c = peek();
            if (c != '+' && c != '-')
                break;
            ++m_p;
            int r = term();
            if (r < 0) return -1;
            Node n; n.kind = c == '+' ? Kind::Add : Kind::Sub; n.left = l; n.right = r;
            l = add(n);
        }
        return l;
    }

    int term()
    {
        int l = unary();
        while (l >= 0) {
            skip();
            QChar c = peek();
            if (c != '*' && c != '/')
                break;
            ++m_p;
            int r = unary();
            if (r < 0) return -1;
            Node n; n.kind = c == '*' ? Kind::Mul : Kind::Div; n.left = l; n.right = r;
            l = add(n);
        }
        return l;
    }

    int unary()
    {
        skip();
        QChar c = peek();
        if (c == '-' || c == '+') {
            ++m_p;
            int o = unary();
            // A unary plus adds no node and returns its operand. "--5" builds Neg(Neg(5)).
            if (o < 0 || c == '+') return o;
            Node n; n.kind = Kind::Neg; n.left = o;
            return add(n);
        }
        return primary();
    }

    bool number(double &v)
    {
        int start = m_p;
        while (m_p < m_s.size() && (m_s[m_p].isDigit() || m_s[m_p] == '.')) ++m_p;
        bool ok = false;
        v = m_s.mid(start, m_p - start).toDouble(&ok);
        return ok;
    }

    // A row or column part after R or C: digits (absolute), [n] (relative) or nothing (same).
    bool part(int &v, bool &rel)
    {
        // "R[-2]" gives -2 relative, "R5" gives 5 absolute, and a bare "R" gives 0 relative, which
        // is the formula's own row.
        if (peek() == '[') {
            ++m_p;
            int start = m_p;
            if (peek() == '-' || peek() == '+') ++m_p;
            while (m_p < m_s.size() && m_s[m_p].isDigit()) ++m_p;
            bool ok = false;
            v = m_s.mid(start, m_p - start).toInt(&ok);
            if (!ok || peek() != ']') return false;
            ++m_p;
            rel = true;
            return true;
        }
        if (peek().isDigit()) {
            int start = m_p;
            while (m_p < m_s.size() && m_s[m_p].isDigit()) ++m_p;
            bool ok = false;
            v = m_s.mid(start, m_p - start).toInt(&ok);
            rel = false;
            return ok;
        }
        v = 0;
        rel = true;
        return true;
    }

    bool ref(Ref &r)
    {
        if (peek() != 'R') return false;
        ++m_p;
        if (!part(r.row, r.rowRel)) return false;
        if (peek() != 'C') return false;
        ++m_p;
        return part(r.col, r.colRel);
    }

    int primary()
    {
        skip();
        QChar c = peek();
        if (c.isDigit() || c == '.') {
            Node n; n.kind = Kind::Num;
            if (!number(n.num)) return -1;
            return add(n);
        }
        if (c == '(') {
            ++m_p;
            int e = expr();
            skip();
            if (e < 0 || peek() != ')') return -1;
            ++m_p;
            Node n; n.kind = Kind::Paren; n.left = e;
            return add(n);
        }
        // If SUM is not followed by '(', the position is restored; 'S' is not 'R', so primary then
        // fails. "SUM()" has no arguments and evaluates to 0.
        if (m_s.mid(m_p, 3).compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0) {
            int save = m_p;
            m_p += 3;
            skip();
            if (peek() == '(') {
                ++m_p;
                Node n; n.kind = Kind::Sum;
                skip();
                if (peek() != ')') {
                    for (;;) {
                        int a = expr();
                        if (a < 0) return -1;
                        n.args.push_back(a);
                        skip();
                        if (peek() == ',') { ++m_p; continue; }
                        break;
                    }
                }
                skip();
                if (peek() != ')') return -1;
                ++m_p;
                return add(n);
            }
            m_p = save;
        }
        if (c == 'R') {
            Node n; n.kind = Kind::Cell;
            if (!ref(n.a)) return -1;
            skip();
            // A colon after a reference turns the same node into a Range, with a and b as its two
            // corners.
            if (peek() == ':') {
                ++m_p;
                skip();
                if (!ref(n.b)) return -1;
                n.kind = Kind::Range;
            }
            return add(n);
        }
        return -1;
    }

    const QString &m_s;
    Parsed &m_out;
    int m_p = 0;
};

QString num(double v) { return QString::number(v, 'g', 15); }

QString writePart(int v, bool rel, bool resolved, int base)
{
    // INT_MIN marks a reference whose rows were deleted by ShiftRows.
    if (v == INT_MIN)
        return QStringLiteral("[#REF]");
    if (!rel)
        return QString::number(v);
    // A resolved part holds an absolute row, so the offset is taken against the given position.
    // Row 7 written for row 5 gives "[2]"; written for row 7 it gives nothing, so "RC3" comes
    // back.
    int off = resolved ? v - base : v;
    return off == 0 ? QString() : QStringLiteral("[%1]").arg(off);
}

QString writeRef(const Ref &r, bool resolved, int row, int col)
{
    return QLatin1Char('R') + writePart(r.row, r.rowRel, resolved, row) + QLatin1Char('C')
        + writePart(r.col, r.colRel, resolved, col);
}

QString writeNode(const Parsed &p, int i, bool resolved, int row, int col)
{
    const Node &n = p.nodes[size_t(i)];
    switch (n.kind) {
    case Kind::Num: return num(n.num);
    case Kind::Cell: return writeRef(n.a, resolved, row, col);
    case Kind::Range: return writeRef(n.a, resolved, row, col) + QLatin1Char(':') + writeRef(n.b, resolved, row, col);
    case Kind::Neg: return QLatin1Char('-') + writeNode(p, n.left, resolved, row, col);
    case Kind::Paren: return QLatin1Char('(') + writeNode(p, n.left, resolved, row, col) + QLatin1Char(')');
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul:
    case Kind::Div: {
        // The index relies on Add, Sub, Mul and Div being consecutive in Kind. Brackets are
        // written only for Paren nodes, and the tree keeps the grouping the text had.
        static const char ops[] = {'+', '-', '*', '/'};
        char op = ops[int(n.kind) - int(Kind::Add)];
        return writeNode(p, n.left, resolved, row, col) + QLatin1Char(op) + writeNode(p, n.right, resolved, row, col);
    }
    case Kind::Sum: {
        QStringList a;
        for (int k : n.args) a << writeNode(p, k, resolved, row, col);
        return QStringLiteral("SUM(") + a.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    }
    return QString();
}

template <typename F> void forRefs(Parsed &p, F f)
{
    for (Node &n : p.nodes) {
        if (n.kind == Kind::Cell) f(n, false);
        else if (n.kind == Kind::Range) f(n, true);
    }
}

} // namespace

Parsed Parse(const QString &text)
{
    Parsed p;
    p.source = text;
    Parser parser(text, p);
    p.ok = parser.run();
    if (!p.ok) {
        // On failure the nodes are dropped and root is -1. Write and WriteResolved then return
        // source unchanged.
        p.nodes.clear();
        p.root = -1;
    }
    return p;
}

QString Write(const Parsed &p)
{
    return p.ok ? writeNode(p, p.root, false, 0, 0) : p.source;
}

QString WriteResolved(const Parsed &p, int row, int col)
{
    return p.ok ? writeNode(p, p.root, true, row, col) : p.source;
}

void Resolve(Parsed &p, int row, int col)
{
    forRefs(p, [&](Node &n, bool range) {
        auto fix = [&](Ref &r) {
            // The relative flags stay set, which is how WriteResolved knows to write offsets
            // again. R[-1]C in the cell at row 5, column 3 becomes row 4, column 3. A second call
            // would add the offset again.
            if (r.rowRel) r.row += row;
            if (r.colRel) r.col += col;
        };
        fix(n.a);
        if (range) fix(n.b);
    });
}

void ShiftRows(Parsed &p, int at, int count, bool onlyAbsolute)
{
    if (count == 0) return;
    // With onlyAbsolute set, only absolute row parts move. The relative parts of a column formula
    // already follow each row.
    auto movable = [&](const Ref &r) { return !onlyAbsolute || !r.rowRel; };
    forRefs(p, [&](Node &n, bool range) {
        if (count > 0) {
            // Inserting 2 rows at row 5 turns R5C1 into R7C1 and leaves R4C1 as it is.
            if (movable(n.a) && n.a.row != INT_MIN && n.a.row >= at) n.a.row += count;
            if (range && movable(n.b) && n.b.row != INT_MIN && n.b.row >= at) n.b.row += count;
            return;
        }
        const int del = -count, end = at + del; // rows [at, end) are gone
        if (!range) {
            if (!movable(n.a) || n.a.row == INT_MIN) return;
            if (n.a.row >= end) n.a.row -= del;
            else if (n.a.row >= at) n.a.row = INT_MIN;
            return;
        }
        Ref &a = n.a, &b = n.b;
        if (a.row == INT_MIN || b.row == INT_MIN) return;
        const bool ma = movable(a), mb = movable(b);
        // Deleting rows 8 to 12 (at 8, count -5, end 13) has three outcomes. R3:R10 shrinks to
        // R3:R7, because b falls inside the gap and becomes at - 1. R9:R20 becomes R8:R15, because
        // a is set to at and b moves up by 5. R10:R11 lies wholly inside the gap and becomes
        // invalid. A single reference inside the gap also becomes invalid.
        if (ma && mb && a.row <= b.row && a.row >= at && b.row < end) {
            a.row = b.row = INT_MIN; // every row of the range is gone
            return;
        }
        if (ma) {
            if (a.row >= end) a.row -= del;
            else if (a.row >= at) a.row = at;
        }
        if (mb) {
            if (b.row >= end) b.row -= del;
            else if (b.row >= at) b.row = at - 1;
        }
    });
}

} // namespace SpreadFormula
