#pragma once
// The waits of a connection for a lock held elsewhere (another computer), counted: a handler
// of the test's own stands in for the connection's busy time-out while this lives. Each wait
// is given up at once, as a time-out that has run out, so that what the program does after a
// wait shows without a clock; the program's own time-out is put back at the end.
#include <sqlcipher/sqlite3.h>

class BusyWaits
{
public:
    BusyWaits(sqlite3 *db, int restoreMs) : m_db(db), m_restoreMs(restoreMs)
    {
        sqlite3_busy_handler(m_db, &BusyWaits::handler, this);
    }
    ~BusyWaits() { sqlite3_busy_timeout(m_db, m_restoreMs); }
    BusyWaits(const BusyWaits &) = delete;
    BusyWaits &operator=(const BusyWaits &) = delete;
    int count() const { return m_count; }

private:
    static int handler(void *self, int)
    {
        ++static_cast<BusyWaits *>(self)->m_count;
        return 0;
    }
    sqlite3 *m_db;
    int m_restoreMs;
    int m_count = 0;
};
