// The poll schedule on a clock the test moves: each poll takes the time its row says, and the
// test sees when every poll started. Nothing here waits.
#include "cli/poll_schedule.h"

#include <gtest/gtest.h>
#include <vector>

namespace cli {
namespace {

using std::chrono::milliseconds;

// A clock that moves only when a poll takes time or the loop sleeps.
class FakeWorld {
public:
    // stopDuringPoll is a poll index counted from 0, as k is in poll(). The default of -1 matches
    // no index, so such a run ends by its count alone.
    explicit FakeWorld(std::vector<int> pollMs, int stopDuringPoll = -1)
        : pollMs_(std::move(pollMs)), stopDuringPoll_(stopDuringPoll) {}

    PollWorld world() {
        // The three functions hold this, so the FakeWorld has to outlive the run that uses them.
        return {[this] { return now_; },
                [this](PollClock::time_point due) {
                    EXPECT_GE(due, now_) << "slept towards the past";
                    // A sleep with a stop pending returns false and leaves the clock where it is.
                    if (stop_)
                        return false;
                    now_ = due;
                    return true;
                },
                [this] { return stop_; }};
    }
    void poll(std::int64_t k) {
        // The start is noted before the poll's own time is added; after that line it would be the
        // end.
        starts.push_back(static_cast<int>((now_ - start_) / milliseconds(1)));
        const auto index = static_cast<std::size_t>(k);
        // Polls past the end of the list take 10 ms, so an empty list works too.
        now_ += milliseconds(index < pollMs_.size() ? pollMs_[index] : 10);
        if (k == stopDuringPoll_)
            stop_ = true;
    }
    PollRun run(std::optional<std::int64_t> count, int periodMs = 100) {
        return RunPolls(world(), milliseconds(periodMs), count,
                        [this](std::int64_t k) { poll(k); });
    }

    std::vector<int> starts; // ms after the first poll

private:
    PollClock::time_point start_{milliseconds(1000)};
    PollClock::time_point now_ = start_;
    std::vector<int> pollMs_;
    std::int64_t stopDuringPoll_;
    bool stop_ = false;
};

TEST(PollSchedule, PollsStartOnTheGridWhateverEachOneTakes) {
    FakeWorld w({10, 95, 3, 60, 99});
    const PollRun run = w.run(5);
    EXPECT_EQ(w.starts, (std::vector<int>{0, 100, 200, 300, 400})) << "a slow poll pushed the next";
    EXPECT_EQ(run.polls, 5);
    EXPECT_EQ(run.late, 0);
}

TEST(PollSchedule, APollThatOverrunsIsFollowedByOneLatePollNotAStack) {
    // The second poll takes 250 ms: the deadlines at 200 and 300 pass while it runs.
    FakeWorld w({10, 250, 10, 10, 10});
    const PollRun run = w.run(5);
    // Poll 1 runs from 100 to 350. One poll starts at once at 350 in place of those at 200 and
    // 300, and the one after it is back on the grid at 400.
    EXPECT_EQ(w.starts, (std::vector<int>{0, 100, 350, 400, 500}))
        << "missed deadlines made up, or the grid moved";
    EXPECT_EQ(run.late, 1);
}

TEST(PollSchedule, APollEndingExactlyOnTheDeadlineIsNotLate) {
    FakeWorld w({100, 100, 100});
    const PollRun run = w.run(3);
    EXPECT_EQ(w.starts, (std::vector<int>{0, 100, 200}));
    EXPECT_EQ(run.late, 0);
}

TEST(PollSchedule, EveryPollLateStillCountsEachAndKeepsNoBacklog) {
    FakeWorld w({150, 150, 150, 150});
    const PollRun run = w.run(4);
    // Each poll misses the grid point 100, 200 or 400 that followed its predecessor's start. The
    // one at 300 is late although 300 is on the grid, because its slot was 200. The first poll has
    // no deadline to miss, hence 3 late and not 4.
    EXPECT_EQ(w.starts, (std::vector<int>{0, 150, 300, 450}));
    EXPECT_EQ(run.late, 3);
}

TEST(PollSchedule, CountEndsTheRun) {
    FakeWorld w({});
    EXPECT_EQ(w.run(1).polls, 1);
    EXPECT_EQ(w.starts, (std::vector<int>{0})) << "one poll and no sleep after it";
}

TEST(PollSchedule, AStopDuringAPollEndsTheRunAfterThatPoll) {
    // Index 2 is the third poll. With no count given, only the stop can end this run.
    FakeWorld w({10, 10, 10, 10}, 2);
    const PollRun run = w.run(std::nullopt);
    EXPECT_EQ(run.polls, 3) << "the poll in flight was cut, or one more ran";
    EXPECT_EQ(w.starts, (std::vector<int>{0, 100, 200}));
}

TEST(PollSchedule, ScheduleAloneSkipsToTheGridAfterALatePoll) {
    const PollClock::time_point t0{milliseconds(0)};
    PollSchedule s(t0, milliseconds(100));
    EXPECT_EQ(s.next(t0 + milliseconds(40)).due, t0 + milliseconds(100));
    const PollSchedule::Slot late = s.next(t0 + milliseconds(420));
    EXPECT_TRUE(late.late);
    // A late slot is due at the very time passed in, so the caller has nothing to wait for.
    EXPECT_EQ(late.due, t0 + milliseconds(420));
    const PollSchedule::Slot after = s.next(t0 + milliseconds(430));
    EXPECT_FALSE(after.late);
    EXPECT_EQ(after.due, t0 + milliseconds(500));
}

} // namespace
} // namespace cli
