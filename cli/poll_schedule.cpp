#include "cli/poll_schedule.h"

namespace cli {

PollSchedule::PollSchedule(PollClock::time_point first, PollClock::duration period)
    : first_(first), period_(period) {}

PollSchedule::Slot PollSchedule::next(PollClock::time_point now) {
    const PollClock::time_point due = first_ + (slot_ + 1) * period_;
    if (now <= due) {
        ++slot_;
        return {due, false};
    }
    // Late: this poll goes now and takes the slot whose deadline passed last, so the one
    // after it keeps to the grid.
    slot_ = (now - first_) / period_;
    return {now, true};
}

PollRun RunPolls(const PollWorld& world, PollClock::duration period,
                 std::optional<std::int64_t> count, const std::function<void(std::int64_t)>& poll) {
    PollRun run;
    PollSchedule schedule(world.now(), period);
    while (true) {
        poll(run.polls);
        ++run.polls;
        if ((count && run.polls >= *count) || world.stopAsked())
            return run;
        const PollSchedule::Slot slot = schedule.next(world.now());
        if (slot.late)
            ++run.late;
        else if (!world.sleepUntil(slot.due))
            return run;
    }
}

} // namespace cli
