#pragma once
// "Nothing happened" checked against an event the test itself orders after it: everything the
// program has queued before now (posted events, queued calls, zero-time timers, and what those
// queue in turn at once) runs before a marker of the test's own, whatever the machine's load.
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace eventorder {

// Calls f after everything queued before now: a queued call, then a zero-time timer, then a
// queued call again, each behind what was queued before it.
inline void afterQueued(QObject *context, std::function<void()> f)
{
    QPointer<QObject> ctx(context);
    QMetaObject::invokeMethod(
        context,
        [ctx, f] {
            auto *t = new QTimer;
            t->setSingleShot(true);
            QObject::connect(t, &QTimer::timeout, t, [t, ctx, f] {
                t->deleteLater();
                if (ctx)
                    QMetaObject::invokeMethod(ctx.data(), f, Qt::QueuedConnection);
            });
            t->start(0);
        },
        Qt::QueuedConnection);
}

// Returns once everything queued before this call has run (false only if the event loop never
// got there within a minute).
[[nodiscard]] inline bool runQueued()
{
    bool done = false;
    QObject marker;
    afterQueued(&marker, [&done] { done = true; });
    return QTest::qWaitFor([&done] { return done; }, 60000);
}

} // namespace eventorder
