/*
 * Nested event loops let a test wait while timers, sockets and queued calls of its own thread go
 * on being served.
 */
#include "tests/support/event_waits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace ravelin_test {

void RunEventsUntil(const std::function<bool()>& done, int capMs, LoopEntry entry) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    // Tied to the loop: if the condition ends the wait first, the pending shot dies with it.
    QTimer::singleShot(capMs, &loop, &QEventLoop::quit);
    poll.start(5);
    if (entry == LoopEntry::AlwaysRun || !done())
        loop.exec();
    QCoreApplication::processEvents();
}

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace ravelin_test
