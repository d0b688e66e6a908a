// Waits on the Qt event loop for the tests of the serial control and of the console.
#pragma once

#include <functional>

namespace ravelin_test {

// Whether a wait whose condition already holds still runs the loop once.
enum class LoopEntry {
    SkipWhenDone, // the console tests: nothing to deliver, so no loop at all
    AlwaysRun,    // the serial tests: what is queued is part of what they look at
};

// Runs a nested event loop until `done` holds (polled every 5 ms), at most `capMs`, then
// delivers what was queued meanwhile.
void RunEventsUntil(const std::function<bool()>& done, int capMs = 5000,
                    LoopEntry entry = LoopEntry::SkipWhenDone);
// Runs a nested event loop for `ms`.
void RunEventsFor(int ms);

} // namespace ravelin_test
