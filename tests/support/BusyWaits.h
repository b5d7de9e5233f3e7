#pragma once
// The waits of a connection for a lock held elsewhere (another computer), counted: a handler
// of the test's own stands in for the connection's busy time-out while this lives, and the
// program's own time-out is put back at the end. A wait is given up at once, as a time-out that
// has run out, so that what the program does after a wait shows without a clock; or, with
// Kept, it lasts until the lock is gone (a minute at most), and the other side can wait for
// the first of them (met()) before it lets its lock go.
#include <sqlcipher/sqlite3.h>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

class BusyWaits
{
public:
    enum Mode { GiveUp, Kept };
    BusyWaits(sqlite3 *db, int restoreMs, Mode mode = GiveUp) : m_db(db), m_restoreMs(restoreMs), m_mode(mode)
    {
        m_met = m_first.get_future().share();
        sqlite3_busy_handler(m_db, &BusyWaits::handler, this);
    }
    ~BusyWaits() { sqlite3_busy_timeout(m_db, m_restoreMs); }
    BusyWaits(const BusyWaits &) = delete;
    BusyWaits &operator=(const BusyWaits &) = delete;
    int count() const { return m_count; }
    // Ready once the connection has met the lock.
    std::shared_future<void> met() const { return m_met; }

private:
    static int handler(void *p, int tries)
    {
        auto *self = static_cast<BusyWaits *>(p);
        if (tries == 0 && self->m_count++ == 0)
            self->m_first.set_value();
        if (self->m_mode == GiveUp || tries >= 60000)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }
    sqlite3 *m_db;
    int m_restoreMs;
    Mode m_mode;
    std::atomic<int> m_count{0};
    std::promise<void> m_first;
    std::shared_future<void> m_met;
};
