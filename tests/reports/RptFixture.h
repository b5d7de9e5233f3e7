#pragma once
// Slips for the report tests, written with plain statements into a real database, and the
// texts of the expected rows.
#include "core/db/modMDB_Func.h"
#include "reports/FrmRPT_car1.h"
#include "reports/FrmRPT_car2.h"
#include "reports/FrmRPT_car3.h"
#include "reports/FrmRPT_car4.h"
#include "reports/FrmRPT_car5.h"
#include "reports/FrmRPT_car6.h"
#include "reports/FrmRPT_car7.h"
#include "reports/RptQuery.h"
#include <QStringList>
#include <QtTest>

namespace RptFixture {

struct SaleLine { QString ccode; qint64 hesu, card, cash, total; };
struct ExpLine { QString ccode; QString remarks; qint64 total; };

inline qint64 addSale(int part, const QString &date, const QVector<SaleLine> &lines)
{
    gConn->exec("INSERT INTO sale_m (part, dealdate) VALUES (?, ?)", {part, date});
    const qint64 sno = gConn->lastInsertId();
    int seq = 0;
    for (const SaleLine &l : lines)
        gConn->exec("INSERT INTO sale_d (mno, seq, ccode, hesu, card, cash, total) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {sno, ++seq, l.ccode, l.hesu, l.card, l.cash, l.total});
    return sno;
}

inline qint64 addExpense(int part, const QString &date, const QVector<ExpLine> &lines)
{
    gConn->exec("INSERT INTO expense_m (part, dealdate) VALUES (?, ?)", {part, date});
    const qint64 sno = gConn->lastInsertId();
    int seq = 0;
    for (const ExpLine &l : lines)
        gConn->exec("INSERT INTO expense_d (mno, seq, ccode, remarks, total) VALUES (?, ?, ?, ?, ?)",
                    {sno, ++seq, l.ccode, l.remarks, l.total});
    return sno;
}

// The common fixture of office 1 (and noise in office 2 and outside March 2024):
// vehicles "0001" (sales and expenses), "0002" (expenses only), "12" and "120" (codes where
// one begins with the other).
inline void fill()
{
    DbTransaction tx(*gConn);
    gConn->exec("INSERT INTO office (code, name) VALUES (1, '본사'), (2, '지점')");
    addSale(1, "2024-03-01", {{"0001", 1000, 2000, 3000, 6000}, {"12", 100, 0, 0, 100}, {"120", 0, 50, 0, 50}});
    addSale(1, "2024-03-01", {{"0001", 100, 200, 300, 600}});
    addSale(1, "2024-03-02", {{"0001", 10, 20, 30, 60}});
    addSale(1, "2024-02-28", {{"0001", 5, 5, 5, 15}});
    addSale(1, "2024-04-01", {{"12", 1, 1, 1, 3}});
    addSale(2, "2024-03-01", {{"0001", 9999, 9999, 9999, 29997}});
    addExpense(1, "2024-03-01", {{"0001", "주유", 500}, {"120", "식대", 30}});
    addExpense(1, "2024-03-02", {{"12", "통행료", 40}});
    addExpense(1, "2024-03-05", {{"0002", "", 700}, {"0002", "세차", 20}});
    addExpense(1, "2024-04-01", {{"0001", "주유", 9}});
    addExpense(2, "2024-03-01", {{"0001", "x", 1234}});
    tx.commit();
}

inline RptFilter march(const QString &from = {}, const QString &to = {})
{
    RptFilter f;
    f.office = 1;
    f.date1 = "2024-03-01";
    f.date2 = "2024-03-31";
    f.carFrom = from;
    f.carTo = to;
    return f;
}

// Rows as "a|b|c" texts; an empty cell is an empty field.
inline QStringList text(const RptRows &rows)
{
    QStringList out;
    for (int i = 0; i < rows.size(); ++i) {
        QStringList cells;
        for (const QVariant &v : rows.row(i))
            cells << (v.isNull() ? QString() : v.toString());
        out << cells.join('|');
    }
    return out;
}

// A new window of report 1 to 7, not yet shown.
inline RptWindow *newReport(int report)
{
    switch (report) {
    case 1: return new FrmRPT_car1;
    case 2: return new FrmRPT_car2;
    case 3: return new FrmRPT_car3;
    case 4: return new FrmRPT_car4;
    case 5: return new FrmRPT_car5;
    case 6: return new FrmRPT_car6;
    default: return new FrmRPT_car7;
    }
}

} // namespace RptFixture
