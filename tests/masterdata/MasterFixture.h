#pragma once
// Shared by the master-data tests: a real database with offices, vehicles and slips, a main
// window with an MDI area for the list windows, a notice program that writes down what it
// shows, and helpers to drive modal dialogs.
#include <QDialog>
#include "../grid/tst_printkit.h"
#include "MdiHost.h"
#include "TestEnv.h"
#include "controls/VXText.h"
#include "core/util/modAreaPart.h"
#include "core/util/modMain.h"
#include "core/db/modMDB_Func.h"
#include "core/launch/modMerulin.h"
#include "grid/list/ListFrame.h"
#include "grid/sheet/fpSpread.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>
#include <memory>

namespace MasterFixture {

// The centre of a cell of a grid, in its viewport.
inline QPoint cellCenter(fpSpread *g, int col, int row)
{
    return g->visualRect(g->model()->index(row - 1, col - 1)).center();
}

inline void doubleClickRow(fpSpread *g, int row)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, 1, row));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, 1, row));
}

// F2 to the dialog's focused box, or to the dialog itself. On a loaded machine the focus may still
// be in the list behind a dialog just opened, where F2 would open a second dialog.
inline void pressF2(QWidget *d)
{
    QWidget *f = QApplication::focusWidget();
    QTest::keyClick(f && d->isAncestorOf(f) ? f : d, Qt::Key_F2);
}

inline void exec(const QString &sql, const QVariantList &params = {}) { gConn->exec(sql, params); }

inline void addOffice(int code, const QString &name, int hidden = 0)
{
    exec("INSERT INTO office (code, name, bigo, hidden) VALUES (?, ?, ?, ?)", {code, name, QString("비고%1").arg(code), hidden});
}

inline void addCar(const QString &code, int part, const QString &carno = {}, const QString &bigo = {}, int hidden = 0)
{
    exec("INSERT INTO car (code, part, writer, carno, bigo, hidden) VALUES (?, ?, '00', ?, ?, ?)",
         {code, part, carno, bigo, hidden});
}

inline void addSaleLine(int part, const QString &ccode)
{
    exec("INSERT INTO sale_m (part, dealdate) VALUES (?, '2024-03-01')", {part});
    exec("INSERT INTO sale_d (mno, seq, ccode) VALUES (?, 1, ?)", {gConn->lastInsertId(), ccode});
}

inline void addExpenseLine(int part, const QString &ccode)
{
    exec("INSERT INTO expense_m (part, dealdate) VALUES (?, '2024-03-01')", {part});
    exec("INSERT INTO expense_d (mno, seq, ccode) VALUES (?, 1, ?)", {gConn->lastInsertId(), ccode});
}

inline long long count(const QString &sql, const QVariantList &params = {})
{
    return gConn->scalar(sql, params).toLongLong();
}

inline QStringList column(const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    const Recordset rs = gConn->query(sql, params);
    for (int r = 0; r < rs.RecordCount(); ++r)
        out << rs.value(r, 0).toString();
    return out;
}

// Rows of a grid as drawn, cells joined by '|'.
inline QStringList gridRows(const fpSpread *s, int cols = 3)
{
    QStringList out;
    for (int r = 1; r <= s->MaxRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= cols; ++c)
            cells << s->DisplayText(c, r);
        out << cells.join('|');
    }
    return out;
}

// A program folder, a database and the notice program of one test.
class Env
{
public:
    Env()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->createDatabase());
        QVERIFY(env->openDatabase());
        LoginUserCode = "00";
        noticeLog = env->recordNotices();
    }
    ~Env() { env->closeDatabase(); }

    // The notices shown so far (the program is started detached: give it a moment).
    QStringList notices(int atLeast = 1) const
    {
        QStringList out = TestEnv::noticeLines(noticeLog, atLeast, 100);
        for (QString &s : out)
            s = s.section("/T", 0, 0);
        return out;
    }
    void clearNotices() const { QFile::remove(noticeLog); }

    std::unique_ptr<TestEnv> env;
    QString noticeLog;
};

// A main window whose client area holds the list windows, each in the program's frame.
struct Host : MdiHost
{
    Host() : MdiHost(QSize(1400, 1000)) {}
    template <class W> W *open(W *w)
    {
        MdiHost::open(w);
        return w;
    }
};

// Runs f on the next modal window of type T once it is up; a dialog that f leaves open is
// rejected, so that the test goes on.
template <class T> void onModal(std::function<void(T *)> f, int tries = 500) { printkit::onModal<T>(std::move(f), tries); }

// Types a text into a box as key events (Hangul included).
inline void type(QWidget *w, const QString &text) { printkit::typeText(w, text); }

// Replaces a text box's whole text by typed keys.
inline void retype(VXText *t, const QString &text)
{
    t->setFocus();
    t->txtBox()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(t->txtBox(), Qt::Key_Delete);
    else
        type(t->txtBox(), text);
}

} // namespace MasterFixture
