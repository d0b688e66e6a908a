// Ctrl+C, SIGTERM, a closed terminal (SIGHUP) and a reader gone from stdout (SIGPIPE) as a
// stop request: while a StopSignals lives, all four are held back, so the first one never cuts
// a transaction short. A command asks before each transaction and stops there; --poll asks
// after each poll, and its sleep between polls ends at once when one comes. Another stop
// during a wait ends that wait. On Windows the stops are Ctrl+C and Ctrl+Break at the console
// (stop_signals_win.cpp).
#pragma once

#include "cli/poll_schedule.h"

#include <memory>
#include <string>

namespace cli {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether a stop came; it stays asked for once it has.
    bool asked();
    // Whether another stop came after the first.
    bool askedAgain();
    // The first stop's signal number (Ctrl+Break: 21, as SIGBREAK); 0 before any.
    int signal() const { return first_; }
    // "SIGTERM", "Ctrl+C": the first stop as the user knows it.
    std::string name() const;
    // Sleeps until `due`; false when a stop came before or during the sleep.
    bool sleepUntil(PollClock::time_point due);

    // The poll loop's world on the steady clock and these signals.
    PollWorld world();

private:
    void came(int signal) {
        if (first_ == 0)
            first_ = signal;
        ++count_;
    }

    struct Held; // the system's side: the held signals, or the console's stop event
    std::unique_ptr<Held> held_;
    int first_ = 0;
    int count_ = 0;
};

} // namespace cli
