// The schedule of --poll: poll k is due at start + k * period, so a slow poll does not push
// the ones after it (no drift). A poll that ends past the next deadline is followed at once
// by one late poll, counted as late; the deadlines it missed are not made up (not stacked).
// The clock comes in from outside, so the schedule is tested without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace cli {

using PollClock = std::chrono::steady_clock;

class PollSchedule {
public:
    PollSchedule(PollClock::time_point first, PollClock::duration period);

    struct Slot {
        PollClock::time_point due; // when the next poll starts
        bool late = false;         // its deadline had passed when the last poll ended
    };
    // The next poll, after the last one ended at `now`.
    Slot next(PollClock::time_point now);

private:
    PollClock::time_point first_;
    PollClock::duration period_;
    std::int64_t slot_ = 0; // the deadline of the last poll
};

// What the poll loop asks of the world: the time, and a sleep that a stop request ends.
struct PollWorld {
    std::function<PollClock::time_point()> now;
    // Sleeps until `due`; false when a stop was asked for, before or during the sleep.
    std::function<bool(PollClock::time_point due)> sleepUntil;
    // Whether a stop was asked for (during the last poll).
    std::function<bool()> stopAsked;
};

struct PollRun {
    std::int64_t polls = 0;
    std::int64_t late = 0;
};

// Runs `poll(k)` for k = 0, 1, ... on the schedule until `count` polls have run or a stop
// is asked for; a stop never cuts a poll short.
PollRun RunPolls(const PollWorld& world, PollClock::duration period,
                 std::optional<std::int64_t> count, const std::function<void(std::int64_t)>& poll);

} // namespace cli
