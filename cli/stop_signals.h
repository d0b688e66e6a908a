// Ctrl+C and SIGTERM as a stop request for --poll: while a StopSignals lives, both are held
// back, so a poll in flight is never cut short; the poll loop asks after each poll and its
// sleep between polls ends at once when one comes. On Windows the stops are Ctrl+C and
// Ctrl+Break at the console (stop_signals_win.cpp).
#pragma once

#include "cli/poll_schedule.h"

#include <memory>

namespace cli {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether a stop came; it stays asked for once it has.
    bool asked();
    // Sleeps until `due`; false when a stop came before or during the sleep.
    bool sleepUntil(PollClock::time_point due);

    // The poll loop's world on the steady clock and these signals.
    PollWorld world();

private:
    struct Held; // the system's side: the held signals, or the console's stop event
    std::unique_ptr<Held> held_;
    bool asked_ = false;
};

} // namespace cli
