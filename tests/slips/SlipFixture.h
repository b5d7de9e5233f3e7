#pragma once
// A real database with two offices and their vehicles, shared by the slip tests.
#include "TestEnv.h"
#include "core/db/DbConnection.h"
#include "core/util/modAreaPart.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include <QApplication>
#include <QtTest>
#include <sqlcipher/sqlite3.h>

struct SlipFixture
{
    TestEnv env;
    bool ready = false;

    // Office 1 "본사": 0001, 0002, 0003 (hidden), AB12. Office 2 "지점": 0101. Office 3 "빈곳": none.
    SlipFixture()
    {
        if (!env.createDatabase() || !env.openDatabase())
            return;
        gConn->exec("INSERT INTO office (code, name) VALUES (1, '본사'), (2, '지점'), (3, '빈곳')");
        gConn->exec("INSERT INTO car (code, part, hidden) VALUES ('0001', 1, 0), ('0002', 1, 0), ('0003', 1, 1),"
                    " ('AB12', 1, 0), ('0101', 2, 0)");
        LoginUserCode = "00";
        LoginUserName = "관리자";
        LoadAreaPartNames();
        ready = true;
    }

    static long long count(const QString &sql, const QVariantList &p = {})
    {
        return gConn->scalar(sql, p).toLongLong();
    }

    // A second computer: its own connection to the same file.
    std::unique_ptr<DbConnection> other() const
    {
        auto c = std::make_unique<DbConnection>();
        c->open(env.dbFile(), env.key());
        return c;
    }

    // How long the program's connection waits for a lock held elsewhere.
    static void setBusyWait(int ms) { sqlite3_busy_timeout(gConn->handle(), ms); }
};
