// A realistic main database for the slip benchmarks: 9 offices x 200 vehicles, and for
// every day of 5 years one trip slip and one travel-expense slip per office with one line
// per vehicle (about 3.3 million lines of each kind). Made with the program's own schema and
// key; one transaction per day.
// Usage: gen_database <folder> [years]
//   <folder>/home/DBS/dbMain.mdb is the database, <folder>/config/Pelmora/dbkey its key.
#include "core/db/DbConnection.h"
#include "core/db/DbKey.h"
#include "core/db/DbSchema.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <sqlcipher/sqlite3.h>

namespace {
// Nine offices of 200 vehicles give 1,800 vehicle rows, and each day gets 1,800 lines of each slip
// kind.
constexpr int Offices = 9;
constexpr int CarsPerOffice = 200;

// Owns one prepared statement for the whole run and finalizes it when destroyed. Any prepare or
// step failure is thrown as a DbError and caught at the end of main.
struct Stmt
{
    sqlite3_stmt *s = nullptr;
    Stmt(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            throw DbError(0, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Stmt() { sqlite3_finalize(s); }
    // Steps once and expects SQLITE_DONE, then resets so the same statement can be bound again for
    // the next row. Every parameter is bound again before each run here.
    void run(sqlite3 *db)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            throw DbError(0, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(s);
    }
};

// Gives each vehicle a four-digit code that is unique across all offices and counts from 1. For
// example, office 2 with i = 5 gives 200 + 5 + 1 = 206, written "0206". The last vehicle, office 9
// with i = 199, gives "1800".
QByteArray carCode(int office, int i) { return QByteArray::number((office - 1) * CarsPerOffice + i + 1).rightJustified(4, '0'); }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_database <folder> [years]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // A non-numeric or zero count makes end equal start, so only the offices and vehicles are
    // written. A negative count writes no days either.
    const int years = argc > 2 ? std::atoi(argv[2]) : 5;
    // Set before any key or database path is looked up, so the key and the database both land
    // under the given folder, as the usage lines describe.
    qputenv("PELMORA_HOME", QFile::encodeName(folder + "/home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + "/config"));
    const QString dbFile = folder + "/home/DBS/dbMain.mdb";
    QString err;
    // Refuses to add to an existing database, so every run starts from the empty schema.
    if (QFile::exists(dbFile)) {
        std::fprintf(stderr, "%s exists already\n", qPrintable(dbFile));
        return 1;
    }
    // An existing key is reused and only a missing one is created. Either way it is read back, and
    // the new database is encrypted with it.
    if (!QFile::exists(DbKey::KeyFilePath()) && !DbKey::Create(&err)) {
        std::fprintf(stderr, "%s\n", err.toUtf8().constData());
        return 1;
    }
    QByteArray key;
    if (!DbKey::Read(&key, &err) || !DbSchema::CreateMainDatabase(dbFile, key, &err)) {
        std::fprintf(stderr, "%s\n", err.toUtf8().constData());
        return 1;
    }
    QElapsedTimer t;
    t.start();
    try {
        DbConnection db;
        db.open(dbFile, key);  // journal DELETE, synchronous FULL, as the program runs
        // A negative cache size counts KiB, so -262144 asks for a 256 MiB page cache.
        db.exec("PRAGMA cache_size = -262144");
        sqlite3 *h = db.handle();
        {
            // All office and vehicle rows go into one transaction before any slip is written.
            DbTransaction tx(db);
            for (int p = 1; p <= Offices; ++p) {
                db.exec("INSERT INTO office (code, name) VALUES (?, ?)", {p, QStringLiteral("사업장%1").arg(p)});
                for (int i = 0; i < CarsPerOffice; ++i)
                    db.exec("INSERT INTO car (code, part, writer, carno, hidden) VALUES (?, ?, '00', ?, ?)",
                            {QString::fromLatin1(carCode(p, i)), p, QStringLiteral("경기%1바%2").arg(p).arg(1000 + i),
                             i % 50 == 49 ? 1 : 0});
            }
            tx.commit();
        }
        // Prepared once and rebound for every row, so the slip loop never parses SQL again.
        Stmt saleM(h, "INSERT INTO sale_m (part, writer, dealdate, bigo) VALUES (?, '00', ?, '')");
        Stmt expM(h, "INSERT INTO expense_m (part, writer, dealdate, bigo) VALUES (?, '00', ?, '')");
        Stmt saleD(h, "INSERT INTO sale_d (mno, seq, ccode, qnt, hesu, card, cash, total, bigo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '')");
        Stmt expD(h, "INSERT INTO expense_d (mno, seq, ccode, remarks, total) VALUES (?, ?, ?, ?, ?)");
        // A fixed seed makes every run write the same amounts.
        QRandomGenerator rnd(20240101);
        // Five years from 2020 contain two leap days, so the loop runs 1,827 days. That gives
        // 1,827 × 1,800 = 3,288,600 lines of each kind.
        const QDate start(2020, 1, 1), end = start.addYears(years);
        const QByteArray remark = QStringLiteral("식대 및 주유").toUtf8();
        long long lines = 0;
        for (QDate d = start; d < end; d = d.addDays(1)) {
            const QByteArray date = d.toString(Qt::ISODate).toLatin1();
            // One commit per day, covering 18 slip heads and 3,600 lines.
            DbTransaction tx(db);
            for (int p = 1; p <= Offices; ++p) {
                sqlite3_bind_int(saleM.s, 1, p);
                sqlite3_bind_text(saleM.s, 2, date.constData(), date.size(), SQLITE_TRANSIENT);
                saleM.run(h);
                // The id of the trip head is read before the expense head is inserted, because
                // that insert replaces the last rowid.
                const sqlite3_int64 sno = sqlite3_last_insert_rowid(h);
                sqlite3_bind_int(expM.s, 1, p);
                sqlite3_bind_text(expM.s, 2, date.constData(), date.size(), SQLITE_TRANSIENT);
                expM.run(h);
                const sqlite3_int64 eno = sqlite3_last_insert_rowid(h);
                for (int i = 0; i < CarsPerOffice; ++i) {
                    const QByteArray code = carCode(p, i);
                    // The upper bounds are exclusive, so the amounts run in steps of 1,000 up to
                    // 199,000, 399,000 and 299,000. The total is their sum, at most 897,000.
                    const qint64 hesu = rnd.bounded(0, 200) * 1000, card = rnd.bounded(0, 400) * 1000,
                                 cash = rnd.bounded(0, 300) * 1000;
                    sqlite3_bind_int64(saleD.s, 1, sno);
                    sqlite3_bind_int(saleD.s, 2, i + 1);
                    sqlite3_bind_text(saleD.s, 3, code.constData(), code.size(), SQLITE_TRANSIENT);
                    sqlite3_bind_int(saleD.s, 4, rnd.bounded(0, 60));
                    sqlite3_bind_int64(saleD.s, 5, hesu);
                    sqlite3_bind_int64(saleD.s, 6, card);
                    sqlite3_bind_int64(saleD.s, 7, cash);
                    sqlite3_bind_int64(saleD.s, 8, hesu + card + cash);
                    saleD.run(h);
                    sqlite3_bind_int64(expD.s, 1, eno);
                    sqlite3_bind_int(expD.s, 2, i + 1);
                    sqlite3_bind_text(expD.s, 3, code.constData(), code.size(), SQLITE_TRANSIENT);
                    // With SQLITE_STATIC the statement uses the bytes of remark without copying
                    // them, and remark does not change during the loop.
                    sqlite3_bind_text(expD.s, 4, remark.constData(), remark.size(), SQLITE_STATIC);
                    // Expense amounts run in steps of 500 from 0 to 49,500.
                    sqlite3_bind_int64(expD.s, 5, rnd.bounded(0, 100) * 500);
                    expD.run(h);
                    // One count serves both kinds, since each vehicle gets one line of each.
                    lines += 1;
                }
            }
            tx.commit();
            // Progress is printed after 1 January commits, so the first report already shows that
            // day's 1,800 lines.
            if (d.day() == 1 && d.month() == 1)
                std::fprintf(stderr, "%s  %lld lines of each kind, %.0f s\n", date.constData(), lines, t.elapsed() / 1000.0);
        }
        std::printf("%s: %lld trip lines and %lld expense lines in %.0f s\n", qPrintable(dbFile), lines, lines,
                    t.elapsed() / 1000.0);
    } catch (const DbError &e) {
        std::fprintf(stderr, "failed: %s\n", e.description().toUtf8().constData());
        return 1;
    }
    return 0;
}
